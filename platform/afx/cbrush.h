/*
 * Wraps a GDI brush handle kept in the inherited m_hObject.
 */
#pragma once

#include "platform/afx/cgdiobject.h"

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    /* The creation result is dropped here, so a caller that cares must test the handle. */
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    static CBrush* FromHandle(HBRUSH hBrush);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }

    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    int GetLogBrush(LOGBRUSH* info) const;
};
