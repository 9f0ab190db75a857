#pragma once

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/image.h"

namespace Gdiplus {

// An image repeated over the plane. The texture's (0,0) sits at the world origin moved by the
// brush transform (TranslateTransform), so a piece can be anchored where it is painted.
class TextureBrush : public Brush {
public:
    explicit TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
    ~TextureBrush() override;

    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status ResetTransform();
    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return m_wrapMode; }
    bool Apply(cairo_t* cr) const override;

private:
    cairo_surface_t* m_texture = nullptr;
    WrapMode m_wrapMode;
    // Texture → world: x' = xx·x + xy·y + x0, y' = yx·x + yy·y + y0.
    double m_xx = 1, m_yx = 0, m_xy = 0, m_yy = 1, m_x0 = 0, m_y0 = 0;
};

}  // namespace Gdiplus
