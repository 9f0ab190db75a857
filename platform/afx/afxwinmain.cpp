// The program's entry into the class library.
#include "platform/afx/cwinapp.h"
#include "platform/afx/cwnd.h"
#include "platform/core/process.h"
#include "platform/user/window_backend.h"

#include <cstdio>

// The application takes its command line from GetCommandLineW (role dispatch reads nothing
// else), so it needs no argument in argv, where other users could read it.
MORVANE_TAKES_RAW_COMMAND_LINE();

int AfxWinMain(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        std::fprintf(stderr, "morvane: the program has no application object\n");
        return 1;
    }
    if (GetWindowBackend() == nullptr) {
        std::fprintf(stderr, "morvane: the platform was not started (no display backend)\n");
        return 1;
    }

    pApp->SetCurrentHandles();
    int exitCode = -1;
    if (pApp->InitApplication()) {
        if (pApp->InitInstance()) {
            exitCode = pApp->Run();
        } else {
            if (pApp->m_pMainWnd != nullptr)
                pApp->m_pMainWnd->DestroyWindow();
            exitCode = pApp->ExitInstance();
        }
    }
    CWnd::DeleteTempMap();
    AfxTermControlContainer();
    return exitCode;
}
