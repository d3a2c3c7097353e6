// The drawing bar on the program's frame: courses and arcs stored against
// analytic geometry, the turn buttons, undo, a reused point, the figure the
// steps extend, the laser meter's message from another thread, the store
// dialog's cancel on an arc, and the bar at both screen shapes.
#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "PersonInput.h"
#include "ConstInspManager.h"
#include "DrawToolbar.h"
#include "Figures.h"
#include "LoadStr.h"
#include "PointsFrameFixture.h"
#include "Prompt.h"
#include "ProjectFigures.h"
#include "T2.h"
#include "UiTestHooks.h"

#include <cmath>
#include <thread>

namespace {

constexpr double kDrawPi = 3.14159265358979323846;

class DrawBarTest : public PointsFrameTest {
protected:
    CDrawToolbar* Bar() { return dynamic_cast<CDrawToolbar*>(m_frame->GetCreatedBarByTemplate(CDrawToolbar::IDD)); }

    // The frame at w x h with the start point "S" (and "Q" 10 m off it),
    // the bar open on S.
    void Open(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {{L"S", L""}, {L"Q", L""}});
        if (HasFatalFailure())
            return;
        ASSERT_NE(Bar(), nullptr);
        m_frame->ShowDrawToolbar(1, m_app.GetPnts()->LookupPoint(L"S"));
        vl::ui::test::ProcessEvents();
        ASSERT_EQ(Bar()->GetPointA(), CString(L"S"));
    }
    // Types a value into a field and leaves it, as a person does.
    void Type(UINT id, const wchar_t* text)
    {
        CWnd* field = Bar()->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(field, nullptr);
        field->SetWindowText(text);
        Bar()->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0x200), reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
    }
    // Taps a button of the bar (it must be shown and enabled).
    void Click(UINT id) { TapAsPerson(Bar()->GetDlgItem(static_cast<int>(id))); }
    // Renders the frame with the bar in modes 0, 1 and 4.
    void RenderModes(const char* shape);
    CgPoint* P(const CString& id) { return m_app.GetPnts()->LookupPoint(id); }
    int PointCount() { return static_cast<int>(Points()->GetCount()); }
};

// Courses and arcs (delta, length and chord; clockwise and counter-
// clockwise) from S at (kEast, kNorth): the stored end and centre agree
// with the analytic values to 0.1 mm, and each step writes its "OB".
TEST_F(DrawBarTest, StepsStoreEndAndCentreAtTheAnalyticPositions)
{
    Open();
    if (HasFatalFailure())
        return;
    struct Step {
        int mode, kind, rotation;
        double direction, a, b;   // course: distance; arc: radius, curve value
    };
    const Step steps[] = {
        {0, 0, 0, 30.0, 25.0, 0},  {0, 0, 0, 250.0, 7.5, 0}, {1, 0, 0, 0.0, 20.0, 90.0},
        {1, 0, 1, 45.0, 15.0, 60.0}, {1, 1, 0, 120.0, 30.0, 40.0}, {1, 1, 1, 300.0, 12.0, 10.0},
        {1, 2, 0, 200.0, 50.0, 30.0}, {1, 2, 1, 10.0, 8.0, 12.0},
    };
    int records = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "mode " << s.mode << " kind " << s.kind << " rotation " << s.rotation);
        CgPoint* start = P(Bar()->GetPointA());
        ASSERT_NE(start, nullptr);
        const double e0 = start->getEasting(), n0 = start->getNorthing();
        Bar()->SetDrawMode(s.mode);
        CString text;
        text.Format(L"%.6f", s.direction);
        if (s.mode == 0) {
            Type(CDrawToolbar::IDC_DIRECTION, text);
            CString d;
            d.Format(L"%.4f", s.a);
            Type(CDrawToolbar::IDC_DISTANCE, d);
        } else {
            Bar()->SetCurveKind(s.kind);
            Click(s.rotation == 0 ? CDrawToolbar::IDC_CLOCKWISE : CDrawToolbar::IDC_COUNTER_CLOCKWISE);
            Type(CDrawToolbar::IDC_START_DIRECTION, text);
            CString r, v;
            r.Format(L"%.4f", s.a);
            v.Format(L"%.4f", s.b);
            Type(CDrawToolbar::IDC_RADIUS, r);
            Type(CDrawToolbar::IDC_CURVE_VALUE, v);
        }
        ASSERT_EQ(Bar()->IsPreviewValid(), 1);
        const int before = PointCount();
        Click(CDrawToolbar::IDC_STORE);
        const DrawUndo* step = Bar()->GetLastUndo();
        ASSERT_NE(step, nullptr);
        CgPoint* end = P(step->endId);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Bar()->GetPointA(), step->endId);
        const double az = s.direction * kDrawPi / 180.0;
        double e = 0, n = 0, ce = 0, cn = 0, endDir = s.direction;
        if (s.mode == 0) {
            e = e0 + s.a * std::sin(az);
            n = n0 + s.a * std::cos(az);
            EXPECT_EQ(PointCount(), before + 1);
        } else {
            const double R = s.a;
            const double delta = s.kind == 0 ? s.b * kDrawPi / 180.0
                                 : s.kind == 1 ? s.b / R
                                               : 2.0 * std::asin(s.b / (2.0 * R));
            const double side = s.rotation == 0 ? 1.0 : -1.0;   // centre to the right when clockwise
            ce = e0 + R * std::sin(az + side * kDrawPi / 2);
            cn = n0 + R * std::cos(az + side * kDrawPi / 2);
            const double back = az - side * kDrawPi / 2 + side * delta;   // from the centre to the end
            e = ce + R * std::sin(back);
            n = cn + R * std::cos(back);
            endDir = s.direction + side * delta * 180.0 / kDrawPi;
            CgPoint* centre = P(step->centreId);
            ASSERT_NE(centre, nullptr);
            EXPECT_NEAR(centre->getEasting(), ce, 1e-4);
            EXPECT_NEAR(centre->getNorthing(), cn, 1e-4);
            EXPECT_EQ(PointCount(), before + 2);
        }
        EXPECT_NEAR(end->getEasting(), e, 1e-4);
        EXPECT_NEAR(end->getNorthing(), n, 1e-4);
        const double turn = std::remainder(Bar()->GetDirection() - endDir, 360.0);
        EXPECT_NEAR(turn, 0.0, 1e-7);
        ++records;
        const std::vector<std::string> ob = RawRecords("OB");
        ASSERT_EQ(static_cast<int>(ob.size()), records);
        EXPECT_NE(ob.back().find(",FP" + vl::enc::ToUtf8(step->endId.GetString()) + ","), std::string::npos)
            << ob.back();
    }
}

// With construction inspection on, a step adds nodes only for the current
// event: without one the surveyor is asked first and declining stores
// nothing; with one, a topo code outside the library is asked for and
// declining stores nothing either.
TEST_F(DrawBarTest, InspectionStepsNeedAnEventAndALibraryCode)
{
    Open();
    if (HasFatalFailure())
        return;
    m_app.m_ConstInspEnable = 1;
    Bar()->SetDrawMode(0);
    Type(CDrawToolbar::IDC_DIRECTION, L"45");
    Type(CDrawToolbar::IDC_DISTANCE, L"10");
    ASSERT_EQ(Bar()->IsPreviewValid(), 1);
    const int before = PointCount();
    CPrompt::ScriptAnswer(IDCANCEL);
    Click(CDrawToolbar::IDC_STORE);
    EXPECT_EQ(PointCount(), before);
    EXPECT_EQ(Bar()->GetLastUndo(), nullptr);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(ConstInspManager::IDS_ASK_EVENT)));

    ConstInspManager* manager = m_app.GetConstInspManager();
    ASSERT_NE(manager, nullptr);
    manager->LoadEvents(CString());
    auto event = std::make_unique<ConstInspEvent>();
    event->SetId(L"20260512-01");
    manager->GetEvents()->SetCurrent(manager->GetEvents()->Append(std::move(event)));
    CPrompt::ScriptAnswer(IDCANCEL);
    Click(CDrawToolbar::IDC_STORE);
    EXPECT_EQ(PointCount(), before);
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"A valid code must be selected"), -1);
    m_app.m_ConstInspEnable = 0;
}

// The turn buttons snap by the snap angle into [0, 360).
TEST_F(DrawBarTest, TurnButtonsWrapAroundNorth)
{
    Open();
    if (HasFatalFailure())
        return;
    Bar()->SetDrawMode(0);
    vl::test::ChooseByData(Bar(), CDrawToolbar::IDC_SNAP, 30);
    ASSERT_DOUBLE_EQ(Bar()->GetSnapAngle(), 30.0);
    Type(CDrawToolbar::IDC_DIRECTION, L"350");
    Click(CDrawToolbar::IDC_TURN_RIGHT);
    EXPECT_NEAR(Bar()->GetDirection(), 20.0, 1e-9);
    Type(CDrawToolbar::IDC_DIRECTION, L"10");
    Click(CDrawToolbar::IDC_TURN_LEFT);
    EXPECT_NEAR(Bar()->GetDirection(), 340.0, 1e-9);
    // A typed angle that is none of the entries turns by itself.
    CWnd* snap = Bar()->GetDlgItem(CDrawToolbar::IDC_SNAP);
    snap->SetWindowText(L"15");
    Bar()->SendMessage(WM_COMMAND, MAKELONG(CDrawToolbar::IDC_SNAP, CBN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(snap->GetSafeHwnd()));
    ASSERT_DOUBLE_EQ(Bar()->GetSnapAngle(), 15.0);
    Click(CDrawToolbar::IDC_TURN_RIGHT);
    EXPECT_NEAR(Bar()->GetDirection(), 355.0, 1e-9);
    CString shown;
    snap->GetWindowText(shown);
    EXPECT_EQ(shown.Left(2), CString(L"15"));
}

// Mode 4 joins stored points by each connect type: the figure's nodes carry
// the kind of the segment (a centre the shorter or longer way by the
// chosen sense, a point on the arc, a smooth end).
TEST_F(DrawBarTest, ConnectTypesAddTheirNodeKinds)
{
    Open();
    if (HasFatalFailure())
        return;
    const struct {
        const wchar_t* id;
        double de, dn;
    } extra[] = {{L"W", 0.0, -30.0}, {L"E", 20.0, -30.0}, {L"M", 10.0, -30.0}, {L"T", 10.0, -20.0}};
    for (const auto& p : extra)
        ASSERT_EQ(m_app.GetPnts()->StorePoint(Pnt(p.id, kEast + p.de, kNorth + p.dn, 100.0), 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0, nullptr),
                  1);
    const struct {
        int type;
        const wchar_t* c;
        std::vector<int> kinds;   // of the figure's nodes, first to last
    } cases[] = {
        {0, nullptr, {0, 0}},
        {1, L"M", {0, 1, 0}},    // clockwise from W over the north to E: half a turn
        {2, L"M", {0, 2, 0}},    // counter-clockwise the same half turn: the longer way
        {3, L"T", {0, 3, 0}},
        {4, nullptr, {0, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Bar()->SetDrawMode(4);
        vl::test::ChooseByData(Bar(), CDrawToolbar::IDC_CONNECT_TYPE, c.type);
        Type(CDrawToolbar::IDC_POINT_A, L"W");
        ASSERT_EQ(Bar()->GetPointA(), CString(L"W"));
        if (c.c)
            Type(CDrawToolbar::IDC_POINT_C, c.c);
        Type(CDrawToolbar::IDC_POINT_B, L"E");
        EXPECT_EQ(Bar()->GetPointA(), CString(L"E"));
        FigInfo* figure = Bar()->GetCurrentFigure();
        ASSERT_NE(figure, nullptr);
        std::vector<int> kinds;
        for (const SegmentPnt* n = figure->First(); n; n = n->next)
            kinds.push_back(n->nodeKind);
        EXPECT_EQ(kinds, c.kinds);
        ASSERT_NE(Bar()->GetLastUndo(), nullptr);
        EXPECT_EQ(Bar()->GetLastUndo()->kind, 4);
        EXPECT_TRUE(Bar()->GetLastUndo()->endId.IsEmpty());
    }
}

// A step ending on a stored point (within 1 mm) reuses it when the surveyor
// says so; its undo deletes nothing. Undoing the step that started a figure
// leaves it under 4 nodes, so the next step starts a new figure.
TEST_F(DrawBarTest, UndoOfAReusedPointDeletesNothingAndAShortFigureStartsAgain)
{
    Open();
    if (HasFatalFailure())
        return;
    CFigures* figures = ProjectFigures();
    ASSERT_NE(figures, nullptr);
    Bar()->SetDrawMode(0);
    // Q lies 10 m NE of S (14.142 m at 45°): the course ends 0.4 mm from it.
    Type(CDrawToolbar::IDC_DIRECTION, L"45");
    Type(CDrawToolbar::IDC_DISTANCE, L"14.1425");
    const int before = PointCount();
    vl::ui::test::AnswerNextModal(1);   // "use it as the end?": yes
    Click(CDrawToolbar::IDC_STORE);
    EXPECT_EQ(PointCount(), before);
    EXPECT_EQ(Bar()->GetPointA(), CString(L"Q"));
    ASSERT_NE(Bar()->GetLastUndo(), nullptr);
    EXPECT_EQ(Bar()->GetLastUndo()->kind, 4);
    FigInfo* first = Bar()->GetCurrentFigure();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CFigures::CountNodes(first), 2);
    EXPECT_EQ(RawRecords("OB").size(), 1u);

    Click(CDrawToolbar::IDC_UNDO);
    EXPECT_EQ(PointCount(), before);
    EXPECT_NE(P(L"Q"), nullptr);
    EXPECT_TRUE(RawRecords("DP").empty());
    EXPECT_EQ(Bar()->GetPointA(), CString(L"S"));
    EXPECT_EQ(Bar()->GetCurrentFigure(), nullptr);
    EXPECT_EQ(figures->GetFigureCount(), 0);

    // Two new courses, then undo of the second: the figure keeps 2 nodes,
    // and the next step starts another figure at the end of the first.
    Type(CDrawToolbar::IDC_DIRECTION, L"90");
    Type(CDrawToolbar::IDC_DISTANCE, L"5");
    Click(CDrawToolbar::IDC_STORE);
    const CString firstEnd = Bar()->GetPointA();
    Click(CDrawToolbar::IDC_STORE);
    const CString secondEnd = Bar()->GetPointA();
    FigInfo* figure = Bar()->GetCurrentFigure();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(CFigures::CountNodes(figure), 3);
    Click(CDrawToolbar::IDC_UNDO);
    EXPECT_EQ(P(secondEnd), nullptr);
    EXPECT_EQ(RawRecords("DP").size(), 1u);
    EXPECT_EQ(Bar()->GetPointA(), firstEnd);
    EXPECT_EQ(CFigures::CountNodes(figure), 2);
    EXPECT_EQ(Bar()->GetCurrentFigure(), nullptr);
    Click(CDrawToolbar::IDC_STORE);
    EXPECT_EQ(figures->GetFigureCount(), 2);
}

// "T2_Message" posted by the driver's thread reaches the bar on the user
// interface thread and stores one point at the measured distance.
TEST_F(DrawBarTest, LaserDistancePostedFromAnotherThreadStoresOnePoint)
{
    Open();
    if (HasFatalFailure())
        return;
    auto* t2 = new T2;
    m_app.SetT2(t2);
    Bar()->SetDrawMode(2);
    Type(CDrawToolbar::IDC_DIRECTION, L"0");
    const int before = PointCount();
    const HWND bar = Bar()->GetSafeHwnd();
    std::thread driver([t2, bar] {
        t2->LaserDistance = 12.5;
        PostMessage(bar, RegisterWindowMessage(L"T2_Message"), 0, 0);
    });
    driver.join();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return PointCount() == before + 1; }));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(PointCount(), before + 1);
    CgPoint* end = P(Bar()->GetPointA());
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->getNorthing(), kNorth + 12.5, 1e-9);
    EXPECT_NEAR(end->getEasting(), kEast, 1e-9);
}

// Store with the dialog on an arc: cancelling the end point's dialog
// abandons the step, and the centre it stored is deleted with a "DP".
TEST_F(DrawBarTest, CancellingTheArcEndDialogDeletesTheStoredCentre)
{
    Open();
    if (HasFatalFailure())
        return;
    Bar()->SetDrawMode(1);
    Type(CDrawToolbar::IDC_RADIUS, L"7");
    const int before = PointCount();
    vl::ui::test::AnswerNextModal(IDOK);       // the centre's dialog
    vl::ui::test::AnswerNextModal(IDCANCEL);   // the end's dialog
    Click(CDrawToolbar::IDC_STORE_DIALOG);
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_EQ(PointCount(), before);
    EXPECT_EQ(RawRecords("DP").size(), 1u);
    EXPECT_TRUE(RawRecords("OB").empty());
    EXPECT_EQ(Bar()->GetUndoCount(), 0u);
    EXPECT_EQ(Bar()->GetPointA(), CString(L"S"));

    // Both dialogs confirmed: the step is stored and undone like any other.
    vl::ui::test::AnswerNextModal(IDOK);
    vl::ui::test::AnswerNextModal(IDOK);
    Click(CDrawToolbar::IDC_STORE_DIALOG);
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_EQ(PointCount(), before + 2);
    ASSERT_NE(Bar()->GetLastUndo(), nullptr);
    const DrawUndo step = *Bar()->GetLastUndo();
    EXPECT_EQ(step.kind, 1);
    EXPECT_EQ(Bar()->GetPointA(), step.endId);
    ASSERT_NE(P(step.centreId), nullptr);
    EXPECT_NEAR(P(step.centreId)->getEasting(), kEast + 7.0, 1e-4);
    EXPECT_NEAR(P(step.centreId)->getNorthing(), kNorth, 1e-4);
    ASSERT_NE(P(step.endId), nullptr);
    EXPECT_NEAR(P(step.endId)->getEasting(), kEast + 7.0, 1e-4);
    EXPECT_NEAR(P(step.endId)->getNorthing(), kNorth + 7.0, 1e-4);
    EXPECT_EQ(RawRecords("OB").size(), 1u);
    Click(CDrawToolbar::IDC_UNDO);
    EXPECT_EQ(PointCount(), before);
    EXPECT_EQ(RawRecords("DP").size(), 3u);
}

// The bar in each mode group at both screen shapes, for a person to look at.
void DrawBarTest::RenderModes(const char* shape)
{
    CDrawToolbar* bar = Bar();
    for (int mode : {0, 1, 4}) {
        bar->SetDrawMode(mode);
        bar->LayoutNow();
        vl::ui::test::ProcessEvents();
        const std::string file =
            ShotPath(std::string("drawbar_") + shape + "_mode" + std::to_string(mode) + ".png");
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, file)) << file;
    }
}

TEST_F(DrawBarTest, RendersInPortrait)
{
    Open(480, 640);
    if (HasFatalFailure())
        return;
    RenderModes("portrait");
}

TEST_F(DrawBarTest, RendersInLandscape)
{
    Open(640, 480);
    if (HasFatalFailure())
        return;
    RenderModes("landscape");
}

} // namespace
