// A window's icons (WM_SETICON / WM_GETICON) and what the desktop shows of them.
#include "platform/user/icon_surface.h"
#include "platform/user/window_internals.h"

void PresentNativeIcon(Window* w)
{
    if (!w || w->parent || !w->nativeCreated)
        return;
    // The desktop scales one picture for every place it shows it: the big one suits best. Until
    // the window has icons of its own, its class's icons stand in, as the taskbar shows them.
    HICON icon = w->bigIcon ? w->bigIcon : w->smallIcon;
    if (!icon && w->cls)
        icon = w->cls->icon ? w->cls->icon : w->cls->iconSmall;
    if (WindowBackend* backend = GetWindowBackend())
        backend->SetNativeWindowIcon(w->handle, GetIconSurface(icon));
}

HICON SetWindowIcon(HWND hwnd, WPARAM which, HICON icon)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    HICON& slot = which == ICON_BIG ? w->bigIcon : w->smallIcon;
    HICON previous = slot;
    slot = icon;
    PresentNativeIcon(w);
    return previous;
}

HICON GetWindowIcon(HWND hwnd, WPARAM which)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    switch (which) {
    case ICON_BIG:
        return w->bigIcon;
    case ICON_SMALL:
        return w->smallIcon;
    case ICON_SMALL2:
        // The small icon the system would show: the window's own, else its big one.
        return w->smallIcon ? w->smallIcon : w->bigIcon;
    default:
        return nullptr;
    }
}
