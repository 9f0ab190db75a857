/*
 * Creates bitmaps from a stream or as blank ARGB32 surfaces and gives access to single pixels.
 * Both accessors find the pixel through one bounds-checked helper and convert between the
 * premultiplied values cairo stores and the plain colours callers see. Failures are left in the
 * object's status, so a constructor's result has to be read from there.
 */
#include "platform/gdiplus/bitmap.h"
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>

namespace Gdiplus {

Bitmap::Bitmap(IStream* stream, BOOL)
{
    Decode(stream);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format)
{
    if (m_lastStatus != Ok)
        return;
    if (width <= 0 || height <= 0 ||
        (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB && format != PixelFormat32bppRGB)) {
        SetStatus(InvalidParameter);
        return;
    }
    // All three accepted formats share this one storage format. Cairo reports failure through the
    // surface's status, not by returning null.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    Adopt(surface, OutOfMemory);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(stream, useEmbeddedColorManagement);
}

static uint32_t* PixelAt(cairo_surface_t* surface, INT x, INT y)
{
    if (!surface || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return nullptr;
    // Pending drawing must reach memory before the pixels are touched directly. The stride counts
    // bytes, so it is applied before the cast, while x counts whole pixels.
    cairo_surface_flush(surface);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       y * cairo_image_surface_get_stride(surface)) + x;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!detail::IsRunning())
        return SetStatus(GdiplusNotInitialized);
    uint32_t* pixel = PixelAt(m_surface, x, y);
    if (!pixel || !color)
        return SetStatus(InvalidParameter);
    uint32_t v = *pixel;
    unsigned a = v >> 24;
    // Rounds to nearest: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 has
    // no colour to recover and would divide by zero; the cap handles components larger than alpha.
    auto un = [a](unsigned c) -> BYTE { return a ? static_cast<BYTE>(std::min(255u, (c * 255 + a / 2) / a)) : 0; };
    *color = Color(static_cast<BYTE>(a), un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (!detail::IsRunning())
        return SetStatus(GdiplusNotInitialized);
    uint32_t* pixel = PixelAt(m_surface, x, y);
    if (!pixel)
        return SetStatus(InvalidParameter);
    unsigned a = color.GetA();
    // The reverse step: 128 at alpha 128 is stored as (16384 + 127) / 255 = 64.
    auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
    *pixel = (a << 24) | (pre(color.GetR()) << 16) | (pre(color.GetG()) << 8) | pre(color.GetB());
    // Tells cairo that the pixels changed behind its back.
    cairo_surface_mark_dirty(m_surface);
    return Ok;
}

}  // namespace Gdiplus
