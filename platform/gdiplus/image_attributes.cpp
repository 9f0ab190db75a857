/*
 * Keeps one optional colour matrix, with its flags, for each adjust type. Setting stores a copy
 * and marks the slot as used; the drawing code then asks for the pair that applies to bitmaps.
 */
#include "platform/gdiplus/image_attributes.h"
#include "platform/gdiplus/gdiplus_internal.h"

namespace Gdiplus {

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags, ColorAdjustType type)
{
    if (!detail::IsRunning())
        return SetStatus(GdiplusNotInitialized);
    // The type check also keeps the array index within 0 to 4.
    if (!matrix || type < ColorAdjustTypeDefault || type > ColorAdjustTypeText || flags < ColorMatrixFlagsDefault ||
        flags > ColorMatrixFlagsAltGray)
        return SetStatus(InvalidParameter);
    m_has[type] = true;
    m_matrix[type] = *matrix;
    m_flags[type] = flags;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType type)
{
    if (type < ColorAdjustTypeDefault || type > ColorAdjustTypeText)
        return SetStatus(InvalidParameter);
    // The old matrix stays in its slot, but BitmapMatrix no longer returns it.
    m_has[type] = false;
    return Ok;
}

// A bitmap-specific matrix wins over the default one, as in GDI+.
const ColorMatrix* ImageAttributes::BitmapMatrix() const
{
    if (m_has[ColorAdjustTypeBitmap])
        return &m_matrix[ColorAdjustTypeBitmap];
    return m_has[ColorAdjustTypeDefault] ? &m_matrix[ColorAdjustTypeDefault] : nullptr;
}

ColorMatrixFlags ImageAttributes::BitmapMatrixFlags() const
{
    // Picks the slot in the same order as BitmapMatrix, so flags and matrix belong together.
    return m_has[ColorAdjustTypeBitmap] ? m_flags[ColorAdjustTypeBitmap] : m_flags[ColorAdjustTypeDefault];
}

}  // namespace Gdiplus
