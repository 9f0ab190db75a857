// The off-screen device context: what reaches the target, where, and when.
#include "ui/mymemdc.h"
#include "platform/gdi/surface_dc.h"

#include <gtest/gtest.h>

namespace {

// A target context over a 40 × 30 white bitmap, logical origin moved by (origin, origin).
struct Target {
    // The fill runs before the origin moves, so (0, 0, 40, 30) covers the whole bitmap. With
    // origin 100, logical (112, 107) is then bitmap pixel (12, 7).
    explicit Target(int origin = 0)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, 40, 30);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
        dc.SetWindowOrg(origin, origin);
    }
    // The bitmap member is destroyed before the context, so it has to be deselected first: GDI
    // does not delete a bitmap that is still selected.
    ~Target() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old;
};

TEST(CMyMemDC, DrawingReachesTheTargetOnlyAtDestructionAndAtTheSameLogicalPoint)
{
    Target target(100);
    {
        // The inner block exists to end this object's life, as its destructor does the copying.
        // The right and bottom edges are exclusive, so (119, 114) is the last pixel copied and x =
        // 120 stays white.
        CMyMemDC mem(&target.dc, CRect(110, 105, 120, 115));
        EXPECT_NE(mem.GetSafeHdc(), target.dc.GetSafeHdc());
        mem.FillSolidRect(110, 105, 10, 10, RGB(0, 0, 255));
        mem.SetPixel(112, 107, RGB(255, 0, 0));
        EXPECT_EQ(target.dc.GetPixel(112, 107), RGB(255, 255, 255));  // not yet
    }
    EXPECT_EQ(target.dc.GetPixel(112, 107), RGB(255, 0, 0));
    EXPECT_EQ(target.dc.GetPixel(110, 105), RGB(0, 0, 255));
    EXPECT_EQ(target.dc.GetPixel(119, 114), RGB(0, 0, 255));
    EXPECT_EQ(target.dc.GetPixel(120, 114), RGB(255, 255, 255));
    EXPECT_EQ(target.dc.GetPixel(109, 105), RGB(255, 255, 255));
}

TEST(CMyMemDC, NothingOutsideItsRectangleReachesTheTarget)
{
    Target target;
    {
        // Covers pixels 5 to 14 in both directions, which is why (14, 14) is painted and (15, 15)
        // is not.
        CMyMemDC mem(&target.dc, CRect(5, 5, 15, 15));
        mem.FillSolidRect(0, 0, 40, 30, RGB(0, 128, 0));  // far larger than the rectangle
    }
    EXPECT_EQ(target.dc.GetPixel(5, 5), RGB(0, 128, 0));
    EXPECT_EQ(target.dc.GetPixel(14, 14), RGB(0, 128, 0));
    EXPECT_EQ(target.dc.GetPixel(4, 5), RGB(255, 255, 255));
    EXPECT_EQ(target.dc.GetPixel(15, 15), RGB(255, 255, 255));
}

TEST(CMyMemDC, AnEmptyRectangleCoversTheClipBoxAndAGivenOneIsKeptEvenWhenLarger)
{
    Target target;
    target.dc.IntersectClipRect(10, 10, 20, 20);
    {
        // Without a rectangle the context takes the target's clip box, here 10 to 20, and its own
        // clip box reports the same.
        CMyMemDC mem(&target.dc);
        CRect box;
        mem.GetClipBox(&box);
        EXPECT_EQ(box, CRect(10, 10, 20, 20));
        mem.FillSolidRect(0, 0, 40, 30, RGB(1, 2, 3));
    }
    EXPECT_EQ(target.dc.GetPixel(10, 10), RGB(1, 2, 3));
    EXPECT_EQ(target.dc.GetPixel(19, 19), RGB(1, 2, 3));
    {
        // The target is still clipped to 10 to 20 and its bitmap is only 40 × 30, yet neither
        // shrinks the given rectangle.
        CMyMemDC mem(&target.dc, CRect(0, 0, 60, 50));
        CRect box;
        mem.GetClipBox(&box);
        EXPECT_EQ(box, CRect(0, 0, 60, 50));  // the whole given rectangle, beyond the clip box
    }
}

TEST(CMyMemDC, OverAPrinterContextDrawsStraightThroughAndLeavesTheContextAlive)
{
    CDC printer;
    ASSERT_TRUE(printer.CreateDC(L"WINSPOOL", L"Test printer", nullptr, nullptr));
    ASSERT_TRUE(printer.IsPrinting());
    {
        CMyMemDC mem(&printer, CRect(0, 0, 10, 10));
        // For a printer no memory context is made: both objects share one handle, so the wrapper's
        // destructor must leave it undeleted.
        EXPECT_EQ(mem.GetSafeHdc(), printer.GetSafeHdc());
        EXPECT_TRUE(mem.IsPrinting());
        mem.SetPixel(3, 4, RGB(9, 8, 7));
        EXPECT_EQ(printer.GetPixel(3, 4), RGB(9, 8, 7));  // at once, not at destruction
    }
    EXPECT_EQ(GetObjectType(printer.GetSafeHdc()), DWORD(OBJ_DC));  // still alive
    EXPECT_EQ(printer.GetPixel(3, 4), RGB(9, 8, 7));
}

TEST(CMyMemDC, ReleasesItsMemoryContextAndBitmap)
{
    Target target;
    // Raw handles are kept beyond the block to query them after destruction. GetObjectType returns
    // 0 for a handle that no longer names an object, so a leaked context or bitmap would show up
    // as nonzero.
    HDC memory;
    HGDIOBJ bitmap;
    {
        CMyMemDC mem(&target.dc, CRect(0, 0, 4, 4));
        memory = mem.GetSafeHdc();
        bitmap = GetCurrentObject(memory, OBJ_BITMAP);
        EXPECT_EQ(GetObjectType(bitmap), DWORD(OBJ_BITMAP));
    }
    EXPECT_EQ(GetObjectType(memory), 0u);
    EXPECT_EQ(GetObjectType(bitmap), 0u);
}

}  // namespace
