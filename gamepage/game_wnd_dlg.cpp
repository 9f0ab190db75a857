#include "gamepage/game_wnd_dlg.h"

#include "gamepage/my_html_view.h"
#include "platform/com/ole.h"
#include "platform/core/handles.h"
#include "platform/core/process.h"
#include "platform/core/systime.h"
#include "platform/core/threads.h"
#include "shared/game_window_messages.h"

namespace {

constexpr DWORD kWatchPeriodMs = 1000;

// The frame's client area as the game window covers it: below the title strip, or all of it in
// full screen.
CRect PlaceInFrame(HWND hFrameWnd, bool fullScreen)
{
    CRect rect;
    ::GetClientRect(hFrameWnd, &rect);
    if (!fullScreen)
        rect.top += kTitleStripHeight;
    return rect;
}

} // namespace

BEGIN_MESSAGE_MAP(CGameWndDlg, CDialog)
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_GAMEWND_REFRESH, &CGameWndDlg::OnGameWndRefresh)
    ON_MESSAGE(WM_GAMEWND_LAYOUT, &CGameWndDlg::OnGameWndLayout)
    ON_WM_MOUSEACTIVATE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CGameWndDlg::CGameWndDlg(HWND hFrameWnd, const CString& strGameUrl)
    : CDialog(IDD, nullptr), m_pHtmlView(nullptr), m_hFrameWnd(hFrameWnd), m_strGameUrl(strGameUrl)
{
}

CGameWndDlg::~CGameWndDlg() { DestroyGameView(); }

void CGameWndDlg::DestroyGameView()
{
    if (m_pHtmlView != nullptr) {
        if (m_pHtmlView->GetSafeHwnd() != nullptr)
            m_pHtmlView->DestroyWindow();
        delete m_pHtmlView;
        m_pHtmlView = nullptr;
    }
}

BOOL CGameWndDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The frame of the other process reloads, re-places and closes this window; nothing else of
    // another process may reach it.
    for (UINT message : {static_cast<UINT>(WM_GAMEWND_REFRESH), static_cast<UINT>(WM_GAMEWND_LAYOUT),
                         static_cast<UINT>(WM_CLOSE)})
        ::ChangeWindowMessageFilterEx(m_hWnd, message, MSGFLT_ALLOW, nullptr);
    if (m_hFrameWnd != nullptr) {
        // The WebBrowser control needs OLE on this thread; nothing else in this process set it up.
        OleInitialize(nullptr);

        m_pHtmlView = new CMyHtmlView();
        m_pHtmlView->Create(nullptr, L"MyWebBrowser", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_GAME_VIEW,
                            nullptr);
        m_pHtmlView->Navigate(m_strGameUrl, 0, nullptr, nullptr, nullptr);

        CRect place = PlaceInFrame(m_hFrameWnd, false);
        MoveWindow(&place, TRUE);

        CRect client;
        GetClientRect(&client);
        m_pHtmlView->MoveWindow(&client, FALSE);

        ::SetParent(GetSafeHwnd(), m_hFrameWnd);
        ::SendMessageW(m_hFrameWnd, WM_GAMEWND_ATTACH, reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
    }
    HANDLE thread = ::CreateThread(nullptr, 0, &FrameWatchThread, this, 0, nullptr);
    if (thread != nullptr)
        ::CloseHandle(thread);
    return TRUE;
}

DWORD WINAPI FrameWatchThread(LPVOID pParam)
{
    auto* pDlg = static_cast<CGameWndDlg*>(pParam);
    while (::IsWindow(pDlg->m_hFrameWnd))
        ::Sleep(kWatchPeriodMs);
    ::PostMessageW(pDlg->GetSafeHwnd(), WM_CLOSE, 0, 0);
    ::Sleep(kWatchPeriodMs);
    ::ExitProcess(0);
}

void CGameWndDlg::OnClose()
{
    DestroyGameView();
    // The dialog's own window stays: the message loop ends, and with it the process.
    ::PostQuitMessage(0);
}

void CGameWndDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_pHtmlView != nullptr && m_pHtmlView->GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        m_pHtmlView->MoveWindow(&client, FALSE);
    }
}

LRESULT CGameWndDlg::OnGameWndRefresh(WPARAM, LPARAM)
{
    if (m_pHtmlView != nullptr)
        m_pHtmlView->Refresh();
    return 0;
}

LRESULT CGameWndDlg::OnGameWndLayout(WPARAM wParam, LPARAM)
{
    if (m_hFrameWnd == nullptr)
        return 0;
    CRect rect = PlaceInFrame(m_hFrameWnd, wParam != 0);
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), FALSE);
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    return 0;
}

int CGameWndDlg::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return CDialog::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CGameWndDlg::OnTimer(UINT_PTR nIDEvent) { CDialog::OnTimer(nIDEvent); }

BOOL CGameWndDlg::PreTranslateMessage(MSG* pMsg)
{
    // Escape and Enter belong to the page: the dialog's keyboard handling would take them as
    // cancel and OK.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CGameWndDlg::OnOK() {}

void CGameWndDlg::OnCancel() {}
