// Skin pictures loaded from the executable's "PNG" resources.
#include "platform/core/global_memory.h"
#include "ui/gdiplus_bitmap_resource.h"
#include "ui/load_png_image.h"

#include <gtest/gtest.h>

namespace {

using namespace Gdiplus;

class PngResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(m_token); }
    ULONG_PTR m_token = 0;
};

// Exposes the buffer handle, to check what the object holds.
struct Probe : CGdiPlusBitmapResource {
    HGLOBAL Buffer() const { return m_hBuffer; }
};

TEST_F(PngResourceTest, LoadDecodesTheResourceAndKeepsItsBufferLocked)
{
    Probe picture;
    ASSERT_TRUE(picture.Load(203));
    ASSERT_NE(picture.m_pBitmap, nullptr);
    EXPECT_EQ(picture.m_pBitmap->GetWidth(), 203u);
    EXPECT_EQ(picture.m_pBitmap->GetHeight(), 30u);
    ASSERT_NE(picture.Buffer(), nullptr);
    EXPECT_EQ(GlobalFlags(picture.Buffer()) & GMEM_LOCKCOUNT, 1u);
    // The title strip's gold bottom line is opaque.
    Color c;
    picture.m_pBitmap->GetPixel(100, 29, &c);
    EXPECT_EQ(c.GetA(), 255);
    picture.Empty();
    EXPECT_EQ(picture.m_pBitmap, nullptr);
    EXPECT_EQ(picture.Buffer(), nullptr);
}

TEST_F(PngResourceTest, FailedLoadsLeaveTheObjectEmpty)
{
    const UINT missingOrBad[] = {
        4242,  // no such resource
        990,   // bytes that are no image
        991,   // an empty resource
    };
    for (UINT id : missingOrBad) {
        Probe picture;
        EXPECT_FALSE(picture.Load(id)) << id;
        EXPECT_EQ(picture.m_pBitmap, nullptr) << id;
        EXPECT_EQ(picture.Buffer(), nullptr) << id;
    }
}

TEST_F(PngResourceTest, LoadingAgainReleasesTheFirstPicture)
{
    Probe picture;
    ASSERT_TRUE(picture.Load(203));
    HGLOBAL first = picture.Buffer();
    ASSERT_TRUE(picture.Load(319));
    EXPECT_EQ(GlobalFlags(first), GMEM_INVALID_HANDLE);  // the first buffer is freed
    EXPECT_EQ(picture.m_pBitmap->GetWidth(), 1600u);
    EXPECT_FALSE(picture.Load(990));  // a failed second load empties the object
    EXPECT_EQ(picture.m_pBitmap, nullptr);
    EXPECT_EQ(picture.Buffer(), nullptr);
}

TEST_F(PngResourceTest, DestructionFreesTheBuffer)
{
    HGLOBAL buffer;
    {
        Probe picture;
        ASSERT_TRUE(picture.Load(203));
        buffer = picture.Buffer();
    }
    EXPECT_EQ(GlobalFlags(buffer), GMEM_INVALID_HANDLE);
}

TEST_F(PngResourceTest, LoadPngImageGivesTheCallerADecodedImage)
{
    Image* image = LoadPngImage(319);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetWidth(), 1600u);
    EXPECT_EQ(image->GetHeight(), 800u);
    // The launcher picture is shaped by its alpha: its corner is fully transparent, the middle
    // of the login form's bed is opaque.
    Bitmap canvas(1600, 800);
    Graphics graphics(&canvas);
    graphics.SetCompositingMode(CompositingModeSourceCopy);
    ASSERT_EQ(graphics.DrawImage(image, 0, 0), Ok);
    Color c;
    canvas.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetA(), 0);
    canvas.GetPixel(830, 600, &c);
    EXPECT_EQ(c.GetA(), 255);
    delete image;
}

TEST_F(PngResourceTest, LoadPngImageFailuresFollowTheirKind)
{
    EXPECT_EQ(LoadPngImage(4242), nullptr);  // missing
    EXPECT_EQ(LoadPngImage(991), nullptr);   // empty
    Image* garbage = LoadPngImage(990);      // present but undecodable: an image in error state
    ASSERT_NE(garbage, nullptr);
    EXPECT_NE(garbage->GetLastStatus(), Ok);
    EXPECT_EQ(garbage->GetWidth(), 0u);
    EXPECT_EQ(garbage->GetHeight(), 0u);
    Bitmap canvas(4, 4);
    EXPECT_NE(Graphics(&canvas).DrawImage(garbage, 0, 0), Ok);
    delete garbage;
}

}  // namespace
