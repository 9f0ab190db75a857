// Paths the client composes use '\'; the paths this platform hands out (the running
// executable, the user's folders) use '/'. Both separate path parts.
#pragma once

#include "platform/core/cstring.h"

// Index of the last '\' or '/' in path, or -1.
int LastPathSeparator(const CString& path);
// Formats into a path of at most MAX_PATH - 1 characters, as a 260-character buffer holds;
// false (and `path` empty) when the result would not fit.
bool FormatPath(CString& path, const wchar_t* format, ...);
