/*
 * Keeps one shell record whose window and id, filled in by Add, are what Remove and IsShown later
 * use to name the same icon.
 */
#include "frame/tray_icon.h"

#include <cstring>
#include <cwchar>

TrayIcon::TrayIcon()
    : m_bAdded(false)
{
    std::memset(static_cast<void*>(&m_nid), 0, sizeof m_nid);
    m_nid.cbSize = sizeof m_nid;
}

void TrayIcon::Add(CWnd* pOwner, LPCWSTR pszTip, HICON hIcon)
{
    m_nid.hWnd = pOwner->GetSafeHwnd();
    m_nid.uID = 0;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = WM_TRAYICON_NOTIFY;
    m_nid.hIcon = hIcon;
    const size_t capacity = sizeof m_nid.szTip / sizeof m_nid.szTip[0];
    std::wcsncpy(m_nid.szTip, pszTip != nullptr ? pszTip : L"", capacity - 1);
    // wcsncpy writes no terminator when the tip fills the space, so a 200-character tip is cut to
    // 127 and ended here.
    m_nid.szTip[capacity - 1] = L'\0';
    Shell_NotifyIconW(NIM_ADD, &m_nid);
    m_bAdded = true;
}

void TrayIcon::Remove()
{
    if (!m_bAdded)
        return;
    Shell_NotifyIconW(NIM_DELETE, &m_nid);
    m_bAdded = false;
}

bool TrayIcon::IsShown() const
{
    if (!m_bAdded)
        return false;
    NOTIFYICONDATAW query = m_nid;
    query.uFlags = 0; // changes nothing, asks only
    return Shell_NotifyIconW(NIM_MODIFY, &query) != FALSE;
}
