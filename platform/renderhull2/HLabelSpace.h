// Where the labels of one map picture lie: the rectangles (view pixels) of
// the texts written so far, so that a new label goes where no earlier one
// lies and wholly inside the view. The scene's labels (station labels and
// the tools' marker titles) are placed while the scene is drawn; the point
// labels painted over the picture afterwards avoid them and each other.
//
// A label tries the places around its symbol in turn (its own side, the
// other side, above, below) and takes the first free one; a label without a
// free place is left out (the symbol stays). The rectangles are kept in a
// grid of square cells, so a test looks only at the rectangles near it.
#pragma once

#include "WinGeometry.h"

#include <vector>

class HLabelSpace {
public:
    // The sides of a symbol a label may go to.
    enum Side { RIGHT, LEFT, ABOVE, BELOW };

    // A new picture: nothing placed; labels must lie inside bounds.
    void Reset(const CRect& bounds);
    const CRect& GetBounds() const { return m_Bounds; }
    // Marks what is placed so far as the picture's own; Rewind takes out
    // what came after the last mark (the labels of an earlier painting over
    // the same picture).
    void Seal() { m_Sealed = m_Rects.size(); }
    void Rewind();

    // Inside the bounds and meeting no rectangle taken.
    bool IsFree(const CRect& r) const;
    // Takes a rectangle, free or not (a text that must be written where it
    // is, a symbol).
    void Take(const CRect& r);
    // The first free candidate is taken and written to out; false (nothing
    // taken) when none is free.
    bool PlaceFirstFree(const CRect* candidates, int count, CRect* out);
    // The four places of a label of the size next to a point: home first,
    // then the other side, then above and below, centred on the point. gap
    // is the space left between the point and the label.
    static void Around(const POINT& at, const CSize& size, int gap, Side home, CRect out[4]);

    // Every rectangle taken, in order; the labels placed (not the
    // rectangles merely kept clear).
    const std::vector<CRect>& GetRects() const { return m_Rects; }
    std::vector<CRect> GetPlacedLabels() const;

private:
    // Cells of this many pixels a side (larger on a picture so large that
    // there would be more than kMaxCells a side).
    static constexpr int kCell = 32;
    static constexpr int kMaxCells = 256;
    int m_Cell = kCell;
    bool CellRange(const CRect& r, int& c0, int& r0, int& c1, int& r1) const;

    CRect m_Bounds;
    int m_Columns = 0, m_Rows = 0;
    std::vector<CRect> m_Rects;
    std::vector<bool> m_Placed;   // by rectangle: a label placed
    std::vector<std::vector<int>> m_Cells;   // indices into m_Rects, rising
    std::size_t m_Sealed = 0;
};
