/*
 * Validates a family, size, unit and style, and turns them into a Pango font description. Both
 * constructors end in Init, which stores nothing until every check has passed, so a rejected font
 * keeps a pixel size of 0 and reports itself unavailable. The size is kept both as given and in
 * pixels; the description uses the pixels.
 */
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/gdiplus_internal.h"

#include <pango/pango.h>

namespace Gdiplus {

namespace {

// Em size in pixels at the 96 dots per inch of this display.
REAL ToPixels(REAL size, Unit unit)
{
    switch (unit) {
    case UnitWorld:
    case UnitPixel: return size;
    // A point is 1/72 inch, so 12 points are 16 pixels.
    case UnitPoint: return size * 96.0f / 72.0f;
    case UnitInch: return size * 96.0f;
    case UnitDocument: return size * 96.0f / 300.0f;
    case UnitMillimeter: return size * 96.0f / 25.4f;
    default: return -1;  // UnitDisplay has no meaning for text
    }
}

}  // namespace

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
{
    if (m_lastStatus != Ok)
        return;
    if (!family || !family->IsAvailable()) {
        SetStatus(InvalidParameter);
        return;
    }
    Init(*family, emSize, style, unit);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection* collection)
{
    if (m_lastStatus != Ok)
        return;
    FontFamily family(familyName, collection);
    // Reading the status resets it, so it is read once and passed on; the font then reports why
    // the family failed.
    if (Status status = family.GetLastStatus(); status != Ok) {
        SetStatus(status);
        return;
    }
    Init(family, emSize, style, unit);
}

void Font::Init(const FontFamily& family, REAL emSize, INT style, Unit unit)
{
    REAL pixels = ToPixels(emSize, unit);
    // Written as !(emSize > 0) so that NaN is rejected too. The pixel test catches the -1 of
    // unsupported units, and 15 is all four style bits together.
    if (!(emSize > 0) || pixels <= 0 || style < 0 || style > 15) {
        SetStatus(InvalidParameter);
        return;
    }
    m_family = family;
    m_emSize = emSize;
    m_style = style;
    m_unit = unit;
    m_pixels = pixels;
}

Status Font::GetFamily(FontFamily* family) const
{
    if (!family)
        return SetStatus(InvalidParameter);
    *family = m_family;
    return Ok;
}

Font* Font::Clone() const
{
    if (!IsAvailable()) {
        // A null family makes the constructor fail, so the clone of an unusable font is unusable
        // as well, never null.
        auto* clone = new Font(static_cast<const FontFamily*>(nullptr), 0);
        return clone;
    }
    return new Font(&m_family, m_emSize, m_style, m_unit);
}

PangoFontDescription* Font::NewDescription() const
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, m_family.PangoFamily().c_str());
    // An absolute size is in device units, so Pango does not apply a resolution again to the
    // converted size.
    pango_font_description_set_absolute_size(desc, m_pixels * PANGO_SCALE);
    // Only bold and italic go into the description; underline and strikeout remain in the style
    // value.
    pango_font_description_set_weight(desc, (m_style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, (m_style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return desc;
}

}  // namespace Gdiplus
