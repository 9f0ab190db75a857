/*
 * Clears the way for a fresh cache file, and does nothing when GetCacheDir returns an empty path.
 */
#include "shared/cache_file.h"

#include "platform/core/cstring.h"
#include "platform/core/files.h"
#include "shared/client_paths.h"

void PrepareCacheFile(LPCWSTR fileName)
{
    CString path = GetCacheDir();
    if (path.IsEmpty())
        return;
    if (!PathFileExistsW(path))
        CreateDirectoryW(path, nullptr);
    path += fileName;
    if (PathFileExistsW(path))
        DeleteFileW(path);
}
