/*
 * Logs the messages that reach the test windows and marks each as sent or taken from the queue.
 * Pump announces a queued message through Dispatching before delivering it. The window procedures
 * then call Enter before handling a message and Leave afterwards, and Enter compares the arrival
 * with the announcement. The procedures share the one recorder that TheRecorder returns, so nested
 * messages from several windows land in a single log in order of arrival.
 */
#include "user_test_support.h"

#include "platform/core/process.h"

#include <algorithm>

namespace {

// Logging before handling puts a message ahead of those its handling sends. A handler that returns
// true supplies the result itself; otherwise DefWindowProcW does.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Recorder& r = TheRecorder();
    r.Enter(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (!r.handler || !r.handler(hwnd, message, wParam, lParam, result))
        result = DefWindowProcW(hwnd, message, wParam, lParam);
    r.Leave();
    return result;
}

// The procedures that watched windows had before.
std::map<HWND, WNDPROC>& WatchedProcs()
{
    static std::map<HWND, WNDPROC> procs;
    return procs;
}

LRESULT CALLBACK WatchingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Recorder& r = TheRecorder();
    // Copied before the call, because handling the message may destroy the window, and the nested
    // WM_NCDESTROY erases this entry.
    WNDPROC original = WatchedProcs()[hwnd];
    r.Enter(hwnd, message, wParam, lParam);
    LRESULT result = CallWindowProcW(original, hwnd, message, wParam, lParam);
    r.Leave();
    // WM_NCDESTROY is a window's last message. Without the erase, a reused handle could find a
    // stale procedure.
    if (message == WM_NCDESTROY)
        WatchedProcs().erase(hwnd);
    return result;
}

BOOL CALLBACK DestroyEach(HWND hwnd, LPARAM)
{
    DestroyWindow(hwnd);
    return TRUE;
}

}  // namespace

Recorder& TheRecorder()
{
    static Recorder recorder;
    return recorder;
}

// An empty filter lets all of the window's messages through.
std::vector<UINT> Recorder::MessagesOf(HWND hwnd, const std::vector<UINT>& only) const
{
    std::vector<UINT> out;
    for (const auto& entry : log)
        if (entry.hwnd == hwnd && (only.empty() || std::find(only.begin(), only.end(), entry.message) != only.end()))
            out.push_back(entry.message);
    return out;
}

void Recorder::Watch(HWND hwnd)
{
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingProc)));
    // The old procedure must be stored before the next message arrives, since WatchingProc looks
    // it up there.
    ASSERT_NE(previous, nullptr);
    WatchedProcs()[hwnd] = previous;
}

void Recorder::Dispatching(const MSG& msg)
{
    m_dispatching = msg;
    m_hasDispatching = true;
    m_dispatchDepth = m_depth;
}

// A message counts as posted if it matches the announced one in all four fields at the same
// nesting depth. WM_ERASEBKGND sent during WM_PAINT is one level deeper, so it counts as sent.
// Clearing the flag makes an identical later message count as sent too.
void Recorder::Enter(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool posted = m_hasDispatching && m_depth == m_dispatchDepth && m_dispatching.hwnd == hwnd &&
                  m_dispatching.message == message && m_dispatching.wParam == wParam &&
                  m_dispatching.lParam == lParam;
    if (posted)
        m_hasDispatching = false;
    log.push_back(Logged{hwnd, message, wParam, lParam, posted});
    ++m_depth;
}

int Recorder::Count(HWND hwnd, UINT message) const
{
    return static_cast<int>(std::count_if(log.begin(), log.end(),
                                          [&](const Logged& e) { return e.hwnd == hwnd && e.message == message; }));
}

void UserTest::SetUp()
{
    auto backend = std::make_unique<HeadlessBackend>();
    // The raw pointer is taken before the move hands over ownership.
    screen = backend.get();
    screen->SetScreenSize(1920, 1080);
    screen->SetTaskbarHeight(40);
    SetWindowBackend(std::move(backend));
    // A class name can be registered once per process, while SetUp runs for each test.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"Recorder";
        ASSERT_NE(RegisterClassExW(&wc), 0);
        registered = true;
    }
    rec.handler = nullptr;
    rec.Clear();
}

void UserTest::TearDown()
{
    // The handler goes first, so that it cannot interfere with the destruction messages.
    rec.handler = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), DestroyEach, 0);
    Pump();
    rec.Clear();
}

HWND UserTest::MakeWindow(DWORD style, int x, int y, int cx, int cy, HWND parent, UINT id, DWORD exStyle, LPCWSTR cls)
{
    return CreateWindowExW(exStyle, cls, L"test", style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

void UserTest::Pump(HWND dialog)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PeekMessageW has removed the quit message, so it is posted again for an outer loop
            // to find.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        rec.Dispatching(msg);
        // A dialog gets the message first; translation and dispatch are skipped if it took it.
        if (!dialog || !IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        rec.Dispatched();
    }
}

bool UserTest::PumpUntil(const std::function<bool()>& done, int maxWaits)
{
    // Zero waits still pump and test once, through the lines after the loop.
    for (int i = 0; i < maxWaits; ++i) {
        Pump();
        if (done())
            return true;
        // Wait for the next message (a timer or another thread), at most a little while.
        UINT_PTR guard = SetTimer(nullptr, 0, 20, nullptr);
        WaitMessage();
        KillTimer(nullptr, guard);
    }
    Pump();
    return done();
}
