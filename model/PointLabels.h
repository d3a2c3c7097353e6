// Point labels: the names, codes and elevations of a point collection painted
// directly on the map window after each redraw, in screen pixels, so that
// they stay upright and legible at any zoom. A crowded view gets no labels at
// all (level of detail), and only points inside the visible rectangle are
// looked at: a coarse grid over the points finds them, so that the cost of a
// frame follows the points in view, not the points in the project.
//
// The map view hands the painting what it needs (settings, the points that
// are labelled outside the all-points mode, and the window it draws through)
// in a PointLabelContext; CgPointsVL::DrawLabels paints one collection.
#pragma once

#include "Gdi.h"
#include "HLabelSpace.h"
#include "HScene.h"
#include "WinGeometry.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

class CDC;
class CHiDpi;
class CgPoint;
class CgPointCollectionVL;

// Display settings of the labels (program settings, group DISPLAY).
struct PointLabelSettings {
    int labelId = 1;       // LabelID: point names
    int labelDesc = 0;     // LabelDesc: codes
    int labelElev = 0;     // LabelElev: elevations
    int labelLod = 1;      // LabelLOD: no labels in a crowded view
    int hudFontSize = 7;   // HUDFontSize: label font size in points
    int mapColour = 2;     // MapColour: 2 (white map) paints black labels, else white
    CString fontFace = L"tahoma";
    // The application's flag asking for the label font to be rebuilt; the
    // painting clears it once it has built the font (null: no flag).
    int* fontRebuild = nullptr;
};

// The points labelled when not every point is (names compared without regard
// to case).
struct PointLabelTargets {
    // Occupied station and backsight point of the current setup, and the
    // stake bar's current point under staking methods other than 4 and 5.
    std::vector<CString> points;
    // Points staked under methods 4 and 5 (the auto-locator's pipe points and
    // the stake bar's point): labelled whatever their survey role.
    std::vector<CString> stakeTargets;
    int fadeStakedOut = 0;            // FadeStakedOut: staked points (role 3) get no label
    int showStakedStoredPoints = 1;   // ShowStakedStoredPoints: off hides role-8 points
};

// What the labels are painted through: the map view and its window.
class PointLabelCanvas {
public:
    virtual ~PointLabelCanvas() = default;
    // Start-up complete and a main frame there.
    virtual bool IsReady() = 0;
    // The map window's device context, and its release.
    virtual CDC* TakeDC() = 0;
    virtual void ReleaseDC(CDC* dc) = 0;
    virtual CRect GetClientRect() = 0;
    // The view's projection mode (1 perspective).
    virtual int GetProjMode() = 0;
    // Conversions of the view's scene: "local window" (-1 to 1) to "world",
    // "world" to "local pixels".
    virtual HPoint WindowToWorld(const HPoint& window) = 0;
    virtual HPoint WorldToPixel(const HPoint& world) = 0;
    // The scene's local origin: world = project coordinates - origin (an
    // unset elevation is 0).
    virtual HPoint GetSceneOrigin() = 0;
    // An elevation as the program shows distances.
    virtual CString FormatElevation(double elevation) = 0;
    // Where the labels of the view's picture lie (its scene's labels), or
    // null: the point labels then avoid only each other.
    virtual HLabelSpace* GetLabelSpace() { return nullptr; }
};

struct PointLabelContext {
    PointLabelSettings settings;
    PointLabelTargets targets;
    PointLabelCanvas* canvas = nullptr;
    const CHiDpi* hiDpi = nullptr;   // null: the standard screen
    // Texts a code must differ from to be painted (texts 22087 and 22088).
    CString noCode;
    CString tapForCode;
};

// Survey roles that the labels look at.
enum : int { ROLE_STAKED = 3, ROLE_STAKED_STORED = 8 };
// Projection mode in which crowded views keep their labels.
inline constexpr int kProjPerspective = 1;
// Square pixels (scaled along x) each label needs before a view counts as
// crowded.
inline constexpr int kLabelAreaPixels = 1000;

// A coarse grid over the points of a collection (project easting and
// northing): the points of a rectangle are found among the cells that touch
// it. Built on first use and built again when the collection changed.
class PointLabelIndex {
public:
    void Invalidate() { m_Valid = false; }
    bool IsValid() const { return m_Valid; }
    void Build(const CgPointCollectionVL& map);
    // Calls visit for every point in a cell that touches the rectangle
    // (project coordinates); visit returns false to stop. False when stopped.
    template <class Visit>
    bool ForEachNear(double minE, double minN, double maxE, double maxN, Visit&& visit) const;
    std::size_t GetPointCount() const { return m_Points.size(); }

private:
    bool m_Valid = false;
    double m_MinE = 0.0, m_MinN = 0.0, m_CellE = 1.0, m_CellN = 1.0;
    int m_Columns = 0, m_Rows = 0;
    std::vector<CgPoint*> m_Points;   // by cell
    std::vector<int> m_CellStart;     // m_Columns * m_Rows + 1 offsets into m_Points
};

template <class Visit>
bool PointLabelIndex::ForEachNear(double minE, double minN, double maxE, double maxN, Visit&& visit) const
{
    if (m_Points.empty() || maxE < m_MinE || maxN < m_MinN)
        return true;
    auto clampCell = [](double v, int count) {
        return v <= 0.0 ? 0 : v >= count - 1 ? count - 1 : static_cast<int>(v);
    };
    const int c0 = clampCell((minE - m_MinE) / m_CellE, m_Columns);
    const int c1 = clampCell((maxE - m_MinE) / m_CellE, m_Columns);
    const int r0 = clampCell((minN - m_MinN) / m_CellN, m_Rows);
    const int r1 = clampCell((maxN - m_MinN) / m_CellN, m_Rows);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int cell = r * m_Columns + c;
            for (int i = m_CellStart[cell]; i < m_CellStart[cell + 1]; ++i)
                if (!visit(m_Points[static_cast<std::size_t>(i)]))
                    return false;
        }
    return true;
}

// What a collection keeps for its labels: its font and its grid.
struct PointLabelState {
    CFont font;
    bool fontMade = false;
    PointLabelIndex index;
};

// Paints the labels of one collection (see CgPointsVL::DrawLabels); the
// number of labels written. Each label (name, code, elevation) goes to its
// usual place beside the point's symbol, or else to the other side, above or
// below it, or a line further up or down: the first place that lies inside the view and clear of the
// scene's labels, of the symbols of the points in view and of the labels
// written before it. A label without such a place is left out.
int PaintPointLabels(const CgPointCollectionVL& map, PointLabelState& state, PointLabelContext& context, int reset,
                     int allPoints);
// The labels counted so far in this redraw (the count runs over every
// collection of one redraw).
int GetPointLabelCount();
// The rectangles (map window pixels) of the labels written so far in this
// redraw, over every collection painted in it.
const std::vector<CRect>& GetPointLabelRects();
// The map foreground colour index: 255 when the MapColour setting is 1, else
// 0 (the colour of scene text and point geometry).
int MapForegroundColourIndex();
