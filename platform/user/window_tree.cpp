// Relations between windows (parent, owner, siblings, dialog items), searches and state
// queries, and the two system windows the client looks at: the desktop and the taskbar.
#include "platform/core/errors.h"
#include "platform/core/process.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace {

// Both handles are filled on first use, by GetDesktopWindow and Taskbar, and touched only with
// WmLock held. Each use checks the handle with LookupWindow first, so a null one leads to a new
// record.
HWND g_desktop = nullptr;
HWND g_taskbar = nullptr;

// Compares without regard to case. The loop runs over b, so the length test at the end is what
// rejects a mere prefix: "Shell_TrayWnd" against "Shell" stops at i = 5, and 5 is not 13. b must
// not be null.
bool SameText(const std::wstring& a, LPCWSTR b)
{
    size_t i = 0;
    for (; b[i]; ++i)
        if (i >= a.size() || std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return i == a.size();
}

// A null class or title matches any window. The class is compared by its WindowClass pointer, the
// title exactly and with case. The caller holds the lock.
bool Matches(Window* w, LPCWSTR className, LPCWSTR windowName)
{
    if (className) {
        WindowClass* cls = FindWindowClass(className);
        if (cls != w->cls)
            return false;
    }
    if (windowName && w->text != windowName)
        return false;
    return true;
}

// A window record with no thread behind it: messages to it go nowhere, queries work.
HWND MakeSystemWindow(LPCWSTR className, const RECT& rect)
{
    // The record goes into the handle table but not into TopLevelOrder, so enumerations and
    // sibling walks do not meet it. That is why FindWindowExW handles the taskbar's class by name.
    auto window = std::make_unique<Window>();
    window->cls = FindWindowClass(className);
    window->proc = DefWindowProcW;
    window->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    window->rect = rect;
    window->normalRect = rect;
    window->client = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    window->created = true;
    return RegisterWindow(std::move(window));
}

// Brings a system window up to date on each request, since the screen or the panels may have
// changed since the last one. The handle a program kept stays the same. Lock held.
void SetSystemRect(HWND hwnd, const RECT& rect)
{
    if (Window* w = LookupWindow(hwnd)) {
        w->rect = rect;
        w->client = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    }
}

// The taskbar as the desktop's panels make it: the panels reserve strips of the screen, and
// the work area is what they leave. Programs written for Windows size a window above the
// taskbar as (0, 0, screen width, screen height - taskbar height), so the taskbar stands for all
// the height the panels take: a band along the bottom edge, full width, as high as the top and
// bottom reservations together (a 40-pixel bottom panel gives a 40-pixel taskbar). Such a window
// is then as high as the work area; the window manager keeps a maximised window inside the work
// area (SetWindowPos), which moves it below a top panel. Panels on the left or right edge take no
// height. Null when the panels reserve no height.
HWND Taskbar()
{
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // With a screen 1080 high, a 30-pixel top panel and a 40-pixel bottom one, the work area runs
    // from 30 to 1040: reserved is 1080 - 1010 = 70 and the band runs from 1010 to 1080.
    LONG reserved = screen.cy - (work.bottom - work.top);
    RECT band{0, 0, 0, 0};
    // A work area left at zero height would make reserved equal the whole screen; the band then
    // stays empty, and no taskbar is reported.
    if (reserved > 0 && reserved < screen.cy)
        band = RECT{0, screen.cy - reserved, screen.cx, screen.cy};
    WmGuard guard(WmLock());
    if (IsRectEmpty(&band))
        return nullptr;
    if (!LookupWindow(g_taskbar))
        g_taskbar = MakeSystemWindow(L"Shell_TrayWnd", band);
    SetSystemRect(g_taskbar, band);
    return g_taskbar;
}

}  // namespace

BOOL WINAPI IsWindow(HWND hwnd)
{
    // Another process's window is asked for before WmLock is taken here, so that the query itself
    // does not add a hold on this process's window lock.
    if (IsForeignHandle(hwnd)) {
        peer::WindowInfo info;
        return QueryForeignWindow(hwnd, info);
    }
    WmGuard guard(WmLock());
    return LookupWindow(hwnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hwnd)
{
    if (IsForeignHandle(hwnd)) {
        peer::WindowInfo info;
        return QueryForeignWindow(hwnd, info) && info.visible;
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    // The whole parent chain counts: a child with WS_VISIBLE inside a hidden parent is reported as
    // not visible.
    return w && IsReallyVisible(w);
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// The result is the earlier state, not success: TRUE means the window was disabled before the
// call. FALSE stands for a window that was enabled and for an unknown handle alike.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    bool wasDisabled;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Already in the wanted state: no style change and no WM_ENABLE. The negation turns any
        // nonzero enable into a plain bool before the comparison.
        if (wasDisabled == !enable)
            return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    // The lock is released by now, because changing focus or capture and sending WM_ENABLE can run
    // window procedures. Focus is taken away from a descendant too, capture only from the window
    // itself.
    if (!enable) {
        HWND focus = GetFocus();
        if (focus == hwnd || IsChild(hwnd, focus))
            SetFocus(nullptr);
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Climbs the parent links from hwnd, so a window is not its own child and ownership does not
// count. SetParent calls this with the lock already held, which the recursive mutex allows.
BOOL WINAPI IsChild(HWND parent, HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    while (w && w->parent) {
        if (w->parent == parent)
            return TRUE;
        w = LookupWindow(w->parent);
    }
    return FALSE;
}

HWND WINAPI GetParent(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent;
    if (w->foreignParent)
        return w->foreignParent;
    // An owner is reported as parent only for a WS_POPUP window; an owned window without that
    // style gets null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

namespace {

// SetParent onto a window of another process: our top-level (or already embedded) window is
// shown inside it from now on, its rectangle read in the foreign window's client coordinates.
HWND EmbedInForeignWindow(HWND child, HWND foreignParent)
{
    peer::WindowInfo info;
    if (!QueryForeignWindow(foreignParent, info)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    POINT offset{info.client.left, info.client.top};
    WmGuard guard(WmLock());
    Window* w = LookupWindow(child);
    // An already embedded window has no parent of ours, so it passes this test and can move
    // straight from one foreign parent to another. It also keeps its place in TopLevelOrder.
    if (!w || w->parent) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a child of ours would first need a native window
        return nullptr;
    }
    HWND old = w->foreignParent ? w->foreignParent : GetDesktopWindow();
    w->foreignParent = foreignParent;
    w->foreignClientOffset = offset;
    // The embedding comes before the rectangle, because the same numbers now count from the
    // foreign client area. Without a native window only the fields above are set.
    if (WindowBackend* backend = GetWindowBackend(); backend && w->nativeCreated) {
        backend->EmbedNativeWindow(child, foreignParent, offset);
        backend->SetNativeWindowRect(child, w->rect);
    }
    return old;
}

}  // namespace

// Returns the previous parent, with the desktop standing for none, and null on failure. The
// window's rectangle and style bits are left as they are: a child at (10, 20) is still at (10,
// 20), now measured from its new parent or the screen.
HWND WINAPI SetParent(HWND child, HWND newParent)
{
    if (newParent && IsForeignHandle(newParent))
        return EmbedInForeignWindow(child, newParent);
    HWND old;
    HWND oldForeign = nullptr;
    bool becomesTop, wasTop;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(child);
        // The new parent is looked up before the embedding is undone, so an unknown handle leaves
        // the window where it is embedded.
        if (w && w->foreignParent && (!newParent || LookupWindow(newParent))) {
            // Back from another process's window: on the screen at the same place first.
            oldForeign = w->foreignParent;
            w->foreignParent = nullptr;
            if (WindowBackend* backend = GetWindowBackend(); backend && w->nativeCreated)
                backend->EmbedNativeWindow(child, nullptr, POINT{});
        }
        Window* p = newParent ? LookupWindow(newParent) : nullptr;
        // A window may not go under itself or one of its descendants: the parent links would form
        // a ring, and RootOf, which follows them until there is none, would never end.
        if (!w || (newParent && !p) || child == newParent || (newParent && IsChild(child, newParent))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        old = w->parent ? w->parent : GetDesktopWindow();
        wasTop = !w->parent;
        becomesTop = !p;
        // The old parent's area is invalidated while w->rect still lies in its coordinates. Taking
        // the window out of its old list first keeps it from standing in two lists at once.
        if (Window* oldParent = w->parent ? LookupWindow(w->parent) : nullptr) {
            InvalidateParentArea(oldParent, w->rect);
            auto& siblings = oldParent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
        } else {
            auto& order = TopLevelOrder();
            order.erase(std::remove(order.begin(), order.end(), child), order.end());
        }
        WindowBackend* backend = GetWindowBackend();
        // A child has neither native window nor surface of its own, so both go when a top-level
        // window becomes one. Clearing nativeCreated keeps later placements from addressing the
        // destroyed native window.
        if (wasTop && !becomesTop) {
            if (w->nativeCreated && backend)
                backend->DestroyNativeWindow(child);
            w->nativeCreated = false;
            ReleaseSurface(w);
            ForgetInputState(w);
        }
        w->parent = p ? newParent : nullptr;
        // The front of a list is the top of the z-order, so the window arrives above its new
        // siblings.
        if (p)
            p->children.insert(p->children.begin(), child);
        else
            TopLevelOrder().insert(TopLevelOrder().begin(), child);
        if (!wasTop && becomesTop) {
            EnsureSurface(w);
            if (backend) {
                NativeWindowInfo info{w->rect, nullptr, true, false, true, w->text, !(w->style & WS_THICKFRAME)};
                backend->CreateNativeWindow(child, info);
                w->nativeCreated = true;
                PresentNativeIcon(w);
                if (w->style & WS_VISIBLE)
                    backend->SetNativeWindowState(child, NativeWindowState::Normal);
            }
        }
        if (IsReallyVisible(w))
            InvalidateLocked(w, nullptr, true);
    }
    // Native views are placed relative to the root window, which may have changed, so they are
    // placed again from the new root down.
    UpdateNativeViews(child);
    // For a window that was embedded, old holds only the desktop, so the foreign parent is
    // returned instead.
    return oldForeign ? oldForeign : old;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT:
        return RootOf(w)->handle;
    // Climbs parents to the root first, then owners: for a button in a dialog owned by the main
    // window the root is the dialog and the result is the main window. An owner that no longer
    // exists ends the climb.
    case GA_ROOTOWNER: {
        Window* r = RootOf(w);
        while (r->owner)
            if (Window* o = LookupWindow(r->owner))
                r = o;
            else
                break;
        return r->handle;
    }
    default:
        return nullptr;
    }
}

HWND WINAPI GetWindow(HWND hwnd, UINT relation)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return w->parent ? nullptr : w->owner;
    if (relation == GW_ENABLEDPOPUP) {
        // Only direct ownership counts, and the topmost visible, enabled window wins.
        for (HWND top : TopLevelOrder())
            if (Window* o = LookupWindow(top))
                if (o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
                    return top;
        return nullptr;
    }
    const std::vector<HWND>* list = &TopLevelOrder();
    if (w->parent)
        if (Window* p = LookupWindow(w->parent))
            list = &p->children;
    if (list->empty())
        return nullptr;
    // The desktop and taskbar records are in no list, so the search can come back with end(). The
    // tests below then give null for next and previous, while first and last do not depend on the
    // position.
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->begin() || it == list->end()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND WINAPI GetDesktopWindow()
{
    WmGuard guard(WmLock());
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // Made on the first call and kept. Callers such as SetParent and GetAncestor already hold the
    // lock here.
    if (!LookupWindow(g_desktop))
        g_desktop = MakeSystemWindow(L"#32769", screen);
    SetSystemRect(g_desktop, screen);
    return g_desktop;
}

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(dialog);
    if (!w)
        return nullptr;
    // Looks at direct children only, from the top of the z-order, so with duplicate ids the
    // topmost child is returned.
    for (HWND child : w->children)
        if (Window* c = LookupWindow(child))
            if (static_cast<int>(c->id) == id)
                return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    // Zero has three meanings: an unknown handle, a top-level window, or a child whose id is 0.
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

HWND WINAPI FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName)
{
    // IS_INTRESOURCE has to come before SameText: a class given as an atom is a small number in a
    // pointer, and reading it as text would crash.
    if (!parent && className && !IS_INTRESOURCE(className) && SameText(L"Shell_TrayWnd", className)) {
        HWND taskbar = Taskbar();
        WmGuard guard(WmLock());
        Window* w = LookupWindow(taskbar);
        return w && (!windowName || w->text == windowName) ? taskbar : nullptr;
    }
    {
        WmGuard guard(WmLock());
        std::vector<HWND> list;
        if (parent) {
            Window* p = LookupWindow(parent);
            if (!p)
                return nullptr;
            list = p->children;
        } else {
            list = TopLevelOrder();
        }
        // The search starts behind childAfter, which is itself skipped. If it is not in the list,
        // started stays false and the result is null. If it is our last top-level window, the
        // search goes on with the other processes.
        bool started = childAfter == nullptr;
        for (HWND hwnd : list) {
            if (!started) {
                started = hwnd == childAfter;
                continue;
            }
            Window* w = LookupWindow(hwnd);
            if (w && Matches(w, className, windowName))
                return hwnd;
        }
        if (parent || !started)
            return nullptr;
    }
    // Top-level windows of the user's other processes come after our own.
    if (className && IS_INTRESOURCE(className))
        return nullptr;
    // A WindowClass pointer means nothing for another process's window, so the class is compared
    // by name, without case. This runs after the lock is released.
    for (const peer::TopLevel& top : ForeignTopLevels())
        if ((!className || SameText(top.className, className)) && (!windowName || top.title == windowName))
            return HandleFromValue(top.hwnd);
    return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    return FindWindowExW(nullptr, nullptr, className, windowName);
}

namespace {
// Calls proc for each window of the list that still exists, until it answers FALSE.
BOOL CallForEach(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam)
{
    // Runs without the lock on a copy of the list, so proc may create or destroy windows. IsWindow
    // skips those destroyed meanwhile, and as handles are not given again, a stale one cannot name
    // a newer window.
    for (HWND hwnd : list)
        if (IsWindow(hwnd) && !proc(hwnd, lParam))
            return FALSE;
    return TRUE;
}
}  // namespace

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> list;
    {
        WmGuard guard(WmLock());
        list = TopLevelOrder();
    }
    if (!CallForEach(list, proc, lParam))
        return FALSE;
    for (const peer::TopLevel& top : ForeignTopLevels())
        if (!proc(HandleFromValue(top.hwnd), lParam))
            return FALSE;
    return TRUE;
}

// Owned pop-ups are included, as they are top-level windows too. A thread without windows gives
// TRUE, with proc never called.
BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> list;
    {
        WmGuard guard(WmLock());
        for (HWND top : TopLevelOrder())
            if (Window* w = LookupWindow(top))
                if (w->threadId == threadId)
                    list.push_back(top);
    }
    return CallForEach(list, proc, lParam);
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId)
{
    if (IsForeignHandle(hwnd)) {
        peer::WindowInfo info;
        // On failure, here and for our own windows below, *processId is left untouched.
        if (!QueryForeignWindow(hwnd, info))
            return 0;
        if (processId)
            *processId = info.processId;
        return info.threadId;
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return 0;
    if (processId)
        *processId = GetCurrentProcessId();
    return w->threadId;
}

HWND WINAPI GetLastActivePopup(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return nullptr;
    w = RootOf(w);
    // lastActivePopup is only a memory and may be out of date, so the pop-up must still exist, be
    // visible and enabled, and belong to this root. Otherwise the root itself is the answer, even
    // when hwnd was a child.
    Window* popup = LookupWindow(w->lastActivePopup);
    if (popup && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED) && popup->owner == w->handle)
        return popup->handle;
    return w->handle;
}
