// The point and line selection bars on the program's main frame: points
// picked by taps on their map markers, typed ids, accept and cancel to the
// requester, lines by points with the arc checks, figures, segments and
// alignments; both bars rendered at both screen sizes.
#include "PointsFrameFixture.h"
#include "SelectLineToolbar.h"
#include "SelectPointToolbar.h"

#include "AlignmentBase.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "Figures.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cmath>

using vl::ui::test::ProcessEvents;

namespace {

// Hears what a bar delivers and, as a requester must, closes the bar.
class Requester : public Object {
public:
    // Takes the address of the fixture's frame pointer, not the frame, so the pointer is read at
    // the time of a delivery and may still be null when the requester is built.
    explicit Requester(CMainFrame** frame) : m_ppFrame(frame) {}
    // Handles accept and cancel alike: the code is appended and the point kept before the bar is
    // closed. The sender must pass a CgPoint or null, since the cast from void* cannot check the
    // type.
    int Notify(int code, void* thing, void*, int) override
    {
        m_Codes.push_back(code);
        m_pPoint = static_cast<CgPoint*>(thing);
        // Closing happens inside the delivery, so a test can check the frame's mode as soon as its
        // tap has returned.
        if (*m_ppFrame)
            (*m_ppFrame)->ShowPointChooser(0);
        return 1;
    }
    // Grows by one entry per delivery, so comparing the whole vector also proves that nothing came
    // twice. A test that reuses the requester clears it first.
    std::vector<int> m_Codes;
    CgPoint* m_pPoint = nullptr;

private:
    CMainFrame** m_ppFrame;
};

// Shared helpers for both bars. Several of them use ASSERT checks, which leave only the helper
// when they fail; the test that called it runs on.
class SelectBarsTest : public PointsFrameTest {
protected:
    // Usable before the bar is opened: tests that install their own services fetch the bar here
    // first and call ShowPointChooser afterwards.
    CSelectPointToolbar* PointBar() { return m_frame->GetSelectPointToolbar(); }
    // Looks the bar up by its dialog template among the bars already created, so the tests call it
    // after ShowSelectLineToolbar.
    CSelectLineToolbar* LineBar()
    {
        return static_cast<CSelectLineToolbar*>(m_frame->GetCreatedBarByTemplate(CSelectLineToolbar::IDD));
    }

    // Stores a point at an offset (metres) from the fixture's origin.
    void StoreAt(const wchar_t* name, double de, double dn)
    {
        // Easting comes before northing, so an offset of -20, 0 puts the point 20 m west of the
        // origin. The height is 100 for each point stored here.
        Pnt p(name, kEast + de, kNorth + dn, 100.0);
        ASSERT_EQ(m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    }

    // Taps the stored point's marker on the map.
    void TapMarker(const CString& name)
    {
        CgPoint* point = Points()->FindByName(name);
        ASSERT_NE(point, nullptr);
        double x = 0, y = 0;
        // Two conversions: the project coordinates become local ones of the model, then the view
        // turns these into pixels. The result depends on the camera at this moment, so a point
        // stored after the last fit may lie off the screen.
        m_app.GetNDCView()->WorldToPixel(
            m_app.GetNDCModel()->ToLocal(point->getEasting(), point->getNorthing(), 0.0), x, y);
        // Rounded to the nearest pixel because a plain cast would cut the fraction off: 149.7
        // becomes 150, not 149.
        vl::ui::test::Tap(m_frame->GetVeltranoView(), CPoint(static_cast<int>(std::lround(x)),
                                                             static_cast<int>(std::lround(y))));
        ProcessEvents();
    }

    // Checks that the control exists and is visible before tapping, so a test cannot operate
    // something the user would not see. The inner call needs its full qualification because this
    // member hides the free function of the same name.
    static void Tap(CWnd* bar, UINT id)
    {
        CWnd* w = bar->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(w, nullptr) << id;
        ASSERT_TRUE(w->IsWindowVisible()) << id;
        CRect rc;
        // Client coordinates start at the control's own corner, as the tap is sent to the control
        // and not to the bar.
        w->GetClientRect(&rc);
        vl::ui::test::Tap(w, rc.CenterPoint());
        ProcessEvents();
    }

    // Replaces an edit's text key by key, then moves the focus on.
    static void Type(CWnd* bar, UINT id, const wchar_t* text)
    {
        CWnd* edit = bar->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(edit, nullptr);
        // The frame is the active window, as on the device, so the edit
        // hears that it has the focus.
        if (CFrameWnd* frame = edit->GetParentFrame())
            frame->SetActiveWindow();
        edit->SetFocus();
        // Selects the whole text, from 0 to the end (-1), so that the single backspace below
        // removes it. That also empties the box when the text to type is empty.
        edit->SendMessage(EM_SETSEL, 0, -1);
        vl::ui::test::PressKey(edit, VK_BACK);
        for (const wchar_t* c = text; *c; ++c)
            vl::ui::test::PressKey(edit, 0, *c);
        // This helper sets the focus on no other control. Where a line test needs the last box to
        // be left, it moves the focus itself.
        ProcessEvents();
    }

    // Puts the finger into a point box: it takes the focus.
    static void Focus(CWnd* bar, UINT id)
    {
        CWnd* edit = bar->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(edit, nullptr);
        // The frame is the active window, as on the device, so the edit
        // hears that it has the focus.
        if (CFrameWnd* frame = edit->GetParentFrame())
            frame->SetActiveWindow();
        // In the line bar the focused box is the one a tapped point goes to, so tests call this
        // before TapMarker.
        edit->SetFocus();
        ProcessEvents();
    }

    // The id must belong to a control of this bar, as the result of the lookup is used directly.
    static bool Enabled(CWnd* bar, UINT id) { return bar->GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }

    // A sketch counts as shown when its group exists under "sketch" and has children. A group that
    // was emptied but left in the tree reads as not shown, and so does a work area without any
    // sketch group.
    bool SketchShown(const char* name)
    {
        HSegment* sketch = m_app.GetNDCModel()->GetWorkarea()->Find("sketch");
        return sketch && sketch->Find(name) && !sketch->Find(name)->Children().empty();
    }

    // Every control of the bar lies within its first 400 pixels and inside it.
    static void ExpectWithinBar(CWnd* bar)
    {
        CRect client;
        bar->GetClientRect(&client);
        for (CWnd* w = bar->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
            // Hidden controls are passed over, as their place has no effect on what the user sees.
            if (!w->IsWindowVisible())
                continue;
            CRect rc;
            // The window rectangle is in screen coordinates and must be converted before it can be
            // compared with the bar's client area.
            w->GetWindowRect(&rc);
            bar->ScreenToClient(&rc);
            // The limit stays 400 on the 640 pixel screen as well. The right edge of a rectangle
            // is exclusive, so a control ending at 400 fills pixels up to 399.
            EXPECT_LE(rc.right, 400) << w->GetDlgCtrlID();
            EXPECT_GE(rc.left, 0) << w->GetDlgCtrlID();
            EXPECT_LE(rc.bottom, client.bottom) << w->GetDlgCtrlID();
        }
    }

    // The map fitted to the points in the room the bar leaves, then drawn.
    void Render(const std::string& name)
    {
        m_app.GetNDCView()->FitCamera(2);
        m_app.GetNDCView()->Update(1);
        // Lets pending layout and paint work finish, so the picture shows the state after the fit.
        ProcessEvents();
        const std::string path = ShotPath(name);
        ASSERT_TRUE(vl::ui::RenderToPng(m_frame, path));
        // Reached only when the picture was written, since the assertion above leaves the helper
        // otherwise.
        vl::test::KeepRendering(path);
    }
};

// ---- Point selection bar ---------------------------------------------------------------

// Each screen size on a program of its own: the application's map view
// belongs to one main frame.
class SelectBarsSizeTest : public SelectBarsTest, public ::testing::WithParamInterface<std::pair<int, int>> {};
// The suffix comes from comparing width and height: 480 by 640 is named Portrait, 640 by 480
// Landscape. Suffixes must be unique within the suite, so a third size would need a finer rule.
INSTANTIATE_TEST_SUITE_P(Screens, SelectBarsSizeTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) { return info.param.first > info.param.second ? "Landscape" : "Portrait"; });

// Follows one pick from opening to delivery. The frame's mode is 11 while the bar is open and 3
// once the requester has closed it.
TEST_P(SelectBarsSizeTest, APointTappedOnTheMapIsShownAndAccepted)
{
    const auto [w, h] = GetParam();
    MakeFrame(w, h, {{L"1", L"TREE"}, {L"2", L"FENCE"}, {L"3", L"MH"}});
    Requester requester(&m_frame);
    m_frame->ShowPointChooser(1, L"Inverse from", L"", &requester, 0, nullptr, 0);
    ProcessEvents();
    ASSERT_EQ(m_frame->GetCurrentMode(), 11);
    CSelectPointToolbar* bar = PointBar();
    ASSERT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(L"Inverse from"));
    EXPECT_FALSE(Enabled(bar, CSelectPointToolbar::IDC_ACCEPT));

    TapMarker(L"2");
    // Compares addresses, so the bar must hand out the store's own point and not a copy with the
    // same id.
    EXPECT_EQ(bar->GetSelectedPoint(), Points()->FindByName(L"2"));
    EXPECT_EQ(bar->GetTypedId(), CString(L"2"));
    // The text is read from the edit control too, because the typed id kept by the bar could be
    // right while the box shows something else.
    CString box;
    bar->GetDlgItem(CSelectPointToolbar::IDC_ID)->GetWindowText(box);
    EXPECT_EQ(box, CString(L"2"));
    EXPECT_EQ(bar->GetShownDescription(), CString(L"FENCE"));
    CString label;
    bar->GetDlgItem(CSelectPointToolbar::IDC_LABEL0)->GetWindowText(label);
    // Label and value are only required to be filled; their wording and number format are left
    // open here.
    EXPECT_FALSE(label.IsEmpty());
    EXPECT_FALSE(bar->GetShownValue(0).IsEmpty());
    EXPECT_TRUE(SketchShown(CSelectPointToolbar::kSketch));
    EXPECT_TRUE(Enabled(bar, CSelectPointToolbar::IDC_ACCEPT));
    // Nothing is delivered before accept.
    EXPECT_TRUE(requester.m_Codes.empty());
    ExpectWithinBar(bar);
    Render("select_point_bar_" + std::to_string(w) + "x" + std::to_string(h) + ".png");

    Tap(bar, CSelectPointToolbar::IDC_ACCEPT);
    // Exactly one entry: 2382 is the code the bar sends for an accepted point.
    ASSERT_EQ(requester.m_Codes, std::vector<int>{2382});
    EXPECT_EQ(requester.m_pPoint, Points()->FindByName(L"2"));
    // The requester closed the bar; the marker and the heads-up line went.
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    EXPECT_FALSE(SketchShown(CSelectPointToolbar::kSketch));
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString());
}

// Covers the switch that skips the accept button, then a cancel after a selection has been made.
// Both parts use the same bar and requester.
TEST_F(SelectBarsTest, AutoAcceptDeliversATapAtOnceAndCancelDeliversNoPoint)
{
    MakeFrame(480, 640, {{L"1", L""}, {L"2", L""}});
    Requester requester(&m_frame);
    m_frame->ShowPointChooser(1, L"Pick", L"", &requester, 0, nullptr, 0);
    ProcessEvents();
    CSelectPointToolbar* bar = PointBar();
    // The button toggles. The setting survives the closing of the bar, which is why the same tap
    // after the second opening turns it off again.
    Tap(bar, CSelectPointToolbar::IDC_AUTO_ACCEPT);
    EXPECT_EQ(bar->GetAutoAccept(), 1);
    TapMarker(L"1");
    ASSERT_EQ(requester.m_Codes, std::vector<int>{2382});
    EXPECT_EQ(requester.m_pPoint, Points()->FindByName(L"1"));

    // Cancel after a selection: code 2472 and no point, the marker gone.
    requester.m_Codes.clear();
    m_frame->ShowPointChooser(1, L"Pick", L"", &requester, 0, nullptr, 0);
    ProcessEvents();
    Tap(bar, CSelectPointToolbar::IDC_AUTO_ACCEPT);
    EXPECT_EQ(bar->GetAutoAccept(), 0);
    TapMarker(L"2");
    // With auto-accept off the tap only selects: the marker is drawn but the requester has heard
    // nothing yet.
    EXPECT_TRUE(requester.m_Codes.empty());
    EXPECT_TRUE(SketchShown(CSelectPointToolbar::kSketch));
    Tap(bar, CSelectPointToolbar::IDC_CANCEL);
    ASSERT_EQ(requester.m_Codes, std::vector<int>{2472});
    // The requester still held point 1 from the first part, so null here proves that the cancel
    // delivered its own empty result.
    EXPECT_EQ(requester.m_pPoint, nullptr);
    EXPECT_EQ(bar->GetSelectedPoint(), nullptr);
    EXPECT_FALSE(SketchShown(CSelectPointToolbar::kSketch));
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
}

// What a plain-function requester of the frame's pick bar heard: the
// picked point's id, "-" for none. The requester ends the pick itself.
std::vector<CString> g_plainPicks;
// The callback is a plain function and can carry no state of its own, so the frame to close
// reaches it through this global. Null makes it record without closing anything.
CMainFrame* g_plainPickFrame = nullptr;
void HearPlainPick(CgPoint* point)
{
    g_plainPicks.push_back(point ? point->getName() : CString(L"-"));
    if (g_plainPickFrame)
        g_plainPickFrame->ShowPickPointBar(0, nullptr, nullptr);
}

// The pick bar for a plain callback: the prompt on the map, a tapped
// point handed on with the bar closed by the callback's end of the mode,
// a cancel handed on as no point; ending the mode from outside closes the
// bar without a call.
TEST_F(SelectBarsTest, PickPointBarForAPlainCallback)
{
    MakeFrame(480, 640, {{L"1", L""}, {L"2", L""}});
    // Globals outlive a test, so the list is emptied here before the sizes and contents are
    // compared.
    g_plainPicks.clear();
    g_plainPickFrame = m_frame;
    m_frame->ShowPickPointBar(1, L"Pick the base point", &HearPlainPick);
    ProcessEvents();
    CSelectPointToolbar* bar = PointBar();
    ASSERT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(L"Pick the base point"));
    TapMarker(L"2");
    Tap(bar, CSelectPointToolbar::IDC_ACCEPT);
    // The callback ended the mode during the accept, so the bar is already hidden when the tap
    // returns.
    EXPECT_EQ(g_plainPicks, (std::vector<CString>{L"2"}));
    EXPECT_FALSE(bar->IsWindowVisible());

    m_frame->ShowPickPointBar(1, L"Pick the base point", &HearPlainPick);
    ProcessEvents();
    Tap(bar, CSelectPointToolbar::IDC_CANCEL);
    EXPECT_EQ(g_plainPicks, (std::vector<CString>{L"2", L"-"}));
    EXPECT_FALSE(bar->IsWindowVisible());

    m_frame->ShowPickPointBar(1, L"Pick the base point", &HearPlainPick);
    ProcessEvents();
    // Same call as in the callback, but made from outside. The count of two below shows that it
    // closes the bar without reporting a cancel.
    m_frame->ShowPickPointBar(0, nullptr, nullptr);
    ProcessEvents();
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_EQ(g_plainPicks.size(), 2u);
    // The frame belongs to this test's fixture; clearing the pointer keeps a later call of the
    // callback from using it.
    g_plainPickFrame = nullptr;
}

// Point 7 is not stored, so the opening text stays a mere text. The test then types a valid id and
// an invalid one to see the selection come and go.
TEST_F(SelectBarsTest, AnIdNamingNoStoredPointLeavesNothingToAccept)
{
    MakeFrame(480, 640, {{L"1", L"TREE"}, {L"2", L"FENCE"}});
    Requester requester(&m_frame);
    m_frame->ShowPointChooser(1, L"Pick", L"7", &requester, 0, nullptr, 0);
    ProcessEvents();
    CSelectPointToolbar* bar = PointBar();
    // The text given is the typed id and, with nothing selected, the result.
    EXPECT_EQ(bar->GetResultText(), CString(L"7"));
    EXPECT_EQ(bar->GetSelectedPoint(), nullptr);

    Type(bar, CSelectPointToolbar::IDC_ID, L"2");
    // The selection follows while typing; the box need not be left for the id to be looked up.
    ASSERT_EQ(bar->GetSelectedPoint(), Points()->FindByName(L"2"));
    EXPECT_EQ(bar->GetShownDescription(), CString(L"FENCE"));
    Type(bar, CSelectPointToolbar::IDC_ID, L"99");
    EXPECT_EQ(bar->GetSelectedPoint(), nullptr);
    EXPECT_EQ(bar->GetShownDescription(), CString());
    EXPECT_EQ(bar->GetShownValue(0), CString());
    EXPECT_FALSE(SketchShown(CSelectPointToolbar::kSketch));
    EXPECT_FALSE(Enabled(bar, CSelectPointToolbar::IDC_ACCEPT));
    // The focus stays in the edit while accept is disabled.
    EXPECT_EQ(CWnd::GetFocus(), bar->GetDlgItem(CSelectPointToolbar::IDC_ID));
    // Calls the method directly, past the disabled button, to show that accept itself delivers
    // nothing without a selected point.
    bar->Accept();
    EXPECT_TRUE(requester.m_Codes.empty());
    // The result falls back to the text given on opening, 7, and not to the 99 typed last.
    EXPECT_EQ(bar->GetResultText(), CString(L"7"));
    bar->Cancel();
}

// The services are replaced by lambdas, so both buttons can be tested without their dialogs.
// Highlight mode 0 is set first, so that the 1 seen during the pick must come from the opening
// call.
TEST_F(SelectBarsTest, TheListAndNewButtonsSelectAndTheMapsHighlightModeComesBack)
{
    MakeFrame(480, 640, {{L"1", L""}, {L"2", L"CP"}});
    CViewControlDlg* control = m_frame->GetViewControlBar();
    ASSERT_NE(control, nullptr);
    control->SetHighlightMode(0);
    int listRequests = 0;
    // Starts at a value the bar is not expected to pass, so the 1 checked later must have come
    // through the callback.
    int averagingList = -1;
    CSelectPointToolbar::Services services;
    // The lambdas refer to locals of this test, so the bar may call them only while the test body
    // runs.
    services.pickFromDatabase = [&](int averaging) {
        ++listRequests;
        averagingList = averaging;
        return Points()->FindByName(L"2");
    };
    // Fills in the point through the reference, as the real entry of a new point would, and
    // returns the store's result; the comparisons elsewhere in this file take 1 as stored.
    services.storeNewPoint = [&](Pnt& p) {
        p.SetIdTxt(L"9");
        p.x = kEast + 3.0;
        p.y = kNorth - 4.0;
        return m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    };
    CSelectPointToolbar* bar = PointBar();
    // Installed before the bar is opened, so the list and new buttons use them from the first tap.
    bar->SetServices(services);
    Requester requester(&m_frame);
    m_frame->ShowPointChooser(1, L"Pick", L"", &requester, 0, nullptr, 1);
    ProcessEvents();
    EXPECT_EQ(control->GetHighlightMode(), 1);

    Tap(bar, CSelectPointToolbar::IDC_LIST);
    EXPECT_EQ(listRequests, 1);
    // The last argument of ShowPointChooser, 1 here, is what the list callback receives.
    EXPECT_EQ(averagingList, 1);
    EXPECT_EQ(bar->GetSelectedPoint(), Points()->FindByName(L"2"));
    EXPECT_EQ(bar->GetShownDescription(), CString(L"CP"));

    // A new point is stored with its SP record and, with auto-accept on,
    // delivered at once.
    Tap(bar, CSelectPointToolbar::IDC_AUTO_ACCEPT);
    Tap(bar, CSelectPointToolbar::IDC_STORE_NEW);
    ASSERT_EQ(requester.m_Codes, std::vector<int>{2382});
    ASSERT_NE(requester.m_pPoint, nullptr);
    EXPECT_EQ(requester.m_pPoint->getName(), CString(L"9"));
    ASSERT_EQ(RawRecords("SP").size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // record begins with this text. The comma after the 9 rules out ids such as 90.
    EXPECT_EQ(RawRecords("SP")[0].rfind("SP,PN9,", 0), 0u) << RawRecords("SP")[0];
    EXPECT_EQ(control->GetHighlightMode(), 0);
}

// With no requester, the edit passed on opening takes the result: accepting writes the id into it
// and the frame returns to mode 3.
TEST_F(SelectBarsTest, AnEditBoxReceivesTheTappedPointsId)
{
    MakeFrame(640, 480, {{L"1", L""}, {L"A5", L""}});
    CEditEx edit;
    ASSERT_TRUE(edit.Create(WS_CHILD, CRect(0, 0, 80, 24), m_frame, 4711));
    edit.Init(0);
    m_frame->ShowPointChooser(1, L"Point", L"", nullptr, 0, &edit, 0);
    ProcessEvents();
    TapMarker(L"A5");
    Tap(PointBar(), CSelectPointToolbar::IDC_ACCEPT);
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"A5"));
    // Destroyed by hand while the frame, its parent window, still exists.
    edit.DestroyWindow();
}

// Picks points the project's store does not hold. With storeOthers 0 they are taken unchanged;
// with 1 a question decides whether the point is stored first, and a refusal leaves nothing
// selected.
TEST_F(SelectBarsTest, APointOutsideTheStoreIsTakenAsItIsOrStoredFirst)
{
    MakeFrame(480, 640, {{L"1", L""}});
    CgPoint vertex(L"Drawing point", kEast + 4.0, kNorth + 3.0, 50.0, L"KERB");
    vertex.SetKind(CSelectPointToolbar::kKindDrawingPoint);
    Object otherSet;
    CgPoint member(L"B7", kEast + 6.0, kNorth + 1.0, 51.0, L"BM");
    member.SetKind(CSelectPointToolbar::kKindModelPoint);
    // Gives the point an owner other than the project's store, which sets this case apart from the
    // drawing point above.
    member.SetOwner(&otherSet);
    CgPoint stored(L"1", 0.0, 0.0, 0.0);

    std::vector<CString> offered;
    CSelectPointToolbar::Services services;
    // Notes the id offered, then renames the point to 50, so the stored point can be told from the
    // picked one.
    services.storeNewPoint = [&](Pnt& p) {
        offered.push_back(p.GetIdTxt());
        p.SetIdTxt(L"50");
        return m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    };
    CSelectPointToolbar* bar = PointBar();
    bar->SetServices(services);
    Requester requester(&m_frame);

    struct Case {
        CgPoint* picked;
        int storeOthers;
        int answer;            // -1: no question expected
        const wchar_t* taken;  // id of the point then selected ("" none)
        bool storedPoint;      // the selection is the project's point 50
    } cases[] = {
        {&vertex, 0, -1, L"Drawing point", false},
        {&member, 0, -1, L"B7", false},
        {&vertex, 1, 0, L"", false},
        {&member, 1, 1, L"50", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vl::enc::ToUtf8(c.picked->getName().GetString())) + " " +
                     std::to_string(c.storeOthers));
        // Answers and shown prompts are kept between cases, so both logs are cleared for the
        // counts below to cover this case alone.
        CPrompt::ResetTestHook();
        offered.clear();
        m_frame->ShowPointChooser(1, L"Stake point", L"", &requester, c.storeOthers, nullptr, 0);
        // The answer must be in place before the pick, because the question is asked inside
        // Notify.
        if (c.answer >= 0)
            CPrompt::ScriptAnswer(c.answer);
        // Hands the point over directly, as these two points are not in the store and so cannot be
        // found by TapMarker.
        EXPECT_EQ(bar->Notify(2382, c.picked, nullptr, 2), 1);
        // An assertion, since the entry at index 0 is read next when a question was expected.
        ASSERT_EQ(CPrompt::Shown().size(), c.answer >= 0 ? 1u : 0u);
        if (c.answer >= 0) {
            EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Stake point"));
            EXPECT_EQ(CPrompt::Shown()[0].message,
                      CString(CLoadStr(c.picked == &vertex ? CSelectPointToolbar::IDS_DRAWING_POINT
                                                            : CSelectPointToolbar::IDS_OTHER_COLLECTION)));
        }
        EXPECT_EQ(offered.size(), c.answer == 1 ? 1u : 0u);
        EXPECT_EQ(bar->GetTypedId(), CString(c.taken));
        // Three outcomes: the newly stored project point, the very object picked, or nothing after
        // a refusal.
        if (c.storedPoint)
            EXPECT_EQ(bar->GetSelectedPoint(), Points()->FindByName(L"50"));
        else if (*c.taken)
            EXPECT_EQ(bar->GetSelectedPoint(), c.picked);
        else
            EXPECT_EQ(bar->GetSelectedPoint(), nullptr);
        // Ends the pick through the requester, so the next case starts from a closed bar.
        bar->Cancel();
    }
    ASSERT_NE(Points()->FindByName(L"50"), nullptr);
    // Of the four cases only the last one stores a point, hence a single record.
    EXPECT_EQ(RawRecords("SP").size(), 1u);
}

// ---- Line selection bar ----------------------------------------------------------------

TEST_P(SelectBarsSizeTest, ALineByTappedPointsIsPreviewedAndAccepted)
{
    const auto [w, h] = GetParam();
    MakeFrame(w, h, {{L"1", L""}});
    StoreAt(L"S", -20.0, 0.0);
    StoreAt(L"E", 20.0, 0.0);
    // Seen from C, point S bears 296.6 and E 63.4 degrees. Clockwise from S to E the arc therefore
    // turns 126.9 degrees, and after the reversal, from E to S, 233.1 degrees.
    StoreAt(L"C", 0.0, -10.0);
    // The three points were stored after the frame was made, so the camera is fitted again to
    // bring their markers where they can be tapped.
    m_app.GetNDCView()->FitCamera(2);
    m_frame->ShowSelectLineToolbar(1, nullptr, 0);
    ProcessEvents();
    ASSERT_EQ(m_frame->GetCurrentMode(), 12);
    CSelectLineToolbar* bar = LineBar();
    ASSERT_TRUE(bar->IsWindowVisible());
    // The bar opens on figures; kind and method are set explicitly to reach the three point boxes.
    EXPECT_EQ(bar->GetKind(), CSelectLineToolbar::KIND_FIGURE);
    EXPECT_FALSE(Enabled(bar, CSelectLineToolbar::IDC_ACCEPT));
    bar->SelectKind(CSelectLineToolbar::KIND_POINTS);
    bar->SelectMethod(CSelectLineToolbar::METHOD_ARC_CW);
    ProcessEvents();
    CString label;
    // The caption of the third box depends on the method: for an arc by direction it asks for the
    // centre.
    bar->GetDlgItem(CSelectLineToolbar::IDC_THIRD_LABEL)->GetWindowText(label);
    EXPECT_EQ(label, CString(CLoadStr(CSelectLineToolbar::IDS_LABEL_CENTRE)));

    // Each point box in turn takes a tapped point.
    Focus(bar, CSelectLineToolbar::IDC_POINT1);
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(CLoadStr(CSelectLineToolbar::IDS_HUD_POINT1)));
    TapMarker(L"S");
    Focus(bar, CSelectLineToolbar::IDC_POINT2);
    TapMarker(L"E");
    EXPECT_FALSE(Enabled(bar, CSelectLineToolbar::IDC_ACCEPT));   // the centre is missing
    Focus(bar, CSelectLineToolbar::IDC_POINT3);
    TapMarker(L"C");
    EXPECT_EQ(bar->GetPointId(1), CString(L"S"));
    EXPECT_EQ(bar->GetPointId(2), CString(L"E"));
    EXPECT_EQ(bar->GetPointId(3), CString(L"C"));
    EXPECT_EQ(bar->IsLineDefined(), 1);
    EXPECT_TRUE(SketchShown(CSelectLineToolbar::kSketch));
    EXPECT_TRUE(Enabled(bar, CSelectLineToolbar::IDC_ACCEPT));
    ExpectWithinBar(bar);
    Render("select_line_bar_" + std::to_string(w) + "x" + std::to_string(h) + ".png");

    // Reverse swaps the two ends only.
    Tap(bar, CSelectLineToolbar::IDC_REVERSE);
    EXPECT_EQ(bar->GetPointId(1), CString(L"E"));
    EXPECT_EQ(bar->GetPointId(2), CString(L"S"));
    EXPECT_EQ(bar->GetPointId(3), CString(L"C"));

    Tap(bar, CSelectLineToolbar::IDC_ACCEPT);
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    EXPECT_FALSE(SketchShown(CSelectLineToolbar::kSketch));
    // Read after the bar has closed: the result must survive accept for the caller to fetch it.
    FigInfo* figure = bar->GetResultFigure();
    ASSERT_NE(figure, nullptr);
    // The nodes run start, centre, end, so the third point typed is the middle one of the figure.
    ASSERT_EQ(figure->Count(), 3);
    EXPECT_EQ(figure->First()->point.GetIdTxt(), CString(L"E"));
    EXPECT_EQ(figure->First()->next->point.GetIdTxt(), CString(L"C"));
    EXPECT_EQ(figure->Last()->point.GetIdTxt(), CString(L"S"));
    // From E clockwise about C to S is more than half a circle (b = 233
    // degrees): the direction test gives 1, the centre kind 2.
    EXPECT_EQ(figure->First()->next->nodeKind, CFigures::SEG_ARC_LONG);
}

TEST_F(SelectBarsTest, OppositePointsAboutTheCentreGiveKindOneOrTwoByMethod)
{
    // b = 180: start and end on opposite sides of the centre.
    const Pnt start(L"S", 90.0, 100.0, 0.0), centre(L"C", 100.0, 100.0, 0.0), end(L"E", 110.0, 100.0, 0.0);
    // From the centre, S bears 270 and E 90 degrees, exactly half a circle. The last argument
    // decides this tie: 1 reports a major arc, 0 and 2 do not.
    EXPECT_EQ(CFigures::IsMajorArc(start, centre, end, 0), 0);
    EXPECT_EQ(CFigures::IsMajorArc(start, centre, end, 1), 1);
    EXPECT_EQ(CFigures::IsMajorArc(start, centre, end, 2), 0);
    // A quarter turn clockwise (b = 90) and its counter-clockwise reading (270).
    const Pnt north(L"N", 100.0, 110.0, 0.0);
    // North bears 0 and E 90 degrees. Read clockwise that is a 90 degree turn and minor, the other
    // way 270 and major.
    EXPECT_EQ(CFigures::IsMajorArc(north, centre, end, 0), 0);
    EXPECT_EQ(CFigures::IsMajorArc(north, centre, end, 1), 1);

    MakeFrame(480, 640, {{L"1", L""}});
    StoreAt(L"S", -10.0, 0.0);
    StoreAt(L"C", 0.0, 0.0);
    StoreAt(L"E", 10.0, 0.0);
    // The same three points give a short arc clockwise and a long one counter-clockwise, although
    // both turn through 180 degrees.
    for (const auto& [method, kind] : {std::pair{CSelectLineToolbar::METHOD_ARC_CW, CFigures::SEG_ARC_SHORT},
                                       std::pair{CSelectLineToolbar::METHOD_ARC_CCW, CFigures::SEG_ARC_LONG}}) {
        SCOPED_TRACE(method);
        m_frame->ShowSelectLineToolbar(1, nullptr, 0);
        CSelectLineToolbar* bar = LineBar();
        bar->SelectKind(CSelectLineToolbar::KIND_POINTS);
        bar->SelectMethod(method);
        Type(bar, CSelectLineToolbar::IDC_POINT1, L"S");
        Type(bar, CSelectLineToolbar::IDC_POINT2, L"E");
        Type(bar, CSelectLineToolbar::IDC_POINT3, L"C");
        // Typing into one box leaves the one before it; the last box has no successor, so the
        // focus is moved to the kind list to have its id taken over.
        bar->GetDlgItem(CSelectLineToolbar::IDC_KIND)->SetFocus();
        ProcessEvents();
        ASSERT_EQ(bar->IsLineDefined(), 1);
        bar->Accept();
        ASSERT_NE(bar->GetResultFigure(), nullptr);
        ASSERT_EQ(bar->GetResultFigure()->Count(), 3);
        EXPECT_EQ(bar->GetResultFigure()->First()->next->nodeKind, kind);
    }
}

// Checks the refusals for three points in line and for coincident points, next to inputs that
// differ little but do define a line.
TEST_F(SelectBarsTest, PointsInLineOrCoincidentDefineNoArc)
{
    // The fixture's points lie on one diagonal, 10 m apart.
    MakeFrame(640, 480, {{L"1", L""}, {L"2", L""}, {L"3", L""}});
    // A hundredth of a millimetre away: the coordinates differ, yet the bar must treat the two as
    // one point.
    StoreAt(L"1B", 0.00001, 0.0);   // on top of point 1
    // Lies off the diagonal, so an arc from 1 to 3 through it exists.
    StoreAt(L"Q", 10.0, -10.0);
    struct Case {
        int method;
        // In the order of the boxes: start, end, then the third point, which is the point passed
        // through or the centre, depending on the method.
        const wchar_t* ids[3];
        UINT message;   // 0: a line is defined
    } cases[] = {
        {CSelectLineToolbar::METHOD_THROUGH, {L"1", L"3", L"2"}, CSelectLineToolbar::IDS_NO_ARC_IN_LINE},
        {CSelectLineToolbar::METHOD_THROUGH, {L"1", L"2", L"1B"}, CSelectLineToolbar::IDS_NO_ARC_COINCIDENT},
        {CSelectLineToolbar::METHOD_THROUGH, {L"1", L"3", L"Q"}, 0},
        // About a centre: ends on the same side of it make no arc, ends on
        // opposite sides half a circle.
        {CSelectLineToolbar::METHOD_ARC_CW, {L"2", L"3", L"1"}, CSelectLineToolbar::IDS_NO_ARC_IN_LINE},
        {CSelectLineToolbar::METHOD_ARC_CCW, {L"1", L"3", L"2"}, 0},
        {CSelectLineToolbar::METHOD_ARC_CW, {L"2", L"3", L"2"}, CSelectLineToolbar::IDS_NO_ARC_COINCIDENT},
        {CSelectLineToolbar::METHOD_LINE, {L"1", L"3", L""}, 0},
    };
    m_frame->ShowSelectLineToolbar(1, nullptr, 0);
    CSelectLineToolbar* bar = LineBar();
    bar->SelectKind(CSelectLineToolbar::KIND_POINTS);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + " " + vl::enc::ToUtf8(c.ids[0]) + vl::enc::ToUtf8(c.ids[1]) +
                     vl::enc::ToUtf8(c.ids[2]));
        bar->SelectMethod(c.method);
        const UINT edits[3] = {CSelectLineToolbar::IDC_POINT1, CSelectLineToolbar::IDC_POINT2,
                               CSelectLineToolbar::IDC_POINT3};
        // A straight line has no third point, so its third box is left alone.
        for (int i = 0; i < (c.method == CSelectLineToolbar::METHOD_LINE ? 2 : 3); ++i)
            Type(bar, edits[i], c.ids[i]);
        bar->GetDlgItem(CSelectLineToolbar::IDC_KIND)->SetFocus();
        ProcessEvents();
        // One condition seen in four places: the line state, the accept button, the message and
        // the visibility of the info field must agree.
        EXPECT_EQ(bar->IsLineDefined(), c.message ? 0 : 1);
        EXPECT_EQ(Enabled(bar, CSelectLineToolbar::IDC_ACCEPT), c.message == 0);
        EXPECT_EQ(bar->GetMessage(), c.message ? CString(CLoadStr(c.message)) : CString());
        EXPECT_EQ(bar->GetDlgItem(CSelectLineToolbar::IDC_INFO)->IsWindowVisible(), c.message != 0);
        // Holds for the first case alone, so the picture is made once.
        if (c.message == CSelectLineToolbar::IDS_NO_ARC_IN_LINE && c.method == CSelectLineToolbar::METHOD_THROUGH)
            Render("select_line_bar_in_line.png");
    }
    bar->Cancel();
    EXPECT_EQ(bar->GetResultFigure(), nullptr);
}

// An unknown id is reported when its box is left, and the focus returns there so that the user can
// correct it.
TEST_F(SelectBarsTest, AnIdThatNamesNoPointIsAnnouncedAndKeepsTheFocus)
{
    MakeFrame(480, 640, {{L"1", L""}, {L"2", L""}});
    m_frame->ShowSelectLineToolbar(1, nullptr, 0);
    CSelectLineToolbar* bar = LineBar();
    bar->SelectKind(CSelectLineToolbar::KIND_POINTS);
    // Clears what earlier prompts left, so the count of one below belongs to id 77.
    CPrompt::ResetTestHook();
    Type(bar, CSelectLineToolbar::IDC_POINT1, L"77");
    bar->GetDlgItem(CSelectLineToolbar::IDC_POINT2)->SetFocus();
    ProcessEvents();
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    // Back in the frame after the message, the box with the wrong id has the
    // focus.
    m_frame->SetActiveWindow();
    ProcessEvents();
    EXPECT_EQ(CWnd::GetFocus(), bar->GetDlgItem(CSelectLineToolbar::IDC_POINT1));
    EXPECT_EQ(bar->GetPoint(1), nullptr);
    // Switching the kind clears every id and result.
    Type(bar, CSelectLineToolbar::IDC_POINT1, L"1");
    // Going to another kind and back is enough; the ids are not restored on return.
    bar->SelectKind(CSelectLineToolbar::KIND_FIGURE);
    bar->SelectKind(CSelectLineToolbar::KIND_POINTS);
    EXPECT_EQ(bar->GetPointId(1), CString());
    // Starts with a text that cannot be mistaken for the result, so the comparison proves that the
    // control was really read.
    CString box = L"x";
    bar->GetDlgItem(CSelectLineToolbar::IDC_POINT1)->GetWindowText(box);
    EXPECT_EQ(box, CString());
    bar->Cancel();
}

// A figure of three stored points: 1 -> 2 straight, then an arc through 3 to 4.
struct FigureFixture {
    FigInfo figure;
    // Pointers to the nodes inside the figure above, valid as long as this object lives. Tests
    // compare against them to see which node the bar picked.
    SegmentPnt* nodes[4] = {};
    // The kind is written to the figure's source, which lets a test build a drawing line with the
    // same geometry.
    FigureFixture(double e, double n, int kind = 0)
    {
        figure.source = kind;
        figure.name = L"KERB";
        // The last three points form half a circle: from (30, 0) over (40, 10) to (50, 0), centre
        // (40, 0) and radius 10.
        const double xy[4][2] = {{0, 0}, {30, 0}, {40, 10}, {50, 0}};
        const short kinds[4] = {0, 0, 3, 0};
        for (int i = 0; i < 4; ++i) {
            // Only the third node, on the arc, gets non-zero values for its kind and the argument
            // after it.
            nodes[i] = figure.Append(e + xy[i][0], n + xy[i][1], 100.0, kinds[i], kinds[i] ? 2 : 0, 0);
            nodes[i]->point.SetIdTxt(std::to_wstring(i + 1).c_str());
        }
    }
};

// Goes through one figure as a whole, then its arc as a segment, reversed and handed over, and
// ends with the kinds of figure that are refused.
TEST_F(SelectBarsTest, FiguresAndSegmentsAreDescribedRefusedReversedAndHandedOver)
{
    MakeFrame(480, 640, {{L"1", L""}});
    FigureFixture line(kEast, kNorth);
    m_frame->ShowSelectLineToolbar(1, nullptr, 0);
    CSelectLineToolbar* bar = LineBar();
    EXPECT_EQ(m_frame->GetSelectReceiver(), static_cast<Object*>(bar));

    // Kind 1: the whole figure, its ends and length.
    bar->Notify(2382, line.nodes[1], nullptr, CSelectLineToolbar::kSelectFigure);
    EXPECT_EQ(bar->GetResultFigure(), &line.figure);
    EXPECT_EQ(bar->IsLineDefined(), 1);
    // The full length is 30 m of straight line plus 31.416 m of arc, 61.416 m together.
    const double arc = 3.14159265358979323846 * 10.0;   // half a circle of radius 10
    CString expected;
    expected.Format(L"Tap a figure in the map.\nFigure KERB\nFrom point 1  to point 4\nLength %s",
                    static_cast<LPCTSTR>(m_app.GetUtil()->FormatDistance(30.0 + arc, DistanceFormat{})));
    EXPECT_EQ(bar->GetInfoText(), expected);
    EXPECT_TRUE(SketchShown(CSelectLineToolbar::kSketch));
    Render("select_line_bar_figure.png");

    // Kind 2: the arc segment; accept hands over a temporary figure of it.
    bar->SelectKind(CSelectLineToolbar::KIND_SEGMENT);
    // Changing the kind drops the figure picked before, so it must be picked again as a segment.
    EXPECT_EQ(bar->GetResultFigure(), nullptr);
    // The node given is the start of the segment. Node 2 begins the arc, whose segment runs past
    // the node on the arc to 4.
    bar->Notify(2382, line.nodes[1], nullptr, CSelectLineToolbar::kSelectFigure);
    EXPECT_NE(bar->GetInfoText().Find(L"From point 2  to point 4"), -1) << vl::enc::ToUtf8(bar->GetInfoText().GetString());
    bar->Reverse();
    // Reversed, the same segment starts at 4 and runs to 2.
    EXPECT_EQ(bar->GetPickedSegment(), line.nodes[3]);
    // Reversing turns round the picked figure itself, not a copy: its first node is now the former
    // last one.
    EXPECT_EQ(line.figure.First(), line.nodes[3]);
    bar->Accept();
    FigInfo* handed = bar->GetResultFigure();
    ASSERT_NE(handed, nullptr);
    // The whole figure must not be handed over here, since the user chose one segment of it.
    ASSERT_NE(handed, &line.figure);
    // The arc needs its middle node to be defined, so the segment has three nodes: 4, 3 and 2.
    ASSERT_EQ(handed->Count(), 3);
    EXPECT_EQ(handed->First()->point.GetIdTxt(), CString(L"4"));
    EXPECT_EQ(handed->First()->next->nodeKind, CFigures::SEG_ON_ARC);
    EXPECT_EQ(handed->Last()->point.GetIdTxt(), CString(L"2"));

    // A drawing line is refused as a segment, a spline figure as anything.
    FigureFixture drawing(kEast, kNorth, CSelectLineToolbar::kDrawingFigureType);
    FigureFixture spline(kEast, kNorth);
    // A single spline node is enough for the whole figure to be refused, even when another part is
    // tapped: the cases below pick the first node.
    spline.nodes[2]->nodeKind = CFigures::SEG_SPLINE;
    struct Case {
        int kind;
        FigureFixture* pick;
        UINT message;
    } cases[] = {
        {CSelectLineToolbar::KIND_SEGMENT, &drawing, CSelectLineToolbar::IDS_DRAWING_LINE_REFUSED},
        {CSelectLineToolbar::KIND_FIGURE, &drawing, 0},
        {CSelectLineToolbar::KIND_FIGURE, &spline, CSelectLineToolbar::IDS_SPLINE_REFUSED},
        {CSelectLineToolbar::KIND_SEGMENT, &spline, CSelectLineToolbar::IDS_SPLINE_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Opened anew for each case, so no message or result of the case before can satisfy the
        // checks.
        m_frame->ShowSelectLineToolbar(1, nullptr, 0);
        bar->SelectKind(c.kind);
        bar->Notify(2382, c.pick->nodes[0], nullptr, CSelectLineToolbar::kSelectFigure);
        EXPECT_EQ(bar->GetMessage(), c.message ? CString(CLoadStr(c.message)) : CString());
        EXPECT_EQ(bar->IsLineDefined(), c.message ? 0 : 1);
        EXPECT_EQ(bar->GetResultFigure(), c.message ? nullptr : &c.pick->figure);
        if (c.message) {
            // The refusal is also part of the info text the user reads, not just of the stored
            // message.
            EXPECT_NE(bar->GetInfoText().Find(CString(CLoadStr(c.message))), -1);
        }
        bar->Cancel();
    }
}

// The last argument of the opening call limits the bar to segments of a figure.
TEST_F(SelectBarsTest, SegmentOnlyOffersOneKindAndNoReverse)
{
    MakeFrame(480, 640, {{L"1", L""}});
    FigureFixture line(kEast, kNorth);
    m_frame->ShowSelectLineToolbar(1, nullptr, 1);
    CSelectLineToolbar* bar = LineBar();
    auto* kinds = static_cast<CComboBox*>(bar->GetDlgItem(CSelectLineToolbar::IDC_KIND));
    ASSERT_EQ(kinds->GetCount(), 1);
    EXPECT_EQ(static_cast<int>(kinds->GetItemData(0)), CSelectLineToolbar::KIND_SEGMENT);
    EXPECT_EQ(bar->GetKind(), CSelectLineToolbar::KIND_SEGMENT);
    // A kind that is not offered is ignored, and the bar stays on segments.
    bar->SelectKind(CSelectLineToolbar::KIND_FIGURE);
    EXPECT_EQ(bar->GetKind(), CSelectLineToolbar::KIND_SEGMENT);
    bar->Notify(2382, line.nodes[0], nullptr, CSelectLineToolbar::kSelectFigure);
    EXPECT_EQ(bar->IsLineDefined(), 1);
    // Stays disabled although a segment is defined, so the caller gets the direction the figure
    // has.
    EXPECT_FALSE(Enabled(bar, CSelectLineToolbar::IDC_REVERSE));
    bar->Cancel();
    // The next opening without the flag offers all four kinds again.
    m_frame->ShowSelectLineToolbar(1, nullptr, 0);
    // The list pointer fetched earlier is used again, as reopening the bar refills the same
    // control.
    EXPECT_EQ(kinds->GetCount(), 4);
    bar->Cancel();
}

// Tapping the same alignment twice must select the existing entry and add no second one.
TEST_F(SelectBarsTest, ATappedAlignmentIsListedOnce)
{
    MakeFrame(480, 640, {{L"1", L""}});
    Alignment road;
    road.setName(L"Main Street");
    m_frame->ShowSelectLineToolbar(1, nullptr, 0);
    CSelectLineToolbar* bar = LineBar();
    bar->SelectKind(CSelectLineToolbar::KIND_ALIGNMENT);
    EXPECT_EQ(m_app.GetNDCView()->GetHudText(), CString(CLoadStr(CSelectLineToolbar::IDS_HUD_ALIGNMENT)));
    auto* list = static_cast<CComboBox*>(bar->GetDlgItem(CSelectLineToolbar::IDC_ALIGNMENT));
    for (int i = 0; i < 2; ++i)
        bar->Notify(2382, &road, nullptr, CSelectLineToolbar::kSelectAlignment);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetCurSel(), 0);
    // The list entry must lead back to the tapped object itself, not to another one of the same
    // name.
    EXPECT_EQ(bar->GetAlignment(), &road);
    EXPECT_EQ(bar->IsLineDefined(), 1);
    bar->Accept();
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    // The choice outlasts the closing of the bar, so the caller can read it after accept.
    EXPECT_EQ(bar->GetAlignment(), &road);
}

} // namespace
