// Icons: loading them from the executable's resources or from .ico files, drawing them, and
// handing their pictures to whoever shows them (window frames, the tray).
//
// An icon is one picture of a fixed size (an ARGB32 image): an .ico file holds several sizes
// and loading picks the best-fitting one, scaled to the asked size when none fits exactly.
// Handles are checked: a destroyed or foreign HICON makes every call fail, never crash.
#pragma once

#include "platform/core/wintypes.h"

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // white where the icon is transparent, black where it shows
    HBITMAP hbmColor;  // the picture (premultiplied ARGB32)
};
using PICONINFO = ICONINFO*;

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

#define LR_DEFAULTCOLOR 0x00000000
#define LR_LOADFROMFILE 0x00000010
#define LR_DEFAULTSIZE 0x00000040
#define LR_SHARED 0x00008000

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_DEFAULTSIZE 0x0008

// WM_SETICON / WM_GETICON: which of a window's icons.
#ifndef ICON_SMALL
#define ICON_SMALL 0
#define ICON_BIG 1
#define ICON_SMALL2 2
#endif

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_ERROR MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_WARNING MAKEINTRESOURCEW(32515)
#define IDI_INFORMATION MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)

// The RT_GROUP_ICON `name` of the executable (instance null or the executable's handle) at the
// system's large icon size, or, with a null instance, a stock icon (IDI_*). Shared: the same
// handle for every call, and DestroyIcon leaves it alive.
HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name);

// IMAGE_ICON only. `name` is a resource of the executable, a stock icon (null instance) or,
// with LR_LOADFROMFILE, the path of an .ico file. cx/cy 0: the picked image's own size, or the
// system's large icon size with LR_DEFAULTSIZE. Null (GetLastError set) when missing or damaged.
HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);

// One image of an .ico file (a PNG, or a BITMAPINFOHEADER with colour and AND mask), sized
// to cx × cy (0: its own size; LR_DEFAULTSIZE: the system's large icon size).
HICON WINAPI CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL icon, DWORD version, int cx, int cy,
                                      UINT flags);

// Frees an icon; shared icons (LoadIcon, LR_SHARED) stay. FALSE for a handle that is not a live icon.
BOOL WINAPI DestroyIcon(HICON icon);
// New bitmaps the caller frees with DeleteObject.
BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info);
// Draws the icon with its alpha at (x, y), sized cx × cy (0: its own size, or the system's
// large icon size with DI_DEFAULTSIZE). With a brush, the rectangle is filled first.
BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background,
                       UINT flags);

#define LoadIcon LoadIconW
#define LoadImage LoadImageW
