// ShowWindow and the window modes it moves between (normal, maximised, minimised, hidden; full
// screen is a maximised window's own placement, see window_pos.cpp). The mode is state of the
// window, handed to the backend as it changes; no rectangle is looked at to find it.
#include "platform/core/errors.h"
#include "platform/user/window_internals.h"

#include <vector>

namespace {

// The mode a ShowWindow command leaves the window in. Keep: shown as it is.
enum class Mode { Keep, Normal, Minimized, Maximized };

// What ShowWindow reads of the window before it acts.
struct ShownBefore {
    bool visible = false;
    bool isTop = false;
    bool minimized = false;
    bool maximized = false;
    bool maximizedBeforeMinimize = false;
    RECT normal{};
};

// What entering the mode changed: the rectangle to place the window at and the size type its
// WM_SIZE reports.
struct ModeChange {
    bool stateChanged = false;
    bool modeAfterPlacement = false;  // handed to the backend once the window is at its rectangle
    UINT sizeType = SIZE_RESTORED;
    RECT rect{};
};

bool ReadShownBefore(HWND hwnd, ShownBefore& before)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    before.visible = (w->style & WS_VISIBLE) != 0;
    before.isTop = !w->parent;
    before.minimized = (w->style & WS_MINIMIZE) != 0;
    before.maximized = (w->style & WS_MAXIMIZE) != 0;
    before.maximizedBeforeMinimize = w->wasMaximized;
    before.normal = w->normalRect;
    return true;
}

BOOL HideShownWindow(HWND hwnd, bool wasVisible)
{
    if (!wasVisible)
        return FALSE;
    SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

bool CommandActivates(int command, bool isTop)
{
    return isTop && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
           command != SW_MINIMIZE && command != SW_FORCEMINIMIZE;
}

Mode ModeOfCommand(int command, const ShownBefore& before)
{
    switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return Mode::Minimized;
    case SW_MAXIMIZE:
        return Mode::Maximized;
    case SW_RESTORE:
        // A minimised window that was maximised is restored to maximised.
        if (before.minimized && before.maximizedBeforeMinimize)
            return Mode::Maximized;
        [[fallthrough]];
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        return (before.minimized || before.maximized) ? Mode::Normal : Mode::Keep;
    default:
        return Mode::Keep;
    }
}

// Sets the style bits of the mode; says whether they changed and which size type WM_SIZE
// reports. Lock held.
bool SetModeStyle(Window* w, Mode mode, const ShownBefore& before, UINT& sizeType)
{
    switch (mode) {
    case Mode::Minimized:
        sizeType = SIZE_MINIMIZED;
        if (before.minimized)
            return false;
        w->wasMaximized = before.maximized;
        w->style |= WS_MINIMIZE;
        w->style &= ~WS_MAXIMIZE;
        return true;
    case Mode::Maximized:
        sizeType = SIZE_MAXIMIZED;
        if (before.maximized && !before.minimized)
            return false;
        w->style &= ~WS_MINIMIZE;
        w->style |= WS_MAXIMIZE;
        w->fullScreen = false;  // maximised comes back at the maximised rectangle
        return true;
    case Mode::Normal:
        sizeType = SIZE_RESTORED;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        w->wasMaximized = false;
        w->fullScreen = false;
        return true;
    case Mode::Keep:
        break;
    }
    sizeType = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    return false;
}

// The window's mode to its native window. Lock held.
void HandModeToBackend(Window* w)
{
    if (w->nativeCreated)
        if (WindowBackend* backend = GetWindowBackend())
            backend->SetNativeWindowState(w->handle, NativeStateOf(w));
}

// Puts the window into the mode and hands the new mode to the backend, or notes that the
// placement hands it; says where the window is to be placed. False when the window went away.
bool EnterMode(HWND hwnd, Mode mode, const ShownBefore& before, ModeChange& change)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return false;
    change.stateChanged = SetModeStyle(w, mode, before, change.sizeType);
    change.rect = w->rect;
    if (mode == Mode::Maximized && change.stateChanged) {
        if (!before.minimized)
            w->normalRect = w->rect;
        change.rect = MaximizedRect(w);
    } else if (mode == Mode::Normal) {
        change.rect = before.normal;
    }
    // Mostly the mode goes first, so that the desktop lets go of its own state (its maximised
    // one) before the new rectangle. A window coming back from minimised is out of view until
    // then: its mode follows its new rectangle, or the backend would show the old rectangle in
    // the new mode for a moment (one that was in full screen, at the screen's size without the
    // desktop's full-screen state, which mutter takes for a window asking for it again).
    change.modeAfterPlacement = before.minimized && mode != Mode::Minimized;
    if (change.stateChanged && before.isTop && !change.modeAfterPlacement)
        HandModeToBackend(w);
    return true;
}

// The window has the last word on its maximised rectangle (WM_GETMINMAXINFO).
RECT AskMaximizedRect(HWND hwnd, const RECT& proposed)
{
    MINMAXINFO mmi{};
    mmi.ptMaxPosition = POINT{proposed.left, proposed.top};
    mmi.ptMaxSize = POINT{RectWidth(proposed), RectHeight(proposed)};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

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

// A minimised window keeps its rectangle; the active window it was hands activation on.
void ShowMinimized(HWND hwnd, UINT swp, const ModeChange& change, bool isTop)
{
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE);
    if (!change.stateChanged)
        return;
    SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    if (isTop && GetActiveWindow() == hwnd)
        ActivateOtherWindow(hwnd);
}

void ShowPlaced(HWND hwnd, UINT swp, const ModeChange& change, bool isTop)
{
    const RECT& r = change.rect;
    SetWindowPos(hwnd, nullptr, r.left, r.top, RectWidth(r), RectHeight(r), swp);
    if (change.stateChanged && change.modeAfterPlacement && isTop) {
        WmGuard guard(WmLock());
        if (Window* w = LookupWindow(hwnd))
            HandModeToBackend(w);
    }
    if (change.stateChanged && IsWindow(hwnd)) {
        // A state change reports its size type even when the rectangle stayed the same.
        RECT client{};
        GetClientRect(hwnd, &client);
        SendMessageW(hwnd, WM_SIZE, change.sizeType, MAKELPARAM(client.right, client.bottom));
    }
}

}  // namespace

RECT MaximizedRect(Window* w)
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT in = NonClientInsets(w->style, w->exStyle);
    // The frame lies outside the work area, as on Windows; the caption stays inside.
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{RectWidth(work) + in.left + in.right, RectHeight(work) + in.left + in.right};
    mmi.ptMaxPosition = POINT{work.left - in.left, work.top - in.left};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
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

BOOL WINAPI ShowWindow(HWND hwnd, int command)
{
    ShownBefore before;
    if (!ReadShownBefore(hwnd, before))
        return FALSE;
    if (command == SW_HIDE)
        return HideShownWindow(hwnd, before.visible);
    const Mode mode = ModeOfCommand(command, before);
    const UINT swp = SWP_SHOWWINDOW | SWP_NOZORDER | (CommandActivates(command, before.isTop) ? 0 : SWP_NOACTIVATE);
    if (!before.visible)
        SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    ModeChange change;
    if (!IsWindow(hwnd) || !EnterMode(hwnd, mode, before, change))
        return FALSE;
    if (mode == Mode::Maximized && change.stateChanged)
        change.rect = AskMaximizedRect(hwnd, change.rect);
    if (before.isTop && change.stateChanged)
        ShowOwnedWindows(hwnd, mode != Mode::Minimized);
    if (mode == Mode::Minimized)
        ShowMinimized(hwnd, swp, change, before.isTop);
    else
        ShowPlaced(hwnd, swp, change, before.isTop);
    return before.visible;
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
