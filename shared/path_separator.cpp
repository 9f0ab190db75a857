/*
 * Finds the last separator of either kind and formats paths that must fit a fixed-size buffer.
 */
#include "shared/path_separator.h"

#include <cstdarg>

int LastPathSeparator(const CString& path)
{
    int backslash = path.ReverseFind(L'\\');
    int slash = path.ReverseFind(L'/');
    // In C:/a\b the backslash is at 4 and the slash at 2, so 4 wins; with neither, both searches
    // give -1.
    return backslash > slash ? backslash : slash;
}

bool FormatPath(CString& path, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    path.FormatV(format, args);
    va_end(args);
    if (path.GetLength() < MAX_PATH)
        return true;
    path.Empty();
    return false;
}
