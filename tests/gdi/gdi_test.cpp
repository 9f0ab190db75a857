/*
 * Exercises the GDI layer through its plain functions and checks the results both with GetPixel
 * and in the raw cairo pixels behind a context. Most drawing goes into a MemoryContext, which
 * pairs a memory context with a bitmap and puts the initial bitmap back before deleting its own.
 * GetDCSurface leads from a context to its surface, and RawPixel reads that surface, alpha
 * included. Several tests probe the pixels on either side of an edge, so a shift of one pixel
 * shows up.
 */
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dc.h"

#include <gtest/gtest.h>

namespace {

// A memory context with its own bitmap; everything released at the end of the test.
struct MemoryContext {
    MemoryContext(int width, int height)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        // The initial bitmap is kept because the destructor needs something to select in place of
        // the test's bitmap.
        previous = SelectObject(dc, bitmap);
    }
    ~MemoryContext()
    {
        // The order matters: DeleteObject refuses a bitmap that is still selected.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The rectangle is in logical coordinates, so a window origin set on the context shifts it;
    // right and bottom are exclusive.
    void Fill(const RECT& r, COLORREF color)
    {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

// Returns the pixel as cairo stores it, 0xAARRGGBB with premultiplied colours. The flush finishes
// pending drawing first. The stride counts bytes, so the row is found on the byte pointer before
// the cast to 32-bit pixels.
uint32_t RawPixel(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<uint32_t*>(row)[x];
}

TEST(MemoryDC, StartsWithAOnePixelBitmapAndHandsItBackOnSelect)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 30);
    HGDIOBJ initial = SelectObject(dc, bitmap);
    ASSERT_NE(initial, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(initial, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 1);
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), int(sizeof info));
    EXPECT_EQ(info.bmWidth, 40);
    EXPECT_EQ(info.bmHeight, 30);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A selected bitmap can be neither deleted nor selected into a second context.
    EXPECT_FALSE(DeleteObject(bitmap));
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    // Getting the bitmap back here also shows that the refused deletion and the refused second
    // selection left it in place.
    EXPECT_EQ(SelectObject(dc, initial), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectType(bitmap), 0u);  // stale handles are refused, not dereferenced
    EXPECT_FALSE(DeleteObject(bitmap));
    DeleteDC(other);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(MemoryDC, FillRectAndGetPixelFollowTheWindowOrigin)
{
    MemoryContext m(20, 20);
    // Logical (100, 50) is now pixel (0, 0), so the fill below covers pixels x 2 to 4 and y 3 to
    // 4.
    SetWindowOrgEx(m.dc, 100, 50, nullptr);
    m.Fill({102, 53, 105, 55}, RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(m.dc, 102, 53), RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(m.dc, 104, 54), RGB(10, 200, 30));
    EXPECT_EQ(GetPixel(m.dc, 105, 54), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 0, 0), CLR_INVALID);  // outside the bitmap
    RECT box;
    // The clip box is reported in logical coordinates: 100 + 20 = 120 and 50 + 20 = 70.
    EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 50);
    EXPECT_EQ(box.right, 120);
    EXPECT_EQ(box.bottom, 70);
    // Filled pixels are opaque: the surface holds them with alpha 255.
    EXPECT_EQ(RawPixel(GetDCSurface(m.dc), 2, 3), 0xFF0AC81Eu);
}

TEST(BitBlt, CopiesExactPixelsIncludingAlphaAndOnlyTheRectangle)
{
    MemoryContext src(10, 10), dst(10, 10);
    cairo_surface_t* s = GetDCSurface(src.dc);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.5);  // a translucent pixel must survive the copy
    cairo_paint(cr);
    cairo_destroy(cr);
    dst.Fill({0, 0, 10, 10}, RGB(255, 0, 0));
    ASSERT_TRUE(BitBlt(dst.dc, 2, 3, 4, 5, src.dc, 1, 1, SRCCOPY));
    cairo_surface_t* d = GetDCSurface(dst.dc);
    EXPECT_EQ(RawPixel(d, 2, 3), RawPixel(s, 1, 1));
    // The last copied pixel: 2 + 4 - 1 = 5 and 3 + 5 - 1 = 7, taken from source 1 + 4 - 1 = 4 and
    // 1 + 5 - 1 = 5.
    EXPECT_EQ(RawPixel(d, 5, 7), RawPixel(s, 4, 5));
    // The pixels just left of, right of and below the copied rectangle keep their red.
    EXPECT_EQ(GetPixel(dst.dc, 1, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst.dc, 6, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst.dc, 2, 8), RGB(255, 0, 0));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 0x00EE0086 /* SRCPAINT */));
}

TEST(BitBlt, SourceWindowOriginSelectsTheSourcePixels)
{
    MemoryContext src(10, 10), dst(10, 10);
    // Filled while the origin is still (0, 0), so this is the bitmap's own pixel (4, 4).
    src.Fill({4, 4, 5, 5}, RGB(1, 2, 3));
    SetWindowOrgEx(src.dc, 4, 4, nullptr);
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 4, 4, SRCCOPY);  // logical (4,4) of the source is its pixel (0,0)
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(0, 0, 0));
    // Logical 8 minus the origin 4 gives pixel 4, the one filled above.
    BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 8, 8, SRCCOPY);
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(1, 2, 3));
}

TEST(SurfaceDC, DrawsAtItsOriginAndNeverOutsideItsClip)
{
    cairo_surface_t* backing = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 50, 50);
    // The clip is given in the surface's coordinates, while GetClipBox answers relative to the
    // origin: 10 - 10 = 0 and 30 - 10 = 20.
    RECT clip{10, 10, 30, 30};
    HDC dc = CreateSurfaceDC(backing, 10, 10, &clip);
    EXPECT_EQ(GetDCSurface(dc), backing);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 20);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    // Larger than the clip on every side, so the clip alone decides where the colour ends.
    RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, brush);
    EXPECT_EQ(RawPixel(backing, 10, 10), 0xFF0000FFu);
    EXPECT_EQ(RawPixel(backing, 29, 29), 0xFF0000FFu);
    EXPECT_EQ(RawPixel(backing, 9, 10), 0u);
    EXPECT_EQ(RawPixel(backing, 30, 29), 0u);
    // These coordinates are logical: 0 to 5 is 10 to 15 on the surface. Pixel 14 therefore turns
    // red and pixel 15 stays blue.
    IntersectClipRect(dc, 0, 0, 5, 5);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    EXPECT_EQ(RawPixel(backing, 14, 14), 0xFFFF0000u);
    EXPECT_EQ(RawPixel(backing, 15, 15), 0xFF0000FFu);
    DeleteObject(brush);
    DeleteObject(red);
    DeleteDC(dc);
    cairo_surface_destroy(backing);
}

TEST(Brushes, PatternBrushTilesFromTheDeviceOriginAndSurvivesItsBitmap)
{
    MemoryContext tile(2, 1);
    tile.Fill({0, 0, 1, 1}, RGB(255, 255, 255));
    tile.Fill({1, 0, 2, 1}, RGB(0, 0, 0));
    // The bitmap is taken out of the context while the brush is made from it, then selected again
    // to pick up the initial bitmap for the clean-up.
    SelectObject(tile.dc, tile.previous);
    HBRUSH brush = CreatePatternBrush(tile.bitmap);
    tile.previous = SelectObject(tile.dc, tile.bitmap);
    // The inner call deselects the tile's bitmap and returns it, which is what allows it to be
    // deleted.
    DeleteObject(SelectObject(tile.dc, tile.previous));  // the brush keeps its own copy
    // Keeps the destructor from passing the deleted handle to DeleteObject again.
    tile.bitmap = nullptr;
    MemoryContext m(6, 2);
    RECT r{1, 0, 6, 2};
    ASSERT_TRUE(FillRect(m.dc, &r, brush));
    // White falls on even x and black on odd x. The rectangle starts at 1 and its first pixel is
    // black, so the tiling counts from the device's origin and not from the rectangle's corner.
    EXPECT_EQ(GetPixel(m.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 2, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m.dc, 5, 0), RGB(0, 0, 0));
    DeleteObject(brush);
    // The null brush paints nothing.
    m.Fill({0, 0, 6, 2}, RGB(9, 9, 9));
    FillRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetPixel(m.dc, 3, 1), RGB(9, 9, 9));
}

TEST(PrintingDC, IsToldApartByItsTechnology)
{
    HDC printer = CreateDCW(L"WINSPOOL", L"Page", nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_TRUE(IsPrintingDC(printer));
    EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSX), 96);
    EXPECT_GT(GetDeviceCaps(printer, HORZRES), 700);
    DeleteDC(printer);
}

TEST(Text, DrawTextPaintsTheTextColourInsideItsRectangleOnly)
{
    MemoryContext m(120, 40);
    m.Fill({0, 0, 120, 40}, RGB(255, 255, 255));
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Liberation Sans");
    HGDIOBJ oldFont = SelectObject(m.dc, font);
    SetTextColor(m.dc, RGB(0, 0, 0));
    SetBkMode(m.dc, TRANSPARENT);
    RECT r{10, 10, 60, 30};
    // DT_CALCRECT writes the measured size into its rectangle and draws nothing, so it works on a
    // copy and r stays the narrow box.
    RECT measured = r;
    int h = DrawTextW(m.dc, L"WWWWWWWWWWWW", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(h, 10);
    EXPECT_GT(measured.right, 60);  // longer than the box
    // The text is wider than r and DT_NOCLIP is not given, so it has to be cut off at the right
    // edge.
    DrawTextW(m.dc, L"WWWWWWWWWWWW", -1, &r, DT_SINGLELINE | DT_VCENTER);
    int dark = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 40; ++y)
            if (GetPixel(m.dc, x, y) != RGB(255, 255, 255)) {
                EXPECT_TRUE(x >= 10 && x < 60 && y >= 10 && y < 30) << x << "," << y;
                ++dark;
            }
    // Without this the loop would also pass if no text had been drawn at all.
    EXPECT_GT(dark, 50);
    SelectObject(m.dc, oldFont);
    DeleteObject(font);
}

}  // namespace
