/*
 * Wraps a GDI device context and keeps a map from handles to CDC objects. Attach registers an
 * object as the permanent owner of its handle and Detach undoes that; FromHandle finds the owner
 * or supplies a temporary object, which lasts until DeleteTempMap. Drawing calls and setters go to
 * m_hDC, while most attribute queries read m_hAttribDC; both hold the same handle after Attach.
 * The other methods are thin forwards to the GDI functions.
 */
#include "platform/afx/cdc.h"
#include "platform/afx/gdi_handle_map.h"

namespace {

afx_detail::GdiHandleMap<CDC>& Map()
{
    // Allocated once and not deleted, so a CDC destroyed during static destruction can still
    // unregister itself.
    static auto* map = new afx_detail::GdiHandleMap<CDC>;
    return *map;
}

}  // namespace

CDC::~CDC()
{
    // Temporary objects and borrowed contexts have cleared their handles before this point.
    if (m_hDC)
        DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    // The owning object comes first, so a caller gets back the same CDC, derived type included,
    // that attached the handle.
    if (CDC* dc = Map().LookupPermanent(hDC))
        return dc;
    // The map keeps this object, so callers must neither delete it nor hold it past DeleteTempMap.
    // The fields are set directly because Attach would register it as a permanent owner.
    return Map().Temporary(hDC, [hDC] {
        auto* dc = new CDC;
        dc->m_hDC = dc->m_hAttribDC = hDC;
        dc->m_bPrinting = ::GetDeviceCaps(hDC, TECHNOLOGY) == DT_RASPRINTER;
        return dc;
    });
}

void CDC::DeleteTempMap()
{
    // Without clearing the handles, ~CDC would call DeleteDC on contexts these objects only
    // borrowed.
    Map().DeleteTemporaries([](CDC* dc) { dc->m_hDC = dc->m_hAttribDC = nullptr; });
}

BOOL CDC::Attach(HDC hDC)
{
    // An object holds one context at a time; Detach or DeleteDC must come before attaching
    // another.
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    // A printer's context says so through its technology; that is how this object knows it prints.
    m_bPrinting = ::GetDeviceCaps(hDC, TECHNOLOGY) == DT_RASPRINTER;
    Map().AddPermanent(hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    // The handle is copied before the fields are cleared; from here on the caller is responsible
    // for releasing it.
    HDC hDC = m_hDC;
    if (hDC)
        Map().RemovePermanent(hDC, this);
    m_hDC = m_hAttribDC = nullptr;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    return Attach(::CreateCompatibleDC(pDC ? pDC->GetSafeHdc() : nullptr));
}

BOOL CDC::CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData)
{
    return Attach(::CreateDCW(driver, device, output, initData));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detach runs first, so the map entry is gone before the handle becomes invalid and could be
    // reused by GDI.
    return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

CGdiObject* CDC::SelectGdiObject(HDC hDC, HGDIOBJ hObject)
{
    // Returns the object that was selected before, which the caller normally selects back before
    // deleting its own. A null context or object skips the selection and looks up a null handle.
    return CGdiObject::FromHandle(hDC && hObject ? ::SelectObject(hDC, hObject) : nullptr);
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return pObject ? SelectGdiObject(m_hDC, pObject->GetSafeHandle()) : nullptr;
}

// The downcasts in these four overloads rely on GDI returning the previous object of the same kind
// as the one selected.
CBitmap* CDC::SelectObject(CBitmap* pBitmap) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(pBitmap))); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(pBrush))); }
CFont* CDC::SelectObject(CFont* pFont) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(pFont))); }
CPen* CDC::SelectObject(CPen* pPen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pPen))); }

CGdiObject* CDC::SelectStockObject(int index)
{
    return SelectGdiObject(m_hDC, GetStockObject(index));
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    // Starts at zero so that a failed call returns (0, 0) rather than indeterminate values; the
    // other origin and position methods do the same.
    POINT previous{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::GetWindowOrg() const
{
    POINT origin{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &origin);
    return origin;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT previous{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &previous);
    return previous;
}

CPoint CDC::GetViewportOrg() const
{
    POINT origin{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &origin);
    return origin;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT previous{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
    // The origin before the move is returned: from (10, 20), an offset of (5, -5) sets (15, 15)
    // and returns (10, 20).
    return previous;
}

void CDC::LPtoDP(LPPOINT points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
void CDC::DPtoLP(LPPOINT points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }

int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}

int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT previous{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &previous);
    return previous;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop)
{
    // A null source is passed on as a null handle, which suits raster operations that read no
    // source, such as BLACKNESS.
    return ::BitBlt(m_hDC, x, y, width, height, pSrcDC ? pSrcDC->GetSafeHdc() : nullptr, xSrc, ySrc, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, pSrcDC ? pSrcDC->GetSafeHdc() : nullptr, xSrc, ySrc, srcWidth,
                        srcHeight, rop);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

void CDC::FillRect(LPCRECT rect, CBrush* pBrush)
{
    // A null brush draws nothing, and the void return does not tell the caller.
    if (pBrush)
        ::FillRect(m_hDC, rect, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // Edges become a position and size: left 10, top 20, right 50, bottom 80 gives cx 40 and cy
    // 60.
    FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // The class library fills through the background colour, which it leaves set to color.
    ::SetBkColor(m_hDC, color);
    // The brush lives for this call only; FillRect takes it as an argument, so it is not left
    // selected in the context when deleted.
    HBRUSH brush = ::CreateSolidBrush(color);
    // The right and bottom edges are exclusive: x 10 with cx 40 fills columns 10 to 49.
    RECT r{x, y, x + cx, y + cy};
    ::FillRect(m_hDC, &r, brush);
    ::DeleteObject(brush);
}

void CDC::FrameRect(LPCRECT rect, CBrush* pBrush)
{
    if (pBrush)
        ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(pBrush->GetSafeHandle()));
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }

CPoint CDC::MoveTo(int x, int y)
{
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    // The length is passed explicitly, so drawing does not depend on finding a terminator.
    return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format);
}

int CDC::DrawText(LPCWSTR text, int count, LPRECT rect, UINT format)
{
    // By the Win32 convention, a count of -1 means that text is null-terminated.
    return ::DrawTextW(m_hDC, text, count, rect, format);
}

BOOL CDC::TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }

CSize CDC::GetTextExtent(const CString& text) const
{
    // Measured with the font currently selected, so select the font before asking; a failed call
    // leaves the size at zero.
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hAttribDC, text, text.GetLength(), &size);
    return size;
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hAttribDC, metrics); }
