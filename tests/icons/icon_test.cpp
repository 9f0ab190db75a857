/*
 * Tests icon loading, decoding, drawing and window icons against pictures whose pixels the tests
 * work out for themselves. Expected values come from RawIcon, which parses the bytes of icon
 * resource 273, or from the known colours of images built in memory by BmpImage and PngImage and
 * packed by Ico. The icon under test goes through the Win32-style calls, and PixelOf and SizeOf
 * then read its cairo surface. IconFiles writes the built files to a temporary directory before
 * loading them, while WindowIcons installs a headless backend, creates a window on it and checks
 * which pictures that backend received.
 */
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/errors.h"
#include "platform/core/process.h"
#include "platform/core/resource.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon_surface.h"
#include "platform/user/winuser.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr WORD kAppIcon = 273;

// Appends the low 16 bits, low byte first, whatever the host's byte order; higher bits are
// dropped.
void Put16(Bytes& out, unsigned v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void Put32(Bytes& out, std::uint32_t v)
{
    out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}
// Reads byte by byte, so p needs no alignment, only four readable bytes. The top byte is widened
// before its shift because 128 or more shifted left by 24 does not fit a signed int.
std::uint32_t Get32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

// The premultiplied ARGB word at (x, y) of an icon's picture.
std::uint32_t PixelOf(HICON icon, int x, int y)
{
    cairo_surface_t* surface = GetIconSurface(icon);
    // Drawing still pending in cairo must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    // The stride is in bytes and can exceed width * 4, so the row is found on a byte pointer
    // before the cast to 32-bit words. Neither x nor y is range-checked.
    const unsigned char* row = cairo_image_surface_get_data(surface) + cairo_image_surface_get_stride(surface) * y;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Gives 0x0 for a handle without a surface, so a size expectation fails instead of cairo being
// asked about a null surface.
SIZE SizeOf(HICON icon)
{
    cairo_surface_t* surface = GetIconSurface(icon);
    if (!surface)
        return {0, 0};
    return {cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

// ---- Icon 273 of the executable ----

// The raw .ico of icon 273, read by the test itself to know what the pixels must be.
struct RawIcon {
    // Stays null when the resource was not found; Image and Pixel do not check it, so the caller
    // must.
    const std::uint8_t* data = nullptr;
    DWORD size = 0;
    // The 32-bit BMP image of the given size (every image of the client's icon is one).
    const std::uint8_t* Image(int side) const
    {
        // The directory holds its image count in bytes 4 and 5, then entries of 16 bytes from byte
        // 6: entry 2 starts at 6 + 32 = 38.
        const int count = data[4] | data[5] << 8;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* entry = data + 6 + 16 * i;
            // Only the width byte is compared, so the first entry of that width wins. Its bytes 12
            // to 15 give the image's offset from the start of the whole icon.
            if (entry[0] == side)
                return data + Get32(entry + 12);
        }
        // Pixel uses this result unchecked, so it may only be asked for a side that the icon
        // holds.
        return nullptr;
    }
    // Expected premultiplied ARGB of (x, y), y counted from the top.
    std::uint32_t Pixel(int side, int x, int y) const
    {
        const std::uint8_t* image = Image(side);
        // The header's first field is its own length, which leads to the pixels. Rows are stored
        // bottom-up and need no padding at 4 bytes a pixel: for side 16, (3, 0) is in stored row
        // 15, at (15 * 16 + 3) * 4 = 972 bytes past the header.
        const std::uint8_t* p = image + Get32(image) + (static_cast<std::size_t>(side - 1 - y) * side + x) * 4;
        const std::uint32_t a = p[3];
        // Adding 127 rounds to the nearest value: c = 3 with a = 128 gives 511 / 255 = 2, where
        // plain division would give 1. An alpha of 255 leaves c as it is. The decoder must round
        // alike, since pixels are compared exactly.
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        return a << 24 | pm(p[2]) << 16 | pm(p[1]) << 8 | pm(p[0]);
    }
};

// The group's bytes are read as a whole .ico with image offsets, not as a Windows group directory
// of resource ids. The pointer leads into the resource itself, so the caller frees nothing.
RawIcon AppIconResource()
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(kAppIcon), RT_GROUP_ICON);
    RawIcon raw;
    if (resource) {
        raw.data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, resource)));
        raw.size = SizeofResource(nullptr, resource);
    }
    return raw;
}

// One request to LoadImageW and the side expected for both width and height of the result.
struct SizeCase {
    int cx, cy;
    UINT flags;
    int expected;
};

// Asking for 0x0 with LR_DEFAULTSIZE must give 32. The icon has no image of 24 or 64 pixels, so
// those two cases show that the result is brought to the asked size rather than left at the
// nearest stored one.
TEST(AppIcon, LoadsTheImageThatFitsTheAskedSize)
{
    const SizeCase cases[] = {
        {16, 16, LR_DEFAULTCOLOR, 16}, {32, 32, LR_DEFAULTCOLOR, 32}, {48, 48, LR_DEFAULTCOLOR, 48},
        {0, 0, LR_DEFAULTSIZE, 32},    {24, 24, LR_DEFAULTCOLOR, 24}, {64, 64, LR_DEFAULTCOLOR, 64},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.cx);
        auto icon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, c.cx, c.cy, c.flags));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(SizeOf(icon).cx, c.expected);
        EXPECT_EQ(SizeOf(icon).cy, c.expected);
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST(AppIcon, PixelsAreThoseOfTheStoredImageTopRowFirst)
{
    RawIcon raw = AppIconResource();
    ASSERT_NE(raw.data, nullptr);
    for (int side : {16, 32, 48}) {
        SCOPED_TRACE(side);
        ASSERT_NE(raw.Image(side), nullptr);
        auto icon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, side, side, 0));
        ASSERT_NE(icon, nullptr);
        // Corners and the middle: an upside-down or shifted decode changes at least one of them
        // (the picture is not symmetric top to bottom: the test checks that first).
        bool differsVertically = false;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Every pixel is compared, and the assertion ends the test at the first mismatch
                // instead of reporting up to side * side of them.
                ASSERT_EQ(PixelOf(icon, x, y), raw.Pixel(side, x, y)) << x << "," << y;
                differsVertically = differsVertically || raw.Pixel(side, x, y) != raw.Pixel(side, x, side - 1 - y);
            }
        EXPECT_TRUE(differsVertically);
        DestroyIcon(icon);
    }
}

TEST(AppIcon, LoadIconIsSharedAtTheLargeIconSize)
{
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(kAppIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SizeOf(icon).cx, GetSystemMetrics(SM_CXICON));
    // A null module and the program's own module handle must lead to the same shared icon, so the
    // handles themselves are compared.
    EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kAppIcon)), icon);
    // Destroying a shared icon leaves it usable for everyone else who loaded it.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_NE(GetIconSurface(icon), nullptr);
}

TEST(AppIcon, MissingResourcesAndOtherImageTypesFail)
{
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(9999), IMAGE_ICON, 32, 32, 0), nullptr);
    // Checked right after the first failure, before later calls can change the last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The name exists as an icon, so only the asked type can make this fail.
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(kAppIcon), IMAGE_CURSOR, 32, 32, 0), nullptr);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(9999)), nullptr);
}

TEST(AppIcon, StockApplicationIconHasPixels)
{
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SizeOf(icon).cx, 32);
    EXPECT_EQ(PixelOf(icon, 16, 20), 0xFFFFFFFFu);  // the window's white inside
    EXPECT_EQ(PixelOf(icon, 0, 0) >> 24, 0u);       // transparent around it
}

// ---- .ico files of every image form ----

// A 2-colour-per-row test picture: the top row red, every other row blue; the top-left pixel
// transparent through the AND mask. Colours: red 0xFF0000, blue 0x0000FF.
Bytes BmpImage(int side, int bits)
{
    Bytes out;
    // Rows are padded to whole 4-byte units: 12 pixels of 4 bits are 48 bits, so (48 + 31) / 32 =
    // 2 units, or 8 bytes rather than 6.
    const int colorStride = ((side * bits + 31) / 32) * 4;
    const int maskStride = ((side + 31) / 32) * 4;
    // A full palette of 2, 16 or 256 entries; 24 and 32 bits store colours directly and have none.
    const int paletteCount = bits <= 8 ? (1 << bits) : 0;
    Put32(out, 40);
    Put32(out, side);
    // Icon bitmaps declare twice the picture's height because the mask rows follow the colour
    // rows.
    Put32(out, side * 2);
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);
    Put32(out, (colorStride + maskStride) * side);
    Put32(out, 0), Put32(out, 0), Put32(out, 0), Put32(out, 0);
    if (paletteCount) {
        // Index 0 blue, index 1 red (B, G, R, 0).
        out.insert(out.end(), {0xFF, 0, 0, 0, 0, 0, 0xFF, 0});
        // The unused palette entries are zero-filled up to the full count; at 1 bit the two
        // colours already fill it and nothing is added.
        out.resize(out.size() + (paletteCount - 2) * 4, 0);
    }
    for (int row = side - 1; row >= 0; --row) {  // bottom-up
        // Zero is already palette index 0, blue, so in the paletted depths only the red row has to
        // be written.
        Bytes line(colorStride, 0);
        const bool red = row == 0;
        for (int x = 0; x < side; ++x) {
            if (bits == 24 || bits == 32) {
                // Bytes run blue, green, red. At 24 bits, pixel 5 starts at byte 5 * 24 / 8 = 15.
                line[x * bits / 8 + 0] = red ? 0 : 0xFF;
                line[x * bits / 8 + 2] = red ? 0xFF : 0;
                if (bits == 32)
                    line[x * 4 + 3] = 0;  // no alpha of its own: the mask decides
            } else if (red) {
                const int bit = x * bits;
                // Sets index 1 in the pixel's bit field, with the leftmost pixel in the highest
                // bits: at 4 bits, pixel 0 shifts by 4 (0x10) and pixel 1 by 0 (0x01), both in
                // byte 0. The OR keeps neighbours that share the byte.
                line[bit / 8] |= static_cast<std::uint8_t>(1 << (8 - bits - bit % 8));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    // The mask has one bit per pixel and is bottom-up too, so the picture's top row is the last
    // one written. A set bit means transparent.
    for (int row = side - 1; row >= 0; --row) {
        Bytes line(maskStride, 0);
        if (row == 0)
            line[0] = 0x80;  // top-left transparent
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// Cairo hands over the PNG in several pieces, so each is appended to the Bytes that closure points
// to.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG whose top row is half-transparent green and the rest opaque blue.
Bytes PngImage(int side)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    // SOURCE replaces what is there. The default OVER would blend the green with the blue below
    // and leave the top row opaque.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 1, 0, 0x80 / 255.0);
    cairo_rectangle(cr, 0, 0, side, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    Bytes out;
    cairo_surface_write_to_png_stream(surface, AppendPng, &out);
    cairo_surface_destroy(surface);
    return out;
}

// Packs images as header, directory, then data, in the given order. A side must be below 256, as
// it is stored in one byte.
Bytes Ico(const std::vector<std::pair<int, Bytes>>& images)
{
    Bytes out;
    Put16(out, 0), Put16(out, 1), Put16(out, static_cast<unsigned>(images.size()));
    // Image data begins after the 6-byte header and all entries, so with two images the first
    // offset is 6 + 32 = 38; each later one adds the sizes before it.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const auto& [side, data] : images) {
        out.insert(out.end(), {std::uint8_t(side), std::uint8_t(side), 0, 0});
        // The entry says 32 bits whatever the image really holds, so the true depth stands only in
        // the image's own header.
        Put16(out, 1), Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(data.size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(data.size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.second.begin(), image.second.end());
    return out;
}

class IconFiles : public ::testing::Test {
protected:
    std::wstring Write(const std::string& name, const Bytes& bytes)
    {
        // Widened one byte at a time on return, which is right only for ASCII paths.
        const std::string path = dir_.file(name);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the caller can load the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return std::wstring(path.begin(), path.end());
    }
    HICON Load(const std::wstring& path, int side)
    {
        return static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, side, side, LR_LOADFROMFILE));
    }

    TempDir dir_;
};

// Each depth has a side of its own, so asking for a side picks the depth: 12 must decode the 4-bit
// image. The 32-bit image has zero alpha throughout, yet its unmasked pixels must come out opaque.
TEST_F(IconFiles, EveryBitmapDepthDecodesWithItsMask)
{
    const std::wstring path = Write("depths.ico", Ico({{8, BmpImage(8, 1)},
                                                      {12, BmpImage(12, 4)},
                                                      {16, BmpImage(16, 8)},
                                                      {20, BmpImage(20, 24)},
                                                      {24, BmpImage(24, 32)}}));
    for (int side : {8, 12, 16, 20, 24}) {
        SCOPED_TRACE(side);
        HICON icon = Load(path, side);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(SizeOf(icon).cx, side);
        EXPECT_EQ(PixelOf(icon, 0, 0), 0u);                    // masked out
        EXPECT_EQ(PixelOf(icon, 1, 0), 0xFFFF0000u);           // top row red
        EXPECT_EQ(PixelOf(icon, side - 1, side - 1), 0xFF0000FFu);  // bottom row blue
        DestroyIcon(icon);
    }
}

TEST_F(IconFiles, PngImagesKeepTheirAlpha)
{
    // The PNG is the second entry, after a bitmap, so the loader must choose by size and recognise
    // the form of each image separately.
    const std::wstring path = Write("png.ico", Ico({{16, BmpImage(16, 8)}, {32, PngImage(32)}}));
    HICON icon = Load(path, 32);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SizeOf(icon).cx, 32);
    EXPECT_EQ(PixelOf(icon, 5, 0), 0x80008000u);  // premultiplied half green
    EXPECT_EQ(PixelOf(icon, 5, 31), 0xFF0000FFu);
    DestroyIcon(icon);
}

TEST_F(IconFiles, DamagedFilesFailCleanly)
{
    // The file is 1406 bytes: 22 of directory, 40 of header, 1024 of palette and 320 of colour and
    // mask rows. The image starts at byte 22, hence the 6 + 16 in the edits below.
    const Bytes good = Ico({{16, BmpImage(16, 8)}});
    // Half is 703 bytes, which ends inside the palette.
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes notAnIcon = good;
    notAnIcon[2] = 2;  // a cursor file
    Bytes entryOutside = good;
    // The offset goes from 22 to 255, so the image's 1384 bytes would end at 1639, beyond the
    // file's 1406.
    entryOutside[6 + 12] = 0xFF;  // image offset past the end
    Bytes compressed = good;
    compressed[6 + 16 + 16] = 1;  // BI_RLE8
    Bytes hugeBitmap = good;
    // This is the second byte of the width, so 16384 is added to the 16 already in the first,
    // giving 16400.
    hugeBitmap[6 + 16 + 5] = 0x40;  // width 16384
    Bytes badPng = Ico({{16, PngImage(16)}});
    // A PNG ends with a 12-byte IEND chunk, preceded by the 4-byte CRC of the chunk before it; 30
    // from the end lies ahead of both.
    badPng[badPng.size() - 30] ^= 0xFF;  // CRC no longer matches
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}}, {"truncated", truncated}, {"cursor", notAnIcon}, {"outside", entryOutside},
        {"rle", compressed}, {"huge", hugeBitmap}, {"badpng", badPng},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Cleared so that each case must set the error itself and cannot pass on the one left by
        // the case before.
        SetLastError(0);
        EXPECT_EQ(Load(Write(std::string(name) + ".ico", bytes), 16), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    }
    // The file exists as "x" but is asked for under a longer name, so a missing file must be told
    // apart from a damaged one.
    EXPECT_EQ(Load(Write("x", good).append(L".missing"), 16), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(IconFiles, OneImageFromResourceBytes)
{
    Bytes image = BmpImage(16, 24);
    // The bytes start at the bitmap header, with no .ico directory before it. A width and height
    // of 0 without LR_DEFAULTSIZE keep the image's own 16 pixels.
    HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(SizeOf(icon).cx, 16);
    EXPECT_EQ(PixelOf(icon, 1, 0), 0xFFFF0000u);
    DestroyIcon(icon);
    // 20 bytes do not even cover the 40-byte bitmap header.
    EXPECT_EQ(CreateIconFromResourceEx(image.data(), 20, TRUE, 0x00030000, 0, 0, 0), nullptr);
}

// ---- Handles, bitmaps and drawing ----

HICON OwnIcon()
{
    // Loaded without LR_SHARED, so the caller owns the icon and must destroy it; the shared icon
    // from LoadIconW would not suit the tests of destroyed handles.
    return static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, 16, 16, 0));
}

TEST(IconHandles, DestroyedAndForeignHandlesAreRefused)
{
    HICON icon = OwnIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
    int notAnIcon = 0;
    // Three kinds of bad handle: one already destroyed, a valid address that was never an icon,
    // and null.
    for (HICON bad : {icon, reinterpret_cast<HICON>(&notAnIcon), static_cast<HICON>(nullptr)}) {
        ICONINFO info{};
        EXPECT_FALSE(GetIconInfo(bad, &info));
        EXPECT_EQ(GetIconSurface(bad), nullptr);
        EXPECT_FALSE(DestroyIcon(bad));
        EXPECT_FALSE(DrawIconEx(nullptr, 0, 0, bad, 0, 0, 0, nullptr, DI_NORMAL));
    }
}

TEST(IconHandles, IconInfoGivesTheCallerColourAndMaskBitmaps)
{
    RawIcon raw = AppIconResource();
    HICON icon = OwnIcon();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    BITMAP color{}, mask{};
    ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof color, &color));
    ASSERT_TRUE(GetObjectW(info.hbmMask, sizeof mask, &mask));
    EXPECT_EQ(color.bmWidth, 16);
    EXPECT_EQ(mask.bmHeight, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    // GetPixel reads whichever bitmap is selected into the DC, so the colour and the mask are
    // selected in turn.
    SelectObject(dc, info.hbmColor);
    const std::uint32_t corner = raw.Pixel(16, 0, 0), middle = raw.Pixel(16, 8, 8);
    // The raw pixel is premultiplied and equals the plain colour only at full alpha, so opacity is
    // checked before the colours are compared.
    ASSERT_EQ(middle >> 24, 0xFFu) << "the middle of the application icon is opaque";
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB((middle >> 16) & 0xFF, (middle >> 8) & 0xFF, middle & 0xFF));
    SelectObject(dc, info.hbmMask);
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 0, 0));
    // In the mask white is transparent and black is drawn; a corner with any alpha above 0 is
    // expected to be black.
    EXPECT_EQ(GetPixel(dc, 0, 0), (corner >> 24) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // The bitmaps are copies: the icon outlives them.
    EXPECT_NE(GetIconSurface(icon), nullptr);
    DestroyIcon(icon);
}

TEST(IconHandles, DrawIconExBlendsOverTheTarget)
{
    RawIcon raw = AppIconResource();
    HICON icon = OwnIcon();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 40);
    SelectObject(dc, bitmap);
    RECT all{0, 0, 40, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    // With zero width and height the icon is drawn at its own 16 pixels, covering 10 to 25 on both
    // axes; target (18, 18) is therefore icon pixel (8, 8).
    ASSERT_TRUE(DrawIconEx(dc, 10, 10, icon, 0, 0, 0, nullptr, DI_NORMAL));
    const std::uint32_t middle = raw.Pixel(16, 8, 8);
    EXPECT_EQ(GetPixel(dc, 18, 18), RGB((middle >> 16) & 0xFF, (middle >> 8) & 0xFF, middle & 0xFF));
    EXPECT_EQ(GetPixel(dc, 9, 9), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 26, 26), RGB(255, 255, 255));  // just outside the 16 px icon
    if ((raw.Pixel(16, 0, 0) >> 24) == 0) {
        EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));  // transparent corner lets white through
    }
    // Stretched to 32 px, a picture blue below its top row covers twice the area, and no more.
    Bytes image = BmpImage(16, 24);
    HICON blue = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, 0);
    FillRect(dc, &all, white);
    // Doubling maps target (16, 16) to source (8, 8) and (31, 31) to (15, 15), both below the red
    // top row. The white fill before it removes the first icon.
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, blue, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 16, 16), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 31, 31), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 32, 32), RGB(255, 255, 255));
    DestroyIcon(blue);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteObject(white);
    DestroyIcon(icon);
}

// ---- Window icons ----

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_SETICON and WM_GETICON go straight to the default procedure, whose handling of them is
    // what the window tests exercise.
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives each test a top-level popup on a fresh headless backend. Its class carries the 32-pixel
// stock icon, which is what is shown while the window has none of its own.
class WindowIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<HeadlessBackend>();
        // Taken before the move empties the unique_ptr; the test keeps only a plain pointer to the
        // installed backend.
        screen_ = backend.get();
        // Installed before the window is created, so that the window appears on this backend.
        SetWindowBackend(std::move(backend));
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = PlainProc;
        wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        wc.lpszClassName = L"IconWindow";
        RegisterClassExW(&wc);
        window_ = CreateWindowExW(0, L"IconWindow", L"w", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        // The window goes before its class, which cannot be unregistered while a window uses it,
        // and before the backend that shows it is removed.
        DestroyWindow(window_);
        UnregisterClassW(L"IconWindow", nullptr);
        SetWindowBackend(nullptr);
    }
    HICON AppIcon(int side)
    {
        return static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, side, side, 0));
    }

    HeadlessBackend* screen_ = nullptr;
    HWND window_ = nullptr;
};

TEST_F(WindowIcons, TheDesktopShowsTheBigIconElseTheSmallOneElseTheClassIcon)
{
    // Before WM_SETICON the class's icon stands in.
    EXPECT_EQ(screen_->GetWindow(window_).iconWidth, 32);

    HICON big = AppIcon(48), small = AppIcon(16);
    // WM_SETICON returns the icon it replaces, and none was set yet. The class's icon does not
    // count as one.
    EXPECT_EQ(SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    HeadlessBackend::Window shown = screen_->GetWindow(window_);
    ASSERT_EQ(shown.iconWidth, 48);
    ASSERT_EQ(shown.iconPixels.size(), 48u * 48u);
    // Pixels are stored row by row from the top, at y * width + x.
    EXPECT_EQ(shown.iconPixels[24 * 48 + 24], PixelOf(big, 24, 24));
    // Column 3 of row 47 is far off the diagonal, so swapped axes or a flipped picture would read
    // another pixel.
    EXPECT_EQ(shown.iconPixels[47 * 48 + 3], PixelOf(big, 3, 47));

    EXPECT_EQ(SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    // A small icon set later does not displace the big one.
    EXPECT_EQ(screen_->GetWindow(window_).iconWidth, 48);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_BIG, 0)), big);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_SMALL2, 0)), small);

    // Taking the big icon away leaves the small one; the previous icon comes back to the caller.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window_, WM_SETICON, ICON_BIG, 0)), big);
    EXPECT_EQ(screen_->GetWindow(window_).iconWidth, 16);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, ICON_SMALL2, 0)), small);
    DestroyIcon(big);
    DestroyIcon(small);
}

TEST_F(WindowIcons, TheDesktopGetsEverySizeOfTheIconFileOnceWithTheWindowsOwnPicturesFirst)
{
    // Icon 273 holds 16, 32 and 48 pixels; a size it lacks (24) is scaled, and the file's own
    // sizes follow it.
    using Sizes = std::vector<std::pair<int, int>>;
    struct Case {
        // The sides of the icons to set with WM_SETICON.
        int big, small;  // 0: none set
        Sizes shown;
    };
    // In the last case the window's own 48 and 24 come first, then the file's 16 and 32; its 48 is
    // already listed and is not repeated.
    const Case cases[] = {
        {32, 0, {{32, 32}, {16, 16}, {48, 48}}},
        {0, 16, {{16, 16}, {32, 32}, {48, 48}}},
        {24, 0, {{24, 24}, {16, 16}, {32, 32}, {48, 48}}},
        {48, 24, {{48, 48}, {24, 24}, {16, 16}, {32, 32}}},
    };
    // The stock icon is one drawn picture.
    EXPECT_EQ(screen_->GetWindow(window_).iconSizes, (Sizes{{32, 32}}));
    for (const Case& c : cases) {
        HICON big = c.big ? AppIcon(c.big) : nullptr, small = c.small ? AppIcon(c.small) : nullptr;
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
        const HeadlessBackend::Window shown = screen_->GetWindow(window_);
        EXPECT_EQ(shown.iconSizes, c.shown) << "big " << c.big << ", small " << c.small;
        // The single icon the backend reports is the first of the list.
        EXPECT_EQ(shown.iconWidth, c.shown.front().first);
        // Both icons are taken off before they are destroyed, so the window never holds a dead
        // handle and the next case starts with none set.
        SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
        SendMessageW(window_, WM_SETICON, ICON_SMALL, 0);
        // For an unset icon this is null; DestroyIcon then just returns FALSE, which is ignored
        // here.
        DestroyIcon(big);
        DestroyIcon(small);
    }
    // With no icon of its own the window shows its class's again.
    EXPECT_EQ(screen_->GetWindow(window_).iconSizes, (Sizes{{32, 32}}));
}

TEST_F(WindowIcons, ChildWindowsKeepTheirIconsToThemselves)
{
    HWND child = CreateWindowExW(0, L"IconWindow", L"c", WS_CHILD, 0, 0, 10, 10, window_, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    HICON icon = AppIcon(48);
    SendMessageW(child, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(child, WM_GETICON, ICON_BIG, 0)), icon);
    // The child keeps its icon for WM_GETICON, but the backend has no window for it, so nothing is
    // shown and the parent's icon stays at 32.
    EXPECT_FALSE(screen_->HasWindow(child));
    EXPECT_EQ(screen_->GetWindow(window_).iconWidth, 32);
    DestroyIcon(icon);
}

}  // namespace
