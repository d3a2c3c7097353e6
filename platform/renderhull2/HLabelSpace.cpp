/*
 * Keeps the rectangles taken so far in two parallel lists, m_Rects and m_Placed, and enters a
 * rectangle's index in the grid cells it covers. Reset sizes that grid, so it has to run before a
 * picture's first label. IsFree then compares a candidate only with the rectangles in its own
 * cells, and PlaceFirstFree combines it with Take. Rewind cuts both lists and the cells back to
 * the mark, relying on indices having been added in rising order.
 */
#include "HLabelSpace.h"

#include <algorithm>

namespace {

// The comparisons are strict, so rectangles that only share an edge, such as 0..10 and 10..20, do
// not meet.
bool Meet(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void HLabelSpace::Reset(const CRect& bounds)
{
    m_Bounds = bounds;
    m_Rects.clear();
    m_Placed.clear();
    m_Sealed = 0;
    const int side = std::max(bounds.Width(), bounds.Height());
    // Rounded up so that neither direction needs more than kMaxCells: a side of 800 keeps cells of
    // 32 (25 of them), a side of 10000 gets cells of 40 (250).
    m_Cell = std::max(kCell, (side + kMaxCells - 1) / kMaxCells);
    const int columns = std::max(1, (bounds.Width() + m_Cell - 1) / m_Cell);
    const int rows = std::max(1, (bounds.Height() + m_Cell - 1) / m_Cell);
    if (columns != m_Columns || rows != m_Rows) {
        m_Columns = columns;
        m_Rows = rows;
        m_Cells.assign(static_cast<std::size_t>(columns) * rows, {});
    } else {
        // The cells keep their storage from picture to picture.
        for (auto& cell : m_Cells)
            cell.clear();
    }
}

void HLabelSpace::Rewind()
{
    if (m_Rects.size() <= m_Sealed)
        return;
    m_Rects.resize(m_Sealed);
    m_Placed.resize(m_Sealed);
    const int sealed = static_cast<int>(m_Sealed);
    // The indices to drop are all at the end of a cell, so the scan stops at the first one below
    // the mark.
    for (auto& cell : m_Cells)
        while (!cell.empty() && cell.back() >= sealed)
            cell.pop_back();
}

// False means that the rectangle covers no cell: it is empty, wholly outside the bounds, or there
// is no grid yet.
bool HLabelSpace::CellRange(const CRect& r, int& c0, int& r0, int& c1, int& r1) const
{
    if (m_Cells.empty() || r.right <= m_Bounds.left || r.bottom <= m_Bounds.top || r.left >= m_Bounds.right ||
        r.top >= m_Bounds.bottom || r.right <= r.left || r.bottom <= r.top)
        return false;
    c0 = std::clamp((r.left - m_Bounds.left) / m_Cell, 0, m_Columns - 1);
    // The right edge is exclusive, hence the - 1: with cells of 32, a rectangle ending at 64 stops
    // in column 1.
    c1 = std::clamp((r.right - 1 - m_Bounds.left) / m_Cell, 0, m_Columns - 1);
    r0 = std::clamp((r.top - m_Bounds.top) / m_Cell, 0, m_Rows - 1);
    r1 = std::clamp((r.bottom - 1 - m_Bounds.top) / m_Cell, 0, m_Rows - 1);
    return true;
}

bool HLabelSpace::IsFree(const CRect& r) const
{
    if (r.left < m_Bounds.left || r.top < m_Bounds.top || r.right > m_Bounds.right || r.bottom > m_Bounds.bottom)
        return false;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!CellRange(r, c0, r0, c1, r1))
        return true;   // an empty rectangle
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            for (const int i : m_Cells[static_cast<std::size_t>(row) * m_Columns + column])
                if (Meet(m_Rects[static_cast<std::size_t>(i)], r))
                    return false;
    return true;
}

void HLabelSpace::Take(const CRect& r)
{
    // The rectangle is listed even when it covers no cell, which keeps m_Rects and m_Placed the
    // same length.
    const int index = static_cast<int>(m_Rects.size());
    m_Rects.push_back(r);
    m_Placed.push_back(false);
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!CellRange(r, c0, r0, c1, r1))
        return;
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            m_Cells[static_cast<std::size_t>(row) * m_Columns + column].push_back(index);
}

bool HLabelSpace::PlaceFirstFree(const CRect* candidates, int count, CRect* out)
{
    for (int i = 0; i < count; ++i)
        if (IsFree(candidates[i])) {
            Take(candidates[i]);
            m_Placed.back() = true;
            if (out)
                *out = candidates[i];
            return true;
        }
    return false;
}

std::vector<CRect> HLabelSpace::GetPlacedLabels() const
{
    std::vector<CRect> labels;
    for (std::size_t i = 0; i < m_Rects.size(); ++i)
        if (m_Placed[i])
            labels.push_back(m_Rects[i]);
    return labels;
}

void HLabelSpace::Around(const POINT& at, const CSize& size, int gap, Side home, CRect out[4])
{
    const int w = size.cx, h = size.cy;
    // Written as - h / 2 + h so that odd sizes survive: h = 13 runs from -6 to +7.
    const CRect right(at.x + gap, at.y - h / 2, at.x + gap + w, at.y - h / 2 + h);
    const CRect left(at.x - gap - w, at.y - h / 2, at.x - gap, at.y - h / 2 + h);
    const CRect above(at.x - w / 2, at.y - gap - h, at.x - w / 2 + w, at.y - gap);
    const CRect below(at.x - w / 2, at.y + gap, at.x - w / 2 + w, at.y + gap + h);
    switch (home) {
    case LEFT:
        out[0] = left, out[1] = right, out[2] = above, out[3] = below;
        break;
    case ABOVE:
        out[0] = above, out[1] = right, out[2] = left, out[3] = below;
        break;
    case BELOW:
        out[0] = below, out[1] = right, out[2] = left, out[3] = above;
        break;
    default:
        out[0] = right, out[1] = left, out[2] = above, out[3] = below;
        break;
    }
}
