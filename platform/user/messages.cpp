// Message queues: sending (direct on the owner thread, queued and waited for across threads),
// posting, retrieval in Windows order (sent, posted, input, quit, paint, timers) and dispatch.
#include "platform/core/errors.h"
#include "platform/user/controls.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/message_point.h"
#include "platform/user/window_internals.h"

#include "platform/core/systime.h"

#include <map>

namespace {

// A zero range (first and last both 0) lets every message number through. The window filter then
// takes one of three forms: null accepts everything, -1 accepts only messages posted to the thread
// with no window, and a window accepts its own messages and those of windows below it.
bool MatchesFilter(const MSG& msg, HWND filter, UINT first, UINT last)
{
    if (first || last)
        if (msg.message < first || msg.message > last)
            return false;
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return msg.hwnd == nullptr;
    return msg.hwnd == filter || IsChild(filter, msg.hwnd);
}

bool RangeIncludes(UINT message, UINT first, UINT last)
{
    return (!first && !last) || (message >= first && message <= last);
}

// Handles the queue's own private messages; true when msg was one.
bool HandleInternal(const MSG& msg)
{
    // These messages waited in the queue, so the state they were posted for may have changed. The
    // cases therefore test the current active window, capture or window before they act, and a
    // stale message does nothing.
    switch (msg.message) {
    case kInternalActivate:
        if (msg.wParam)
            ActivateWindow(msg.hwnd, WA_ACTIVE);
        else if (GetActiveWindow() == msg.hwnd)
            ActivateWindow(nullptr, WA_INACTIVE);
        return true;
    case kInternalNativeRect: {
        // The message owns the RECT in lParam. Taking it into a unique_ptr first frees it even
        // when the window is gone or minimized, so whoever posts this message must allocate it
        // with new and not touch it afterwards.
        std::unique_ptr<RECT> rect(reinterpret_cast<RECT*>(msg.lParam));
        if (IsWindow(msg.hwnd) && !IsIconic(msg.hwnd))
            PlaceAsTheDesktopDid(msg.hwnd, *rect);
        return true;
    }
    case kInternalCaptureLost:
        if (GetCapture() == msg.hwnd)
            ReleaseCapture();
        return true;
    case kInternalViewClick:
        HandleViewClick(msg.hwnd);
        return true;
    default:
        return false;
    }
}

void FillTimeAndPos(MSG& msg)
{
    msg.time = GetTickCount();
    GetCursorPos(&msg.pt);
}

// What one source of messages gave: a message for the caller, a reason to look at every source
// again, or nothing.
enum class Take { Found, Again, Nothing };

// One retrieval: the caller's filter and where the message goes. The lock is held on entry to
// and on return from every step; a step may let go of it in between.
struct Retrieval {
    ThreadState& thread;
    std::unique_lock<std::recursive_mutex>& lock;
    MSG* out;
    HWND filter;
    UINT first, last, remove;

    bool Removes() const { return (remove & PM_REMOVE) != 0; }
    // Also records the message as the thread's current one, which GetMessageTime, GetMessagePos
    // and GetMessageExtraInfo read later. A peek that does not remove the message changes those
    // answers too.
    Take Give(const MSG& msg, LPARAM extraInfo = 0)
    {
        *out = msg;
        thread.current = msg;
        thread.currentExtraInfo = extraInfo;
        return Take::Found;
    }
};

// Posted messages; the queue's private ones are handled on the way.
Take TakePosted(Retrieval& r)
{
    auto& posted = r.thread.posted;
    for (auto it = posted.begin(); it != posted.end(); ++it) {
        // Numbers above 0xFFFF are the queue's private ones. They are handled whatever the
        // caller's filter or remove flag says, so even a peek with PM_NOREMOVE consumes them.
        if (it->message > 0xFFFF) {
            MSG internal = *it;
            posted.erase(it);
            // The handler runs without the lock and may change the queue, which would invalidate
            // the iterator. Hence the copy and the erase come first, and the caller starts over
            // with Again instead of going on with the loop.
            r.lock.unlock();
            HandleInternal(internal);
            r.lock.lock();
            return Take::Again;
        }
        if (MatchesFilter(*it, r.filter, r.first, r.last)) {
            MSG msg = *it;
            if (r.Removes())
                posted.erase(it);
            return r.Give(msg);
        }
    }
    return Take::Nothing;
}

// Input is turned into messages one event at a time, when it is asked for, so that what the
// previous message did (a capture, a drag loop) applies to the next event.
Take TakeInput(Retrieval& r)
{
    // Set only when this call cooked something. On the pass after an Again with no raw input left
    // it stays false, so posted messages that the filter rejects cannot make this step ask for
    // another pass for ever.
    bool cooked = false;
    for (;;) {
        auto& input = r.thread.input;
        for (auto it = input.begin(); it != input.end(); ++it)
            if (MatchesFilter(it->msg, r.filter, r.first, r.last)) {
                const MSG msg = it->msg;
                const LPARAM extraInfo = it->extraInfo;
                if (r.Removes())
                    input.erase(it);
                return r.Give(msg, extraInfo);
            }
        if (r.thread.raw.empty())
            break;
        // Cooking sends messages to window procedures, so it must run without the lock. The input
        // queue is searched from its beginning afterwards; events that do not match the filter
        // stay there for a later call.
        r.lock.unlock();
        CookRawInput(r.thread);
        r.lock.lock();
        cooked = true;
    }
    // Cooking sent messages that may have posted others.
    if (cooked && (!r.thread.posted.empty() || !r.thread.inbox.empty()))
        return Take::Again;
    return Take::Nothing;
}

// Quit is a flag on the thread, not a queue entry, and the window filter is not consulted: a loop
// that asks for one window's messages still gets WM_QUIT. Without PM_REMOVE the flag stays set and
// the next retrieval finds it again.
Take TakeQuit(Retrieval& r)
{
    if (!r.thread.quit || !RangeIncludes(WM_QUIT, r.first, r.last))
        return Take::Nothing;
    MSG msg{nullptr, WM_QUIT, static_cast<WPARAM>(r.thread.quitCode), 0, 0, {}};
    FillTimeAndPos(msg);
    if (r.Removes())
        r.thread.quit = false;
    return r.Give(msg);
}

// WM_PAINT is made up from the windows' update state and never sits in a queue, so the remove flag
// plays no part. The same window is reported again until BeginPaint, ValidateRect or
// DispatchMessageW clears that state.
Take TakePaint(Retrieval& r)
{
    if (!RangeIncludes(WM_PAINT, r.first, r.last))
        return Take::Nothing;
    r.lock.unlock();
    HWND paint = NextWindowToPaint(r.thread.id, r.filter);
    r.lock.lock();
    if (!paint)
        return Take::Nothing;
    MSG msg{paint, WM_PAINT, 0, 0, 0, {}};
    FillTimeAndPos(msg);
    return r.Give(msg);
}

// A due hover becomes a posted message; a hover and the timers still to come bound the wait.
Take TakeHoverOrTimer(Retrieval& r, int& waitMs)
{
    // -1 stands for no time limit. Timers shorten the wait only when the range includes WM_TIMER,
    // while a pending hover shortens it in any case.
    waitMs = -1;
    MSG hover{};
    int hoverWait = -1;
    if (TakeDueHover(r.thread, hover, hoverWait)) {
        r.thread.posted.push_back(hover);
        return Take::Again;
    }
    if (RangeIncludes(WM_TIMER, r.first, r.last)) {
        MSG timer{};
        if (TakeDueTimer(r.thread, r.filter, timer, waitMs))
            return r.Give(timer);
    }
    // The earlier of the two deadlines wins: a hover due in 30 ms and a timer due in 100 ms give
    // 30, and the hover alone (waitMs still -1) gives 30 as well.
    if (hoverWait >= 0 && (waitMs < 0 || hoverWait < waitMs))
        waitMs = hoverWait;
    return Take::Nothing;
}

// Looks for a message in Windows order (posted, input, quit, paint, timers, after the sent
// ones); blocks (GetMessage) or not (PeekMessage). Returns false when none.
bool RetrieveMessage(MSG* out, HWND filter, UINT first, UINT last, UINT remove, bool block)
{
    auto thread = CurrentThread();
    for (;;) {
        // Sent messages are served before the lock is taken, because their window procedures run
        // here. Each Again comes back to this point, so new sends go ahead of everything queued.
        DispatchIncomingSends(*thread);
        std::unique_lock<std::recursive_mutex> lock(WmLock());
        Retrieval r{*thread, lock, out, filter, first, last, remove};
        int waitMs = -1;
        Take taken = Take::Nothing;
        // The order of this list is the priority. The first source that answers anything but
        // Nothing ends the pass, so a paint is looked for only when no posted message, input or
        // quit was there to give.
        for (Take (*source)(Retrieval&) : {TakePosted, TakeInput, TakeQuit, TakePaint}) {
            taken = source(r);
            if (taken != Take::Nothing)
                break;
        }
        if (taken == Take::Nothing)
            taken = TakeHoverOrTimer(r, waitMs);
        if (taken == Take::Found)
            return true;
        if (taken == Take::Again)
            continue;
        if (!block)
            return false;
        if (!thread->posted.empty() || !thread->inbox.empty() || !thread->raw.empty())
            continue;
        WaitForWake(*thread, lock, waitMs);
    }
}

// Callers hold WmLock while they use the map. It is allocated once and never freed, so it stays
// usable while other statics are destroyed at exit.
std::map<std::wstring, UINT>& RegisteredMessages()
{
    static auto& messages = *new std::map<std::wstring, UINT>;
    return messages;
}

}  // namespace

// Only the lookup is done under the lock; the procedure is copied out and called after this
// function's guard is gone. An unknown window or a null procedure gives 0, and sendDepth counts
// the calls nested on this thread.
LRESULT CallWindowLocal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return 0;
        proc = w->proc;
    }
    auto thread = CurrentThread();
    ++thread->sendDepth;
    LRESULT result = proc ? proc(hwnd, message, wParam, lParam) : 0;
    --thread->sendDepth;
    return result;
}

// Each entry is popped before it runs, and the inbox is looked at afresh every round, because a
// window procedure may retrieve messages itself and so drain the same inbox from within.
void DispatchIncomingSends(ThreadState& thread)
{
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            WmGuard guard(WmLock());
            if (thread.inbox.empty())
                return;
            sent = thread.inbox.front();
            thread.inbox.pop_front();
        }
        LRESULT result = 0;
        bool valid;
        {
            WmGuard guard(WmLock());
            Window* w = LookupWindow(sent->msg.hwnd);
            // The window may have been destroyed since the send was queued. Such a send runs
            // nothing but is still completed, with result 0 and valid false.
            valid = w && w->threadId == thread.id;
        }
        if (valid)
            result = sent->call ? sent->call()
                                : CallWindowLocal(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
        CompleteSent(sent, result, valid);
    }
}

// The message is in the queue before the wake, so the woken thread finds it. The return value is
// always true.
bool PostToThread(ThreadState& thread, const MSG& msg)
{
    {
        WmGuard guard(WmLock());
        thread.posted.push_back(msg);
    }
    WakeThread(thread);
    return true;
}

// A timeout of 0 means no time limit. A failed send leaves result at 0, so the caller cannot tell
// it from a procedure that answered 0.
LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, 0, &result);
    return static_cast<LRESULT>(result);
}

// Returns 1 when the send ended with a result and 0 when it failed. *resultOut is cleared at the
// start, so every failure leaves 0 there.
LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                                   DWORD_PTR* resultOut)
{
    if (resultOut)
        *resultOut = 0;
    if (IsForeignHandle(hwnd)) {
        // Another process: bounded by the transport (a peer that hangs fails the send), served
        // meanwhile like any wait for a send.
        LRESULT result = 0;
        if (!SendForeignMessage(hwnd, message, wParam, lParam, result))
            return 0;
        if (resultOut)
            *resultOut = static_cast<DWORD_PTR>(result);
        return 1;
    }
    DWORD owner;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = w->threadId;
    }
    auto me = CurrentThread();
    // A window of the calling thread is called directly: nothing is queued, and timeoutMs has no
    // effect.
    if (owner == me->id) {
        LRESULT r = CallWindowLocal(hwnd, message, wParam, lParam);
        if (resultOut)
            *resultOut = static_cast<DWORD_PTR>(r);
        return 1;
    }
    auto target = ThreadById(owner);
    if (!target)
        return 0;
    // Sender and inbox share ownership. After a timeout the sender returns while the entry may
    // still be queued or running, and the receiving thread can finish with it.
    auto sent = std::make_shared<SentMessage>();
    sent->msg = MSG{hwnd, message, wParam, lParam, GetTickCount(), {}};
    sent->sender = me;
    {
        WmGuard guard(WmLock());
        target->inbox.push_back(sent);
    }
    WakeThread(*target);
    DWORD start = GetTickCount();
    for (;;) {
        // While waiting, serve what others send to this thread: two threads sending to each
        // other both make progress.
        DispatchIncomingSends(*me);
        std::unique_lock<std::recursive_mutex> lock(WmLock());
        // Tested before the timeout, so an answer that has already arrived counts even if the time
        // has run out.
        if (sent->done)
            break;
        if (!ThreadById(owner)) {
            sent->done = true;
            break;
        }
        int wait = -1;
        if (timeoutMs) {
            // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0
            // and a present of 0x10 give 0x20, or 32 ms.
            DWORD elapsed = GetTickCount() - start;
            if (elapsed >= timeoutMs) {
                sent->done = true;  // the answer, if it comes, is dropped
                SetLastError(ERROR_TIMEOUT);
                return 0;
            }
            wait = static_cast<int>(timeoutMs - elapsed);
        }
        // A send may have arrived after DispatchIncomingSends returned and before the lock was
        // taken. Sleeping on it could leave both threads waiting for each other.
        if (!me->inbox.empty())
            continue;
        if (me->woken) {
            me->woken = false;
            continue;
        }
        // Without a time limit the wait is cut into slices of 100 ms, so that the check for a
        // vanished owner thread is repeated. With a limit of 500 ms and 120 elapsed, it waits at
        // most 380.
        me->cond.wait_for(lock, std::chrono::milliseconds(wait < 0 ? 100 : wait));
        me->woken = false;
    }
    if (resultOut)
        *resultOut = static_cast<DWORD_PTR>(sent->result);
    return 1;
}

namespace {

// Posts to a window's thread; the message's time is now, its point `at` or the cursor's place.
BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const POINT* at)
{
    std::shared_ptr<ThreadState> target;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        target = ThreadById(w->threadId);
    }
    if (!target)
        return FALSE;
    MSG msg{hwnd, message, wParam, lParam, 0, {}};
    FillTimeAndPos(msg);
    if (at)
        msg.pt = *at;
    return PostToThread(*target, msg);
}

} // namespace

// Goes straight to PostToWindow, without the handling PostMessageW has for null, broadcast and
// other processes' handles.
BOOL PostMessageAtPoint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screenPoint)
{
    return PostToWindow(hwnd, message, wParam, lParam, &screenPoint);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return PostThreadMessageW(CurrentThreadId(), message, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        // The list is copied so that posting runs without holding the lock across all windows. A
        // window that disappears meanwhile fails on its own, and the broadcast still returns TRUE.
        std::vector<HWND> tops;
        {
            WmGuard guard(WmLock());
            tops = TopLevelOrder();
        }
        for (HWND top : tops)
            PostMessageW(top, message, wParam, lParam);
        return TRUE;
    }
    if (IsForeignHandle(hwnd))
        return PostForeignMessage(hwnd, message, wParam, lParam);
    return PostToWindow(hwnd, message, wParam, lParam, nullptr);
}

BOOL WINAPI PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto target = threadId == CurrentThreadId() ? CurrentThread() : ThreadById(threadId);
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With a null window, the message matches only a null or -1 window filter, and
    // DispatchMessageW drops it.
    MSG msg{nullptr, message, wParam, lParam, 0, {}};
    FillTimeAndPos(msg);
    return PostToThread(*target, msg);
}

// Only a flag is set, so messages already posted and pending input are delivered first. A second
// call before WM_QUIT is retrieved replaces the exit code.
void WINAPI PostQuitMessage(int exitCode)
{
    auto thread = CurrentThread();
    {
        WmGuard guard(WmLock());
        thread->quit = true;
        thread->quitCode = exitCode;
    }
    WakeThread(*thread);
}

// The result has three values: -1 for a bad argument, 0 for WM_QUIT and 1 otherwise. A loop that
// tests only for nonzero would carry on after an error.
BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    RetrieveMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
    return msg->message != WM_QUIT;
}

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    return RetrieveMessage(msg, hwnd, filterMin, filterMax, removeFlags, false);
}

BOOL WINAPI WaitMessage()
{
    auto thread = CurrentThread();
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return TRUE;
    std::unique_lock<std::recursive_mutex> lock(WmLock());
    // Checked again under the lock: something may have arrived since the peek, and sleeping then
    // would miss it.
    if (thread->posted.empty() && thread->inbox.empty() && thread->raw.empty() && !thread->quit) {
        MSG timer{};
        int waitMs = -1;
        TakeDueTimer(*thread, nullptr, timer, waitMs);
        MSG hover{};
        int hoverWait = -1;
        TakeDueHover(*thread, hover, hoverWait);
        if (hoverWait >= 0 && (waitMs < 0 || hoverWait < waitMs))
            waitMs = hoverWait;
        WaitForWake(*thread, lock, waitMs);
    }
    return TRUE;
}

LONG WINAPI GetMessageTime() { return static_cast<LONG>(CurrentThread()->current.time); }

LPARAM WINAPI GetMessageExtraInfo() { return CurrentThread()->currentExtraInfo; }

DWORD WINAPI GetMessagePos()
{
    auto& msg = CurrentThread()->current;
    // The coordinates are cut to 16 bits each, x in the low word. Left of the primary screen x is
    // negative (-5 becomes 0xFFFB), so readers must take the words as signed.
    return static_cast<DWORD>(MAKELONG(msg.pt.x, msg.pt.y));
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer with a callback goes to that callback and not to the window procedure, which also
    // serves timers that have no window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(msg->hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->threadId != CurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
    }
    RelayToSubclassingTooltips(*msg);
    LRESULT result = CallWindowLocal(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A window procedure that answered WM_PAINT without BeginPaint would be asked again
        // for ever; its update region is taken as handled.
        WmGuard guard(WmLock());
        // Looked up again because the procedure may have destroyed the window.
        if (Window* w = LookupWindow(msg->hwnd)) {
            w->update = RECT{};
            w->updateErase = false;
            w->internalPaint = false;
        }
    }
    return result;
}

BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    auto thread = CurrentThread();
    wchar_t character = 0;
    {
        WmGuard guard(WmLock());
        // Window, lParam and time together identify the key press the character was stored for.
        // The entry is erased when used, so translating the same message twice yields one
        // character.
        for (auto it = thread->keyChars.begin(); it != thread->keyChars.end(); ++it)
            if (it->hwnd == msg->hwnd && it->lParam == msg->lParam && it->time == msg->time) {
                character = it->character;
                thread->keyChars.erase(it);
                break;
            }
    }
    if (!character)
        return FALSE;
    // The copy keeps the key's window, lParam, time and point; only the number and wParam change.
    // For the A key, WM_KEYDOWN with 0x41 can become WM_CHAR with 0x61.
    MSG charMsg = *msg;
    charMsg.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    charMsg.wParam = static_cast<WPARAM>(character);
    {
        WmGuard guard(WmLock());
        thread->posted.push_front(charMsg);  // the character comes right after its key
    }
    return TRUE;
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name)
        return 0;
    WmGuard guard(WmLock());
    auto& messages = RegisteredMessages();
    auto it = messages.find(name);
    if (it != messages.end())
        return it->second;
    // Numbers are handed out in order from 0xC000: the first name gets 0xC000, the third 0xC002.
    // This relies on entries never being removed, since the map's size gives the next number.
    UINT id = 0xC000 + static_cast<UINT>(messages.size());
    messages.emplace(name, id);
    return id;
}
