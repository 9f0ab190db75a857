// The shipped skin, as the executable carries it: every picture at the size its user lays it out
// for, the three looks of each button told apart, and the shapes the windows rely on.
#include "platform/core/resource.h"
#include "res/skin_sizes.h"
#include "ui/gdiplus_bitmap_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Gdiplus;

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(m_token); }

    // The premultiplied pixels of a picture, or empty when it does not load.
    static std::vector<ARGB> Pixels(UINT id, UINT* width = nullptr, UINT* height = nullptr)
    {
        CGdiPlusBitmapResource picture;
        if (!picture.Load(id))
            return {};
        UINT w = picture.m_pBitmap->GetWidth(), h = picture.m_pBitmap->GetHeight();
        if (width)
            *width = w;
        if (height)
            *height = h;
        std::vector<ARGB> pixels;
        Color c;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                picture.m_pBitmap->GetPixel(INT(x), INT(y), &c);
                pixels.push_back(c.GetValue());
            }
        return pixels;
    }

    ULONG_PTR m_token = 0;
};

TEST_F(SkinTest, EveryPictureHasItsLayoutSize)
{
    for (const SkinSize& skin : kSkinSizes) {
        UINT w = 0, h = 0;
        ASSERT_FALSE(Pixels(skin.id, &w, &h).empty()) << skin.id;
        EXPECT_EQ(w, skin.width) << skin.id;
        EXPECT_EQ(h, skin.height) << skin.id;
    }
}

TEST_F(SkinTest, ButtonLooksDifferFromEachOther)
{
    // normal, hover, pressed (the message box buttons share one picture for hover and pressed)
    const std::vector<std::vector<UINT>> looks = {
        {207, 208, 227}, {220, 213, 228}, {221, 217, 229}, {209, 210, 230}, {211, 212, 231}, {223, 215, 233},
        {224, 214, 234}, {226, 219, 236}, {252, 253, 261}, {314, 313},      {312, 311},      {320, 321, 322},
        {323, 324, 325}, {276, 277, 278, 279}};
    for (const auto& set : looks)
        for (size_t i = 0; i < set.size(); ++i)
            for (size_t j = i + 1; j < set.size(); ++j)
                EXPECT_NE(Pixels(set[i]), Pixels(set[j])) << set[i] << " and " << set[j];
}

TEST_F(SkinTest, TheTitleStripPiecesMeetWithoutASeam)
{
    UINT w = 0;
    auto left = Pixels(203, &w);
    auto middle = Pixels(172);
    auto right = Pixels(206);
    for (UINT y = 0; y < 30; ++y) {
        EXPECT_EQ(left[y * 203 + 202], middle[y * 2]) << y;
        EXPECT_EQ(middle[y * 2 + 1], right[y * 92]) << y;
        EXPECT_EQ(middle[y * 2], middle[y * 2 + 1]) << y;  // the tile repeats seamlessly
    }
}

TEST_F(SkinTest, ShapesAndVeilAreWhatTheWindowsExpect)
{
    auto veil = Pixels(275);
    ASSERT_EQ(veil.size(), 1u);
    EXPECT_GT(veil[0] >> 24, 0u);
    EXPECT_LT(veil[0] >> 24, 255u);  // translucent

    auto launcher = Pixels(319);
    auto at = [&](int x, int y) { return launcher[size_t(y) * 1600 + size_t(x)]; };
    EXPECT_EQ(at(0, 0) >> 24, 0u);       // transparent around the shape
    EXPECT_EQ(at(1599, 0) >> 24, 0u);
    EXPECT_EQ(at(830, 440) >> 24, 255u);  // the login form's bed
    EXPECT_EQ(at(337, 175) >> 24, 255u);
    EXPECT_EQ(at(1322, 700) >> 24, 255u);
    EXPECT_EQ(at(1362, 167) >> 24, 255u);  // under the popup's buttons
    EXPECT_EQ(at(1560, 780) >> 24, 255u);  // the version plaque

    // The login popup keys out pure green around its buttons: they must be opaque to the edge.
    for (UINT id : {320u, 321u, 322u, 323u, 324u, 325u})
        for (ARGB p : Pixels(id))
            ASSERT_EQ(p >> 24, 255u) << id;

    // The message box is a rectangular window: no transparent pixel.
    for (ARGB p : Pixels(304))
        ASSERT_EQ(p >> 24, 255u);
}

TEST_F(SkinTest, TheApplicationIconHoldsThreeSizes)
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(273), RT_GROUP_ICON);
    ASSERT_NE(resource, nullptr);
    auto* ico = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
    ASSERT_NE(ico, nullptr);
    ASSERT_GE(SizeofResource(nullptr, resource), 6u + 3 * 16);
    EXPECT_EQ(ico[2], 1);  // an icon
    ASSERT_EQ(ico[4], 3);
    std::vector<int> sizes;
    for (int i = 0; i < 3; ++i)
        sizes.push_back(ico[6 + 16 * i]);
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
}

}  // namespace
