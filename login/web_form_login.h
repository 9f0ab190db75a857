// WebFormLogin: the login popup's embedded browser. It stays invisible until a page has
// loaded, starts the update-check preparation on the first loaded page, and reports every
// navigation to the popup, cancelling the one to the game's entry address ("play_gamecode").
#pragma once

#include "login/web_browser_base.h"

// Command the host window receives (WM_COMMAND, wParam) on every navigation of the form.
#define ID_LOGIN_NAVIGATED 10001

class WebFormLogin : public CWebBrowserBase {
public:
    WebFormLogin();

    HWND GetHostWindow() override;
    void OnDocumentComplete(CString strURL) override;
    void OnBeforeNavigate2(CString strURL, VARIANT_BOOL* pbCancel) override;

    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* pInfo) override;
    STDMETHODIMP GetExternal(IDispatch** ppDispatch) override;

    HWND m_hHostWnd;       // the login popup's window; set by the popup right after construction
    BOOL m_bFirstLoaded;   // set after the first DocumentComplete
};
