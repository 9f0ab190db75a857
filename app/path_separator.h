// Paths the client composes use '\'; the paths this platform hands out (the running
// executable, the user's folders) use '/'. Both separate path parts.
#pragma once

#include "platform/core/cstring.h"

// Index of the last '\' or '/' in path, or -1.
int LastPathSeparator(const CString& path);
