// Ends the process while worker threads still send to a window of the main thread, some of them
// ending at that very moment and some sending to the window after it is gone. The process must
// end cleanly: exit code 0, no sanitizer report.
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/systime.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<HWND> g_target{nullptr};

// Sends until the process ends; every send after the window is gone answers 0.
UINT SendForever(LPVOID)
{
    for (;;)
        ::SendMessageW(g_target.load(), WM_COMMAND, 1, 0);
}

// Sends a few times and ends, so thread endings meet the process's end.
UINT SendAndEnd(LPVOID count)
{
    for (INT_PTR i = 0; i < reinterpret_cast<INT_PTR>(count); ++i)
        ::SendMessageW(g_target.load(), WM_COMMAND, 1, 0);
    return 0;
}

}  // namespace

int main()
{
    SetWindowBackend(std::make_unique<HeadlessBackend>());
    CWnd receiver;
    if (!receiver.CreateEx(0, nullptr, L"receiver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
        return 2;
    g_target = receiver.m_hWnd;
    for (int i = 0; i < 4; ++i)
        AfxBeginThread(&SendForever, nullptr);
    for (INT_PTR i = 0; i < 16; ++i)
        AfxBeginThread(&SendAndEnd, reinterpret_cast<LPVOID>(i * 3));

    // Serve the sends for a while, then drop the window and end with the workers still going.
    MSG msg;
    for (int served = 0; served < 400;) {
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
            ++served;
        } else {
            ++served;
            ::Sleep(0);
        }
    }
    receiver.DestroyWindow();
    return 0;
}
