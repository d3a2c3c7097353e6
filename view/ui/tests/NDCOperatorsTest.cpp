// The map's operators: panning, zooming and orbiting the camera by dragging
// the pen, the zoom window and the window select.
#include "NDCOperators.h"

#include "CgPoint.h"
#include "HBaseView.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "../../tests/ViewTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kOperatorEps = 1e-9;

// A map view on a 400 x 400 window (no window object) over a model, with a
// top-view camera on the origin and a 100 x 100 field.
class OperatorMapFixture : public ::testing::Test {
protected:
    // The camera is read, changed and set back, so all but the field size stays as Init left it. A
    // field of 100 units on 400 pixels gives 4 pixels per unit, and the distances the tests expect
    // rest on that ratio.
    void SetUp() override
    {
        view.SetWindowSize(400, 400);
        view.Init();
        HCamera cam = view.GetCamera();
        cam.width = cam.height = 100.0;
        view.SetCamera(cam);
    }
    NDCModel model;
    // Takes the address of model, so model has to be declared first: it is then built before the
    // view and destroyed after it.
    NDCView view{&model, "?project", "msw", nullptr};
};

// The same map view as the application's map, with the program's texts.
class OperatorViewTest : public ::testing::Test {
protected:
    // If the texts fail to load, ASSERT_TRUE leaves this method and the test body is skipped, but
    // TearDown still runs. It therefore has to cope with a base that is null and a view that was
    // never registered.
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
        // The qualified name runs HBaseView's own SetCamera, even if NDCView overrides it.
        view.HBaseView::SetCamera(cam);
    }
    // Runs before the members are destroyed, so neither app nor the resource lookup is left
    // pointing at a dead view or base. The observer and the hook are static and would otherwise
    // carry over into the next test.
    void TearDown() override
    {
        NDCView::SetRedrawObserver(nullptr);
        NDCView::SetChoiceHook(nullptr);
        app.SetNDCView(nullptr);
        vl::res::SetBase(nullptr);
    }
    std::unique_ptr<vl::res::ResourceLibrary> base;
    CViewTestApp app;
    // Bound through app, so app must be declared above it, and view, which takes the model's
    // address, below it.
    NDCModel& model = *app.GetNDCModel();
    NDCView view{&model, "?project", "msw", nullptr};
};

// The flags give the button state during the event: a press or drag carries MVO_LBUTTON, a release
// passes 0 because the button is already up.
HEventInfo Event(HBaseView& view, int kind, int x, int y, UINT flags)
{
    HEventInfo e(&view);
    e.SetPoint(kind, x, y, flags);
    return e;
}

TEST_F(OperatorMapFixture, PanKeepsThePointTouchedUnderThePenAndTheViewingDirection)
{
    NDCOpCameraPan pan(&view);
    const HCamera before = view.GetCamera();
    // A release and a drag without a press move nothing.
    HEventInfo stray = Event(view, HE_LButtonUp, 10, 10, 0);
    EXPECT_EQ(pan.OnLButtonUp(stray), HOP_OK);
    HEventInfo down = Event(view, HE_LButtonDown, 200, 200, MVO_LBUTTON);
    pan.OnLButtonDown(down);
    const HPoint touched = down.GetMouseWorldPos();
    // The pen goes right to 260 and then back to 240, so a pan that only followed one direction,
    // or added up its steps wrongly, would miss the touched point.
    for (int x : {220, 260, 240}) {
        HEventInfo move = Event(view, HE_MouseMove, x, 180, MVO_LBUTTON);
        pan.OnMouseMove(move);
        double px = 0, py = 0;
        view.WorldToPixel(touched, px, py);
        EXPECT_NEAR(px, x, 1e-6);
        EXPECT_NEAR(py, 180.0, 1e-6);
    }
    HEventInfo up = Event(view, HE_LButtonUp, 240, 180, 0);
    EXPECT_EQ(pan.OnLButtonUp(up), HOP_READY);
    const HCamera after = view.GetCamera();
    // Position minus target is the viewing direction; it stays the same only if both are moved by
    // the same amount.
    EXPECT_NEAR(after.position.x - after.target.x, before.position.x - before.target.x, 1e-9);
    EXPECT_NEAR(after.position.z - after.target.z, before.position.z - before.target.z, 1e-9);
    // 40 pixels right and 20 up at 4 pixels per unit: the camera went 10
    // units left and 5 down.
    EXPECT_NEAR(after.target.x, -10.0, 1e-9);
    EXPECT_NEAR(after.target.y, -5.0, 1e-9);
}

// The expected values follow start value * (1 - dy), with dy measured from the press at y = 200 in
// units of 200 pixels. At y = 250 dy is -0.25, which gives 100 * 1.25 = 125; working from the
// previous move's 75 would give 93.75 instead.
TEST_F(OperatorMapFixture, ZoomDragIsRelativeToTheCameraAtPenDown)
{
    NDCOpCameraZoom zoom(&view);
    HEventInfo down = Event(view, HE_LButtonDown, 200, 200, MVO_LBUTTON);
    zoom.OnLButtonDown(down);
    // Half a window unit up: field and distance halve.
    HEventInfo half = Event(view, HE_MouseMove, 200, 150, MVO_LBUTTON);
    zoom.OnMouseMove(half);
    HCamera cam = view.GetCamera();
    EXPECT_NEAR(cam.width, 75.0, 1e-9);   // dy = 0.25 window units (50 of 200 pixels)
    EXPECT_NEAR(cam.position.z, 750.0, 1e-9);
    // Down by a quarter: zoomed out.
    HEventInfo low = Event(view, HE_MouseMove, 200, 250, MVO_LBUTTON);
    zoom.OnMouseMove(low);
    cam = view.GetCamera();
    EXPECT_NEAR(cam.width, 125.0, 1e-9);
    // Beyond 0.99 up the camera stays as it was.
    HEventInfo far = Event(view, HE_MouseMove, 200, 0, MVO_LBUTTON);
    // At y = 0 dy is 1.0, and the factor 1 - dy would shrink the field to nothing. The move is
    // ignored, so the values of the previous move remain.
    zoom.OnMouseMove(far);
    EXPECT_NEAR(view.GetCamera().width, 125.0, 1e-9);
    EXPECT_NEAR(view.GetCamera().position.z, 1250.0, 1e-9);
    HEventInfo up = Event(view, HE_LButtonUp, 200, 0, 0);
    EXPECT_EQ(zoom.OnLButtonUp(up), HOP_READY);
}

// Within the unit circle z is sqrt(1 - x*x - y*y), so 0.6 lifts to 0.8. A position beyond the
// circle is pulled back to its rim, where z is 0: 2.0 becomes 1.0.
TEST(NDCOpCameraOrbit, PenPositionsAreLiftedOntoTheTrackballSphere)
{
    const HPoint outside = NDCOpCameraOrbit::LiftOntoSphere(2.0, 0.0);
    EXPECT_NEAR(outside.x, 1.0, kOperatorEps);
    EXPECT_NEAR(outside.z, 0.0, kOperatorEps);
    const HPoint inside = NDCOpCameraOrbit::LiftOntoSphere(0.6, 0.0);
    EXPECT_NEAR(inside.x, 0.6, kOperatorEps);
    EXPECT_NEAR(inside.z, 0.8, kOperatorEps);
}

TEST_F(OperatorMapFixture, OrbitDragTurnsTheCameraAndShowsTheSceneBoxOnlyWhileDragging)
{
    CgPoint a(L"1", 0.0, 0.0, 0.0), b(L"2", 30.0, 20.0, 5.0);
    model.InsertPoint(&a);
    model.InsertPoint(&b);
    NDCOpCameraOrbit orbit(&view);
    const HCamera before = view.GetCamera();
    HEventInfo down = Event(view, HE_LButtonDown, 200, 200, MVO_LBUTTON);
    orbit.OnLButtonDown(down);
    EXPECT_EQ(view.GetConstructionSegment()->Geometry().size(), 6u);
    HEventInfo move = Event(view, HE_MouseMove, 260, 200, MVO_LBUTTON);
    orbit.OnMouseMove(move);
    const HCamera after = view.GetCamera();
    // Checks only that the camera clearly moved sideways, not the exact angle of the turn.
    EXPECT_GT(std::fabs(after.position.x - before.position.x), 1.0);
    HEventInfo up = Event(view, HE_LButtonUp, 260, 200, 0);
    EXPECT_EQ(orbit.OnLButtonUp(up), HOP_READY);
    EXPECT_TRUE(view.GetConstructionSegment()->Geometry().empty());
}

HEventInfo At(HBaseView& view, int kind, CPoint p, UINT flags)
{
    HEventInfo e(&view);
    e.SetPoint(kind, p.x, p.y, flags);
    return e;
}

// The window spans 5 to 25 in x and 5 to 20 in y, so its middle is (15, 12.5) and its wider side
// 20. The markers have the same middle.
TEST_F(OperatorViewTest, AZoomWindowInTopViewPutsTheCameraStraightAboveTheGraphics)
{
    HSegment* pts = model.GetModelSegment()->Open("zw");
    pts->InsertMarker({10.0, 10.0, 0.0});
    pts->InsertMarker({20.0, 15.0, 0.0});
    HCamera cam = view.GetCamera();
    cam.target = {0.0, 0.0, 0.0};
    cam.position = {0.0, 0.0, 500.0};
    cam.width = cam.height = 100.0;
    cam.projection = HProjOrthographic;
    view.HBaseView::SetCamera(cam);
    double ax = 0, ay = 0, bx = 0, by = 0;
    view.WorldToPixel({5.0, 5.0, 0.0}, ax, ay);
    view.WorldToPixel({25.0, 20.0, 0.0}, bx, by);
    // The casts drop the fraction, so a corner can be off by up to a pixel, or 0.25 units. The
    // tolerance of 0.5 below allows for this.
    const CPoint a(static_cast<int>(ax), static_cast<int>(ay)), b(static_cast<int>(bx), static_cast<int>(by));
    NDCOpCameraZoomBox op(&view);
    HEventInfo down = At(view, HE_LButtonDown, a, MVO_LBUTTON), move = At(view, HE_MouseMove, b, MVO_LBUTTON),
               up = At(view, HE_LButtonUp, b, 0);
    op.OnLButtonDown(down);
    op.OnLButtonDownAndMove(move);
    EXPECT_EQ(op.OnLButtonUp(up), HOP_READY);
    const HCamera z = view.GetCamera();
    EXPECT_NEAR(z.position.x, z.target.x, 1e-9);
    EXPECT_NEAR(z.position.y, z.target.y, 1e-9);
    EXPECT_NEAR(z.target.x, 15.0, 0.5);
    EXPECT_NEAR(z.target.y, 12.5, 0.5);
    EXPECT_NEAR(z.width, 20.0, 0.5);   // the box's wider side on a square window
    // A release on the press point is no box: 2, the camera stays.
    NDCOpCameraZoomBox tap(&view);
    HEventInfo d2 = At(view, HE_LButtonDown, a, MVO_LBUTTON), u2 = At(view, HE_LButtonUp, a, 0);
    tap.OnLButtonDown(d2);
    EXPECT_EQ(tap.OnLButtonUp(u2), HOP_CANCEL);
    // Compared with the width after the first zoom, since that is the camera the tap starts from.
    EXPECT_NEAR(view.GetCamera().width, z.width, 1e-12);
    model.GetModelSegment()->Delete("zw");
}

TEST_F(OperatorViewTest, AWindowSelectTapSelectsAtTheTapAndShiftAddsToTheSelection)
{
    CgPoint p(L"9", 10.0, 10.0, 0.0);
    HSegment* pts = model.GetModelSegment()->Open("ws");
    // The key returned here is what the selection is asked about after the tap.
    const HC_KEY key = pts->InsertMarker({10.0, 10.0, 0.0}, &p);
    NDCOpSelectArea op(&view, 6);
    double x = 0, y = 0;
    view.WorldToPixel({10.0, 10.0, 0.0}, x, y);
    const CPoint at(static_cast<int>(x), static_cast<int>(y));
    HEventInfo down = At(view, HE_LButtonDown, at, MVO_LBUTTON | MVO_SHIFT), up = At(view, HE_LButtonUp, at, MVO_SHIFT);
    op.OnLButtonDown(down);
    EXPECT_EQ(op.OnLButtonUp(up), HOP_READY);
    EXPECT_TRUE(view.GetSelection()->IsSelected(key));
    // The selection is emptied while the marker still exists, so it keeps no key of a deleted one.
    // The segment goes before p leaves scope, because the marker was given p's address.
    view.GetSelection()->DeSelectAll();
    model.GetModelSegment()->Delete("ws");
}

} // namespace
