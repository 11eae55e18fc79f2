// The file layer's folder backing and the calls that open resolved content
// paths in whichever backing is current.
#include "internal/content_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "internal/content_path.h"
#include "internal/disc_image.h"
#include "internal/process_state.h"

namespace plat {
namespace {

// Device and inode identify the file, while size and both times reveal a rewrite in place. Times
// are in nanoseconds: 2 s and 5 ns become 2000000005.
FileStamp StampOf(const struct stat &st) {
    const auto ns = [](const timespec &t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{true,           uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                     ns(st.st_mtim), ns(st.st_ctim)};
}

// Owns the descriptor and closes it on destruction. Size and stamp are taken at opening and do not
// follow later changes to the file.
class FolderFile : public ContentFile {
  public:
    FolderFile(int fd, const struct stat &st) : fd_(fd), size_(uint64_t(st.st_size)), stamp_(StampOf(st)) {}
    ~FolderFile() override { ::close(fd_); }
    uint64_t Size() const override { return size_; }
    FileStamp Stamp() const override { return stamp_; }
    // Loops because pread may return less than asked. A result below `n` means the end of the file
    // was reached: 20 bytes at offset 90 of a 100-byte file give 10. An error gives -1 even when
    // earlier rounds filled part of the buffer.
    int64_t ReadAt(uint64_t offset, void *buffer, size_t n) override {
        auto *out = static_cast<char *>(buffer);
        size_t done = 0;
        while (done < n) {
            const ssize_t r = ::pread(fd_, out + done, n - done, off_t(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return -1;
            if (r == 0) break;
            done += size_t(r);
        }
        return int64_t(done);
    }

  private:
    int fd_;
    uint64_t size_;
    FileStamp stamp_;
};

// The empty path names the root of the content, which for a folder is the working directory. The
// pointer may borrow from `path`, so it is valid only while that string is.
const char *HostName(const std::string &path) { return path.empty() ? "." : path.c_str(); }

// The last field marks what is neither a folder nor a regular file, such as a FIFO or a device.
ContentEntry EntryOf(const struct stat &st) {
    return ContentEntry{S_ISDIR(st.st_mode), uint64_t(st.st_size), !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)};
}

// Holds no state: relative paths are resolved against the process's working directory, which
// EnterDisc sets.
class Folder : public ContentBacking {
  public:
    std::optional<ContentEntry> Stat(const std::string &path) override {
        struct stat st;
        if (::stat(HostName(path), &st) != 0) return std::nullopt;
        return EntryOf(st);
    }
    Probe ProbeEntry(const std::string &path) override {
        // Anything but a link is what it leads to: one look answers both.
        struct stat st;
        if (::lstat(HostName(path), &st) != 0) return Probe{};
        const bool link = S_ISLNK(st.st_mode);
        // For a link the second stat overwrites `st`, so the entry and stamp below describe the
        // target. A dangling link is reported as a link without an entry.
        if (link && ::stat(HostName(path), &st) != 0) return Probe{std::nullopt, true, {}};
        return Probe{EntryOf(st), link, StampOf(st)};
    }
    bool Writable(const std::string &path) override { return ::access(HostName(path), W_OK) == 0; }
    // Appends to `names` without clearing it, in whatever order the file system yields.
    bool List(const std::string &dir, std::vector<std::string> *names) override {
        std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(HostName(dir)), ::closedir);
        if (!d) return false;
        while (const dirent *e = ::readdir(d.get())) {
            const std::string_view name = e->d_name;
            if (name != "." && name != "..") names->emplace_back(name);
        }
        return true;
    }
    std::unique_ptr<ContentFile> Open(const std::string &path) override {
        // Non-blocking, in case something other than a regular file stands
        // there: a FIFO would hold the open until a writer came.
        const int fd = ::open(HostName(path), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return nullptr;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const bool folder = S_ISDIR(st.st_mode);
            ::close(fd);
            // Set after the close, which could itself change errno. OpenWholeOf tells a folder
            // from other failures by this value.
            errno = folder ? EISDIR : ENXIO;  // folders, FIFOs and devices are not files
            return nullptr;
        }
        // Of the flags F_SETFL changes only O_NONBLOCK was set.
        ::fcntl(fd, F_SETFL, 0);
        return std::make_unique<FolderFile>(fd, st);
    }
    // Answers false at once unless the last component of `path` is a link. The target counts as
    // inside when it is the root itself or continues it with a slash: for root /disc, /disc/a is
    // inside, while /disc2/a shares the prefix but is outside. If the root cannot be determined,
    // the link counts as leading outside.
    bool LeadsOutside(const std::string &path) override {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
        char root[PATH_MAX];
        if (!::getcwd(root, sizeof root)) return true;
        std::unique_ptr<char, void (*)(void *)> real(::realpath(path.c_str(), nullptr), std::free);
        if (!real) return false;  // dangling, or a loop: missing anyway
        const std::string r = real.get(), base = root;
        if (base == "/") return false;
        return !(r == base ||
                 (r.size() > base.size() && r.compare(0, base.size(), base) == 0 && r[base.size()] == '/'));
    }
};

// The mutex guards the pointer only, not the backing's own work. A null pointer selects the folder
// backing.
struct Current {
    std::mutex mutex;
    std::shared_ptr<ContentBacking> backing;
};
Current &Backing() { return Process().contentBacking.Get<Current>(); }  // outlives exit-time readers

bool IsHostPath(const std::string &resolved) { return !resolved.empty() && resolved.front() == '/'; }

// A host path ("/...") is in the host's file system, any other in the disc.
std::shared_ptr<ContentBacking> BackingOf(const std::string &resolved) {
    return IsHostPath(resolved) ? FolderBacking() : CurrentContentBacking();
}

// Null means failure. A folder or an oversized file is also traced under the program's name for
// it; other open failures are left untraced here. The errno test must directly follow the open,
// before another call can overwrite it.
std::unique_ptr<ContentFile> OpenWholeOf(const char *name, const std::string &resolved, uint64_t limit) {
    std::unique_ptr<ContentFile> file = OpenContentFile(resolved);
    if (!file) {
        if (errno == EISDIR) TraceDamagedContent(name, "a folder, not a file");
        return nullptr;
    }
    if (file->Size() > limit) {
        TraceDamagedContent(name, LargerThan(limit).c_str());
        return nullptr;
    }
    return file;
}

// Sized from the length at opening, then trimmed to what was read: a 100-byte file since cut to 60
// yields 60 bytes, and bytes added later are ignored. After an error `out` keeps its full length,
// so callers must go by the result.
template <typename Bytes>
bool ReadOpen(ContentFile &file, Bytes *out) {
    out->resize(size_t(file.Size()));
    const int64_t n = file.ReadAt(0, out->data(), out->size());
    if (n < 0) return false;
    out->resize(size_t(n));
    return true;
}

// The untraced counterpart of ReadWholeOf. `out` is left untouched when the file cannot be opened
// or is over the limit.
template <typename Bytes>
bool ReadWhole(const std::string &resolved, Bytes *out, uint64_t limit) {
    std::unique_ptr<ContentFile> file = OpenContentFile(resolved);
    return file && file->Size() <= limit && ReadOpen(*file, out);
}

template <typename Bytes>
bool ReadWholeOf(const char *name, const std::string &resolved, Bytes *out, uint64_t limit) {
    std::unique_ptr<ContentFile> file = OpenWholeOf(name, resolved, limit);
    return file && ReadOpen(*file, out);
}

}  // namespace

// Picks the largest unit that divides the limit exactly, so the text is never rounded: 33554432
// gives "32 MiB", 1000 gives "1000 bytes".
std::string LargerThan(uint64_t limit) {
    if (limit % (1 << 20) == 0) return "larger than " + std::to_string(limit >> 20) + " MiB";
    if (limit % (1 << 10) == 0) return "larger than " + std::to_string(limit >> 10) + " KiB";
    return "larger than " + std::to_string(limit) + " bytes";
}

bool ReadContentFileOf(const char *name, const std::string &resolved, std::string *out, uint64_t limit) {
    return ReadWholeOf(name, resolved, out, limit);
}
bool ReadContentFileOf(const char *name, const std::string &resolved, std::vector<uint8_t> *out, uint64_t limit) {
    return ReadWholeOf(name, resolved, out, limit);
}

std::unique_ptr<ContentFile> OpenContentFileOf(const char *name, const std::string &resolved, uint64_t limit) {
    return OpenWholeOf(name, resolved, limit);
}
// Applies no limit of its own; OpenContentFileOf checks the size when it opens the file.
bool ReadOpenContentFile(ContentFile &file, std::vector<uint8_t> *out) { return ReadOpen(file, out); }

// The shared pointer is allocated once and never freed, so threads still reading while the process
// exits find it intact.
std::shared_ptr<ContentBacking> FolderBacking() {
    static std::shared_ptr<ContentBacking> *folder = new std::shared_ptr<ContentBacking>(std::make_shared<Folder>());
    return *folder;
}

// Returns a shared copy made under the lock, so the backing stays alive for the caller even if
// another thread replaces it meanwhile.
std::shared_ptr<ContentBacking> CurrentContentBacking() {
    Current &c = Backing();
    std::lock_guard lock(c.mutex);
    return c.backing ? c.backing : FolderBacking();
}

// Dropping the last reference to the old backing destroys it under this lock, so a backing's
// destructor must not ask for the current backing: the mutex is not recursive.
void SetContentBacking(std::shared_ptr<ContentBacking> backing) {
    Current &c = Backing();
    std::lock_guard lock(c.mutex);
    c.backing = std::move(backing);
}

std::unique_ptr<ContentFile> OpenContentFile(const std::string &resolved) {
    return BackingOf(resolved)->Open(resolved);
}

// Backings know their root as the empty path, so "." is translated before the call.
std::optional<ContentEntry> StatContentFile(const std::string &resolved) {
    return BackingOf(resolved)->Stat(resolved == "." ? "" : resolved);
}

bool ContentFileWritable(const std::string &resolved) {
    return BackingOf(resolved)->Writable(resolved == "." ? "" : resolved);
}

bool ReadContentFile(const std::string &resolved, std::string *out, uint64_t limit) {
    return ReadWhole(resolved, out, limit);
}
bool ReadContentFile(const std::string &resolved, std::vector<uint8_t> *out, uint64_t limit) {
    return ReadWhole(resolved, out, limit);
}

// A regular file is opened as a disc image and leaves the working directory alone; anything else
// is tried as a folder, so a path that does not exist fails there with the system's message. The
// backing changes only after success, so a failed call leaves the previous disc in place.
bool EnterDisc(const std::string &disc, std::string *error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(disc, ec);
    if (!ec && fs::is_regular_file(status)) {
        std::shared_ptr<ContentBacking> image = OpenDiscImage(disc, error);
        if (!image) return false;
        SetContentBacking(std::move(image));
        return true;
    }
    fs::current_path(disc, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    // Null brings back the folder backing. This follows the directory change because that backing
    // resolves names against the new working directory, which is shared by all threads.
    SetContentBacking(nullptr);
    return true;
}

}  // namespace plat
