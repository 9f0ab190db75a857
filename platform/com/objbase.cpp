#include "platform/com/objbase.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Per thread: how many successful initialisations are outstanding, and the model chosen first.
struct ApartmentState {
    int initCount = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};
thread_local ApartmentState t_apartment;

struct ClassEntry {
    CLSID clsid;
    ClassFactoryFunction factory;
};

// Function-local statics: libraries register their classes from static initialisers, which may
// run before any other static of this file.
std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<ClassEntry>& Registry()
{
    static std::vector<ClassEntry> entries;
    return entries;
}

ClassFactoryFunction FindFactory(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (const ClassEntry& entry : Registry())
        if (entry.clsid == clsid)
            return entry.factory;
    return nullptr;
}

const DWORD kModelMask = COINIT_APARTMENTTHREADED;

} // namespace

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit)
{
    if (reserved != nullptr)
        return E_INVALIDARG;
    DWORD model = coInit & kModelMask;
    if (t_apartment.initCount > 0) {
        // A thread keeps the model of its first initialisation; a different one is refused
        // and must not be balanced by CoUninitialize.
        if (t_apartment.model != model)
            return RPC_E_CHANGED_MODE;
        ++t_apartment.initCount;
        return S_FALSE;
    }
    t_apartment.model = model;
    t_apartment.initCount = 1;
    return S_OK;
}

void CoUninitialize()
{
    if (t_apartment.initCount > 0)
        --t_apartment.initCount;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID iid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (t_apartment.initCount == 0)
        return CO_E_NOTINITIALIZED;
    if ((clsContext & CLSCTX_INPROC) == 0)
        return REGDB_E_CLASSNOTREG; // there are no out-of-process servers here
    ClassFactoryFunction factory = FindFactory(clsid);
    if (factory == nullptr)
        return REGDB_E_CLASSNOTREG;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    return factory(iid, object);
}

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    // A zero-byte request still gives a distinct block, as the system's allocator does.
    return std::malloc(size == 0 ? 1 : size);
}

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size)
{
    return std::realloc(block, size == 0 ? 1 : size);
}

void CoTaskMemFree(LPVOID block)
{
    std::free(block);
}

void RegisterClassFactory(REFCLSID clsid, ClassFactoryFunction factory)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    for (ClassEntry& entry : Registry()) {
        if (entry.clsid == clsid) {
            entry.factory = factory;
            return;
        }
    }
    Registry().push_back({clsid, factory});
}

bool UnregisterClassFactory(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& entries = Registry();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->clsid == clsid) {
            entries.erase(it);
            return true;
        }
    }
    return false;
}
