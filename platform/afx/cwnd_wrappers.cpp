// CWnd: the member forms of the window manager's calls.
#include "platform/afx/cwnd.h"

#include "platform/afx/cwinthread.h"

#include <vector>

// Passes member calls on to the window manager with m_hWnd, and turns the window handles that come
// back into objects through FromHandle. Such an object may be temporary, so callers should not
// keep the pointer past the current message. A null m_hWnd is passed on as it is, leaving the
// outcome to the system. Style changes, text retrieval, the climb to the top-level parent and
// centring add logic of their own.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

// Returns before the message is handled, so anything lParam points to must outlive this call. With
// a null m_hWnd the system posts to the calling thread instead of a window.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

// ---- Window state ---------------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }

DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

static BOOL ModifyStyleOf(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const auto style = static_cast<DWORD>(::GetWindowLongW(hWnd, index));
    // Removal comes first, so a bit in both masks ends up set. For example, style 0110 with remove
    // 0010 and add 0001 gives 0101.
    const DWORD newStyle = (style & ~dwRemove) | dwAdd;
    // An unchanged style returns FALSE and also skips the SetWindowPos below, whatever nFlags
    // holds.
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongW(hWnd, index, static_cast<LONG>(newStyle));
    // A caller passes SWP_FRAMECHANGED here when the new style alters the frame, which the system
    // otherwise keeps cached. The fixed flags make the zero position and size ignored.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleOf(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

// nMaxCount includes the terminating null, so at most nMaxCount - 1 characters are copied.
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    const int length = ::GetWindowTextLengthW(m_hWnd);
    // The extra element holds the terminating null: for "Open" the length is 4 and the buffer 5.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    // The reported length may exceed the real one, so the string is built from the count actually
    // copied.
    const int copied = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
    rString = CString(buffer.data(), copied);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

// The result is the earlier state and not success: nonzero if the window was disabled before.
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }

BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

// Indirect descendants count too, but the window is not its own child.
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd != nullptr && ::IsChild(m_hWnd, pWnd->m_hWnd); }

// Returns the icon that was set before. The window does not take ownership of either one, so
// destroying them stays with the caller.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                               reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

// The window uses the font without owning it, so the font must live as long as the window uses it.
// A null font selects the system default.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(AfxFontHandle(pFont)), bRedraw);
}

CFont* CWnd::GetFont() const { return AfxFontFromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

// ---- Relatives ------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

// A null parent makes the desktop the new parent. The result is the former parent, and the
// WS_CHILD and WS_POPUP styles are left for the caller to adjust.
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent != nullptr ? pWndNewParent->m_hWnd : nullptr));
}

// Unlike GetParent, this gives null for a child window, since only top-level windows have owners.
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    // The system's GetParent gives the owner for a pop-up, so an edit box in an owned dialog leads
    // to the dialog and then to its owner. A window with neither is its own top.
    for (HWND up = ::GetParent(top); up != nullptr; up = ::GetParent(top))
        top = up;
    return FromHandle(top);
}

CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }

BOOL CWnd::IsTopParentActive() const
{
    CWnd* top = GetTopLevelParent();
    // Without an active pop-up, GetLastActivePopup returns the window itself, so one comparison
    // covers both cases.
    return top != nullptr && ::GetForegroundWindow() == ::GetLastActivePopup(top->m_hWnd);
}

// ---- Position and size ----------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // The right and bottom edges are exclusive: {10, 20, 110, 70} becomes position 10, 20 and size
    // 100 by 50.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// A null pWndInsertAfter equals HWND_TOP, so the window rises to the top of the Z order unless
// nFlags has SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy,
                          nFlags);
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }

// A RECT is laid out as two POINTs, hence the count of 2; the null target window stands for the
// screen.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2); }

void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }

void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2); }

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    const DWORD style = GetStyle();
    HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : nullptr;
    // The pointer is tested and not its handle: an alternate owner without a window leads to
    // centring over the allowed area, not over the real owner.
    if (pAlternateOwner == nullptr)
        hWndCenter = (style & WS_CHILD) != 0 ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rcCenter;  // what the window is centred over
    CRect rcArea;    // where the window must stay
    // A top-level window is placed in screen coordinates, which both rectangles use here.
    // SPI_GETWORKAREA describes the primary monitor.
    if ((style & WS_CHILD) == 0) {
        if (hWndCenter != nullptr) {
            const auto centerStyle = static_cast<DWORD>(::GetWindowLongW(hWndCenter, GWL_STYLE));
            if ((centerStyle & WS_VISIBLE) == 0 || (centerStyle & WS_MINIMIZE) != 0)
                hWndCenter = nullptr;
        }
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcArea, 0);
        if (hWndCenter != nullptr)
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    } else {
        // A child is placed in its parent's client coordinates, so the rectangle to centre over is
        // mapped into them.
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        if (hWndCenter != nullptr) {
            ::GetClientRect(hWndCenter, &rcCenter);
            ::MapWindowPoints(hWndCenter, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
        } else {
            rcCenter = rcArea;
        }
    }

    // With a centre rectangle from 100 to 500 and a window 200 wide, left is 300 - 100 = 200.
    int left = (rcCenter.left + rcCenter.right) / 2 - rcWindow.Width() / 2;
    int top = (rcCenter.top + rcCenter.bottom) / 2 - rcWindow.Height() / 2;
    // The right edge is corrected before the left, so a window too wide for the area keeps its
    // left edge in view: width 1000 in an area 0 to 800 gives -200, then 0. Top and bottom work
    // the same way.
    if (left + rcWindow.Width() > rcArea.right)
        left = rcArea.right - rcWindow.Width();
    if (left < rcArea.left)
        left = rcArea.left;
    if (top + rcWindow.Height() > rcArea.bottom)
        top = rcArea.bottom - rcWindow.Height();
    if (top < rcArea.top)
        top = rcArea.top;
    // SWP_NOSIZE makes the -1 sizes irrelevant.
    SetWindowPos(nullptr, left, top, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Painting -------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }

// Sends WM_PAINT straight to the window, ahead of queued messages, and only if something is
// invalid.
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}

// Pair this and GetWindowDC with ReleaseDC on the same thread.
CDC* CWnd::GetDC() { return AfxDCFromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return AfxDCFromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) { return pDC != nullptr ? ::ReleaseDC(m_hWnd, AfxDCHandle(pDC)) : 0; }

BOOL CWnd::SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
    return ::SetLayeredWindowAttributes(m_hWnd, crKey, bAlpha, dwFlags);
}

BOOL CWnd::UpdateLayeredWindow(CDC* pDCDst, POINT* pptDst, SIZE* psize, CDC* pDCSrc, POINT* pptSrc, COLORREF crKey,
                               BLENDFUNCTION* pblend, DWORD dwFlags)
{
    return ::UpdateLayeredWindow(m_hWnd, pDCDst != nullptr ? AfxDCHandle(pDCDst) : nullptr, pptDst, psize,
                                 pDCSrc != nullptr ? AfxDCHandle(pDCSrc) : nullptr, pptSrc, crKey, pblend, dwFlags);
}

// ---- Timers, input, activation --------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // Without a callback the window receives WM_TIMER. Reusing an ID replaces that timer.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

// A WM_TIMER already in the queue is not removed and may still arrive.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// Returns the window that had the focus before, or null if there was none.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }

BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

// The window may belong to another process, in which case the object is a temporary one.
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }

CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

// Returns the window that held the capture before; null if none did.
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }

CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

BOOL CWnd::ReleaseCapture() { return ::ReleaseCapture(); }
