// The other process of the cross-process window tests: one visible window on a named headless
// desktop. It prints its handle, then a line for each posted WM_USER + 2, and answers:
//   WM_USER + 1  wParam * 2
//   WM_USER + 3  sends WM_USER + 10 (wParam 5) to the window in wParam, answers that result + 1
//   WM_USER + 4  does not answer for 30 seconds
//   WM_USER + 5  the handle of a window it made and destroyed again
//   WM_USER + 6  the handle of a new child window of the window in wParam, at (0, 30), 200 x 100
//   WM_USER + 7  the handle of a new tooltip window (which takes no message of another process)
//   WM_CLOSE     ends the process
// Its window takes just these from other processes.
// Given a window handle after the desktop, its window is a child of that window instead (as a
// game window is of its frame): it announces itself with WM_USER + 20 (wParam: its handle) and
// prints "<handle> <answer>"; a handle that names no window ends it with code 3.
#include "platform/backend/headless/headless_backend.h"
#include "platform/user/commctrl.h"
#include "platform/user/winuser.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_USER + 1:
        return static_cast<LRESULT>(wParam * 2);
    case WM_USER + 2:
        std::printf("posted %lu\n", static_cast<unsigned long>(wParam));
        std::fflush(stdout);
        return 0;
    case WM_USER + 3:
        return SendMessageW(reinterpret_cast<HWND>(wParam), WM_USER + 10, 5, 0) + 1;
    case WM_USER + 4:
        sleep(30);
        return 0;
    case WM_USER + 5: {
        HWND gone = CreateWindowExW(0, L"PeerHelper", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        DestroyWindow(gone);
        return reinterpret_cast<LRESULT>(gone);
    }
    case WM_USER + 6:
        return reinterpret_cast<LRESULT>(CreateWindowExW(0, L"PeerHelper", L"", WS_CHILD | WS_VISIBLE, 0, 30, 200, 100,
                                                         reinterpret_cast<HWND>(wParam), nullptr, nullptr, nullptr));
    case WM_USER + 7:
        return reinterpret_cast<LRESULT>(
            CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr));
    case WM_CLOSE:
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DESKTOP [PARENT]\n", argv[0]);
        return 2;
    }
    HWND parent = argc == 3 ? reinterpret_cast<HWND>(std::strtoul(argv[2], nullptr, 10)) : nullptr;
    auto backend = std::make_unique<HeadlessBackend>();
    backend->SetDesktopName(argv[1]);
    SetWindowBackend(std::move(backend));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HelperProc;
    wc.lpszClassName = L"PeerHelper";
    RegisterClassExW(&wc);
    std::wstring title = L"peer helper " + std::to_wstring(getpid());
    HWND hwnd = CreateWindowExW(0, L"PeerHelper", title.c_str(), (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, 10, 20,
                                300, 200, parent, nullptr, nullptr, nullptr);
    if (!hwnd)
        return parent ? 3 : 1;
    for (UINT message = WM_USER + 1; message <= WM_USER + 7; ++message)
        ChangeWindowMessageFilterEx(hwnd, message, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(hwnd, WM_CLOSE, MSGFLT_ALLOW, nullptr);
    if (parent) {
        LRESULT answer = SendMessageW(parent, WM_USER + 20, reinterpret_cast<WPARAM>(hwnd), 0);
        std::printf("%ld %ld\n", static_cast<long>(reinterpret_cast<std::uintptr_t>(hwnd)), static_cast<long>(answer));
    } else {
        std::printf("%ld\n", static_cast<long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    }
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
