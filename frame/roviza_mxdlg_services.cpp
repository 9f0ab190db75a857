// The frame's services: the tray icon and its menu, the hot keys, the keyboard filter, the exit
// question, the boss key and server re-selection.
#include "frame/roviza_mxdlg.h"

#include "frame/frame_commands.h"
#include "gamepage/my_html_view.h"
#include "platform/afx/cmenu.h"
#include "platform/core/process.h"
#include "platform/core/systime.h"
#include "ui/close_question.h"
#include "ui/custom_message_box.h"

namespace {

constexpr int kMenuLeftOfClick = 130;
constexpr DWORD kGameWindowCloseMs = 50;

} // namespace

LRESULT CRoviza_MxDlg::OnTrayIconNotify(WPARAM, LPARAM lParam)
{
    switch (LOWORD(lParam)) {
    case WM_LBUTTONDOWN:
        ShowFromHiding();
        SetForegroundWindow();
        break;
    case WM_RBUTTONUP: {
        CMenu menu;
        if (!menu.LoadMenu(IDR_TRAY_MENU))
            break;
        // Where the click on the icon happened (the pointer is not moved there).
        const DWORD pos = ::GetMessagePos();
        SetForegroundWindow();
        if (CMenu* pPopup = menu.GetSubMenu(0))
            pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, GET_X_LPARAM(pos) - kMenuLeftOfClick, GET_Y_LPARAM(pos), this);
        menu.DestroyMenu();
        break;
    }
    default:
        break;
    }
    return 0;
}

void CRoviza_MxDlg::OnActivate(UINT nState, CWnd*, BOOL)
{
    // The keys belong to the frame only while it is the active window.
    if (nState == WA_ACTIVE || nState == WA_CLICKACTIVE) {
        ::RegisterHotKey(m_hWnd, HOTKEY_FULLSCREEN, 0, VK_F11);
        ::RegisterHotKey(m_hWnd, HOTKEY_BOSSKEY, 0, VK_F10);
        ::RegisterHotKey(m_hWnd, HOTKEY_REFRESH, 0, VK_F5);
    } else if (nState == WA_INACTIVE) {
        ::UnregisterHotKey(m_hWnd, HOTKEY_REFRESH);
        ::UnregisterHotKey(m_hWnd, HOTKEY_BOSSKEY);
        ::UnregisterHotKey(m_hWnd, HOTKEY_FULLSCREEN);
    }
}

void CRoviza_MxDlg::OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2)
{
    switch (nHotKeyId) {
    case HOTKEY_REFRESH:
        if (IsTopParentActive()) {
            if (m_hGameWnd != nullptr)
                ::PostMessageW(m_hGameWnd, WM_GAMEWND_REFRESH, 0, 0);
            if (m_pHtmlView != nullptr)
                m_pHtmlView->Refresh();
        }
        break;
    case HOTKEY_BOSSKEY:
        if (m_bMinimized != 0) {
            // Minimised by its own button: bring the frame back in the mode it had.
            ShowWindow(SW_SHOW);
            if (m_bMaximized)
                OnBnClickedMaximize();
            else
                OnBnClickedRestore();
            SetForegroundWindow();
        } else {
            OnTrayShowHide();
        }
        break;
    case HOTKEY_FULLSCREEN:
        if (IsTopParentActive()) {
            if (m_bFullScreen)
                LeaveFullScreen();
            else
                EnterFullScreen();
        }
        break;
    default:
        break;
    }
    CDialog::OnHotKey(nHotKeyId, nKey1, nKey2);
}

BOOL CRoviza_MxDlg::PreTranslateMessage(MSG* pMsg)
{
    // Enter and Escape belong to the game page; they never end the dialog.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return FALSE;
    if (m_hAccel != nullptr && ::TranslateAcceleratorW(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CRoviza_MxDlg::ConfirmExit()
{
    if (!AskCloseQuestion())
        return;
    m_tray.Remove();
    CloseGameWindow();
    EndDialog(0);
}

void CRoviza_MxDlg::CloseGameWindow()
{
    if (m_hGameWnd == nullptr)
        return;
    ::SendMessageW(m_hGameWnd, WM_CLOSE, 0, 0);
    ::Sleep(kGameWindowCloseMs);
}

void CRoviza_MxDlg::OnBnClickedClose()
{
    ConfirmExit();
}

void CRoviza_MxDlg::OnTrayExit()
{
    ConfirmExit();
}

void CRoviza_MxDlg::OnBnClickedBossKey()
{
    HideFromView();
}

void CRoviza_MxDlg::OnTrayShowHide()
{
    if (IsWindowVisible() && !IsIconic())
        HideFromView();
    else
        ShowFromHiding();
}

void CRoviza_MxDlg::HideFromView()
{
    // Hidden, the frame is reachable only through the tray icon. Where no tray shows it (a
    // panel without a tray, or none at all), it is minimised instead, so that the taskbar and
    // the window list keep it.
    if (m_tray.IsShown())
        ShowWindow(SW_HIDE);
    else
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
}

void CRoviza_MxDlg::ShowFromHiding()
{
    if (!IsIconic()) {
        ShowWindow(SW_SHOW);
        return;
    }
    // Minimised in its place: back in the mode it had.
    if (m_bFullScreen)
        EnterFullScreen();
    else if (m_bMaximized)
        OnBnClickedMaximize();
    else
        OnBnClickedRestore();
}

void CRoviza_MxDlg::OnAccelF5()
{
    // Eats the F5 key-down; the refresh comes from the hot key.
}

void CRoviza_MxDlg::OnBnClickedServer()
{
    CCustomMessageBox box;
    box.SetTexts(L"选服", L"是否退出当前区服，重新选择新区服？");
    if (box.DoModal() != IDOK)
        return;
    ShowWindow(SW_HIDE);
    CloseGameWindow();

    // A new start of this program, without arguments: it begins again with the launcher.
    WCHAR szPath[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    SECURITY_ATTRIBUTES sa = {};
    sa.nLength = sizeof sa;
    sa.bInheritHandle = TRUE;
    if (::CreateProcessW(szPath, nullptr, &sa, &sa, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &si, &pi)) {
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    EndDialog(0);
}
