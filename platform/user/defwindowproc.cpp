// The default behaviour of a window for the messages the client relies on: frame and text,
// cursor, activation by the mouse, caption dragging, system commands, closing, keyboard
// shortcuts of the system, background erasing and control colours.
#include "platform/gdi/gdi.h"
#include "platform/user/window_internals.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// Copies the parent's handle out under the lock, so callers can send it messages with the lock
// released. Null means a window without a parent or a handle that no longer resolves.
HWND ParentOf(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w ? w->parent : nullptr;
}

// Stores the text and, for a window without a parent that has a native window, passes it on as the
// native title. WM_SETTEXT and window creation both come through here; FALSE means the handle is
// unknown.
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
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set. A plain nonzero
        // test would take a window with only a border for one with a title bar.
        caption = (w->style & WS_CAPTION) == WS_CAPTION;
    }
    // The frame is painted after the guard's scope ends, which is why the caption test was copied
    // into a local.
    if (caption && IsWindowVisible(hwnd))
        PaintNonClient(hwnd);
    return TRUE;
}

// `max` counts the terminating null: a 7-character text with max 5 copies 4 characters, writes the
// null at index 4 and returns 4. A null buffer or a zero max returns before `max - 1` could wrap
// around.
LRESULT GetText(HWND hwnd, WPARAM max, LPWSTR buffer)
{
    if (!buffer || !max)
        return 0;
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    if (!w)
        return 0;
    size_t n = std::min(w->text.size(), static_cast<size_t>(max) - 1);
    w->text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

// Returns 1 once the client area is filled. With no class brush it draws nothing and returns 0,
// which tells the sender that the background still needs erasing.
LRESULT EraseBackground(HWND hwnd, HDC dc)
{
    HBRUSH brush;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w || !w->cls || !w->cls->background)
            return 0;
        brush = w->cls->background;
    }
    // A class brush may be a system colour index plus one.
    auto value = reinterpret_cast<ULONG_PTR>(brush);
    // COLOR_WINDOW is 5, so a class stores it as 6 and the subtraction gives 5 back. Values above
    // COLOR_HOTLIGHT + 1 are taken as real brush handles.
    if (value > 0 && value <= COLOR_HOTLIGHT + 1)
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    return 1;
}

// The parent is asked first, and a true answer ends the search. A parent that leaves the message
// to this default asks its own parent in turn, so the question climbs to the top before any window
// picks a cursor for itself.
LRESULT SetDefaultCursor(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (HWND parent = ParentOf(hwnd))
        if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    // Hit codes are signed: HTERROR is -2 and arrives as 0xFFFE. Without the cast to short it
    // would read as 65534 and miss its case.
    short hit = static_cast<short>(LOWORD(lParam));
    UINT mouse = HIWORD(lParam);
    switch (hit) {
    case HTCLIENT: {
        HCURSOR cursor;
        {
            // SetCursor takes the window lock itself, so the class cursor is copied out here and
            // set after this guard has gone.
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
        // The high word names the mouse message behind the request, so only a button press beeps
        // and mere movement stays silent.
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
    // The low four bits of a system command carry extra information. A caption drag arrives as
    // SC_MOVE | HTCAPTION, 0xF012, and the mask brings it back to SC_MOVE, 0xF010.
    switch (command & 0xFFF0) {
    case SC_CLOSE: {
        bool noClose;
        {
            WmGuard guard(WmLock());
            Window* w = LookupWindow(hwnd);
            // A window that has already gone counts as one that refuses to close, so no WM_CLOSE
            // is sent to a dead handle.
            noClose = !w || (w->cls && (w->cls->style & CS_NOCLOSE));
        }
        // Closing is only a request here: the window's procedure may answer WM_CLOSE itself, and
        // the window is destroyed only if the message comes back to OnClose.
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
        // Only a window in its normal state can be dragged; a maximised or minimised one ignores
        // the command.
        if (!IsZoomed(hwnd) && !IsIconic(hwnd))
            RunMoveLoop(hwnd);
        return 0;
    default:
        return 0;
    }
}

// Derives WM_MOVE and WM_SIZE from the position change. A window procedure that handles
// WM_WINDOWPOSCHANGED without passing it on here does not get these two messages from this path.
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
            // The client rectangle is held relative to the window's corner: rect.left 100 and
            // client.left 4 give an origin of 104.
            origin = POINT{w->rect.left + w->client.left, w->rect.top + w->client.top};
        }
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (!(pos->flags & SWP_NOSIZE)) {
        RECT client{};
        // Read only now, because the WM_MOVE handler has already run and may have changed the
        // size.
        GetClientRect(hwnd, &client);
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
    // The extra info of the current message holds the backend's token for the native event. Zero
    // means that no native event is held for this key, so there is nothing to hand over.
    LPARAM nativeKey = GetMessageExtraInfo();
    if (!backend || nativeKey == 0)
        return;
    {
        WmGuard guard(WmLock());
        Window* w = LookupWindow(hwnd);
        if (!w || !w->nativeView)
            return;
    }
    // Called with the lock released, after checking that the window still exists and still has its
    // native view.
    backend->DeliverNativeKey(hwnd, nativeKey, static_cast<UINT>(virtualKey), down);
}

// ---- Messages: one handler each, found through the table of DefWindowProcW ----

using MessageHandler = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The casts to short keep negative coordinates, which occur on a screen left of or above the
// primary one: 0xFFF6 becomes -10, not 65526.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// Edit and list box controls get the window colours, the other controls the button face. The
// returned brush belongs to the system, so the receiver must not delete it.
LRESULT OnCtlColor(HWND, UINT message, WPARAM wParam, LPARAM)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

// The non-client area: frame insets, hit test, painting.

LRESULT OnNcCreate(HWND hwnd, UINT, WPARAM, LPARAM lParam)
{
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // The name may be a resource number instead of a pointer; reading that as a string would
    // crash, so it is left out.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
        SetText(hwnd, cs->lpszName);
    return TRUE;
}

LRESULT OnNcCalcSize(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam)
{
    // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
    // window; otherwise it points to a bare RECT. Either way the rectangle is shrunk in place to
    // the client area.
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
    // A window smaller than its frame gets an empty client area, never a negative one: width 10
    // with insets of 8 gives left 8 and right 2, and right is then raised to 8.
    if (rect->right < rect->left)
        rect->right = rect->left;
    if (rect->bottom < rect->top)
        rect->bottom = rect->top;
    return 0;
}

LRESULT OnNcHitTest(HWND hwnd, UINT, WPARAM, LPARAM lParam) { return NonClientHitTest(hwnd, PointOf(lParam)); }

LRESULT OnNcPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PaintNonClient(hwnd);
    return 0;
}

LRESULT OnNcActivate(HWND hwnd, UINT, WPARAM, LPARAM)
{
    if (IsWindowVisible(hwnd))
        PaintNonClient(hwnd);
    // TRUE lets the change of activation go ahead; FALSE would refuse it when the window is being
    // deactivated.
    return TRUE;
}

// Text, icon, font and cursor.

LRESULT OnSetText(HWND hwnd, UINT, WPARAM, LPARAM lParam) { return SetText(hwnd, reinterpret_cast<LPCWSTR>(lParam)); }

LRESULT OnGetText(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam)
{
    return GetText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
}

// Counts characters without the terminating null, so a caller needs a buffer one larger to get the
// whole text through WM_GETTEXT.
LRESULT OnGetTextLength(HWND hwnd, UINT, WPARAM, LPARAM)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

LRESULT OnSetIcon(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam)
{
    return reinterpret_cast<LRESULT>(SetWindowIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam)));
}

LRESULT OnGetIcon(HWND hwnd, UINT, WPARAM wParam, LPARAM) { return reinterpret_cast<LRESULT>(GetWindowIcon(hwnd, wParam)); }

LRESULT OnSetCursor(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam) { return SetDefaultCursor(hwnd, wParam, lParam); }

LRESULT OnGetFont(HWND hwnd, UINT, WPARAM, LPARAM)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w ? reinterpret_cast<LRESULT>(w->font) : 0;
}

// Keeps the handle as given, without copying the font. Painting code gets it back through
// WM_GETFONT, as the button does.
LRESULT OnSetFont(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    WmGuard guard(WmLock());
    if (Window* w = LookupWindow(hwnd))
        w->font = reinterpret_cast<HFONT>(wParam);
    return 0;
}

// Activation and focus.

LRESULT OnMouseActivate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A nonzero answer from the parent wins, so a parent can keep a click on its child from
    // activating the window. A parent without a view of its own ends up here too and answers
    // MA_ACTIVATE.
    if (HWND parent = ParentOf(hwnd))
        if (LRESULT r = SendMessageW(parent, message, wParam, lParam))
            return r;
    return MA_ACTIVATE;
}

LRESULT OnActivate(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    // A nonzero high word means the window is minimised, and then it takes no focus.
    if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND focus = GetFocus();
        // Focus already on the window or one of its descendants stays there; setting it regardless
        // would pull it away from a child control.
        if (focus != hwnd && !IsChild(hwnd, focus))
            SetFocus(hwnd);
    }
    return 0;
}

// The mouse on the frame, and context menus.

LRESULT OnNcLButtonDown(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam)
{
    // The frame's parts become WM_SYSCOMMAND messages rather than direct calls, so the window's
    // procedure can step in before SysCommand acts.
    switch (static_cast<short>(wParam)) {
    case HTCAPTION: SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); break;
    case HTCLOSE: SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
    case HTMINBUTTON: SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
    case HTMAXBUTTON: SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam); break;
    default: break;
    }
    return 0;
}

LRESULT OnNcLButtonDblClk(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam)
{
    // Only a window with a maximise box toggles its size on a caption double click.
    if (static_cast<short>(wParam) == HTCAPTION && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
        SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
    return 0;
}

LRESULT OnRButtonUp(HWND hwnd, UINT, WPARAM, LPARAM lParam)
{
    POINT p = PointOf(lParam);
    // WM_CONTEXTMENU carries screen coordinates while WM_RBUTTONUP has client ones: point (10, 20)
    // in a client area at (300, 200) becomes (310, 220). The non-client version below already has
    // a screen point and passes it on unchanged.
    ClientToScreen(hwnd, &p);
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
    return 0;
}

LRESULT OnNcRButtonUp(HWND hwnd, UINT, WPARAM, LPARAM lParam)
{
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
    return 0;
}

// Context menus, the wheel and help requests go up to the parent.
LRESULT ToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each parent that leaves the message to this default sends it one level higher, until a
    // window handles it or the top is reached and 0 comes back.
    if (HWND parent = ParentOf(hwnd))
        return SendMessageW(parent, message, wParam, lParam);
    return 0;
}

// System commands, closing and keys.

LRESULT OnSysCommand(HWND hwnd, UINT, WPARAM wParam, LPARAM) { return SysCommand(hwnd, wParam); }

LRESULT OnClose(HWND hwnd, UINT, WPARAM, LPARAM)
{
    DestroyWindow(hwnd);
    return 0;
}

LRESULT OnSysKeyDown(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam)
{
    // Bit 29 of lParam is set while Alt is held. Alt+F4 closes the root window even when a child
    // has the focus, and returns before the key could reach an embedded view.
    if (wParam == VK_F4 && (lParam & (1 << 29))) {
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    DeliverKeyToView(hwnd, wParam, true);
    return 0;
}

LRESULT OnKey(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    // WM_KEYUP and WM_SYSKEYUP both count as a release; WM_SYSKEYDOWN has its own handler above.
    DeliverKeyToView(hwnd, wParam, message == WM_KEYDOWN);
    return 0;
}

// Painting and placement.

LRESULT OnEraseBkgnd(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
}

LRESULT OnPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    // BeginPaint validates the update region even though nothing is drawn. Without the pair the
    // region would stay dirty and WM_PAINT would keep coming.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnWindowPosChanged(HWND hwnd, UINT, WPARAM, LPARAM lParam)
{
    return WindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
}

LRESULT OnCancelMode(HWND hwnd, UINT, WPARAM, LPARAM)
{
    // Releases the capture only if this window holds it, so another window's drag is not broken
    // off.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return 0;
}

LRESULT OnQueryEndSession(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

const std::unordered_map<UINT, MessageHandler>& Handlers()
{
    // Built on first use and deliberately never freed, so messages handled while the program's
    // static objects are being destroyed still find the table.
    static const auto& handlers = *new std::unordered_map<UINT, MessageHandler>{
        {WM_NCCREATE, OnNcCreate},
        {WM_NCCALCSIZE, OnNcCalcSize},
        {WM_NCHITTEST, OnNcHitTest},
        {WM_NCPAINT, OnNcPaint},
        {WM_NCACTIVATE, OnNcActivate},
        {WM_SETTEXT, OnSetText},
        {WM_GETTEXT, OnGetText},
        {WM_GETTEXTLENGTH, OnGetTextLength},
        {WM_SETICON, OnSetIcon},
        {WM_GETICON, OnGetIcon},
        {WM_SETCURSOR, OnSetCursor},
        {WM_GETFONT, OnGetFont},
        {WM_SETFONT, OnSetFont},
        {WM_MOUSEACTIVATE, OnMouseActivate},
        {WM_ACTIVATE, OnActivate},
        {WM_NCLBUTTONDOWN, OnNcLButtonDown},
        {WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk},
        {WM_RBUTTONUP, OnRButtonUp},
        {WM_NCRBUTTONUP, OnNcRButtonUp},
        {WM_CONTEXTMENU, ToParent},
        {WM_MOUSEWHEEL, ToParent},
        {WM_HELP, ToParent},
        {WM_SYSCOMMAND, OnSysCommand},
        {WM_CLOSE, OnClose},
        {WM_SYSKEYDOWN, OnSysKeyDown},
        {WM_KEYDOWN, OnKey},
        {WM_KEYUP, OnKey},
        {WM_SYSKEYUP, OnKey},
        {WM_ERASEBKGND, OnEraseBkgnd},
        {WM_PAINT, OnPaint},
        {WM_WINDOWPOSCHANGED, OnWindowPosChanged},
        {WM_CANCELMODE, OnCancelMode},
        {WM_QUERYENDSESSION, OnQueryEndSession},
    };
    return handlers;
}

}  // namespace

LRESULT WINAPI DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control colour messages share one handler and are not in the table, so they must be
    // caught before the lookup. A message found in neither place returns 0.
    if (IsCtlColorMessage(message))
        return OnCtlColor(hwnd, message, wParam, lParam);
    auto handler = Handlers().find(message);
    return handler == Handlers().end() ? 0 : handler->second(hwnd, message, wParam, lParam);
}
