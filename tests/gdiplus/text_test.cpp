// Font families from fontconfig and text laid out with pango.
#include "png_fixture.h"
#include "platform/core/cstring.h"

namespace {

using namespace Gdiplus;

using FontTest = GdiplusTest;

TEST_F(FontTest, FamiliesExistWhenInstalledOrStronglyAliased)
{
    const std::pair<const wchar_t*, Status> cases[] = {
        {L"Arial", Ok},               // the metric twin Liberation Sans stands in for it
        {L"arial", Ok},               // case does not matter
        {L"Liberation Sans", Ok},
        {L"WenQuanYi Micro Hei", Ok},
        {L"No Such Family Anywhere", FontFamilyNotFound},
        {L"", InvalidParameter},
    };
    for (auto [name, status] : cases) {
        FontFamily family(name);
        EXPECT_EQ(family.GetLastStatus(), status) << WideToUtf8(name);
        // Availability has to agree with the status in each case, so callers may test either one.
        EXPECT_EQ(family.IsAvailable(), status == Ok);
    }
    WCHAR name[LF_FACESIZE];
    // The family reports the name it was asked for, in the same lower case, not the name of the
    // installed font standing in for it.
    ASSERT_EQ(FontFamily(L"arial").GetFamilyName(name), Ok);
    EXPECT_STREQ(name, L"arial");
    EXPECT_TRUE(FontFamily::GenericSansSerif()->IsAvailable());
}

TEST_F(FontTest, FontsNeedAnAvailableFamilyAndAPositiveSize)
{
    FontFamily missing(L"No Such Family Anywhere");
    // A font built on a family that was not found fails too. Only the failure is checked here, not
    // its exact code; the constructor that takes a name looks the family up itself and reports
    // FontFamilyNotFound.
    Font fromMissing(&missing, 12, FontStyleBold, UnitPixel);
    EXPECT_NE(fromMissing.GetLastStatus(), Ok);
    EXPECT_FALSE(fromMissing.IsAvailable());
    Font byName(L"No Such Family Anywhere", 12);
    EXPECT_EQ(byName.GetLastStatus(), FontFamilyNotFound);
    Font zero(FontFamily::GenericSansSerif(), 0, FontStyleRegular, UnitPixel);
    EXPECT_EQ(zero.GetLastStatus(), InvalidParameter);
    Font points(FontFamily::GenericSansSerif(), 9, FontStyleRegular, UnitPoint);
    // At 96 dots per inch, 9 points are 9 * 96 / 72 = 12 pixels.
    EXPECT_EQ(points.PixelSize(), 12.0f);
}

class TextTest : public GdiplusTest {
protected:
    struct Ink {
        // The limits start beyond any canvas, so the first inked pixel replaces them all. On a
        // blank canvas they keep these values and count stays 0, which is why the tests assert the
        // count before they look at the edges.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    };
    // The box around every pixel the text touched on a transparent canvas.
    static Ink InkOf(const Bitmap& canvas)
    {
        Ink ink;
        Color c;
        for (int y = 0; y < int(canvas.GetHeight()); ++y)
            for (int x = 0; x < int(canvas.GetWidth()); ++x) {
                canvas.GetPixel(x, y, &c);
                // Faint antialiased edge pixels count as ink too, since only a fully transparent
                // pixel is skipped.
                if (c.GetA() == 0)
                    continue;
                ink.left = std::min(ink.left, x);
                // Right and bottom are exclusive, like a rectangle's: a single pixel at (3, 5)
                // gives left 3, right 4, top 5 and bottom 6.
                ink.right = std::max(ink.right, x + 1);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y + 1);
                ++ink.count;
            }
        return ink;
    }
};

TEST_F(TextTest, CentredTextSitsInTheMiddleOfItsRectangle)
{
    Bitmap canvas(200, 40);
    Graphics graphics(&canvas);
    Font font(L"Arial", 13, FontStyleBold, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    SolidBrush white(Color(0xFFFFFFFF));
    // A length of -1 means the text runs to its terminating null.
    ASSERT_EQ(graphics.DrawString(L"Title", -1, &font, RectF(50, 7, 100, 25), &format, &white), Ok);
    Ink ink = InkOf(canvas);
    ASSERT_GT(ink.count, 20);
    EXPECT_GE(ink.left, 50);
    EXPECT_LE(ink.right, 150);
    // The rectangle spans 50 to 150, so this compares the two side margins. The slack of 3 pixels
    // allows for glyph bearings and rounding.
    EXPECT_NEAR((ink.left - 50) - (150 - ink.right), 0, 3);  // as much room left as right
    EXPECT_GE(ink.top, 7);
    EXPECT_LT(ink.top, 7 + 8);  // near alignment vertically: the text starts at the top
}

TEST_F(TextTest, LongTextIsCutToTheLinesThatFitItsHeight)
{
    Bitmap canvas(300, 120);
    Graphics graphics(&canvas);
    Font font(L"Arial", 11, FontStyleRegular, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    SolidBrush brush(Color(0xFFFFECF7));
    const wchar_t* text = L"这是一段很长的提示文字，用来检查超过两行的内容会在第二行的末尾被省略号截断，而不会画到矩形之外。"
                          L"再加一些文字让它一定超过两行。";
    // The right edge is 28 + 220 = 248 and the bottom 33 + 30 = 63, the limits checked on the ink
    // below. The height of 30 has room for two lines of an 11 pixel font but not for three.
    RectF box(28, 33, 220, 30);
    RectF measured;
    ASSERT_EQ(graphics.MeasureString(text, -1, &font, box, &format, &measured), Ok);
    EXPECT_LE(measured.Height, 30.0f);
    EXPECT_GT(measured.Height, 15.0f);  // two lines are kept
    ASSERT_EQ(graphics.DrawString(text, -1, &font, box, &format, &brush), Ok);
    Ink ink = InkOf(canvas);
    ASSERT_GT(ink.count, 100);
    EXPECT_GE(ink.left, 28);
    EXPECT_LE(ink.right, 248);
    EXPECT_GE(ink.top, 33);
    EXPECT_LE(ink.bottom, 63);
    EXPECT_GT(ink.bottom, 33 + 15);  // the second line is drawn too
    // Without trimming the same text needs more lines than the box has.
    StringFormat plain;
    RectF unlimited;
    // A height of 0 sets no limit, while the width of 220 still wraps the text. A result above 40
    // proves that the 30 pixel box really had to cut something.
    graphics.MeasureString(text, -1, &font, RectF(28, 33, 220, 0), &plain, &unlimited);
    EXPECT_GT(unlimited.Height, 40.0f);
}

TEST_F(TextTest, LineAlignmentCentresVertically)
{
    Bitmap canvas(100, 100);
    Graphics graphics(&canvas);
    Font font(FontFamily::GenericSansSerif(), 14, FontStyleRegular, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    // SetAlignment places the text along the line and SetLineAlignment across it, so both are
    // needed to centre it in the square.
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush black(Color(255, 0, 0, 0));
    ASSERT_EQ(graphics.DrawString(L"缓存清理中", -1, &font, RectF(0, 0, 100, 100), &format, &black), Ok);
    Ink ink = InkOf(canvas);
    ASSERT_GT(ink.count, 30);
    // The layout centres whole lines, including the room above and below the glyphs, so the ink
    // itself may sit a little off 50. The vertical slack is therefore wider than the horizontal
    // one.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 4);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 3);
}

TEST_F(TextTest, DrawingNeedsAUsableFontAndBrush)
{
    Bitmap canvas(10, 10);
    Graphics graphics(&canvas);
    FontFamily missing(L"No Such Family Anywhere");
    Font bad(&missing, 12, FontStyleRegular, UnitPixel);
    SolidBrush brush(Color(255, 0, 0, 0));
    // Each of the two calls has one unusable argument, first the font and then the brush, so each
    // refusal has a single cause. The null format is allowed and stands for the default one.
    EXPECT_EQ(graphics.DrawString(L"x", 1, &bad, RectF(0, 0, 10, 10), nullptr, &brush), InvalidParameter);
    Font good(L"Arial", 12, FontStyleRegular, UnitPixel);
    EXPECT_EQ(graphics.DrawString(L"x", 1, &good, RectF(0, 0, 10, 10), nullptr, nullptr), InvalidParameter);
}

}  // namespace
