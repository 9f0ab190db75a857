// Placement: SetWindowPos and what is built on it (MoveWindow, the desktop's own placements),
// a maximised window's place in the work area, and the client area and native views that follow
// a window's rectangle.
#include "platform/core/errors.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <utility>

namespace {

void PlaceViewsBelow(WindowBackend* backend, Window* w, Window* root)
{
    if (w->nativeView) {
        POINT o = WindowOriginInRoot(w);
        RECT r{o.x, o.y, o.x + RectWidth(w->rect), o.y + RectHeight(w->rect)};
        bool visible = IsReallyVisible(w) && !(root->style & WS_MINIMIZE);
        backend->PlaceNativeView(w->handle, root->handle, r, visible);
    }
    for (HWND child : w->children)
        if (Window* c = LookupWindow(child))
            PlaceViewsBelow(backend, c, root);
}

// Where a maximised top-level window may be: inside the work area (its frame may stick out, as
// the maximised rectangle's does), so that no panel covers it. The wanted rectangle is moved
// into the allowed area and cut where it still sticks out.
RECT KeepMaximizedInWorkArea(Window* w, RECT wanted)
{
    RECT allowed = MaximizedRect(w);
    OffsetRect(&wanted, std::max<LONG>(0, allowed.left - wanted.left), std::max<LONG>(0, allowed.top - wanted.top));
    OffsetRect(&wanted, std::min<LONG>(0, std::max(allowed.right - wanted.right, allowed.left - wanted.left)),
               std::min<LONG>(0, std::max(allowed.bottom - wanted.bottom, allowed.top - wanted.top)));
    wanted.right = std::min(wanted.right, allowed.right);
    wanted.bottom = std::min(wanted.bottom, allowed.bottom);
    return wanted;
}

// A program makes its maximised window full screen the one way Windows offers: it places the
// window over the whole screen, panels included. That request, as it is made, is what selects
// the full-screen mode; from then on the mode is state of its own, and no rectangle is looked at
// again. Where no panel is known (a bare X server, a Wayland compositor that tells X clients
// nothing of its panels) the maximised window asks for the same rectangle: it stays maximised,
// and the desktop's own maximised state keeps it clear of panels we cannot see.
bool AsksForTheWholeScreen(const WINDOWPOS& pos)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const bool panelsKnown = work.left > 0 || work.top > 0 || work.right < cx || work.bottom < cy;
    return panelsKnown && pos.x <= 0 && pos.y <= 0 && pos.x + pos.cx >= cx && pos.y + pos.cy >= cy;
}

// Set while SetWindowPos carries out a placement the desktop made on its own: that rectangle
// is the desktop's answer, never the program's request for a mode.
thread_local bool t_desktopPlacement = false;

// What a placement found and changed, for the steps after it.
struct PlacementChange {
    RECT oldRect{};
    NativeWindowState oldState = NativeWindowState::Hidden;
    bool wasVisible = false;
    bool moved = false;
    bool sized = false;
    HWND parent = nullptr;  // null: a top-level window
};

// Completes the request before the window sees it: the kept position or size filled in, the
// numbers in range, and show, hide and activation left out where they would do nothing.
bool CompleteRequest(WINDOWPOS& pos)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(pos.hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const UINT asked = pos.flags;
    if (asked & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (asked & SWP_NOSIZE) {
        pos.cx = RectWidth(w->rect);
        pos.cy = RectHeight(w->rect);
    }
    // Windows keeps window coordinates in 16 bits; so a rectangle's right and bottom
    // edges never overflow, whatever a caller (or another process) asks for.
    pos.x = std::clamp(pos.x, -32768, 32767);
    pos.y = std::clamp(pos.y, -32768, 32767);
    pos.cx = std::clamp(pos.cx, 0, 32767);
    pos.cy = std::clamp(pos.cy, 0, 32767);
    const bool visible = (w->style & WS_VISIBLE) != 0;
    if ((asked & SWP_SHOWWINDOW) && visible)
        pos.flags &= ~SWP_SHOWWINDOW;
    // A minimised window keeps its rectangle here (it is not parked far off the screen), so
    // a pop-up shown over a minimised owner would appear where the owner was: it waits
    // hidden and comes back with its owner, like the pop-ups the minimise took away.
    if ((pos.flags & SWP_SHOWWINDOW) && !w->parent && w->owner) {
        Window* owner = LookupWindow(w->owner);
        if (owner && (owner->style & WS_MINIMIZE)) {
            pos.flags &= ~SWP_SHOWWINDOW;
            w->hiddenWithOwner = true;
        }
    }
    if ((asked & SWP_HIDEWINDOW) && !visible)
        pos.flags &= ~SWP_HIDEWINDOW;
    if (w->parent || (asked & SWP_HIDEWINDOW))
        pos.flags |= SWP_NOACTIVATE;
    return true;
}

// The rectangle a placement gives the window. A maximised top-level window's placement also
// decides between its two modes: the program's request for the whole screen is full screen,
// any other keeps it maximised, inside the work area. Lock held.
RECT PlacedRect(Window* w, WINDOWPOS& pos, bool desktopPlacement)
{
    RECT rect{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
    const UINT keepsPlace = SWP_NOMOVE | SWP_NOSIZE;
    const bool placesMaximised = !w->parent && (w->style & WS_MAXIMIZE) && !(w->style & WS_MINIMIZE) &&
                                 (pos.flags & keepsPlace) != keepsPlace;
    if (!placesMaximised)
        return rect;
    // The desktop's own placement of a maximised window (a full-screen state on its way
    // out, a manager that sizes it) keeps the mode the window has.
    if (!desktopPlacement)
        w->fullScreen = AsksForTheWholeScreen(pos);
    if (w->fullScreen)
        return rect;
    rect = KeepMaximizedInWorkArea(w, rect);
    pos.x = rect.left;
    pos.y = rect.top;
    pos.cx = RectWidth(rect);
    pos.cy = RectHeight(rect);
    return rect;
}

// Gives the window its new rectangle, z-order and visibility, and notes what changed. False
// when the window went away.
bool ApplyPlacement(WINDOWPOS& pos, bool desktopPlacement, PlacementChange& change)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(pos.hwnd);
    if (!w)
        return false;
    change.oldRect = w->rect;
    change.oldState = NativeStateOf(w);
    change.wasVisible = IsReallyVisible(w);
    change.parent = w->parent;
    const RECT rect = PlacedRect(w, pos, desktopPlacement);
    change.moved = rect.left != change.oldRect.left || rect.top != change.oldRect.top;
    change.sized = RectWidth(rect) != RectWidth(change.oldRect) || RectHeight(rect) != RectHeight(change.oldRect);
    if (!change.moved)
        pos.flags |= SWP_NOMOVE;
    if (!change.sized)
        pos.flags |= SWP_NOSIZE;
    w->rect = rect;
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        w->normalRect = rect;
    if (!(pos.flags & SWP_NOZORDER))
        ApplyZOrder(w, pos.hwndInsertAfter);
    if (pos.flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    return true;
}

// A top-level window: its surface at the new size, the native window's rectangle and mode,
// the windows above it raised again, and its picture presented. Lock held.
void ShowTopLevelPlacement(Window* w, const WINDOWPOS& pos, const PlacementChange& change)
{
    const bool nowVisible = IsReallyVisible(w);
    if (change.sized)
        EnsureSurface(w);
    WindowBackend* backend = GetWindowBackend();
    if (backend && w->nativeCreated) {
        if (change.moved || change.sized)
            backend->SetNativeWindowRect(w->handle, w->rect);
        if ((pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) || NativeStateOf(w) != change.oldState)
            backend->SetNativeWindowState(w->handle, NativeStateOf(w));
        if ((pos.flags & SWP_SHOWWINDOW) && nowVisible)
            RaiseNativeWindowsAbove(backend, w);
    }
    if (change.sized || (pos.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)))
        if (!(pos.flags & SWP_NOREDRAW) || change.sized)
            InvalidateLocked(w, nullptr, true);
    if ((pos.flags & SWP_SHOWWINDOW) && w->surface)
        PresentLocked(w, RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)});
}

// A child: the parent repaints where the child was, the child where it is now. Lock held.
void ShowChildPlacement(Window* w, const WINDOWPOS& pos, const PlacementChange& change)
{
    if (pos.flags & SWP_NOREDRAW)
        return;
    Window* parent = LookupWindow(change.parent);
    if (!parent)
        return;
    const bool nowVisible = IsReallyVisible(w);
    if (change.moved || change.sized || (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
        if (change.wasVisible)
            InvalidateParentArea(parent, change.oldRect);
        if (nowVisible)
            InvalidateLocked(w, nullptr, true);
    } else if ((pos.flags & SWP_FRAMECHANGED) && nowVisible) {
        InvalidateLocked(w, nullptr, true);
    }
}

// Shows the placement on screen. False when the window went away.
bool ShowPlacement(const WINDOWPOS& pos, const PlacementChange& change)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(pos.hwnd);
    if (!w)
        return false;
    if (!change.parent)
        ShowTopLevelPlacement(w, pos, change);
    else
        ShowChildPlacement(w, pos, change);
    return true;
}

// A top-level window shown by the placement becomes active unless asked not to; one it hid
// hands activation on.
void ActivateAfterPlacement(HWND hwnd, const WINDOWPOS& pos, bool isTop)
{
    if (!isTop)
        return;
    if (!(pos.flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        ActivateWindow(hwnd, WA_ACTIVE);
    if (pos.flags & SWP_HIDEWINDOW)
        ActivateOtherWindow(hwnd);
}

}  // namespace

void RecalcClient(HWND hwnd)
{
    NCCALCSIZE_PARAMS params{};
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return;
        // The handler gets the window rectangle and shrinks it in place to the client area, in the
        // same coordinates.
        params.rgrc[0] = w->rect;
    }
    SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return;
    RECT c = params.rgrc[0];
    // Keeps the answer inside the window and its width and height from going below zero, whatever
    // the handler wrote.
    c.left = std::max(c.left, w->rect.left);
    c.top = std::max(c.top, w->rect.top);
    c.right = std::max(c.left, std::min(c.right, w->rect.right));
    c.bottom = std::max(c.top, std::min(c.bottom, w->rect.bottom));
    // Stored relative to the window's corner: for a window at {100, 100, 400, 300} and an answer
    // of {108, 130, 392, 292} the client rectangle is {8, 30, 292, 192}.
    w->client = RECT{c.left - w->rect.left, c.top - w->rect.top, c.right - w->rect.left, c.bottom - w->rect.top};
}

void UpdateNativeViews(HWND hwnd)
{
    WithBackendAndRoot(hwnd, [](WindowBackend& backend, Window*, Window* root) {
        if (root)
            PlaceViewsBelow(&backend, root, root);
    });
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    if (IsForeignHandle(hwnd))
        return SetForeignWindowPos(hwnd, insertAfter, x, y, cx, cy, flags);
    const bool desktopPlacement = std::exchange(t_desktopPlacement, false);
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!CompleteRequest(pos))
        return FALSE;
    if (!(pos.flags & SWP_NOSENDCHANGING))
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    PlacementChange change;
    if (!ApplyPlacement(pos, desktopPlacement, change))
        return FALSE;
    if (change.sized || (pos.flags & SWP_FRAMECHANGED))
        RecalcClient(hwnd);
    if (!ShowPlacement(pos, change))
        return FALSE;
    if (pos.flags & SWP_FRAMECHANGED)
        PaintNonClient(hwnd);
    UpdateNativeViews(hwnd);
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    ActivateAfterPlacement(hwnd, pos, !change.parent);
    return TRUE;
}

void PlaceAsTheDesktopDid(HWND hwnd, const RECT& rect)
{
    t_desktopPlacement = true;
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    t_desktopPlacement = false;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}
