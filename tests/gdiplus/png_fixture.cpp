/*
 * Builds PNG files in memory with cairo, wraps bytes in a COM stream for the GDI+ decoders, and
 * provides a memory device context whose pixels can be read back raw. A picture is painted on a
 * cairo surface, encoded into a byte vector and then copied into global memory that the stream
 * owns.
 */
#include "png_fixture.h"
#include "platform/core/global_memory.h"
#include "platform/gdi/surface_dc.h"

#include <cstring>

std::vector<unsigned char> MakePng(int width, int height, const std::function<void(cairo_t*)>& paint)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    // The drawing context is finished before the surface is encoded.
    cairo_destroy(cr);
    std::vector<unsigned char> bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// Takes straight 0xAARRGGBB values row by row, width * height of them; cairo premultiplies them as
// it paints.
std::vector<unsigned char> MakePngPixels(int width, int height, const std::vector<uint32_t>& argb)
{
    return MakePng(width, height, [&](cairo_t* cr) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t p = argb[static_cast<size_t>(y * width + x)];
                // SOURCE stores the colour and alpha as given instead of blending them with what
                // is there.
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_set_source_rgba(cr, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0,
                                      (p >> 24) / 255.0);
                cairo_rectangle(cr, x, y, 1, 1);
                cairo_fill(cr);
            }
    });
}

// The caller owns the returned stream and must release it. The bytes are copied, so the vector may
// go away at once.
IStream* StreamOver(const std::vector<unsigned char>& bytes)
{
    // The stream needs a movable block, which has to be locked to get an address for the copy.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* block = GlobalLock(memory);
    if (!bytes.empty())  // an empty vector's data() may be null, which memcpy must not get
        std::memcpy(block, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last release.
    CreateStreamOnHGlobal(memory, TRUE, &stream);
    return stream;
}

TestDC::TestDC(int width, int height)
{
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    previous = SelectObject(dc, bitmap);
}

TestDC::~TestDC()
{
    // The bitmap must be deselected before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Reads the bitmap's surface by device position, so neither the window origin nor the clip of the
// context matters. The value is premultiplied, and 0 means nothing was drawn there.
uint32_t TestDC::Pixel(int x, int y) const
{
    cairo_surface_t* surface = GetBitmapSurface(bitmap);
    cairo_surface_flush(surface);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                             y * cairo_image_surface_get_stride(surface))[x];
}
