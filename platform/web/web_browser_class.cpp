// Registers the WebBrowser control with the process's COM class registry, so that OleCreate
// and CoCreateInstance of CLSID_WebBrowser create it.
#include "platform/com/objbase.h"
#include "platform/com/web_browser_interfaces.h"
#include "platform/web/web_browser_control.h"

// The linker is told to keep this symbol (see CMakeLists.txt): nothing calls into this file,
// and without it the registration below would be left out of the executable.
extern "C" const int MorvaneWebBrowserClassAnchor = 1;

namespace {
const bool registered = [] {
    RegisterClassFactory(CLSID_WebBrowser, &WebBrowserControl::Create);
    return true;
}();
} // namespace
