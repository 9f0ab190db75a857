/*
 * Leaves the cache folder under the user's application data in place, with no file of the given
 * name in it.
 */
#include "app/cache_file.h"

#include "platform/core/cstring.h"
#include "platform/core/files.h"
#include "platform/shell/shlobj.h"

void PrepareCacheFile(LPCWSTR fileName)
{
    WCHAR appData[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return;
    CString path = appData;
    path += L"\\cache";
    if (!PathFileExistsW(path))
        CreateDirectoryW(path, nullptr);
    // Nothing is inserted between the two, so fileName brings its own leading separator.
    path += fileName;
    if (PathFileExistsW(path))
        DeleteFileW(path);
}
