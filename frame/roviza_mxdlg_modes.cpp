// The frame's window modes: maximised above the taskbar, restored at its centred place, full
// screen, minimised; and the game view's place in each.
#include "frame/roviza_mxdlg.h"

#include "gamepage/my_html_view.h"

void CRoviza_MxDlg::LayoutGameView(bool bFullScreen)
{
    if (m_pHtmlView != nullptr && m_pHtmlView->GetSafeHwnd() != nullptr) {
        CRect view;
        GetClientRect(&view);
        if (!bFullScreen)
            view.top += kTitleStripHeight;
        m_pHtmlView->MoveWindow(&view, FALSE);
    }
    if (m_hGameWnd != nullptr)
        ::SendMessageW(m_hGameWnd, WM_GAMEWND_LAYOUT, bFullScreen ? 1 : 0, 0);
}

void CRoviza_MxDlg::FitAboveTaskbar()
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN);
    const int cy = ::GetSystemMetrics(SM_CYSCREEN);
    int taskbarHeight = 0;
    if (HWND taskbar = ::FindWindowW(L"Shell_TrayWnd", L"")) {
        RECT rect = {};
        ::GetWindowRect(taskbar, &rect);
        taskbarHeight = rect.bottom - rect.top;
    }
    SetWindowPos(nullptr, 0, 0, cx, cy - taskbarHeight, SWP_NOZORDER);
    LayoutGameView(false);
    InvalidateTitleStrip();
}

void CRoviza_MxDlg::OnBnClickedMaximize()
{
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    m_bMinimized = 0;
    m_bMaximized = true;
    LayoutTitleButtons();
    ShowRestoreButton();
    FitAboveTaskbar();
}

void CRoviza_MxDlg::OnBnClickedRestore()
{
    m_bMinimized = 0;
    RestoreToCentredPlace();
}

void CRoviza_MxDlg::MaximizeAboveTaskbar()
{
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    m_bMaximized = true;
    FitAboveTaskbar();
    LayoutTitleButtons();
    ShowRestoreButton();
    InvalidateTitleStrip();
}

void CRoviza_MxDlg::RestoreToCentredPlace()
{
    m_bMaximized = false; // cleared first, so the restore starts no re-fit
    SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    LayoutTitleButtons();
    LayoutGameView(false);
    ShowMaximizeButton();
    CRect strip(0, 0, 1000, kTitleStripHeight);
    InvalidateRect(&strip, TRUE);
}

void CRoviza_MxDlg::OnBnClickedMinimize()
{
    m_bMinimized = 1;
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
}

void CRoviza_MxDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Decided by the system's zoomed state, not by the frame's own flag.
    if (IsZoomed())
        RestoreToCentredPlace();
    else
        MaximizeAboveTaskbar();
    CDialog::OnLButtonDblClk(nFlags, point);
}

void CRoviza_MxDlg::OnBnClickedFullScreen()
{
    m_bMinimized = 0;
    EnterFullScreen();
}

void CRoviza_MxDlg::EnterFullScreen()
{
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER);
    LayoutGameView(true);
    ShowTitleButtons(SW_HIDE);
    UpdateWindow();
    // Set last: the WM_SIZE of the resize above still lays the view out below the strip, and
    // the explicit full-screen layout corrects it.
    m_bFullScreen = true;
}

void CRoviza_MxDlg::LeaveFullScreen()
{
    m_bFullScreen = false;
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    m_bMaximized = true;
    FitAboveTaskbar();
    LayoutTitleButtons();
    ShowTitleButtons(SW_SHOW);
    ShowRestoreButton();
}
