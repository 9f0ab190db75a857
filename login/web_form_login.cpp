#include "login/web_form_login.h"

#include "install/update_check.h"
#include "platform/user/winuser.h"
#include "shared/game_url.h"

WebFormLogin::WebFormLogin() : m_hHostWnd(nullptr), m_bFirstLoaded(FALSE) {}

HWND WebFormLogin::GetHostWindow()
{
    return m_hHostWnd;
}

void WebFormLogin::OnDocumentComplete(CString)
{
    if (!m_bFirstLoaded) {
        PrepareUpdateCheck();
        m_bFirstLoaded = TRUE;
    }
    // Every completed document (frames too) shows the form at its place.
    SetObjectRect(m_rcDisplay);
}

void WebFormLogin::OnBeforeNavigate2(CString strURL, VARIANT_BOOL* pbCancel)
{
    if (IsGameAddress(strURL) && pbCancel != nullptr)
        *pbCancel = 1; // the login is done: the game opens in the client's own frame
    if (m_hHostWnd != nullptr) {
        g_strGameUrl = strURL;
        ::SendMessageW(m_hHostWnd, WM_COMMAND, ID_LOGIN_NAVIGATED, 0);
    }
}

STDMETHODIMP WebFormLogin::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    if (pInfo != nullptr)
        pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;
    return S_OK;
}

STDMETHODIMP WebFormLogin::GetExternal(IDispatch**)
{
    return S_OK; // no scripting bridge: the page's external object stays empty
}
