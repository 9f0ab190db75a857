// Activation, keyboard focus and mouse capture, kept per thread as on Windows, plus the
// process-wide foreground window.
#include "platform/user/window_internals.h"

namespace {

// May still hold the handle of a window that is gone, so GetForegroundWindow checks it with
// LookupWindow before returning it.
HWND g_foreground = nullptr;

// Accepts null, so a LookupWindow result can be passed straight in. Child windows and hidden,
// disabled or minimised ones are refused, as are tooltips and WS_EX_NOACTIVATE windows.
bool CanBeActivated(Window* w, HWND excluding)
{
    return w && w->handle != excluding && !w->parent && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
           !(w->style & WS_MINIMIZE) && !(w->exStyle & WS_EX_NOACTIVATE) && w->cls &&
           w->cls->name != L"tooltips_class32";
}

void SetNativeCaptureFor(HWND hwnd)
{
    // A child's capture is held natively by its root window; with no native root the native
    // capture is cleared.
    WithBackendAndRoot(hwnd, [](WindowBackend& backend, Window*, Window* root) {
        backend.SetNativeCapture(root && root->nativeCreated ? root->handle : nullptr);
    });
}

}  // namespace

// Works in three steps: read the state under the lock, send the deactivation messages without it,
// then lock again and store the new state before the activation messages go out. A null hwnd just
// deactivates. False means that hwnd is unknown or belongs to another thread.
bool ActivateWindow(HWND hwnd, UINT how)
{
    auto thread = CurrentThread();
    HWND old;
    bool oldMinimized = false, newMinimized = false;
    {
        WmGuard guard(WmLock());
        if (hwnd) {
            Window* w = LookupWindow(hwnd);
            if (!w || w->threadId != thread->id)
                return false;
            // Activation applies to top-level windows, so a child stands for its root from here
            // on.
            w = RootOf(w);
            hwnd = w->handle;
            newMinimized = (w->style & WS_MINIMIZE) != 0;
        }
        old = thread->active;
        if (Window* o = LookupWindow(old))
            oldMinimized = (o->style & WS_MINIMIZE) != 0;
        else
            old = nullptr;
        // Already active means no messages, but the foreground is still updated, because a window
        // of another thread may have held it meanwhile.
        if (old == hwnd) {
            if (hwnd)
                g_foreground = hwnd;
            return true;
        }
    }
    if (old) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMinimized), reinterpret_cast<LPARAM>(hwnd));
    }
    {
        WmGuard guard(WmLock());
        // The handlers that ran without the lock may have destroyed hwnd. The thread then ends up
        // with no active window and the call still returns true.
        if (hwnd && !LookupWindow(hwnd))
            hwnd = nullptr;
        thread->active = hwnd;
        if (hwnd) {
            g_foreground = hwnd;
            Window* w = LookupWindow(hwnd);
            w->lastActivePopup = hwnd;
            if (Window* owner = LookupWindow(w->owner))
                owner->lastActivePopup = hwnd;
            RaiseInZOrder(w);
            if (w->nativeCreated)
                if (WindowBackend* backend = GetWindowBackend()) {
                    backend->ActivateNativeWindow(hwnd);
                    RaiseNativeWindowsAbove(backend, w);
                }
        } else if (g_foreground == old) {
            // Cleared only while it still names the window being deactivated, so another thread's
            // foreground window stays.
            g_foreground = nullptr;
        }
    }
    if (!hwnd) {
        // A thread without an active window keeps no keyboard focus either.
        if (GetFocus())
            SetFocus(nullptr);
        return true;
    }
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, newMinimized), reinterpret_cast<LPARAM>(old));
    return true;
}

// Picks a successor for a window that is going away or can no longer be active: its owner if that
// qualifies, else the first suitable window of this thread in TopLevelOrder. With no candidate,
// next stays null and the thread is left without an active window.
void ActivateOtherWindow(HWND leaving)
{
    auto thread = CurrentThread();
    HWND next = nullptr;
    {
        WmGuard guard(WmLock());
        // Another window is active already, so the departure of this one changes nothing.
        if (thread->active && thread->active != leaving)
            return;
        Window* w = LookupWindow(leaving);
        if (w && CanBeActivated(LookupWindow(w->owner), leaving)) {
            next = w->owner;
        } else {
            for (HWND top : TopLevelOrder()) {
                Window* t = LookupWindow(top);
                // Windows owned by the leaving one are passed over as well.
                if (t && t->threadId == thread->id && CanBeActivated(t, leaving) && t->owner != leaving) {
                    next = top;
                    break;
                }
            }
        }
    }
    ActivateWindow(next, WA_ACTIVE);
}

// Drops each reference to w from its own thread's input state, which need not be the calling
// thread's. No messages are sent and no lock is taken here.
void ForgetInputState(Window* w)
{
    auto thread = ThreadById(w->threadId);
    HWND hwnd = w->handle;
    if (g_foreground == hwnd)
        g_foreground = nullptr;
    if (!thread)
        return;
    if (thread->active == hwnd)
        thread->active = nullptr;
    if (thread->focus == hwnd)
        thread->focus = nullptr;
    if (thread->capture == hwnd) {
        thread->capture = nullptr;
        if (WindowBackend* backend = GetWindowBackend())
            backend->SetNativeCapture(nullptr);
    }
    if (thread->trackWindow == hwnd) {
        thread->trackWindow = nullptr;
        thread->trackFlags = 0;
        thread->hoverPending = false;
    }
    if (thread->mouseWindow == hwnd)
        thread->mouseWindow = nullptr;
    if (thread->lastClickWindow == hwnd)
        thread->lastClickWindow = nullptr;
}

// Returns the previously active window. Null is ambiguous: it means failure, or that no window was
// active before.
HWND WINAPI SetActiveWindow(HWND hwnd)
{
    HWND old = GetActiveWindow();
    if (hwnd && !IsWindow(hwnd))
        return nullptr;
    if (!ActivateWindow(hwnd, WA_ACTIVE))
        return nullptr;
    return old;
}

HWND WINAPI GetActiveWindow()
{
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    return LookupWindow(thread->active) ? thread->active : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd)
{
    DWORD owner = GetWindowThreadProcessId(hwnd, nullptr);
    if (!owner)
        return FALSE;
    if (owner != CurrentThreadId()) {
        // The owner thread activates it when it next reads its queue.
        auto thread = ThreadById(owner);
        // TRUE here says that the request was queued, not that the window is in front yet.
        return thread && PostToThread(*thread, MSG{hwnd, kInternalActivate, 1, 0, 0, {}});
    }
    return ActivateWindow(hwnd, WA_ACTIVE);
}

HWND WINAPI GetForegroundWindow()
{
    WmGuard guard(WmLock());
    return LookupWindow(g_foreground) ? g_foreground : nullptr;
}

namespace {
// The native focus follows: into the view of a window that has one, out of the top-level
// window's views for any other window.
void FocusNativeViewOf(HWND hwnd)
{
    WithBackendAndRoot(hwnd, [hwnd](WindowBackend& backend, Window* w, Window* root) {
        if (root && root->nativeCreated)
            backend.FocusNativeView(root->handle, w->nativeView ? hwnd : nullptr);
    });
}
}  // namespace

// Activates the root first, then sends WM_KILLFOCUS, stores the new focus, moves the native focus
// and finally sends WM_SETFOCUS. Handlers run in between without the lock, which is why hwnd is
// looked up again after each round of messages.
HWND WINAPI SetFocus(HWND hwnd)
{
    auto thread = CurrentThread();
    if (hwnd) {
        HWND root;
        {
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            if (!w || w->threadId != thread->id)
                return nullptr;
            root = RootOf(w)->handle;
        }
        if (GetActiveWindow() != root)
            ActivateWindow(root, WA_ACTIVE);
        if (!IsWindow(hwnd))
            return nullptr;
    }
    HWND old;
    {
        WmGuard guard(WmLock());
        // Read only after the activation above, because a WM_ACTIVATE handler may itself have
        // moved the focus.
        old = LookupWindow(thread->focus) ? thread->focus : nullptr;
    }
    if (old == hwnd)
        return old;
    if (old)
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    {
        WmGuard guard(WmLock());
        thread->focus = hwnd && LookupWindow(hwnd) ? hwnd : nullptr;
    }
    if (hwnd)
        FocusNativeViewOf(hwnd);
    if (hwnd && IsWindow(hwnd))
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetFocus()
{
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    return LookupWindow(thread->focus) ? thread->focus : nullptr;
}

HWND WINAPI SetCapture(HWND hwnd)
{
    auto thread = CurrentThread();
    HWND old;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w || w->threadId != thread->id)
            return nullptr;
        old = LookupWindow(thread->capture) ? thread->capture : nullptr;
        // Stored before WM_CAPTURECHANGED goes out, so the old owner's handler already sees the
        // new one through GetCapture. Capturing again with the same window sends no message.
        thread->capture = hwnd;
    }
    if (old && old != hwnd)
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    SetNativeCaptureFor(hwnd);
    return old;
}

BOOL WINAPI ReleaseCapture()
{
    auto thread = CurrentThread();
    HWND old;
    {
        WmGuard guard(WmLock());
        old = LookupWindow(thread->capture) ? thread->capture : nullptr;
        // Cleared before the message is sent: a WM_CAPTURECHANGED handler that calls
        // ReleaseCapture again finds no owner, and the calls do not recurse.
        thread->capture = nullptr;
    }
    if (WindowBackend* backend = GetWindowBackend())
        backend->SetNativeCapture(nullptr);
    if (old)
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture()
{
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    return LookupWindow(thread->capture) ? thread->capture : nullptr;
}
