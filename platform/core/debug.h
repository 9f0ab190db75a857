// Debugger output. There is no debugger channel here: the text goes to standard error as UTF-8,
// unchanged (no line end is added) and flushed at once, so it interleaves correctly with other output.
#pragma once

#include "platform/core/wintypes.h"

void OutputDebugStringW(LPCWSTR text);
