// Threads, events and critical sections in their Windows shapes, over the C++ thread library.
#pragma once

#include "platform/core/handles.h"
#include "platform/core/wintypes.h"

using LPTHREAD_START_ROUTINE = DWORD(WINAPI*)(LPVOID parameter);

// The thread runs routine(parameter); its handle is signalled when the routine returns, and
// GetExitCodeThread then gives the routine's result. CREATE_SUSPENDED (process.h, 4) holds the
// thread before the routine until ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
