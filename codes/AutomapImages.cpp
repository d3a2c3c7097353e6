/*
 * Draws the marker symbols and colour swatches into image lists and turns stored symbol and colour
 * numbers into image indices. Both public makers pass a paint callback to one shared loop, which
 * prepares a white bitmap for each image, lets the callback draw on it and adds it with white as
 * the mask. An image's place in the list is the symbol number or palette index itself, so the
 * order of the glyph table is part of the contract. Numbers read from a library should go through
 * SymbolImage or SwatchIndex before they are used as image indices.
 */
#include "AutomapImages.h"

#include "ColourPalette.h"
#include "Dc.h"
#include "Gdi.h"

#include <algorithm>

namespace automap {
namespace {

// A marker symbol is an outline with a mark inside it.
enum class Outline { None, Circle, DoubleCircle, Square, Diamond, Up, Right, Left, Down };
enum class Mark { None, Star, Cross, Plus, Dot };

// The position of a glyph in kGlyphs is its symbol number. An entry left out at the end would
// still compile and give a blank cell, because both enums start with None.
struct Glyph {
    Outline outline;
    Mark mark;
};

// "*", "X", "+", ".", "()", "(*)", "(.)", "(+)", "(x)", "(())", "[]", "[*]",
// "[.]", "[x]", "<>", "<*>", "<.>", "<+>", "/\", "/*\", "/.\", "|>", "|*>",
// "<|", "<*|", "\/", "\*/".
constexpr Glyph kGlyphs[kSymbolImages] = {
    {Outline::None, Mark::Star},          {Outline::None, Mark::Cross},     {Outline::None, Mark::Plus},
    {Outline::None, Mark::Dot},           {Outline::Circle, Mark::None},    {Outline::Circle, Mark::Star},
    {Outline::Circle, Mark::Dot},         {Outline::Circle, Mark::Plus},    {Outline::Circle, Mark::Cross},
    {Outline::DoubleCircle, Mark::None},  {Outline::Square, Mark::None},    {Outline::Square, Mark::Star},
    {Outline::Square, Mark::Dot},         {Outline::Square, Mark::Cross},   {Outline::Diamond, Mark::None},
    {Outline::Diamond, Mark::Star},       {Outline::Diamond, Mark::Dot},    {Outline::Diamond, Mark::Plus},
    {Outline::Up, Mark::None},            {Outline::Up, Mark::Star},        {Outline::Up, Mark::Dot},
    {Outline::Right, Mark::None},         {Outline::Right, Mark::Star},     {Outline::Left, Mark::None},
    {Outline::Left, Mark::Star},          {Outline::Down, Mark::None},      {Outline::Down, Mark::Star},
};

// GDI's LineTo leaves out the end pixel, so callers that want it drawn pass a point one step
// beyond it.
void Line(CDC& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// The mark reaches r pixels to each side of (x, y). With x = 8 and r = 2 the horizontal stroke
// goes from 6 to 11 and paints 6 to 10, five pixels centred on 8. The rising diagonal ends at y -
// r - 1 for the same reason.
void DrawMark(CDC& dc, Mark mark, int x, int y, int r)
{
    switch (mark) {
    case Mark::None:
        break;
    case Mark::Star:
        Line(dc, x - r, y, x + r + 1, y);
        Line(dc, x, y - r, x, y + r + 1);
        Line(dc, x - r, y - r, x + r + 1, y + r + 1);
        Line(dc, x - r, y + r, x + r + 1, y - r - 1);
        break;
    case Mark::Cross:
        Line(dc, x - r, y - r, x + r + 1, y + r + 1);
        Line(dc, x - r, y + r, x + r + 1, y - r - 1);
        break;
    case Mark::Plus:
        Line(dc, x - r, y, x + r + 1, y);
        Line(dc, x, y - r, x, y + r + 1);
        break;
    case Mark::Dot: {
        // At least 1, so that the dot never shrinks below 3 by 3 pixels; r = 5 gives d = 2 and a 5
        // by 5 square.
        const int d = std::max(1, r / 2);
        dc.FillSolidRect(x - d, y - d, 2 * d + 1, 2 * d + 1, RGB(0, 0, 0));
        break;
    }
    }
}

// Both lo and hi are pixels the outline touches. Ellipse and Rectangle exclude their right and
// bottom edges, hence hi + 1, while Polygon takes its corner points as they are.
void DrawOutline(CDC& dc, Outline outline, int lo, int hi)
{
    const int mid = (lo + hi) / 2;
    switch (outline) {
    case Outline::None:
        break;
    case Outline::Circle:
        dc.Ellipse(lo, lo, hi + 1, hi + 1);
        break;
    case Outline::DoubleCircle: {
        dc.Ellipse(lo, lo, hi + 1, hi + 1);
        // The inner ring is inset by a quarter of the span: lo = 4 and hi = 27 give 5, so it runs
        // from 9 to 22.
        const int in = std::max(2, (hi - lo) / 4);
        dc.Ellipse(lo + in, lo + in, hi + 1 - in, hi + 1 - in);
        break;
    }
    case Outline::Square:
        dc.Rectangle(lo, lo, hi + 1, hi + 1);
        break;
    case Outline::Diamond: {
        const POINT p[] = {{mid, lo}, {hi, mid}, {mid, hi}, {lo, mid}};
        dc.Polygon(p, 4);
        break;
    }
    case Outline::Up: {
        const POINT p[] = {{mid, lo}, {hi, hi}, {lo, hi}};
        dc.Polygon(p, 3);
        break;
    }
    case Outline::Down: {
        const POINT p[] = {{lo, lo}, {hi, lo}, {mid, hi}};
        dc.Polygon(p, 3);
        break;
    }
    case Outline::Right: {
        const POINT p[] = {{lo, lo}, {hi, mid}, {lo, hi}};
        dc.Polygon(p, 3);
        break;
    }
    case Outline::Left: {
        const POINT p[] = {{hi, lo}, {hi, hi}, {lo, mid}};
        dc.Polygon(p, 3);
        break;
    }
    }
}

// Draws each image into a bitmap of its own and appends it to the list.
template <class Paint>
bool MakeImages(CImageList& list, int size, int count, Paint paint)
{
    // Create needs a list without a handle, so earlier images go first. After a false result the
    // list is therefore empty or only partly filled, never the old one.
    list.DeleteImageList();
    if (size <= 0 || !list.Create(size, size, ILC_COLOR24 | ILC_MASK, count, 1))
        return false;
    for (int i = 0; i < count; ++i) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, size, size);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, size, size, RGB(255, 255, 255));
        paint(dc, i);
        // The bitmap has to leave the device context before it is added, as an image list cannot
        // take a bitmap that is still selected.
        dc.SelectObject(old);
        if (list.Add(&bitmap, RGB(255, 255, 255)) < 0)
            return false;
    }
    return true;
}

} // namespace

bool MakeSymbolImages(CImageList& list, int size)
{
    return MakeImages(list, size, kSymbolImages, [size](CDC& dc, int i) {
        CPen pen(PS_SOLID, std::max(1, size / 16), RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
        // At size 16, lo is 2, hi is 13 and c is 8. A mark on its own then gets r = 5, one inside
        // an outline r = 2, and the mark of an upward triangle moves from y = 8 to y = 10.
        const int lo = size / 8;
        const int hi = size - 1 - size / 8;
        const int c = size / 2;
        const Glyph& g = kGlyphs[i];
        DrawOutline(dc, g.outline, lo, hi);
        // A mark alone fills the cell; inside an outline it is smaller.
        const int r = g.outline == Outline::None ? (hi - lo) / 2 : (hi - lo) / 5;
        // The mark of a triangle sits towards its wide side.
        const int shift = size / 8;
        int x = c;
        int y = c;
        if (g.outline == Outline::Up)
            y += shift;
        else if (g.outline == Outline::Down)
            y -= shift;
        else if (g.outline == Outline::Right)
            x -= shift;
        else if (g.outline == Outline::Left)
            x += shift;
        DrawMark(dc, g.mark, x, y, r);
        // The local pen is destroyed when the callback returns, and GDI does not delete a pen that
        // is still selected.
        dc.SelectObject(oldPen);
        if (oldBrush)
            dc.SelectObject(oldBrush);
    });
}

// A COLORREF keeps blue in its high byte, so the substitute is red 255, green 255, blue 240: still
// near white, but different from the mask colour.
COLORREF SwatchColour(int index)
{
    const COLORREF colour = vl::palette::Colour(index);
    return colour == RGB(255, 255, 255) ? 0x00F0FFFF : colour;
}

// The fallback 10 is a fixed position in kGlyphs, the empty square; inserting a glyph before it
// would change what unknown symbols show.
int SymbolImage(int symbol)
{
    return symbol < 0 || symbol >= kSymbolImages ? 10 : symbol;
}

int SwatchIndex(int colour)
{
    return colour < 0 || colour >= kSwatchImages ? 0 : colour;
}

bool MakeSwatchImages(CImageList& list, int size)
{
    return MakeImages(list, size, kSwatchImages, [size](CDC& dc, int i) {
        dc.FillSolidRect(0, 0, size, size, SwatchColour(i));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        // The frame is drawn over the fill. At size 16 the edge is 15, the last row and column; at
        // size 32 it is 30, which leaves one line of colour outside the frame.
        const int edge = size * 15 / 16;
        dc.MoveTo(0, 0);
        dc.LineTo(edge, 0);
        dc.LineTo(edge, edge);
        dc.LineTo(0, edge);
        dc.LineTo(0, 0);
        dc.SelectObject(oldPen);
    });
}

} // namespace automap
