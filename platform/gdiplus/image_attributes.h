// How an image's colours are changed while it is drawn: the 5 × 5 colour matrix.
#pragma once

#include "platform/gdiplus/gdiplus_base.h"

namespace Gdiplus {

class ImageAttributes : public GdiplusBase {
public:
    ImageAttributes() = default;
    Status SetColorMatrix(const ColorMatrix* matrix, ColorMatrixFlags flags = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);

    // For the drawing code: the matrix that applies to bitmaps, or null.
    const ColorMatrix* BitmapMatrix() const;
    ColorMatrixFlags BitmapMatrixFlags() const;

private:
    // Indexed by ColorAdjustType: Default, Bitmap, Brush, Pen, Text.
    bool m_has[5] = {};
    ColorMatrix m_matrix[5] = {};
    ColorMatrixFlags m_flags[5] = {};
};

}  // namespace Gdiplus
