// Drawing images and brushes through GDI+, on bitmaps and on device contexts.
#include "png_fixture.h"

namespace {

using namespace Gdiplus;

class GraphicsTest : public GdiplusTest {
protected:
    // A 4 × 2 image: top row red, green, blue, translucent white; bottom row opaque grey.
    Image* Sample()
    {
        const std::vector<uint32_t> pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF,
                                              0xFF646464, 0xFF646464, 0xFF646464, 0xFF646464};
        // The stream is released as soon as the image exists; the caller must delete the image.
        IStream* stream = StreamOver(MakePngPixels(4, 2, pixels));
        Image* image = Image::FromStream(stream);
        stream->Release();
        return image;
    }
};

TEST_F(GraphicsTest, DrawImageOnADeviceContextHonoursItsWindowOrigin)
{
    TestDC target(10, 10);
    SetWindowOrgEx(target.dc, 100, 200, nullptr);
    Image* image = Sample();
    {
        // The scope ends the Graphics before the pixels are read.
        Graphics graphics(target.dc);
        // Pixel() ignores the window origin, so the image's corner lands at 103 - 100 = 3 and 205
        // - 200 = 5.
        ASSERT_EQ(graphics.DrawImage(image, 103, 205), Ok);
    }
    EXPECT_EQ(target.Pixel(3, 5), 0xFFFF0000u);
    EXPECT_EQ(target.Pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(target.Pixel(6, 5) >> 24, 0x80u);  // translucent pixels blend over (here: onto nothing)
    EXPECT_EQ(target.Pixel(3, 6), 0xFF646464u);
    // Just left of the image and, on the next line, just below its two rows: both stay untouched.
    EXPECT_EQ(target.Pixel(2, 5), 0u);
    EXPECT_EQ(target.Pixel(3, 7), 0u);
    delete image;
}

TEST_F(GraphicsTest, DrawImageCopiesTheSourceRectangleIntoTheDestination)
{
    Image* image = Sample();
    Bitmap canvas(8, 8);
    Graphics graphics(&canvas);
    // Source (1,0) 2 × 1 = green, blue, drawn unscaled at (4,4).
    ASSERT_EQ(graphics.DrawImage(image, Rect(4, 4, 2, 1), 1, 0, 2, 1, UnitPixel), Ok);
    Color c;
    canvas.GetPixel(4, 4, &c);
    EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
    canvas.GetPixel(5, 4, &c);
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
    // The first pixel to the right of the 2 × 1 destination, then the one below it: the rest of
    // the source must not spill over.
    canvas.GetPixel(6, 4, &c);
    EXPECT_EQ(c.GetA(), 0);
    canvas.GetPixel(4, 5, &c);
    EXPECT_EQ(c.GetA(), 0);
    // Scaled: the 4 × 2 image into 8 × 4 at (0,0), nearest neighbour: each pixel doubles.
    graphics.SetInterpolationMode(InterpolationModeNearestNeighbor);
    ASSERT_EQ(graphics.DrawImage(image, 0, 0, 8, 4), Ok);
    // Halving the coordinates gives the source pixel: (1, 1) is red (0, 0), (5, 0) is blue (2, 0)
    // and (7, 3) is grey (3, 1).
    canvas.GetPixel(1, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    canvas.GetPixel(5, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
    canvas.GetPixel(7, 3, &c);
    EXPECT_EQ(c.GetValue(), 0xFF646464u);
    // By three points at natural size.
    Bitmap other(4, 2);
    // The points are the upper left, upper right and lower left corners; the fourth corner follows
    // from them.
    const Point corners[3] = {{0, 0}, {4, 0}, {0, 2}};
    ASSERT_EQ(Graphics(&other).DrawImage(image, corners, 3), Ok);
    other.GetPixel(2, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
    delete image;
}

TEST_F(GraphicsTest, ColorMatrixScalesAndRaisesEachChannelOfUnpremultipliedPixels)
{
    // The hover look of the image buttons: ×1.05 and +0.05 on red, green and blue.
    ColorMatrix hover = {{{1.05f, 0, 0, 0, 0}, {0, 1.05f, 0, 0, 0}, {0, 0, 1.05f, 0, 0}, {0, 0, 0, 1, 0},
                          {0.05f, 0.05f, 0.05f, 0, 1}}};
    ImageAttributes attributes;
    // Each pixel is treated as the row (R, G, B, A, 1), so the diagonal scales the channels and
    // the fifth row is added to them.
    ASSERT_EQ(attributes.SetColorMatrix(&hover), Ok);
    // One ordinary colour, one bright enough to overflow (240/255 · 1.05 + 0.05 = 1.038), one
    // translucent and one fully transparent.
    const std::vector<uint32_t> pixels = {0xFF6496C8, 0xFFF0F0F0, 0x80646464, 0x00000000};
    IStream* stream = StreamOver(MakePngPixels(4, 1, pixels));
    Image image(stream);
    stream->Release();
    Bitmap canvas(4, 1);
    Graphics graphics(&canvas);
    graphics.SetCompositingMode(CompositingModeSourceCopy);  // read the drawn values back unblended
    ASSERT_EQ(graphics.DrawImage(&image, Rect(0, 0, 4, 1), 0, 0, 4, 1, UnitPixel, &attributes), Ok);
    Color c;
    canvas.GetPixel(0, 0, &c);
    // 100 → 100/255·1.05+0.05 = 0.4618 → 118; 150 → 0.6676 → 170; 200 → 0.8735 → 223.
    EXPECT_EQ(c.GetValue(), Color(255, 118, 170, 223).GetValue());
    canvas.GetPixel(1, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);  // clamped at 1
    canvas.GetPixel(2, 0, &c);
    EXPECT_EQ(c.GetA(), 0x80);  // alpha unchanged
    // The same 118 as for an opaque 100. Applied to the premultiplied value 50, the matrix would
    // give about 130 after dividing by alpha, outside the tolerance.
    EXPECT_NEAR(c.GetR(), 118, 2);
    canvas.GetPixel(3, 0, &c);
    // The added 0.05 touches only the colours, so an empty pixel stays empty.
    EXPECT_EQ(c.GetA(), 0);
}

TEST_F(GraphicsTest, TextureBrushTilesFromItsTranslatedAnchor)
{
    // A 2 × 1 tile, red then blue, as the title strip's middle piece.
    IStream* stream = StreamOver(MakePngPixels(2, 1, {0xFFFF0000, 0xFF0000FF}));
    Image tile(stream);
    stream->Release();
    TextureBrush brush(&tile);
    ASSERT_EQ(brush.GetLastStatus(), Ok);
    // Moves the start of the tiling to x = 5; otherwise the red pixels would fall on even x and
    // the strip would begin with blue.
    brush.TranslateTransform(5, 0);
    Bitmap canvas(12, 2);
    Graphics graphics(&canvas);
    ASSERT_EQ(graphics.FillRectangle(&brush, 5, 0, 6, 2), Ok);
    Color c;
    // The fill covers x 5 to 10, so 4 and 11 stay empty, and inside it odd x is red and even x is
    // blue.
    const std::pair<int, ARGB> expected[] = {{4, 0}, {5, 0xFFFF0000}, {6, 0xFF0000FF}, {7, 0xFFFF0000},
                                             {10, 0xFF0000FF}, {11, 0}};
    for (auto [x, argb] : expected) {
        // Row 1 lies below the one-pixel-high tile, so this also checks that the tile repeats
        // downwards.
        canvas.GetPixel(x, 1, &c);
        EXPECT_EQ(c.GetValue(), argb) << x;
    }
}

TEST_F(GraphicsTest, SolidBrushFillsWithAlphaAndStaysInsideTheClip)
{
    TestDC target(10, 10);
    // The clip is set on the device context before the Graphics is made from it, and the Graphics
    // has to respect it.
    IntersectClipRect(target.dc, 0, 0, 5, 10);
    Graphics graphics(target.dc);
    SolidBrush brush(Color(255, 10, 20, 30));
    ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 10, 10), Ok);
    // (4, 9) is the last pixel inside the clip and (5, 0) the first one outside; 0A, 14 and 1E are
    // 10, 20 and 30.
    EXPECT_EQ(target.Pixel(4, 9), 0xFF0A141Eu);
    EXPECT_EQ(target.Pixel(5, 0), 0u);
    EXPECT_EQ(graphics.FillRectangle(nullptr, 0, 0, 1, 1), InvalidParameter);
}

}  // namespace
