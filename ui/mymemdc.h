// CMyMemDC: a scoped off-screen device context. Drawing goes into a memory context with the
// target's logical coordinates and reaches the target in one blit when the object is destroyed,
// so nothing flickers. Over a printer context it draws straight onto the target instead.
#pragma once

#include "platform/afx/cdc.h"

class CMyMemDC : public CDC {
public:
    // rect: the covered area in the target's logical coordinates; (0, 0, 0, 0) means the
    // target's clip box.
    CMyMemDC(CDC* pDC, CRect rect = CRect(0, 0, 0, 0));
    ~CMyMemDC() override;

private:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    CDC* m_pDC;
    CRect m_rect;
    BOOL m_bMemDC;
};
