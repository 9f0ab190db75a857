// Shell_NotifyIconW: the notification-area (tray) icon. On Linux the icon is a
// StatusNotifierItem on the D-Bus session bus, shown by whatever tray host the desktop runs.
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
// (org.kde.StatusNotifierWatcher) when one runs, or as soon as one appears. A click on the item
// posts uCallbackMessage to hWnd with wParam uID and lParam the mouse message (left click:
// WM_LBUTTONDOWN then WM_LBUTTONUP; the context-menu request: WM_RBUTTONDOWN then WM_RBUTTONUP),
// with GetMessagePos giving the point the host reports (the pointer itself never moves; a host
// that reports no point, (0, 0), leaves the pointer's place). Fails (FALSE) when there is no session
// bus, when adding an id that exists, or modifying/deleting one that does not.
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);
