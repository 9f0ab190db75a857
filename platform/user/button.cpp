// The "Button" class: push buttons (plain and owner-drawn) and check boxes. A press captures
// the mouse; the click (BN_CLICKED) is reported on release inside the button. Owner-drawn
// buttons are painted by their parent through WM_DRAWITEM, after WM_CTLCOLORBTN, and report a
// quick second click as BN_DOUBLECLICKED instead of pressing again, as on Windows.
#include "platform/gdi/gdi.h"
#include "platform/user/controls.h"
#include "platform/user/window_internals.h"

#include <unordered_map>

namespace {

constexpr LONG_PTR kTracking = 0x100;  // pressed by the mouse, capture held
// Set while the space bar holds the button down. Both flags share controlState with the BST_ bits,
// and BM_GETSTATE masks them out of its answer.
constexpr LONG_PTR kSpaceDown = 0x200;

// Gives 0 for a window that no longer exists, and SetState then does nothing, so both can be
// called after a message whose handler destroyed the button.
LONG_PTR State(HWND hwnd)
{
    WmGuard guard(WmLock());
    Window* w = LookupWindow(hwnd);
    return w ? w->controlState : 0;
}

void SetState(HWND hwnd, LONG_PTR state)
{
    WmGuard guard(WmLock());
    if (Window* w = LookupWindow(hwnd))
        w->controlState = state;
}

UINT Type(HWND hwnd) { return static_cast<UINT>(GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK); }

// The parent handles this synchronously and may destroy the button in its handler, so callers in
// this file notify as their last step.
void Notify(HWND hwnd, UINT code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, HDC dc, UINT action)
{
    HWND parent = GetParent(hwnd);
    LONG_PTR state = State(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The parent is asked for a brush whatever the button type, so owner-drawn buttons get this
    // message ahead of WM_DRAWITEM.
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                                  reinterpret_cast<LPARAM>(hwnd)))
                          : nullptr;
    if (!IsWindow(hwnd))
        return;
    if (Type(hwnd) == BS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemAction = action;
        dis.itemState = ((state & BST_PUSHED) ? ODS_SELECTED : 0) | ((state & BST_FOCUS) ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = client;
        if (parent)
            SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // A plain push button: face, a frame that sinks while pressed, centred text.
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &client, GetSysColorBrush((state & BST_PUSHED) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
    wchar_t text[256];
    int n = GetWindowTextW(hwnd, text, 256);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    // Set after WM_CTLCOLORBTN, so a text colour the parent put into the DC there is replaced; for
    // a plain button its brush is what counts.
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT textRect = client;
    // The label moves one pixel right and down with the sinking frame.
    if (state & BST_PUSHED)
        OffsetRect(&textRect, 1, 1);
    DrawTextW(dc, text, n, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The DC goes back without the control's font selected in it.
    if (oldFont)
        SelectObject(dc, oldFont);
}

// Draws at once, as Windows does for state changes (pressing shows without waiting).
void PaintNow(HWND hwnd, UINT action)
{
    if (!IsWindowVisible(hwnd))
        return;
    // Drawing out of turn must not overtake the parent: a button that gets the focus while its
    // just shown dialog still waits for its first paint would otherwise be drawn, and answered
    // WM_CTLCOLORBTN, over a parent that has no pixels yet. The parent's pending area is painted
    // first, as parents always are before their children.
    if (HWND parent = GetParent(hwnd))
        RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    Paint(hwnd, dc, action);
    ReleaseDC(hwnd, dc);
}

// Returns early when nothing changes, so mouse moves within a pressed button cause no redraw. The
// state is stored before painting because Paint reads it back.
void SetPushed(HWND hwnd, bool pushed)
{
    LONG_PTR state = State(hwnd);
    if (((state & BST_PUSHED) != 0) == pushed)
        return;
    SetState(hwnd, pushed ? (state | BST_PUSHED) : (state & ~BST_PUSHED));
    PaintNow(hwnd, ODA_SELECT);
}

// The check state changes before the parent is told, so a BN_CLICKED handler that asks with
// BM_GETCHECK gets the new value. Types not listed here, such as BS_CHECKBOX, leave the change to
// the parent.
void Clicked(HWND hwnd)
{
    LONG_PTR state = State(hwnd);
    switch (Type(hwnd)) {
    case BS_AUTOCHECKBOX:
        SetState(hwnd, state ^ BST_CHECKED);
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked, checked, indeterminate: 0 becomes 1, 1 becomes 2, and 2 becomes (2 +
        // 1) % 3 = 0. The bits above the lowest two are kept.
        SetState(hwnd, (state & ~3) | (((state & 3) + 1) % 3));
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    case BS_AUTORADIOBUTTON:
        SetState(hwnd, state | BST_CHECKED);
        InvalidateRect(hwnd, nullptr, FALSE);
        break;
    default:
        break;
    }
    Notify(hwnd, BN_CLICKED);
}

bool NotifiesDoubleClicks(HWND hwnd)
{
    UINT type = Type(hwnd);
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY) || type == BS_OWNERDRAW || type == BS_RADIOBUTTON ||
           type == BS_USERBUTTON;
}

// ---- Messages: one handler each, found through the table of ButtonProc ----

using MessageHandler = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

bool InClient(HWND hwnd, POINT p)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    return PtInRect(&client, p) != 0;
}

LRESULT OnGetDlgCode(HWND hwnd, UINT, WPARAM, LPARAM)
{
    UINT type = Type(hwnd);
    if (type == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

// The mouse: a press captures and pushes, moving out and back lets go and pushes again, and a
// release inside a pushed button clicks it.

LRESULT OnLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM)
{
    SetCapture(hwnd);
    SetFocus(hwnd);
    SetState(hwnd, State(hwnd) | kTracking);
    SetPushed(hwnd, true);
    return 0;
}

LRESULT OnLButtonDblClk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!NotifiesDoubleClicks(hwnd))
        return OnLButtonDown(hwnd, message, wParam, lParam); // a second press like the first
    Notify(hwnd, BN_DOUBLECLICKED);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, UINT, WPARAM, LPARAM lParam)
{
    if ((State(hwnd) & kTracking) && GetCapture() == hwnd)
        SetPushed(hwnd, InClient(hwnd, PointOf(lParam)));
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd, UINT, WPARAM, LPARAM lParam)
{
    LONG_PTR state = State(hwnd);
    if (!(state & kTracking))
        return 0;
    SetState(hwnd, state & ~kTracking);
    bool pushed = (state & BST_PUSHED) != 0;
    SetPushed(hwnd, false);
    ReleaseCapture();
    if (pushed && InClient(hwnd, PointOf(lParam)))
        Clicked(hwnd);
    return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, UINT, WPARAM, LPARAM)
{
    if (State(hwnd) & kTracking) {
        SetState(hwnd, State(hwnd) & ~kTracking);
        SetPushed(hwnd, false);
    }
    return 0;
}

// The space bar pushes while held and clicks on release.

LRESULT OnKeyDown(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    if (wParam == VK_SPACE && !(State(hwnd) & kSpaceDown)) {
        SetState(hwnd, State(hwnd) | kSpaceDown);
        SetPushed(hwnd, true);
    }
    return 0;
}

LRESULT OnKeyUp(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    if (wParam == VK_SPACE && (State(hwnd) & kSpaceDown)) {
        SetState(hwnd, State(hwnd) & ~kSpaceDown);
        SetPushed(hwnd, false);
        Clicked(hwnd);
    }
    return 0;
}

// Focus.

LRESULT OnSetFocus(HWND hwnd, UINT, WPARAM, LPARAM)
{
    SetState(hwnd, State(hwnd) | BST_FOCUS);
    PaintNow(hwnd, ODA_FOCUS);
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY)
        Notify(hwnd, BN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, UINT, WPARAM, LPARAM)
{
    SetState(hwnd, State(hwnd) & ~(BST_FOCUS | kSpaceDown));
    if ((State(hwnd) & kTracking) && GetCapture() == hwnd)
        ReleaseCapture();
    SetPushed(hwnd, false);
    PaintNow(hwnd, ODA_FOCUS);
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY)
        Notify(hwnd, BN_KILLFOCUS);
    return 0;
}

// The button messages.

LRESULT OnGetState(HWND hwnd, UINT, WPARAM, LPARAM)
{
    return State(hwnd) & (BST_CHECKED | BST_INDETERMINATE | BST_PUSHED | BST_FOCUS);
}

LRESULT OnSetState(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    SetPushed(hwnd, wParam != 0);
    return 0;
}

LRESULT OnGetCheck(HWND hwnd, UINT, WPARAM, LPARAM) { return State(hwnd) & 3; }

LRESULT OnSetCheck(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    SetState(hwnd, (State(hwnd) & ~3) | (wParam & 3));
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnClick(HWND hwnd, UINT, WPARAM, LPARAM)
{
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
    return 0;
}

LRESULT OnSetStyle(HWND hwnd, UINT, WPARAM wParam, LPARAM lParam)
{
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK));
    if (lParam)
        InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

// Drawing: a new text or enabled state repaints.

LRESULT OnEnableOrSetText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return message == WM_SETTEXT ? r : 0;
}

LRESULT OnPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc)
        Paint(hwnd, dc, ODA_DRAWENTIRE);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnPrintClient(HWND hwnd, UINT, WPARAM wParam, LPARAM)
{
    Paint(hwnd, reinterpret_cast<HDC>(wParam), ODA_DRAWENTIRE);
    return 0;
}

const std::unordered_map<UINT, MessageHandler>& Handlers()
{
    static const auto& handlers = *new std::unordered_map<UINT, MessageHandler>{
        {WM_GETDLGCODE, OnGetDlgCode},
        {WM_LBUTTONDOWN, OnLButtonDown},
        {WM_LBUTTONDBLCLK, OnLButtonDblClk},
        {WM_MOUSEMOVE, OnMouseMove},
        {WM_LBUTTONUP, OnLButtonUp},
        {WM_CAPTURECHANGED, OnCaptureChanged},
        {WM_KEYDOWN, OnKeyDown},
        {WM_KEYUP, OnKeyUp},
        {WM_SETFOCUS, OnSetFocus},
        {WM_KILLFOCUS, OnKillFocus},
        {BM_GETSTATE, OnGetState},
        {BM_SETSTATE, OnSetState},
        {BM_GETCHECK, OnGetCheck},
        {BM_SETCHECK, OnSetCheck},
        {BM_CLICK, OnClick},
        {BM_SETSTYLE, OnSetStyle},
        {WM_ENABLE, OnEnableOrSetText},
        {WM_SETTEXT, OnEnableOrSetText},
        {WM_PAINT, OnPaint},
        {WM_PRINTCLIENT, OnPrintClient},
    };
    return handlers;
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto handler = Handlers().find(message);
    if (handler == Handlers().end())
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return handler->second(hwnd, message, wParam, lParam);
}
