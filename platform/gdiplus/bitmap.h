// A GDI+ bitmap: an image whose pixels can be read, written and drawn on.
#pragma once

#include "platform/gdiplus/image.h"

namespace Gdiplus {

class Bitmap : public Image {
public:
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    // A new bitmap, transparent black.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

    // Colours are read and written un-premultiplied, as GDI+ shows them.
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
};

}  // namespace Gdiplus
