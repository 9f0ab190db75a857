/*
 * Reads an ARGB32 picture pixel by pixel to work out what shows of a layered window.
 * CreateLayeredRegion gathers the remaining pixels into a region, while CreateLayeredImage builds
 * a new picture with keyed pixels cleared and the constant alpha multiplied in. Both flush cairo
 * before touching the raw memory, step from row to row by stride, and leave the source pixels
 * unchanged.
 */
#include "platform/backend/gtk/layered_shape.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 0x00RRGGBB of an ARGB32 pixel against a COLORREF (0x00BBGGRR).
bool IsKeyColour(std::uint32_t pixel, COLORREF key)
{
    // Red and blue swap places: key 0x00332211 becomes 0x00112233. The pixel's alpha byte takes no
    // part in the comparison.
    std::uint32_t rgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    return (pixel & 0x00FFFFFF) == rgb;
}

bool PixelRemains(std::uint32_t pixel, const NativeLayering& layering)
{
    // Alpha 1 still remains here, and the colour key is ignored in this mode.
    if (layering.mode == NativeLayering::Mode::PerPixel)
        return (pixel >> 24) != 0;
    return !(layering.useColorKey && IsKeyColour(pixel, layering.colorKey));
}

} // namespace

bool LayeringHasHoles(const NativeLayering& layering)
{
    return layering.mode == NativeLayering::Mode::PerPixel ||
           (layering.mode == NativeLayering::Mode::Attributes && layering.useColorKey);
}

cairo_region_t* CreateLayeredRegion(cairo_surface_t* surface, const NativeLayering& layering)
{
    if (!LayeringHasHoles(layering))
        return nullptr;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    // Runs of remaining pixels, row by row; pixman merges them into bands.
    std::vector<cairo_rectangle_int_t> runs;
    for (int y = 0; y < height; ++y) {
        // Rows may be padded, so the offset is counted in bytes by stride, not in pixels by width.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        int x = 0;
        while (x < width) {
            while (x < width && !PixelRemains(row[x], layering))
                ++x;
            int start = x;
            while (x < width && PixelRemains(row[x], layering))
                ++x;
            // In row 0, hole, kept, kept, hole gives {1, 0, 2, 1}. A row ending in holes arrives
            // here with x equal to start and adds nothing.
            if (x > start)
                runs.push_back({start, y, x - start, 1});
        }
    }
    // With no runs the region is empty, not null: null is kept for a layering without holes.
    return cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

cairo_surface_t* CreateLayeredImage(cairo_surface_t* surface, const NativeLayering& layering)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    const int srcStride = cairo_image_surface_get_stride(surface);
    const int dstStride = cairo_image_surface_get_stride(image);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    unsigned char* dst = cairo_image_surface_get_data(image);
    const bool opaque = layering.mode != NativeLayering::Mode::PerPixel;
    const unsigned alpha = (layering.mode == NativeLayering::Mode::Attributes && !layering.useAlpha) ? 255
                                                                                                     : layering.constantAlpha;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(y) * srcStride);
        auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(y) * dstStride);
        for (int x = 0; x < width; ++x) {
            // Outside PerPixel the alpha byte carries no meaning, so a pixel with alpha 0 is made
            // solid.
            std::uint32_t pixel = opaque ? (in[x] | 0xFF000000u) : in[x];
            // The key is compared before scaling, which would change the colour.
            if (layering.mode == NativeLayering::Mode::Attributes && layering.useColorKey &&
                IsKeyColour(pixel, layering.colorKey)) {
                out[x] = 0;
                continue;
            }
            if (alpha != 255) {
                // Premultiplied: every channel scales with the constant alpha.
                std::uint32_t scaled = 0;
                // Adding 127 rounds to nearest: at alpha 128, a channel of 200 gives 25727 / 255 =
                // 100. The alpha byte is scaled too, which keeps the pixel premultiplied.
                for (int shift = 0; shift < 32; shift += 8)
                    scaled |= ((((pixel >> shift) & 0xFF) * alpha + 127) / 255) << shift;
                pixel = scaled;
            }
            out[x] = pixel;
        }
    }
    // Cairo must be told of pixels written behind its back.
    cairo_surface_mark_dirty(image);
    return image;
}
