#include "app/roviza_mxapp.h"

#include "app/confirm_uninstall.h"
#include "app/finish_update.h"
#include "app/role_dispatch.h"
#include "app/uninstall.h"
#include "app/web_sandbox_notice.h"
#include "frame/roviza_mxdlg.h"
#include "gamepage/game_wnd_dlg.h"
#include "platform/core/process.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/user/commctrl.h"
#include "res/resource.h"
#include "shared/string_text.h"

BEGIN_MESSAGE_MAP(CRoviza_MxApp, CWinApp)
    ON_COMMAND(ID_HELP, &CRoviza_MxApp::OnHelp)
END_MESSAGE_MAP()

// No explicit name: the application (and its profile key) is named after the executable.
CRoviza_MxApp::CRoviza_MxApp() = default;

BOOL CRoviza_MxApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer();

    SetRegistryKey(LoadText(IDS_PLATFORM_NAME) + LoadText(IDS_GAME_KEY));

    // A failed start is not checked here: drawing then finds no images.
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

    // The whole raw line, exactly as the system gives it.
    CString commandLine = GetCommandLineW();
    RoleChoice choice = ChooseRole(commandLine);
    if (choice.finishUpdateFirst)
        FinishUpdate(commandLine); // ends the process on success

    switch (choice.role) {
    case AppRole::ConfirmUninstall:
        ConfirmUninstall();
        return FALSE;
    case AppRole::RunUninstall:
        RunUninstall(commandLine);
        return FALSE;
    case AppRole::GameWindow: {
        if (!CheckWebSandbox())
            return FALSE;
        // A child of the other client's frame; a handle that names no window fails the creation,
        // and the process ends without showing anything.
        HWND hFrameWnd = reinterpret_cast<HWND>(choice.frameHandle);
        auto* pGameWnd = new CGameWndDlg(hFrameWnd, choice.gameUrl);
        if (!pGameWnd->Create(CGameWndDlg::IDD, CWnd::FromHandle(hFrameWnd))) {
            delete pGameWnd;
            return FALSE;
        }
        pGameWnd->ShowWindow(SW_SHOW);
        m_pMainWnd = pGameWnd;
        return TRUE; // the framework's message loop runs until the quit message
    }
    case AppRole::Normal: {
        if (!CheckWebSandbox())
            return FALSE;
        // The process lives as long as the frame's modal loop: it shows the launcher, then the game.
        CRoviza_MxDlg frame;
        m_pMainWnd = &frame;
        frame.DoModal();
        m_pMainWnd = nullptr;
        return FALSE;
    }
    }
    return FALSE;
}

int CRoviza_MxApp::ExitInstance()
{
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    return CWinApp::ExitInstance();
}
