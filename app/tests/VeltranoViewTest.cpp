// The map view window: making the map view once, the camera history, the
// first whole-map reset, the selection operators per mode, the camera tools
// with their text line, mouse forwarding (a release without its press, the
// middle-button drag) and picks handed to the selection receiver.
#include "VeltranoView.h"

#include "../../foundation/tests/KWDialogTestSupport.h"

#include "CgPoint.h"
#include "DocView.h"
#include "Frame.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCOperators.h"
#include "NDCView.h"
#include "ResourceLibrary.h"
#include "Subject.h"
#include "Sip.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Packs a client position the way mouse messages carry it, x in the low word and y in the high
// word. The casts keep the low 16 bits of each value, so (20, 20) becomes 0x00140014.
LPARAM MAKELPARAM(int x, int y)
{
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// The view window with its default mouse processing counted.
class TestView : public CVeltranoView {
public:
    // Message numbers in the order they reached default processing. An empty list after a
    // SendMessage means the view kept the event or gave it to an operator.
    std::vector<UINT> passedOn;

protected:
    // Notes the message and then runs the base version, so counting does not change how the window
    // behaves.
    void PassOn(UINT message, UINT nFlags, CPoint point) override
    {
        passedOn.push_back(message);
        CVeltranoView::PassOn(message, nFlags, point);
    }
};

// Records the events it receives and the camera target at each.
class RecordingOperator : public HBaseOperator {
public:
    // The log is borrowed, not owned: it has to stay alive for as long as events can reach this
    // operator.
    RecordingOperator(HBaseView* view, std::vector<std::string>* log) : HBaseOperator(view), m_pLog(log) {}
    int OnLButtonDown(HEventInfo&) override { return Note("down"); }
    int OnLButtonUp(HEventInfo&) override { return Note("up"); }
    int OnMouseMove(HEventInfo& e) override
    {
        // The camera is read at the moment the move arrives, which lets a test tell whether
        // another operator had already moved it.
        targetAtMove = m_pView->GetCamera().target;
        kindAtMove = e.GetType();
        return Note("move");
    }
    HPoint targetAtMove;
    int kindAtMove = 0;

private:
    // Appends to the shared log and answers HOP_OK, so that each handler above reports its event
    // as handled.
    int Note(const char* what)
    {
        m_pLog->push_back(what);
        return HOP_OK;
    }
    std::vector<std::string>* m_pLog;
};

// Stands in for the object that gets the picks. It keeps the raw arguments of each Notify call, so
// tests can compare the pointers by identity and check the order of the calls.
class Receiver : public Object {
public:
    int Notify(int code, void* thing, void* extra, int kind) override
    {
        calls.push_back({code, thing, extra, kind});
        return 1;
    }
    struct Call {
        int code;
        void* thing;
        void* extra;
        int kind;
    };
    std::vector<Call> calls;
};

// Builds a plain frame with the view as its child and a map view on an empty model. The app object
// holds the map view, and the main frame object is attached as main window only by the tests that
// need modes or a selection receiver.
class VeltranoViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = vl::test::LoadLangbase();
        ASSERT_TRUE(m_base);
        vl::res::SetBase(m_base.get());
        // The run flags belong to the class, not to one window, so they would carry over from an
        // earlier test. Without this reset the "first" whole-map reset would happen only once per
        // process.
        CVeltranoView::ResetRunFlags();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, L"Veltrano", WS_OVERLAPPEDWINDOW, CRect(0, 0, 480, 640)));
        view = new TestView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 640), frame,
                                 AFX_IDW_PANE_FIRST, nullptr));
        // CreateMapView registers its result with the app, which is why the pointer is fetched
        // from there on the next line.
        view->CreateMapView(&model);
        map = app.GetNDCView();
        ASSERT_NE(map, nullptr);
    }
    void TearDown() override
    {
        // mainFrame is declared after app and so is destroyed before it. Clearing the pointer
        // keeps the app from referring to a dead frame.
        if (app.m_pMainWnd == &mainFrame)
            app.m_pMainWnd = nullptr;
        if (frame)
            frame->DestroyWindow();
        // The window goes first, then the map view that draws in it. A test that already deleted
        // the map view has set the app's pointer to null, and deleting null does nothing.
        delete app.GetNDCView();
        app.SetNDCView(nullptr);
        vl::res::SetBase(nullptr);
    }
    // Reads the whole camera, changes entries 0 and 3 to the same x and writes it back, so the
    // other six values stay as they were. CameraX reads entry 0 back, which gives each saved
    // camera a recognisable number.
    void SetCameraX(double x)
    {
        double cam[8];
        map->GetCamera(cam);
        cam[0] = cam[3] = x;
        map->SetCamera(cam);
    }
    double CameraX() const
    {
        double cam[8];
        map->GetCamera(cam);
        return cam[0];
    }

    // Declared first and therefore destroyed last, after the app and the frame objects that may
    // load strings from it.
    std::unique_ptr<vl::res::ResourceLibrary> m_base;
    CVeltranoApp app;
    NDCModel model;
    CMainFrame mainFrame;   // window never made: picks and modes only
    CFrameWnd* frame = nullptr;
    TestView* view = nullptr;
    NDCView* map = nullptr;
};

TEST_F(VeltranoViewTest, MapViewIsMadeOnceAndRefreshedAfterwards)
{
    EXPECT_EQ(map->GetWindow(), view);
    EXPECT_EQ(map->GetNDCModel(), &model);
    EXPECT_EQ(model.IsInitialised(), 1);
    // The arrow serves as a marker: it is shown before the second CreateMapView call, so finding
    // it gone proves that the same map view was refreshed and not merely left alone.
    map->ShowArrow(0, 10.0, 10.0, 0.0, 0.0, 0.0);
    view->CreateMapView(&model);
    EXPECT_EQ(app.GetNDCView(), map);       // not made again
    EXPECT_EQ(map->IsArrowShown(), 0);       // refreshed: the work area made again
}

TEST_F(VeltranoViewTest, CameraHistoryKeepsTheTenNewest)
{
    // Popping an empty history does nothing.
    SetCameraX(-1.0);
    view->CameraHistory(0);
    EXPECT_EQ(CameraX(), -1.0);
    // Eleven saves go into ten places. Cameras 1 to 10 fill entries 0 to 9; saving 11 drops camera
    // 1 and shifts the rest down, so entry 0 holds 2 and the top index stays at 9.
    for (int i = 1; i <= 11; ++i) {
        SetCameraX(i);
        view->CameraHistory(1);
    }
    EXPECT_EQ(view->GetCameraHistoryTop(), 9);
    EXPECT_EQ(view->GetCameraHistoryEntry(0)[0], 2.0);   // the first one dropped
    // 100 was never saved, so the first restore must really change the camera to 11 for the check
    // to pass.
    SetCameraX(100.0);
    for (int expected = 11; expected >= 2; --expected) {
        view->CameraHistory(0);
        EXPECT_EQ(CameraX(), expected);
    }
    // The top is an index, not a count: -1 means empty and 0 means one saved camera.
    EXPECT_EQ(view->GetCameraHistoryTop(), -1);
    SetCameraX(50.0);
    view->CameraHistory(0);
    EXPECT_EQ(CameraX(), 50.0);
}

TEST_F(VeltranoViewTest, FirstWholeMapResetDoesNotSaveTheCamera)
{
    // With the run flags fresh from SetUp, this first reset leaves the history empty. The second
    // call below saves the camera it replaces, which moves the top from -1 to 0.
    view->ZoomExtents();
    EXPECT_EQ(view->GetCameraHistoryTop(), -1);
    EXPECT_EQ(map->GetViewKind(), 2);
    EXPECT_EQ(map->GetProjMode(), 2);
    view->ZoomExtents();
    EXPECT_EQ(view->GetCameraHistoryTop(), 0);
    // Outside the point chooser the reset ends with the default tool.
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolSelect);
    EXPECT_NE(dynamic_cast<NDCOpSelectAperture*>(map->GetOperator()), nullptr);
}

TEST_F(VeltranoViewTest, ResetInThePointChooserPicksPoints)
{
    // The view finds the current mode through the app's main window, so the frame has to be
    // attached before ZoomExtents runs. Mode 11 is the point chooser here.
    app.m_pMainWnd = &mainFrame;
    mainFrame.SetCurrentMode(11);
    // Starting from mode 1 makes the change visible: the reset has to switch the selection to 2 by
    // itself.
    view->SetSelectMode(1);
    view->ZoomExtents();
    EXPECT_EQ(view->GetSelectMode(), 2);
    auto* op = dynamic_cast<NDCOpSelectAperture*>(map->GetOperator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetKind(), 2);
}

TEST_F(VeltranoViewTest, SelectionModesInstallTheirOperator)
{
    struct Case {
        int mode;
        const char* expect;   // "aperture", "area" or "unchanged"
    };
    const Case cases[] = {{-1, "unchanged"}, {0, "aperture"}, {3, "aperture"}, {5, "aperture"},
                          {6, "area"},       {8, "area"},     {9, "unchanged"}, {10, "aperture"},
                          {11, "unchanged"}};
    for (const Case& c : cases) {
        // Putting the pan operator back before each case gives a known starting point. Otherwise
        // "unchanged" could pass by finding the selection operator left by the case before.
        view->SetPanTool(1);
        HBaseOperator* before = map->GetOperator();
        view->SetSelectMode(c.mode);
        // The tool and the stored mode change for every case in the table, including -1, 9 and 11,
        // where the pan operator stays installed.
        EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolSelect) << c.mode;
        EXPECT_EQ(view->GetSelectMode(), c.mode) << c.mode;
        HBaseOperator* now = map->GetOperator();
        // Converted to std::string so that the comparisons below compare text and not pointers.
        const std::string expect = c.expect;
        if (expect == "unchanged") {
            // The old pointer is only compared, never followed: in the other cases the operator it
            // names has been replaced.
            EXPECT_EQ(now, before) << c.mode;
        } else if (expect == "aperture") {
            auto* op = dynamic_cast<NDCOpSelectAperture*>(now);
            ASSERT_NE(op, nullptr) << c.mode;
            EXPECT_EQ(op->GetKind(), c.mode);
        } else {
            auto* op = dynamic_cast<NDCOpSelectArea*>(now);
            ASSERT_NE(op, nullptr) << c.mode;
            EXPECT_EQ(op->GetKind(), c.mode);
        }
    }
}

TEST_F(VeltranoViewTest, CameraToolsShowTheirTextLineAndComeBackToSelection)
{
    // This text and selection mode 2 are set before any camera tool is chosen. The end of the test
    // expects both back after three tools have written their own lines.
    map->SetHudText(L"Occupied: 1", 0);
    view->SetSelectMode(2);
    view->SetPanTool(1);
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolPan);
    EXPECT_EQ(map->GetOperatorNumber(), 6);
    EXPECT_EQ(std::string(map->GetOperator()->GetName()), "Realtime 2D Camera Pan");
    EXPECT_EQ(map->GetHudText(), CString(CLoadStr(22156)));
    EXPECT_FALSE(map->GetHudText().IsEmpty());
    EXPECT_EQ(view->GetToolCursorId(), 32646);

    view->SetZoomTool(1);
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolZoom);
    EXPECT_EQ(map->GetHudText(), CString(CLoadStr(22157)));

    // The zoom box: the library's unless the map's display mode is 2.
    view->SetZoomBoxTool(1);
    EXPECT_NE(dynamic_cast<HOpCameraZoomBox*>(map->GetOperator()), nullptr);
    EXPECT_EQ(map->GetHudText(), CString(CLoadStr(22159)));
    map->SetDisplayMode(2);
    view->SetZoomBoxTool(1);
    EXPECT_NE(dynamic_cast<NDCOpCameraZoomBox*>(map->GetOperator()), nullptr);
    EXPECT_EQ(map->GetHudText(), CString(CLoadStr(22158)));
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolZoomBox);
    EXPECT_EQ(map->GetOperatorNumber(), 2);

    // Orbit sets only the map's tool state.
    view->SetOrbitTool(1);
    // The window still reports the zoom box while the map's operator number is already 12, so the
    // two tool states can differ during orbiting. Code that needs to know about orbiting cannot
    // rely on GetMapTool.
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolZoomBox);
    EXPECT_EQ(map->GetOperatorNumber(), 12);
    EXPECT_EQ(map->GetProjMode(), 1);
    EXPECT_EQ(map->GetHudText(), CString(CLoadStr(22162)));

    // Switching orbit off takes the window to selection, not back to the zoom box that was in use
    // before it.
    view->SetOrbitTool(0);
    EXPECT_EQ(map->GetOperatorNumber(), 0);
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolSelect);
    EXPECT_EQ(map->GetHudText(), CString(L"Occupied: 1"));
    auto* op = dynamic_cast<NDCOpSelectAperture*>(map->GetOperator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetKind(), 2);
}

TEST_F(VeltranoViewTest, LeftReleaseWithoutPressOrOperatorIsNotPassedOn)
{
    // With no operator installed, the view has to decide by itself what to do with the release. A
    // lone release is dropped; one that follows a press is let through.
    map->SetOperator(nullptr);
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_TRUE(view->passedOn.empty());
    // With its press, both go to default processing.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(view->passedOn, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // With an operator, the events go to it and not on.
    std::vector<std::string> log;
    // The map takes over the operator, so the test does not delete it.
    map->SetOperator(new RecordingOperator(map, &log));
    view->passedOn.clear();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(25, 20));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(25, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "move", "up"}));
    EXPECT_TRUE(view->passedOn.empty());
}

TEST_F(VeltranoViewTest, MovesDuringAMiddleDragReachTheDragsPanOperatorFirst)
{
    std::vector<std::string> log;
    auto* current = new RecordingOperator(map, &log);
    // The raw pointer stays usable below because nothing in this test replaces the installed
    // operator.
    map->SetOperator(current);
    const HPoint start = map->GetCamera().target;
    view->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(200, 300));
    EXPECT_EQ(view->IsMiddleDragging(), 1);
    ASSERT_NE(view->GetMiddleDragOperator(), nullptr);
    // The drag uses a separate pan operator held by the window, so the user's tool does not have
    // to be restored when the button comes up.
    EXPECT_EQ(map->GetOperator(), current);   // the tool in use stays installed
    // A drag of 60 pixels to the right. The map follows the pointer, so the camera target moves
    // the other way and its x gets smaller.
    view->SendMessage(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(260, 300));
    // By the time the current operator saw the move, the pan had moved the camera.
    EXPECT_EQ(current->kindAtMove, HE_MouseMove);
    EXPECT_LT(current->targetAtMove.x, start.x);
    EXPECT_EQ(view->GetCameraHistoryTop(), 0);   // the pan press saved the camera
    view->SendMessage(WM_MBUTTONUP, 0, MAKELPARAM(260, 300));
    EXPECT_EQ(view->IsMiddleDragging(), 0);
    EXPECT_EQ(view->GetMiddleDragOperator(), nullptr);
    // After the drag, moves reach only the current operator; the camera stays.
    const HPoint after = map->GetCamera().target;
    // The move still carries MK_MBUTTON although the button was released. The camera staying put
    // shows that panning depends on the view's own drag state and not on the flag in the message.
    view->SendMessage(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(300, 300));
    EXPECT_EQ(map->GetCamera().target.x, after.x);
    // One move from the drag and one from after it: the current operator sees both, and panning
    // does not use up the first.
    EXPECT_EQ(log, (std::vector<std::string>{"move", "move"}));
}

// An operator whose press changes the tool (as a pick receiver may).
class SelfReplacingOperator : public HBaseOperator {
public:
    // Both flags live in the test body, so they can still be read after the operator itself is
    // gone.
    SelfReplacingOperator(HBaseView* view, CVeltranoView* wnd, bool* destroyed, bool* aliveAfter)
        : HBaseOperator(view), m_pWnd(wnd), m_pDestroyed(destroyed), m_pAliveAfter(aliveAfter)
    {
    }
    ~SelfReplacingOperator() override { *m_pDestroyed = true; }
    int OnLButtonDown(HEventInfo&) override
    {
        // Replaces this very operator in the map while its handler is still running. The next
        // statement reads members, so the object must survive until the handler returns.
        m_pWnd->SetSelectMode(2);
        *m_pAliveAfter = !*m_pDestroyed;
        return HOP_OK;
    }

private:
    CVeltranoView* m_pWnd;
    bool* m_pDestroyed;
    bool* m_pAliveAfter;
};

TEST_F(VeltranoViewTest, AnOperatorReplacedWhileHandlingAnEventIsDeletedAfterwards)
{
    bool destroyed = false, aliveAfter = false;
    map->SetOperator(new SelfReplacingOperator(map, view, &destroyed, &aliveAfter));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The two flags together fix the moment of deletion: not during SetSelectMode, but before
    // SendMessage returns.
    EXPECT_TRUE(aliveAfter);
    EXPECT_TRUE(destroyed);
    EXPECT_NE(dynamic_cast<NDCOpSelectAperture*>(map->GetOperator()), nullptr);
}

TEST_F(VeltranoViewTest, PickOfAPointReachesTheSelectionReceiver)
{
    app.m_pMainWnd = &mainFrame;
    Receiver receiver;
    // The receiver is registered with the main frame, while the view gets the same mode separately
    // below. A pick travels from the map's operator through the view and the frame to the
    // receiver.
    mainFrame.SetSelectMode(2, &receiver);
    view->SetSelectMode(2);
    CgPoint point(L"17", 25.0, 30.0, 1.0);
    model.InsertPoint(&point);
    // The reset changes the camera, so it has to come before the pixel position is worked out;
    // otherwise the taps would aim at the wrong place.
    view->ZoomExtents();
    double px = 0, py = 0;
    map->WorldToPixel(HPoint{25.0, 30.0, 1.0}, px, py);
    // A tap beside the point picks nothing.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<int>(px) + 60, static_cast<int>(py)));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<int>(px) + 60, static_cast<int>(py)));
    EXPECT_TRUE(receiver.calls.empty());
    // A tap on it hands the point on as a point pick (kind 2, code 2382).
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<int>(px) + 3, static_cast<int>(py)));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<int>(px) + 3, static_cast<int>(py)));
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].code, 2382);
    EXPECT_EQ(receiver.calls[0].thing, &point);
    EXPECT_EQ(receiver.calls[0].kind, 2);
    EXPECT_EQ(view->GetPickedObject(), &point);

    // An area selection reports the points in the box, then the end.
    receiver.calls.clear();
    // Switches to the area operator. The drag runs from 30 pixels above and left of the point to
    // 30 below and right of it, so the point lies in the middle of the box.
    view->SetSelectMode(6);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<int>(px) - 30, static_cast<int>(py) - 30));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<int>(px) + 30, static_cast<int>(py) + 30));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<int>(px) + 30, static_cast<int>(py) + 30));
    ASSERT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls[0].thing, &point);
    // The end of the selection arrives as a call of its own with kind 9, so a receiver gets one
    // call more than there are points in the box.
    EXPECT_EQ(receiver.calls[1].kind, 9);
}

TEST_F(VeltranoViewTest, OperationsWaitForTheMapView)
{
    delete app.GetNDCView();
    app.SetNDCView(nullptr);
    // The fixture's copy would otherwise still point at the deleted map view.
    map = nullptr;
    view->SetPanTool(1);
    // A camera tool is refused without a map view and leaves the tool at none. SetSelectMode below
    // differs: it records the selection tool even though there is no map to install an operator
    // in.
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolNone);
    view->CameraHistory(1);
    EXPECT_EQ(view->GetCameraHistoryTop(), -1);
    view->ZoomExtents();
    view->SetSelectMode(3);
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolSelect);
    // Without a map view mouse input gets default processing.
    view->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(view->IsMiddleDragging(), 0);
    EXPECT_EQ(view->passedOn, (std::vector<UINT>{WM_MBUTTONDOWN}));
    // Null points are not stored.
    CgPoint p(L"1", 1.0, 2.0, 3.0);
    view->SetTrackedPoint(&p);
    view->SetTrackedPoint(nullptr);
    // Passing null keeps the earlier point, so null cannot be used to clear it. The reference
    // point below behaves the same way.
    EXPECT_EQ(view->GetTrackedPoint(), &p);
    view->SetReferencePoint(4, 5);
    view->SetReferencePoint(nullptr);
    EXPECT_EQ(view->GetReferencePoint(), CPoint(4, 5));
}

// ---- In the program's main frame ----------------------------------------------------

class OpenProjectDoc : public CVeltranoDoc {
public:
    // Together with IsProjectOpen this makes the document look like an open project without
    // loading any file.
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

// The view as the program makes it: in the main frame, on the project
// document, activated by the frame's first update.
class MainFrameViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = vl::test::LoadLangbase();
        ASSERT_TRUE(m_base);
        vl::res::SetBase(m_base.get());
        vl::ui::test::Reset();
        // The last argument replaces a value that is already set in the environment.
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        // The deferred start posted by the frame asks nothing.
        app.SetInstrumentType(2);
        app.m_FirstLoadLanguage = 0;
        CVeltranoView::ResetRunFlags();
        SIP_SetState(0);
    }
    void TearDown() override
    {
        // The stored handle is tested because the frame object deletes itself when its window is
        // destroyed, so m_frame alone cannot tell whether it still exists.
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        delete app.GetNDCView();
        app.SetNDCView(nullptr);
        SIP_SetState(0);
        vl::ui::SetScreenSize(480, 640);
        vl::res::SetBase(nullptr);
    }
    // Creates the frame, lets its deferred start run, then does the first update and layout.
    // Returns null, with a failure recorded, if the frame closed meanwhile, so callers have to
    // check the result.
    CMainFrame* MakeFrame(int width, int height)
    {
        // Both the window layer and the app keep a screen size. They are set to the same values
        // before the frame is created, since its layout depends on them.
        vl::ui::SetScreenSize(width, height);
        app.SetScreenSize(width, height);
        auto* doc = new OpenProjectDoc;
        // Tells the frame which view class to create and which document to attach it to.
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        m_frame = new CMainFrame;
        EXPECT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                                    nullptr, 0, &ctx));
        m_hwnd = m_frame->GetSafeHwnd();
        app.m_pMainWnd = m_frame;
        // Runs the messages posted during creation. The frame may close itself here, which is why
        // the handle is checked before the pointer is used again.
        vl::ui::test::ProcessEvents();
        if (!IsWindow(m_hwnd)) {
            ADD_FAILURE() << "the frame closed during the deferred start";
            m_frame = nullptr;
            return nullptr;
        }
        // Activates the view for the first time, and that activation makes the map view.
        m_frame->InitialUpdateFrame(doc, TRUE);
        m_frame->RecalcBars(1);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        return m_frame;
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_base;
    CVeltranoApp app;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
};

// The frame's size is corrected when the map view paints, so each state below is followed by an
// invalidate, an update and a run of the message queue before the rectangle is read.
TEST_F(MainFrameViewTest, FirstActivationMakesTheMapViewAndPaintKeepsTheFrameAboveTheInputPanel)
{
    CMainFrame* frame = MakeFrame(480, 640);
    ASSERT_NE(frame, nullptr);
    NDCView* map = app.GetNDCView();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWindow(), frame->GetMapView());

    // This platform has no panel: its state takes no room.
    SIP_SetState(1);
    frame->GetMapView()->Invalidate();
    frame->GetMapView()->UpdateWindow();
    vl::ui::test::ProcessEvents();
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rc.Height(), GetSystemMetrics(SM_CYSCREEN));

    // A device whose panel covers the screen's bottom.
    SIP_SetTakesScreenSpace(TRUE);
    frame->GetMapView()->Invalidate();
    frame->GetMapView()->UpdateWindow();
    vl::ui::test::ProcessEvents();
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), GetSystemMetrics(SM_CXSCREEN));
    // The panel's height is 80 scaled to the device. On this 640 high screen a scale of 1 would
    // leave the frame 560 high.
    EXPECT_EQ(rc.Height(), GetSystemMetrics(SM_CYSCREEN) - app.GetHiDpi()->ScaleY(80));

    // Closing the panel alone gives the height back, even though the device is still marked as one
    // whose panel takes room.
    SIP_SetState(0);
    frame->GetMapView()->Invalidate();
    frame->GetMapView()->UpdateWindow();
    vl::ui::test::ProcessEvents();
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), GetSystemMetrics(SM_CYSCREEN));
    // TearDown resets the panel's state but not this setting, so it is put back here for the tests
    // that follow.
    SIP_SetTakesScreenSpace(FALSE);
}

// Renders both screen orientations to picture files. Only the success of writing them is checked,
// not what they show.
TEST_F(MainFrameViewTest, RendersTheMapInTheFrame)
{
    for (auto [w, h, file] : {std::tuple{480, 640, "view_480x640.png"}, std::tuple{640, 480, "view_640x480.png"}}) {
        // SetUp runs once for both rounds, so the run flags and the map view are reset here. Each
        // frame then makes its own map view on its first activation.
        CVeltranoView::ResetRunFlags();
        delete app.GetNDCView();
        app.SetNDCView(nullptr);
        CMainFrame* frame = MakeFrame(w, h);
        ASSERT_NE(frame, nullptr);
        NDCView* map = app.GetNDCView();
        ASSERT_NE(map, nullptr);
        app.m_MapUpdatesEnabled = 1;
        if (CVeltranoView* view = frame->GetVeltranoView())
            view->ZoomExtents();
        map->SetHudText(L"Job1", 0);
        // The point field of the topo bar may have opened the input panel;
        // the picture shows the whole screen.
        SIP_SetState(0);
        frame->GetMapView()->Invalidate();
        vl::ui::test::ProcessEvents();
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(frame, dir + "/" + file));
        // Destroying the window also ends the frame object, so both pointers to it are cleared at
        // once. The next round starts clean and TearDown finds no frame to destroy.
        frame->DestroyWindow();
        m_frame = nullptr;
        app.m_pMainWnd = nullptr;
    }
}

} // namespace
