/*
 * Keeps one ThreadState per thread in a map guarded by the window manager lock, and puts threads
 * to sleep and wakes them. CurrentThread makes the state on first use and arms a guard that, when
 * the thread ends, drops the state and answers the sends left in its inbox. WakeThread sets the
 * woken flag and signals the condition variable, the eventfd if there is one, and the backend for
 * the event thread. WaitForWake uses that flag up, so a wake that comes before the wait is not
 * lost.
 */
#include "platform/user/thread_state.h"
#include "platform/user/event_thread_idle.h"

#include "platform/user/window.h"
#include "platform/user/window_backend.h"
#include "platform/user/window_lifecycle.h"

#include "platform/core/process.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>

namespace {

std::map<DWORD, std::shared_ptr<ThreadState>>& Threads()
{
    // Never destroyed, so an exit guard that runs during process shutdown still finds a valid map.
    static auto& threads = *new std::map<DWORD, std::shared_ptr<ThreadState>>;
    return threads;
}

DWORD g_eventThread = 0;

// WhenEventThreadFirstWaits: the callback, until the first wait takes it.
std::mutex g_firstWaitMutex;
std::atomic<bool> g_eventThreadWaited{false};
void (*g_firstWaitCallback)() = nullptr;

void RunFirstWaitCallback()
{
    if (g_eventThreadWaited.load(std::memory_order_acquire))
        return;
    void (*callback)() = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_firstWaitMutex);
        if (g_eventThreadWaited.load(std::memory_order_relaxed))
            return;
        // Set under the mutex, so a callback registered at the same moment is either stored before
        // this and run here, or sees the flag and is run at once by WhenEventThreadFirstWaits.
        g_eventThreadWaited.store(true, std::memory_order_release);
        callback = g_firstWaitCallback;
        g_firstWaitCallback = nullptr;
    }
    if (callback)
        callback();
}

void DestroyThreadWindows(DWORD id);

// Removes the thread's state and its windows when the thread ends, as Windows does.
struct ThreadExitGuard {
    DWORD id = 0;
    ~ThreadExitGuard()
    {
        if (!id)
            return;
        DestroyThreadWindows(id);
        std::deque<std::shared_ptr<SentMessage>> unanswered;
        {
            WmGuard guard(WmLock());
            auto it = Threads().find(id);
            if (it == Threads().end())
                return;
            // Taken out under the lock but answered after it is released, because CompleteSent
            // runs remoteReply, which is called without the lock.
            unanswered.swap(it->second->inbox);
            Threads().erase(it);
        }
        // Senders waiting on this thread get their answer (0, not handled) now.
        for (auto& sent : unanswered)
            CompleteSent(sent, 0, false);
    }
};

void DestroyThreadWindows(DWORD id)
{
    // The main thread ends with the process: its windows' objects are already gone, so nothing
    // may be called back. A worker thread's windows are released without messages as well,
    // since the thread that would handle them no longer runs.
    if (id == GetCurrentProcessId())
        return;
    ReleaseThreadWindows(id);
}

}  // namespace

void SetEventThread(DWORD id) { g_eventThread = id; }

DWORD CurrentThreadId()
{
    thread_local DWORD id = GetCurrentThreadId();
    return id;
}

std::shared_ptr<ThreadState> CurrentThread()
{
    thread_local ThreadExitGuard exitGuard;
    // A weak reference saves taking the lock on later calls without keeping the state alive once
    // the exit guard has erased it from the map.
    thread_local std::weak_ptr<ThreadState> cached;
    if (auto state = cached.lock())
        return state;
    WmGuard guard(WmLock());
    DWORD id = CurrentThreadId();
    auto& slot = Threads()[id];
    if (!slot) {
        slot = std::make_shared<ThreadState>();
        slot->id = id;
    }
    exitGuard.id = id;
    cached = slot;
    return slot;
}

std::shared_ptr<ThreadState> ThreadById(DWORD id)
{
    WmGuard guard(WmLock());
    auto it = Threads().find(id);
    return it == Threads().end() ? nullptr : it->second;
}

ThreadState::~ThreadState()
{
    if (wakeFd >= 0)
        close(wakeFd);
}

int ThreadWakeFd(ThreadState& thread)
{
    WmGuard guard(WmLock());
    // Non-blocking, so the write in WakeThread, made with the lock held, cannot stall there. If
    // creation fails the field stays -1 and the next call tries again.
    if (thread.wakeFd < 0)
        thread.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return thread.wakeFd;
}

void CompleteSent(const std::shared_ptr<SentMessage>& sent, LRESULT result, bool handled)
{
    {
        WmGuard guard(WmLock());
        if (sent->done)
            return;
        sent->result = result;
        sent->done = true;
    }
    if (sent->remoteReply)
        sent->remoteReply(handled, result);
    if (sent->sender)
        WakeThread(*sent->sender);
}

void WakeThread(ThreadState& thread)
{
    {
        WmGuard guard(WmLock());
        thread.woken = true;
        if (thread.wakeFd >= 0)
            eventfd_write(thread.wakeFd, 1);
    }
    thread.cond.notify_all();
    // The event thread sleeps in the backend's own loop, where the condition variable does not
    // reach it.
    if (thread.id == g_eventThread)
        if (WindowBackend* backend = GetWindowBackend())
            backend->Wake();
}

void WaitForWake(ThreadState& thread, std::unique_lock<std::recursive_mutex>& lock, int timeoutMs)
{
    if (thread.woken) {
        thread.woken = false;
        return;
    }
    WindowBackend* backend = thread.id == g_eventThread ? GetWindowBackend() : nullptr;
    // Unlocking gives up one level of the recursive mutex; a second level held by the caller would
    // shut other threads out for the whole wait.
    if (backend) {
        // The backend sleeps in its own event loop and delivers native events meanwhile.
        lock.unlock();
        RunFirstWaitCallback();
        backend->Wait(timeoutMs);
        lock.lock();
    } else if (timeoutMs < 0) {
        thread.cond.wait(lock, [&] { return thread.woken; });
    } else {
        thread.cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return thread.woken; });
    }
    thread.woken = false;
}

void WhenEventThreadFirstWaits(void (*callback)())
{
    {
        std::lock_guard<std::mutex> guard(g_firstWaitMutex);
        if (!g_eventThreadWaited.load(std::memory_order_relaxed)) {
            g_firstWaitCallback = callback;
            return;
        }
    }
    if (callback)
        callback();
}
