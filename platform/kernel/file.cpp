// Reading content files through kernel handles. The disc is read-only: opens
// that would write or create fail with access denied.
#include <windows.h>

#include <cerrno>
#include <mutex>

#include "internal/content_files.h"
#include "internal/content_path.h"
#include "kernel/kernel_object.h"

namespace plat {
namespace {

// Serves read-only file calls over content files, each open file living in the kernel handle
// table. CreateFileA resolves the name, opens the content and puts a FileObject in the table; the
// other handle calls get it back through LookupFile. ReadFile and SetFilePointer share the
// object's position and take its mutex to move it. GetFileAttributesA works from the path alone
// and needs no handle.
constexpr DWORD kCreateNew = 1, kCreateAlways = 2, kTruncateExisting = 5;
constexpr DWORD kErrorNegativeSeek = 131, kErrorReadFault = 30;

// The position belongs to the object, so threads using the same handle share one file pointer,
// while two opens of the same file move independently.
struct FileObject : KernelObject {
    std::unique_ptr<ContentFile> file;
    std::mutex mutex;
    uint64_t position = 0;
    explicit FileObject(std::unique_ptr<ContentFile> f) : file(std::move(f)) {}
};

// Codes without a case of their own come out as ERROR_INVALID_PARAMETER.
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

// A handle to another kind of kernel object fails the cast in LookupKernel and is reported like an
// unknown one. The returned shared pointer keeps the file alive through the call even if another
// thread removes the handle meanwhile.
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
    // OPEN_ALWAYS passes this test, yet a missing file still fails below, since nothing is ever
    // created.
    if ((dwDesiredAccess & GENERIC_WRITE) || dwCreationDisposition == kCreateNew ||
        dwCreationDisposition == kCreateAlways || dwCreationDisposition == kTruncateExisting) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    std::optional<std::string> path = ResolveContentPath(lpFileName);
    if (!path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::unique_ptr<ContentFile> content = OpenContentFile(*path);
    if (!content) {
        if (errno == EISDIR) TraceDamagedContent(lpFileName, "a folder, not a file");
        SetLastError(ErrorFromErrno(errno));  // a folder is no file: access denied
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return InsertKernelObject(std::make_shared<FileObject>(std::move(content)));
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPVOID) {
    // Cleared before any check, so every failure path reports zero bytes.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto f = LookupFile(hFile);
    if (!f) return FALSE;
    // A null buffer is accepted when zero bytes are requested.
    if (!lpBuffer && nNumberOfBytesToRead) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held across both the read and the advance, so two threads reading through one handle get
    // consecutive ranges rather than the same bytes twice.
    std::lock_guard lock(f->mutex);
    // At the end of the file: success with fewer bytes.
    const int64_t n = f->file->ReadAt(f->position, lpBuffer, nNumberOfBytesToRead);
    if (n < 0) {
        SetLastError(kErrorReadFault);
        return FALSE;
    }
    f->position += uint64_t(n);
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = DWORD(n);
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto f = LookupFile(hFile);
    if (!f) return INVALID_FILE_SIZE;
    const uint64_t size = f->file->Size();
    // A size of 0x140000000 gives 1 here and returns 0x40000000.
    if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, so callers need the cleared error code to
    // tell a valid size from a failure.
    SetLastError(ERROR_SUCCESS);
    return DWORD(size);
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG *lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto f = LookupFile(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    // Without the high part the distance is a signed 32-bit value; with it, the
    // two halves form one signed 64-bit distance.
    int64_t distance = lDistanceToMove;
    // The low half goes through uint32_t so its sign does not spill into the high half: high -1
    // with low -16 joins to -16, and high 1 with low -16 to 0x1FFFFFFF0.
    if (lpDistanceToMoveHigh)
        distance = int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove));
    std::lock_guard lock(f->mutex);
    int64_t base;
    switch (dwMoveMethod) {
        case FILE_BEGIN:
            base = 0;
            break;
        case FILE_CURRENT:
            base = int64_t(f->position);
            break;
        case FILE_END:
            base = int64_t(f->file->Size());
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
    }
    // From position 10 a move of -20 gives -10 and fails with the position unchanged. A target
    // past the end is accepted.
    if (base + distance < 0) {
        SetLastError(kErrorNegativeSeek);
        return INVALID_SET_FILE_POINTER;
    }
    const uint64_t pos = uint64_t(base + distance);
    f->position = pos;
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = LONG(pos >> 32);
    SetLastError(ERROR_SUCCESS);
    return DWORD(pos);
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    std::optional<std::string> path = ResolveContentPath(lpFileName);
    // Folders succeed here, although CreateFileA refuses them. An entry exists only if the path
    // resolved, which makes the later use of *path valid.
    const std::optional<ContentEntry> entry = path ? StatContentFile(*path) : std::nullopt;
    if (!entry) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (entry->directory) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!ContentFileWritable(*path)) attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute, so it is never combined with the rest.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}
