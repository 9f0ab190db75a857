// IServiceProvider: an object hands out services that are not interfaces of its own.
#pragma once

#include "platform/com/unknown.h"

#define SVC_E_UNKNOWNSERVICE E_NOINTERFACE

extern const IID IID_IServiceProvider;
// The shell browser service of a browser object: its IOleWindow is the window the browser's
// document windows live in.
extern const GUID SID_SShellBrowser;

struct IServiceProvider : IUnknown {
    virtual HRESULT QueryService(REFGUID service, REFIID iid, void** object) = 0;

protected:
    ~IServiceProvider() = default;
};
