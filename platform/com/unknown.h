// IUnknown, the root of every COM interface the client uses.
// Objects are reference counted: the last Release deletes the object.
#pragma once

#include "platform/core/wintypes.h"

#define STDMETHODCALLTYPE
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE

extern const IID IID_IUnknown;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Lifetime goes through Release, never through delete on an interface pointer.
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;
