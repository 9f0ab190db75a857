// CGdiPlusBitmap: owns one decoded GDI+ bitmap (null when empty). Its users read m_pBitmap
// directly for the size and to draw it.
#pragma once

#include "platform/gdiplus/gdiplus.h"

class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap();
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

    operator Gdiplus::Bitmap*() const { return m_pBitmap; }

    Gdiplus::Bitmap* m_pBitmap = nullptr;
};
