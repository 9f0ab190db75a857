// Creation and destruction internals shared by CreateWindowExW, DestroyWindow and thread exit.
#pragma once

#include "platform/core/wintypes.h"

// Frees every window of a thread that ended, without sending messages.
void ReleaseThreadWindows(DWORD threadId);
// The event thread is the one that installed the backend; it waits in the backend's loop.
void SetEventThread(DWORD id);
