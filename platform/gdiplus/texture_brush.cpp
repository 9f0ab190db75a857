/*
 * Paints with an image by turning it into a cairo surface pattern. The transform calls build up a
 * texture to world matrix, and Apply inverts it, picks the repeat mode and filter, and sets the
 * pattern as the source. A brush built from an unusable image has no texture, and its Apply
 * returns false.
 */
#include "platform/gdiplus/texture_brush.h"
#include "platform/gdiplus/gdiplus_internal.h"

namespace Gdiplus {

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode) : m_wrapMode(wrapMode)
{
    if (m_lastStatus != Ok)
        return;
    // The wrap mode must be in range, since Apply uses it as an array index.
    if (!image || !image->Surface() || wrapMode < WrapModeTile || wrapMode > WrapModeClamp) {
        SetStatus(InvalidParameter);
        return;
    }
    // The brush keeps its own reference: the image may go first.
    m_texture = cairo_surface_reference(image->Surface());
}

TextureBrush::~TextureBrush()
{
    if (m_texture)
        cairo_surface_destroy(m_texture);
}

Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    // Append moves in world units, prepend in texture units. After a scale by 2, moving by 10
    // shifts the origin by 10 with append and by 20 with prepend.
    if (order == MatrixOrderAppend) {
        m_x0 += dx;
        m_y0 += dy;
    } else {
        m_x0 += m_xx * dx + m_xy * dy;
        m_y0 += m_yx * dx + m_yy * dy;
    }
    return Ok;
}

Status TextureBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    // A zero factor would leave a matrix that Apply cannot invert.
    if (sx == 0 || sy == 0)
        return SetStatus(InvalidParameter);
    if (order == MatrixOrderAppend) {
        m_xx *= sx, m_xy *= sx, m_x0 *= sx;
        m_yx *= sy, m_yy *= sy, m_y0 *= sy;
    } else {
        // Prepending scales the texture's axes and leaves the origin where it is; appending scales
        // the origin too.
        m_xx *= sx, m_yx *= sx;
        m_xy *= sy, m_yy *= sy;
    }
    return Ok;
}

Status TextureBrush::ResetTransform()
{
    m_xx = m_yy = 1;
    m_yx = m_xy = m_x0 = m_y0 = 0;
    return Ok;
}

Status TextureBrush::SetWrapMode(WrapMode wrapMode)
{
    if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp)
        return SetStatus(InvalidParameter);
    m_wrapMode = wrapMode;
    return Ok;
}

bool TextureBrush::Apply(cairo_t* cr) const
{
    if (!m_texture)
        return false;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(m_texture);
    // Indexed by WrapMode, so the order matters: tile, the three flip modes, clamp.
    static const cairo_extend_t extend[] = {CAIRO_EXTEND_REPEAT, CAIRO_EXTEND_REFLECT, CAIRO_EXTEND_REFLECT,
                                            CAIRO_EXTEND_REFLECT, CAIRO_EXTEND_NONE};
    cairo_pattern_set_extend(pattern, extend[m_wrapMode]);
    // cairo's pattern matrix maps user space to pattern space: the inverse of texture → world.
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m_xx, m_yx, m_xy, m_yy, m_x0, m_y0);
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(pattern);
        return false;
    }
    cairo_pattern_set_matrix(pattern, &matrix);
    // A shift by whole pixels needs no smoothing, so nearest keeps the texture sharp. An offset of
    // 12 qualifies; 12.5 or a scale does not.
    bool whole = m_xx == 1 && m_yy == 1 && m_xy == 0 && m_yx == 0 && m_x0 == int(m_x0) && m_y0 == int(m_y0);
    cairo_pattern_set_filter(pattern, whole ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern by now.
    cairo_pattern_destroy(pattern);
    return true;
}

}  // namespace Gdiplus
