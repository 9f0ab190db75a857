/*
 * Turns an icon's cairo surface, with premultiplied 32-bit pixels, into a tightly packed byte
 * array without row padding.
 */
#include "platform/shell/notify_icon_pixels.h"

#include "platform/user/icon_surface.h"

#include <cstdint>

// The tray protocol wants straight (not premultiplied) alpha, bytes A, R, G, B per pixel.
bool IconToArgbPixmap(HICON icon, int& width, int& height, std::vector<unsigned char>& argb)
{
    // Cleared first, so a failed call leaves no stale picture behind.
    width = height = 0;
    argb.clear();
    cairo_surface_t* surface = GetIconSurface(icon);
    if (!surface)
        return false;
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    argb.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are found by stride, which may exceed width times 4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(stride) * y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            const std::uint32_t a = pixel >> 24;
            // Undoes the premultiplication with rounding: alpha 128 and stored colour 64 give (64
            // * 255 + 64) / 128 = 128. Alpha 0 gives 0, which avoids dividing by zero.
            auto straight = [a](std::uint32_t c) {
                return static_cast<unsigned char>(a ? (c * 255 + a / 2) / a : 0);
            };
            argb.push_back(static_cast<unsigned char>(a));
            argb.push_back(straight((pixel >> 16) & 0xFF));
            argb.push_back(straight((pixel >> 8) & 0xFF));
            argb.push_back(straight(pixel & 0xFF));
        }
    }
    return true;
}
