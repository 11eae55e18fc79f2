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

#include "internal/content_file.h"
#include "internal/content_path.h"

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

// In place: the text never grows.
void TranslateText(std::string &text) {
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kCtrlZ) break;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[out++] = c;
    }
    text.resize(out);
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

void SetErrno(ContentFailure failure) {
    switch (failure) {
        case ContentFailure::Missing:
            errno = ENOENT;
            break;
        case ContentFailure::Folder:
        case ContentFailure::Special:
            errno = EACCES;
            break;
        case ContentFailure::TooLarge:
            errno = EFBIG;
            break;
        default:
            errno = EIO;
            break;
    }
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
    if (strchr(mode, 'b')) {
        ContentFile file = OpenContentFile(filename, kNoFileLimit);
        if (!file) {
            SetErrno(file.Failure());
            return nullptr;
        }
        FILE *f = fdopen(file.Fd(), "rb");
        if (f) file.Release();  // owned by the FILE now
        return f;
    }

    // Text streams are read whole, so their size is bounded.
    auto stream = std::make_unique<TextStream>();
    if (const ContentFailure failure = ReadContentFile(filename, kTextFileLimit, &stream->data);
        failure != ContentFailure::None) {
        SetErrno(failure);
        return nullptr;
    }
    TranslateText(stream->data);
    cookie_io_functions_t io{};
    io.read = TextRead;
    io.seek = TextSeek;
    io.close = TextClose;
    FILE *f = fopencookie(stream.get(), "r", io);
    if (f) stream.release();  // owned by the FILE now
    return f;
}

// ---- descriptors ---------------------------------------------------------

struct Descriptor {
    bool text = false;
    bool atCtrlZ = false;  // a text read met Ctrl+Z: the file has ended
};

struct DescriptorTable {
    std::mutex mutex;
    std::unordered_map<int, Descriptor> fds;
};

DescriptorTable &Descriptors() {
    static DescriptorTable *table = new DescriptorTable;  // outlives exit-time readers
    return *table;
}

ssize_t ReadRaw(int fd, char *buf, size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, buf, n);
        if (r >= 0 || errno != EINTR) return r;
    }
}

// Translates a text-mode read in place, as the Windows runtime does: a CR
// that ends the buffer looks at the next byte of the file to decide.
int TranslateRead(int fd, Descriptor &d, char *buf, ssize_t n) {
    ssize_t out = 0;
    for (ssize_t i = 0; i < n; ++i) {
        const char c = buf[i];
        if (c == kCtrlZ) {
            d.atCtrlZ = true;
            // Leave the file position just after the bytes handed out.
            ::lseek(fd, off_t(i - n), SEEK_CUR);
            break;
        }
        if (c == '\r') {
            if (i + 1 < n) {
                if (buf[i + 1] == '\n') continue;
            } else {
                char next;
                const ssize_t r = ReadRaw(fd, &next, 1);
                if (r == 1 && next == '\n') {
                    buf[out++] = '\n';
                    break;
                }
                if (r == 1) ::lseek(fd, -1, SEEK_CUR);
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
    ContentFile file = OpenContentFile(filename, kNoFileLimit);
    if (!file) {
        SetErrno(file.Failure());
        return -1;
    }
    const int fd = file.Release();
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    // The runtime's default mode is text.
    t.fds[fd] = Descriptor{!(oflag & _O_BINARY), false};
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
        const ssize_t n = ReadRaw(fd, buf, count);
        if (n <= 0) return int(n);
        if (!d.text) return int(n);
        const int out = TranslateRead(fd, d, buf, n);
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
    const off_t pos = ::lseek(fd, off_t(offset), origin);
    if (pos < 0) return -1;
    it->second.atCtrlZ = false;
    return long(pos);
}

long _tell(int fd) { return _lseek(fd, 0, SEEK_CUR); }

long _filelength(int fd) {
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    struct stat st;
    if (!t.fds.count(fd) || ::fstat(fd, &st) != 0) {
        errno = EBADF;
        return -1;
    }
    return long(st.st_size);
}

int _eof(int fd) {
    DescriptorTable &t = Descriptors();
    std::lock_guard lock(t.mutex);
    auto it = t.fds.find(fd);
    struct stat st;
    if (it == t.fds.end() || ::fstat(fd, &st) != 0) {
        errno = EBADF;
        return -1;
    }
    if (it->second.text && it->second.atCtrlZ) return 1;
    return ::lseek(fd, 0, SEEK_CUR) >= st.st_size ? 1 : 0;
}

int _access(const char *path, int mode) {
    std::optional<std::string> host = ResolveContentPath(path);
    if (!host) {
        errno = ENOENT;
        return -1;
    }
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return ::access(host->c_str(), how);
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
