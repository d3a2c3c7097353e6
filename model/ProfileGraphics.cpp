// Vertical profile graphics: the 2D profile graph (station across, elevation
// times the vertical scale up, with two axis lines) drawn into the segment
// the profile editor opens, and the 3D line along the horizontal alignment
// with markers at the ends of its curves, in the profile's own map segment.
//
// Tangents and curves are drawn piece by piece: a circular curve's lengths
// depend on the grade after it, so the tangent before it waits until they
// are known.
#include "ProfileVL.h"

#include "AlignmentVL.h"
#include "DoublePrecisionStore.h"
#include "ModelGraphics.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Steps of one span of the profile graph: the two ends and the 47 points
// between them.
constexpr int kGraphSteps = 48;

using vl::model::Scene;

using vl::model::CurveSegments;

bool IsCirc(const PVI* e)
{
    return e && e->GetKind() == 43;
}

// Length from the curve's start to its PVI, and from the PVI to its end.
double LengthIn(const PVI* e)
{
    switch (e ? e->GetKind() : 40) {
    case 41: return static_cast<const ParaCurve*>(e)->getLength() / 2.0;
    case 42: return static_cast<const UnsymParaCurve*>(e)->getLengthIn();
    case 43: return static_cast<const CircCurve*>(e)->getLengthIn();
    default: return 0.0;
    }
}

double LengthOut(const PVI* e)
{
    switch (e ? e->GetKind() : 40) {
    case 41: return static_cast<const ParaCurve*>(e)->getLength() / 2.0;
    case 42: return static_cast<const UnsymParaCurve*>(e)->getLengthOut();
    case 43: return static_cast<const CircCurve*>(e)->getLengthOut();
    default: return 0.0;
    }
}

} // namespace

void ProfAlignVL::DrawProfileSpan(double s1, double s2)
{
    if (std::fabs(s2 - s1) < 0.0001)
        return;
    const double step = (s2 - s1) / kGraphSteps;
    std::vector<HPoint> points;
    auto add = [&](double station) {
        double z = 0.0;
        if (ElevationAtStation(StationToDistance(station), &z) && z != kCogoUnset)
            points.push_back(HPoint{station, z * m_VerticalScale, 0.0});
    };
    add(s1);
    // Counted steps, so that rounding never adds a point next to the end.
    for (int i = 1; i < kGraphSteps; ++i)
        add(s1 + i * step);
    add(s2);
    if (points.size() >= 2)
        rh::InsertPolyline(static_cast<int>(points.size()), points.data());
}

void ProfAlignVL::DrawProfileGraph(double verticalScale)
{
    ComputeExtents();
    m_VerticalScale = verticalScale;
    const std::vector<PVI*>& list = m_Elements;
    if (list.size() < 2)
        return;
    PVI* pending = nullptr;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        PVI* a = list[i];
        PVI* b = list[i + 1];
        const double sa = GetStation(a);
        // 1. The tangent held back for a circular curve, now that its
        // lengths can be known.
        if (pending && IsCirc(a)) {
            static_cast<CircCurve*>(a)->CalcLengthInAndLengthOut(GradeBetween(pending, a), GradeBetween(a, b));
            DrawProfileSpan(GetStation(pending) + LengthOut(pending), sa - LengthIn(a));
            pending = nullptr;
        }
        // 2. A's curve (a PVI has none).
        double end = sa;
        if (a->GetKind() != 40) {
            DrawProfileSpan(sa - LengthIn(a), sa + LengthOut(a));
            end = sa + LengthOut(a);
        }
        // 3. The tangent to the start of B's curve, unless B is a circular
        // curve whose lengths are not known yet.
        if (IsCirc(b)) {
            pending = a;
            continue;
        }
        DrawProfileSpan(end, GetStation(b) - LengthIn(b));
    }
    // The two axes, in the map's drawing colour.
    rh::OpenSegment("axis");
    CVLBaseApp* app = GetVLBaseApp();
    rh::SetColorByIndex("lines", app ? app->GetDrawingColourIndex() : 7);
    const double bottom = m_MinElev * m_VerticalScale, top = m_MaxElev * m_VerticalScale;
    rh::InsertLine(m_MinSta, bottom, 0.0, m_MaxSta, bottom, 0.0);
    rh::InsertLine(m_MinSta, bottom, 0.0, m_MinSta, top, 0.0);
    rh::CloseSegment();
}

void ProfAlignVL::DrawSpan3D(double d1, double d2)
{
    if (std::fabs(d2 - d1) < 0.001)
        return;
    NDCModel* scene = Scene();
    if (!scene)
        return;
    const int n = CurveSegments();
    const double step = (d2 - d1) / n;
    scene->BeginPolyline();
    auto add = [&](double d) {
        Pnt p;
        if (PointAtDistance(p, d))
            scene->AddPolylineVertexPnt(p, 1);
    };
    for (int i = 0; i < n; ++i)
        add(d1 + i * step);
    add(d2);
}

void ProfAlignVL::Draw3D()
{
    const std::vector<PVI*>& list = m_Elements;
    if (list.size() < 2)
        return;
    NDCModel* scene = Scene();
    if (!scene)
        return;
    if (GetSegmentKey() == 0) {
        CreateNDCSegment(hasValue_Name() && !getName().IsEmpty() ? getName() : CString(L"profile"));
        if (GetSegmentKey() == 0)
            return;
    }
    if (!rh::OpenSegmentByKey(GetSegmentKey()))
        return;
    FlushSegment(".", "geometry");
    rh::SetSelectability("everything=off");
    AlignmentVL* alignment = GetAlignment();
    const double length = alignment ? alignment->GetLength() : 0.0;
    // A circular curve's lengths follow from the grades on either side.
    for (std::size_t i = 1; i + 1 < list.size(); ++i)
        if (IsCirc(list[i]))
            static_cast<CircCurve*>(list[i])->CalcLengthInAndLengthOut(GradeBetween(list[i - 1], list[i]),
                                                                       GradeBetween(list[i], list[i + 1]));
    auto marker = [&](double d) {
        Pnt p;
        if (PointAtDistance(p, d))
            scene->InsertMarkerAtPnt(p);
    };
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        PVI* a = list[i];
        PVI* b = list[i + 1];
        const double da = StationToDistance(GetStation(a));
        double end = da;
        if (a->GetKind() != 40) {
            DrawSpan3D(da - LengthIn(a), da + LengthOut(a));
            end = da + LengthOut(a);
        }
        const double db = StationToDistance(GetStation(b));
        const double next = std::min(b->GetKind() != 40 ? db - LengthIn(b) : db, length);
        DrawSpan3D(end, next);
        marker(end);
        marker(next);
    }
    rh::CloseSegment();
}

void ProfAlignVL::Display()
{
    if (loadCache() && CacheLoad())
        setCache();
    if (HasState(STATE_SHOWN) && !HasState(STATE_DRAWN)) {
        Draw3D();
        OrState(STATE_DRAWN);
    }
}
