// Start-up and images decoded from streams.
#include "png_fixture.h"

namespace {

using namespace Gdiplus;

// Takes one stream through the whole life of the library: decoding before start-up, decoding and
// drawing while it runs, and drawing again after shutdown with objects that are still alive. It
// manages start-up itself instead of using the fixture.
TEST(GdiplusStartupTest, ObjectsFailBeforeStartUpAndAfterShutDown)
{
    auto png = MakePng(2, 2, [](cairo_t* cr) { cairo_paint(cr); });
    IStream* stream = StreamOver(png);
    {
        Bitmap early(stream);
        EXPECT_EQ(early.GetLastStatus(), GdiplusNotInitialized);
        EXPECT_EQ(early.GetWidth(), 0u);
    }
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    LARGE_INTEGER start{};
    // Rewinds the stream, so decoding begins at the PNG's first byte whatever the failed attempt
    // has read.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    Bitmap image(stream);
    EXPECT_EQ(image.GetLastStatus(), Ok);
    Bitmap canvas(4, 4);
    Graphics graphics(&canvas);
    EXPECT_EQ(graphics.DrawImage(&image, 0, 0), Ok);
    GdiplusShutdown(token);
    EXPECT_EQ(graphics.DrawImage(&image, 0, 0), GdiplusNotInitialized);
    stream->Release();

    // Start-up is refused for this version number, whereas the default input was accepted above.
    GdiplusStartupInput wrongVersion(7);
    EXPECT_EQ(GdiplusStartup(&token, &wrongVersion, nullptr), UnsupportedGdiplusVersion);
}

using ImageTest = GdiplusTest;

TEST_F(ImageTest, DecodesPngPixelsExactly)
{
    // Mixes opaque, translucent and fully transparent pixels, because each kind is compared
    // differently below.
    const std::vector<uint32_t> pixels = {0xFFFF0000, 0x80204060, 0x00000000, 0xFF0000FF, 0xFF00FF00, 0x40FFFFFF};
    IStream* stream = StreamOver(MakePngPixels(3, 2, pixels));
    Bitmap* bitmap = Bitmap::FromStream(stream);
    stream->Release();  // the image keeps what it needs
    ASSERT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(bitmap->GetWidth(), 3u);
    EXPECT_EQ(bitmap->GetHeight(), 2u);
    Color c;
    for (int i = 0; i < 6; ++i) {
        // The list runs row by row, three to a row: index 4 is column 1 of row 1.
        ASSERT_EQ(bitmap->GetPixel(i % 3, i / 3, &c), Ok);
        uint32_t expected = pixels[static_cast<size_t>(i)];
        EXPECT_EQ(c.GetA(), expected >> 24) << i;
        if (c.GetA() == 255) {
            EXPECT_EQ(c.GetValue(), expected) << i;
        } else if (c.GetA() > 0) {  // premultiplied storage rounds translucent colours
            // At alpha 0x40 one step of the stored value is worth about 4 in the colour, so
            // rounding can move it by up to about 2. With alpha 0 no colour survives, and only the
            // alpha is compared.
            EXPECT_NEAR(c.GetR(), (expected >> 16) & 0xFF, 2) << i;
        }
    }
    delete bitmap;
}

TEST_F(ImageTest, OpaquePngsDecodeAsOpaque)
{
    // An RGB PNG (no alpha channel) must still read as opaque.
    std::vector<unsigned char> rgb;
    // cairo writes an RGB24 surface as a PNG without an alpha channel, which the ARGB32 surfaces
    // of MakePng would not give.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned int n) {
            // The callback appends each chunk to the vector passed as its closure, since the PNG
            // arrives in pieces.
            static_cast<std::vector<unsigned char>*>(out)->insert(static_cast<std::vector<unsigned char>*>(out)->end(), data, data + n);
            return CAIRO_STATUS_SUCCESS;
        },
        &rgb);
    cairo_surface_destroy(surface);
    IStream* stream = StreamOver(rgb);
    Image image(stream);
    stream->Release();
    Bitmap canvas(1, 1);
    Graphics(&canvas).DrawImage(&image, 0, 0);
    Color c;
    canvas.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
}

TEST_F(ImageTest, UndecodableBytesGiveAnImageInErrorState)
{
    const std::vector<std::vector<unsigned char>> cases = {
        {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'},
        {},
        {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},  // truncated
    };
    for (const auto& bytes : cases) {
        IStream* stream = StreamOver(bytes);
        // A failed decode still returns an object that carries the error, so it must be deleted
        // like a good one.
        Image* image = Image::FromStream(stream);
        stream->Release();
        // This has to be the first status read, because reading clears the error.
        EXPECT_NE(image->GetLastStatus(), Ok);
        EXPECT_EQ(image->GetLastStatus(), Ok);  // reading the status resets it
        EXPECT_EQ(image->GetWidth(), 0u);
        EXPECT_EQ(image->GetHeight(), 0u);
        Bitmap canvas(2, 2);
        Graphics graphics(&canvas);
        // Drawing and brush creation still fail although the status now reads Ok: the image itself
        // has no pixels to give.
        EXPECT_NE(graphics.DrawImage(image, 0, 0), Ok);
        TextureBrush brush(image);
        EXPECT_NE(brush.GetLastStatus(), Ok);
        delete image;
    }
}

TEST_F(ImageTest, DecodingStartsAtTheStreamPosition)
{
    // Three stray bytes stand before the PNG. A decoder that went back to the start of the stream
    // would meet them instead of the signature and fail.
    std::vector<unsigned char> bytes = {'x', 'y', 'z'};
    auto png = MakePng(5, 4, [](cairo_t* cr) { cairo_paint(cr); });
    bytes.insert(bytes.end(), png.begin(), png.end());
    IStream* stream = StreamOver(bytes);
    LARGE_INTEGER skip;
    skip.QuadPart = 3;
    stream->Seek(skip, STREAM_SEEK_SET, nullptr);
    Image image(stream);
    stream->Release();
    EXPECT_EQ(image.GetLastStatus(), Ok);
    EXPECT_EQ(image.GetWidth(), 5u);
}

}  // namespace
