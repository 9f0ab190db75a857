// The frame around the client area: its metrics, hit-testing and a plain drawing of it.
// Skinned windows of the client have no frame; dialogs and tests may.
#include "platform/gdi/gdi.h"
#include "platform/user/window_internals.h"

// Returns the thickness of each side, not a rectangle on screen. The frame styles exclude one
// another, with WS_THICKFRAME tested first; the edge styles then add to that width.
RECT NonClientInsets(DWORD style, DWORD exStyle)
{
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        edge = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += GetSystemMetrics(SM_CXEDGE);
    else if (exStyle & WS_EX_STATICEDGE)
        edge += GetSystemMetrics(SM_CXBORDER);
    RECT insets{edge, edge, edge, edge};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present. Testing for any
    // bit would give a plain bordered window a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

// Grows a client rectangle to the window rectangle around it. With insets {4,24,4,4}, {0,0,100,50}
// becomes {-4,-24,104,54}. The menu argument is ignored, so no menu height is added.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    RECT in = NonClientInsets(style, exStyle);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

LRESULT NonClientHitTest(HWND hwnd, POINT screen)
{
    RECT window{};
    if (!GetWindowRect(hwnd, &window) || !PtInRect(&window, screen))
        return HTNOWHERE;
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&client, origin.x, origin.y);
    // The client area wins over every frame test below, which therefore see frame points alone.
    if (PtInRect(&client, screen))
        return HTCLIENT;
    if (style & WS_MINIMIZE)
        return HTCAPTION;
    RECT in = NonClientInsets(style, exStyle);
    // The left inset serves for all sides, because the caption is added to the top inset only.
    int edge = in.left;
    if (style & WS_THICKFRAME) {
        bool left = screen.x < window.left + edge, right = screen.x >= window.right - edge;
        bool top = screen.y < window.top + edge, bottom = screen.y >= window.bottom - edge;
        // Corners come before sides, otherwise a side would claim them. For a window at
        // {100,100,300,200} with edge 4, the point 103,102 is both top and left and gives
        // HTTOPLEFT.
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    if ((style & WS_CAPTION) == WS_CAPTION && screen.y < window.top + in.top) {
        int button = GetSystemMetrics(SM_CXSIZE);
        // The close button is the last SM_CXSIZE pixels of the caption before the right edge.
        int x = window.right - edge;
        if ((style & WS_SYSMENU) && screen.x >= x - button)
            return HTCLOSE;
        return HTCAPTION;
    }
    return HTBORDER;
}

void PaintNonClient(HWND hwnd)
{
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    RECT in = NonClientInsets(style, exStyle);
    if (!in.left && !in.top && !in.right && !in.bottom)
        return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    int w = window.right - window.left, h = window.bottom - window.top;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    // In window coordinates, where 0,0 is the corner of the frame. The bands overlap at the
    // corners, which share one color.
    RECT bands[4] = {{0, 0, w, in.top}, {0, h - in.bottom, w, h}, {0, 0, in.left, h}, {w - in.right, 0, w, h}};
    for (auto& band : bands)
        FillRect(dc, &band, face);
    RECT outline{0, 0, w, h};
    FrameRect(dc, &outline, frame);
    if ((style & WS_CAPTION) == WS_CAPTION) {
        bool active = GetActiveWindow() == hwnd;
        // in.left doubles as the top edge. With insets {4,24,4,4} and a width of 200 the caption
        // is {4,4,196,24}.
        RECT caption{in.left, in.left, w - in.right, in.top};
        FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        wchar_t title[256];
        // Longer titles are cut to 255 characters plus the terminator.
        int n = GetWindowTextW(hwnd, title, 256);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        RECT text = caption;
        text.left += 4;
        DrawTextW(dc, title, n, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // Releasing the DC is also what presents the drawn frame to the backend.
    ReleaseDC(hwnd, dc);
}
