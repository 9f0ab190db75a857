// Creating and destroying windows, with the message sequences of Windows:
// CreateWindowExW: (CBT hook) WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_PARENTNOTIFY, WM_SIZE,
// WM_MOVE, then ShowWindow for WS_VISIBLE. DestroyWindow: owned windows first, hide, then
// WM_DESTROY to the window and its children (parent first), WM_NCDESTROY (children first).
#include "platform/core/errors.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/window_internals.h"
#include "platform/user/window_lifecycle.h"

#include <algorithm>

namespace {

// Builds windows in stages and takes them apart again, and keeps the per-thread CBT hooks that
// hear of both. Creation fills a Window record under the lock, registers it to get a handle, then
// lets the lock go to run the hook and the messages. Those may destroy the window, so it is looked
// up again by handle after them. Destruction marks the window, hides it and passes activation on,
// then sends the messages and frees the tree. The hook pointers collected here point into the
// thread's own list and are used only while the lock is held.
std::vector<Hook*> ThreadHooks(ThreadState& thread, int kind)
{
    std::vector<Hook*> hooks;
    for (auto& hook : thread.hooks)
        if (hook.kind == kind)
            hooks.push_back(&hook);
    return hooks;
}

// Hook handles are plain increasing numbers: the first is 0x100, the next 0x101. The counter
// changes only under the lock in SetWindowsHookExW, and starting above zero keeps a handle apart
// from the null that reports failure.
uintptr_t g_nextHook = 0x100;

// A window's rectangle from CreateWindowEx's arguments: CW_USEDEFAULT as x takes the default
// place (y is then ignored), as cx the default size (cy is then ignored).
RECT RectWithDefaults(int x, int y, int cx, int cy, POINT defaultPlace, SIZE defaultSize)
{
    // With x = CW_USEDEFAULT, y = 5, a size of 300 x 200 and a default place of (100, 100) the
    // result is {100, 100, 400, 300}: the given y is dropped and the given size kept.
    if (x == CW_USEDEFAULT) {
        x = defaultPlace.x;
        y = defaultPlace.y;
    }
    if (cx == CW_USEDEFAULT) {
        cx = defaultSize.cx;
        cy = defaultSize.cy;
    }
    return RECT{x, y, x + cx, y + cy};
}

RECT DefaultTopLevelRect(int x, int y, int cx, int cy)
{
    // Cascade position and three quarters of the screen, as a desktop would place a new window.
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // On a 1920 x 1080 screen the default size is 1440 x 810. The multiplication has to come
    // first, as 3 / 4 alone is 0 in integers.
    return RectWithDefaults(x, y, cx, cy, POINT{100, 100}, SIZE{screen.cx * 3 / 4, screen.cy * 3 / 4});
}

}  // namespace

HHOOK WINAPI SetWindowsHookExW(int hookId, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    // Only thread-local CBT hooks exist here: the class library uses one to learn of each
    // window the moment it is created.
    if (hookId != WH_CBT || !proc || (threadId != 0 && threadId != CurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    HHOOK handle = reinterpret_cast<HHOOK>(g_nextHook++);
    // Appending keeps the list in order of installation, which CallCbtHook and CallNextHookEx rely
    // on to go from newest to oldest.
    thread->hooks.push_back(Hook{handle, hookId, proc});
    return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook)
{
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    auto& hooks = thread->hooks;
    // Only the calling thread's list is searched, so a hook has to be removed by the thread that
    // set it.
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end())
        return FALSE;
    hooks.erase(it);
    return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto thread = CurrentThread();
    // The procedure is only picked under the lock and called after the guard is gone, so a hook
    // can take its time or send messages without blocking other threads.
    HOOKPROC next = nullptr;
    {
        WmGuard guard(WmLock());
        auto hooks = ThreadHooks(*thread, WH_CBT);
        // Hooks run newest first; the next one is the one installed before `hook`.
        for (size_t i = hooks.size(); i-- > 0;)
            if (hooks[i]->handle == hook) {
                // With A, B and C installed in that order, a call from C finds index 2 and runs B.
                // A call from A, or with an unknown handle, finds nothing further and the result
                // is 0.
                if (i > 0)
                    next = hooks[i - 1]->proc;
                break;
            }
    }
    return next ? next(code, wParam, lParam) : 0;
}

// Calls the newest hook alone; older ones run only if it passes the call on through
// CallNextHookEx. `hooked` tells the case of no hook from a hook that returned 0.
LRESULT CallCbtHook(int code, WPARAM wParam, LPARAM lParam, bool& hooked)
{
    auto thread = CurrentThread();
    HOOKPROC proc = nullptr;
    {
        WmGuard guard(WmLock());
        auto hooks = ThreadHooks(*thread, WH_CBT);
        if (!hooks.empty())
            proc = hooks.back()->proc;
    }
    hooked = proc != nullptr;
    return proc ? proc(code, wParam, lParam) : 0;
}

namespace {

// What CreateWindowExW was asked for, with what follows from it.
struct CreateRequest {
    DWORD exStyle;
    LPCWSTR className;
    LPCWSTR windowName;
    DWORD style;
    int x, y, width, height;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LPVOID param;
    WindowClass* cls = nullptr;
    // A child of another process's window is a top-level window here whose native window is
    // shown inside the foreign one; as an owner, a foreign window owns nothing of ours.
    HWND foreignParent = nullptr;
    POINT foreignClientOffset{};
    bool embedded = false;  // a child of a foreign window
    bool child = false;     // a child of one of our windows
};

bool HasLocalParent(const CreateRequest& r) { return r.parent && r.parent != HWND_MESSAGE && !r.foreignParent; }

bool ResolveForeignParent(CreateRequest& r)
{
    if (!r.parent || r.parent == HWND_MESSAGE || !IsForeignHandle(r.parent))
        return true;
    peer::WindowInfo info;
    if (!QueryForeignWindow(r.parent, info)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    r.foreignParent = r.parent;
    r.foreignClientOffset = POINT{info.client.left, info.client.top};
    return true;
}

// The window's first rectangle: a child's as given, a top-level's with the defaults filled in.
RECT FirstRect(const CreateRequest& r)
{
    if (r.child) {
        int x = r.x, y = r.y, width = r.width, height = r.height;
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        return RECT{x, y, x + width, y + height};
    }
    // Inside another process's window: its client area's corner, and no size, unless given.
    if (r.embedded)
        return RectWithDefaults(r.x, r.y, r.width, r.height, POINT{0, 0}, SIZE{0, 0});
    return DefaultTopLevelRect(r.x, r.y, r.width, r.height);
}

std::unique_ptr<Window> NewWindow(const CreateRequest& r, Window* parentWindow, DWORD threadId)
{
    auto window = std::make_unique<Window>();
    window->cls = r.cls;
    window->proc = r.cls->proc;
    window->style = r.style & ~WS_VISIBLE & ~WS_MAXIMIZE & ~WS_MINIMIZE;
    window->exStyle = r.exStyle;
    window->instance = r.instance;
    window->text = r.windowName && !IS_INTRESOURCE(r.windowName) ? r.windowName : L"";
    window->threadId = threadId;
    window->extra.assign(static_cast<size_t>(r.cls->wndExtra), 0);
    if (r.child) {
        window->parent = r.parent;
        window->id = reinterpret_cast<UINT_PTR>(r.menu);
    } else {
        if (parentWindow)
            window->owner = RootOf(parentWindow)->handle;
        // Overlapped windows always carry a caption and a border.
        if (!(r.style & (WS_POPUP | WS_CHILD)))
            window->style |= WS_CAPTION | WS_CLIPSIBLINGS;
        if (r.embedded) {
            window->foreignParent = r.foreignParent;
            window->foreignClientOffset = r.foreignClientOffset;
        }
    }
    window->rect = FirstRect(r);
    window->normalRect = window->rect;
    window->client = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    return window;
}

// Makes the window record and puts it into the tree: a child at the bottom of its siblings
// (creation order is tab order), a top-level window on top, as its owner's last active popup.
HWND RegisterNewWindow(const CreateRequest& r)
{
    const DWORD threadId = CurrentThread()->id;
    WmGuard guard(WmLock());
    Window* parentWindow = HasLocalParent(r) ? LookupWindow(r.parent) : nullptr;
    if (HasLocalParent(r) && !parentWindow) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (r.child && !parentWindow) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    HWND hwnd = RegisterWindow(NewWindow(r, parentWindow, threadId));
    if (!hwnd)
        return nullptr;
    Window* w = LookupWindow(hwnd);
    if (r.child) {
        parentWindow->children.push_back(hwnd);
        return hwnd;
    }
    TopLevelOrder().insert(TopLevelOrder().begin(), hwnd);
    w->lastActivePopup = hwnd;
    if (w->owner)
        if (Window* owner = LookupWindow(w->owner))
            owner->lastActivePopup = hwnd;
    return hwnd;
}

CREATESTRUCTW CreateStructFor(HWND hwnd, const CreateRequest& r)
{
    CREATESTRUCTW cs{r.param,     r.instance, r.menu,       r.parent,   r.height, r.width, r.y, r.x,
                     static_cast<LONG>(r.style), r.windowName, r.className, r.exStyle};
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    cs.cx = w->rect.right - w->rect.left;
    cs.cy = w->rect.bottom - w->rect.top;
    return cs;
}

// The computer-based-training hook may refuse the window, and so may WM_NCCREATE.
bool PassNcCreate(HWND hwnd, CREATESTRUCTW& cs)
{
    bool hooked = false;
    CBT_CREATEWNDW cbt{&cs, HWND_TOP};
    if (CallCbtHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt), hooked)) {
        DestroyWindow(hwnd);
        return false;
    }
    if (!IsWindow(hwnd))
        return false;
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return false;
    }
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return false;
    w->created = true;
    return true;
}

// A top-level window (not a message-only one) gets its backing surface and native window.
void CreateNativeFor(HWND hwnd, const CreateRequest& r)
{
    if (r.child)
        return;
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w || r.parent == HWND_MESSAGE)
        return;
    EnsureSurface(w);
    WindowBackend* backend = GetWindowBackend();
    if (!backend)
        return;
    NativeWindowInfo info;
    info.rect = w->rect;
    info.owner = w->owner;
    info.taskbarButton =
        !r.embedded && ((r.exStyle & WS_EX_APPWINDOW) || (!w->owner && !(r.exStyle & WS_EX_TOOLWINDOW)));
    info.topmost = (r.exStyle & WS_EX_TOPMOST) != 0;
    info.acceptsFocus = !(r.exStyle & WS_EX_NOACTIVATE);
    info.title = w->text;
    info.fixedSize = !(w->style & WS_THICKFRAME);
    backend->CreateNativeWindow(hwnd, info);
    w->nativeCreated = true;
    if (r.embedded)
        backend->EmbedNativeWindow(hwnd, r.foreignParent, r.foreignClientOffset);
    PresentNativeIcon(w);
}

// WM_CREATE (which may refuse the window), the parent's notification, the first WM_SIZE and
// WM_MOVE.
bool PassCreate(HWND hwnd, const CreateRequest& r, CREATESTRUCTW& cs)
{
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return false;
    }
    if (!IsWindow(hwnd))
        return false;
    if (r.child && !(r.exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(r.parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(reinterpret_cast<UINT_PTR>(r.menu))),
                     reinterpret_cast<LPARAM>(hwnd));
    RECT client{};
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    POINT origin{0, 0};
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return false;
        origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
    }
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    return true;
}

// The styles that ask for a mode or visibility take effect once the window exists.
void ShowAsStyled(HWND hwnd, DWORD style)
{
    if (style & WS_MAXIMIZE)
        ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    else if (style & WS_MINIMIZE)
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    if ((style & WS_VISIBLE) && IsWindow(hwnd))
        ShowWindow(hwnd, SW_SHOW);
}

}  // namespace

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    CreateRequest r{exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param};
    r.cls = FindWindowClass(className);
    if (!r.cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!ResolveForeignParent(r))
        return nullptr;
    r.embedded = r.foreignParent && (style & WS_CHILD);
    r.child = (style & WS_CHILD) != 0 && !r.foreignParent;

    HWND hwnd = RegisterNewWindow(r);
    if (!hwnd)
        return nullptr;
    CREATESTRUCTW cs = CreateStructFor(hwnd, r);
    if (!PassNcCreate(hwnd, cs))
        return nullptr;
    RecalcClient(hwnd);
    CreateNativeFor(hwnd, r);
    if (!PassCreate(hwnd, r, cs))
        return nullptr;
    ShowAsStyled(hwnd, style);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

void SendDestroyMessages(HWND hwnd)
{
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        // The list is read after WM_DESTROY was handled, so children destroyed by that handler are
        // already off it. It is copied because the handlers called below may change it again.
        WmGuard guard(WmLock());
        if (Window* w = LookupWindow(hwnd))
            children = w->children;
    }
    for (HWND child : children)
        SendDestroyMessages(child);
}

namespace {

// Frees a window and its children (children first): WM_NCDESTROY, then the handle is gone.
void FreeWindowTree(HWND hwnd, bool sendMessages)
{
    std::vector<HWND> children;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return;
        children = w->children;
    }
    for (HWND child : children)
        FreeWindowTree(child, sendMessages);
    if (sendMessages)
        SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    WmGuard guard(WmLock());
    // The lock was free while the children went and WM_NCDESTROY ran, so the earlier pointer may
    // be stale and the window is looked up anew.
    Window* w = LookupWindow(hwnd);
    if (!w)
        return;
    if (auto owner = ThreadById(w->threadId))
        KillWindowTimers(*owner, hwnd);
    UnregisterWindowHotKeys(hwnd);
    ForgetInputState(w);
    if (w->parent) {
        if (Window* parent = LookupWindow(w->parent)) {
            auto& siblings = parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        }
    } else {
        auto& order = TopLevelOrder();
        order.erase(std::remove(order.begin(), order.end(), hwnd), order.end());
        // No top-level window may keep the freed handle. DestroyWindow has normally taken the
        // owned windows along, but those of another thread refuse it, and ReleaseThreadWindows has
        // no such step, so they lose their owner here.
        for (HWND other : order)
            if (Window* o = LookupWindow(other)) {
                if (o->lastActivePopup == hwnd)
                    o->lastActivePopup = other;
                if (o->owner == hwnd)
                    o->owner = nullptr;
            }
    }
    WindowBackend* backend = GetWindowBackend();
    if (w->nativeView && backend)
        backend->AttachNativeView(hwnd, nullptr);
    if (w->nativeCreated && backend)
        backend->DestroyNativeWindow(hwnd);
    ReleaseSurface(w);
    // Has to come last, as the steps above still use the record.
    UnregisterWindow(hwnd);
}

}  // namespace

BOOL WINAPI DestroyWindow(HWND hwnd)
{
    std::vector<HWND> owned;
    bool child;
    HWND parent;
    int id;
    bool notify;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->threadId != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying)
            return TRUE;  // already on its way out (a second call from WM_DESTROY and such)
        // Set under the lock before any message goes out, so that a nested call from a handler
        // returns instead of starting the sequence again.
        w->destroying = true;
        // Copied now, because the record can't be relied on once the hook and the handlers have
        // run.
        child = w->parent != nullptr;
        parent = w->parent;
        id = static_cast<int>(w->id);
        notify = !(w->exStyle & WS_EX_NOPARENTNOTIFY);
        if (!child)
            owned = OwnedWindows(hwnd);
    }
    bool hooked = false;
    CallCbtHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0, hooked);
    for (HWND o : owned)
        DestroyWindow(o);
    // Hiding happens while the window still exists, so SetWindowPos can repaint what it covered.
    // The second test catches a top-level window that is active without being visible.
    if (IsWindowVisible(hwnd) || (!child && GetActiveWindow() == hwnd))
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!child)
        ActivateOtherWindow(hwnd);
    if (child && notify && IsWindow(parent))
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, id), reinterpret_cast<LPARAM>(hwnd));
    SendDestroyMessages(hwnd);
    FreeWindowTree(hwnd, true);
    return TRUE;
}

void ReleaseThreadWindows(DWORD threadId)
{
    std::vector<HWND> mine;
    {
        WmGuard guard(WmLock());
        for (HWND hwnd : AllWindows()) {
            Window* w = LookupWindow(hwnd);
            // Only windows without a parent are collected, since FreeWindowTree takes their
            // children along. A window may be gone when its turn comes; FreeWindowTree then just
            // returns.
            if (w && w->threadId == threadId && !w->parent)
                mine.push_back(hwnd);
        }
    }
    for (HWND hwnd : mine)
        FreeWindowTree(hwnd, false);
}
