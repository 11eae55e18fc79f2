// The C runtime's file calls with Windows semantics. Names go through the
// content resolver. Text mode drops the CR of each CR LF and ends the file at
// the first Ctrl+Z; binary mode passes bytes through. Only reading is
// supported: the disc is read-only.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "internal/content_files.h"
#include "internal/content_path.h"
#include "internal/process_state.h"

namespace plat {
namespace {

constexpr char kCtrlZ = 0x1A;

// ---- streams -------------------------------------------------------------

// A text stream is read into memory and translated once; the FILE reads the
// translated bytes through a cookie.
struct TextStream {
    std::string data;
    size_t pos = 0;
};

// In place: the text ends at its first Ctrl+Z, and the CR of each CR LF goes.
void TranslateText(std::string *text) {
    if (const size_t end = text->find(kCtrlZ); end != std::string::npos) text->resize(end);
    char *const data = text->data();
    const size_t size = text->size();
    size_t out = 0;
    for (size_t i = 0; i < size;) {
        // Runs without a CR move as one block.
        const void *cr = memchr(data + i, '\r', size - i);
        const size_t run = cr ? size_t(static_cast<const char *>(cr) - (data + i)) : size - i;
        if (out != i) memmove(data + out, data + i, run);
        out += run;
        i += run;
        if (i >= size) break;
        if (!(i + 1 < size && data[i + 1] == '\n')) data[out++] = '\r';
        ++i;
    }
    text->resize(out);
}

ssize_t TextRead(void *cookie, char *buf, size_t size) {
    auto *s = static_cast<TextStream *>(cookie);
    const size_t n = std::min(size, s->data.size() - s->pos);
    memcpy(buf, s->data.data() + s->pos, n);
    s->pos += n;
    return ssize_t(n);
}

int TextSeek(void *cookie, off64_t *offset, int whence) {
    auto *s = static_cast<TextStream *>(cookie);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->pos) : int64_t(s->data.size());
    const int64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    s->pos = size_t(std::min<int64_t>(target, int64_t(s->data.size())));
    *offset = off64_t(s->pos);
    return 0;
}

int TextClose(void *cookie) {
    delete static_cast<TextStream *>(cookie);
    return 0;
}

// A binary stream reads the content file through a cookie.
struct BinaryStream {
    std::unique_ptr<ContentFile> file;
    uint64_t pos = 0;
};

ssize_t BinaryRead(void *cookie, char *buf, size_t size) {
    auto *s = static_cast<BinaryStream *>(cookie);
    const int64_t n = s->file->ReadAt(s->pos, buf, size);
    if (n < 0) {
        errno = EIO;
        return -1;
    }
    s->pos += uint64_t(n);
    return ssize_t(n);
}

int BinarySeek(void *cookie, off64_t *offset, int whence) {
    auto *s = static_cast<BinaryStream *>(cookie);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->pos) : int64_t(s->file->Size());
    const int64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    s->pos = uint64_t(target);
    *offset = off64_t(target);
    return 0;
}

int BinaryClose(void *cookie) {
    delete static_cast<BinaryStream *>(cookie);
    return 0;
}

// A FILE reading through the stream's functions; it owns the stream.
template <typename Stream>
FILE *CookieFile(std::unique_ptr<Stream> stream, cookie_read_function_t *read, cookie_seek_function_t *seek,
                 cookie_close_function_t *close) {
    cookie_io_functions_t io{};
    io.read = read;
    io.seek = seek;
    io.close = close;
    FILE *f = fopencookie(stream.get(), "r", io);
    if (f) stream.release();  // owned by the FILE now
    return f;
}

FILE *OpenStream(const char *filename, const char *mode) {
    if (!filename || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    if (mode[0] != 'r' || strchr(mode, '+') || strchr(mode, 'w') || strchr(mode, 'a')) {
        errno = EACCES;
        return nullptr;
    }
    std::optional<std::string> path = ResolveContentPath(filename);
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    std::unique_ptr<ContentFile> file = OpenContentFile(*path);
    if (!file) {
        if (errno == EISDIR) TraceDamagedContent(filename, "a folder, not a file");
        errno = errno == EISDIR ? EACCES : errno;
        return nullptr;
    }
    if (strchr(mode, 'b')) {
        auto binary = std::make_unique<BinaryStream>();
        binary->file = std::move(file);
        return CookieFile(std::move(binary), BinaryRead, BinarySeek, BinaryClose);
    }

    // Text streams are read whole, so their size is bounded.
    if (file->Size() > kTextFileLimit) {
        TraceDamagedContent(filename, LargerThan(kTextFileLimit).c_str());
        errno = EFBIG;
        return nullptr;
    }
    // Read into the stream's own buffer and translated there.
    auto stream = std::make_unique<TextStream>();
    stream->data.resize(size_t(file->Size()));
    const int64_t n = file->ReadAt(0, stream->data.data(), stream->data.size());
    if (n < 0) {
        errno = EIO;
        return nullptr;
    }
    stream->data.resize(size_t(n));
    TranslateText(&stream->data);
    return CookieFile(std::move(stream), TextRead, TextSeek, TextClose);
}

// ---- descriptors ---------------------------------------------------------

// A descriptor reads its content file at its own position. Its number is a
// real descriptor (of /dev/null) held while it is open, so that it never
// equals one the process opens otherwise.
struct Descriptor {
    std::shared_ptr<ContentFile> file;
    uint64_t pos = 0;
    bool text = false;
    bool atCtrlZ = false;  // a text read met Ctrl+Z: the file has ended
};

struct DescriptorTable {
    std::mutex mutex;
    std::unordered_map<int, Descriptor> fds;
    // Only a reset for tests ends the table: the numbers held go back.
    ~DescriptorTable() {
        for (const auto &entry : fds) ::close(entry.first);
    }
};

DescriptorTable &Descriptors() { return Process().descriptors.Get<DescriptorTable>(); }  // outlives exit-time readers

// Translates a text-mode read in place, as the Windows runtime does: a CR
// that ends the buffer looks at the next byte of the file to decide.
int TranslateRead(Descriptor &d, char *buf, int64_t n) {
    int64_t out = 0;
    for (int64_t i = 0; i < n; ++i) {
        const char c = buf[i];
        if (c == kCtrlZ) {
            d.atCtrlZ = true;
            // Leave the file position just after the bytes handed out.
            d.pos -= uint64_t(n - i);
            break;
        }
        if (c == '\r') {
            if (i + 1 < n) {
                if (buf[i + 1] == '\n') continue;
            } else {
                char next;
                if (d.file->ReadAt(d.pos, &next, 1) == 1) {
                    if (next == '\n') {
                        ++d.pos;
                        buf[out++] = '\n';
                        break;
                    }
                }
            }
        }
        buf[out++] = c;
    }
    return int(out);
}

int OpenDescriptor(const char *filename, int oflag) {
    if (!filename) {
        errno = EINVAL;
        return -1;
    }
    if (oflag & (_O_WRONLY | _O_RDWR | _O_APPEND | _O_CREAT | _O_TRUNC | _O_EXCL)) {
        errno = EACCES;
        return -1;
    }
    std::optional<std::string> path = ResolveContentPath(filename);
    if (!path) {
        errno = ENOENT;
        return -1;
    }
    std::unique_ptr<ContentFile> file = OpenContentFile(*path);
    if (!file) {
        if (errno == EISDIR) TraceDamagedContent(filename, "a folder, not a file");
        errno = errno == EISDIR ? EACCES : errno;
        return -1;
    }
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    // The runtime's default mode is text.
    t.fds[fd] = Descriptor{std::move(file), 0, !(oflag & _O_BINARY), false};
    return fd;
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

FILE *_fsopen(const char *filename, const char *mode, int) { return OpenStream(filename, mode); }
FILE *win_fopen(const char *filename, const char *mode) { return OpenStream(filename, mode); }

int _open(const char *filename, int oflag, ...) { return OpenDescriptor(filename, oflag); }
int _sopen(const char *filename, int oflag, int, ...) { return OpenDescriptor(filename, oflag); }

int _read(int fd, void *buffer, unsigned int count) {
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    auto it = t.fds.find(fd);
    if (it == t.fds.end()) {
        errno = EBADF;
        return -1;
    }
    if (!buffer && count) {
        errno = EINVAL;
        return -1;
    }
    if (count > INT32_MAX) count = INT32_MAX;
    Descriptor &d = it->second;
    if (d.text && d.atCtrlZ) return 0;
    auto *buf = static_cast<char *>(buffer);
    for (;;) {
        const int64_t n = d.file->ReadAt(d.pos, buf, count);
        if (n < 0) errno = EIO;
        if (n <= 0) return int(n);
        d.pos += uint64_t(n);
        if (!d.text) return int(n);
        const int out = TranslateRead(d, buf, n);
        if (out > 0 || d.atCtrlZ) return out;
    }
}

int _close(int fd) {
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    if (!t.fds.erase(fd)) {
        errno = EBADF;
        return -1;
    }
    return ::close(fd);
}

long _lseek(int fd, long offset, int origin) {
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    auto it = t.fds.find(fd);
    if (it == t.fds.end()) {
        errno = EBADF;
        return -1;
    }
    Descriptor &d = it->second;
    const int64_t base = origin == SEEK_SET   ? 0
                         : origin == SEEK_CUR ? int64_t(d.pos)
                         : origin == SEEK_END ? int64_t(d.file->Size())
                                              : -1;
    if (base < 0 || base + offset < 0) {
        errno = EINVAL;
        return -1;
    }
    d.pos = uint64_t(base + offset);
    d.atCtrlZ = false;
    return long(d.pos);
}

long _tell(int fd) { return _lseek(fd, 0, SEEK_CUR); }

long _filelength(int fd) {
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    auto it = t.fds.find(fd);
    if (it == t.fds.end()) {
        errno = EBADF;
        return -1;
    }
    return long(it->second.file->Size());
}

int _eof(int fd) {
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    auto it = t.fds.find(fd);
    if (it == t.fds.end()) {
        errno = EBADF;
        return -1;
    }
    if (it->second.text && it->second.atCtrlZ) return 1;
    return it->second.pos >= it->second.file->Size() ? 1 : 0;
}

int _access(const char *path, int mode) {
    std::optional<std::string> host = ResolveContentPath(path);
    const std::optional<ContentEntry> entry = host ? StatContentFile(*host) : std::nullopt;
    if (!entry) {
        errno = ENOENT;
        return -1;
    }
    if ((mode & 2) && !ContentFileWritable(*host)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int _stricmp(const char *a, const char *b) {
    for (;; ++a, ++b) {
        const int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : static_cast<unsigned char>(*a);
        const int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : static_cast<unsigned char>(*b);
        if (ca != cb || !ca) return ca - cb;
    }
}

int _strnicmp(const char *a, const char *b, size_t n) {
    for (; n; --n, ++a, ++b) {
        const int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : static_cast<unsigned char>(*a);
        const int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : static_cast<unsigned char>(*b);
        if (ca != cb || !ca) return ca - cb;
    }
    return 0;
}

}  // extern "C"

namespace {

// Digits of an unsigned value; a minus sign only in base 10, as the runtime does.
char *FormatInteger(bool negative, uint64_t magnitude, char *buffer, int radix) {
    if (!buffer) return buffer;
    if (radix < 2 || radix > 36) {
        buffer[0] = '\0';
        return buffer;
    }
    char digits[72];
    int n = 0;
    do {
        const int d = int(magnitude % unsigned(radix));
        digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        magnitude /= unsigned(radix);
    } while (magnitude);
    char *p = buffer;
    if (negative) *p++ = '-';
    while (n) *p++ = digits[--n];
    *p = '\0';
    return buffer;
}

char *Format32(int32_t value, char *buffer, int radix) {
    const bool negative = radix == 10 && value < 0;
    const uint64_t magnitude = negative ? uint64_t(-int64_t(value)) : uint64_t(uint32_t(value));
    return FormatInteger(negative, magnitude, buffer, radix);
}

}  // namespace

extern "C" {
char *_itoa(int value, char *buffer, int radix) { return Format32(int32_t(value), buffer, radix); }
// A Windows long has 32 bits: values are taken as such.
char *_ltoa(long value, char *buffer, int radix) { return Format32(int32_t(value), buffer, radix); }
}
