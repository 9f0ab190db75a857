// The class library's geometry values: CPoint, CSize and CRect over POINT, SIZE and RECT, so they
// pass wherever the plain structures are expected.
#pragma once

#include "platform/core/wintypes.h"

#include <algorithm>

// A width and height pair that starts at zero. The conversion from SIZE is implicit, so results of
// system calls can be used directly.
class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const { return !(*this == s); }
};

// Adding or subtracting a size moves the point; subtracting another point gives the distance
// between them as a CSize.
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    CPoint(POINT p) : POINT(p) {}
    // A point from the packed coordinates of a mouse message's lParam.
    explicit CPoint(LPARAM packed) : POINT{static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))} {}
    void Offset(int dx, int dy) { x += dx, y += dy; }
    bool operator==(POINT p) const { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const { return !(*this == p); }
    CPoint operator+(SIZE s) const { return {x + s.cx, y + s.cy}; }
    CPoint operator-(SIZE s) const { return {x - s.cx, y - s.cy}; }
    CSize operator-(POINT p) const { return {x - p.x, y - p.y}; }
    // The comma expression performs the move and then yields this object, so the operators can be
    // chained.
    CPoint& operator+=(SIZE s) { return Offset(s.cx, s.cy), *this; }
    CPoint& operator-=(SIZE s) { return Offset(-s.cx, -s.cy), *this; }
};

// The right and bottom edges lie just outside the rectangle, so a width is simply right - left.
// Nothing keeps the edges in order; call NormalizeRect when they may be swapped.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // The pointer is read at once and must not be null.
    CRect(const RECT* r) : RECT(*r) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // The division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Swapped edges count as empty too, whereas IsRectNull asks for four zeros: {5, 5, 5, 9} is
    // empty but not null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // In {0, 0, 10, 10} the point (9, 9) is inside and (10, 10) is not, so adjacent rectangles do
    // not share a point.
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT r) { *this = *r; }
    void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Both sides move, so the width grows by 2 * dx. Deflating too far crosses the edges: {0, 0,
    // 10, 10} deflated by 6 becomes {6, 6, 4, 4}, which IsRectEmpty reports as empty.
    void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Shifts by the distance from the current corner, so the size is unchanged.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void NormalizeRect()
    {
        // Each axis is put in order separately, for instance after a selection was dragged up or
        // to the left.
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Intersection; an empty result is all zeros, like the system's IntersectRect.
    bool IntersectRect(LPCRECT a, LPCRECT b)
    {
        // The result is built apart before it is assigned, so a or b may be this rectangle. {0, 0,
        // 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}.
        CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom));
        *this = r.IsRectEmpty() ? CRect() : r;
        return !IsRectEmpty();
    }
    bool UnionRect(LPCRECT a, LPCRECT b)
    {
        const CRect ra(a), rb(b);
        // An empty rectangle adds nothing: {0, 0, 0, 0} with {10, 10, 20, 20} gives the second,
        // not {0, 0, 20, 20}. If both are empty, b is copied as it is and the result is false.
        if (ra.IsRectEmpty())
            *this = rb;
        else if (rb.IsRectEmpty())
            *this = ra;
        else
            *this = CRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                          std::max(a->bottom, b->bottom));
        return !IsRectEmpty();
    }

    bool operator==(const RECT& r) const { return left == r.left && top == r.top && right == r.right && bottom == r.bottom; }
    bool operator!=(const RECT& r) const { return !(*this == r); }
    // Two CRects compare through this exact match, not through the RECT form and its reversal
    // (which C++20 finds equally good).
    bool operator==(const CRect& r) const { return *this == static_cast<const RECT&>(r); }
    bool operator!=(const CRect& r) const { return !(*this == r); }
    CRect& operator=(const RECT& r)
    {
        // Calls the base assignment by name, since a plain assignment from a RECT would come back
        // to this operator.
        RECT::operator=(r);
        return *this;
    }
};
