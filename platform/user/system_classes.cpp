// The classes every program finds registered: controls, dialogs, tooltips and the two
// system windows (desktop, taskbar).
#include "platform/user/controls.h"
#include "platform/user/window_class.h"

#include <mutex>

// Registers the built-in window classes by name through AddWindowClass, with its system flag set.
// EnsureSystemClasses does the work on its first call, and later calls change nothing.
ATOM AddWindowClass(const WNDCLASSEXW& wc, bool system);

void EnsureSystemClasses()
{
    static std::once_flag once;
    // A thread that calls during the first run waits for it to end, so no caller returns before
    // the classes exist.
    std::call_once(once, [] {
        HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        auto add = [&](LPCWSTR name, WNDPROC proc, UINT style, int extra) {
            WNDCLASSEXW wc{sizeof(WNDCLASSEXW), style, proc, 0, extra, nullptr, nullptr, arrow, nullptr, nullptr,
                           name, nullptr};
            AddWindowClass(wc, true);
        };
        add(L"Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0);
        add(L"Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, 0);
        // DLGWINDOWEXTRA reserves the per-window bytes that dialog data lives in.
        add(L"#32770", DefDlgProcW, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA);
        add(L"tooltips_class32", TooltipProc, CS_DBLCLKS | CS_SAVEBITS, 0);
        add(L"#32769", DefWindowProcW, 0, 0);
        add(L"Shell_TrayWnd", DefWindowProcW, 0, 0);
    });
}
