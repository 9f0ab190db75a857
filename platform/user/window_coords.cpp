// Coordinates: window and client rectangles, and conversions between client and screen points.
#include "platform/core/errors.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window_internals.h"

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect)
{
    // Another process's window is queried before WmLock is taken. With a null rect the call goes
    // on to the local path and fails there.
    if (rect && IsForeignHandle(hwnd)) {
        peer::WindowInfo info;
        if (!QueryForeignWindow(hwnd, info))
            return FALSE;
        *rect = info.window;
        return TRUE;
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The stored rectangle is relative to the parent, so only its size is used: {10, 20, 110, 70}
    // with a screen origin of (210, 320) gives {210, 320, 310, 370}.
    POINT o = WindowOriginOnScreen(w);
    *rect = RECT{o.x, o.y, o.x + RectWidth(w->rect), o.y + RectHeight(w->rect)};
    return TRUE;
}

// The result starts at 0, 0 whatever the frame: a stored client rectangle {8, 30, 208, 130} gives
// {0, 0, 200, 100}.
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect)
{
    if (rect && IsForeignHandle(hwnd)) {
        peer::WindowInfo info;
        if (!QueryForeignWindow(hwnd, info))
            return FALSE;
        *rect = RECT{0, 0, RectWidth(info.client), RectHeight(info.client)};
        return TRUE;
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, RectWidth(w->client), RectHeight(w->client)};
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

// Inverse of ClientToScreen, using the same origin; the point is changed in place and left alone
// on failure.
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    WmGuard guard(WmLock());
    // A null window stands for the screen, whose origin is 0, 0. Both handles are resolved before
    // any point is touched, so a failure leaves the array unchanged.
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = LookupWindow(from);
        if (!w)
            return 0;
        a = ClientOriginOnScreen(w);
    }
    if (to) {
        Window* w = LookupWindow(to);
        if (!w)
            return 0;
        b = ClientOriginOnScreen(w);
    }
    // Going through the screen gives one shift for all points: client origins (100, 50) and (30,
    // 70) give dx = 70, dy = -20.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    int result = MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
    // A zero shift returns 1, the same value as a shift of dx = 1, dy = 0.
    return result ? result : 1;  // 0 would mean failure
}
