// The class library's GDI objects over the platform's GDI.
#include "platform/afx/cdc.h"

#include <gtest/gtest.h>

namespace {

TEST(CGdiObjects, OwnTheirHandlesAndLetAttachedOnesBeFound)
{
    // Declared outside the inner scope so that the handle value can still be queried once the
    // brush is gone.
    HGDIOBJ handle;
    {
        CBrush brush(RGB(1, 2, 3));
        handle = brush.GetSafeHandle();
        EXPECT_EQ(CGdiObject::FromHandle(handle), &brush);  // the permanent object, not a copy
        LOGBRUSH info{};
        ASSERT_TRUE(brush.GetLogBrush(&info));
        EXPECT_EQ(info.lbColor, RGB(1, 2, 3));
    }
    EXPECT_EQ(GetObjectType(handle), 0u);  // deleted with the object
}

TEST(CGdiObjects, TemporaryObjectsHaveTheRightClassAndLeaveTheirHandlesAlive)
{
    HBRUSH raw = CreateSolidBrush(RGB(4, 5, 6));
    // No permanent object owns this handle, so FromHandle makes a temporary one, whose class
    // follows from the type of the GDI object.
    CGdiObject* temporary = CGdiObject::FromHandle(raw);
    ASSERT_NE(temporary, nullptr);
    EXPECT_NE(dynamic_cast<CBrush*>(temporary), nullptr);
    EXPECT_EQ(CBrush::FromHandle(raw), temporary);  // one temporary per handle
    // From here on the temporary pointer dangles; only the raw handle may be used, and the test
    // has to delete it itself.
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(GetObjectType(raw), DWORD(OBJ_BRUSH));  // the handle was someone else's
    DeleteObject(raw);
}

TEST(CDCObjects, SelectObjectHandsBackWhatWasSelectedBefore)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_FALSE(dc.IsPrinting());
    CBitmap first, second;
    first.CreateCompatibleBitmap(&dc, 8, 8);
    second.CreateCompatibleBitmap(&dc, 4, 4);
    // The context's default bitmap comes back as an object too, and it is needed later to deselect
    // the test's bitmaps.
    CBitmap* initial = dc.SelectObject(&first);
    ASSERT_NE(initial, nullptr);
    EXPECT_NE(initial, &first);
    EXPECT_EQ(dc.SelectObject(&second), &first);
    EXPECT_EQ(dc.SelectObject(initial), &second);
    CFont font;
    // The size is in tenths of a point: 90 / 10 * 96 / 72 = 12. The minus sign asks for character
    // height instead of cell height.
    ASSERT_TRUE(font.CreatePointFont(90, L"Liberation Sans"));
    LOGFONTW log{};
    font.GetLogFont(&log);
    EXPECT_EQ(log.lfHeight, -12);  // 9 points at 96 dpi
    CFont* oldFont = dc.SelectObject(&font);
    EXPECT_EQ(dc.SelectObject(oldFont), &font);
    // Saved before DeleteDC, because the wrapper gives up its handle there.
    HDC handle = dc.GetSafeHdc();
    EXPECT_EQ(CDC::FromHandle(handle), &dc);
    dc.DeleteDC();
    EXPECT_EQ(GetObjectType(handle), 0u);
}

TEST(CDCObjects, FillSolidRectAndBitBltThroughTheWrappers)
{
    CDC source, target;
    source.CreateCompatibleDC(nullptr);
    target.CreateCompatibleDC(nullptr);
    CBitmap a, b;
    a.CreateCompatibleBitmap(&source, 10, 10);
    b.CreateCompatibleBitmap(&target, 10, 10);
    CBitmap* oldA = source.SelectObject(&a);
    CBitmap* oldB = target.SelectObject(&b);
    source.FillSolidRect(CRect(2, 2, 5, 5), RGB(200, 100, 50));
    // FillSolidRect leaves its colour behind as the context's background colour.
    EXPECT_EQ(source.GetBkColor(), RGB(200, 100, 50));
    target.BitBlt(0, 0, 10, 10, &source, 0, 0, SRCCOPY);
    // The rectangle's right and bottom are exclusive, so (4, 4) is the last filled pixel and (5,
    // 5) keeps the bitmap's initial black.
    EXPECT_EQ(target.GetPixel(4, 4), RGB(200, 100, 50));
    EXPECT_EQ(target.GetPixel(5, 5), RGB(0, 0, 0));
    // The bitmaps are destroyed before the contexts, in reverse order of declaration, so they must
    // be deselected first: a selected bitmap cannot be deleted.
    source.SelectObject(oldA);
    target.SelectObject(oldB);
}

TEST(CDCObjects, TemporaryContextsKnowWhenTheyPrint)
{
    HDC printer = CreateDCW(L"WINSPOOL", L"Printer", nullptr, nullptr);
    CDC* temporary = CDC::FromHandle(printer);
    EXPECT_TRUE(temporary->IsPrinting());
    CDC::DeleteTempMap();
    EXPECT_EQ(GetObjectType(printer), DWORD(OBJ_DC));  // not deleted with the temporary object
    DeleteDC(printer);
}

TEST(BitmapResources, LoadBitmapReadsTheExecutablesBitmap)
{
    // Bitmap 318 of the client's resources: 986 × 526 of the login popup's key colour.
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(318));
    // The dimension equals the pixel size straight after loading, with no call to set it.
    EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(986, 526));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 255, 0));
    // The last pixel, at width - 1 and height - 1, shows that the colour reaches the far corner.
    EXPECT_EQ(dc.GetPixel(985, 525), RGB(0, 255, 0));
    dc.SelectObject(old);
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(4242));
}

}  // namespace
