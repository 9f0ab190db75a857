#include "platform/core/handles.h"

#include "platform/core/errors.h"

#include <mutex>
#include <unordered_map>

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> objects;
    // Multiples of 4 like Windows handles, starting high enough to never look like a small integer.
    UINT_PTR next = 0x1000;
};

// Never destroyed: a worker thread may still close or wait on handles while the process runs
// its exit handlers.
HandleTable& table()
{
    static auto& t = *new HandleTable;
    return t;
}

bool isPseudoHandle(HANDLE handle)
{
    // GetCurrentProcess() and GetCurrentThread() give (HANDLE)-1 and (HANDLE)-2; closing them is a no-op.
    const auto value = reinterpret_cast<LONG_PTR>(handle);
    return value == -1 || value == -2;
}

} // namespace

DWORD KernelObject::Wait(DWORD) { return WAIT_FAILED; }

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const UINT_PTR value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> released;
    auto& t = table();
    {
        std::lock_guard lock(t.mutex);
        const auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
        if (it == t.objects.end())
            return false;
        released = std::move(it->second);
        t.objects.erase(it);
    }
    // The object is destroyed here, outside the table lock, once no call is using it any more.
    return true;
}

BOOL CloseHandle(HANDLE handle)
{
    if (isPseudoHandle(handle))
        return TRUE;
    if (!UnregisterHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    const auto object = LookupHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    const DWORD result = object->Wait(milliseconds);
    if (result == WAIT_FAILED)
        SetLastError(ERROR_INVALID_HANDLE);
    return result;
}
