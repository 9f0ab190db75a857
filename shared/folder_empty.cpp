#include "shared/folder_empty.h"

#include "platform/afx/cfilefind.h"
#include "platform/core/cstring.h"

bool IsFolderEmpty(LPCWSTR folder)
{
    CString pattern;
    pattern.Format(L"%s\\*.*", folder);
    CFileFind finder;
    BOOL found = finder.FindFile(pattern);
    bool empty = true;
    while (found) {
        // FindNextFile answers whether another entry follows; the entry it moved to is tested
        // either way, so the last one counts too.
        found = finder.FindNextFile();
        if (!finder.IsDots()) {
            empty = false;
            break;
        }
    }
    finder.Close();
    return empty;
}
