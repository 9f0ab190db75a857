/*
 * Keeps one last-error code per thread and turns errno values into Windows codes. Failing calls
 * elsewhere pass errno through the path-aware mapping, which refines a missing file into a missing
 * folder where it can, and the result is stored for GetLastError.
 */
#include "platform/core/errors.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD code) { t_lastError = code; }

DWORD ErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ETXTBSY:
    case EBUSY:
    // A refused non-blocking flock gives this value, which is how lock conflicts become sharing
    // violations.
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ELOOP:
        return ERROR_INVALID_NAME;
    case EOVERFLOW:
        return ERROR_ARITHMETIC_OVERFLOW;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD ErrorFromErrnoForPath(int err, const char* posixPath)
{
    if (err != ENOENT || !posixPath)
        return ErrorFromErrno(err);
    std::string_view path(posixPath);
    // Trailing slashes go first, so "/a/b/" is checked against the parent "/a" and not against
    // "/a/b" itself.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ERROR_FILE_NOT_FOUND; // relative name in the current folder, which exists
    // For "/x" the slash is at 0, and one character is kept so that the parent is "/" and not an
    // empty string.
    const std::string parent(path.substr(0, slash == 0 ? 1 : slash));
    struct stat st {};
    if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

void SetLastErrorFromErrno(const char* posixPath)
{
    // Call this straight after the failing call. errno is passed by value, so the stat made while
    // mapping cannot change the code being mapped.
    SetLastError(ErrorFromErrnoForPath(errno, posixPath));
}
