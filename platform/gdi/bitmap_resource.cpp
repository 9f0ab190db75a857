// Bitmap resources: device-independent bitmaps as the resource compiler stores them.
#include "platform/core/resource.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/surface_dc.h"

#include <cstring>

namespace {

// Mirrors the stored header byte for byte, since BitmapFromDib copies the data straight over it.
// Field order and widths must stay as they are.
struct InfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(InfoHeader) == 40);

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

// Builds the value from single bytes, so p needs no alignment.
uint32_t Read32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Decodes a packed DIB into a new bitmap; null when the data is not one we can read.
HBITMAP BitmapFromDib(const unsigned char* data, size_t size)
{
    if (size < sizeof(InfoHeader))
        return nullptr;
    InfoHeader h;
    std::memcpy(&h, data, sizeof h);
    // A negative height is valid and means that the rows are stored top to bottom.
    if (h.size < sizeof(InfoHeader) || h.size > size || h.width <= 0 || h.height == 0 || h.planes != 1)
        return nullptr;
    bool bitFields = h.compression == kBitFields && h.bitCount == 32;
    if (h.compression != kRgb && !bitFields)
        return nullptr;
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32)
        return nullptr;
    bool bottomUp = h.height > 0;
    int64_t width = h.width;
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart.
    int64_t height = bottomUp ? h.height : -int64_t(h.height);
    if (width > 32767 || height > 32767)
        return nullptr;
    // With the 40-byte header, the three colour masks follow it as 12 extra bytes; a longer header
    // is taken to contain them.
    size_t offset = h.size + (bitFields && h.size == sizeof(InfoHeader) ? 12 : 0);
    // A clrUsed of zero means a full palette: 16 entries for 4 bits per pixel. Above 8 bits no
    // palette is expected here.
    size_t colors = h.bitCount <= 8 ? (h.clrUsed ? h.clrUsed : size_t(1) << h.bitCount) : 0;
    if (colors > 256 || offset + colors * 4 > size)
        return nullptr;
    const unsigned char* palette = data + offset;
    const unsigned char* pixels = palette + colors * 4;
    // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, which round up to 128, or 16
    // bytes.
    size_t stride = size_t((width * h.bitCount + 31) / 32 * 4);
    if (size_t(pixels - data) + stride * size_t(height) > size)
        return nullptr;

    cairo_surface_t* surface = gdi::NewSurface(int(width), int(height));
    if (!surface)
        return nullptr;
    unsigned char* out = cairo_image_surface_get_data(surface);
    int outStride = cairo_image_surface_get_stride(surface);
    for (int64_t y = 0; y < height; ++y) {
        // In a bottom-up image of 10 rows, output row 0 comes from stored row 9.
        const unsigned char* row = pixels + stride * size_t(bottomUp ? height - 1 - y : y);
        auto* dst = reinterpret_cast<uint32_t*>(out + y * outStride);
        for (int64_t x = 0; x < width; ++x) {
            uint32_t argb;
            if (h.bitCount == 32) {
                // The fourth byte of a 32-bit DIB is not alpha for the display: opaque.
                argb = 0xFF000000u | (Read32(row + x * 4) & 0x00FFFFFFu);
            } else if (h.bitCount == 24) {
                const unsigned char* p = row + x * 3;
                argb = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                int bits = h.bitCount;
                size_t bit = size_t(x) * size_t(bits);
                // The leftmost pixel is in the highest bits. At 4 bits per pixel, x = 3 starts at
                // bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
                unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A shortened palette can have fewer entries than the bits can express; such
                // pixels take the first colour.
                if (index >= colors)
                    index = 0;
                argb = 0xFF000000u | (Read32(palette + index * 4) & 0x00FFFFFFu);
            }
            dst[x] = argb;
        }
    }
    // Cairo must be told that the pixels were written directly, or it may go on using cached
    // contents.
    cairo_surface_mark_dirty(surface);
    HBITMAP bitmap = CreateBitmapFromSurface(surface);
    // Gives up this function's own reference, whether or not a bitmap was made.
    cairo_surface_destroy(surface);
    return bitmap;
}

}  // namespace

HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
    if (!resource)
        return nullptr;
    DWORD size = SizeofResource(instance, resource);
    const void* data = LockResource(LoadResource(instance, resource));
    if (!data || size == 0)
        return nullptr;
    return BitmapFromDib(static_cast<const unsigned char*>(data), size);
}
