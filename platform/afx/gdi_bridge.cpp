// The few places where the window classes meet the drawing layer's objects.
#include "platform/afx/cclientdc.h"
#include "platform/afx/cdc.h"
#include "platform/afx/cfont.h"
#include "platform/afx/cgdiobject.h"
#include "platform/afx/cpaintdc.h"
#include "platform/afx/cwindowdc.h"
#include "platform/afx/cwnd.h"
#include "platform/afx/handle_map.h"

CDC* AfxDCFromHandle(HDC hDC) { return CDC::FromHandle(hDC); }

HDC AfxDCHandle(CDC* pDC) { return pDC != nullptr ? pDC->GetSafeHdc() : nullptr; }

HFONT AfxFontHandle(CFont* pFont) { return pFont != nullptr ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr; }

CFont* AfxFontFromHandle(HFONT hFont) { return hFont != nullptr ? CFont::FromHandle(hFont) : nullptr; }

void afx_detail::DeleteGdiTemporaries()
{
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

// The window-object forms of the drawing layer's window contexts.
CClientDC::CClientDC(CWnd* pWnd) : CClientDC(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {}

CWindowDC::CWindowDC(CWnd* pWnd) : CWindowDC(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {}

CPaintDC::CPaintDC(CWnd* pWnd) : CPaintDC(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {}
