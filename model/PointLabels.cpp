#include "PointLabels.h"

#include "CgPoint.h"
#include "Dc.h"
#include "HiDpi.h"
#include "ModelCollections.h"
#include "ModelServices.h"

#include <algorithm>
#include <cmath>

namespace {

// Labels counted in the crowding check of the current redraw, over every
// collection painted in it.
int g_labelCount = 0;
// Where the labels of the current redraw were written.
std::vector<CRect> g_labelRects;
// The labels' space of a canvas that keeps none.
HLabelSpace g_ownSpace;

// Offsets from the point, in pixels of the standard screen.
constexpr int kNameRight = 5;
constexpr int kCodeRight = 5;
constexpr int kCodeDown = 1;
constexpr int kElevationGap = 2;
constexpr double kAboveFactor = 1.5;   // times the scaled font size
// Half the side of the square kept clear for a point's symbol, and the gap
// between the symbol and a label above or below it.
constexpr int kSymbolHalf = 3;
constexpr int kSymbolGap = 4;

// Grid cells hold about this many points on average.
constexpr double kPointsPerCell = 4.0;
constexpr int kMaxCellsPerSide = 1024;

bool HasPosition(const CgPoint* p)
{
    return p && p->getEasting() != CgPoint::kUnset && p->getNorthing() != CgPoint::kUnset;
}

// A point whose marker is in the map.
bool IsPointVisible(const CgPoint* p)
{
    return p->GetSegmentKey() != 0;
}

bool NameIn(const std::vector<CString>& names, const CString& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const CString& n) { return !n.IsEmpty() && n.CompareNoCase(name) == 0; });
}

} // namespace

int MapForegroundColourIndex()
{
    return ModelServices::Get().GetMapColour() == 1 ? 255 : 0;
}

int GetPointLabelCount()
{
    return g_labelCount;
}

const std::vector<CRect>& GetPointLabelRects()
{
    return g_labelRects;
}

// ---- The grid

void PointLabelIndex::Build(const CgPointCollectionVL& map)
{
    m_Points.clear();
    m_CellStart.clear();
    m_Valid = true;
    std::vector<CgPoint*> points;
    double minE = 0.0, minN = 0.0, maxE = 0.0, maxN = 0.0;
    for (const auto& entry : map) {
        CgPoint* p = entry.second;
        if (!HasPosition(p))
            continue;
        if (points.empty()) {
            minE = maxE = p->getEasting();
            minN = maxN = p->getNorthing();
        } else {
            minE = std::min(minE, p->getEasting());
            maxE = std::max(maxE, p->getEasting());
            minN = std::min(minN, p->getNorthing());
            maxN = std::max(maxN, p->getNorthing());
        }
        points.push_back(p);
    }
    if (points.empty())
        return;
    const int side = std::clamp(static_cast<int>(std::ceil(std::sqrt(points.size() / kPointsPerCell))), 1,
                                kMaxCellsPerSide);
    m_Columns = m_Rows = side;
    m_MinE = minE;
    m_MinN = minN;
    // Cells a little wider than the extent, so that the largest coordinate
    // falls inside the last cell.
    m_CellE = std::max((maxE - minE) / side * (1.0 + 1e-9), 1e-9);
    m_CellN = std::max((maxN - minN) / side * (1.0 + 1e-9), 1e-9);
    auto cellOf = [&](const CgPoint* p) {
        const int c = std::min(side - 1, static_cast<int>((p->getEasting() - m_MinE) / m_CellE));
        const int r = std::min(side - 1, static_cast<int>((p->getNorthing() - m_MinN) / m_CellN));
        return r * side + c;
    };
    m_CellStart.assign(static_cast<std::size_t>(side) * side + 1, 0);
    for (const CgPoint* p : points)
        ++m_CellStart[static_cast<std::size_t>(cellOf(p)) + 1];
    for (std::size_t i = 1; i < m_CellStart.size(); ++i)
        m_CellStart[i] += m_CellStart[i - 1];
    m_Points.resize(points.size());
    std::vector<int> fill(m_CellStart.begin(), m_CellStart.end() - 1);
    for (CgPoint* p : points)
        m_Points[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf(p))]++)] = p;
}

// ---- Painting

int PaintPointLabels(const CgPointCollectionVL& map, PointLabelState& state, PointLabelContext& context, int reset,
                     int allPoints)
{
    if (reset) {
        g_labelCount = 0;
        g_labelRects.clear();
    }
    const PointLabelSettings& s = context.settings;
    PointLabelCanvas* canvas = context.canvas;
    if ((!s.labelId && !s.labelDesc && !s.labelElev) || !canvas || !canvas->IsReady())
        return 0;
    CDC* dc = canvas->TakeDC();
    if (!dc)
        return 0;
    const CHiDpi standard;
    const CHiDpi& dpi = context.hiDpi ? *context.hiDpi : standard;

    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(s.mapColour == 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    if (!state.fontMade || (s.fontRebuild && *s.fontRebuild)) {
        state.font.DeleteObject();
        state.fontMade = state.font.CreatePointFont(dpi.ScaleY2(s.hudFontSize * 10), s.fontFace, dc) != FALSE;
        if (s.fontRebuild)
            *s.fontRebuild = 0;
    }

    CRect client = canvas->GetClientRect();
    const double area = static_cast<double>(client.Width()) * client.Height();
    client.DeflateRect(1, 1);
    dc->IntersectClipRect(&client);

    // The visible part of the scene (world coordinates), and the same in
    // project coordinates for the grid.
    const HPoint a = canvas->WindowToWorld(HPoint{-1.0, -1.0, 0.0});
    const HPoint b = canvas->WindowToWorld(HPoint{1.0, 1.0, 0.0});
    const float minX = static_cast<float>(std::min(a.x, b.x)), maxX = static_cast<float>(std::max(a.x, b.x));
    const float minY = static_cast<float>(std::min(a.y, b.y)), maxY = static_cast<float>(std::max(a.y, b.y));
    const HPoint origin = canvas->GetSceneOrigin();
    auto inside = [&](const CgPoint* p, float& x, float& y) {
        x = static_cast<float>(p->getEasting() - origin.x);
        y = static_cast<float>(p->getNorthing() - origin.y);
        return x > minX && x < maxX && y > minY && y < maxY;
    };
    if (!state.index.IsValid())
        state.index.Build(map);
    const double nearMinE = minX + origin.x, nearMaxE = maxX + origin.x;
    const double nearMinN = minY + origin.y, nearMaxN = maxY + origin.y;

    int written = 0;
    bool crowded = false;
    if (s.labelLod && canvas->GetProjMode() != kProjPerspective && allPoints) {
        const double threshold = dpi.ScaleX(kLabelAreaPixels);
        state.index.ForEachNear(nearMinE, nearMinN, nearMaxE, nearMaxN, [&](const CgPoint* p) {
            float x = 0.0f, y = 0.0f;
            if (!IsPointVisible(p) || !inside(p, x, y))
                return true;
            ++g_labelCount;
            crowded = area / g_labelCount < threshold;
            return !crowded;
        });
    }

    if (!crowded) {
        // The space the labels share: the view's (its scene's labels already
        // in it), back to the scene's own at the redraw's first collection.
        HLabelSpace* space = canvas->GetLabelSpace();
        if (!space) {
            space = &g_ownSpace;
            if (reset || space->GetBounds() != client)
                space->Reset(client);
        } else if (space->GetBounds() != client) {
            space->Reset(client);
        } else if (reset) {
            space->Rewind();
        }
        const int fontPixels = dpi.ScaleY(s.hudFontSize);
        const int above = static_cast<int>(std::lround(kAboveFactor * fontPixels));
        const int nameRight = dpi.ScaleX(kNameRight), codeRight = dpi.ScaleX(kCodeRight);
        const int codeDown = dpi.ScaleY(kCodeDown), gap = dpi.ScaleX(kElevationGap);
        const int symbolX = dpi.ScaleX(kSymbolHalf), symbolY = dpi.ScaleY(kSymbolHalf);
        const int symbolGap = dpi.ScaleY(kSymbolGap);
        CFont* oldFont = state.fontMade ? dc->SelectObject(&state.font) : nullptr;

        // The points in view with their pixels; their symbols are kept clear
        // of every label.
        struct InView {
            const CgPoint* point;
            int x, y;
        };
        std::vector<InView> inView;
        state.index.ForEachNear(nearMinE, nearMinN, nearMaxE, nearMaxN, [&](const CgPoint* p) {
            float x = 0.0f, y = 0.0f;
            if (!IsPointVisible(p) || !inside(p, x, y))
                return true;
            const double z = p->getElevation() == CgPoint::kUnset ? 0.0 : p->getElevation() - origin.z;
            const HPoint pixel = canvas->WorldToPixel(HPoint{x, y, z});
            const int px = static_cast<int>(std::lround(pixel.x)), py = static_cast<int>(std::lround(pixel.y));
            inView.push_back({p, px, py});
            space->Take(CRect(px - symbolX, py - symbolY, px + symbolX + 1, py + symbolY + 1));
            return true;
        });

        // A label at its usual place (left, top), else mirrored about the
        // point, else above or below the symbol, else a line further up or
        // down; left out without a place.
        auto write = [&](int px, int py, int left, int top, const CString& text) {
            const CSize size = dc->GetTextExtent(text);
            const int x = px - size.cx / 2, up = py - symbolGap - size.cy, down = py + symbolGap;
            const CRect places[6] = {
                CRect(left, top, left + size.cx, top + size.cy),
                CRect(2 * px - left - size.cx, top, 2 * px - left, top + size.cy),
                CRect(x, up, x + size.cx, up + size.cy),
                CRect(x, down, x + size.cx, down + size.cy),
                CRect(x, up - size.cy, x + size.cx, up),
                CRect(x, down + size.cy, x + size.cx, down + 2 * size.cy),
            };
            CRect placed;
            if (!space->PlaceFirstFree(places, 6, &placed))
                return;
            dc->TextOut(placed.left, placed.top, text);
            g_labelRects.push_back(placed);
            ++written;
        };
        for (const InView& v : inView) {
            const CgPoint* p = v.point;
            const CString& name = p->getNameRef();
            bool exempt = false;
            if (!allPoints) {
                exempt = NameIn(context.targets.stakeTargets, name);
                if (!exempt && !NameIn(context.targets.points, name))
                    continue;
            }
            if (!exempt) {
                if (context.targets.fadeStakedOut && p->getRole() == ROLE_STAKED)
                    continue;
                if (!context.targets.showStakedStoredPoints && p->getRole() == ROLE_STAKED_STORED)
                    continue;
            }
            const int px = v.x, py = v.y;
            if (s.labelId)
                write(px, py, px + nameRight, py - above, name);
            if (s.labelDesc) {
                const CString code = p->getCode();
                if (!code.IsEmpty() && code != context.noCode && code != context.tapForCode)
                    write(px, py, px + codeRight, py + codeDown, code);
            }
            if (s.labelElev && p->getElevation() != CgPoint::kUnset) {
                const CString text = canvas->FormatElevation(p->getElevation());
                if (!text.IsEmpty())
                    write(px, py, px - gap - dc->GetTextExtent(text).cx, py - above, text);
            }
        }
        if (oldFont)
            dc->SelectObject(oldFont);
    }

    dc->RestoreDC(saved);
    canvas->ReleaseDC(dc);
    return written;
}
