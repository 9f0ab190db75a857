#include "ui/mymemdc.h"

CMyMemDC::CMyMemDC(CDC* pDC, CRect rect)
    : m_pOldBitmap(nullptr), m_pDC(pDC), m_rect(0, 0, 0, 0), m_bMemDC(!pDC->IsPrinting())
{
    if (m_bMemDC) {
        CreateCompatibleDC(pDC);
        if (rect == CRect(0, 0, 0, 0))
            pDC->GetClipBox(&m_rect);
        else
            m_rect = rect;
        m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
        m_pOldBitmap = SelectObject(&m_bitmap);
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        // Printing: borrow the target's handles; nothing is made.
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
}

CMyMemDC::~CMyMemDC()
{
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                      SRCCOPY);
        ::SelectObject(m_hDC, m_pOldBitmap ? m_pOldBitmap->GetSafeHandle() : nullptr);
    } else {
        // The borrowed context stays the target's: the base must not delete it.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}
