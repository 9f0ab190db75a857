/*
 * Finds the last separator of either kind; with neither, both searches give -1.
 */
#include "app/path_separator.h"

int LastPathSeparator(const CString& path)
{
    int backslash = path.ReverseFind(L'\\');
    int slash = path.ReverseFind(L'/');
    return backslash > slash ? backslash : slash;
}
