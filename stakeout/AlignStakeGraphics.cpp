// Road staking graphics: the cross section at the station in the dialog's
// own view (section, centre line, chosen point, stake point), and the
// centre-line point, the stake point and the section line on the map.
#include "AlignStakeDlg.h"

#include "AlignmentVL.h"
#include "CrossSectsVL.h"
#include "HBaseView.h"
#include "NDCControl.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "StakeBarServices.h"
#include "SurfacesVL.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kViewMargin = 0.05;
// Colour index and line style of the solid construction lines.
constexpr int kLineColour = 1;
constexpr int kSolid = 0;

// The current-position image of the section view, loaded once for the run.
struct PositionImage {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    int loaded = 0;
};
// Shared by every section view of the run. While the pixels come back empty, loaded stays 0 and
// the next drawing asks for them again.
PositionImage g_PositionImage;
// Set by the first fitting of a section view in this run.
int g_ViewFitted = 0;

// NaN and infinity count as unset too, so a failed calculation cannot reach the limits or the
// drawing.
bool Unset(double v) { return v == CAlignStakeDlg::kUnset || !std::isfinite(v); }

NDCModel* Model()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

bool Legacy()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->UsesLegacyBitmaps();
}

} // namespace

// Needs both a source and a mode: the dialog's own section or the alignment's surface, and one of
// the three settings. With no own section, a surface present and m_NoSectionSource at 0 the answer
// is 1; without a source it is 0 whatever the settings say.
int CAlignStakeDlg::HasSectionView() const
{
    if (!m_Alignment)
        return 0;
    const bool source = m_SectionSurf != nullptr || m_Alignment->m_Surface != nullptr;
    const bool mode = m_Alignment->m_UseCrossSections || !m_NoSectionSource || m_Alignment->m_UseTemplate;
    return source && mode ? 1 : 0;
}

// Redraws four child segments of the view, with offset as x and elevation as y. The first part
// also gathers the offset and elevation limits, which the centre line and the fitting of the view
// use afterwards. Flushing a segment before drawing makes the new content replace the old instead
// of adding to it.
void CAlignStakeDlg::DrawSection(int fit)
{
    // The segment is opened by the last part of the test below, so the earlier reasons to return
    // come before anything is open.
    const HC_KEY segment = m_SectionView ? m_SectionView->GetDriverKey() : HC_NO_KEY;
    if (!HasSectionView() || segment == HC_NO_KEY || !rh::OpenSegmentByKey(segment))
        return;
    rh::OpenSegment("section");
    rh::FlushContents(".", "everything");
    rh::SetVisibility("markers=on,lines=on");
    rh::SetColor("markers=blue,lines=blue");
    rh::SetMarkerSymbol("(*)");
    rh::SetMarkerSize(1.0);
    // The limits start inverted, so the first elevation replaces both. Left unchanged, they also
    // serve further down as the mark that no elevation was found.
    double minElev = 99999999.0, maxElev = -99999999.0;
    double first = kUnset, second = kUnset;
    if (m_SectionSurf) {
        // The section as a polyline through its points, each marked.
        m_SectionSurf->DrawGraph(1.0);
        m_SectionSurf->CalcMinMax();
        if (m_SectionSurf->getCount() > 0) {
            first = m_SectionSurf->m_MinOffset;
            second = m_SectionSurf->m_MaxOffset;
            minElev = m_SectionSurf->m_MinElev;
            maxElev = m_SectionSurf->m_MaxElev;
        }
    } else if (m_Alignment->m_Surface) {
        std::vector<HPoint> line;
        // Samples lie one unit apart: a half width of 10 gives 21 of them, from -10 to 10. The
        // small allowance keeps the last one when the adding up ends a hair above the half width.
        for (double o = -m_HalfWidth; o <= m_HalfWidth + 1e-9; o += 1.0) {
            Pnt at;
            double z = kUnset;
            // z is assigned inside the condition, after the point has been found. A sample without
            // an elevation is left out, and the polyline then joins its neighbours directly.
            if (m_Alignment->PointAtStation(at, m_Station, o, 0, 0) &&
                !Unset(z = StakeBarServices::Get().SurfaceElevation(at, nullptr))) {
                line.push_back(HPoint{o, z, 0.0});
                minElev = std::min(minElev, z);
                maxElev = std::max(maxElev, z);
            }
        }
        if (line.size() > 1)
            rh::InsertPolyline(static_cast<int>(line.size()), line.data());
        first = -m_HalfWidth;
        second = m_HalfWidth;
        if (minElev == 99999999.0)
            minElev = -2.0;
        if (maxElev == -99999999.0)
            maxElev = 2.0;
    }
    rh::CloseSegment();

    rh::OpenSegment("cl");
    rh::FlushContents(".", "everything");
    rh::SetColor("line=black");
    if (Unset(first) || first == 99999999.0)
        first = Unset(second) ? -50.0 : -second;
    // Keeps the width of the view above zero: a section with a single point at offset 3 runs from
    // 3 to 3.1.
    if (Unset(second) || second == first)
        second = first + 0.1;
    if (Unset(minElev) || minElev == 99999999.0)
        minElev = -20.0;
    // A level section gets a height of 2, so one at elevation 100 is treated as 100 to 102 and h
    // below does not become 0.
    if (Unset(maxElev) || maxElev == -99999999.0 || maxElev == minElev)
        maxElev = minElev + 2.0;
    const double h = maxElev - minElev;
    // The centre line reaches 20 section heights beyond both limits, so it still crosses the view
    // after zooming out: limits of 100 and 102 draw it from 60 to 142.
    rh::InsertLine(0.0, minElev - 20.0 * h, 0.0, 0.0, maxElev + 20.0 * h, 0.0);
    rh::CloseSegment();

    rh::OpenSegment("current");
    rh::FlushContents(".", "everything");
    if (!g_PositionImage.loaded) {
        if (NDCModel* model = Model()) {
            g_PositionImage.pixels = model->GetBitmapPixels(Legacy() ? IDB_POSITION_LEGACY : IDB_POSITION,
                                                            g_PositionImage.width, g_PositionImage.height);
            g_PositionImage.loaded = g_PositionImage.pixels.empty() ? 0 : 1;
        }
    }
    if (g_PositionImage.loaded && !Unset(m_OffsetElev))
        rh::InsertImage(m_Offset * m_Side, m_OffsetElev, 0.0, "rgb", g_PositionImage.width, g_PositionImage.height,
                        g_PositionImage.pixels.data());
    rh::CloseSegment();

    rh::OpenSegment("offset");
    rh::FlushContents(".", "everything");
    // The stake point appears only with an extra or vertical offset. As the segment was flushed
    // just before, setting both back to 0 removes the old marker.
    if (m_ExtraOffset != 0.0 || m_VertOffset != 0.0) {
        rh::SetMarkerSymbol("()");
        rh::SetMarkerSize(3.0);
        rh::SetColor("markers=red");
        if (!Unset(m_DesignElev))
            rh::InsertMarker(m_TotalOffset * m_Side, m_DesignElev, 0.0);
    }
    rh::CloseSegment();
    // Closes the view's own segment, opened by key at the top; the close before it belongs to the
    // offset segment.
    rh::CloseSegment();

    // Refits on request, the first time in the run and as long as the user has not zoomed; after a
    // zoom the scale is left alone. The padding is a tenth of the height at both ends, so 100 to
    // 102 is shown as 99.8 to 102.2.
    if (fit || !g_ViewFitted || !m_Zoomed) {
        m_SectionView->SetExtents(first, second, minElev - 0.1 * std::fabs(h), maxElev + 0.1 * std::fabs(h),
                                  kViewMargin, 0);
        g_ViewFitted = 1;
        m_ViewExtents = ViewExtents{first, second, minElev - 0.1 * std::fabs(h), maxElev + 0.1 * std::fabs(h), 1, 0,
                                    0.0, 0.0};
    }
    // A zoomed view follows the current position instead of being refitted.
    if (m_Zoomed && !Unset(m_OffsetElev)) {
        m_SectionView->CentreOn(m_Offset * m_Side, m_OffsetElev);
        m_ViewExtents.centred = 1;
        m_ViewExtents.centreX = m_Offset * m_Side;
        m_ViewExtents.centreY = m_OffsetElev;
    }
    m_SectionView->Refresh();
}

// Draws the section view first, then the map. The old lines and markers are cleared before the
// station is used, so an unset station leaves none of them behind.
void CAlignStakeDlg::DrawMarkers(int fit)
{
    // Only the dialog on the screen marks the map.
    if (!GetSafeHwnd())
        return;
    if (m_SectionView && m_SectionView->GetDriverKey() != HC_NO_KEY)
        DrawSection(fit);
    NDCModel* model = Model();
    if (!model || !m_Alignment)
        return;
    model->ClearConstructionLines(kSectionLineId);
    model->ClearConstructionLines(kOffsetLineId);
    if (!Unset(m_Station)) {
        Pnt a, b;
        if (!m_SectionSurf && IsSurfaceMode()) {
            if (m_Alignment->PointAtStation(a, m_Station, -m_HalfWidth, 0, 0) &&
                m_Alignment->PointAtStation(b, m_Station, m_HalfWidth, 0, 0)) {
                a.z = b.z = 0.0;
                model->InsertConstructionLine(a, b, kLineColour, kSolid, kSectionLineId);
            }
        } else if (m_SectionSurf) {
            double o1 = 0.0, z1 = 0.0, o2 = 0.0, z2 = 0.0;
            int last = 0;
            if (m_SectionSurf->getOffsetElevAt(0, &o1, &z1)) {
                // Walks on until a read fails, which leaves last at the index of the final point.
                // That point is then read again, so o2 does not depend on what the failed read
                // left in it.
                while (m_SectionSurf->getOffsetElevAt(last + 1, &o2, &z2))
                    ++last;
                m_SectionSurf->getOffsetElevAt(last, &o2, &z2);
                if (m_Alignment->PointAtStation(a, m_Station, o1, 0, 0) &&
                    m_Alignment->PointAtStation(b, m_Station, o2, 0, 0)) {
                    a.z = b.z = 0.0;
                    model->InsertConstructionLine(a, b, kLineColour, kSolid, kSectionLineId);
                }
            }
        }
    }
    model->ClearMarkers(kMarkerKind);
    Pnt centre, stake;
    if (!Unset(m_Station) && m_Alignment->PointAtStation(centre, m_Station, 0.0, 0, 0)) {
        const UINT bitmap = Legacy() ? IDB_MAP_MARKER_LEGACY : IDB_MAP_MARKER;
        centre.z = 0.0;
        model->InsertMarker(centre, bitmap, kMarkerKind, 0);
        // If the stake point cannot be placed, the centre marker stays on the map alone, without
        // the connecting line.
        if (m_Alignment->PointAtStation(stake, m_Station, m_TotalOffset * m_Side, 0, 0)) {
            stake.z = 0.0;
            model->InsertMarker(stake, bitmap, kMarkerKind, 0);
            model->InsertConstructionLine(centre, stake, kLineColour, kSolid, kOffsetLineId);
        }
    }
    if (CVLBaseApp* app = GetVLBaseApp())
        app->UpdateMapView(0);
}

void CAlignStakeDlg::ClearMapMarkers()
{
    if (NDCModel* model = Model()) {
        for (int kind : {0, 1, 2, 3, kMarkerKind})
            model->ClearMarkers(kind);
        for (int id : {1, kOffsetLineId, kSectionLineId})
            model->ClearConstructionLines(id);
    }
    if (CVLBaseApp* app = GetVLBaseApp())
        app->UpdateMapView(0);
}

void CAlignStakeDlg::ZoomSection(double factor)
{
    if (!m_SectionView || m_SectionView->GetDriverKey() == HC_NO_KEY)
        return;
    if (HBaseView* view = m_SectionView->GetView())
        view->ZoomCamera(factor);
    // From here on DrawSection keeps the camera's scale until ResetSectionView clears the flag.
    m_Zoomed = 1;
    m_SectionView->Refresh();
}

void CAlignStakeDlg::ResetSectionView()
{
    // Must be cleared before drawing; otherwise DrawSection would fit the view and then centre it
    // on the current position again.
    m_Zoomed = 0;
    DrawMarkers(1);
}
