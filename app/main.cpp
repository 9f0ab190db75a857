// The executable: the one application object, the platform's start-up and the class library's entry.
#include "app/roviza_mxapp.h"
#include "platform/startup/platform_startup.h"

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
    return AfxWinMain(argc, argv);
}
