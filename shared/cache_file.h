// The client's cache directory (application-data folder + "\cache").
#pragma once

#include "platform/core/wintypes.h"

// Makes sure the cache directory exists and deletes fileName (which begins with a backslash)
// in it when something is there.
void PrepareCacheFile(LPCWSTR fileName);
