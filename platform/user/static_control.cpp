// The "Static" class: text on the parent's control colour. It is transparent to the mouse
// unless SS_NOTIFY asks for clicks, so clicks on a label reach the dialog under it.
#include "platform/gdi/gdi.h"
#include "platform/user/controls.h"

// Paints a label on a brush that the parent supplies and, with SS_NOTIFY, turns mouse presses into
// WM_COMMAND messages to the parent. It keeps no data of its own: style, text and font are read
// from the window for each message. Erasing is left to WM_PAINT, which fills the whole client area
// before it draws the text.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    switch (message) {
    case WM_NCHITTEST:
        return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The class has CS_DBLCLKS, so a double click sends STN_CLICKED for its first press and
        // STN_DBLCLK for its second.
        if (style & SS_NOTIFY)
            if (HWND parent = GetParent(hwnd))
                SendMessageW(parent, WM_COMMAND,
                             MAKEWPARAM(GetDlgCtrlID(hwnd), message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK),
                             reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        // Comes after the default procedure has stored the text, so the repaint reads the new one.
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ERASEBKGND:
        return 1;  // painted together with the text
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) {
            RECT client{};
            GetClientRect(hwnd, &client);
            HWND parent = GetParent(hwnd);
            // The parent gets the device context as well, so it can set the text colour there;
            // this must happen before the text is drawn.
            auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                                        reinterpret_cast<WPARAM>(dc),
                                                                        reinterpret_cast<LPARAM>(hwnd)))
                                : nullptr;
            if (!brush)
                brush = reinterpret_cast<HBRUSH>(
                    DefWindowProcW(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
            FillRect(dc, &client, brush);
            UINT type = static_cast<UINT>(style & SS_TYPEMASK);
            // Other types, such as SS_ICON, get only the background fill.
            if (type <= SS_RIGHT || type == SS_SIMPLE) {
                wchar_t text[1024];
                int n = GetWindowTextW(hwnd, text, 1024);
                HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
                HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
                SetBkMode(dc, TRANSPARENT);
                UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
                // SS_SIMPLE stays on one line; the other types wrap at the control's width.
                if (type != SS_SIMPLE)
                    format |= DT_WORDBREAK;
                if (style & SS_NOPREFIX)
                    format |= DT_NOPREFIX;
                DrawTextW(dc, text, n, &client, format);
                if (oldFont)
                    SelectObject(dc, oldFont);
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
