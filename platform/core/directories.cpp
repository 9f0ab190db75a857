// Folders, attributes, temporary file names, and the current and temporary folders.
#include "platform/core/files.h"

#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/posix_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <glib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES)
{
    std::string path;
    if (!ResolveFilePath(pathName, path))
        return FALSE;
    if (::mkdir(path.c_str(), 0777) != 0) {
        const int err = errno;
        // Here ENOENT can only concern a folder above the new one, so it is reported as a missing
        // path and not as a missing file.
        SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : err == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
    std::string path;
    if (!ResolveFilePath(pathName, path))
        return FALSE;
    if (::rmdir(path.c_str()) != 0) {
        const int err = errno;
        SetLastError(err == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrnoForPath(err, path.c_str()));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    // lstat examines a link itself, so a link whose target is gone still has attributes.
    if (::lstat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // This assignment replaces the archive bit set above. The write permission is not looked at
    // for links, because a link's own mode says nothing about its target.
    if (S_ISLNK(st.st_mode))
        attributes = FILE_ATTRIBUTE_REPARSE_POINT;
    else if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // ".config" is hidden, while "." fails the length test and ".." is excluded by name.
    const std::string base = PosixBaseOf(path);
    if (base.size() > 1 && base[0] == '.' && base != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes)
{
    std::string path;
    if (!ResolveFilePath(fileName, path))
        return FALSE;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return FALSE;
    }
    // Windows keeps no read-only state for folders either; a link has no permissions of its
    // own, and changing them would change the file it points to.
    if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))
        return TRUE;
    // The mask drops the file-type bits, which chmod does not take. Setting read-only turns 0664
    // into 0444; clearing it restores the owner's write bit alone and gives 0644.
    mode_t mode = st.st_mode & 07777;
    if (fileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(path.c_str(), mode) != 0) {
        SetLastErrorFromErrno(path.c_str());
        return FALSE;
    }
    return TRUE;
}

// The check goes through lstat, so folders and dangling links count as existing. A failure leaves
// the last error that GetFileAttributesW set.
BOOL PathFileExistsW(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName)
{
    if (!pathName || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring folder = pathName;
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const std::wstring prefix = std::wstring(prefixString ? prefixString : L"").substr(0, 3);
    // Folder, prefix, four hex digits and ".TMP" must fit MAX_PATH with the terminator.
    if (folder.size() + prefix.size() + 8 >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    // The number is written without leading zeros, so 0x1A gives "1A". The mask limits it to four
    // digits, which fit the buffer with their terminator.
    const auto nameFor = [&](UINT number) {
        wchar_t hex[8];
        std::swprintf(hex, 8, L"%X", number & 0xFFFF);
        return folder + prefix + hex + L".TMP";
    };
    if (unique != 0) {
        const std::wstring name = nameFor(unique);
        std::wmemcpy(tempFileName, name.c_str(), name.size() + 1);
        return unique & 0xFFFF;
    }
    // Numbers are tried from a random start until one names no file yet; that file is created
    // empty, so the name stays reserved for the caller.
    const UINT start = static_cast<UINT>(g_random_int_range(1, 0x10000));
    for (UINT i = 0; i < 0xFFFF; ++i) {
        // Each number from 1 to 0xFFFF is tried once, wrapping past the end: a start of 0xFFFF is
        // followed by 0xFFFE + 1 = 0xFFFF, 0xFFFF % 0xFFFF = 0, and so by number 1. Zero is left
        // out because it is the failure result.
        const UINT number = (start - 1 + i) % 0xFFFF + 1;
        const std::wstring name = nameFor(number);
        std::string path;
        if (!ResolveFilePath(name.c_str(), path))
            return 0;
        // O_EXCL makes the test and the creation one step, so two processes racing for the same
        // number cannot both get it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            std::wmemcpy(tempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        // Only a taken name is a reason to go on. Another error, such as a missing folder, would
        // come back for each number, so it ends the search.
        if (errno != EEXIST) {
            SetLastErrorFromErrno(path.c_str());
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer)
{
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) {
        SetLastErrorFromErrno();
        return 0;
    }
    const std::wstring wide = FromPosixPath(cwd);
    // The size leaves out the terminator, so a path of 10 characters needs a buffer of 11. Too
    // small a buffer returns 11 and success returns 10, which lets the caller tell them apart.
    if (!buffer || bufferLength <= wide.size())
        return static_cast<DWORD>(wide.size() + 1);
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return static_cast<DWORD>(wide.size());
}
