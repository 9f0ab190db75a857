#include "platform/core/folder_files.h"

#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/folder_object.h"
#include "platform/core/paths.h"

#include <cerrno>
#include <cwchar>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The descriptor of a folder handle, or -1 with ERROR_INVALID_HANDLE set.
int FolderFd(HANDLE hFolder, std::shared_ptr<FolderObject>& folder)
{
    folder = LookupHandleAs<FolderObject>(hFolder);
    if (!folder) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return folder->fd();
}

// One entry name as POSIX bytes; false (ERROR_INVALID_NAME) for anything that is not one name.
bool EntryName(LPCWSTR pszName, std::string& name)
{
    if (pszName == nullptr || *pszName == L'\0' || std::wcschr(pszName, L'/') || std::wcschr(pszName, L'\\') ||
        std::wcscmp(pszName, L".") == 0 || std::wcscmp(pszName, L"..") == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    name = WideToUtf8(pszName);
    return true;
}

// The folder and the entry a call is about; false with the last error set.
struct Entry {
    std::shared_ptr<FolderObject> folder;
    int fd = -1;
    std::string name;
};

bool FindEntry(HANDLE hFolder, LPCWSTR pszName, Entry& entry)
{
    entry.fd = FolderFd(hFolder, entry.folder);
    return entry.fd >= 0 && EntryName(pszName, entry.name);
}

// Why a folder could not be opened: a link or a file in its place is "not a folder".
DWORD OpenFolderError(int err)
{
    return err == ELOOP || err == ENOTDIR ? ERROR_DIRECTORY : err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err);
}

} // namespace

HANDLE OpenFolderW(HANDLE hParent, LPCWSTR pszName)
{
    int fd = -1;
    if (hParent == nullptr) {
        std::string path;
        if (!ResolveFilePath(pszName, path))
            return INVALID_HANDLE_VALUE;
        // O_NOFOLLOW guards the last part; a trailing slash would make the kernel follow it.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        fd = ::open(path.c_str(), kFolderFlags);
    } else {
        Entry entry;
        if (!FindEntry(hParent, pszName, entry))
            return INVALID_HANDLE_VALUE;
        fd = ::openat(entry.fd, entry.name.c_str(), kFolderFlags);
    }
    if (fd < 0) {
        SetLastError(OpenFolderError(errno));
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(std::make_shared<FolderObject>(fd));
}

DWORD GetFileAttributesInFolderW(HANDLE hFolder, LPCWSTR pszName)
{
    Entry entry;
    if (!FindEntry(hFolder, pszName, entry))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    if (::fstatat(entry.fd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (S_ISLNK(st.st_mode))
        attributes = FILE_ATTRIBUTE_REPARSE_POINT;
    else if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (entry.name.size() > 1 && entry.name[0] == '.')
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

BOOL SetFileAttributesInFolderW(HANDLE hFolder, LPCWSTR pszName, DWORD dwFileAttributes)
{
    Entry entry;
    if (!FindEntry(hFolder, pszName, entry))
        return FALSE;
    // The mode is changed through a descriptor of the file itself, opened without following a
    // link, so that a link swapped in meanwhile changes nothing.
    const int fd = ::openat(entry.fd, entry.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    struct stat st {};
    BOOL done = TRUE;
    if (::fstat(fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        done = FALSE;
    } else if (S_ISREG(st.st_mode)) { // folders keep no read-only state, links have none of their own
        mode_t mode = st.st_mode & 07777;
        if (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
        else
            mode |= S_IWUSR;
        // fchmod does not take an O_PATH descriptor; its /proc name reaches the same file.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::chmod(self.c_str(), mode) != 0) {
            SetLastError(ErrorFromErrno(errno));
            done = FALSE;
        }
    }
    ::close(fd);
    return done;
}

BOOL DeleteFileInFolderW(HANDLE hFolder, LPCWSTR pszName)
{
    Entry entry;
    if (!FindEntry(hFolder, pszName, entry))
        return FALSE;
    // An open of the file itself (never through a link) tells whether a caller of the layer holds
    // it without sharing, as Windows refuses to delete such a file. (A folder is refused by the
    // unlink below.)
    const int fd = ::openat(entry.fd, entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (held) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    if (::unlinkat(entry.fd, entry.name.c_str(), 0) != 0) {
        const int err = errno;
        SetLastError(err == EISDIR ? ERROR_ACCESS_DENIED : ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryInFolderW(HANDLE hFolder, LPCWSTR pszName)
{
    Entry entry;
    if (!FindEntry(hFolder, pszName, entry))
        return FALSE;
    if (::unlinkat(entry.fd, entry.name.c_str(), AT_REMOVEDIR) != 0) {
        const int err = errno;
        SetLastError(err == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}
