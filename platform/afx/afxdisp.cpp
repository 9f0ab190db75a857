/*
 * Implements IDispatch for a command target by walking static tables, and routes control events to
 * their handlers. GetIDsOfNames turns a name into an id; Invoke finds that id in the same chain of
 * dispatch maps and calls the entry's function on the owner. Each chain runs from a map to its
 * base maps, so the nearest match is tried first. The reference count kept here also decides how
 * long the owner lives.
 */
#include "platform/afx/afxdisp.h"

#include "platform/core/cstring.h"

#include <strings.h>

HRESULT AfxAutomationPart::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    bool known = riid == IID_IUnknown || riid == IID_IDispatch;
    if (!known && m_interfaceMap != nullptr) {
        // A listed interface is answered with the same IDispatch pointer, so an entry suits only
        // an interface whose calls arrive through Invoke.
        for (const AFX_INTERFACEMAP_ENTRY* entry = m_interfaceMap()->lpEntries; entry->piid != nullptr; ++entry)
            known = known || *entry->piid == riid;
    }
    // Until the part is enabled it refuses every interface, IUnknown included.
    if (!known || !m_enabled)
        return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG AfxAutomationPart::Release()
{
    // The count is copied to a local because no member may be read once the owner is deleted.
    ULONG left = --m_refs;
    if (left == 0)
        delete m_owner; // the last reference went: the target goes with it
    return left;
}

HRESULT AfxAutomationPart::GetTypeInfoCount(UINT* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT AfxAutomationPart::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo)
{
    if (typeInfo != nullptr)
        *typeInfo = nullptr;
    return E_NOTIMPL; // no type library
}

HRESULT AfxAutomationPart::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (names == nullptr || ids == nullptr)
        return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        // The first name is the member, the rest its parameters. Two names with a known member
        // give its id, then DISPID_UNKNOWN, and the call still returns DISP_E_UNKNOWNNAME.
        if (i > 0) {
            hr = DISP_E_UNKNOWNNAME; // members have no named parameters
            continue;
        }
        std::string name = names[0] ? WideToUtf8(names[0]) : std::string();
        bool found = false;
        for (const AFX_DISPMAP* map = m_dispatchMap(); map != nullptr && !found;
             map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
            for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->pfnInvoke != nullptr; ++entry) {
                if (strcasecmp(entry->lpszName, name.c_str()) == 0) {
                    ids[0] = entry->lDispID;
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

const AFX_DISPMAP_ENTRY* AfxAutomationPart::Find(DISPID id) const
{
    for (const AFX_DISPMAP* map = m_dispatchMap(); map != nullptr;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_DISPMAP_ENTRY* entry = map->lpEntries; entry->pfnInvoke != nullptr; ++entry)
            if (entry->lDispID == id)
                return entry;
    }
    return nullptr;
}

HRESULT AfxAutomationPart::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT*)
{
    // Tests one bit, so a method call combined with a property read passes, while a property read
    // alone is refused.
    if ((flags & DISPATCH_METHOD) == 0)
        return DISP_E_MEMBERNOTFOUND; // the maps hold methods only
    const AFX_DISPMAP_ENTRY* entry = Find(id);
    if (entry == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    AddRef(); // the handler may drop the last other reference
    BOOL called = entry->pfnInvoke(m_owner, params ? params : &none);
    // May delete the owner, so only locals and parameters are used from here on.
    Release();
    if (!called)
        return DISP_E_TYPEMISMATCH;
    if (result != nullptr)
        VariantInit(result); // the members return nothing (VT_EMPTY)
    return S_OK;
}

BOOL AfxDispatchEvent(const AFX_EVENTSINKMAP* map, CCmdTarget* target, UINT nCtrlID, DISPID dispid,
                      DISPPARAMS* params)
{
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_EVENTSINKMAP_ENTRY* entry = map->lpEntries; entry->pfnHandler != nullptr; ++entry) {
            // A handler that returns FALSE does not end the search: a later entry or a base map
            // with the same control and id gets its turn.
            if (entry->nCtrlID == nCtrlID && entry->dispid == dispid && entry->pfnHandler(target, params))
                return TRUE;
        }
    }
    return FALSE;
}
