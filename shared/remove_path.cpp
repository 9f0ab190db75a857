/*
 * Moves an item to the recycle bin through the shell, then announces the change first for the item
 * and then for its parent folder. The announcement follows only a deletion that the shell reported
 * as successful.
 */
#include "shared/remove_path.h"

#include "platform/core/cstring.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/shlobj.h"
#include "shared/path_separator.h"

#include <cwchar>

bool DeleteToRecycleBin(LPCWSTR path)
{
    // The shell's source list is a sequence of null-terminated names ended by a second null:
    // a zero-filled buffer with room for both terminators.
    WCHAR from[256] = {};
    // At most 254 characters are copied, so at least two of the 256 stay zero and end the list.
    if (path == nullptr || std::wcslen(path) >= 255)
        return false;
    std::wcscpy(from, path);
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from;
    operation.pTo = nullptr;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
    return SHFileOperationW(&operation) == 0;
}

void NotifyShellRemoval(LPCWSTR path)
{
    SHChangeNotify(SHCNE_RMDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, path, nullptr);
    CString parent = path;
    int separator = LastPathSeparator(parent);
    // C:\a\b announces C:\a; a path without a separator has no parent to announce.
    if (separator >= 0) {
        parent = parent.Left(separator);
        SHChangeNotify(SHCNE_UPDATEDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, parent.GetString(), nullptr);
    }
}

bool RemovePath(LPCWSTR path)
{
    bool removed = DeleteToRecycleBin(path);
    if (removed)
        NotifyShellRemoval(path);
    return removed;
}
