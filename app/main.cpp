// The executable: the one application object, the platform's start-up and the class library's entry.
#include "app/role_dispatch.h"
#include "app/roviza_mxapp.h"
#include "install/roviza_login.h"
#include "platform/core/process.h"
#include "platform/startup/platform_startup.h"
#include "platform/user/event_thread_idle.h"
#include "platform/web_loader/web_engine_preload.h"

#include <cstdio>
#include <string>

CRoviza_MxApp theApp;

int main(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    const RoleChoice choice = ChooseRole(GetCommandLineW());
    // The launcher's picture takes longer to decode than the display takes to open and the first
    // windows to be made: it is decoded beside them, on a thread started before the web engine's
    // mapping (which a new thread would wait for).
    if (ShowsWebPages(choice) && choice.role == AppRole::Normal)
        CRovizaLogin::PrepareBackground();
    // Every role, the windowless ones included, runs on the X display.
    std::string error;
    if (!StartPlatform(PlatformDisplay::X11, error)) {
        std::fprintf(stderr, "morvane: %s\n", error.c_str());
        return 1;
    }
    // The launcher picture and the game window are drawn while the web engine is mapped beside
    // them, its slowest libraries once their windows are up; the windowless roles never map it.
    if (ShowsWebPages(choice)) {
        PreloadWebEngine();
        WhenEventThreadFirstWaits(&FinishWebEnginePreload);
    }
    return AfxWinMain(argc, argv);
}
