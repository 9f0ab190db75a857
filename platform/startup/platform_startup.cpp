#include "platform/startup/platform_startup.h"

#include "platform/backend/gtk/gtk_init.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/com/objbase.h"
#include "platform/com/web_browser_interfaces.h"
#include "platform/inet/url_cache_store.h"
#include "platform/shell/shell_link.h"
#include "platform/user/window_backend.h"
#include "platform/user/window_class.h"
#include "platform/web/web_services.h"

#include <memory>

namespace {

bool ChooseBackend(PlatformDisplay display, std::string& error)
{
    switch (display) {
    case PlatformDisplay::X11:
        return InitGtkBackend(error);
    case PlatformDisplay::Headless:
        SetWindowBackend(std::make_unique<HeadlessBackend>());
        return true;
    }
    error = "unknown display";
    return false;
}

} // namespace

bool StartPlatform(PlatformDisplay display, std::string& error)
{
    if (!ChooseBackend(display, error))
        return false;

    // Button, static, edit, the dialog class #32770 and the others every dialog template names.
    EnsureSystemClasses();

    // What CoCreateInstance and OleCreate can make.
    RegisterClassFactory(CLSID_ShellLink, &CreateShellLink);
    RegisterClassFactory(CLSID_WebBrowser, &CreateWebBrowserControl);

    // The WinInet URL cache is the web engine's website data.
    SetUrlCacheStore(&WebsiteDataUrlCache());
    return true;
}
