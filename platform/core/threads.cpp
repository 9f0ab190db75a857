/*
 * Implements threads and events as objects behind handles, both built on one mutex-guarded flag
 * that callers can wait on. CreateThread starts a detached std::thread that shares ownership of
 * its object, publishes its id, waits for release, runs the routine, stores the exit code and then
 * signals completion. The other thread and event calls look up the object from its handle and act
 * on its flags or guarded fields.
 */
#include "platform/core/threads.h"

#include "platform/core/errors.h"
#include "platform/core/process.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// A flag with waiters: the common part of thread handles and events.
class Signal {
public:
    // A timeout of 0 only polls. With consume, the flag is cleared under the same lock that saw it
    // set, so one set releases a single waiter.
    DWORD wait(DWORD timeoutMs, bool consume)
    {
        std::unique_lock lock(m_mutex);
        // Tested before sleeping and after each wake-up, so an earlier set is not missed and
        // spurious wake-ups are ignored.
        auto ready = [this] { return m_set; };
        if (timeoutMs == INFINITE)
            m_cv.wait(lock, ready);
        else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
            return WAIT_TIMEOUT;
        if (consume)
            m_set = false;
        return WAIT_OBJECT_0;
    }
    void set(bool value)
    {
        {
            std::lock_guard lock(m_mutex);
            m_set = value;
        }
        // Waking everyone suits both uses: with consume, the first waiter to get the lock clears
        // the flag and the others resume waiting.
        if (value)
            m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};

// Nothing clears finished, so waits keep succeeding after the thread ends. Once the thread runs,
// mutex guards exitCode, suspendCount and threadId; the signals have their own locks.
class ThreadObject : public KernelObject {
public:
    DWORD Wait(DWORD timeoutMs) override { return finished.wait(timeoutMs, false); }
    Signal finished;
    Signal started;
    Signal idKnown;
    std::mutex mutex;
    DWORD exitCode = STILL_ACTIVE;
    DWORD suspendCount = 0;
    DWORD threadId = 0;
};

class EventObject : public KernelObject {
public:
    explicit EventObject(bool manualReset) : m_manualReset(manualReset) {}
    // A successful wait on an auto-reset event consumes the signal; a manual-reset event stays set
    // until ResetEvent.
    DWORD Wait(DWORD timeoutMs) override { return signal.wait(timeoutMs, !m_manualReset); }
    Signal signal;

private:
    bool m_manualReset;
};

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId)
{
    if (!routine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    const bool suspended = creationFlags & CREATE_SUSPENDED;
    // A count of 1 means one ResumeThread releases the thread. Otherwise started is set beforehand
    // and the thread's wait returns at once.
    object->suspendCount = suspended ? 1 : 0;
    if (!suspended)
        object->started.set(true);
    try {
        // The thread keeps its object alive, so closing the handle early does not cut it short.
        std::thread([object, routine, parameter] {
            {
                std::lock_guard lock(object->mutex);
                object->threadId = static_cast<DWORD>(gettid());
            }
            // Must come before the wait for release: CreateThread blocks on idKnown, so in the
            // reverse order creating a suspended thread would never return.
            object->idKnown.set(true);
            object->started.wait(INFINITE, false);
            const DWORD code = routine(parameter);
            {
                std::lock_guard lock(object->mutex);
                object->exitCode = code;
            }
            // Set after exitCode is stored, because a caller woken by finished may read the code
            // immediately.
            object->finished.set(true);
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    object->idKnown.wait(INFINITE, false);
    if (threadId) {
        std::lock_guard lock(object->mutex);
        *threadId = object->threadId;
    }
    return RegisterHandle(object);
}

DWORD ResumeThread(HANDLE thread)
{
    const auto object = LookupHandleAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard lock(object->mutex);
    const DWORD previous = object->suspendCount;
    // Only the step from 1 to 0 releases the thread; with the count already 0, the call changes
    // nothing and returns 0.
    if (object->suspendCount > 0 && --object->suspendCount == 0)
        object->started.set(true);
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    const auto object = LookupHandleAs<ThreadObject>(thread);
    if (!object || !exitCode) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Gives STILL_ACTIVE until the routine's result is stored. A routine returning that same value
    // looks unfinished here, so waiting on the handle is the reliable test.
    std::lock_guard lock(object->mutex);
    *exitCode = object->exitCode;
    return TRUE;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name) {
        // Named events are shared between processes on Windows; nothing here needs that.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto event = std::make_shared<EventObject>(manualReset != FALSE);
    event->signal.set(initialState != FALSE);
    return RegisterHandle(event);
}

BOOL SetEvent(HANDLE event)
{
    const auto object = LookupHandleAs<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The flag does not count: two calls before any wait on an auto-reset event release just one
    // waiter.
    object->signal.set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    const auto object = LookupHandleAs<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->signal.set(false);
    return TRUE;
}
