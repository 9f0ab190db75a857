/*
 * Deletes a list of files or folders, either to the desktop's trash through GIO or permanently,
 * and answers with Windows error codes. SHFileOperationW splits the source list, then resolves,
 * checks and deletes one item at a time. It stops at the first failure, and items already deleted
 * stay deleted.
 */
#include "platform/shell/shellapi.h"

#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"

#include <gio/gio.h>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace {

// Windows codes used here (the same values as the system's error table).
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kNotSupported = 50;
constexpr int kInvalidParameter = 87;
constexpr int kGenFailure = 31;

// Error codes are numbered per GLib domain, so the switch is valid only for G_IO_ERROR; any other
// domain becomes the general failure.
int CodeFromGioError(const GError* error)
{
    if (error->domain != G_IO_ERROR)
        return kGenFailure;
    switch (error->code) {
    case G_IO_ERROR_NOT_FOUND:
        return kFileNotFound;
    case G_IO_ERROR_PERMISSION_DENIED:
        return kAccessDenied;
    case G_IO_ERROR_NOT_SUPPORTED:
        return kNotSupported;
    default:
        return kGenFailure;
    }
}

int CodeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
        return kAccessDenied;
    default:
        return kGenFailure;
    }
}

int MoveToTrash(const std::string& path)
{
    GFile* file = g_file_new_for_path(path.c_str());
    GError* error = nullptr;
    int result = 0;
    if (!g_file_trash(file, nullptr, &error)) {
        result = CodeFromGioError(error);
        g_error_free(error);
    }
    g_object_unref(file);
    return result;
}

int DeleteForGood(const std::string& path)
{
    // remove_all takes a folder with its tree and never follows symbolic links out of it.
    std::error_code error;
    // The error_code overload reports failure without throwing. A path that is already gone counts
    // as success, so the caller checks existence first.
    std::filesystem::remove_all(path, error);
    return error ? CodeFromErrno(error.value()) : 0;
}

// The double-null-terminated list of source paths.
std::vector<std::wstring> SourceList(LPCWSTR from)
{
    std::vector<std::wstring> items;
    // Each step skips the item just stored and its terminator. For "a\0bc\0\0" p moves from 0 to 2
    // to 5, where the empty item ends the list.
    for (LPCWSTR p = from; p != nullptr && *p != L'\0'; p += items.back().size() + 1)
        items.emplace_back(p);
    return items;
}

} // namespace

int SHFileOperationW(LPSHFILEOPSTRUCTW operation)
{
    if (operation == nullptr)
        return kInvalidParameter;
    operation->fAnyOperationsAborted = FALSE;
    if (operation->wFunc != FO_DELETE)
        return kInvalidParameter; // only deletion is needed by the programs of this platform
    std::vector<std::wstring> items = SourceList(operation->pFrom);
    if (items.empty())
        return kInvalidParameter;
    for (const std::wstring& item : items) {
        std::string path;
        if (!ResolveFilePath(item.c_str(), path))
            return static_cast<int>(GetLastError());
        struct stat info;
        // lstat looks at the link itself, so a symbolic link whose target is missing can still be
        // deleted.
        if (lstat(path.c_str(), &info) != 0)
            return kFileNotFound;
        int result = (operation->fFlags & FOF_ALLOWUNDO) ? MoveToTrash(path) : DeleteForGood(path);
        if (result != 0) {
            operation->fAnyOperationsAborted = TRUE;
            return result;
        }
    }
    return 0;
}
