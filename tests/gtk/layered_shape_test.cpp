// Which pixels of a layered window remain visible and clickable, and how a compositing screen
// gets them: colour-keyed pixels and alpha-0 pixels are holes, everything else stays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/backend/gtk/layered_shape.h"

namespace {

// The words are ARGB32 pixels, 0xAARRGGBB, with the colours already multiplied by alpha.
constexpr std::uint32_t kGreen = 0xFF00FF00;  // the key colour RGB(0, 255, 0), opaque
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kAlmostGreen = 0xFF00FE00;
constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kFaint = 0x01010101;  // premultiplied, alpha 1

// A width x 1 surface with the given pixels.
cairo_surface_t* Row(const std::vector<std::uint32_t>& pixels)
{
    // One row at 4 bytes a pixel lets the loop below index the data as a plain array, without the
    // stride.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.size()), 1);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        data[i] = pixels[i];
    // Cairo has to be told that the pixels were written behind its back, or it may go on using
    // what it knew before. The caller destroys the surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A COLORREF keeps red in its low byte, while a surface word keeps it in bits 16 to 23. Green sits
// in the same place in both, so the case keyed on RGB(255, 0, 0) is the one that catches swapped
// channels.
NativeLayering ColourKey(COLORREF key)
{
    NativeLayering layering;
    layering.mode = NativeLayering::Mode::Attributes;
    layering.useColorKey = true;
    layering.colorKey = key;
    return layering;
}

NativeLayering PerPixel()
{
    NativeLayering layering;
    layering.mode = NativeLayering::Mode::PerPixel;
    return layering;
}

// remains[x] is true where pixel x must lie inside the region, that is, stay visible and
// clickable.
struct RegionCase {
    const char* name;
    NativeLayering layering;
    std::vector<std::uint32_t> pixels;
    std::vector<bool> remains;
};

// In the case that ignores alpha, 0x0000FF00 is a hole because its colour bits equal the key, and
// kClear stays although its alpha is 0, because black is not green.
TEST(LayeredRegion, HolesAreExactlyTheKeyedOrClearPixels)
{
    const RegionCase cases[] = {
        {"colour key removes only the exact key colour", ColourKey(RGB(0, 255, 0)),
         {kGreen, kRed, kAlmostGreen, kGreen, kGreen}, {false, true, true, false, false}},
        {"colour key ignores alpha", ColourKey(RGB(0, 255, 0)), {0x0000FF00, kClear}, {false, true}},
        {"another key colour", ColourKey(RGB(255, 0, 0)), {kGreen, kRed}, {true, false}},
        {"per-pixel alpha removes only alpha 0", PerPixel(), {kClear, kFaint, kRed, kClear}, {false, true, true, false}},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        cairo_surface_t* surface = Row(c.pixels);
        cairo_region_t* region = CreateLayeredRegion(surface, c.layering);
        ASSERT_NE(region, nullptr);
        for (std::size_t x = 0; x < c.remains.size(); ++x)
            EXPECT_EQ(cairo_region_contains_point(region, static_cast<int>(x), 0), c.remains[x]) << "pixel " << x;
        cairo_region_destroy(region);
        cairo_surface_destroy(surface);
    }
}

// The surface holds a green and a clear pixel on purpose: whether a shape is needed follows from
// the layering alone, and a null region means that the whole window stays.
TEST(LayeredRegion, WindowsWithoutHolesNeedNoShape)
{
    NativeLayering opaque;
    NativeLayering fadedOnly;
    fadedOnly.mode = NativeLayering::Mode::Attributes;
    fadedOnly.useAlpha = true;
    fadedOnly.constantAlpha = 128;
    cairo_surface_t* surface = Row({kGreen, kClear});
    for (const NativeLayering& layering : {opaque, fadedOnly}) {
        EXPECT_FALSE(LayeringHasHoles(layering));
        EXPECT_EQ(CreateLayeredRegion(surface, layering), nullptr);
    }
    cairo_surface_destroy(surface);
}

// For 0xFFFF8000 the constant alpha 128 turns 255 into 128 (0x80) and 128 into 64.25, rounded to
// 64 (0x40), which gives 0x80804000.
TEST(LayeredImage, KeyedPixelsVanishAndConstantAlphaScalesTheRest)
{
    NativeLayering layering = ColourKey(RGB(0, 255, 0));
    layering.useAlpha = true;
    layering.constantAlpha = 128;
    cairo_surface_t* surface = Row({kGreen, 0xFFFF8000, 0x00123456});
    cairo_surface_t* image = CreateLayeredImage(surface, layering);
    const auto* out = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    EXPECT_EQ(out[0], 0u);
    // Premultiplied: every channel times 128/255, rounded.
    EXPECT_EQ(out[1], 0x80804000u);
    // The window's own alpha does not count for a window with attributes: it is opaque.
    EXPECT_EQ(out[2] >> 24, 0x80u);
    cairo_surface_destroy(image);
    cairo_surface_destroy(surface);
}

// The word is half-transparent red, already premultiplied. Multiplying it by its alpha once more
// would turn 0x40 into 0x20, so the exact match shows that it passes through untouched.
TEST(LayeredImage, PerPixelAlphaIsKept)
{
    cairo_surface_t* surface = Row({0x80400000, kClear});
    cairo_surface_t* image = CreateLayeredImage(surface, PerPixel());
    const auto* out = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    EXPECT_EQ(out[0], 0x80400000u);
    EXPECT_EQ(out[1], 0u);
    cairo_surface_destroy(image);
    cairo_surface_destroy(surface);
}

} // namespace
