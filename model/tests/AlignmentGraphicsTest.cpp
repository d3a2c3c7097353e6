// Alignment and vertical profile graphics: element figures, station markers
// and their labels, the curve segment count, the profile graph and the 3D
// profile line.
#include "ChainVL.h"
#include "Cogo.h"
#include "GraphicsTestSupport.h"
#include "NDCModel.h"
#include "ProfileVL.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kind = HGeometry::Kind;

std::vector<std::wstring> MarkerLabels(NDCModel& scene, int kind, int left = 0)
{
    return gfx::Texts(scene.GetMarkerSegment(kind, left));
}

// Straight lines, however the scene keeps them (line or two-point polyline).
std::size_t Lines(const HSegment* seg)
{
    return gfx::Items(seg, Kind::Line).size() + gfx::Items(seg, Kind::Polyline).size();
}

std::wstring Sta(double s)
{
    return d2sta(s).GetString();
}

// ---- Station markers -----------------------------------------------------------------

class StationMarkers : public ::testing::Test {
protected:
    GraphicsTestApp app;
    AlignmentVL road;
    NDCModel& scene() { return app.m_Scene; }
};

TEST_F(StationMarkers, TheFirstTickIsTheNextWholeIntervalAfterTheDisplayStart)
{
    app.m_KeyLabels = 0;
    app.m_Interval = 10;
    const struct {
        double start;
        std::vector<double> ticks;
    } cases[] = {
        {99.5, {110, 120, 130}},   // not 100: the tick after ceil(99.5) = 100
        {95.3, {100, 110, 120, 130}},
        {-25.0, {-10, 0, 10}},     // the remainder of a negative station is negative
    };
    for (const auto& c : cases) {
        AlignmentVL a;
        AlignmentBuilder b(a, c.start);
        b.Line(At(0, 0), At(0, 40));
        a.setStart(new PointType(0, 0, Pnt::kUnset));
        a.DrawStationMarkers(0);
        std::vector<std::wstring> want;
        for (double t : c.ticks)
            want.push_back(Sta(t));
        EXPECT_EQ(MarkerLabels(scene(), AlignmentVL::kStationMarkerKind), want) << c.start;
        // The start marker carries the start station.
        EXPECT_EQ(MarkerLabels(scene(), AlignmentVL::kStartMarkerKind), std::vector<std::wstring>{Sta(c.start)});
    }
    // A tick lies on the alignment at its station: 110 is 10.5 along.
    AlignmentVL a;
    AlignmentBuilder b(a, 99.5);
    b.Line(At(0, 0), At(0, 40));
    a.DrawStationMarkers(0);
    const auto images = gfx::Items(scene().GetMarkerSegment(AlignmentVL::kStationMarkerKind), Kind::Image);
    ASSERT_EQ(images.size(), 3u);
    const HPoint first = scene().ToProject(images[0]->points[0]);
    EXPECT_NEAR(first.x, 0.0, 1e-9);
    EXPECT_NEAR(first.y, 10.5, 1e-9);
}

TEST_F(StationMarkers, KeyStationsElementEndsAndEquations)
{
    AlignmentBuilder b(road, 0);
    b.Line(At(0, 0), At(0, 100));
    b.Line(At(0, 100), At(0, 300));
    auto* eq = new StaEquation(&road);
    eq->setStaInternal(100);
    eq->setStaBack(100);
    eq->setStaAhead(80);
    road.staequation()->Add(eq);
    const std::wstring equation = std::wstring(L"Back ") + Sta(100) + L" Ahead " + Sta(80);

    // Key-station labels on: both element ends (display stations) and the
    // equation, whose label goes on the left of its marker.
    road.DrawStationMarkers(0);
    EXPECT_EQ(MarkerLabels(scene(), 8), (std::vector<std::wstring>{Sta(80), Sta(280)}));
    EXPECT_EQ(MarkerLabels(scene(), 8, 1), std::vector<std::wstring>{equation});

    // Key-station labels off but an interval set: the equation keeps its
    // marker, the element ends get none.
    app.m_KeyLabels = 0;
    app.m_Interval = 1000;
    road.DrawStationMarkers(0);
    EXPECT_TRUE(MarkerLabels(scene(), 8).empty());
    EXPECT_EQ(MarkerLabels(scene(), 8, 1), std::vector<std::wstring>{equation});

    // Both off: the markers are only cleared.
    app.m_Interval = 0;
    road.DrawStationMarkers(0);
    EXPECT_TRUE(MarkerLabels(scene(), 8, 1).empty());
    EXPECT_TRUE(MarkerLabels(scene(), 7).empty());
}

TEST_F(StationMarkers, LabelSizeAndAngleModes)
{
    AlignmentBuilder b(road, 0);
    b.Line(At(0, 0), At(100, 0));   // east: the normal (to the right) points south
    const struct {
        int mode;
        double size;
    } sizes[] = {{0, 6.0}, {1, 8.0}, {2, 10.0}, {5, 8.0}};
    for (const auto& c : sizes) {
        app.m_SizeMode = c.mode;
        EXPECT_EQ(road.GetLabelSize(), c.size) << c.mode;
    }
    const struct {
        int mode;
        double angle;
    } angles[] = {{0, 180.0}, {1, 90.0}, {2, 0.0}, {3, 45.0}};
    for (const auto& c : angles) {
        app.m_AngleMode = c.mode;
        EXPECT_NEAR(road.GetLabelAngle(50), c.angle, 1e-9) << c.mode;
    }
}

TEST_F(StationMarkers, OnlyTheCurrentAlignmentPutsItsMarkers)
{
    AlignmentBuilder b(road, 0);
    b.Line(At(0, 0), At(0, 100));
    road.setStart(new PointType(0, 0, Pnt::kUnset));
    road.setName(L"Main");
    road.UpdateGraphics();
    EXPECT_NE(road.GetSegmentKey(), 0);
    EXPECT_TRUE(MarkerLabels(scene(), 7).empty());
    app.m_pCurrent = &road;
    road.Draw(1);
    EXPECT_EQ(MarkerLabels(scene(), 7), std::vector<std::wstring>{Sta(0)});
    // The highlight holds the alignment's line; Draw(0) only empties it.
    HSegment* highlight = scene().GetWorkarea()->Find("alignment");
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(Lines(highlight), 1u);
    road.Draw(0);
    EXPECT_EQ(Lines(highlight), 0u);
}

// ---- Element figures -------------------------------------------------------------------

TEST(AlignmentElements, LinesCurvesAndDegenerateElements)
{
    GraphicsTestApp app;
    AlignmentVL road;
    AlignmentBuilder b(road, 0);
    LineVL* line = b.Line(At(0, 0), At(0, 50));
    LineVL* dot = b.Line(At(0, 50), At(0, 50));
    CurveVL* curve = b.Curve(At(0, 50), 0.0, 100.0, 60.0, 1);
    HSegment* seg = gfx::Fresh("elements");
    rh::OpenSegment("/elements");
    EXPECT_NE(line->BuildGraphics(), 0);
    EXPECT_EQ(dot->BuildGraphics(), 0);   // end points coincide
    EXPECT_NE(curve->BuildGraphics(), 0);
    rh::CloseSegment();
    EXPECT_EQ(Lines(seg), 1u);
    const auto arcs = gfx::Items(seg, Kind::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    // The arc's middle point lies on the curve, half way round.
    Pnt centre;
    curve->getCenter()->GetPnt(centre, curve);
    const HPoint mid = app.m_Scene.ToProject(arcs[0]->points[1]);
    EXPECT_NEAR(std::hypot(mid.x - centre.x, mid.y - centre.y), 100.0, 1e-6);
    Pnt half;
    curve->getPntAtDistanceOffset(half, curve->getLength() / 2, 0, 0);
    EXPECT_NEAR(mid.x, half.x, 1e-6);
    EXPECT_NEAR(mid.y, half.y, 1e-6);
}

// A spiral's polyline: its two ends and the clothoid points between them at
// equal steps along it, drawn from the straight end in either direction of
// stationing and turning either way.
TEST(AlignmentElements, SpiralPolylineFollowsTheClothoid)
{
    GraphicsTestApp app;
    app.m_Segments = 10;
    const struct {
        double r0, r1;
        int rot;
    } cases[] = {{0, 200, 1}, {0, 200, 2}, {200, 0, 1}, {200, 0, 2}};
    for (const auto& c : cases) {
        AlignmentVL road;
        AlignmentBuilder b(road, 0);
        SpiralVL* spiral = b.Spiral(At(1000, 2000), 30.0, c.r0, c.r1, 100.0, c.rot);
        HSegment* seg = gfx::Fresh("spiral");
        rh::OpenSegment("/spiral");
        EXPECT_NE(spiral->BuildGraphics(), 0);
        rh::CloseSegment();
        const auto lines = gfx::Items(seg, Kind::Polyline);
        ASSERT_EQ(lines.size(), 1u);
        const auto& pts = lines[0]->points;
        ASSERT_EQ(pts.size(), 11u) << c.r0 << " " << c.rot;
        const bool fromStart = c.r0 == 0;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const double along = fromStart ? i * 10.0 : 100.0 - i * 10.0;
            Pnt want;
            spiral->getPntAtDistanceOffset(want, along, 0, 0);
            const HPoint got = app.m_Scene.ToProject(pts[i]);
            EXPECT_NEAR(got.x, want.x, 1e-4) << i << " r0 " << c.r0 << " rot " << c.rot;
            EXPECT_NEAR(got.y, want.y, 1e-4) << i << " r0 " << c.r0 << " rot " << c.rot;
        }
    }
}

// A spiral between two arcs is drawn through points along it, ends
// included; one straight at both ends is no spiral and is not drawn.
TEST(AlignmentElements, CompoundSpiralsAreDrawnAlongThemStraightOnesAreNot)
{
    GraphicsTestApp app;
    app.m_Segments = 10;
    AlignmentVL road;
    AlignmentBuilder b(road, 0);
    SpiralVL* compound = b.Spiral(At(0, 0), 0.0, 300, 200, 50.0, 1);    // between finite radii
    SpiralVL* straight = b.Spiral(At(0, 0), 0.0, 0, 0, 50.0, 1);         // both infinite
    HSegment* seg = gfx::Fresh("spirals");
    rh::OpenSegment("/spirals");
    EXPECT_NE(compound->BuildGraphics(), 0);
    EXPECT_EQ(straight->BuildGraphics(), 0);
    rh::CloseSegment();
    const auto lines = gfx::Items(seg, Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    const auto& pts = lines[0]->points;
    ASSERT_EQ(pts.size(), 11u);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Pnt want;
        ASSERT_TRUE(compound->getPntAtDistanceOffset(want, i * 5.0, 0, 0));
        const HPoint got = app.m_Scene.ToProject(pts[i]);
        EXPECT_NEAR(got.x, want.x, 1e-4) << i;
        EXPECT_NEAR(got.y, want.y, 1e-4) << i;
    }
}

// The curve segment count: 0 would divide by zero and a negative count would
// step backwards for ever; both draw in one step (the two ends only).
TEST(AlignmentElements, CurveSegmentCountIsAtLeastOne)
{
    GraphicsTestApp app;
    EXPECT_EQ(CVLBaseApp().GetCurveSegmentCount(), 20);
    for (int n : {0, -5, 1}) {
        app.m_Segments = n;
        AlignmentVL road;
        AlignmentBuilder b(road, 0);
        SpiralVL* spiral = b.Spiral(At(0, 0), 0.0, 0, 200, 100.0, 1);
        HSegment* seg = gfx::Fresh("count");
        rh::OpenSegment("/count");
        spiral->BuildGraphics();
        rh::CloseSegment();
        const auto lines = gfx::Items(seg, Kind::Polyline);
        ASSERT_EQ(lines.size(), 1u) << n;
        EXPECT_EQ(lines[0]->points.size(), 2u) << n;
    }
}

TEST(AlignmentElements, ElementDrawUsesItsOwnSegmentAndReplacesItsFigure)
{
    GraphicsTestApp app;
    AlignmentVL road;
    road.setName(L"Main");
    AlignmentBuilder b(road, 0);
    LineVL* line = b.Line(At(0, 0), At(0, 50));
    road.CreateSegment(L"Main");
    ASSERT_NE(road.GetSegmentKey(), 0);
    EXPECT_EQ(road.GetCoordGeoms()->GetSegmentKey(), road.GetSegmentKey());
    road.RefreshElements();
    road.RefreshElements();
    ASSERT_NE(line->GetSegmentKey(), 0);
    EXPECT_EQ(rh::ShowOwnerByKey(line->GetSegmentKey()), road.GetSegmentKey());
    EXPECT_EQ(Lines(HFindSegmentByKey(line->GetSegmentKey())), 1u);
    road.DeleteSegment();   // no owner segment: nothing to delete from
    EXPECT_NE(road.GetSegmentKey(), 0);
}

// ---- Vertical profile graphics ---------------------------------------------------------

class ProfileGraphics : public ::testing::Test {
protected:
    void SetUp() override
    {
        AlignmentBuilder b(road, 0);
        b.Line(At(0, 0), At(0, 3000));
        auto* profile = new Profile(road.GetProfiles());
        road.GetProfiles()->GetMap().SetAt(L"Design", profile);
        vertical = new ProfAlignVL(profile->ProfAlign());
        vertical->setName(L"FG");
        profile->ProfAlign()->GetMap().SetAt(L"FG", vertical);
    }
    template <class T = PVI>
    T* Add(double station, double elevation)
    {
        auto* e = new T(vertical);
        e->setStation(station);
        e->setElevation(elevation);
        vertical->PVIElements().push_back(e);
        return e;
    }
    std::vector<const HGeometry*> Graph(HSegment*& seg)
    {
        seg = gfx::Fresh("graph");
        rh::OpenSegment("/graph");
        vertical->DrawProfileGraph(1.0);
        rh::CloseSegment();
        std::vector<const HGeometry*> out;
        for (const HGeometry& g : seg->Geometry())
            if (g.kind == Kind::Polyline)
                out.push_back(&g);
        return out;
    }
    GraphicsTestApp app;
    AlignmentVL road;
    ProfAlignVL* vertical = nullptr;
};

TEST_F(ProfileGraphics, SpansHaveAtMostFiftyPointsAndLeaveOutFailedElevations)
{
    Add(0, 100);
    Add(500, 105);
    Add(1000, 110);
    HSegment* seg = gfx::Fresh("span");
    rh::OpenSegment("/span");
    vertical->DrawProfileSpan(200, 200.00005);   // equal stations: nothing
    EXPECT_TRUE(seg->Geometry().empty());
    vertical->DrawProfileSpan(0, 1000);
    vertical->DrawProfileSpan(-100, 100);         // no elevation before station 0
    rh::CloseSegment();
    ASSERT_EQ(seg->Geometry().size(), 2u);
    const auto& full = seg->Geometry()[0].points;
    EXPECT_EQ(full.size(), 49u);   // 48 steps
    EXPECT_NEAR(full[1].x, 1000.0 / 48, 1e-9);
    EXPECT_NEAR(full.front().y, 100.0, 1e-9);
    EXPECT_NEAR(full.back().x, 1000.0, 1e-9);
    EXPECT_NEAR(full.back().y, 110.0, 1e-9);
    const auto& part = seg->Geometry()[1].points;
    EXPECT_EQ(part.size(), 25u);   // stations 0 to 100 of the 49
    for (const HPoint& p : part)
        EXPECT_GE(p.x, -0.01);
}

TEST_F(ProfileGraphics, OnePviDrawsNoGraphButHasItsExtents)
{
    Add(500, 120);
    HSegment* seg = nullptr;
    EXPECT_TRUE(Graph(seg).empty());
    EXPECT_EQ(seg->Find("axis"), nullptr);
}

TEST_F(ProfileGraphics, GraphTangentsCurvesAndAxes)
{
    Add(0, 100);
    Add<ParaCurve>(1000, 120)->setLength(400);
    auto* circ = Add<CircCurve>(2000, 100);
    circ->setRadius(20000);
    Add(3000, 110);
    HSegment* seg = nullptr;
    const auto spans = Graph(seg);
    // Tangent, parabola, tangent (held back until the circle's lengths were
    // known), circle, tangent.
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_NEAR(spans[0]->points.back().x, 800, 1e-9);
    EXPECT_NEAR(spans[1]->points.front().x, 800, 1e-9);
    EXPECT_NEAR(spans[1]->points.back().x, 1200, 1e-9);
    ASSERT_GT(circ->getLengthIn(), 0);
    EXPECT_NEAR(spans[2]->points.back().x, 2000 - circ->getLengthIn(), 1e-9);
    EXPECT_NEAR(spans[3]->points.back().x, 2000 + circ->getLengthOut(), 1e-9);
    EXPECT_NEAR(spans[4]->points.back().x, 3000, 1e-9);
    HSegment* axis = seg->Find("axis");
    ASSERT_NE(axis, nullptr);
    const auto lines = gfx::Items(axis, Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->points[0].x, 0);
    EXPECT_EQ(lines[0]->points[1].x, 3000);
    EXPECT_EQ(lines[0]->points[0].y, 100);
    // Up to the highest elevation of the curves (the parabola's crest,
    // below its PVI).
    EXPECT_EQ(lines[1]->points[1].y, vertical->m_MaxElev);
    EXPECT_GT(vertical->m_MaxElev, 110);
    EXPECT_LT(vertical->m_MaxElev, 120);
}

TEST_F(ProfileGraphics, The3DLineStopsAtTheAlignmentsEnd)
{
    app.m_Segments = 4;
    Add(0, 100);
    Add<ParaCurve>(1500, 130)->setLength(600);
    Add(3500, 90);   // beyond the alignment's 3000
    vertical->Draw3D();
    HSegment* seg = HFindSegmentByKey(vertical->GetSegmentKey());
    ASSERT_NE(seg, nullptr);
    const auto lines = gfx::Items(seg, Kind::Polyline);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto* l : lines)
        EXPECT_EQ(l->points.size(), 5u);   // four steps
    const HPoint last = app.m_Scene.ToProject(lines[2]->points.back());
    EXPECT_NEAR(last.y, 3000.0, 1e-6);
    // Markers at the ends of each tangent: 0 and 1200, 1800 and 3000.
    const auto markers = gfx::Items(seg, Kind::Marker);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_NEAR(app.m_Scene.ToProject(markers[1]->points[0]).y, 1200.0, 1e-6);
    double z = 0;
    vertical->ElevationAtStation(1200, &z);
    EXPECT_NEAR(app.m_Scene.ToProject(markers[1]->points[0]).z, z, 1e-6);
    // Not selectable: the map picks the alignment, not its profile.
    EXPECT_FALSE(seg->Attributes().markersSelectable.value_or(true));
}

TEST_F(ProfileGraphics, The3DLineWithACurveSegmentCountOfZero)
{
    app.m_Segments = 0;
    Add(0, 100);
    Add(3000, 130);
    vertical->Draw3D();
    const auto lines = gfx::Items(HFindSegmentByKey(vertical->GetSegmentKey()), Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->points.size(), 2u);
}

} // namespace
