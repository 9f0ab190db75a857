// The engine served directly, where the web layer is linked in with WebKitGTK: the web module,
// and the programs that do not load it on demand.
#include "platform/web/web_engine.h"

#include "platform/web/warm_web_process.h"
#include "platform/web/webkit_engine_view.h"

std::unique_ptr<WebEngineView> CreateWebEngineView(WebEngineView::Events& events, bool border)
{
    return std::make_unique<WebKitEngineView>(events, border);
}

bool WebEngineRunning()
{
    return warm_web_process::RelatedView() != nullptr;
}
