// A GDI+ font: family, em size in a unit, and style.
#pragma once

#include "platform/gdiplus/font_family.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace Gdiplus {

class Font : public GdiplusBase {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* collection = nullptr);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    BOOL IsAvailable() const { return m_family.IsAvailable() && m_pixels > 0; }
    REAL GetSize() const { return m_emSize; }
    INT GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    Status GetFamily(FontFamily* family) const;
    // The em size in pixels at 96 dpi.
    REAL PixelSize() const { return m_pixels; }
    Font* Clone() const;

    // For the text code (caller frees).
    PangoFontDescription* NewDescription() const;

private:
    void Init(const FontFamily& family, REAL emSize, INT style, Unit unit);

    FontFamily m_family;
    REAL m_emSize = 0;
    INT m_style = FontStyleRegular;
    Unit m_unit = UnitPoint;
    REAL m_pixels = 0;
};

}  // namespace Gdiplus
