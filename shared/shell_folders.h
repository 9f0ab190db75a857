// The user's desktop and start-menu programs folders, as the shell reports them.
#pragma once

#include "platform/core/wintypes.h"

// Each fills a buffer of MAX_PATH characters; false when the shell cannot tell the folder.
bool GetDesktopPath(LPWSTR path);
bool GetProgramsPath(LPWSTR path);
