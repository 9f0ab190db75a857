// Queues: posting and retrieval order, quit, timers, and SendMessage across threads.
#include "user_test_support.h"

#include "platform/core/process.h"
#include "platform/user/event_thread_idle.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

// Drives the message queue of a thread and checks what comes out of it, in what order and on which
// thread. The fixture makes windows and keeps in rec what they received; a test can also give rec
// a handler that answers messages. Tests that need a second thread use a plain std::thread or a
// WorkerWindow, which pumps for its own window and offers each message to a callback first. A
// WorkerWindow can be sent to from the end of its constructor until its destructor stops the pump
// and joins. The last test reports through the exit code of a separate process.
TEST_F(UserTest, PostedMessagesComeInOrderAndQuitEndsGetMessage)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    PostMessageW(w, WM_USER + 1, 0, 0);
    PostMessageW(w, WM_USER + 2, 0, 0);
    PostQuitMessage(7);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1)) << "PM_NOREMOVE leaves it queued";
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // WM_QUIT makes GetMessageW return FALSE but still fills msg, so the exit code 7 can be read
    // from wParam.
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(UserTest, FiltersSelectByWindowAndRange)
{
    HWND a = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    HWND b = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    PostMessageW(a, WM_USER + 1, 0, 0);
    PostMessageW(b, WM_USER + 2, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    MSG msg;
    // The message for a is older, yet the window filter passes over it and leaves it queued for
    // the last peek.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // Equal bounds select a single message number. One posted to the thread has no window, hence
    // the null hwnd.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
}

TEST_F(UserTest, TimersFireWhenIdleAndKillingTwiceIsHarmless)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(SetTimer(w, 102, 10, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return rec.Count(w, WM_TIMER) > 0; }));
    EXPECT_TRUE(KillTimer(w, 102));
    EXPECT_FALSE(KillTimer(w, 102));
    // Forgets the ticks of timer 102, so the count at the end speaks only of timer 5000.
    rec.Clear();
    ASSERT_TRUE(SetTimer(w, 5000, 10, nullptr));
    ASSERT_TRUE(KillTimer(w, 5000));
    // With no window the system picks the id, which is kept for KillTimer. At 30 ms against 10 ms,
    // timer 5000 would have been due before this one ends the loop.
    UINT_PTR other = SetTimer(nullptr, 0, 30, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr)
            break;
        DispatchMessageW(&msg);
    }
    KillTimer(nullptr, other);
    EXPECT_EQ(rec.Count(w, WM_TIMER), 0) << "a killed timer never fires";
}

TEST_F(UserTest, TimerOfDestroyedWindowIsGone)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    // FALSE because destroying the window already removed its timer.
    EXPECT_FALSE(KillTimer(w, 1));
}

namespace {

// A window on a thread of its own, pumping until told to stop.
struct WorkerWindow {
    std::thread thread;
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<bool> stop{false};

    // Returns only once the worker has stored its window handle. The thread starts in the body,
    // when hwnd and stop are already initialized.
    template <class OnMessage>
    explicit WorkerWindow(OnMessage onMessage)
    {
        thread = std::thread([this, onMessage] {
            // Static so that the window procedure, a lambda without captures, can reach it. The
            // assignment below needs a callback type that can be assigned, which a lambda with
            // captures is not.
            static OnMessage handler = onMessage;
            handler = onMessage;
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                LRESULT r = 0;
                // True means the callback has put the answer in r; false leaves the message to
                // DefWindowProcW.
                if (handler(h, m, wp, lp, r))
                    return r;
                return DefWindowProcW(h, m, wp, lp);
            };
            wc.lpszClassName = L"Worker";
            RegisterClassExW(&wc);
            hwnd = CreateWindowExW(0, L"Worker", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            MSG msg;
            while (!stop) {
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageW(&msg);
                // Bounds the wait below to about 10 ms, so stop is looked at again even when no
                // message comes.
                UINT_PTR t = SetTimer(nullptr, 0, 10, nullptr);
                WaitMessage();
                KillTimer(nullptr, t);
            }
            // Done here because only the thread that created a window can destroy it.
            DestroyWindow(hwnd);
        });
        while (!hwnd)
            std::this_thread::yield();
    }
    ~WorkerWindow()
    {
        // Set before the post, so the worker woken by WM_NULL finds it true. The join keeps the
        // members alive until the worker is done with them.
        stop = true;
        PostMessageW(hwnd, WM_NULL, 0, 0);
        thread.join();
    }
};

}  // namespace

TEST_F(UserTest, CrossThreadSendBlocksUntilHandledAndServesSendsBack)
{
    HWND mine = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    rec.handler = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != WM_USER + 5)
            return false;
        r = static_cast<LRESULT>(wp) * 2;
        return true;
    };
    // Static, like handledOn, so the worker's callback can use them without a capture.
    static std::atomic<HWND> caller{nullptr};
    caller = mine;
    static std::atomic<DWORD> handledOn{0};
    WorkerWindow worker([](HWND, UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != WM_USER + 1)
            return false;
        handledOn = GetCurrentThreadId();
        // Sends back to the waiting thread while it waits for this answer.
        r = SendMessageW(caller, WM_USER + 5, wp + 1, 0) + 1;
        return true;
    });
    // The worker gets 20 and sends 21 back, this thread answers 42 while it waits, and the worker
    // adds 1: 43.
    EXPECT_EQ(SendMessageW(worker.hwnd, WM_USER + 1, 20, 0), 43);
    EXPECT_NE(handledOn.load(), GetCurrentThreadId()) << "handled on the window's own thread";
    EXPECT_EQ(rec.Count(mine, WM_USER + 5), 1);
}

TEST_F(UserTest, SendToWindowOfEndedThreadReturnsZero)
{
    HWND orphan = nullptr;
    std::thread([&] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"Orphan";
        RegisterClassExW(&wc);
        orphan = CreateWindowExW(0, L"Orphan", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }).join();
    EXPECT_FALSE(IsWindow(orphan)) << "a thread's windows end with it";
    // Nobody is left to answer, so the send must fail with 0 rather than wait.
    EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0);
}

TEST_F(UserTest, PostFromAnotherThreadWakesGetMessage)
{
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    // The post may land before or after GetMessageW begins to wait; the result is the same.
    std::thread poster([w] { PostMessageW(w, WM_USER + 9, 1, 2); });
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, w, WM_USER + 9, WM_USER + 9));
    EXPECT_EQ(msg.lParam, 2);
    poster.join();
}

// The first time the thread of the user interface waits for messages, and not before, the
// callback runs there, once; one asked for afterwards runs at once. In a process of its own,
// since only a process's first wait counts.
TEST_F(UserTest, FirstWaitOfTheEventThreadRunsItsCallbackOnce)
{
    // This style runs the test program anew for the child instead of only forking, so waits of
    // earlier tests do not count there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<int> calls{0};
            static std::atomic<DWORD> caller{0};
            WhenEventThreadFirstWaits([] {
                caller = GetCurrentThreadId();
                ++calls;
            });
            HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
            MSG msg;
            PostMessageW(w, WM_USER + 1, 0, 0);
            GetMessageW(&msg, w, WM_USER + 1, WM_USER + 1); // there already: no wait
            if (calls != 0)
                std::_Exit(1);
            // Posted only once the callback has run (or after ten seconds, to end a failing run):
            // the loop below must wait for it.
            std::thread poster([w] {
                for (int i = 0; i < 1000 && calls == 0; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // If the callback never ran, this still ends the wait below, and the child then
                // exits with 2.
                PostMessageW(w, WM_USER + 2, 0, 0);
            });
            GetMessageW(&msg, w, WM_USER + 2, WM_USER + 2);
            poster.join();
            if (calls != 1 || caller != GetCurrentThreadId())
                std::_Exit(2);
            SetTimer(w, 1, 20, nullptr);
            GetMessageW(&msg, w, WM_TIMER, WM_TIMER);
            if (calls != 1)
                std::_Exit(3);
            static bool late = false;
            WhenEventThreadFirstWaits([] { late = true; });
            std::_Exit(late ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}
