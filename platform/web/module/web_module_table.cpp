// The one symbol the web module exports to the executable that loads it.
#include "platform/web/web_engine.h"
#include "platform/web/web_module.h"
#include "platform/web/web_services.h"

extern "C" __attribute__((visibility("default"))) const WebModule MorvaneWebModule = {
    &CreateWebEngineView,
    &WebEngineRunning,
    &WebsiteDataUrlCache,
};
