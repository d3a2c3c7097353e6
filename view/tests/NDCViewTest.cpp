// The map view: camera arithmetic of the zoom, pan, orbit and recentre
// steps, fitting the camera to the scene, the tracked position, the scale
// bar's length, the text line, the redraw guard, and how the empty map and a
// map with points look.
#include "NDCModel.h"
#include "NDCView.h"
#include "ViewUpdateLock.h"

#include "../../foundation/tests/KWDialogTestSupport.h"

#include "CgPoint.h"
#include "RenderHull.h"
#include "Dc.h"
#include "Frame.h"
#include "LoadStr.h"
#include "Pnt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "ViewTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Tolerance for plain arithmetic on camera values. Results that pass through square roots or arc
// cosines are compared to 1e-6 instead.
constexpr double kEps = 1e-9;

// A map view on a 400 x 400 window (no window object) over a model, with a
// top-view camera on the origin and a 100 x 100 field.
class MapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view has no window whose client area could be measured, so the size is given by
        // hand.
        view.SetWindowSize(400, 400);
        view.Init();
        HCamera cam = view.GetCamera();
        // Only the field is overwritten. Position and target stay as Init left them, and the orbit
        // test measures its angles from there.
        cam.width = cam.height = 100.0;
        view.SetCamera(cam);
    }
    // The model must be declared before the view: members are built in this order and destroyed in
    // reverse, and the view is given the model's address.
    NDCModel model;
    NDCView view{&model, "?project", "msw", nullptr};
};

TEST_F(MapFixture, ZoomStepsAndZoomLimit)
{
    // A step in multiplies the field by 0.8 and a step out divides it by 0.75, so the two do not
    // cancel: 100 becomes 80, then 80 / 0.75 = 106.67.
    view.Zoom(1);
    EXPECT_NEAR(view.GetCamera().width, 80.0, kEps);
    EXPECT_NEAR(view.GetCamera().height, 80.0, kEps);
    view.Zoom(-1);
    EXPECT_NEAR(view.GetCamera().width, 80.0 / 0.75, kEps);

    // At the limit a step in does nothing, a step out still works.
    HCamera cam = view.GetCamera();
    // The width alone is put at the limit while the height stays at 30, so one small side is
    // enough to block the step in. The step out scales both sides: 0.04 / 0.75 = 0.0533 and 30 /
    // 0.75 = 40.
    cam.width = 0.04;
    cam.height = 30.0;
    view.SetCamera(cam);
    view.Zoom(1);
    EXPECT_NEAR(view.GetCamera().width, 0.04, kEps);
    view.Zoom(-1);
    EXPECT_NEAR(view.GetCamera().width, 0.04 / 0.75, kEps);
    EXPECT_NEAR(view.GetCamera().height, 40.0, kEps);
}

TEST_F(MapFixture, PanStepMovesByATenthOfTheField)
{
    // The eight values are position x, y, z, target x, y, z, then field width and height. The
    // camera starts 1000 above a target whose own z is 3, so dropping the target to 0 must bring
    // the position down to 1000.
    const double in[8] = {10.0, 20.0, 1003.0, 10.0, 20.0, 3.0, 100.0, 50.0};
    view.SetCamera(in);
    view.PanStep(1.0, 2.0);
    double out[8];
    view.GetCamera(out);
    // Target: x - 0.1 * 100 * 1, y - 0.1 * 50 * 2, z 0; the position keeps
    // its height above the old target.
    const double expected[8] = {0.0, 10.0, 1000.0, 0.0, 10.0, 0.0, 100.0, 50.0};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(out[i], expected[i], kEps) << i;
}

TEST_F(MapFixture, OrbitStepTurnsFiveDegreesPerUnitKeepingTheDistance)
{
    double before[8];
    view.GetCamera(before);
    view.OrbitStep(1.0, 0.0);
    double after[8];
    view.GetCamera(after);
    // The vectors run from target to position, so their length is the viewing distance and the
    // angle between them is the turn, wherever the target lies.
    const double ox = before[0] - before[3], oy = before[1] - before[4], oz = before[2] - before[5];
    const double nx = after[0] - after[3], ny = after[1] - after[4], nz = after[2] - after[5];
    const double lo = std::sqrt(ox * ox + oy * oy + oz * oz), ln = std::sqrt(nx * nx + ny * ny + nz * nz);
    EXPECT_NEAR(ln, lo, 1e-6);
    // The dot product divided by both lengths is the cosine of the turn. The arc cosine has no
    // sign, so this checks the size of the turn and not its direction.
    const double angle = std::acos((ox * nx + oy * ny + oz * nz) / (lo * ln)) * 180.0 / 3.14159265358979323846;
    EXPECT_NEAR(angle, 5.0, 1e-6);

    // The second argument turns about another axis, and two units make 10 degrees.
    view.OrbitStep(0.0, -2.0);
    double third[8];
    view.GetCamera(third);
    const double tx = third[0] - third[3], ty = third[1] - third[4], tz = third[2] - third[5];
    // Dividing by ln twice takes the distance as unchanged by this step too. A changed distance
    // would therefore show up here as a wrong angle.
    const double a2 = std::acos((nx * tx + ny * ty + nz * tz) / (ln * ln)) * 180.0 / 3.14159265358979323846;
    EXPECT_NEAR(a2, 10.0, 1e-6);
}

TEST_F(MapFixture, RecenterPutsThePointInTheMiddleInLocalCoordinates)
{
    // Local coordinates are survey coordinates less this origin: easting 5000 and northing 3000
    // become 1000 and 1000.
    model.SetOrigin({4000.0, 2000.0, 0.0});
    HCamera cam = view.GetCamera();
    // The camera is placed five field widths up, so a width of 20 gives the 100 that is added to
    // the target's z below.
    cam.width = 20.0;
    view.SetCamera(cam);
    struct Case {
        const char* name;
        Pnt point;
        bool moves;
        HPoint target;
    };
    const Case cases[] = {
        {"with elevation", Pnt(L"1", 5000.0, 3000.0, 10.0), true, {1000.0, 1000.0, 10.0}},
        {"unset elevation on the plane", Pnt(L"2", 4100.0, 1900.0, Pnt::kUnset), true, {100.0, -100.0, 0.0}},
        {"unset easting changes nothing", Pnt(L"3", Pnt::kUnset, 1900.0, 5.0), false, {}},
    };
    for (const Case& c : cases) {
        // The camera is read again for each case, because the row that must not move is compared
        // with what the row before it left behind.
        const HCamera old = view.GetCamera();
        view.RecenterOnPoint(c.point, 0);
        const HCamera now = view.GetCamera();
        const HPoint t = c.moves ? c.target : old.target;
        EXPECT_NEAR(now.target.x, t.x, kEps) << c.name;
        EXPECT_NEAR(now.target.y, t.y, kEps) << c.name;
        EXPECT_NEAR(now.target.z, t.z, kEps) << c.name;
        // Straight above, five field widths up.
        const HPoint p = c.moves ? HPoint{t.x, t.y, t.z + 100.0} : old.position;
        EXPECT_NEAR(now.position.x, p.x, kEps) << c.name;
        EXPECT_NEAR(now.position.z, p.z, kEps) << c.name;
    }
    // Option 1 marks the centre (marker kind 0), replacing an earlier mark.
    view.RecenterOnPoint(Pnt(L"4", 4010.0, 2010.0, 0.0), 1);
    view.RecenterOnPoint(Pnt(L"5", 4020.0, 2020.0, 0.0), 1);
    const auto& marks = model.GetMarkerSegment(0)->Geometry();
    // This has to be an ASSERT, since the next check indexes the first mark and must not run on an
    // empty list.
    ASSERT_EQ(marks.size(), 1u);
    // 4020 - 4000 = 20 is the second point. The first would have given 10, so this shows which
    // mark survived.
    EXPECT_NEAR(marks[0].points[0].x, 20.0, kEps);
}

TEST_F(MapFixture, FitSceneWidensANearlyEmptySceneAndFramesALargerOne)
{
    // Empty project: only the arrow's unit shape counts (-0.5..0.5 by
    // -0.5..1): 1.5 x 1.5 is small, so the margin is 500 times 5 %.
    view.FitCamera(2);
    // The arrow's box is 1 wide and 1.5 tall, and the square window takes the larger side. The
    // margin is 0.05 * 1.5 * 500 = 37.5 on each side, which makes the field 1.5 + 75 = 76.5.
    HCamera cam = view.GetCamera();
    EXPECT_NEAR(cam.width, 1.5 + 2 * 0.05 * 1.5 * 500, 1e-6);
    EXPECT_NEAR(cam.height, cam.width, 1e-6);   // square window
    EXPECT_NEAR(cam.target.x, 0.0, 1e-9);
    // The middle of the arrow's box, (-0.5 + 1) / 2, and not the origin.
    EXPECT_NEAR(cam.target.y, 0.25, 1e-9);
    // Position 2.5 diagonals of the grown box (51 x 76.5) above the target.
    EXPECT_NEAR(cam.position.z, 2.5 * std::hypot(51.0, 76.5), 1e-6);
    EXPECT_EQ(view.GetViewKind(), 2);

    // Points far apart: the box plus 5 % on each side, wider than tall.
    CgPoint a(L"1", 0.0, 0.0, 0.0), b(L"2", 100.0, 50.0, 0.0), c(L"3", CgPoint::kUnset, 10.0, 0.0);
    model.InsertPoint(&a);
    model.InsertPoint(&b);
    // A point without an easting is refused, so it cannot stretch the box that is fitted next.
    EXPECT_EQ(model.InsertPoint(&c), HC_NO_KEY);
    view.FitCamera(2);
    cam = view.GetCamera();
    // The arrow still counts, which is why the box starts at -0.5 and not at 0. The factor of 500
    // no longer applies: the margin is 5.025 on each side and the field 110.55.
    const double gw = 100.5 * 1.1;   // -0.5 .. 100 grown by 5 % each side
    EXPECT_NEAR(cam.width, gw, 1e-6);
    // The box is only 50.5 tall, but the square window forces the height up to the width.
    EXPECT_NEAR(cam.height, gw, 1e-6);
    EXPECT_NEAR(cam.target.x, 49.75, 1e-6);
}

TEST_F(MapFixture, TrackedPositionsWithinAMillimetreAreSkipped)
{
    double values[5];
    // The northing comes first and the easting second, the reverse of the order in Pnt and
    // CgPoint. The drawn geometry swaps them back, with the easting as x.
    view.SetTrackPosition(100.0, 200.0, 5.0, 0.0, 0.0);
    EXPECT_EQ(view.IsArrowShown(), 1);
    view.GetArrowValues(values);
    EXPECT_DOUBLE_EQ(values[0], 100.0);
    const HSegment* target = view.GetWorkarea()->Find("target");
    ASSERT_FALSE(target->Geometry().empty());
    EXPECT_NEAR(target->Geometry()[0].points[0].x, 200.0, kEps);   // easting across
    EXPECT_NEAR(target->Geometry()[0].points[0].y, 100.0, kEps);

    // The differences are 0.5, 0.9 and 0.8 mm. Together they make a distance of 1.3 mm, so the
    // position is skipped only if each axis is compared on its own.
    view.SetTrackPosition(100.0005, 200.0009, 5.0008, 0.0, 0.0);
    view.GetArrowValues(values);
    EXPECT_DOUBLE_EQ(values[0], 100.0);
    EXPECT_DOUBLE_EQ(values[2], 5.0);

    // Only the elevation differs from the stored position, by 2.5 mm, and that alone is enough for
    // the new position to be taken.
    view.SetTrackPosition(100.0, 200.0, 5.0025, 0.0, 0.0);
    view.GetArrowValues(values);
    EXPECT_DOUBLE_EQ(values[2], 5.0025);

    EXPECT_EQ(view.ClearArrow(), 1);
    // The result tells whether there was an arrow to remove, so a second call returns 0.
    EXPECT_EQ(view.ClearArrow(), 0);
}

TEST(NDCViewScaleBar, LengthIsAWholeMultipleOfAReadableStep)
{
    struct Case {
        double nominal;
        double length;
        int decimals;
    };
    // The length is rounded down and does not exceed the nominal one. 3.7 gives 2 and not 3, so
    // the step there is 2, while 350 is already a whole multiple and stays. Decimals are needed
    // only below 1: 0.0042 gives 0.004 with three. Zero gives zero.
    const Case cases[] = {
        {0.35, 0.3, 1},     {0.0042, 0.004, 3}, {1.5, 1.0, 0},     {3.7, 2.0, 0},
        {47.0, 40.0, 0},    {350.0, 350.0, 0},  {1234.0, 1000.0, 0}, {0.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 makes a call that leaves the count unwritten fail, even in the rows that
        // expect 0.
        int decimals = -1;
        EXPECT_NEAR(NDCView::ScaleBarLength(c.nominal, &decimals), c.length, 1e-12) << c.nominal;
        EXPECT_EQ(decimals, c.decimals) << c.nominal;
    }
}

TEST_F(MapFixture, TextLineRemembersModeZeroTexts)
{
    view.SetHudText(L"Backsight set", 0);
    view.SetHudText(L"Pan: drag the map", 1);
    EXPECT_EQ(view.GetHudText(), CString(L"Pan: drag the map"));
    EXPECT_EQ(view.GetRememberedHudText(), CString(L"Backsight set"));
    // An empty text in mode 1 ends the temporary text and brings the remembered one back.
    view.SetHudText(L"", 1);
    EXPECT_EQ(view.GetHudText(), CString(L"Backsight set"));
    // An empty text in mode 0 is remembered like any other, so the mode 1 call that follows has
    // nothing left to bring back.
    view.SetHudText(L"", 0);
    EXPECT_TRUE(view.GetHudText().IsEmpty());
    view.SetHudText(L"", 1);
    EXPECT_TRUE(view.GetHudText().IsEmpty());
}

// A map view that counts forced updates.
class CountingView : public NDCView {
public:
    using NDCView::NDCView;
    void Update(int force) override
    {
        // Only a force of 1 is counted. Other updates still reach the base class but do not
        // disturb the count.
        if (force == 1)
            ++forced;
        NDCView::Update(force);
    }
    int forced = 0;
};

TEST(NDCViewUpdateLock, RestoresTheFlagAndUpdatesTheMapViewOnce)
{
    CViewTestApp app;
    NDCModel model;
    auto* view = new CountingView(&model, "?project", "msw", nullptr);
    app.SetNDCView(view);
    struct Case {
        const char* name;
        int enabled;
        bool cancel;
        int updates;
    };
    const Case cases[] = {
        {"enabled", 1, false, 1},
        {"disabled before", 0, false, 0},
        {"cancelled", 1, true, 0},
    };
    for (const Case& c : cases) {
        view->forced = 0;
        // The guard remembers the flag it finds. If that is already 0, its end restores 0 and must
        // not draw.
        app.m_MapUpdatesEnabled = c.enabled;
        {
            ViewUpdateLock outer;
            {
                ViewUpdateLock inner;
            }
            // The inner guard has ended by now, but it found the flag at 0 and so drew nothing.
            EXPECT_EQ(view->forced, 0) << c.name;
            // Cancelling drops only the redraw; the flag is still restored, as the check after the
            // scope shows.
            if (c.cancel)
                outer.Cancel();
        }
        EXPECT_EQ(app.m_MapUpdatesEnabled, c.enabled) << c.name;
        EXPECT_EQ(view->forced, c.updates) << c.name;
    }
    // The application keeps a plain pointer to the view, so it is cleared before the view is
    // deleted.
    app.SetNDCView(nullptr);
    delete view;
    // Without a map view the guard only restores the flag.
    app.m_MapUpdatesEnabled = 1;
    { ViewUpdateLock lock; }
    EXPECT_EQ(app.m_MapUpdatesEnabled, 1);
}

// ---- Pictures ----------------------------------------------------------------------------

// A frame whose client area is the map window.
class MapHostNDCView : public CFrameWnd {
public:
    // Stays null between creating the window and building the view on it, so a paint message in
    // that time finds no map.
    NDCView* map = nullptr;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override
    {
        // The paint DC is built even when there is no map, because it is what validates the
        // window. Without it the paint message would keep coming back.
        CPaintDC dc(this);
        if (!map)
            return;
        map->SetPaintDC(&dc);
        map->Redraw(1);
        // The DC ends with this function, so the view must not keep its address.
        map->SetPaintDC(nullptr);
    }
};

void RenderMap(int width, int height, bool withPoints, const std::string& file)
{
    CViewTestApp app;
    auto base = vl::test::LoadLangbase();
    ASSERT_TRUE(base);
    // The resource base is handed over as a plain pointer, so it is reset to null at the end,
    // before the object that owns it goes.
    vl::res::SetBase(base.get());
    NDCModel model;
    // Not deleted here: a frame window deletes itself when its window is destroyed.
    auto* host = new MapHostNDCView;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height)));
    NDCView view(&model, "?project", "msw", host);
    host->map = &view;
    view.Init();
    model.SetOrigin({512000.0, 4180000.0, 0.0});
    // The vector owns the points and the model gets their addresses. Holding them by unique_ptr
    // keeps those addresses valid when the vector grows.
    std::vector<std::unique_ptr<CgPoint>> points;
    if (withPoints) {
        const double coords[][3] = {{512010.0, 4180012.0, 101.2}, {512034.5, 4180020.1, 101.9},
                                    {512051.2, 4180003.4, 100.7}, {512028.9, 4179986.0, 100.1},
                                    {512008.4, 4179995.5, 100.4}};
        int id = 1;
        for (const auto& c : coords) {
            points.push_back(std::make_unique<CgPoint>(std::to_wstring(id++).c_str(), c[0], c[1], c[2]));
            model.InsertPoint(points.back().get());
        }
    }
    // Fitted after the points are inserted, so that they are inside the frame.
    view.FitCamera(2);
    if (withPoints) {
        view.SetTrackPosition(4180008.0, 512030.0, 101.0, 1.2, 45.0);
        view.SetHudText(L"Backsight: 1   HA 0\u00B000'00\"", 0);
    } else {
        view.SetHudText(L"No project open", 0);
    }
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/" + file));
    // The picture is the map: paper-coloured background, not blank.
    const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(host);
    ASSERT_EQ(pic.width, width);
    std::size_t paper = 0;
    for (COLORREF c : pic.pixels)
        paper += c == RGB(250, 250, 246) ? 1 : 0;
    // More than half the pixels must have exactly the paper colour, which neither a blank window
    // nor a crowded picture would give.
    EXPECT_GT(paper, pic.pixels.size() / 2);
    EXPECT_GT(view.GetRenderCount(), 0);
    EXPECT_FALSE(view.GetScaleText().IsEmpty());
    // The view outlives the frame, so it lets go of the window before the frame is destroyed.
    view.DetachWindow();
    host->DestroyWindow();
    vl::res::SetBase(nullptr);
}

TEST(NDCViewPicture, EmptyMapPortraitAndLandscape)
{
    RenderMap(480, 640, false, "map_empty_480x640.png");
    RenderMap(640, 480, false, "map_empty_640x480.png");
}

TEST(NDCViewPicture, MapWithPointsAndArrow)
{
    RenderMap(480, 640, true, "map_points_480x640.png");
}

// The caption of a turned map ("To instrument" while staking towards the
// instrument) sits on a plate of the map's colour: a red road line drawn
// right through its row shows nowhere inside the caption's box, while it
// shows on either side. The map is turned as the stake bar turns it.
void RenderCaptionOverLine(int width, int height, const std::string& file)
{
    CViewTestApp app;
    auto base = vl::test::LoadLangbase();
    ASSERT_TRUE(base);
    vl::res::SetBase(base.get());
    NDCModel model;
    auto* host = new MapHostNDCView;
    ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height)));
    NDCView view(&model, "?project", "msw", host);
    host->map = &view;
    view.Init();
    auto sx = [&](int v) { return app.GetHiDpi()->ScaleX(v); };
    auto sy = [&](int v) { return app.GetHiDpi()->ScaleY(v); };
    const CString caption = CString(CLoadStr(24726));
    ASSERT_FALSE(caption.IsEmpty());
    view.SetRotation(37.0, caption);
    // The line across the whole window, through the caption's middle row
    // (window-fixed, so it lies there however the map is turned).
    CDC measure;
    ASSERT_TRUE(measure.CreateCompatibleDC(nullptr));
    CFont font;
    // The box tested below is computed from this font's text extent, so height, weight and face
    // must match those the caption is drawn with. The negative height asks for character height,
    // not cell height.
    font.CreateFont(-sy(13), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
    CFont* oldFont = measure.SelectObject(&font);
    const CSize ext = measure.GetTextExtent(caption);
    // The font is destroyed before the DC, and a font that is still selected cannot be deleted, so
    // the old one goes back first.
    measure.SelectObject(oldFont);
    const int top = sy(20) + sy(40);
    const int row = top + ext.cy / 2;
    HSegment* road = view.GetWindowspaceSegment()->Open("road line");
    road->Attributes().lineColour = RGB(255, 0, 0);
    road->Attributes().lineWeight = 3;
    road->InsertPolyline({view.PixelToWindow(0, row), view.PixelToWindow(width, row)});
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    // The line was put straight into the segment, so the frame is told to repaint before the
    // picture is taken.
    host->Invalidate();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(host, dir + "/" + file));
    const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(host);
    ASSERT_EQ(pic.width, width);
    // The caption ends four scaled pixels from the right edge of the window, and its box reaches
    // left by the measured text width.
    const int right = width - sx(4), left = right - ext.cx;
    auto red = [&](int x, int y) {
        const COLORREF c = pic.pixels[static_cast<std::size_t>(y) * pic.width + x];
        // Near-red is accepted as well as pure red, so blended pixels at the line's edge count
        // too.
        return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
    };
    int inside = 0, outside = 0;
    for (int y = top; y < top + ext.cy; ++y) {
        for (int x = left; x < right; ++x)
            inside += red(x, y) ? 1 : 0;
        // Counting stops a little short of the box, so that a plate slightly wider than the text
        // does not matter.
        for (int x = 0; x < left - sx(4); ++x)
            outside += red(x, y) ? 1 : 0;
    }
    EXPECT_EQ(inside, 0) << "the road line runs through the caption";
    // Without this check the one above would also pass if the line had never been drawn.
    EXPECT_GT(outside, 0) << "the road line is not drawn";
    view.DetachWindow();
    host->DestroyWindow();
    vl::res::SetBase(nullptr);
}

TEST(NDCViewPicture, TheTurnedMapsCaptionStaysLegibleOverARoadLine)
{
    RenderCaptionOverLine(640, 480, "map_caption_over_line_640x480.png");
    RenderCaptionOverLine(480, 640, "map_caption_over_line_480x640.png");
}

} // namespace
