// Small helpers for the COM objects of the web control.
#pragma once

#include "platform/com/oleauto.h"
#include "platform/com/ref_counted.h"
#include "platform/core/cstring.h"

#include <string>

// IDispatch for objects that are only used through their own interfaces: they have no type
// information and no late-bound members.
template <typename Interface> class DispatchWithoutMembers : public Interface {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override
    {
        if (typeInfo != nullptr)
            *typeInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override
    {
        if (ids != nullptr)
            *ids = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// A new BSTR holding UTF-8 text; *out receives it. E_OUTOFMEMORY when it cannot be allocated.
inline HRESULT NewBstr(const std::string& utf8, BSTR* out)
{
    if (out == nullptr)
        return E_POINTER;
    std::wstring wide = Utf8ToWide(utf8);
    *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

inline std::string BstrToUtf8(BSTR text)
{
    return text ? WideToUtf8(std::wstring(text, SysStringLen(text))) : std::string();
}
