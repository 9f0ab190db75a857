// Debugger output. The text goes to standard error as UTF-8, unchanged (no line end is added) and
// flushed at once, so it interleaves correctly with other output.
//
// A debugger may also listen, as one listens to the debug-output buffer on Windows: when
// MORVANE_DEBUG_LISTENER names a Unix stream socket, each thread of the process hands every text
// to the listener on a connection of its own (a 4-byte little-endian length, then the UTF-8
// bytes) and waits until the listener has taken it (one byte back), at most
// kDebugListenerWaitMs. So the listener sees each text at the moment it is written, and can keep
// the writing thread at that point for a while, the other threads going on. A listener that is
// gone or too slow is left for the rest of the thread's life; the text still reaches stderr.
#pragma once

#include "platform/core/wintypes.h"

inline constexpr int kDebugListenerWaitMs = 10000;

void OutputDebugStringW(LPCWSTR text);
