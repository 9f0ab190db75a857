/*
 * Makes the child window that stands for a browser control and passes focus and destruction on to
 * that control. The link is the control's pointer in the window's GWLP_USERDATA:
 * CreateServerWindow stores it, the window procedure reads it, and DetachServerWindow or
 * WM_NCDESTROY sets it to zero. With zero there, the control hears nothing more.
 */
#include "platform/web/server_window.h"

#include "platform/user/winuser.h"
#include "platform/web/web_browser_control.h"

namespace {

WebBrowserControl* ControlOf(HWND window)
{
    return reinterpret_cast<WebBrowserControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK ServerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        // Null for messages sent while CreateWindowExW still runs, and after a detach.
        if (WebBrowserControl* control = ControlOf(window)) {
            if (WebEngineView* view = control->View())
                view->Focus();
        }
        return 0;
    case WM_GETDLGCODE:
        // The page takes every key, so that a dialog around it leaves Tab and Enter to it.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_NCDESTROY:
        if (WebBrowserControl* control = ControlOf(window)) {
            // Cleared before the call, so that nothing handled from then on finds the control
            // through this window.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            control->OnServerWindowDestroyed();
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterServerClass()
{
    // Runs once and keeps its result: after a failed registration, later calls return false
    // without trying again.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ServerWindowProc;
        wc.lpszClassName = kServerWindowClass;
        return RegisterClassW(&wc) != 0;
    }();
    return registered;
}

} // namespace

HWND CreateServerWindow(HWND parent, const RECT& rect, WebBrowserControl* control)
{
    if (!RegisterServerClass())
        return nullptr;
    HWND window = CreateWindowExW(0, kServerWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                  nullptr, nullptr);
    if (window != nullptr)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    return window;
}

void DetachServerWindow(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}
