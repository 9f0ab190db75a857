// Kernel objects behind HANDLE values: files, searches, processes, threads, events.
// The table owns the objects; a HANDLE is a small number that is never handed out twice,
// so a stale handle is reported as invalid instead of reaching another object.
#pragma once

#include "platform/core/wintypes.h"

#include <memory>

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_FAILED 0xFFFFFFFFu
// WAIT_TIMEOUT (258) is in errors.h.

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // WAIT_OBJECT_0 when signalled within timeoutMs (INFINITE waits for ever), else WAIT_TIMEOUT.
    // Objects that are never signalled answer WAIT_FAILED.
    virtual DWORD Wait(DWORD timeoutMs);
};

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
// Drops the table's reference; false when the handle is not in the table.
bool UnregisterHandle(HANDLE handle);

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
