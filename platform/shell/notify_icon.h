// Shell_NotifyIconW: the notification-area (tray) icon. Windows always has a notification area;
// a Linux desktop has one of two kinds, or none. The icon is a StatusNotifierItem on the D-Bus
// session bus, with its menu over dbusmenu, shown by the desktop's StatusNotifierWatcher and its
// hosts; where no watcher runs, it docks in the freedesktop system tray (XEmbed) instead.
#pragma once

#include "platform/core/wintypes.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010
#define NIF_GUID 0x00000020
#define NIF_SHOWTIP 0x00000080

struct NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    HICON hBalloonIcon;
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;

// NIM_ADD exports an item for (hWnd, uID) and registers it with the tray host
// (org.kde.StatusNotifierWatcher) when one runs, or docks it in the system tray; a host that
// comes later gets it then. A click on the icon posts uCallbackMessage to hWnd with wParam uID and
// lParam the mouse message (left press: WM_LBUTTONDOWN then WM_LBUTTONUP; the right button or the
// context-menu request: WM_RBUTTONDOWN then WM_RBUTTONUP), with GetMessagePos giving the point the
// host reports (the pointer itself never moves; a host that reports no point, (0, 0), leaves the
// pointer's place). A host that shows the menu itself learns it by sending hWnd the same right
// click: the menu the owner tracks in answer is exported instead of shown, and a choice in it
// comes to hWnd as WM_COMMAND with the item's id.
// NIM_ADD and NIM_MODIFY answer whether a host shows the icon now (on Windows, where a
// notification area always exists, that is plain success): FALSE on a desktop without any tray,
// though the icon stays added. All fail (FALSE) when there is no session bus, when adding an id
// that exists, or modifying/deleting one that does not.
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);
