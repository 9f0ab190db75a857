// The executable: the one application object, the platform's start-up and the class library's entry.
#include "app/role_dispatch.h"
#include "app/roviza_mxapp.h"
#include "platform/core/process.h"
#include "platform/startup/platform_startup.h"
#include "platform/web_loader/web_engine_preload.h"

#include <cstdio>
#include <string>

CRoviza_MxApp theApp;

int main(int argc, char** argv)
{
    // Every role, the windowless ones included, runs on the X display.
    std::string error;
    if (!StartPlatform(PlatformDisplay::X11, error)) {
        std::fprintf(stderr, "morvane: %s\n", error.c_str());
        return 1;
    }
    // The launcher picture and the game window are drawn while the web engine is mapped beside
    // them; the windowless roles never map it.
    SetProcessArguments(argc, argv);
    if (ShowsWebPages(ChooseRole(GetCommandLineW())))
        PreloadWebEngine();
    return AfxWinMain(argc, argv);
}
