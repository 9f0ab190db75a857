/*
 * Adds font creation to CGdiObject, which owns the handle and deletes it.
 */
#pragma once

#include "platform/afx/cgdiobject.h"

class CDC;

class CFont : public CGdiObject {
public:
    // May return a temporary object, so the pointer should not be kept beyond DeleteTempMap.
    static CFont* FromHandle(HFONT hFont);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }

    BOOL CreateFontIndirect(const LOGFONTW* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCWSTR faceName);
    // Size in tenths of a point (90 = 9 points) at the 96 dpi of this display.
    BOOL CreatePointFont(int pointSize, LPCWSTR faceName, CDC* pDC = nullptr);
    // Returns the number of bytes stored, or 0 on failure.
    int GetLogFont(LOGFONTW* font) const;
};
