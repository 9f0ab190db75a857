// The default behaviour of a window for the messages the client relies on: frame and text,
// cursor, activation by the mouse, caption dragging, system commands, closing, keyboard
// shortcuts of the system, background erasing and control colours.
#include "platform/gdi/gdi.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds the lock for the lookup only, so callers can send messages to the parent without holding
// it.
HWND ParentOf(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w ? w->parent : nullptr;
}

LRESULT SetText(HWND hwnd, LPCWSTR text)
{
    bool caption;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w)
            return FALSE;
        w->text = text ? text : L"";
        if (!w->parent && w->nativeCreated)
            if (WindowBackend* backend = GetWindowBackend())
                backend->SetNativeWindowTitle(hwnd, w->text);
        // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Testing for nonzero would
        // also accept a window with just a border, so the whole mask is compared.
        caption = (w->style & WS_CAPTION) == WS_CAPTION;
    }
    // Painting happens after the lock scope has ended, with the caption flag carried out of it.
    if (caption && IsWindowVisible(hwnd))
        PaintNonClient(hwnd);
    return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM max, LPWSTR buffer)
{
    if (!buffer || !max)
        return 0;
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return 0;
    // The terminator counts towards max: with max 5 and the text "Caption", four characters are
    // copied, the zero goes to index 4 and the result is 4.
    size_t n = std::min(w->text.size(), static_cast<size_t>(max) - 1);
    w->text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT EraseBackground(HWND hwnd, HDC dc)
{
    HBRUSH brush;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        // Without a class brush the answer is 0, which tells the sender that the background was
        // not erased.
        if (!w || !w->cls || !w->cls->background)
            return 0;
        brush = w->cls->background;
    }
    // A class brush may be a system colour index plus one.
    auto value = reinterpret_cast<ULONG_PTR>(brush);
    // COLOR_WINDOW is index 5, so a class stores it as 6 and the subtraction gives 5 back. The
    // offset keeps index 0 distinct from a null brush. Larger values are real brush handles.
    if (value > 0 && value <= COLOR_HOTLIGHT + 1)
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    return 1;
}

LRESULT SetDefaultCursor(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // The parent is asked before this window looks at its own cursor, and a nonzero answer ends
    // the matter. A parent that also ends up here asks its own parent first, so the outermost
    // window has the first say.
    if (HWND parent = ParentOf(hwnd))
        if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    // Some hit codes are negative. HTERROR is -2 and arrives as 0xFFFE; without the cast to short
    // it would read as 65534 and miss its case.
    short hit = static_cast<short>(LOWORD(lParam));
    UINT mouse = HIWORD(lParam);
    switch (hit) {
    case HTCLIENT: {
        HCURSOR cursor;
        {
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            cursor = w && w->cls ? w->cls->cursor : nullptr;
        }
        if (cursor) {
            SetCursor(cursor);
            return TRUE;
        }
        return FALSE;
    }
    case HTERROR:
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
            MessageBeep(0);
        return FALSE;
    case HTLEFT:
    case HTRIGHT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    case HTTOP:
    case HTBOTTOM:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
        return TRUE;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENESW));
        return TRUE;
    default:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
}

LRESULT SysCommand(HWND hwnd, WPARAM command)
{
    // The low four bits can carry a hit code. A caption drag sends SC_MOVE | HTCAPTION, 0xF012,
    // and the mask brings it back to 0xF010, which is SC_MOVE.
    switch (command & 0xFFF0) {
    case SC_CLOSE: {
        bool noClose;
        {
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            // A window that no longer exists counts as not closable. The lock is released before
            // WM_CLOSE is sent, because that message runs the window's own code.
            noClose = !w || (w->cls && (w->cls->style & CS_NOCLOSE));
        }
        if (!noClose)
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        return 0;
    case SC_MOVE:
        // A maximized or minimized window is not dragged.
        if (!IsZoomed(hwnd) && !IsIconic(hwnd))
            RunMoveLoop(hwnd);
        return 0;
    default:
        return 0;
    }
}

// WM_MOVE and WM_SIZE originate here, from the flags of the position change. A window procedure
// that handles WM_WINDOWPOSCHANGED without passing it on gets neither from this path.
LRESULT WindowPosChanged(HWND hwnd, const WINDOWPOS* pos)
{
    if (!pos)
        return 0;
    if (!(pos->flags & SWP_NOMOVE)) {
        POINT origin{0, 0};
        {
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            if (!w)
                return 0;
            // The client rectangle is relative to the window rectangle, so the origin is their
            // sum: a window at 100 with a client offset of 4 reports 104.
            origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
        }
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (!(pos->flags & SWP_NOSIZE)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        // Read after WM_MOVE was sent, so it reflects what the handler of that message may have
        // changed.
        WPARAM type = IsZoomed(hwnd) ? SIZE_MAXIMIZED : IsIconic(hwnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessageW(hwnd, WM_SIZE, type, MAKELPARAM(client.right, client.bottom));
    }
    return 0;
}

// A key that went through the message loop unconsumed reaches the embedded view (the web
// page) whose window it was typed into: the backend hands over the native event it held.
void DeliverKeyToView(HWND hwnd, WPARAM virtualKey, bool down)
{
    WindowBackend* backend = GetWindowBackend();
    // The extra info belongs to the message last retrieved by this thread, so this works only
    // while that key message is being handled. Zero means there is no native event to hand over.
    LPARAM nativeKey = GetMessageExtraInfo();
    if (!backend || nativeKey == 0)
        return;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w || !w->nativeView)
            return;
    }
    backend->DeliverNativeKey(hwnd, nativeKey, static_cast<UINT>(virtualKey), down);
}

}  // namespace

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The text background and the returned brush use the same system colour, so the area behind
    // the letters matches the rest of the control. Edit and list boxes get the window colour, the
    // others the button face.
    if (IsCtlColorMessage(message)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // A name may be a resource number instead of a pointer; such a value must not be read as
        // text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            SetText(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // With a nonzero wParam the rectangle is the first one in NCCALCSIZE_PARAMS, otherwise
        // lParam points to it directly. Either way it enters as the window rectangle and is shrunk
        // in place to the client rectangle.
        RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return 0;
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        RECT in = NonClientInsets(style, exStyle);
        rect->left += in.left;
        rect->top += in.top;
        rect->right -= in.right;
        rect->bottom -= in.bottom;
        // Insets wider than the window would turn the rectangle inside out. With left 0, right 10
        // and insets of 8, the edges become 8 and 2; right is then raised to 8, giving an empty
        // width.
        if (rect->right < rect->left)
            rect->right = rect->left;
        if (rect->bottom < rect->top)
            rect->bottom = rect->top;
        return 0;
    }
    case WM_NCHITTEST:
        // Screen coordinates can be negative on a monitor left of or above the primary one, so
        // each half is sign-extended.
        return NonClientHitTest(hwnd, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    case WM_NCPAINT:
        PaintNonClient(hwnd);
        return 0;
    case WM_NCACTIVATE:
        if (IsWindowVisible(hwnd))
            PaintNonClient(hwnd);
        return TRUE;
    case WM_SETTEXT:
        return SetText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return GetText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        // The length excludes the terminator, so a buffer for WM_GETTEXT needs one character more.
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETICON:
        return reinterpret_cast<LRESULT>(SetWindowIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam)));
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(GetWindowIcon(hwnd, wParam));
    case WM_SETCURSOR:
        return SetDefaultCursor(hwnd, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // An ancestor can decide for its children, for example by refusing activation; 0 means it
        // has no opinion.
        if (HWND parent = ParentOf(hwnd))
            if (LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        return MA_ACTIVATE;
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized, and it then gets no focus. Focus
        // already inside the window is left alone, so a focused child does not lose it.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus))
                SetFocus(hwnd);
        }
        return 0;
    // Clicks on the frame become system commands instead of acting directly, so a window procedure
    // can intercept WM_SYSCOMMAND before SysCommand carries it out.
    case WM_NCLBUTTONDOWN:
        switch (static_cast<short>(wParam)) {
        case HTCAPTION:
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            break;
        case HTCLOSE:
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            break;
        case HTMINBUTTON:
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
            break;
        case HTMAXBUTTON:
            SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption toggles the size only for windows that have a maximize
        // box.
        if (static_cast<short>(wParam) == HTCAPTION && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
            SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    case WM_RBUTTONUP: {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Button messages carry client coordinates but WM_CONTEXTMENU carries screen coordinates.
        // The non-client variant below is already in screen coordinates and is passed on
        // unchanged.
        ClientToScreen(hwnd, &p);
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_HELP:
        // Unhandled, these climb from parent to parent until a window procedure consumes them; a
        // window without a parent answers 0.
        if (HWND parent = ParentOf(hwnd))
            return SendMessageW(parent, message, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        return SysCommand(hwnd, wParam);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 says Alt was down. The command goes to the root window, so Alt+F4 closes the
        // top-level window even when a child has the focus.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        DeliverKeyToView(hwnd, wParam, true);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // WM_SYSKEYDOWN was delivered above, so of these three only WM_KEYDOWN is a press.
        DeliverKeyToView(hwnd, wParam, message == WM_KEYDOWN);
        return 0;
    case WM_ERASEBKGND:
        return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // An empty paint cycle still validates the update region; without it the window would keep
        // receiving WM_PAINT.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_WINDOWPOSCHANGED:
        return WindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_GETFONT: {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_SETFONT: {
        WmGuard guard(WmLock());
        // Only the handle is stored, so the sender still owns the font and must keep it alive
        // while the window uses it.
        if (Window* w = LookupWindow(hwnd))
            w->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    }
    default:
        return 0;
    }
}
