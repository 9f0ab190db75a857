// Which pixels of a layered window remain visible and clickable, and how a compositing screen
// gets them: colour-keyed pixels and alpha-0 pixels are holes, everything else stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend/gtk/layered_shape.h"

namespace {

// Pixels are CAIRO_FORMAT_ARGB32 words: alpha in the top byte, then red, green and blue, with the
// colours premultiplied by alpha.
constexpr std::uint32_t kGreen = 0xFF00FF00;  // the key colour RGB(0, 255, 0), opaque
constexpr std::uint32_t kRed = 0xFFFF0000;
// One step of green away from the key, so a match with any tolerance would fail the test.
constexpr std::uint32_t kAlmostGreen = 0xFF00FE00;
constexpr std::uint32_t kClear = 0x00000000;
// The smallest alpha that is not 0: such a pixel must still count as part of the window.
constexpr std::uint32_t kFaint = 0x01010101;  // premultiplied, alpha 1

// A width x 1 surface with the given pixels.
cairo_surface_t* Row(const std::vector<std::uint32_t>& pixels)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.size()), 1);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    // Writing by plain index ignores the stride, which is fine because the surface is a single
    // row.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        data[i] = pixels[i];
    // Cairo must be told that the pixels were changed behind its back. The caller owns the
    // returned surface and destroys it.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// A COLORREF holds red in its low byte, a surface pixel in bits 16 to 23: RGB(255, 0, 0) is
// 0x000000FF but has to match 0xFFFF0000. Green looks the same in both orders, so only the red key
// case would reveal swapped channels.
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

struct RegionCase {
    const char* name;
    NativeLayering layering;
    std::vector<std::uint32_t> pixels;
    // One entry per pixel, true where the region must contain it. With a green key, 0x0000FF00 is
    // a hole although its alpha is 0, while kClear stays because black is not the key.
    std::vector<bool> remains;
};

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

TEST(LayeredRegion, WindowsWithoutHolesNeedNoShape)
{
    NativeLayering opaque;
    NativeLayering fadedOnly;
    fadedOnly.mode = NativeLayering::Mode::Attributes;
    fadedOnly.useAlpha = true;
    fadedOnly.constantAlpha = 128;
    // Both pixels would be holes in another mode: green under a colour key, the clear one under
    // per-pixel alpha. Here neither may count.
    cairo_surface_t* surface = Row({kGreen, kClear});
    for (const NativeLayering& layering : {opaque, fadedOnly}) {
        EXPECT_FALSE(LayeringHasHoles(layering));
        // Null stands for "no shape"; an empty region would instead mean that no pixel remains.
        EXPECT_EQ(CreateLayeredRegion(surface, layering), nullptr);
    }
    cairo_surface_destroy(surface);
}

// A picture drawn a part at a time: the region and the compositor's copy brought up to date inside
// what was drawn are those made afresh from the whole new picture, and nothing outside it moves.
TEST(LayeredRegion, UpdatedWhereDrawnItMatchesAFreshOne)
{
    struct Drawing {
        const char* name;
        int x, width;  // the drawn part of the row; it may reach past the surface's ends
        std::uint32_t pixel;
    };
    // The row has six pixels. x -3 with width 5 spans -3 to 1, so only pixels 0 and 1 change; x 4
    // with width 9 changes 4 and 5; x 9 changes none.
    const Drawing drawings[] = {
        {"a hole filled", 1, 1, kRed},
        {"a pixel cleared", 2, 2, kClear},
        {"a part over the left end", -3, 5, kFaint},
        {"a part over the right end", 4, 9, kClear},
        {"nothing on the surface", 9, 3, kRed},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        cairo_surface_t* surface = Row({kRed, kClear, kRed, kRed, kClear, kRed});
        // Region and image must be made before the drawing, so that they hold the old picture and
        // the updates have something to bring up to date.
        cairo_region_t* region = CreateLayeredRegion(surface, PerPixel());
        cairo_surface_t* image = CreateLayeredImage(surface, PerPixel());
        auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
        // Clipped to the row, since the writes go straight to memory.
        for (int x = std::max(d.x, 0); x < std::min(d.x + d.width, 6); ++x)
            data[x] = d.pixel;
        cairo_surface_mark_dirty(surface);
        // The rectangle is passed unclipped, so the update functions have to cope with parts
        // beyond the surface themselves.
        UpdateLayeredRegion(region, surface, PerPixel(), {d.x, 0, d.width, 1});
        UpdateLayeredImage(image, surface, PerPixel(), {d.x, 0, d.width, 1});

        cairo_region_t* fresh = CreateLayeredRegion(surface, PerPixel());
        EXPECT_TRUE(cairo_region_equal(region, fresh));
        cairo_surface_t* freshImage = CreateLayeredImage(surface, PerPixel());
        const auto* updated = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
        const auto* expected = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(freshImage));
        // All six pixels are compared, so a change outside the drawn part shows up too.
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(updated[x], expected[x]) << "pixel " << x;
        cairo_surface_destroy(freshImage);
        cairo_region_destroy(fresh);
        cairo_surface_destroy(image);
        cairo_region_destroy(region);
        cairo_surface_destroy(surface);
    }
}

TEST(LayeredImage, KeyedPixelsVanishAndConstantAlphaScalesTheRest)
{
    NativeLayering layering = ColourKey(RGB(0, 255, 0));
    layering.useAlpha = true;
    layering.constantAlpha = 128;
    // For the middle pixel, alpha and red go from 255 to 128 (0x80), and green from 128 to 64.25,
    // rounded to 64 (0x40).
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

TEST(LayeredImage, PerPixelAlphaIsKept)
{
    // Red 0x40 is already premultiplied by alpha 0x80. Multiplying it again would give about 0x20,
    // so the pixel has to come through unchanged.
    cairo_surface_t* surface = Row({0x80400000, kClear});
    cairo_surface_t* image = CreateLayeredImage(surface, PerPixel());
    const auto* out = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    EXPECT_EQ(out[0], 0x80400000u);
    EXPECT_EQ(out[1], 0u);
    cairo_surface_destroy(image);
    cairo_surface_destroy(surface);
}

} // namespace
