// Whether a folder holds anything.
#pragma once

#include "platform/core/wintypes.h"

// True when the folder (no trailing backslash) holds nothing but "." and "..", or cannot be
// listed at all (a folder that does not exist counts as empty).
bool IsFolderEmpty(LPCWSTR folder);
