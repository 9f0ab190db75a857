/*
 * Gets a folder's item list from the shell and converts it to a path; the two public functions
 * differ only in the folder they ask for.
 */
#include "shared/shell_folders.h"

#include "platform/com/objbase.h"
#include "platform/shell/shlobj.h"

namespace {

bool GetSpecialFolderPath(int folder, LPWSTR path)
{
    LPITEMIDLIST idList = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, &idList)))
        return false;
    BOOL converted = SHGetPathFromIDListW(idList, path);
    // The caller owns the list, so it is freed whether or not the conversion worked.
    CoTaskMemFree(idList);
    return converted != FALSE;
}

} // namespace

bool GetDesktopPath(LPWSTR path)
{
    return GetSpecialFolderPath(CSIDL_DESKTOP, path);
}

bool GetProgramsPath(LPWSTR path)
{
    return GetSpecialFolderPath(CSIDL_PROGRAMS, path);
}
