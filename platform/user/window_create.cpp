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

std::vector<Hook*> ThreadHooks(ThreadState& thread, int kind)
{
    std::vector<Hook*> hooks;
    for (auto& hook : thread.hooks)
        if (hook.kind == kind)
            hooks.push_back(&hook);
    return hooks;
}

uintptr_t g_nextHook = 0x100;

// A window's rectangle from CreateWindowEx's arguments: CW_USEDEFAULT as x takes the default
// place (y is then ignored), as cx the default size (cy is then ignored).
RECT RectWithDefaults(int x, int y, int cx, int cy, POINT defaultPlace, SIZE defaultSize)
{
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
    thread->hooks.push_back(Hook{handle, hookId, proc});
    return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook)
{
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    auto& hooks = thread->hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it == hooks.end())
        return FALSE;
    hooks.erase(it);
    return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto thread = CurrentThread();
    HOOKPROC next = nullptr;
    {
        WmGuard guard(WmLock());
        auto hooks = ThreadHooks(*thread, WH_CBT);
        // Hooks run newest first; the next one is the one installed before `hook`.
        for (size_t i = hooks.size(); i-- > 0;)
            if (hooks[i]->handle == hook) {
                if (i > 0)
                    next = hooks[i - 1]->proc;
                break;
            }
    }
    return next ? next(code, wParam, lParam) : 0;
}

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

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WindowClass* cls = FindWindowClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A child of another process's window is a top-level window here whose native window is
    // shown inside the foreign one; as an owner, a foreign window owns nothing of ours.
    HWND foreignParent = nullptr;
    POINT foreignClientOffset{};
    if (parent && parent != HWND_MESSAGE && IsForeignHandle(parent)) {
        peer::WindowInfo info;
        if (!QueryForeignWindow(parent, info)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        foreignParent = parent;
        foreignClientOffset = POINT{info.client.left, info.client.top};
    }
    const bool embedded = foreignParent && (style & WS_CHILD);
    auto thread = CurrentThread();
    auto window = std::make_unique<Window>();
    HWND hwnd;
    bool child = (style & WS_CHILD) != 0 && !foreignParent;
    {
        WmGuard guard(WmLock());
        Window* parentWindow = parent && parent != HWND_MESSAGE && !foreignParent ? LookupWindow(parent) : nullptr;
        if (parent && parent != HWND_MESSAGE && !foreignParent && !parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (child && !parentWindow) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        window->cls = cls;
        window->proc = cls->proc;
        window->style = style & ~WS_VISIBLE & ~WS_MAXIMIZE & ~WS_MINIMIZE;
        window->exStyle = exStyle;
        window->instance = instance;
        window->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : L"";
        window->threadId = thread->id;
        window->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
        if (child) {
            window->parent = parent;
            window->id = reinterpret_cast<UINT_PTR>(menu);
            if (x == CW_USEDEFAULT)
                x = y = 0;
            if (width == CW_USEDEFAULT)
                width = height = 0;
            window->rect = RECT{x, y, x + width, y + height};
        } else {
            if (parentWindow)
                window->owner = RootOf(parentWindow)->handle;
            // Overlapped windows always carry a caption and a border.
            if (!(style & (WS_POPUP | WS_CHILD)))
                window->style |= WS_CAPTION | WS_CLIPSIBLINGS;
            if (embedded) {
                window->foreignParent = foreignParent;
                window->foreignClientOffset = foreignClientOffset;
                // Inside the other window: its client area's corner, and no size, unless given.
                window->rect = RectWithDefaults(x, y, width, height, POINT{0, 0}, SIZE{0, 0});
            } else {
                window->rect = DefaultTopLevelRect(x, y, width, height);
            }
        }
        window->normalRect = window->rect;
        window->client = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
        hwnd = RegisterWindow(std::move(window));
        if (!hwnd)
            return nullptr;
        Window* w = LookupWindow(hwnd);
        if (child)
            parentWindow->children.push_back(hwnd);  // new children go to the bottom: creation order is tab order
        else
            TopLevelOrder().insert(TopLevelOrder().begin(), hwnd);
        if (!child) {
            w->lastActivePopup = hwnd;
            if (w->owner)
                if (Window* owner = LookupWindow(w->owner))
                    owner->lastActivePopup = hwnd;
        }
    }

    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                     className, exStyle};
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        cs.x = w->rect.left;
        cs.y = w->rect.top;
        cs.cx = w->rect.right - w->rect.left;
        cs.cy = w->rect.bottom - w->rect.top;
    }
    bool hooked = false;
    CBT_CREATEWNDW cbt{&cs, HWND_TOP};
    if (CallCbtHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt), hooked)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;

    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    {
        WmGuard guard(WmLock());
        if (Window* w = LookupWindow(hwnd))
            w->created = true;
        else
            return nullptr;
    }
    RecalcClient(hwnd);
    if (!child) {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (w && parent != HWND_MESSAGE) {
            EnsureSurface(w);
            if (WindowBackend* backend = GetWindowBackend()) {
                NativeWindowInfo info;
                info.rect = w->rect;
                info.owner = w->owner;
                info.taskbarButton =
                    !embedded && ((exStyle & WS_EX_APPWINDOW) || (!w->owner && !(exStyle & WS_EX_TOOLWINDOW)));
                info.topmost = (exStyle & WS_EX_TOPMOST) != 0;
                info.acceptsFocus = !(exStyle & WS_EX_NOACTIVATE);
                info.title = w->text;
                info.fixedSize = !(w->style & WS_THICKFRAME);
                backend->CreateNativeWindow(hwnd, info);
                w->nativeCreated = true;
                if (embedded)
                    backend->EmbedNativeWindow(hwnd, foreignParent, foreignClientOffset);
                PresentNativeIcon(w);
            }
        }
    }
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(reinterpret_cast<UINT_PTR>(menu))),
                     reinterpret_cast<LPARAM>(hwnd));
    RECT client{};
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    {
        POINT origin{0, 0};
        WmGuard guard(WmLock());
        if (Window* w = LookupWindow(hwnd))
            origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
        else
            return nullptr;
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (style & WS_MAXIMIZE)
        ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    else if (style & WS_MINIMIZE)
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    if ((style & WS_VISIBLE) && IsWindow(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

void SendDestroyMessages(HWND hwnd)
{
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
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
        w->destroying = true;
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
            if (w && w->threadId == threadId && !w->parent)
                mine.push_back(hwnd);
        }
    }
    for (HWND hwnd : mine)
        FreeWindowTree(hwnd, false);
}
