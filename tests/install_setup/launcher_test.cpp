// The launcher's layered picture as the screen shows it: PNG 319 with the executable's version on
// its plaque, in the skin's gold, starting 60 pixels left of the right edge and 33 above the bottom.
#include "install/roviza_login.h"
#include "install/settings.h"
#include "platform/afx/cwinapp.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/com/objbase.h"
#include "platform/core/process.h"
#include "tests/support/throwaway_home.h"
#include "ui/gdiplus_bitmap_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr UINT kLauncherPng = 319;
constexpr int kGold[3] = {0xCB, 0xAE, 0x5B};

// How far an opaque pixel is from the brush's gold: the largest difference of a channel.
int DistanceFromGold(std::uint32_t argb)
{
    if (argb >> 24 != 0xFF)
        return 255;
    int distance = 0;
    for (int i = 0; i < 3; ++i)
        distance = std::max(distance, std::abs(static_cast<int>((argb >> (16 - 8 * i)) & 0xFF) - kGold[i]));
    return distance;
}

// A pixel as the layered picture holds it (premultiplied), from GDI+'s straight colour.
std::uint32_t Premultiplied(const Gdiplus::Color& c)
{
    const std::uint32_t a = c.GetA();
    auto scale = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return a << 24 | scale(c.GetR()) << 16 | scale(c.GetG()) << 8 | scale(c.GetB());
}

class LauncherPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThrowawayHome::Get(); // the first-start installation runs inside the launcher's set-up
        auto backend = std::make_unique<HeadlessBackend>();
        screen = backend.get();
        SetWindowBackend(std::move(backend));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        app.SetRegistryKey(L"Zelqomorvane");
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override
    {
        CWnd::DeleteTempMap();
        CoUninitialize();
        Gdiplus::GdiplusShutdown(token);
    }

    CWinApp app{L"Roviza_Mx"};
    HeadlessBackend* screen = nullptr;
    ULONG_PTR token = 0;
};

TEST_F(LauncherPicture, ShowsTheVersionOnThePlaqueAndThePictureElsewhere)
{
    WCHAR self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    ASSERT_FALSE(GetFileVersionString(self).IsEmpty()) << "the test executable carries a version record";

    CGdiPlusBitmapResource picture;
    ASSERT_TRUE(picture.Load(kLauncherPng));
    const int width = static_cast<int>(picture.m_pBitmap->GetWidth());
    const int height = static_cast<int>(picture.m_pBitmap->GetHeight());

    CRovizaLogin launcher(nullptr);
    ASSERT_TRUE(launcher.Create(CRovizaLogin::IDD));
    CRect window;
    launcher.GetWindowRect(&window);
    ASSERT_EQ(window.Width(), width);
    ASSERT_EQ(window.Height(), height);

    // The layout rectangle of the text, cut by the picture's edges.
    const CRect text(width - 60, height - 33, width, height - 2);
    int changedOutside = 0, inkedPixels = 0, nearestGold = 255;
    CRect inked(width, height, 0, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color colour;
            picture.m_pBitmap->GetPixel(x, y, &colour);
            const std::uint32_t shown = screen->PixelAt(launcher.m_hWnd, x, y);
            if (shown == Premultiplied(colour))
                continue;
            if (!text.PtInRect(CPoint(x, y))) {
                ++changedOutside;
                continue;
            }
            ++inkedPixels;
            nearestGold = std::min(nearestGold, DistanceFromGold(shown));
            inked.left = std::min<LONG>(inked.left, x);
            inked.top = std::min<LONG>(inked.top, y);
            inked.right = std::max<LONG>(inked.right, x + 1);
            inked.bottom = std::max<LONG>(inked.bottom, y + 1);
        }
    EXPECT_EQ(changedOutside, 0) << "the text changes nothing outside its rectangle";
    EXPECT_GT(inkedPixels, 20) << "the version text is drawn into the picture";
    // Smoothed 10-pixel glyphs seldom cover a whole pixel, so their cores come close to the
    // brush's opaque gold without always reaching it.
    EXPECT_LE(nearestGold, 24);
    // The first glyph starts at the rectangle's left edge (a pixel of side bearing at most); a
    // 10-pixel font keeps its ink within a line of about 10 pixels below the top.
    EXPECT_GE(inked.left, text.left);
    EXPECT_LE(inked.left, text.left + 2);
    EXPECT_GE(inked.top, text.top);
    EXPECT_LE(inked.bottom, text.top + 12);
    launcher.DestroyWindow();
}

} // namespace
