// The web engine as the WebBrowser control meets it: views made by the engine. The executable
// serves these from the web module, which it maps on the first call that needs the engine
// (platform/web_loader); programs that link the web layer directly get WebKitEngineView.
#pragma once

#include "platform/web/web_engine_view.h"

#include <memory>

// A new view of the engine, or null when the engine cannot be had. Maps the engine first when
// it is not mapped yet.
std::unique_ptr<WebEngineView> CreateWebEngineView(WebEngineView::Events& events, bool border);

// Whether the engine runs a view of this client already (a live one, or the one kept for the
// next): a new view then shares its web process and costs little. Never maps the engine.
bool WebEngineRunning();
