/*
 * Stores one colour and sets it as the cairo source when asked to paint.
 */
#include "platform/gdiplus/solid_brush.h"
#include "platform/gdiplus/gdiplus_internal.h"

namespace Gdiplus {

Status SolidBrush::GetColor(Color* color) const
{
    if (!color)
        return SetStatus(InvalidParameter);
    *color = m_color;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color)
{
    m_color = color;
    return Ok;
}

bool SolidBrush::Apply(cairo_t* cr) const
{
    // cairo wants channels from 0 to 1, not premultiplied: 255 becomes 1.0 and 51 becomes 0.2.
    cairo_set_source_rgba(cr, m_color.GetR() / 255.0, m_color.GetG() / 255.0, m_color.GetB() / 255.0,
                          m_color.GetA() / 255.0);
    return true;
}

}  // namespace Gdiplus
