// The map scene: the local origin, the tools' markers, sketch markers, the
// polylines built vertex by vertex (and diverted into break lines), arcs and
// station curves, construction lines, the metafile and the colour table.
#include "NDCModel.h"
#include "CgPoint.h"
#include "NDCView.h"

#include "ColourPalette.h"
#include "DevicePath.h"
#include "Curves.h"
#include "RenderHull.h"
#include "TestSupport.h"
#include "../../foundation/tests/KWDialogTestSupport.h"
#include "ResourceLibrary.h"
#include "ViewTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

constexpr double kUnset = Pnt::kUnset;

// A scene with the base resource library (the bitmaps of the markers), a
// map view over it and an open scratch segment for the line work.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = vl::test::LoadLangbase();
        ASSERT_TRUE(base);
        vl::res::SetBase(base.get());
        view.SetWindowSize(400, 400);
        view.Init();
        app.SetNDCView(&view);
        lines = rh::OpenSegment("/scene test lines");
        rh::FlushContents(".", "everything");
    }
    void TearDown() override
    {
        while (rh::OpenDepth() > 0)
            rh::CloseSegment();
        app.SetNDCView(nullptr);
        vl::res::SetBase(nullptr);
    }
    // The polylines of the open scratch segment (ink joins vertices into one).
    std::vector<std::vector<HPoint>> Lines() const
    {
        std::vector<std::vector<HPoint>> out;
        for (const HGeometry& g : HFindSegmentByKey(lines)->Geometry())
            if (g.kind == HGeometry::Kind::Polyline || g.kind == HGeometry::Kind::Line)
                out.push_back(g.points.ToVector());
        return out;
    }
    const HGeometry* OnlyItem(HGeometry::Kind kind) const
    {
        const HGeometry* found = nullptr;
        for (const HGeometry& g : HFindSegmentByKey(lines)->Geometry())
            if (g.kind == kind)
                found = &g;
        return found;
    }

    std::unique_ptr<vl::res::ResourceLibrary> base;
    CViewTestApp app;
    NDCModel& model = *app.GetNDCModel();
    NDCView view{&model, "?project", "msw", nullptr};
    HC_KEY lines = HC_NO_KEY;
};

TEST_F(SceneTest, TheFirstDefinedPointFixesTheOriginAndItsHeightOnlyWhenItHasOne)
{
    model.ResetScene();
    // A point without easting does not fix it.
    model.InsertMarkerXYZ(kUnset, 200.0, 5.0, 1);
    EXPECT_FALSE(model.HasOrigin());
    // The first point without height: origin height stays 0.
    model.InsertMarkerXYZ(1000.0, 2000.0, kUnset, 1);
    ASSERT_TRUE(model.HasOrigin());
    EXPECT_EQ(model.GetOrigin().x, 1000.0);
    EXPECT_EQ(model.GetOrigin().y, 2000.0);
    EXPECT_EQ(model.GetOrigin().z, 0.0);
    // Later heights are drawn unchanged.
    const HC_KEY key = model.InsertMarkerXYZ(1010.0, 2020.0, 57.25, 1);
    const std::vector<HPoint> at = rh::ShowPoints(key);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_DOUBLE_EQ(at[0].x, 10.0);
    EXPECT_DOUBLE_EQ(at[0].y, 20.0);
    EXPECT_DOUBLE_EQ(at[0].z, 57.25);
    // A reset forgets it; a point with a height then fixes all three.
    model.ResetScene();
    model.InsertMarkerXYZ(5.0, 6.0, 7.0, 1);
    EXPECT_EQ(model.GetOrigin().z, 7.0);
}

TEST_F(SceneTest, MarkerKindsKeepTheirOwnBitmapAndLeftSideSegments)
{
    const Pnt p(L"17", 100.0, 200.0, kUnset);
    // Kind 13 asked twice with different bitmaps draws the second.
    ASSERT_NE(model.InsertMarker(p, 1448, 13, 0), HC_NO_KEY);
    model.ClearMarkers(13);
    ASSERT_NE(model.InsertMarker(p, 521, 13, 1), HC_NO_KEY);
    HSegment* kind13 = model.GetMarkerSegment(13);
    ASSERT_EQ(kind13->Children().size(), 1u);
    EXPECT_EQ(kind13->Children()[0]->Name(), "521");
    int w = 0, h = 0;
    model.GetBitmapSize(521, w, h);
    EXPECT_EQ(w, 24);
    // The label "    <id>" goes with the image.
    bool labelled = false;
    for (const HGeometry& g : kind13->Children()[0]->Geometry())
        labelled |= g.kind == HGeometry::Kind::Text && g.text == L"    17";
    EXPECT_TRUE(labelled);

    // Kinds 7 and 8 with the label on the left draw into "7L"/"8L"; clearing
    // kind 7 empties both of its segments.
    model.InsertMarker(p, 1448, 7, 0, L"Title", 45.0, 8, 1);
    model.InsertMarker(p, 1448, 7, 0);
    model.InsertMarker(p, 1448, 8, 0, nullptr, kUnset, 8, 1);
    HSegment* markers = model.GetWorkarea()->Find("markers");
    ASSERT_TRUE(markers->Find("7L") && markers->Find("8L") && markers->Find("7"));
    EXPECT_TRUE(markers->Find("7L/1448/title45.000"));
    model.ClearMarkers(7);
    EXPECT_TRUE(markers->Find("7")->Children().empty());
    EXPECT_TRUE(markers->Find("7L")->Children().empty());
    EXPECT_FALSE(markers->Find("8L")->Children().empty());
    // Kinds outside 0-13 draw nothing.
    EXPECT_EQ(model.InsertMarker(p, 1448, 14, 0), HC_NO_KEY);
    EXPECT_EQ(model.InsertMarker(p, 1448, -1, 0), HC_NO_KEY);
}

TEST_F(SceneTest, SketchMarkersHaveAContrastMarkerOnlyWithAContrastWidth)
{
    const HC_KEY parent = model.NewSketchSegment("stake");
    const Pnt p(L"1", 10.0, 10.0, kUnset);
    const auto countMarkers = [](HSegment* s) {
        int n = 0;
        std::function<void(HSegment*)> walk = [&](HSegment* seg) {
            for (const HGeometry& g : seg->Geometry())
                n += g.kind == HGeometry::Kind::Marker;
            for (const auto& c : seg->Children())
                walk(c.get());
        };
        walk(s);
        return n;
    };
    ASSERT_NE(model.InsertSketchMarker(parent, p, 1, "o", 6.0, 0.0, 7), HC_NO_KEY);
    EXPECT_EQ(countMarkers(HFindSegmentByKey(parent)), 1);
    model.NewSketchSegment("stake");
    ASSERT_NE(model.InsertSketchMarker(parent, p, 1, "o", 6.0, 2.0, 7), HC_NO_KEY);
    EXPECT_EQ(countMarkers(HFindSegmentByKey(parent)), 2);
    // No parent, or a point without a position: nothing.
    EXPECT_EQ(model.InsertSketchMarker(HC_NO_KEY, p, 1, "o", 6.0, 0.0, 7), HC_NO_KEY);
    EXPECT_EQ(model.InsertSketchMarker(parent, Pnt(L"2", kUnset, 1.0, 1.0), 1, "o", 6.0, 0.0, 7), HC_NO_KEY);
}

// A tool's sketch of stored points: a line between two points, a bitmap
// labelled with a point's id; the view then frames the whole sketch.
TEST_F(SceneTest, ASketchOfPointsIsFramedByTheView)
{
    const CgPoint a(L"A", 1000.0, 2000.0, 50.0), b(L"B", 1040.0, 2000.0, 50.0), s(L"S1", 1010.0, 1980.0, 50.0);
    const CgPoint lost(L"X", kUnset, 2000.0, 50.0);
    const HC_KEY sketch = model.NewSketchSegment("referenceline");
    ASSERT_NE(model.InsertLineBetweenPoints(sketch, &a, &b, 1, "----", 1.0, 0), HC_NO_KEY);
    ASSERT_NE(model.InsertBitmapAtPoint(sketch, &s, 2866), HC_NO_KEY);
    EXPECT_EQ(model.InsertBitmapAtPoint(sketch, &lost, 2866), HC_NO_KEY);
    EXPECT_EQ(model.InsertBitmapAtPoint(sketch, nullptr, 2866), HC_NO_KEY);
    EXPECT_EQ(model.InsertLineBetweenPoints(sketch, &a, nullptr, 1, "----", 1.0, 0), HC_NO_KEY);
    bool labelled = false;
    for (const HGeometry& g : HFindSegmentByKey(sketch)->Geometry())
        labelled = labelled || (g.kind == HGeometry::Kind::Text && g.text.str().find(L"S1") != std::wstring::npos);
    EXPECT_TRUE(labelled) << "the bitmap has no label with the point's id";

    view.ZoomToSegment(sketch);
    const HCamera cam = view.GetCamera();
    const HPoint centre = model.ToLocal(1020.0, 1990.0, 50.0);
    EXPECT_NEAR(cam.target.x, centre.x, 0.5);
    EXPECT_NEAR(cam.target.y, centre.y, 0.5);
    EXPECT_GE(cam.width, 40.0);
    EXPECT_LT(cam.width, 60.0);
    // An unknown segment leaves the camera where it is.
    view.ZoomToSegment(HC_NO_KEY);
    EXPECT_EQ(view.GetCamera().width, cam.width);
}

TEST_F(SceneTest, VerticesWithinAMillimetreOfTheLastOneAreDrawnOnce)
{
    struct Case {
        const char* name;
        std::vector<HPoint> vertices;
        std::size_t drawn;
    };
    const Case cases[] = {
        {"0.0005 apart", {{0, 0, 0}, {0.0005, 0.0005, 0.0005}}, 1},
        {"0.002 apart", {{0, 0, 0}, {0.002, 0.002, 0.002}}, 2},
        {"a chain of 0.0005 steps", {{0, 0, 0}, {0.0005, 0, 0}, {0.001, 0, 0}, {0.0015, 0, 0}, {0.002, 0, 0}}, 1},
        {"one axis 0.002 apart", {{0, 0, 0}, {0, 0, 0.002}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rh::FlushContents(".", "everything");
        model.BeginPolyline();
        for (const HPoint& v : c.vertices)
            model.AddPolylineVertex(v.x, v.y, v.z, 0);
        std::size_t drawn = 0;
        for (const HGeometry& g : HFindSegmentByKey(lines)->Geometry())
            drawn += g.points.size();
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST_F(SceneTest, ThreePointsInLineMakeAPolylineAtThePlaceOfTheArc)
{
    model.InsertArcThroughPoints({0, 0, 0}, {5, 5, 0}, {10, 10, 0}, 0);
    EXPECT_EQ(OnlyItem(HGeometry::Kind::Arc), nullptr);
    const auto l = Lines();
    ASSERT_EQ(l.size(), 1u);
    ASSERT_EQ(l[0].size(), 3u);
    EXPECT_EQ(l[0][1].x, 5.0);
    rh::FlushContents(".", "everything");
    model.InsertArcThroughPoints({0, 0, 0}, {5, 6, 0}, {10, 10, 0}, 0);
    EXPECT_NE(OnlyItem(HGeometry::Kind::Arc), nullptr);
}

TEST_F(SceneTest, ACentreArcRunsTheWayItsDirectionSays)
{
    model.ResetScene();
    model.SetOrigin({0.0, 0.0, 0.0});
    const Pnt centre(L"c", 100.0, 100.0, 0.0);
    const Pnt start = CalcTraverse(centre, 350.0, 10.0);
    const Pnt end = CalcTraverse(centre, 10.0, 10.0);
    struct Case {
        int direction;
        double through;
    };
    for (const Case c : {Case{0, 0.0}, Case{1, 180.0}}) {
        SCOPED_TRACE(c.direction);
        const HC_KEY seg = model.InsertArc(lines, start, end, centre, c.direction, 5, "----", 1, 0);
        ASSERT_NE(seg, HC_NO_KEY);
        const HSegment* s = HFindSegmentByKey(seg);
        ASSERT_EQ(s->Geometry().size(), 1u);
        const HGeometry& arc = s->Geometry()[0];
        ASSERT_EQ(arc.kind, HGeometry::Kind::Arc);
        // The middle point lies on the circle at the expected azimuth.
        EXPECT_NEAR(azm(centre.x, centre.y, arc.points[1].x, arc.points[1].y), c.through, 1e-9);
        EXPECT_NEAR(dist(centre.x, centre.y, arc.points[1].x, arc.points[1].y), 10.0, 1e-9);
    }
    // Missing pieces give nothing.
    EXPECT_EQ(model.InsertArc(lines, start, Pnt(), centre, 0, 5, "----", 1, 0), HC_NO_KEY);
    EXPECT_EQ(model.InsertArc(HC_NO_KEY, start, end, centre, 0, 5, "----", 1, 0), HC_NO_KEY);
}

// A figure of nodes (plan positions, kinds) for the curve drawing.
std::unique_ptr<FigInfo> SceneFigure(std::initializer_list<std::tuple<double, double, short>> nodes)
{
    auto figure = std::make_unique<FigInfo>();
    for (const auto& [x, y, kind] : nodes)
        figure->Append(x, y, 0.0, kind, 0, 0);
    return figure;
}

TEST_F(SceneTest, FigureArcsAboutACentreRunTheShorterOrTheLongerWay)
{
    model.ResetScene();
    model.SetOrigin({0.0, 0.0, 0.0});
    // From east of the centre to north of it: a quarter turning
    // counter-clockwise the shorter way, three quarters clockwise the longer.
    struct Case {
        short kind;
        int turn;
        double through;   // azimuth from the centre to the arc's middle
    };
    for (const Case c : {Case{1, 1, 45.0}, Case{2, 0, 225.0}}) {
        SCOPED_TRACE(c.kind);
        rh::FlushContents(".", "everything");
        auto figure = SceneFigure({{10, 0, 0}, {0, 0, c.kind}, {0, 10, 0}});
        int turn = -1;
        ASSERT_NE(model.InsertThreePointArc(figure->First(), &turn), HC_NO_KEY);
        EXPECT_EQ(turn, c.turn);
        const HGeometry* arc = OnlyItem(HGeometry::Kind::Arc);
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(azm(0.0, 0.0, arc->points[1].x, arc->points[1].y), c.through, 1e-9);
        EXPECT_NEAR(std::hypot(arc->points[1].x, arc->points[1].y), 10.0, 1e-9);
    }
    // An arc through a point reports its turn too.
    rh::FlushContents(".", "everything");
    auto through = SceneFigure({{10, 0, 0}, {0, 10, 3}, {-10, 0, 0}});
    int turn = -1;
    ASSERT_NE(model.InsertCurve(through->First(), &turn), HC_NO_KEY);
    EXPECT_EQ(turn, 1);
    // Without its end node nothing is drawn.
    auto open = SceneFigure({{10, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(model.InsertThreePointArc(open->First(), &turn), HC_NO_KEY);
    EXPECT_EQ(model.InsertCurve(open->First(), &turn), HC_NO_KEY);
}

TEST_F(SceneTest, ASplineRunsSmoothlyThroughItsNodesAndStopsAtTheRunsEnd)
{
    model.ResetScene();
    model.SetOrigin({0.0, 0.0, 0.0});
    model.SetCurveSegments(10);
    // A run of three smooth nodes after the start, then a straight node
    // that the curve does not reach.
    auto figure = SceneFigure({{0, 0, 0}, {10, 5, 6}, {20, 0, 6}, {30, 5, 6}, {40, 40, 0}});
    ASSERT_NE(model.InsertSpline(figure->First()), HC_NO_KEY);
    const auto l = Lines();
    ASSERT_EQ(l.size(), 1u);
    // Every node of the run lies on the curve, which ends at the run's end.
    for (const SegmentPnt* n = figure->First(); n != figure->Last(); n = n->next) {
        bool on = false;
        for (const HPoint& p : l[0])
            on = on || (std::fabs(p.x - n->point.x) < 1e-9 && std::fabs(p.y - n->point.y) < 1e-9);
        EXPECT_TRUE(on) << n->point.x;
    }
    EXPECT_NEAR(l[0].back().x, 30.0, 1e-9);
    EXPECT_NEAR(l[0].back().y, 5.0, 1e-9);
    EXPECT_GT(l[0].size(), 20u);
    // One smooth node after the start: a straight line.
    rh::FlushContents(".", "everything");
    auto two = SceneFigure({{0, 0, 0}, {10, 5, 6}});
    ASSERT_NE(model.InsertSpline(two->First()), HC_NO_KEY);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].size(), 2u);
}

TEST_F(SceneTest, StationPolylinesFollowTheCurveAndShortOnesDrawNothing)
{
    model.ResetScene();
    model.SetOrigin({0.0, 0.0, 0.0});
    model.SetCurveSegments(8);
    StationCurve curve;
    ASSERT_EQ(stacalc_initWithPnts(curve, 1, Pnt(L"s", 10, 0, 0), Pnt(L"c", 0, 0, 0), Pnt(L"e", 0, -10, 0), 0), 1);
    // A quarter circle clockwise from east to south.
    EXPECT_NEAR(stacalc_endStation(curve), 10.0 * 3.14159265358979323846 / 2.0, 1e-9);
    model.SetStationCurve(curve);
    EXPECT_EQ(model.InsertStationPolyline(1.0, 1.0009), HC_NO_KEY);
    EXPECT_TRUE(Lines().empty());
    model.InsertStationPolyline(0.0, stacalc_endStation(curve));
    const auto l = Lines();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].size(), 9u);
    for (const HPoint& p : l[0])
        EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 1e-9);
    EXPECT_NEAR(l[0].back().y, -10.0, 1e-9);
}

TEST_F(SceneTest, BreakLineCaptureFeedsTheSurfaceAndDrawsNothing)
{
    std::vector<std::pair<int, double>> fed;   // start flag, x
    int flushAfter = 3;
    model.SetBreakLineFeed([&](int start, double x, double, double, int block) {
        EXPECT_EQ(block, 1000);
        fed.emplace_back(start, x);
        return static_cast<int>(fed.size()) == flushAfter ? 1 : 0;
    });
    model.SetBreakLineCapture(1);
    model.BeginPolyline();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(model.AddPolylineVertex(i, 0, 0, 0), HC_NO_KEY);
    // A new line starts with the start flag again.
    model.InsertTwoPointLine(10, 0, 0, 11, 0, 0, 0);
    model.SetBreakLineCapture(0);
    EXPECT_TRUE(Lines().empty());
    const std::vector<std::pair<int, double>> expected = {{1, 0}, {0, 1}, {0, 2}, {1, 3}, {0, 4}, {1, 10}, {0, 11}};
    EXPECT_EQ(fed, expected);
    model.SetBreakLineFeed(nullptr);
}

TEST_F(SceneTest, ConstructionLineStyles)
{
    const Pnt a(L"a", 0, 0, 0), b(L"b", 10, 0, 0);
    struct Case {
        int style;
        const char* pattern;
        int weight;
    };
    const Case cases[] = {{0, "----", 1}, {1, "- -", 1}, {2, "....", 1}, {8, "----", 2}};
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_NE(model.InsertConstructionLine(a, b, 5, c.style, id), HC_NO_KEY);
        HSegment* seg = model.GetWorkarea()->Find("constructionlines/" + std::to_string(id));
        ASSERT_TRUE(seg);
        EXPECT_EQ(seg->Options()["line pattern"], c.pattern);
        EXPECT_EQ(seg->Attributes().lineWeight.value_or(1), c.weight);
        EXPECT_EQ(seg->Attributes().lineColour, rh::PaletteColour(5));
        ++id;
    }
    // Id 0 clears them all; another id only its geometry.
    model.ClearConstructionLines(2);
    EXPECT_TRUE(model.GetWorkarea()->Find("constructionlines/2")->Geometry().empty());
    EXPECT_FALSE(model.GetWorkarea()->Find("constructionlines/1")->Geometry().empty());
    model.ClearConstructionLines(0);
    EXPECT_TRUE(model.GetWorkarea()->Find("constructionlines")->Children().empty());
    EXPECT_EQ(model.InsertConstructionLine(a, Pnt(), 5, 0, 0), HC_NO_KEY);
    // An id's segment used again: a heavy style-8 line, cleared, then a
    // style-1 line under the same id is drawn at weight 1.
    ASSERT_NE(model.InsertConstructionLine(a, b, 5, 8, 7), HC_NO_KEY);
    model.ClearConstructionLines(7);
    ASSERT_NE(model.InsertConstructionLine(a, b, 5, 1, 7), HC_NO_KEY);
    HSegment* reused = model.GetWorkarea()->Find("constructionlines/7");
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->Attributes().lineWeight.value_or(1), 1);
    EXPECT_EQ(reused->Options()["line pattern"], "- -");
}

TEST_F(SceneTest, MetafileRoundTripsTheModelAndRefusesOtherFiles)
{
    HSegment* m = model.GetModelSegment();
    m->Flush();
    HSegment* child = m->Open("points");
    child->Attributes().lineColour = RGB(1, 2, 3);
    child->Options()["line pattern"] = "- -";
    child->InsertMarker({1.5, -2.25, 1e7});
    child->InsertText({0, 0, 0}, L"Pt 1 \u00E9");
    child->InsertPolyline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    const std::string dir = vl::test::HostPath(L"\\maps");
    std::filesystem::create_directories(dir);
    const std::wstring devicePath = L"\\maps\\model.hmf";
    ASSERT_TRUE(model.WriteMetafile(1, devicePath.c_str()));
    HSegment copy("copy");
    ASSERT_TRUE(NDCModel::ReadMetafile(devicePath.c_str(), &copy));
    HSegment* back = copy.Find("points");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Attributes().lineColour, RGB(1, 2, 3));
    EXPECT_EQ(back->Options()["line pattern"], "- -");
    ASSERT_EQ(back->Geometry().size(), 3u);
    EXPECT_EQ(back->Geometry()[0].points[0].z, 1e7);
    EXPECT_EQ(back->Geometry()[1].text, L"Pt 1 \u00E9");
    EXPECT_EQ(back->Geometry()[2].points.size(), 3u);
    // A file cut short, or not a metafile, changes nothing.
    std::ifstream in(dir + "/model.hmf");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::ofstream(dir + "/short.hmf") << text.substr(0, text.size() / 2);
    std::ofstream(dir + "/other.hmf") << "hello\n";
    for (const char* name : {"/short.hmf", "/other.hmf"}) {
        HSegment target("t");
        target.Open("kept");
        const std::wstring device = std::wstring(L"\\maps\\") + (name[1] == 's' ? L"short.hmf" : L"other.hmf");
        EXPECT_FALSE(NDCModel::ReadMetafile(device.c_str(), &target));
        EXPECT_TRUE(target.Find("kept"));
    }
    m->Flush();
}

TEST_F(SceneTest, TheColourTableOfTheLibraryIsTheBuiltInOne)
{
    const std::string* table = base->Binary(L"PALETTE", 1);
    ASSERT_TRUE(table);
    std::array<std::string, vl::palette::kCount> names;
    ASSERT_TRUE(vl::palette::LoadTable(*table, &names));
    for (int i = 0; i < vl::palette::kCount; ++i)
        EXPECT_EQ(vl::palette::Colour(i), vl::palette::BuiltIn(i)) << i;
    EXPECT_EQ(vl::palette::Colour(2), RGB(255, 255, 0));
    EXPECT_EQ(vl::palette::Colour(13), RGB(165, 89, 82));
    EXPECT_EQ(vl::palette::Colour(249), RGB(33, 16, 16));
    EXPECT_EQ(names[11], "red light");
    EXPECT_EQ(names[9], "gray light");
    // A table with a row missing or a channel out of range is refused.
    EXPECT_FALSE(vl::palette::LoadTable("0 0 0 0 black\n"));
    std::string bad = *table;
    bad.replace(bad.find("\n255 255 255 255"), 16, "\n255 255 256 255");
    EXPECT_FALSE(vl::palette::LoadTable(bad));
}

} // namespace
