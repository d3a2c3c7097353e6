// Points, sizes and rectangles in device pixels: the plain structures POINT,
// SIZE and RECT, the classes CPoint, CSize and CRect built on them, and the
// rectangle functions of the Windows API that work on RECT.
//
// A rectangle includes its left and top edges and excludes its right and
// bottom edges; it is empty when its width or height is not positive.
#pragma once

#include "WinTypes.h"

#include <algorithm>
#include <utility>

// LONG coordinates with y growing in the direction of bottom; the member initialisers make a
// default-made POINT the origin (0, 0), which the defaulted constructor of CPoint relies on.
struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// Nothing here keeps left <= right or top <= bottom. Reversed edges are storable and count as
// empty in IsRectEmpty until CRect::NormalizeRect swaps them.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// ---- Windows API rectangle functions ---------------------------------------

inline BOOL SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

inline BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

inline BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

// A null pointer counts as empty. Reversed edges do too, so {10, 0, 0, 5} is empty although it is
// not all zero.
inline BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

inline BOOL PtInRect(const RECT* r, POINT p)
{
    // The half-open test lets rectangles that share an edge split the points between them: with
    // {0, 0, 10, 10} and {10, 0, 20, 10}, the point (10, 5) belongs to the second alone. An empty
    // or reversed rectangle contains no point.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

inline BOOL OffsetRect(RECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

inline BOOL InflateRect(RECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    // Both opposite sides move, so the width changes by 2 * dx and the height by 2 * dy. Negative
    // amounts shrink and may carry the edges past each other: {0, 0, 10, 10} with dx = dy = -6
    // becomes {6, 6, 4, 4}, which IsRectEmpty reports as empty.
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

inline BOOL EqualRect(const RECT* a, const RECT* b)
{
    // Edges are compared, not areas, so two empty rectangles at different places are unequal. A
    // null pointer on either side gives FALSE, even when both are null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// The overlap of a and b; when they do not overlap dst becomes empty
// (all zero) and the result is FALSE.
inline BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    // A null argument leaves dst as it was, unlike a missing overlap, which clears it; both return
    // FALSE.
    if (!dst || !a || !b)
        return FALSE;
    // The result is built in a local before dst is written, so dst may be a or b, as
    // CRect::operator&= needs. {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}; rectangles
    // that only touch at x = 10 give left = right = 10, hence no overlap.
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dst);
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

// The smallest rectangle holding a and b; empty operands are ignored. FALSE
// (and dst all zero) when both are empty.
inline BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return FALSE;
    // Emptiness is settled before dst is touched, because dst may be one of the operands. Skipping
    // empty operands also stops a default {0, 0, 0, 0} from pulling the union towards the origin.
    const bool ea = IsRectEmpty(a);
    const bool eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(dst);
        return FALSE;
    }
    if (ea) {
        *dst = *b;
    } else if (eb) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

// ---- CSize / CPoint ----------------------------------------------------------

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int x, int y) : SIZE{x, y} {}
    // Implicit, so a plain SIZE can be used where a CSize is expected. The conversion from POINT
    // below is explicit, which keeps a position from turning into an extent unnoticed.
    CSize(SIZE s) : SIZE(s) {}
    explicit CSize(POINT p) : SIZE{p.x, p.y} {}

    // Being a friend with CSize parameters, it also accepts a plain SIZE on one side through the
    // implicit constructor.
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
    CSize& operator+=(SIZE s) { cx += s.cx; cy += s.cy; return *this; }
    CSize& operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; return *this; }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT p) : POINT(p) {}
    explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { Offset(p.x, p.y); }
    void Offset(SIZE s) { Offset(s.cx, s.cy); }
    void SetPoint(int x0, int y0) { x = x0; y = y0; }

    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    CPoint& operator+=(SIZE s) { Offset(s); return *this; }
    CPoint& operator-=(SIZE s) { Offset(-s.cx, -s.cy); return *this; }
    CPoint& operator+=(POINT p) { Offset(p); return *this; }
    CPoint& operator-=(POINT p) { Offset(-p.x, -p.y); return *this; }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a distance and comes back as CSize, while subtracting a SIZE
    // gives another CPoint.
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};

// ---- CRect -------------------------------------------------------------------

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the all-zero rectangle. CopyRect differs: with a null source it leaves
    // the rectangle unchanged.
    CRect(const RECT* r) : RECT(r ? *r : RECT{}) {}
    // The far edges are exclusive, so they are corner plus size with no -1: corner (5, 5) and size
    // 10 x 20 give {5, 5, 15, 25}, and Width() returns 10 again.
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Lets a CRect be passed directly to functions taking RECT*. The pointer refers to this
    // object, so what they write lands here.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Division cuts towards zero, so the middle of 0..3 is 1 and the middle of -3..0 is -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // The :: is needed in this wrapper and those below: the member name hides the global function,
    // and an unqualified call would find only the members.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: {5, 5, 5, 5} is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
    BOOL EqualRect(const RECT* r) const { return ::EqualRect(this, r); }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(const RECT* r) { ::CopyRect(this, r); }

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Moves by the difference to the current corner, so width and height stay: {10, 20, 30, 50}
    // moved to (0, 0) becomes {0, 0, 20, 30}.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToXY(POINT p) { MoveToXY(p.x, p.y); }

    // Grows each side outwards (Inflate) or inwards (Deflate).
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
    // The four members of r serve as separate amounts for each side, not as a position. r must not
    // be null, as it is read without a test.
    void InflateRect(const RECT* r) { InflateRect(r->left, r->top, r->right, r->bottom); }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
    void DeflateRect(const RECT* r) { InflateRect(-r->left, -r->top, -r->right, -r->bottom); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

    // Swaps the edges where left > right or top > bottom.
    void NormalizeRect()
    {
        // Reversed edges must be swapped before PtInRect or IntersectRect can give a useful
        // answer, as both treat such a rectangle as having no area.
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }

    friend bool operator==(const CRect& a, const CRect& b) { return ::EqualRect(&a, &b) != FALSE; }
    CRect& operator+=(POINT p) { OffsetRect(p); return *this; }
    // Adding a size moves the rectangle and does not enlarge it: {0, 0, 10, 10} + (5, 5) is {5, 5,
    // 15, 15}.
    CRect& operator+=(SIZE s) { OffsetRect(s); return *this; }
    CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
    CRect& operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); return *this; }
    CRect operator+(POINT p) const { CRect r(*this); r += p; return r; }
    CRect operator-(POINT p) const { CRect r(*this); r -= p; return r; }
    CRect operator+(SIZE s) const { CRect r(*this); r += s; return r; }
    CRect operator-(SIZE s) const { CRect r(*this); r -= s; return r; }
    // Intersection and union.
    CRect& operator&=(const RECT& r) { ::IntersectRect(this, this, &r); return *this; }
    // Can collect a bounding box starting from a default CRect, since the empty start is ignored.
    // A rectangle of zero width or height adds nothing either, so {0, 5, 10, 5} does not extend
    // the box.
    CRect& operator|=(const RECT& r) { ::UnionRect(this, this, &r); return *this; }
    CRect operator&(const RECT& r) const { CRect o; ::IntersectRect(&o, this, &r); return o; }
    CRect operator|(const RECT& r) const { CRect o; ::UnionRect(&o, this, &r); return o; }
};
