// The map view's updates under contention, picking with several points
// under the pen, fitting the camera with background layers, the colour lock,
// the position arrow from instruments, the north caption, the two-point view,
// the small map of dialogs (CNDCControl) and the painters registered with
// the map.
#include "NDCControl.h"
#include "NDCModel.h"
#include "NDCView.h"

#include "../../foundation/tests/KWDialogTestSupport.h"

#include "CgPoint.h"
#include "Dc.h"
#include "HBaseView.h"
#include "LoadStr.h"
#include "RenderHull.h"
#include "ResourceLibrary.h"
#include "ScenePainter.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "ViewTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = vl::test::LoadLangbase();
        ASSERT_TRUE(base);
        vl::res::SetBase(base.get());
        view.SetWindowSize(400, 400);
        view.Init();
        app.SetNDCView(&view);
        HCamera cam = view.GetCamera();
        cam.width = cam.height = 100.0;
        view.HBaseView::SetCamera(cam);
    }
    void TearDown() override
    {
        NDCView::SetRedrawObserver(nullptr);
        NDCView::SetChoiceHook(nullptr);
        app.SetNDCView(nullptr);
        vl::res::SetBase(nullptr);
    }
    std::unique_ptr<vl::res::ResourceLibrary> base;
    CViewTestApp app;
    NDCModel& model = *app.GetNDCModel();
    NDCView view{&model, "?project", "msw", nullptr};
};

// A gate a redraw waits at, so that a second update meets a held lock.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, open = false;
};

TEST_F(ViewTest, AnUpdateThatCannotHaveTheLockIsDrawnByTheRunningOne)
{
    Gate gate;
    int calls = 0;
    NDCView::SetRedrawObserver([&] {
        std::unique_lock<std::mutex> lock(gate.m);
        if (++calls == 1) {
            gate.entered = true;
            gate.cv.notify_all();
            ASSERT_TRUE(gate.cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate.open; }));
        }
    });
    const int before = view.GetRedrawCount();
    std::thread first([&] { view.UpdateLocked(0); });
    {
        std::unique_lock<std::mutex> lock(gate.m);
        ASSERT_TRUE(gate.cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate.entered; }));
    }
    // The lock is held: this update gives up after 10 ms without drawing.
    view.UpdateLocked(1);
    EXPECT_EQ(view.GetRedrawCount(), before + 1);
    {
        std::lock_guard<std::mutex> lock(gate.m);
        gate.open = true;
    }
    gate.cv.notify_all();
    first.join();
    // The running update drew once more for it.
    EXPECT_EQ(view.GetRedrawCount(), before + 2);
    // Nothing pending any more: one update, one picture.
    view.UpdateLocked(0);
    EXPECT_EQ(view.GetRedrawCount(), before + 3);
}

TEST_F(ViewTest, NoUpdateBeforeStartUpEnds)
{
    app.m_MapUpdatesEnabled = 1;   // no main frame: start-up has not ended
    const int before = view.GetRedrawCount();
    view.Update(1);
    EXPECT_EQ(view.GetRedrawCount(), before);
}

TEST_F(ViewTest, APointAndALineGiveThePointTwoPointsAskWhichOne)
{
    model.SetOrigin({0.0, 0.0, 0.0});
    CgPoint a(L"101", 10.0, 10.0, 0.0, L"Fence"), b(L"102", 10.02, 10.0, 0.0, L"Gate");
    a.SetOwner(nullptr);
    HSegment* points = model.GetModelSegment()->Open("pts");
    points->Attributes().markersSelectable = true;
    points->Attributes().linesSelectable = true;
    const HC_KEY ka = points->InsertMarker({10.0, 10.0, 0.0}, &a);
    const HC_KEY line = points->InsertPolyline({{0.0, 10.0, 0.0}, {20.0, 10.0, 0.0}});
    HSelectionSet set;
    set.Select(ka);
    set.Select(line);
    std::vector<CString> asked;
    NDCView::SetChoiceHook([&](const std::vector<CString>& rows) {
        asked = rows;
        return 1;
    });
    const CPoint tap(50, 50);
    EXPECT_EQ(view.ResolveSelection(&set, &tap, ka), &a);
    EXPECT_TRUE(asked.empty());

    const HC_KEY kb = points->InsertMarker({10.02, 10.0, 0.0}, &b);
    set.DeSelectAll();
    set.Select(ka);
    set.Select(kb);
    EXPECT_EQ(view.ResolveSelection(&set, &tap, ka), &b);   // the hook took row 1
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], CString(L"Multiple Points"));
    EXPECT_EQ(asked[1], CString(L"101 : Fence"));
    EXPECT_EQ(asked[2], CString(L"102 : Gate"));
    // Nothing chosen: no object.
    NDCView::SetChoiceHook([](const std::vector<CString>&) { return -1; });
    EXPECT_EQ(view.ResolveSelection(&set, &tap, ka), nullptr);
    // The pick of the whole pen area selects both, nearest first.
    double x = 0, y = 0;
    view.WorldToPixel({10.0, 10.0, 0.0}, x, y);
    const std::vector<HC_KEY> under = view.PickAllAt(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), 15);
    ASSERT_GE(under.size(), 3u);
    EXPECT_EQ(under[0], ka);
    EXPECT_EQ(under[1], kb);
    EXPECT_EQ(under.back(), line);
    model.GetModelSegment()->Delete("pts");
}

TEST_F(ViewTest, FitSceneWidensATinyBoxAndTakesInBackgroundLayers)
{
    model.SetOrigin({1000.0, 2000.0, 0.0});
    HSegment* pts = model.GetModelSegment()->Open("pts");
    view.GetWorkarea()->Find("target/arrow")->FlushGeometry();
    pts->InsertMarker({0.0, 0.0, 0.0});
    pts->InsertMarker({1.0, 1.0, 0.0});
    view.FitCamera(2);
    // A 1 x 1 box grows by 500 times 5 % on each side.
    EXPECT_NEAR(view.GetCamera().width, 1.0 + 2 * 0.05 * 500, 1e-6);
    EXPECT_NEAR(view.GetCamera().target.x, 0.5, 1e-9);

    // Background extents below and to the left (project coordinates).
    pts->InsertMarker({100.0, 100.0, 0.0});
    view.SetBackgroundExtents(1, 900.0, 1900.0, 1010.0, 2010.0);
    view.FitCamera(2);
    const HCamera cam = view.GetCamera();
    const double halfW = cam.width / 2, halfH = cam.height / 2;
    EXPECT_LE(cam.target.x - halfW, -100.0);
    EXPECT_LE(cam.target.y - halfH, -100.0);
    EXPECT_GE(cam.target.x + halfW, 100.0);
    view.SetBackgroundExtents(0, 0, 0, 0, 0);
    model.GetModelSegment()->Delete("pts");
}

TEST_F(ViewTest, TheColourLockDrawsTheModelInOneColourAndLetsGo)
{
    HSegment* m = model.GetModelSegment();
    app.m_MapColour = 1;   // the dark map
    view.SetColorLock(0, 1);
    EXPECT_EQ(view.GetNormalColours(), 0);
    EXPECT_EQ(m->Attributes().lineColour, rh::PaletteColour(249));
    EXPECT_EQ(m->Options()["rendering options"], "attribute lock=color");
    view.SetColorLock(1, 1);
    EXPECT_EQ(view.GetNormalColours(), 1);
    EXPECT_FALSE(m->Attributes().lineColour.has_value());
    EXPECT_EQ(m->Options().count("rendering options"), 0u);
    // On the white map scheme the lock colour is the light grey.
    app.m_MapColour = 2;
    view.SetColorLock(0, 1);
    EXPECT_EQ(m->Attributes().lineColour, rh::PaletteColour(253));
    view.SetColorLock(1, 1);
}

TEST_F(ViewTest, ArrowMovesBelowOnePercentWaitForARefresh)
{
    const auto arrowAt = [&] {
        const HSegment* target = view.GetWorkarea()->Find("target");
        return target->Geometry().empty() ? HPoint{-1, -1, -1} : target->Geometry()[0].points[0];
    };
    view.ShowArrow(0, 100.0, 200.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(arrowAt().x, 200.0);
    // 0.5 % of the 100-unit view, at rest: not drawn.
    view.ShowArrow(0, 100.5, 200.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(arrowAt().y, 100.0);
    // A refresh draws the stored position.
    view.ShowArrow(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(arrowAt().y, 100.5);
    // Moving (speed above 0.1): drawn at once, filled and along the heading.
    view.ShowArrow(0, 100.6, 200.0, 0.0, 2.0, 90.0);
    EXPECT_EQ(arrowAt().y, 100.6);
    const HSegment* arrow = view.GetWorkarea()->Find("target/arrow");
    ASSERT_FALSE(arrow->Geometry().empty());
    EXPECT_TRUE(arrow->Attributes().fillColour.has_value());
    // The tip points east: its x is the largest.
    const HPoints& tri = arrow->Geometry()[0].points;
    EXPECT_GT(tri[2].x, tri[0].x);
    EXPECT_GT(tri[2].x, tri[1].x);
}

TEST_F(ViewTest, NoArrowWhileTheMapWindowHasNoSize)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"Map", WS_POPUP, CRect(0, 0, 400, 0), nullptr, 0));
    NDCView flat(&model, "?flat", "msw", &host);
    flat.Init();
    flat.ShowArrow(0, 100.0, 200.0, 0.0, 2.0, 0.0);
    EXPECT_TRUE(flat.GetWorkarea()->Find("target/arrow")->Geometry().empty());
    for (const HGeometry& g : flat.GetWorkarea()->Find("target/arrow")->Geometry())
        for (const HPoint& p : g.points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    flat.DetachWindow();
    host.DestroyWindow();
}

TEST_F(ViewTest, InstrumentPositionsAndTheInstrumentChange)
{
    app.SetInstrumentType(4);   // GNSS
    view.ShowArrowAtGnssPosition(10.0, 20.0, 1.0, 0.0, 0.0);
    double n = 0, e = 0;
    EXPECT_EQ(view.GetArrowPosition(n, e), 1);
    EXPECT_EQ(n, 10.0);
    view.SetHudText(L"Fixed", 0);
    view.ResetForInstrument();
    EXPECT_TRUE(view.GetHudText().IsEmpty());
    EXPECT_EQ(view.IsArrowShown(), 0);
    EXPECT_EQ(view.GetWorkarea()->Find("orientation")->Attributes().visible, false);
    app.SetInstrumentType(2);
    view.ResetForInstrument();
    EXPECT_EQ(view.GetWorkarea()->Find("orientation")->Attributes().visible, true);
}

TEST_F(ViewTest, NorthCaptionsByAngle)
{
    struct Case {
        double angle;
        CString caption;
    };
    const Case cases[] = {{0.0, CString(CLoadStr(28265))}, {90.0, CString(CLoadStr(28266))},
                          {45.0, CString(L" 45\u00B0")}, {270.0, CString(CLoadStr(28268))}};
    for (const Case& c : cases) {
        view.SetRotation(c.angle);
        EXPECT_EQ(view.GetNorthCaption(), c.caption) << c.angle;
    }
    EXPECT_EQ(view.GetNorthCaption(), CString(L"West up"));
    view.SetRotation(0.0);
}

TEST_F(ViewTest, NorthArrowPointsToNorthOnATurnedMap)
{
    // The map turned so that the angle's azimuth is up: north lies that
    // angle anticlockwise on the screen. Tip minus tail of the arrow, in
    // pixels (y down).
    struct Case {
        double angle;
        int dxSign, dySign;
    } cases[] = {{0.0, 0, -1}, {90.0, -1, 0}, {180.0, 0, 1}, {270.0, 1, 0}, {45.0, -1, -1}, {225.0, 1, 1}};
    for (const Case& c : cases) {
        view.SetRotation(c.angle);
        ASSERT_NE(view.GetHud(), nullptr);
        const HSegment* dark = view.GetHud()->Find("northarrow/dark");
        ASSERT_NE(dark, nullptr);
        ASSERT_FALSE(dark->Geometry().empty());
        const HPoints& p = dark->Geometry().front().points;
        ASSERT_GE(p.size(), 2u);
        const CPoint tip = view.WindowToPixel(p[0]), tail = view.WindowToPixel(p[1]);
        const auto sign = [](int v) { return v > 1 ? 1 : v < -1 ? -1 : 0; };
        EXPECT_EQ(sign(tip.x - tail.x), c.dxSign) << c.angle;
        EXPECT_EQ(sign(tip.y - tail.y), c.dySign) << c.angle;
    }
    view.SetRotation(0.0);
}

TEST_F(ViewTest, TwoPointsFitTheViewAndTheZoomLimitOnlyRecentres)
{
    model.SetOrigin({0.0, 0.0, 0.0});
    view.ShowTwoPoints(Pnt(L"a", 0.0, 0.0, 0.0), Pnt(L"b", 0.0, 40.0, 0.0), 0.1);
    HCamera cam = view.GetCamera();
    EXPECT_NEAR(cam.target.y, 20.0, 1e-9);
    EXPECT_NEAR(cam.height, 44.0, 1e-9);   // the extent up the screen and 10 %
    EXPECT_NEAR(cam.width, 44.0, 1e-9);    // square window
    cam.width = 0.01;
    view.HBaseView::SetCamera(cam);
    view.ShowTwoPoints(Pnt(L"a", 5.0, 5.0, 0.0), Pnt(L"b", 50.0, 50.0, 0.0), 0.1);
    EXPECT_NEAR(view.GetCamera().target.x, 5.0, 1e-9);
    EXPECT_NEAR(view.GetCamera().width, 0.01, 1e-12);
}

TEST_F(ViewTest, TheSectionGridStandsOnTheLineUpToItsHeight)
{
    rh::OpenSegment("/section test");
    const HC_KEY key = view.ShowSectionGrid({0, 0, 0}, {10, 0, 0}, 5.0);
    ASSERT_NE(key, HC_NO_KEY);
    const std::vector<HPoint> pts = rh::ShowPoints(key);
    ASSERT_EQ(pts.size(), 121u);
    EXPECT_NEAR(pts.back().x, 10.0, 1e-9);
    EXPECT_NEAR(pts.back().z, 5.0, 1e-9);
    EXPECT_EQ(view.ShowSectionGrid({1, 1, 1}, {1, 1, 1.000001}, 5.0), HC_NO_KEY);
    rh::CloseSegment();
}

// ---- The small map of dialogs --------------------------------------------------------------

LPARAM Lp(int x, int y)
{
    return static_cast<LPARAM>((static_cast<unsigned>(y) << 16) | static_cast<unsigned>(x & 0xFFFF));
}

TEST_F(ViewTest, TheSmallMapPansWithThePenAndDrawsOnlyWhenShown)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    CNDCControl control;
    ASSERT_TRUE(control.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 2611));
    ASSERT_EQ(control.IsReady(), 1);
    EXPECT_NE(control.GetDriverKey(), HC_NO_KEY);
    control.SetExtents(0.0, 100.0, 0.0, 100.0, 0.0, 0);
    const HPoint before = control.GetView()->GetCamera().target;
    // A drag of 20 pixels to the right moves the map 10 units with the pen.
    vl::ui::test::ProcessEvents();
    CPoint down(100, 100), move(120, 100);
    control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Lp(down.x, down.y));
    control.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(move.x, move.y));
    control.SendMessage(WM_LBUTTONUP, 0, Lp(move.x, move.y));
    const HPoint after = control.GetView()->GetCamera().target;
    EXPECT_NEAR(after.x, before.x - 10.0, 1e-6);
    // With panning off the same drag moves nothing.
    control.SetPanAllowed(0);
    control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Lp(down.x, down.y));
    control.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Lp(move.x, move.y));
    control.SendMessage(WM_LBUTTONUP, 0, Lp(move.x, move.y));
    EXPECT_NEAR(control.GetView()->GetCamera().target.x, after.x, 1e-9);
    // Hidden, it neither refreshes nor paints.
    control.ShowWindow(SW_HIDE);
    const int paints = control.GetPaintCount();
    control.Refresh();
    control.SendMessage(WM_PAINT, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(control.GetPaintCount(), paints);
    control.DestroyWindow();
    EXPECT_EQ(control.IsReady(), 0);
    host.DestroyWindow();
}

} // namespace

namespace {

TEST_F(ViewTest, MarkerImagesAreDrawnCentredOnTheirPoint)
{
    model.SetOrigin({0.0, 0.0, 0.0});
    const Pnt spot(L"", 0.0, 0.0, 0.0);
    ASSERT_NE(model.InsertMarker(spot, 1448, 1, 0), HC_NO_KEY);
    HCamera cam = view.GetCamera();
    cam.target = {0.0, 0.0, 0.0};
    cam.position = {0.0, 0.0, 100.0};
    view.HBaseView::SetCamera(cam);
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateBitmap(400, 400, 1, 32, nullptr));
    CBitmap* old = screen.SelectObject(&canvas);
    view.Render(&screen, CRect(0, 0, 400, 400));
    // The cross hair's ring crosses the middle row a few pixels from the centre.
    int ink = 0;
    for (int x = 190; x <= 210; ++x)
        ink += screen.GetPixel(x, 200) != view.GetWindowColor() ? 1 : 0;
    screen.SelectObject(old);
    EXPECT_GT(ink, 3);
    model.ClearMarkers(1);
}

// A total station that can search for its prism: a position that moved by
// less than a millimetre is only stored; without the search it is drawn
// again (the arrow takes it).
TEST_F(ViewTest, TotalStationPositionsSkipStillPositionsOnlyWhenTheInstrumentCanSearch)
{
    app.SetInstrumentType(2);
    struct Case {
        const char* name;
        int canSearch;
        double northingAfter;
    };
    const Case cases[] = {{"searching", 1, 10.0}, {"not searching", 0, 10.0005}};
    for (const Case& c : cases) {
        app.m_CanSearch = c.canSearch;
        view.ClearArrow();
        view.ShowArrowAtTsPosition(10.0, 20.0, 1.0, 0.0, 0.0);
        view.ShowArrowAtTsPosition(10.0005, 20.0, 1.0, 0.0, 0.0);
        double n = 0, e = 0;
        EXPECT_EQ(view.GetArrowPosition(n, e), 1) << c.name;
        EXPECT_EQ(n, c.northingAfter) << c.name;
    }
}

// Registered painters paint over every redraw, in their order, with the
// view and the redraw's context; one registered twice paints once, and one
// taken out paints no more.
TEST_F(ViewTest, RegisteredScenePaintersPaintAfterEachRedraw)
{
    struct Recorder : ScenePainter {
        Recorder(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
        void Paint(NDCView& v, CDC& dc) override
        {
            log.push_back(name);
            view = &v;
            context = &dc;
        }
        std::vector<std::string>& log;
        const char* name;
        NDCView* view = nullptr;
        CDC* context = nullptr;
    };
    std::vector<std::string> log;
    Recorder labels(log, "labels"), marks(log, "marks");
    RegisterScenePainter(&labels);
    RegisterScenePainter(&marks);
    RegisterScenePainter(&labels);
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateBitmap(400, 400, 1, 32, nullptr));
    CBitmap* old = screen.SelectObject(&canvas);
    view.SetPaintDC(&screen);
    view.Redraw(1);
    EXPECT_EQ(log, (std::vector<std::string>{"labels", "marks"}));
    EXPECT_EQ(labels.view, &view);
    EXPECT_EQ(labels.context, &screen);
    EXPECT_EQ(marks.context, &screen);
    UnregisterScenePainter(&labels);
    view.Redraw(1);
    EXPECT_EQ(log, (std::vector<std::string>{"labels", "marks", "marks"}));
    UnregisterScenePainter(&marks);
    view.Redraw(1);
    EXPECT_EQ(log.size(), 3u);
    view.SetPaintDC(nullptr);
    screen.SelectObject(old);
}

} // namespace
