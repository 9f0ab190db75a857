// The image button: the photograph of its parent, the three looks (the hover look through the
// colour matrix), clicks, and the tooltip control.
#include "kit_test_support.h"

#include "ui/gdiplus_bitmap_resource.h"
#include "ui/touch_button.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kButtonId = 7;
// Skin pictures: 74 × 26 OK and cancel pictures, a 10 × 9 close cross.
constexpr UINT kOkNormal = 314;
constexpr UINT kCancelNormal = 312;
constexpr UINT kCross = 316;

// A parent that paints a plain colour with a marked square, and counts its button's clicks.
class CSkinParent : public CWnd {
public:
    COLORREF color = RGB(10, 100, 200);
    COLORREF mark = RGB(250, 200, 0);
    CRect markRect{42, 42, 46, 46};
    int clicks = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, color);
        pDC->FillSolidRect(&markRect, mark);
        return TRUE;
    }
    afx_msg void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSkinParent, CWnd)
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(kButtonId, &CSkinParent::OnClicked)
END_MESSAGE_MAP()

Rgb FromColorRef(COLORREF c) { return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}; }

// One pixel of a skin picture (alpha, red, green, blue).
Gdiplus::Color PicturePixel(UINT id, int x, int y)
{
    CGdiPlusBitmapResource picture;
    EXPECT_TRUE(picture.Load(id));
    Gdiplus::Color color;
    if (picture.m_pBitmap != nullptr)
        picture.m_pBitmap->GetPixel(x, y, &color);
    return color;
}

int Brighter(int v) { return std::min(255, static_cast<int>(std::lround((1.05 * v / 255.0 + 0.05) * 255.0))); }

void ExpectNear(const Rgb& actual, const Rgb& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1) << what;
    EXPECT_NEAR(actual.g, expected.g, 1) << what;
    EXPECT_NEAR(actual.b, expected.b, 1) << what;
}

class TouchButtonTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, 100, 100, 200, 120, nullptr, nullptr));
    }
    void TearDown() override
    {
        button.DestroyWindow();
        parent.DestroyWindow();
        KitTest::TearDown();
    }

    // Makes the button at (20, 20) of the parent, as a dialog's control exchange would, gives
    // it its pictures and shows it.
    void MakeButton(int cx, int cy, UINT normal, UINT hover, UINT pressed)
    {
        HWND hwnd = ::CreateWindowExW(0, L"Button", L"", WS_CHILD | BS_PUSHBUTTON, 20, 20, cx, cy, parent.m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr);
        ASSERT_TRUE(button.SubclassWindow(hwnd));
        button.SetImages(normal, hover, pressed);
        button.ShowWindow(SW_SHOW);
        PumpPending();
    }
    Rgb Shown(int x, int y) const { return ScreenPixel(button.m_hWnd, x, y); }
    // Waits until the button shows the expected colour at (x, y).
    bool ShowsSoon(int x, int y, const Rgb& expected, int tolerance = 1)
    {
        return PumpUntil([&] {
            Rgb s = Shown(x, y);
            return std::abs(s.r - expected.r) <= tolerance && std::abs(s.g - expected.g) <= tolerance &&
                   std::abs(s.b - expected.b) <= tolerance;
        });
    }
    HWND ToolTipWindow() const { return ::FindWindowW(TOOLTIPS_CLASS, nullptr); }

    CSkinParent parent;
    CTouchButton button;
};

TEST_F(TouchButtonTest, BecomesOwnerDrawnWhenSubclassed)
{
    MakeButton(28, 26, kCross, kCross, kCross);
    EXPECT_EQ(button.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
}

TEST_F(TouchButtonTest, PhotographsTheParentOnceAtItsOwnPlace)
{
    MakeButton(28, 26, kCross, kCross, kCross);
    // Outside the 10 × 9 cross the button shows the parent; the parent's mark at (42, 42) is
    // the button's (22, 22).
    EXPECT_EQ(Shown(15, 15), FromColorRef(parent.color));
    EXPECT_EQ(Shown(23, 23), FromColorRef(parent.mark));

    const COLORREF oldColor = parent.color;
    parent.color = RGB(200, 30, 30);
    parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    EXPECT_EQ(ScreenPixel(parent.m_hWnd, 5, 5), FromColorRef(parent.color));
    EXPECT_EQ(Shown(15, 15), FromColorRef(oldColor));  // the button still shows its photograph
}

TEST_F(TouchButtonTest, ShowsHoverPressedAndNormalLooks)
{
    MakeButton(82, 34, kOkNormal, kOkNormal, kCancelNormal);
    // A point that both pictures cover opaquely.
    const int x = 37, y = 13;
    const Gdiplus::Color normal = PicturePixel(kOkNormal, x, y);
    const Gdiplus::Color pressed = PicturePixel(kCancelNormal, x, y);
    ASSERT_EQ(normal.GetA(), 255);
    ASSERT_EQ(pressed.GetA(), 255);
    const Rgb normalRgb{normal.GetR(), normal.GetG(), normal.GetB()};
    const Rgb hoverRgb{Brighter(normal.GetR()), Brighter(normal.GetG()), Brighter(normal.GetB())};
    const Rgb pressedRgb{pressed.GetR(), pressed.GetG(), pressed.GetB()};
    ASSERT_NE(normalRgb, pressedRgb);
    ExpectNear(Shown(x, y), normalRgb, "normal");
    // The part no picture covers shows the parent.
    EXPECT_EQ(Shown(78, 30), FromColorRef(parent.color));

    POINT inside = ScreenPoint(button.m_hWnd, x, y);
    m_backend->MoveMouse(inside.x, inside.y);
    EXPECT_TRUE(ShowsSoon(x, y, hoverRgb)) << "hover";
    ExpectNear(Shown(x, y), hoverRgb, "hover");
    EXPECT_EQ(Shown(78, 30), FromColorRef(parent.color));  // the background itself is not brightened

    m_backend->PressButton();
    EXPECT_TRUE(ShowsSoon(x, y, pressedRgb)) << "pressed";
    m_backend->ReleaseButton();

    POINT outside = ScreenPoint(parent.m_hWnd, 150, 100);
    m_backend->MoveMouse(outside.x, outside.y);
    EXPECT_TRUE(ShowsSoon(x, y, normalRgb)) << "normal after leave";
    EXPECT_EQ(parent.clicks, 1);
}

TEST_F(TouchButtonTest, ADoubleClickIsTwoClicks)
{
    MakeButton(82, 34, kOkNormal, kOkNormal, kOkNormal);
    POINT p = ScreenPoint(button.m_hWnd, 10, 10);
    m_backend->Click(p.x, p.y);
    PumpPending();
    m_backend->AdvanceClock(100);
    m_backend->Click(p.x, p.y);
    PumpPending();
    EXPECT_EQ(parent.clicks, 2);
}

TEST_F(TouchButtonTest, TheTooltipControlExistsOnlyForAText)
{
    MakeButton(82, 34, kOkNormal, kOkNormal, kOkNormal);
    button.SetToolTipText(L"");
    const int x = 37, y = 13;
    const Gdiplus::Color normal = PicturePixel(kOkNormal, x, y);
    POINT p = ScreenPoint(button.m_hWnd, x, y);
    m_backend->MoveMouse(p.x, p.y);
    // Hovering over it (the hover look shows) creates none either.
    ASSERT_TRUE(ShowsSoon(x, y, Rgb{Brighter(normal.GetR()), Brighter(normal.GetG()), Brighter(normal.GetB())}));
    EXPECT_EQ(ToolTipWindow(), nullptr);

    button.SetToolTipText(L"关闭");
    HWND tip = ToolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::GetWindow(tip, GW_OWNER), parent.m_hWnd);  // a pop-up is owned by the top-level window
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

// One move onto the button, then the pointer rests: the tip comes after its delay, although the
// button makes its tooltip anew on hover, after that move.
TEST_F(TouchButtonTest, TheTipShowsWhileThePointerRestsOnTheButton)
{
    MakeButton(82, 34, kOkNormal, kOkNormal, kOkNormal);
    button.SetToolTipText(L"关闭");
    ASSERT_EQ(::GetActiveWindow(), parent.m_hWnd);
    POINT p = ScreenPoint(button.m_hWnd, 37, 13);
    m_backend->MoveMouse(p.x, p.y);
    EXPECT_TRUE(PumpUntil([&] {
        HWND tip = ToolTipWindow();
        return tip != nullptr && ::IsWindowVisible(tip);
    })) << "the resting pointer never got the tip";
}

} // namespace
