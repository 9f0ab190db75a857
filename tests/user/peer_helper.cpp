// The other process of the cross-process window tests: one visible window on a named headless
// desktop. It prints its handle, then a line for each posted WM_USER + 2, and answers:
//   WM_USER + 1  wParam * 2
//   WM_USER + 3  sends WM_USER + 10 (wParam 5) to the window in wParam, answers that result + 1
//   WM_USER + 4  does not answer for 30 seconds
//   WM_CLOSE     ends the process
#include "platform/backend/headless/headless_backend.h"
#include "platform/user/winuser.h"

#include <unistd.h>

#include <cstdio>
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DESKTOP\n", argv[0]);
        return 2;
    }
    auto backend = std::make_unique<HeadlessBackend>();
    backend->SetDesktopName(argv[1]);
    SetWindowBackend(std::move(backend));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HelperProc;
    wc.lpszClassName = L"PeerHelper";
    RegisterClassExW(&wc);
    std::wstring title = L"peer helper " + std::to_wstring(getpid());
    HWND hwnd = CreateWindowExW(0, L"PeerHelper", title.c_str(), WS_POPUP | WS_VISIBLE, 10, 20, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    if (!hwnd)
        return 1;
    std::printf("%ld\n", static_cast<long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
