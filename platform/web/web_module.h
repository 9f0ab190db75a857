// The engine's side of the web layer as the executable loads it: a module of its own (the
// WebKit views, their web context and process, the engine's website data, with WebKitGTK and
// the ~170 libraries under it), mapped when the first view is made or the engine's data is
// needed, so that the roles and windows that show no page, and the launcher's picture, never
// wait for the engine. The WebBrowser control itself lives in the executable. The module
// exports one table under kWebModuleSymbol; platform/web_loader loads it and serves
// web_engine.h and the URL cache of web_services.h through it.
#pragma once

#include "platform/web/web_engine_view.h"

#include <memory>

class UrlCacheStore;

struct WebModule {
    std::unique_ptr<WebEngineView> (*createWebEngineView)(WebEngineView::Events& events, bool border);
    bool (*webEngineRunning)();
    UrlCacheStore& (*websiteDataUrlCache)();
};

inline constexpr char kWebModuleSymbol[] = "MorvaneWebModule";
