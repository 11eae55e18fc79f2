/*
 * Opens content files for reading under a size limit and reads them whole into memory, giving each
 * failure as a ContentFailure. A program's name is first looked up, the resolved path is then
 * opened and checked through its descriptor, and ReadAll drains the result. The descriptor has one
 * owner at a time, a ContentFile that is moved from step to step and closes it when dropped.
 * Damage is traced at the step that detects it, so later steps pass the reason on without tracing
 * it again.
 */
#include "internal/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "internal/content_path.h"
#include "internal/cp1251.h"
#include "internal/trace.h"

namespace plat {
namespace {

// Missing is left out because OpenContentFile traces failed lookups on a channel of their own.
void TraceFailure(const char *name, ContentFailure failure, uint64_t limit) {
    if (failure != ContentFailure::None && failure != ContentFailure::Missing)
        TraceDamagedContent(name, DescribeFailure(failure, limit).c_str());
}

ContentFile Failed(const char *name, ContentFailure failure, uint64_t limit) {
    TraceFailure(name, failure, limit);
    return ContentFile(failure);
}

// `out` is emptied on entry and again on each failure, so the caller gets the whole file or
// nothing. A file that failed to open returns its reason untraced, since opening dealt with that.
template <typename Bytes>
ContentFailure ReadAll(ContentFile file, uint64_t limit, const char *name, Bytes *out) {
    out->clear();
    if (!file) return file.Failure();
    out->reserve(size_t(file.Size()));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Fd(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out->clear();
            TraceFailure(name, ContentFailure::Unreadable, limit);
            return ContentFailure::Unreadable;
        }
        if (n == 0) return ContentFailure::None;
        // Checked again although the size was tested at opening, because the file may have grown
        // since. `out` never exceeds the limit here, so the subtraction cannot wrap: with a limit
        // of 100000 and 65536 bytes read, 34464 more are allowed.
        if (uint64_t(n) > limit - out->size()) {
            out->clear();
            out->shrink_to_fit();
            TraceFailure(name, ContentFailure::TooLarge, limit);
            return ContentFailure::TooLarge;
        }
        out->insert(out->end(), buffer, buffer + n);
    }
}

// Uses the largest unit that divides exactly: 2097152 gives "2 MiB", 3072 "3 KiB" and 1536 "1536
// bytes".
std::string Size(uint64_t bytes) {
    if (bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (1 << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

ContentFile::~ContentFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
ContentFile::ContentFile(ContentFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), failure_(other.failure_) {}

ContentFile &ContentFile::operator=(ContentFile &&other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        failure_ = other.failure_;
    }
    return *this;
}

// Ownership passes to the caller, who must close the descriptor; this object's destructor will
// then leave it alone.
int ContentFile::Release() { return std::exchange(fd_, -1); }

// `limit` matters only for TooLarge; the other reasons ignore it.
std::string DescribeFailure(ContentFailure failure, uint64_t limit) {
    switch (failure) {
        case ContentFailure::None:
            return {};
        case ContentFailure::Missing:
            return "missing";
        case ContentFailure::Folder:
            return "a folder, not a file";
        case ContentFailure::Special:
            return "not a regular file";
        case ContentFailure::TooLarge:
            return "larger than " + Size(limit);
        case ContentFailure::Unreadable:
            return "cannot be read";
    }
    return {};
}

ContentFile OpenResolvedFile(const std::string &path, uint64_t limit, const char *name) {
    // Non-blocking, in case something other than a regular file stands there
    // by now: a FIFO would hold the open until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ContentFile(ContentFailure::Missing);
        return Failed(name, errno == EISDIR ? ContentFailure::Folder : ContentFailure::Unreadable, limit);
    }
    // Takes ownership before the checks, so that every early return below closes the descriptor.
    // The checks use fstat on the open file rather than its path, so they describe the very file
    // that will be read.
    ContentFile file(fd, 0);
    struct stat st;
    if (::fstat(fd, &st) != 0) return Failed(name, ContentFailure::Unreadable, limit);
    if (S_ISDIR(st.st_mode)) return Failed(name, ContentFailure::Folder, limit);
    if (!S_ISREG(st.st_mode)) return Failed(name, ContentFailure::Special, limit);
    if (uint64_t(st.st_size) > limit) return Failed(name, ContentFailure::TooLarge, limit);
    // Regular files never block; reads are plain from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Size is fixed at construction, so the descriptor is handed over to a second object that
    // carries the real one.
    const int owned = file.Release();
    return ContentFile(owned, uint64_t(st.st_size));
}

ContentFile OpenContentFile(const char *name, uint64_t limit) {
    const ContentLookup found = LookupContentPath(name);
    switch (found.status) {
        case ContentStatus::Found:
            if (found.folder) return Failed(name, ContentFailure::Folder, limit);
            return OpenResolvedFile(found.path, limit, name);
        case ContentStatus::Special:
            return Failed(name, ContentFailure::Special, limit);
        // A name that leads outside looks the same to the caller as one that does not exist. The
        // null check matters for the trace line, which needs a string.
        case ContentStatus::Missing:
        case ContentStatus::Outside:
            Trace("missing", Cp1251ToUtf8(name ? name : ""));
            return ContentFile(ContentFailure::Missing);
    }
    return ContentFile(ContentFailure::Missing);
}

ContentFailure ReadContentFile(const char *name, uint64_t limit, std::string *out) {
    return ReadAll(OpenContentFile(name, limit), limit, name, out);
}

ContentFailure ReadContentFile(const char *name, uint64_t limit, std::vector<uint8_t> *out) {
    return ReadAll(OpenContentFile(name, limit), limit, name, out);
}

ContentFailure ReadResolvedFile(const std::string &path, uint64_t limit, const char *name, std::vector<uint8_t> *out) {
    return ReadAll(OpenResolvedFile(path, limit, name), limit, name, out);
}

}  // namespace plat
