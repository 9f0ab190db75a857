// The web layer as the executable loads it: a module of its own (with WebKitGTK and the ~170
// libraries under it), mapped the first time a page or the engine's data is needed, so that the
// roles and windows that show no page never wait for the engine. The module exports one table
// under kWebModuleSymbol; platform/web_loader loads it and serves web_services.h through it.
#pragma once

#include "platform/com/objbase.h"

class UrlCacheStore;

struct WebModule {
    HRESULT (*createWebBrowserControl)(REFIID iid, void** object);
    UrlCacheStore& (*websiteDataUrlCache)();
};

inline constexpr char kWebModuleSymbol[] = "MorvaneWebModule";
