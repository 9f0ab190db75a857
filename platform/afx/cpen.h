/*
 * Wraps a GDI pen: CreatePen, called directly or by the constructor, attaches the handle that the
 * HPEN conversion reads.
 */
#pragma once

#include "platform/afx/cgdiobject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    static CPen* FromHandle(HPEN hPen);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }

    BOOL CreatePen(int style, int width, COLORREF color);
};
