// TrayIcon: the frame's notification-area icon, a plain record of the data given to the shell
// and whether the icon was added.
#pragma once

#include "platform/afx/afxwin.h"
#include "platform/shell/notify_icon.h"

// The tray's callback message to the owner: wParam the icon id 0, lParam the mouse message.
#define WM_TRAYICON_NOTIFY (WM_USER + 1)

class TrayIcon {
public:
    TrayIcon();

    // Adds the icon (id 0) for pOwner with the tip (at most 127 characters kept). It counts as
    // added whatever the shell answers, so that Remove always asks the shell to delete it.
    void Add(CWnd* pOwner, LPCWSTR pszTip, HICON hIcon);
    // Deletes the icon if it was added.
    void Remove();
    // Whether a tray of the desktop shows the icon now (the shell answers NIM_MODIFY with it).
    // Desktops without a tray, or whose tray has gone, show none.
    bool IsShown() const;

    NOTIFYICONDATAW m_nid;
    bool m_bAdded;
};
