// Placement: SetWindowPos and everything built on it (MoveWindow, ShowWindow, window states),
// z-order, and the coordinate conversions.
#include "platform/core/errors.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void ApplyZOrder(Window* w, HWND insertAfter)
{
    std::vector<HWND>* list;
    if (w->parent) {
        Window* parent = LookupWindow(w->parent);
        if (!parent)
            return;
        list = &parent->children;
    } else {
        list = &TopLevelOrder();
    }
    auto& order = *list;
    order.erase(std::remove(order.begin(), order.end(), w->handle), order.end());
    if (insertAfter == HWND_TOPMOST) {
        w->exStyle |= WS_EX_TOPMOST;
        order.insert(order.begin(), w->handle);
    } else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_TOP) {
        if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        auto pos = order.begin();
        // Top of the non-topmost band, unless the window itself is topmost.
        if (!w->parent && !(w->exStyle & WS_EX_TOPMOST))
            while (pos != order.end()) {
                Window* o = LookupWindow(*pos);
                if (!o || !(o->exStyle & WS_EX_TOPMOST))
                    break;
                ++pos;
            }
        order.insert(pos, w->handle);
    } else if (insertAfter == HWND_BOTTOM) {
        order.push_back(w->handle);
    } else {
        auto it = std::find(order.begin(), order.end(), insertAfter);
        order.insert(it == order.end() ? order.begin() : it + 1, w->handle);
    }
    if (!w->parent) {
        // Owned windows stay above their owner.
        for (HWND owned : OwnedWindows(w->handle)) {
            auto ownerPos = std::find(order.begin(), order.end(), w->handle);
            auto ownedPos = std::find(order.begin(), order.end(), owned);
            if (ownedPos > ownerPos) {
                order.erase(ownedPos);
                order.insert(std::find(order.begin(), order.end(), w->handle), owned);
            }
        }
        if (WindowBackend* backend = GetWindowBackend()) {
            // Raise the window, then everything above it again, so the screen's stacking
            // follows ours.
            auto self = std::find(order.begin(), order.end(), w->handle);
            for (auto it = std::make_reverse_iterator(self + 1); it != order.rend(); ++it) {
                Window* o = LookupWindow(*it);
                if (o && o->nativeCreated)
                    backend->RaiseNativeWindow(*it);
            }
            backend->SetNativeWindowTopmost(w->handle, (w->exStyle & WS_EX_TOPMOST) != 0);
        }
    }
}

void PlaceViewsBelow(WindowBackend* backend, Window* w, Window* root)
{
    if (w->nativeView) {
        POINT o = WindowOriginInRoot(w);
        RECT r{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
        bool visible = IsReallyVisible(w) && !(root->style & WS_MINIMIZE);
        backend->PlaceNativeView(w->handle, root->handle, r, visible);
    }
    for (HWND child : w->children)
        if (Window* c = LookupWindow(child))
            PlaceViewsBelow(backend, c, root);
}

RECT MaximizedRect(Window* w)
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT in = NonClientInsets(w->style, w->exStyle);
    // The frame lies outside the work area, as on Windows; the caption stays inside.
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{Width(work) + in.left + in.right, Height(work) + in.left + in.right};
    mmi.ptMaxPosition = POINT{work.left - in.left, work.top - in.left};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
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

// A minimised window takes its owned pop-ups with it and brings them back on restore.
void ShowOwnedWindows(HWND owner, bool show)
{
    std::vector<HWND> owned;
    {
        WmGuard guard(WmLock());
        for (HWND o : OwnedWindows(owner))
            if (Window* w = LookupWindow(o))
                if (show ? w->hiddenWithOwner : (w->style & WS_VISIBLE) != 0) {
                    w->hiddenWithOwner = !show;
                    owned.push_back(o);
                }
    }
    for (HWND o : owned) {
        SendMessageW(o, WM_SHOWWINDOW, show, show ? SW_PARENTOPENING : SW_PARENTCLOSING);
        SetWindowPos(o, nullptr, 0, 0, 0, 0,
                     (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

std::vector<HWND> OwnedWindows(HWND owner)
{
    std::vector<HWND> owned;
    for (HWND top : TopLevelOrder())
        if (Window* w = LookupWindow(top))
            if (w->owner == owner)
                owned.push_back(top);
    return owned;
}

NativeWindowState NativeStateOf(const Window* w)
{
    if (!(w->style & WS_VISIBLE))
        return NativeWindowState::Hidden;
    if (w->style & WS_MINIMIZE)
        return NativeWindowState::Minimized;
    if (w->style & WS_MAXIMIZE)
        return w->fullScreen ? NativeWindowState::FullScreen : NativeWindowState::Maximized;
    return NativeWindowState::Normal;
}

void RaiseInZOrder(Window* w) { ApplyZOrder(w, HWND_TOP); }

void RaiseNativeWindowsAbove(WindowBackend* backend, Window* w)
{
    const std::vector<HWND>& order = TopLevelOrder();
    auto self = std::find(order.begin(), order.end(), w->handle);
    for (auto it = std::make_reverse_iterator(self); it != order.rend(); ++it) {
        Window* o = LookupWindow(*it);
        if (o && o->nativeCreated && (o->style & WS_VISIBLE))
            backend->RaiseNativeWindow(*it);
    }
}

void RecalcClient(HWND hwnd)
{
    NCCALCSIZE_PARAMS params{};
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return;
        params.rgrc[0] = w->rect;
    }
    SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return;
    RECT c = params.rgrc[0];
    c.left = std::max(c.left, w->rect.left);
    c.top = std::max(c.top, w->rect.top);
    c.right = std::max(c.left, std::min(c.right, w->rect.right));
    c.bottom = std::max(c.top, std::min(c.bottom, w->rect.bottom));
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
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = Width(w->rect);
            pos.cy = Height(w->rect);
        }
        // Windows keeps window coordinates in 16 bits; so a rectangle's right and bottom
        // edges never overflow, whatever a caller (or another process) asks for.
        pos.x = std::clamp(pos.x, -32768, 32767);
        pos.y = std::clamp(pos.y, -32768, 32767);
        pos.cx = std::clamp(pos.cx, 0, 32767);
        pos.cy = std::clamp(pos.cy, 0, 32767);
        bool visible = (w->style & WS_VISIBLE) != 0;
        if ((flags & SWP_SHOWWINDOW) && visible)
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
        if ((flags & SWP_HIDEWINDOW) && !visible)
            pos.flags &= ~SWP_HIDEWINDOW;
        if (w->parent || (flags & SWP_HIDEWINDOW))
            pos.flags |= SWP_NOACTIVATE;
    }
    if (!(pos.flags & SWP_NOSENDCHANGING))
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));

    RECT oldRect{};
    bool wasVisible = false, moved = false, sized = false, isTop = false;
    NativeWindowState oldState = NativeWindowState::Hidden;
    HWND parent = nullptr;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return FALSE;
        oldRect = w->rect;
        oldState = NativeStateOf(w);
        wasVisible = IsReallyVisible(w);
        parent = w->parent;
        isTop = !parent;
        RECT newRect{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
        const UINT keepsPlace = SWP_NOMOVE | SWP_NOSIZE;
        const bool placesMaximised = isTop && (w->style & WS_MAXIMIZE) && !(w->style & WS_MINIMIZE) &&
                                     (pos.flags & keepsPlace) != keepsPlace;
        // The desktop's own placement of a maximised window (a full-screen state on its way
        // out, a manager that sizes it) keeps the mode the window has.
        if (placesMaximised && !desktopPlacement)
            w->fullScreen = AsksForTheWholeScreen(pos);
        if (placesMaximised && !w->fullScreen) {
            newRect = KeepMaximizedInWorkArea(w, newRect);
            pos.x = newRect.left;
            pos.y = newRect.top;
            pos.cx = Width(newRect);
            pos.cy = Height(newRect);
        }
        moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
        sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
        if (!moved)
            pos.flags |= SWP_NOMOVE;
        if (!sized)
            pos.flags |= SWP_NOSIZE;
        w->rect = newRect;
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            w->normalRect = newRect;
        if (!(pos.flags & SWP_NOZORDER))
            ApplyZOrder(w, pos.hwndInsertAfter);
        if (pos.flags & SWP_SHOWWINDOW)
            w->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW)
            w->style &= ~WS_VISIBLE;
    }
    if (sized || (pos.flags & SWP_FRAMECHANGED))
        RecalcClient(hwnd);
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return FALSE;
        bool nowVisible = IsReallyVisible(w);
        WindowBackend* backend = GetWindowBackend();
        if (isTop) {
            if (sized)
                EnsureSurface(w);
            if (backend && w->nativeCreated) {
                if (moved || sized)
                    backend->SetNativeWindowRect(hwnd, w->rect);
                if ((pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) || NativeStateOf(w) != oldState)
                    backend->SetNativeWindowState(hwnd, NativeStateOf(w));
                if ((pos.flags & SWP_SHOWWINDOW) && nowVisible)
                    RaiseNativeWindowsAbove(backend, w);
            }
            if (sized || (pos.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)))
                if (!(pos.flags & SWP_NOREDRAW) || sized)
                    InvalidateLocked(w, nullptr, true);
            if ((pos.flags & SWP_SHOWWINDOW) && w->surface)
                PresentLocked(w, RECT{0, 0, Width(w->rect), Height(w->rect)});
        } else if (!(pos.flags & SWP_NOREDRAW)) {
            Window* p = LookupWindow(parent);
            if (p && (moved || sized || (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))) {
                if (wasVisible)
                    InvalidateParentArea(p, oldRect);
                if (nowVisible)
                    InvalidateLocked(w, nullptr, true);
            } else if (p && (pos.flags & SWP_FRAMECHANGED) && nowVisible) {
                InvalidateLocked(w, nullptr, true);
            }
        }
    }
    if (pos.flags & SWP_FRAMECHANGED)
        PaintNonClient(hwnd);
    UpdateNativeViews(hwnd);
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (isTop && !(pos.flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        ActivateWindow(hwnd, WA_ACTIVE);
    if (isTop && (pos.flags & SWP_HIDEWINDOW))
        ActivateOtherWindow(hwnd);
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

BOOL WINAPI ShowWindow(HWND hwnd, int command)
{
    bool wasVisible, isTop, minimized, maximized, wasMaxBeforeMin;
    RECT normal{};
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        isTop = !w->parent;
        minimized = (w->style & WS_MINIMIZE) != 0;
        maximized = (w->style & WS_MAXIMIZE) != 0;
        wasMaxBeforeMin = w->wasMaximized;
        normal = w->normalRect;
    }
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    bool activate = isTop && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
                    command != SW_MINIMIZE && command != SW_FORCEMINIMIZE;
    UINT swp = SWP_SHOWWINDOW | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE);
    enum class Target { Keep, Normal, Min, Max } target = Target::Keep;
    switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        target = Target::Min;
        break;
    case SW_MAXIMIZE:
        target = Target::Max;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        target = (minimized || maximized) ? Target::Normal : Target::Keep;
        if (command == SW_RESTORE && minimized && wasMaxBeforeMin)
            target = Target::Max;
        break;
    default:
        break;
    }
    if (!wasVisible)
        SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hwnd))
        return FALSE;
    UINT sizeType = SIZE_RESTORED;
    RECT rect{};
    bool stateChange = false;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return FALSE;
        switch (target) {
        case Target::Min:
            if (!minimized) {
                w->wasMaximized = maximized;
                w->style |= WS_MINIMIZE;
                w->style &= ~WS_MAXIMIZE;
                stateChange = true;
            }
            sizeType = SIZE_MINIMIZED;
            break;
        case Target::Max:
            if (!maximized || minimized) {
                w->style &= ~WS_MINIMIZE;
                w->style |= WS_MAXIMIZE;
                w->fullScreen = false;  // maximised comes back at the maximised rectangle
                stateChange = true;
            }
            sizeType = SIZE_MAXIMIZED;
            break;
        case Target::Normal:
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            w->wasMaximized = false;
            w->fullScreen = false;
            stateChange = true;
            break;
        case Target::Keep:
            sizeType = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            break;
        }
        rect = w->rect;
        if (target == Target::Max && stateChange) {
            if (!minimized)
                w->normalRect = w->rect;
            rect = MaximizedRect(w);
        } else if (target == Target::Normal) {
            rect = normal;
        }
        if (stateChange && isTop && w->nativeCreated)
            if (WindowBackend* backend = GetWindowBackend())
                backend->SetNativeWindowState(hwnd, NativeStateOf(w));
    }
    if (target == Target::Max && stateChange) {
        MINMAXINFO mmi{};
        mmi.ptMaxPosition = POINT{rect.left, rect.top};
        mmi.ptMaxSize = POINT{Width(rect), Height(rect)};
        mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        rect = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                    mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    }
    if (isTop && stateChange)
        ShowOwnedWindows(hwnd, target != Target::Min);
    if (target == Target::Min) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE);
        if (stateChange) {
            SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            if (isTop && GetActiveWindow() == hwnd)
                ActivateOtherWindow(hwnd);
        }
        return wasVisible;
    }
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), swp);
    if (stateChange && IsWindow(hwnd)) {
        // A state change reports its size type even when the rectangle stayed the same.
        RECT client{};
        GetClientRect(hwnd, &client);
        SendMessageW(hwnd, WM_SIZE, sizeType, MAKELPARAM(client.right, client.bottom));
    }
    return wasVisible;
}

BOOL WINAPI BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI IsZoomed(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL WINAPI IsIconic(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect)
{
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
    POINT o = WindowOriginOnScreen(w);
    *rect = RECT{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect)
{
    if (rect && IsForeignHandle(hwnd)) {
        peer::WindowInfo info;
        if (!QueryForeignWindow(hwnd, info))
            return FALSE;
        *rect = RECT{0, 0, Width(info.client), Height(info.client)};
        return TRUE;
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, Width(w->client), Height(w->client)};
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
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    int result = MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
    return result ? result : 1;  // 0 would mean failure
}
