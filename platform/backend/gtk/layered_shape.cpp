/*
 * Works out what a layered window shows from its picture: a region of the pixels that remain, and
 * an ARGB32 image with colour key and constant alpha applied. Each Create function starts from an
 * empty result and runs its Update function over the whole surface; an Update over a smaller area
 * redoes that part and keeps the rest. Areas are in surface pixels and are clipped to the surface
 * before any pixel is read.
 */
#include "platform/backend/gtk/layered_shape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A COLORREF (0x00BBGGRR) as the 0x00RRGGBB of an ARGB32 pixel.
std::uint32_t KeyRgb(COLORREF key)
{
    // Swaps the red and blue bytes and leaves green: 0x00112233 becomes 0x00332211.
    return ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
}

bool IsKeyColour(std::uint32_t pixel, COLORREF key)
{
    // The top byte is masked off, so a pixel matches the key whatever its alpha.
    return (pixel & 0x00FFFFFF) == KeyRgb(key);
}

cairo_rectangle_int_t SurfaceArea(cairo_surface_t* surface)
{
    return {0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

// False when nothing of the area lies on the surface.
bool ClipToSurface(cairo_rectangle_int_t& area, cairo_surface_t* surface)
{
    // On a 100x80 surface the area {-10, 70, 30, 20} becomes {0, 70, 20, 10}. The area is left as
    // it was when the result is false.
    const cairo_rectangle_int_t whole = SurfaceArea(surface);
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, whole.width);
    const int bottom = std::min(area.y + area.height, whole.height);
    if (right <= left || bottom <= top)
        return false;
    area = {left, top, right - left, bottom - top};
    return true;
}

} // namespace

bool LayeringHasHoles(const NativeLayering& layering)
{
    // A constant alpha alone makes no holes, as it fades all pixels alike.
    return layering.mode == NativeLayering::Mode::PerPixel ||
           (layering.mode == NativeLayering::Mode::Attributes && layering.useColorKey);
}

cairo_region_t* CreateLayeredRegion(cairo_surface_t* surface, const NativeLayering& layering)
{
    // Null means that no shape is needed, unlike an empty region, in which no pixel remains. The
    // caller owns a returned region.
    if (!LayeringHasHoles(layering))
        return nullptr;
    cairo_region_t* region = cairo_region_create();
    UpdateLayeredRegion(region, surface, layering, SurfaceArea(surface));
    return region;
}

void UpdateLayeredRegion(cairo_region_t* region, cairo_surface_t* surface, const NativeLayering& layering,
                         cairo_rectangle_int_t area)
{
    if (!ClipToSurface(area, surface))
        return;
    // Cairo must finish pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    // Runs of remaining pixels, row by row; pixman merges them into bands. Each row is first
    // turned into a byte a pixel (a loop the compiler vectorises), in which memchr finds the
    // ends of the runs: the launcher's picture alone has more than a million pixels.
    std::vector<cairo_rectangle_int_t> runs;
    std::vector<unsigned char> remains(static_cast<std::size_t>(area.width));
    const bool perPixel = layering.mode == NativeLayering::Mode::PerPixel;
    // With neither per-pixel alpha nor a key, all of the area remains.
    const bool keyed = !perPixel && layering.useColorKey;
    const std::uint32_t key = KeyRgb(layering.colorKey);
    for (int y = area.y; y < area.y + area.height; ++y) {
        // The stride counts bytes and is applied before the cast; area.x counts four-byte pixels
        // and is added after it.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride) + area.x;
        unsigned char* mask = remains.data();
        const int width = area.width;
        if (perPixel) {
            // Any alpha above 0 remains, even 1. The mask holds exactly 0 or 1, the two values
            // memchr looks for.
            for (int x = 0; x < width; ++x)
                mask[x] = (row[x] >> 24) != 0;
        } else if (keyed) {
            for (int x = 0; x < width; ++x)
                mask[x] = (row[x] & 0x00FFFFFF) != key;
        } else {
            std::memset(mask, 1, static_cast<std::size_t>(width));
        }
        const unsigned char* end = mask + width;
        const unsigned char* at = mask;
        while (at < end) {
            const auto* start = static_cast<const unsigned char*>(std::memchr(at, 1, static_cast<std::size_t>(end - at)));
            if (start == nullptr)
                break;
            const auto* stop = static_cast<const unsigned char*>(std::memchr(start, 0, static_cast<std::size_t>(end - start)));
            if (stop == nullptr)
                stop = end;
            // With area.x at 10, the mask 0 1 1 0 1 gives runs at x 11, two wide, and at x 14, one
            // wide; the latter reaches the row's end, where no 0 follows.
            runs.push_back({area.x + static_cast<int>(start - mask), y, static_cast<int>(stop - start), 1});
            at = stop;
        }
    }
    // The area is taken out first; a union alone would keep pixels that have since become
    // transparent.
    cairo_region_subtract_rectangle(region, &area);
    cairo_region_t* drawn = cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
    cairo_region_union(region, drawn);
    cairo_region_destroy(drawn);
}

cairo_surface_t* CreateLayeredImage(cairo_surface_t* surface, const NativeLayering& layering)
{
    // The new image starts fully transparent, and the caller owns it.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                        cairo_image_surface_get_height(surface));
    UpdateLayeredImage(image, surface, layering, SurfaceArea(surface));
    return image;
}

void UpdateLayeredImage(cairo_surface_t* image, cairo_surface_t* surface, const NativeLayering& layering,
                        cairo_rectangle_int_t area)
{
    if (!ClipToSurface(area, surface))
        return;
    cairo_surface_flush(surface);
    cairo_surface_flush(image);
    const int srcStride = cairo_image_surface_get_stride(surface);
    const int dstStride = cairo_image_surface_get_stride(image);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    unsigned char* dst = cairo_image_surface_get_data(image);
    // Outside per-pixel mode the picture's own alpha byte does not count and is set to 255.
    const bool opaque = layering.mode != NativeLayering::Mode::PerPixel;
    // The constant alpha is left out only in Attributes mode without useAlpha; per-pixel mode
    // applies it on top of each pixel's own alpha.
    const unsigned alpha = (layering.mode == NativeLayering::Mode::Attributes && !layering.useAlpha) ? 255
                                                                                                     : layering.constantAlpha;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(y) * srcStride);
        auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(y) * dstStride);
        for (int x = area.x; x < area.x + area.width; ++x) {
            std::uint32_t pixel = opaque ? (in[x] | 0xFF000000u) : in[x];
            // The key is compared before the scaling below, which would change the colour and miss
            // the match.
            if (layering.mode == NativeLayering::Mode::Attributes && layering.useColorKey &&
                IsKeyColour(pixel, layering.colorKey)) {
                out[x] = 0;
                continue;
            }
            if (alpha != 255) {
                // Premultiplied: every channel scales with the constant alpha.
                std::uint32_t scaled = 0;
                // Adding 127 rounds to the nearest value: with alpha 128, 0xFF804020 becomes
                // 0x80402010.
                for (int shift = 0; shift < 32; shift += 8)
                    scaled |= ((((pixel >> shift) & 0xFF) * alpha + 127) / 255) << shift;
                pixel = scaled;
            }
            out[x] = pixel;
        }
    }
    // Tells cairo that the pixels were written behind its back, so it does not draw from an older
    // copy.
    cairo_surface_mark_dirty_rectangle(image, area.x, area.y, area.width, area.height);
}
