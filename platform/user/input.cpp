// Input: what the backend reports is queued raw for the window's thread and becomes messages
// when that thread reads its queue, as on Windows: hit-testing with WM_NCHITTEST (skipping
// HTTRANSPARENT windows), capture, WM_SETCURSOR, WM_MOUSEACTIVATE, double clicks, leave and
// hover tracking, keyboard focus and the key state tables.
#include "platform/core/systime.h"
#include "platform/user/input_state.h"
#include "platform/user/window_internals.h"

#include <array>
#include <cstdlib>

namespace {

// Bit 0x80 means held, bit 0x01 is the toggle. It changes when an event is taken from the raw
// queue, so it can lag behind the keyboard.
std::array<BYTE, 256> g_keyState{};       // as of the message being processed
// Same bits, but updated in QueueRaw as soon as the backend reports, before the window's thread
// has read the event.
std::array<BYTE, 256> g_asyncKeyState{};  // as of now
// Screen position from the last processed mouse event, not the last reported one.
POINT g_cursor{0, 0};
constexpr UINT kDoubleClickTime = 500;
constexpr DWORD kDefaultHoverTime = 400;

// The toggle flips only when a key goes from up to down, so auto-repeat leaves it alone. Starting
// from 0x00, a press gives 0x81, a repeat keeps 0x81, the release gives 0x01 and the next press
// 0x80.
void SetKey(std::array<BYTE, 256>& table, UINT vk, bool down)
{
    BYTE& state = table[vk & 0xFF];
    if (down && !(state & 0x80))
        state ^= 0x01;  // toggle state, as Caps Lock keeps it
    state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
}

UINT ButtonKey(MouseButton button)
{
    switch (button) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    default: return VK_MBUTTON;
    }
}

// Brings the three modifiers in line with the mask that came with an event, which catches presses
// and releases that were never reported here. It goes through SetKey, so a caught-up press flips
// the toggle too.
void SetModifiers(std::array<BYTE, 256>& table, UINT modifiers)
{
    SetKey(table, VK_SHIFT, (modifiers & MK_SHIFT) != 0);
    SetKey(table, VK_CONTROL, (modifiers & MK_CONTROL) != 0);
    SetKey(table, VK_MENU, (modifiers & BACKEND_MOD_ALT) != 0);
}

// Reads the processed table, not the live one, so the mask matches the moment of the event being
// turned into a message.
WPARAM MouseKeys()
{
    WPARAM mk = 0;
    if (g_keyState[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
    if (g_keyState[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
    if (g_keyState[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
    if (g_keyState[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
    if (g_keyState[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
    return mk;
}

// The live key table and the raw queue change under one lock, so they stay in step. The shared
// pointer keeps the thread state alive once the lock is gone. An event for an unknown window or
// thread is dropped without touching the key table.
void QueueRaw(HWND topLevel, const RawInput& raw)
{
    std::shared_ptr<ThreadState> thread;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(topLevel);
        if (!w)
            return;
        thread = ThreadById(w->threadId);
        if (!thread)
            return;
        switch (raw.kind) {
        case RawInput::Kind::Button:
            SetKey(g_asyncKeyState, ButtonKey(raw.button), raw.down);
            SetModifiers(g_asyncKeyState, raw.modifiers);
            break;
        case RawInput::Kind::Key:
            // For Shift, Control and Alt themselves the event is the news, so the modifier mask is
            // not applied: a mask taken before the press would undo what was just set.
            SetKey(g_asyncKeyState, raw.virtualKey, raw.down);
            // A modifier pressed while another program had the focus is held all the same.
            if (raw.virtualKey != VK_SHIFT && raw.virtualKey != VK_CONTROL && raw.virtualKey != VK_MENU)
                SetModifiers(g_asyncKeyState, raw.modifiers);
            break;
        case RawInput::Kind::Move:
        case RawInput::Kind::Wheel:
            SetModifiers(g_asyncKeyState, raw.modifiers);
            break;
        default:
            break;
        }
        thread->raw.push_back(raw);
    }
    WakeThread(*thread);
}

// Every window under a point, topmost first, children before their parents.
void WindowsAt(Window* w, POINT screen, std::vector<HWND>& out)
{
    // An invisible window, or one whose rectangle misses the point, is left out with its whole
    // subtree.
    POINT origin = WindowOriginOnScreen(w);
    RECT r{origin.x, origin.y, origin.x + w->rect.right - w->rect.left, origin.y + w->rect.bottom - w->rect.top};
    if (!(w->style & WS_VISIBLE) || !PtInRect(&r, screen))
        return;
    POINT c = ClientOriginOnScreen(w);
    RECT client{c.x, c.y, c.x + w->client.right - w->client.left, c.y + w->client.bottom - w->client.top};
    // Children are looked at only inside the client area, so a point on the frame yields the
    // parent alone. The order of the result relies on w->children being sorted topmost first.
    if (PtInRect(&client, screen))
        for (HWND child : w->children)
            if (Window* cw = LookupWindow(child))
                WindowsAt(cw, screen, out);
    // Added after its children, so the parent is asked only once they have all let the point
    // through.
    out.push_back(w->handle);
}

// A null hwnd means the event has no receiver and is dropped. With rootDisabled set, hwnd is the
// disabled top-level window itself.
struct Target {
    HWND hwnd = nullptr;
    LRESULT hit = HTNOWHERE;
    bool rootDisabled = false;
};

// Candidates are collected under the lock but asked without it, because SendMessageW runs window
// procedures that may call back into the window manager.
Target FindTarget(ThreadState& thread, HWND topLevel, POINT screen)
{
    std::vector<HWND> candidates;
    {
        WmGuard guard(WmLock());
        // Capture takes every mouse event as a client hit, without WM_NCHITTEST and even outside
        // the window. A capture handle that no longer resolves falls through to normal
        // hit-testing.
        if (Window* capture = LookupWindow(thread.capture))
            return Target{capture->handle, HTCLIENT, false};
        Window* root = LookupWindow(topLevel);
        if (!root)
            return Target{};
        if (root->style & WS_DISABLED)
            return Target{topLevel, HTERROR, true};
        WindowsAt(root, screen, candidates);
    }
    for (HWND hwnd : candidates) {
        {
            // Looked up afresh for each candidate, since the handler of an earlier WM_NCHITTEST
            // may have destroyed or disabled this one.
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            // Disabled controls let the pointer through to what lies below them.
            if (!w || (w->parent && (w->style & WS_DISABLED)))
                continue;
        }
        LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (hit != HTTRANSPARENT)
            return Target{hwnd, hit, false};
    }
    return Target{};
}

// Mouse input carries 0 as native key; CookKey queues its own entries with the real one.
void PostInput(ThreadState& thread, const MSG& msg)
{
    WmGuard guard(WmLock());
    thread.input.push_back(QueuedInput{msg, 0});
}

// Client tracking ends when the pointer moves onto the frame, and TME_NONCLIENT tracking ends when
// it enters the client area, even within the same window.
void CheckLeave(ThreadState& thread, HWND target, LRESULT hit)
{
    HWND leaving = nullptr;
    bool nonClient = false;
    {
        WmGuard guard(WmLock());
        if (!thread.trackWindow || !(thread.trackFlags & TME_LEAVE))
            return;
        nonClient = (thread.trackFlags & TME_NONCLIENT) != 0;
        bool stillInside = target == thread.trackWindow && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
        if (stillInside)
            return;
        leaving = thread.trackWindow;
        // Tracking works once: it is cleared before the leave is posted, along with a pending
        // hover, and the window has to call TrackMouseEvent again.
        thread.trackWindow = nullptr;
        thread.trackFlags = 0;
        thread.hoverPending = false;
    }
    PostMessageW(leaving, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

void RestartHoverIfMoved(ThreadState& thread, POINT screen)
{
    WmGuard guard(WmLock());
    if (!thread.hoverPending)
        return;
    // Small jitter does not restart the clock: with a double-click width of 4, moving 2 pixels
    // keeps it and 3 restarts it. The distance is taken from the last restart point, so a slow
    // drift adds up.
    if (std::abs(screen.x - thread.hoverPoint.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2 ||
        std::abs(screen.y - thread.hoverPoint.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
        thread.hoverPoint = screen;
        thread.hoverStart = GetTickCount();
    }
}

// Each button has its down, up and double-click messages in a row, and the buttons follow each
// other in steps of three. A right release in the client area is WM_LBUTTONDOWN + 3 + 1, which is
// WM_RBUTTONUP.
UINT ButtonMessage(MouseButton button, bool down, bool client)
{
    UINT base = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
    UINT offset = button == MouseButton::Left ? 0 : button == MouseButton::Right ? 3 : 6;
    return base + offset + (down ? 0 : 1);
}

// A click activates the top-level window of `target` unless it is active already or the window
// answers WM_MOUSEACTIVATE otherwise; false when the answer eats the click.
bool ActivateByClick(HWND target, WORD hit, UINT clientMessage)
{
    HWND root = GetAncestor(target, GA_ROOT);
    if (!root || GetActiveWindow() == root)
        return true;
    LRESULT how = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, clientMessage));
    // An answer of 0 counts as MA_ACTIVATE, so a procedure that does not handle the message still
    // gets activated. MA_NOACTIVATE skips the activation but lets the click through.
    if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT || how == 0)
        ActivateWindow(root, WA_CLICKACTIVE);
    return how != MA_ACTIVATEANDEAT && how != MA_NOACTIVATEANDEAT;
}

// The wheel turns for the window with the focus (else the active one), wherever the pointer is.
void CookWheel(ThreadState& thread, const RawInput& raw)
{
    // No hit test and no capture check takes place here. With neither a focus nor an active window
    // the turn is dropped.
    HWND focus = GetFocus();
    HWND to = focus ? focus : GetActiveWindow();
    if (to)
        PostInput(thread, MSG{to, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), raw.delta),
                              MAKELPARAM(raw.screenPoint.x, raw.screenPoint.y), raw.time, raw.screenPoint});
}

// A window disabled behind a modal dialog: the click brings the dialog forward.
void ClickOnDisabled(HWND hwnd, UINT clientMessage, bool down)
{
    // Moves and releases get this too, so the disabled window can set the cursor; only a press
    // goes on to the popup and the beep.
    SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(HTERROR), clientMessage));
    if (!down)
        return;
    HWND popup = GetWindow(hwnd, GW_ENABLEDPOPUP);
    if (!popup)
        popup = GetLastActivePopup(hwnd);
    if (popup && popup != hwnd)
        ActivateWindow(popup, WA_CLICKACTIVE);
    MessageBeep(0);
}

// A press quick and close enough after the last one on the same window is a double click (in
// the client area only for classes that ask for them); the thread remembers the press.
UINT PressMessage(ThreadState& thread, const RawInput& raw, HWND hwnd, bool client)
{
    // The message number encodes both button and area, so comparing it below also rules out a left
    // press followed by a right one, or a frame press followed by a client one.
    UINT message = ButtonMessage(raw.button, true, client);
    bool dblClass;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        dblClass = w && w->cls && (w->cls->style & CS_DBLCLKS);
    }
    bool quick = thread.lastClickMessage == message && thread.lastClickWindow == hwnd &&
                 raw.time - thread.lastClickTime <= kDoubleClickTime &&
                 std::abs(raw.screenPoint.x - thread.lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                 std::abs(raw.screenPoint.y - thread.lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (quick && (!client || dblClass)) {
        // Forgetting the press makes a third quick click start over as a single one instead of
        // forming another double click.
        thread.lastClickMessage = 0;
        return message + 2;  // ..DOWN -> ..DBLCLK
    }
    // Also reached for a quick second press whose class does not ask for double clicks, which then
    // becomes the new reference.
    thread.lastClickMessage = message;
    thread.lastClickWindow = hwnd;
    thread.lastClickTime = raw.time;
    thread.lastClickPoint = raw.screenPoint;
    return message;
}

// Client messages carry the keys and a client point, non-client ones the hit and a screen point.
void PostMouseMessage(ThreadState& thread, const RawInput& raw, HWND hwnd, LRESULT hit, UINT message)
{
    MSG msg{hwnd, message, 0, 0, raw.time, raw.screenPoint};
    if (hit == HTCLIENT) {
        POINT p = raw.screenPoint;
        ScreenToClient(hwnd, &p);
        msg.wParam = MouseKeys();
        msg.lParam = MAKELPARAM(p.x, p.y);
    } else {
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(raw.screenPoint.x, raw.screenPoint.y);
    }
    PostInput(thread, msg);
}

void CookMouse(ThreadState& thread, const RawInput& raw)
{
    // Position and keys are updated before any message goes out, so handlers that ask GetKeyState
    // see this event already applied. They are updated even if no window turns out to receive it.
    g_cursor = raw.screenPoint;
    if (raw.kind == RawInput::Kind::Button)
        SetKey(g_keyState, ButtonKey(raw.button), raw.down);
    SetModifiers(g_keyState, raw.modifiers);
    if (raw.kind == RawInput::Kind::Wheel) {
        CookWheel(thread, raw);
        return;
    }
    Target target = FindTarget(thread, raw.topLevel, raw.screenPoint);
    if (!target.hwnd)
        return;
    bool down = raw.kind == RawInput::Kind::Button && raw.down;
    // WM_SETCURSOR and WM_MOUSEACTIVATE get the client form of the message even when the hit is on
    // the frame.
    UINT clientMessage = raw.kind == RawInput::Kind::Move ? WM_MOUSEMOVE : ButtonMessage(raw.button, raw.down, true);
    if (target.rootDisabled) {
        ClickOnDisabled(target.hwnd, clientMessage, down);
        return;
    }
    CheckLeave(thread, target.hwnd, target.hit);
    RestartHoverIfMoved(thread, raw.screenPoint);
    {
        WmGuard guard(WmLock());
        // Recorded before WM_SETCURSOR is sent, because a handler that calls TrackMouseEvent has
        // its request compared with these two fields.
        thread.mouseWindow = target.hwnd;
        thread.mouseHit = static_cast<UINT>(target.hit);
    }
    bool client = target.hit == HTCLIENT;
    SendMessageW(target.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(target.hwnd),
                 MAKELPARAM(static_cast<WORD>(target.hit), clientMessage));
    // The handler may have destroyed the window.
    if (!IsWindow(target.hwnd))
        return;
    if (down) {
        // While a window holds the capture, a press does not activate anything. A press that is
        // eaten returns before PressMessage, so it does not count as the first half of a double
        // click.
        if (!GetCapture() && !ActivateByClick(target.hwnd, static_cast<WORD>(target.hit), clientMessage))
            return;
        // Activation runs handlers as well, so the window is checked again.
        if (!IsWindow(target.hwnd))
            return;
    }
    UINT message;
    if (raw.kind == RawInput::Kind::Move)
        message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    else if (down)
        message = PressMessage(thread, raw, target.hwnd, client);
    else
        message = ButtonMessage(raw.button, false, client);
    PostMouseMessage(thread, raw, target.hwnd, target.hit, message);
}

// A key typed into an embedded view goes to the view's window, which takes the focus the way
// a click into the page gives it to the page's window on Windows.
void FocusViewWindow(const RawInput& raw)
{
    {
        // The view must still exist, belong to the window that got the key and be visible;
        // otherwise the focus stays where it is and the key goes there.
        WmGuard guard(WmLock());
        Window* view = LookupWindow(raw.viewWindow);
        if (!view || RootOf(view)->handle != raw.topLevel || !IsReallyVisible(view))
            return;
    }
    if (GetFocus() != raw.viewWindow)
        SetFocus(raw.viewWindow);
}

void CookKey(ThreadState& thread, const RawInput& raw)
{
    if (raw.viewWindow)
        FocusViewWindow(raw);
    // Read before SetKey overwrites it, as it tells a first press from auto-repeat.
    bool wasDown = (g_keyState[raw.virtualKey & 0xFF] & 0x80) != 0;
    SetKey(g_keyState, raw.virtualKey, raw.down);
    if (raw.virtualKey != VK_SHIFT && raw.virtualKey != VK_CONTROL && raw.virtualKey != VK_MENU)
        SetModifiers(g_keyState, raw.modifiers);
    // The key tables are already up to date here, so a key without any receiver still counts in
    // GetKeyState.
    HWND focus = GetFocus();
    HWND target = focus ? focus : GetActiveWindow();
    if (!target)
        return;
    bool alt = (g_keyState[VK_MENU] & 0x80) != 0;
    bool control = (g_keyState[VK_CONTROL] & 0x80) != 0;
    // Alt combinations, F10 and keys with no focus window are system keys.
    bool sys = (alt && !control) || raw.virtualKey == VK_F10 || raw.virtualKey == VK_MENU || !focus;
    UINT message = raw.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Starts as a repeat count of 1. A first press gives 0x00000001, a repeat 0x40000001 and a
    // release 0xC0000001; Alt held adds 0x20000000.
    LPARAM lParam = 1;
    if (alt)
        lParam |= 1 << 29;
    if (raw.down ? wasDown : true)
        lParam |= 1 << 30;
    if (!raw.down)
        lParam |= static_cast<LPARAM>(1u << 31);
    // Keeps the low 32 bits only, so the release bit does not spread into the upper half of a
    // 64-bit LPARAM.
    lParam = static_cast<LPARAM>(static_cast<DWORD>(lParam));
    MSG msg{target, message, raw.virtualKey, lParam, raw.time, g_cursor};
    WmGuard guard(WmLock());
    // The character is kept apart from the key message, with the same window, lParam and time to
    // match them by. Both are queued under one lock.
    if (raw.down && raw.character) {
        thread.keyChars.push_back(ThreadState::KeyChar{target, lParam, raw.time, raw.character});
        // Drops the oldest characters, so the list stays bounded when nobody collects them.
        if (thread.keyChars.size() > 64)
            thread.keyChars.pop_front();
    }
    thread.input.push_back(QueuedInput{msg, raw.nativeKey});
}

void CookLeave(ThreadState& thread, const RawInput& raw)
{
    HWND leaving = nullptr;
    bool nonClient = false;
    {
        WmGuard guard(WmLock());
        // The captor goes on receiving the mouse outside its window, so leaving the window ends
        // nothing.
        if (thread.capture)
            return;
        Window* tracked = LookupWindow(thread.trackWindow);
        // Only tracking inside the window that was left is ended; a leave from one top-level
        // window does not disturb tracking in another.
        if (tracked && RootOf(tracked)->handle == raw.topLevel && (thread.trackFlags & TME_LEAVE)) {
            leaving = thread.trackWindow;
            nonClient = (thread.trackFlags & TME_NONCLIENT) != 0;
            thread.trackWindow = nullptr;
            thread.trackFlags = 0;
            thread.hoverPending = false;
        }
        // Once this is cleared, a new TME_LEAVE request for that window is answered with a leave
        // at once.
        Window* under = LookupWindow(thread.mouseWindow);
        if (under && RootOf(under)->handle == raw.topLevel)
            thread.mouseWindow = nullptr;
    }
    if (leaving)
        PostMessageW(leaving, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// One flag per thread: while it is set, CookRawInput leaves the raw queue alone and events stay
// there for PopRaw.
thread_local bool t_inMoveLoop = false;

}  // namespace

// Takes the oldest event. When the queue is empty, raw is left as it was.
bool PopRaw(ThreadState& thread, RawInput& raw)
{
    WmGuard guard(WmLock());
    if (thread.raw.empty())
        return false;
    raw = thread.raw.front();
    thread.raw.pop_front();
    return true;
}

void SetInMoveLoop(bool inLoop) { t_inMoveLoop = inLoop; }

// PopRaw alone changes no key table and no cursor position, so code that reads events that way has
// to report them through this function and its two companions.
void NoteProcessedKey(UINT virtualKey, bool down) { SetKey(g_keyState, virtualKey, down); }

void NoteProcessedButton(MouseButton button, bool down) { SetKey(g_keyState, ButtonKey(button), down); }

POINT ProcessedCursor() { return g_cursor; }

void NoteProcessedCursor(POINT screen) { g_cursor = screen; }

// Handles at most one raw event per call, and that event may produce no message at all, for
// instance when a click is eaten or no window lies under the pointer.
void CookRawInput(ThreadState& thread)
{
    if (t_inMoveLoop)
        return;  // the move loop reads the pointer itself
    RawInput raw;
    if (!PopRaw(thread, raw))
        return;
    switch (raw.kind) {
    case RawInput::Kind::Key: CookKey(thread, raw); break;
    case RawInput::Kind::Leave: CookLeave(thread, raw); break;
    default: CookMouse(thread, raw); break;
    }
}

// Builds the hover message on demand instead of queueing it. waitMs is -1 when there is no hover
// to wait for, otherwise the milliseconds left. It takes no lock itself, so call it with WmLock
// held, which guards the tracking fields elsewhere.
bool TakeDueHover(ThreadState& thread, MSG& msg, int& waitMs)
{
    waitMs = -1;
    if (!thread.hoverPending || !(thread.trackFlags & TME_HOVER))
        return false;
    Window* w = LookupWindow(thread.trackWindow);
    if (!w) {
        thread.hoverPending = false;
        return false;
    }
    DWORD now = GetTickCount();
    // Started at 1000 with a time of 400, a call at 1250 leaves 150. The cast to a signed value
    // makes an overdue hover negative, also when the tick count wraps round.
    int left = static_cast<int>(thread.hoverStart + thread.hoverTime - now);
    if (left > 0) {
        waitMs = left;
        return false;
    }
    thread.hoverPending = false;
    // A hover is reported once per request; a leave request on the same window stays in force.
    thread.trackFlags &= ~TME_HOVER;
    bool nonClient = (thread.trackFlags & TME_NONCLIENT) != 0;
    POINT p = g_cursor;
    if (!nonClient) {
        POINT o = ClientOriginOnScreen(w);
        p = POINT{p.x - o.x, p.y - o.y};
    }
    // A client hover carries the keys and a client point, a frame hover the last hit code and a
    // screen point.
    msg = MSG{w->handle, nonClient ? static_cast<UINT>(WM_NCMOUSEHOVER) : static_cast<UINT>(WM_MOUSEHOVER),
              nonClient ? static_cast<WPARAM>(thread.mouseHit) : MouseKeys(), MAKELPARAM(p.x, p.y), now, g_cursor};
    return true;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    auto thread = CurrentThread();
    if (track->dwFlags & TME_QUERY) {
        WmGuard guard(WmLock());
        track->dwFlags = thread->trackFlags;
        track->hwndTrack = thread->trackWindow;
        track->dwHoverTime = thread->hoverTime;
        return TRUE;
    }
    bool leaveNow = false;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(track->hwndTrack);
        if (!w)
            return FALSE;
        DWORD flags = track->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT);
        if (track->dwFlags & TME_CANCEL) {
            // Cancelling for a window that is not the tracked one changes nothing and still
            // succeeds. Only the named flags go; the window is forgotten once neither hover nor
            // leave remains.
            if (thread->trackWindow == track->hwndTrack) {
                thread->trackFlags &= ~flags;
                if (!(thread->trackFlags & (TME_HOVER | TME_LEAVE)))
                    thread->trackWindow = nullptr;
                if (!(thread->trackFlags & TME_HOVER))
                    thread->hoverPending = false;
            }
            return TRUE;
        }
        // Each thread tracks one window: a request for another drops the old flags without a
        // message, while requests for the same window add up.
        if (thread->trackWindow != track->hwndTrack)
            thread->trackFlags = 0;
        thread->trackWindow = track->hwndTrack;
        thread->trackFlags |= flags;
        if (flags & TME_HOVER) {
            thread->hoverTime = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : track->dwHoverTime;
            thread->hoverStart = GetTickCount();
            thread->hoverPoint = g_cursor;
            thread->hoverPending = true;
        }
        // Asking for a leave while the pointer is elsewhere reports the leave at once.
        bool inside = thread->mouseWindow == track->hwndTrack &&
                      ((flags & TME_NONCLIENT) ? thread->mouseHit != HTCLIENT : thread->mouseHit == HTCLIENT);
        // The leave ends the whole request, including a hover asked for in the same call.
        if ((flags & TME_LEAVE) && !inside) {
            leaveNow = true;
            thread->trackFlags = 0;
            thread->trackWindow = nullptr;
            thread->hoverPending = false;
        }
    }
    if (leaveNow)
        PostMessageW(track->hwndTrack, (track->dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    WakeThread(*thread);
    return TRUE;
}

// The held bit becomes the sign, so callers can test for a negative value: 0x81 in the table is
// returned as 0x8001.
SHORT WINAPI GetKeyState(int virtualKey)
{
    BYTE s = g_keyState[static_cast<size_t>(virtualKey) & 0xFF];
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey)
{
    BYTE s = g_asyncKeyState[static_cast<size_t>(virtualKey) & 0xFF];
    // Only the held bit is reported; the toggle is left out.
    return static_cast<SHORT>((s & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    // The backend gives the position now, which may be ahead of the event being processed. Without
    // a backend the last processed position has to do.
    if (WindowBackend* backend = GetWindowBackend())
        *point = backend->GetNativeCursorPos();
    else
        *point = g_cursor;
    return TRUE;
}

// ---- Backend reports ----

void BackendMouseMove(HWND topLevel, POINT windowPoint, POINT screenPoint, UINT modifiers, DWORD time)
{
    // Button and down are only fillers here, since CookMouse reads them for Button events alone.
    QueueRaw(topLevel, RawInput{RawInput::Kind::Move, topLevel, windowPoint, screenPoint, MouseButton::Left, false, 0, 0,
                                0, modifiers, time});
}

void BackendMouseButton(HWND topLevel, POINT windowPoint, POINT screenPoint, MouseButton button, bool down,
                        UINT modifiers, DWORD time)
{
    QueueRaw(topLevel,
             RawInput{RawInput::Kind::Button, topLevel, windowPoint, screenPoint, button, down, 0, 0, 0, modifiers, time});
}

void BackendMouseWheel(HWND topLevel, POINT windowPoint, POINT screenPoint, int delta, UINT modifiers, DWORD time)
{
    QueueRaw(topLevel, RawInput{RawInput::Kind::Wheel, topLevel, windowPoint, screenPoint, MouseButton::Left, false,
                                delta, 0, 0, modifiers, time});
}

void BackendMouseLeave(HWND topLevel, DWORD time)
{
    // The modifiers of 0 do not release anything, because QueueRaw leaves the key table untouched
    // for a leave.
    QueueRaw(topLevel, RawInput{RawInput::Kind::Leave, topLevel, {}, {}, MouseButton::Left, false, 0, 0, 0, 0, time});
}

void BackendKey(HWND topLevel, UINT virtualKey, bool down, wchar_t character, UINT modifiers, DWORD time,
                HWND viewWindow, LPARAM nativeKey)
{
    QueueRaw(topLevel, RawInput{RawInput::Kind::Key, topLevel, {}, {}, MouseButton::Left, down, 0, virtualKey & 0xFF,
                                character, modifiers, time, viewWindow, nativeKey});
}

namespace {
// Hands a message to the queue of the window's own thread, so the work happens there and not on
// the caller's. It is dropped when the window or its thread is gone.
void PostInternal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadState> thread;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return;
        thread = ThreadById(w->threadId);
    }
    if (thread)
        PostToThread(*thread, MSG{hwnd, message, wParam, lParam, GetTickCount(), {}});
}
}  // namespace

// Sent as a system command rather than a destruction, so the window procedure can still ask the
// user or refuse.
void BackendCloseRequest(HWND topLevel) { PostMessageW(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0); }

void BackendSysCommandRequest(HWND topLevel, UINT command) { PostMessageW(topLevel, WM_SYSCOMMAND, command, 0); }

void BackendWindowStateChanged(HWND topLevel, NativeWindowState state)
{
    NativeWindowState held;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(topLevel);
        if (!w)
            return;
        // What the window already holds is compared with the report, so the desktop's echo of a
        // change the program made itself posts nothing.
        held = NativeStateOf(w);
    }
    // A hidden window has no mode on the desktop; what the desktop says of it is not news.
    if (held == NativeWindowState::Hidden || state == held)
        return;
    UINT command = 0;
    if (state == NativeWindowState::Minimized)
        command = SC_MINIMIZE;  // the taskbar button or the manager's own key
    else if (held == NativeWindowState::Minimized)
        command = SC_RESTORE;   // brought back from the taskbar
    else if (state == NativeWindowState::Maximized && held == NativeWindowState::Normal)
        command = SC_MAXIMIZE;  // the manager's maximise key: the window maximises itself its way
    // A full-screen or maximised window the desktop shows otherwise (it took the state back, or
    // had none to give): the window keeps its mode, and the backend asks for it again on the
    // next change.
    if (command)
        PostMessageW(topLevel, WM_SYSCOMMAND, command, 0);
}

void BackendWindowRectChanged(HWND topLevel, const RECT& rect)
{
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(topLevel);
        // An unchanged rectangle is usually the echo of a move the window made itself; passing it
        // on would only cause needless work.
        if (!w || (w->rect.left == rect.left && w->rect.top == rect.top && w->rect.right == rect.right &&
                   w->rect.bottom == rect.bottom))
            return;
    }
    // A heap copy travels in lParam, because the message is handled after this call returns, when
    // the caller's rectangle may be gone.
    PostInternal(topLevel, kInternalNativeRect, 0, reinterpret_cast<LPARAM>(new RECT(rect)));
}

void HandleViewClick(HWND view)
{
    if (!IsWindowVisible(view))
        return;
    // Focus follows only if the click was not eaten, the view survived the handlers and its
    // top-level window really became active. A view that has the focus already is left alone.
    if (ActivateByClick(view, HTCLIENT, WM_LBUTTONDOWN) && IsWindow(view) &&
        GetActiveWindow() == GetAncestor(view, GA_ROOT) && GetFocus() != view)
        SetFocus(view);
}

void BackendViewClicked(HWND viewWindow) { PostInternal(viewWindow, kInternalViewClick, 0, 0); }

void BackendActivated(HWND topLevel, bool active) { PostInternal(topLevel, kInternalActivate, active ? 1 : 0, 0); }

void BackendCaptureLost(HWND topLevel)
{
    std::shared_ptr<ThreadState> thread;
    HWND capture = nullptr;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(topLevel);
        if (!w)
            return;
        thread = ThreadById(w->threadId);
        if (!thread)
            return;
        Window* c = LookupWindow(thread->capture);
        // The loss matters only if the capturing window lies inside this top-level window. The
        // notice goes to the capturing window, and the capture field itself is not changed here.
        if (!c || RootOf(c)->handle != topLevel)
            return;
        capture = c->handle;
    }
    PostInternal(capture, kInternalCaptureLost, 0, 0);
}
