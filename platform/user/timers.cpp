// Timers: WM_TIMER is made when the queue has nothing else to give and a timer is due;
// a timer that fell behind fires once, not once per missed period.
#include "platform/core/errors.h"
#include "platform/core/systime.h"
#include "platform/user/window_internals.h"

#include <algorithm>

namespace {
// Keeps timers in the state of the thread that set them and makes WM_TIMER messages from them on
// demand. SetTimer adds or restarts an entry, TakeDueTimer hands out the most overdue one and sets
// its next due time, and the two kill functions remove entries. Due times are 32-bit tick counts
// compared by signed difference, so they survive the counter's wrap.
UINT_PTR g_nextThreadTimer = 0x7FFF;
constexpr UINT kMinimumElapse = 10;  // USER_TIMER_MINIMUM
}  // namespace

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    if (hwnd) {
        Window* w = LookupWindow(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->threadId != thread->id) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    } else {
        // A timer without a window gets an id from the counter, whatever the caller passed; the
        // first is 0x8000.
        id = ++g_nextThreadTimer;
    }
    UINT elapse = std::max(elapseMs, kMinimumElapse);
    DWORD due = GetTickCount() + elapse;
    for (auto& timer : thread->timers)
        if (timer.hwnd == hwnd && timer.id == id) {
            // The same window and id restart the existing timer, so no duplicate arises.
            timer = Timer{hwnd, id, elapse, proc, due};
            return hwnd ? 1 : id;
        }
    thread->timers.push_back(Timer{hwnd, id, elapse, proc, due});
    return hwnd ? 1 : id;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id)
{
    auto thread = CurrentThread();
    WmGuard guard(WmLock());
    auto& timers = thread->timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end())
        return FALSE;
    timers.erase(it);
    return TRUE;
}

bool TakeDueTimer(ThreadState& thread, HWND filter, MSG& msg, int& waitMs)
{
    DWORD now = GetTickCount();
    // -1 means that no timer is still to come, which WaitForWake takes as no limit.
    waitMs = -1;
    Timer* best = nullptr;
    for (auto& timer : thread.timers) {
        if (filter && timer.hwnd != filter && !IsChild(filter, timer.hwnd))
            continue;
        // Works across the wrap: due 5 at tick 0xFFFFFFFB leaves 10 ms.
        int left = static_cast<int>(timer.due - now);
        if (left <= 0) {
            if (!best || static_cast<int>(timer.due - best->due) < 0)
                best = &timer;
        } else if (waitMs < 0 || left < waitMs) {
            waitMs = left;
        }
    }
    if (!best)
        return false;
    msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, {}};
    GetCursorPos(&msg.pt);
    // Counts from now, not from the old due time: a 50 ms timer due at 100 but taken at 230 is
    // next due at 280.
    best->due = now + best->elapse;
    return true;
}

void KillWindowTimers(ThreadState& thread, HWND hwnd)
{
    auto& timers = thread.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
}
