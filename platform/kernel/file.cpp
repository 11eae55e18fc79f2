// Reading content files through kernel handles. The disc is read-only: opens
// that would write or create fail with access denied.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>

#include "internal/content_file.h"
#include "internal/content_path.h"
#include "kernel/kernel_object.h"

namespace plat {
namespace {

constexpr DWORD kCreateNew = 1, kCreateAlways = 2, kTruncateExisting = 5;
constexpr DWORD kErrorNegativeSeek = 131;

struct FileObject : KernelObject {
    int fd = -1;
    explicit FileObject(int f) : fd(f) {}
    ~FileObject() override {
        if (fd >= 0) ::close(fd);
    }
};

DWORD ErrorFromErrno(int e) {
    switch (e) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

std::shared_ptr<FileObject> LookupFile(HANDLE h) {
    auto f = LookupKernel<FileObject>(h);
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

}  // namespace
}  // namespace plat

using namespace plat;

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD, HANDLE) {
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if ((dwDesiredAccess & GENERIC_WRITE) || dwCreationDisposition == kCreateNew ||
        dwCreationDisposition == kCreateAlways || dwCreationDisposition == kTruncateExisting) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Only regular files inside the disc open; the caller's reads bound the rest.
    ContentFile content = OpenContentFile(lpFileName, kNoFileLimit);
    if (!content) {
        switch (content.Failure()) {
            case ContentFailure::Missing:
                SetLastError(ERROR_FILE_NOT_FOUND);
                break;
            case ContentFailure::Folder:  // folders are not files
            case ContentFailure::Special:
                SetLastError(ERROR_ACCESS_DENIED);
                break;
            default:
                SetLastError(ERROR_INVALID_PARAMETER);
                break;
        }
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<FileObject>(content.Release());
    SetLastError(ERROR_SUCCESS);
    return InsertKernelObject(std::move(file));
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPVOID) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto f = LookupFile(hFile);
    if (!f) return FALSE;
    if (!lpBuffer && nNumberOfBytesToRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto *out = static_cast<char *>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        const ssize_t n = ::read(f->fd, out + done, nNumberOfBytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with fewer bytes
        done += DWORD(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto f = LookupFile(hFile);
    struct stat st;
    if (!f || ::fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
    const uint64_t size = uint64_t(st.st_size);
    if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return DWORD(size);
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG *lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto f = LookupFile(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    // Without the high part the distance is a signed 32-bit value; with it, the
    // two halves form one signed 64-bit distance.
    int64_t distance = lDistanceToMove;
    if (lpDistanceToMoveHigh)
        distance = int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove));
    int whence;
    switch (dwMoveMethod) {
        case FILE_BEGIN:
            whence = SEEK_SET;
            break;
        case FILE_CURRENT:
            whence = SEEK_CUR;
            break;
        case FILE_END:
            whence = SEEK_END;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
    }
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = ::lseek(f->fd, 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat st;
        base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
    }
    if (base < 0 || int64_t(base) + distance < 0) {
        SetLastError(kErrorNegativeSeek);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t pos = ::lseek(f->fd, off_t(int64_t(base) + distance), SEEK_SET);
    if (pos < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = LONG(uint64_t(pos) >> 32);
    SetLastError(ERROR_SUCCESS);
    return DWORD(uint64_t(pos));
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    std::optional<std::string> path = ResolveContentPath(lpFileName);
    struct stat st;
    if (!path || ::stat(path->c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (::access(path->c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}
