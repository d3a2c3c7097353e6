// The reference-line staking dialog, the line staking dialog and the graphic
// stake view: their controls driven by id and by taps, their results handed
// to the stake bar, and each rendered at 480x640 and 640x480.
#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../setup/tests/LentTraverseCtrl.h"

#include "AlignStakeRefDlg.h"
#include "AlignStakeRefLogic.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "DXFObject.h"
#include "Figures.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "STScreenBuffer.h"
#include "StakeServices.h"
#include "StakeViewDlg.h"
#include "StkLineDlg.h"
#include "StkManager.h"
#include "T2.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// A tap in the middle of a shown, enabled control, as a person gives it.
void ScreensTap(CWnd* wnd)
{
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->IsWindowVisible());
    ASSERT_TRUE(wnd->IsWindowEnabled());
    CRect rc;
    wnd->GetClientRect(&rc);
    vl::ui::test::Tap(wnd, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

// An instrument link that reports itself connected (the rover kind needs no
// station setup).
class ScreensReadyT2 : public T2 {
public:
    int IsConnected() override { return 1; }
};

// What the screens hand to the stake bar and the settings.
class ScreensServices : public CStakeServices {
public:
    int ShowRefLineStakeBar(AlignmentVL* road, const Pnt& point, double station, double offset,
                            CAlignStakeRefLogic* refLine) override
    {
        refBar.push_back({road, point, station, offset});
        refLogic = refLine;
        return 1;
    }
    int ShowLineStakeBar(AlignmentVL* line, const Pnt* point, double station, double offset) override
    {
        lineBar.push_back({line, point ? *point : Pnt(), station, offset});
        return 1;
    }
    void SaveProgramSettings() override { ++saves; }

    struct Bar {
        AlignmentVL* road;
        Pnt point;
        double station, offset;
    };
    std::vector<Bar> refBar, lineBar;
    CAlignStakeRefLogic* refLogic = nullptr;
    int saves = 0;
};

// A road running north from (1000, 5000) at station 0 for 300 m, and a
// reference line 5 to 8 m to its right.
std::unique_ptr<AlignmentVL> ScreensRoad()
{
    auto road = std::make_unique<AlignmentVL>();
    road->SetName(L"Main St");
    CoordGeomVL* geom = road->GetCoordGeoms()->GetFirst();
    auto* line = new LineVL(geom);
    line->SetEndPoints(Pnt(nullptr, 1000.0, 5000.0, Pnt::kUnset), Pnt(nullptr, 1000.0, 5300.0, Pnt::kUnset));
    geom->GeomList().push_back(line);
    return road;
}

std::unique_ptr<FigInfo> ScreensEdge()
{
    auto figure = std::make_unique<FigInfo>();
    figure->number = 3;
    figure->name = L"EP";
    figure->Append(1005.0, 5010.0, 20.0, 0, 0, 0);
    figure->Append(1008.0, 5290.0, 24.0, 0, 0, 0);
    return figure;
}

class StakeScreensTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        m_instruments.SetT2(new ScreensReadyT2);
        m_app.SetInstrumentType(4);
        m_dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(m_dir);
        CPrompt::ResetTestHook();
        m_road = ScreensRoad();
        m_edge = ScreensEdge();
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        InstrumentsTest::TearDown();
    }
    void Landscape()
    {
        vl::ui::SetScreenSize(640, 480);
        m_app.SetScreenSize(640, 480);
    }
    void Render(CWnd& wnd, const char* name)
    {
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(&wnd, m_dir + "/" + name));
    }
    static void Click(CWnd& dlg, int id)
    {
        dlg.SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED), 0);
        vl::ui::test::ProcessEvents();
    }
    static CString Text(CWnd& dlg, int id)
    {
        CString t;
        dlg.GetDlgItemText(id, t);
        return t;
    }
    CString Dist(double v) { return m_app.GetUtil()->FormatDistance(v, DistanceFormat{}); }
    CString Sta(double v)
    {
        DistanceFormat f;
        f.station = 1;
        return m_app.GetUtil()->FormatDistance(v, f);
    }

    StkManager m_stake;
    ScreensServices m_services;
    ScopedServices<CStakeServices> m_installed{&m_services};
    std::unique_ptr<AlignmentVL> m_road;
    std::unique_ptr<FigInfo> m_edge;
    std::string m_dir;
};

// ---- Reference-line staking dialog ------------------------------------------------------

TEST_F(StakeScreensTest, RefLineDialogStepsRefusesAndStakes)
{
    CAlignStakeRefLogic* logic = m_stake.GetRefLineLogic();
    logic->SetAlignment(m_app.GetUtil(), m_road.get(), m_edge.get());
    CAlignStakeRefDlg dlg(&m_stake);
    dlg.SetLogic(logic);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    EXPECT_EQ(Text(dlg, CAlignStakeRefDlg::IDC_STATION), Sta(10.0));

    // A tap on "Sta >" steps by the interval from the line's first station.
    ScreensTap(dlg.GetDlgItem(CAlignStakeRefDlg::IDC_STATION_UP));
    EXPECT_NEAR(logic->GetStation(), 20.0, 1e-9);
    EXPECT_EQ(Text(dlg, CAlignStakeRefDlg::IDC_STATION), Sta(20.0));

    // A station off the line refuses the step, says why and takes the focus.
    dlg.SetDlgItemText(CAlignStakeRefDlg::IDC_STATION, L"500");
    CPrompt::ScriptAnswer(1);
    Click(dlg, CAlignStakeRefDlg::IDC_STATION_UP);
    EXPECT_NEAR(logic->GetStation(), 20.0, 1e-9);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CAlignStakeRefLogic::IDS_STATION_OUT_OF_RANGE)));
    EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(CAlignStakeRefDlg::IDC_STATION));
    dlg.SetDlgItemText(CAlignStakeRefDlg::IDC_STATION, Sta(20.0));

    // The offset step starts from the calculator's offset, not typed text.
    dlg.SetDlgItemText(CAlignStakeRefDlg::IDC_OFFSET, L"7");
    Click(dlg, CAlignStakeRefDlg::IDC_OFFSET_UP);
    EXPECT_NEAR(logic->GetOffset(), 1.0, 1e-9);
    EXPECT_EQ(Text(dlg, CAlignStakeRefDlg::IDC_OFFSET), Dist(1.0));

    // Unticking the automatic step takes effect at once.
    EXPECT_EQ(logic->GetAutoAdvance(), 1);
    ScreensTap(dlg.GetDlgItem(CAlignStakeRefDlg::IDC_AUTO_ADVANCE));
    EXPECT_EQ(logic->GetAutoAdvance(), 0);
    Render(dlg, "refline_stake_480x640.png");

    // A bad interval does not hold staking up; the design point goes to the bar.
    dlg.SetDlgItemText(CAlignStakeRefDlg::IDC_STATION_INTERVAL, L"0");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(m_services.refBar.size(), 1u);
    Pnt design;
    double station = 0.0, offset = 0.0;
    ASSERT_EQ(logic->ComputeDesignPoint(design, &station, &offset, nullptr), 1);
    EXPECT_EQ(m_services.refBar[0].road, m_road.get());
    EXPECT_NEAR(m_services.refBar[0].point.x, design.x, 1e-9);
    EXPECT_NEAR(m_services.refBar[0].point.y, design.y, 1e-9);
    EXPECT_NEAR(m_services.refBar[0].station, station, 1e-9);
    EXPECT_EQ(m_services.refLogic, logic);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(logic->GetStationInterval(), 10.0);
    dlg.DestroyWindow();

    Landscape();
    CAlignStakeRefDlg wide(&m_stake);
    ASSERT_EQ(wide.GetTemplateId(), static_cast<UINT>(CAlignStakeRefDlg::IDD_LANDSCAPE));
    wide.SetLogic(logic);
    ASSERT_EQ(wide.ShowModeless(1), 1);
    Render(wide, "refline_stake_640x480.png");
    wide.DestroyWindow();
}

TEST_F(StakeScreensTest, StakingManagerStartsReferenceLineStakingAndSteppingResumes)
{
    m_stake.StakeAlignmentByRefLine(m_road.get(), m_edge.get());
    CAlignStakeRefLogic* logic = m_stake.GetRefLineLogic();
    EXPECT_NEAR(logic->GetStation(), 10.0, 1e-9);
    // Back from the stake bar with the same road and line: one step on.
    m_stake.StakeAlignmentByRefLine(m_road.get(), m_edge.get());
    EXPECT_NEAR(logic->GetStation(), 20.0, 1e-9);
    m_stake.OnProjectModelFreed();
    EXPECT_FALSE(logic->IsReady());
}

// ---- Line staking dialog ----------------------------------------------------------------

TEST_F(StakeScreensTest, LineDialogStationsIntervalsAndModes)
{
    CStkLineDlg dlg(&m_stake);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    dlg.SetLine(nullptr, 0);
    // Without a figure: nothing to stake.
    Click(dlg, CStkLineDlg::IDC_MODE_LINE);
    EXPECT_EQ(dlg.GetMode(), CStkLineDlg::MODE_LINE);
    EXPECT_FALSE(dlg.GetBottomButton(0)->IsWindowEnabled());
    EXPECT_EQ(Text(dlg, CStkLineDlg::IDC_LINE_TEXT), CString(CLoadStr(CStkLineDlg::IDS_NO_LINE)));
    Render(dlg, "stake_line_whole_480x640.png");

    dlg.SetLine(m_edge.get(), 0);
    EXPECT_TRUE(dlg.GetBottomButton(0)->IsWindowEnabled());
    ScreensTap(dlg.GetDlgItem(CStkLineDlg::IDC_MODE_POINTS));
    EXPECT_EQ(dlg.GetMode(), CStkLineDlg::MODE_POINTS);
    // The start station moves the station; the station alone leaves it.
    dlg.SetDlgItemText(CStkLineDlg::IDC_START_STATION, L"100");
    dlg.SendMessage(WM_COMMAND, MAKELONG(CStkLineDlg::IDC_START_STATION, EN_KILLFOCUS), 0);
    EXPECT_EQ(dlg.GetStation(), 100.0);
    dlg.SetDlgItemText(CStkLineDlg::IDC_STATION, L"105");
    dlg.SendMessage(WM_COMMAND, MAKELONG(CStkLineDlg::IDC_STATION, EN_KILLFOCUS), 0);
    EXPECT_EQ(dlg.GetStartStation(), 100.0);
    // Several presses add several intervals.
    ScreensTap(dlg.GetDlgItem(CStkLineDlg::IDC_STATION_UP));
    ScreensTap(dlg.GetDlgItem(CStkLineDlg::IDC_STATION_UP));
    EXPECT_EQ(dlg.GetStation(), 125.0);
    Click(dlg, CStkLineDlg::IDC_OFFSET_DOWN);
    Click(dlg, CStkLineDlg::IDC_OFFSET_DOWN);
    EXPECT_EQ(dlg.GetOffset(), -2.0);
    EXPECT_EQ(Text(dlg, CStkLineDlg::IDC_OFFSET), Dist(-2.0));
    // An edited interval becomes the setting and is saved once.
    for (int i = 0; i < 2; ++i) {
        dlg.SetDlgItemText(CStkLineDlg::IDC_STATION_INTERVAL, L"5");
        dlg.SendMessage(WM_COMMAND, MAKELONG(CStkLineDlg::IDC_STATION_INTERVAL, EN_KILLFOCUS), 0);
    }
    EXPECT_EQ(m_stake.m_StationInterval, 5.0);
    EXPECT_EQ(m_services.saves, 1);
    Render(dlg, "stake_line_points_480x640.png");

    // Staking the point at station 125 (25 m along) and 2 m left.
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(m_services.lineBar.size(), 1u);
    const auto& bar = m_services.lineBar[0];
    Pnt expected;
    ASSERT_EQ(CFigures::PointAtFigureStation(m_edge.get(), 25.0, -2.0, expected), 1);
    EXPECT_NEAR(bar.point.x, expected.x, 1e-9);
    EXPECT_NEAR(bar.point.y, expected.y, 1e-9);
    EXPECT_EQ(bar.station, 125.0);
    EXPECT_EQ(bar.offset, -2.0);
    ASSERT_EQ(bar.road, dlg.GetLineAlignment());
    Pnt onAlignment;
    ASSERT_EQ(bar.road->PointAtStation(onAlignment, 125.0, -2.0, 0, 0), 1);
    EXPECT_NEAR(onAlignment.x, expected.x, 1e-6);
    EXPECT_NEAR(onAlignment.y, expected.y, 1e-6);
    dlg.DestroyWindow();

    Landscape();
    CStkLineDlg wide(&m_stake);
    ASSERT_EQ(wide.GetTemplateId(), static_cast<UINT>(CStkLineDlg::IDD_LANDSCAPE));
    ASSERT_EQ(wide.ShowModeless(1), 1);
    wide.SetLine(m_edge.get(), 0);
    Render(wide, "stake_line_points_640x480.png");
    Click(wide, CStkLineDlg::IDC_MODE_LINE);
    Render(wide, "stake_line_whole_640x480.png");
    wide.DestroyWindow();
}

TEST_F(StakeScreensTest, LineDescriptionsAndArcsStakedAlongTheFigure)
{
    // Straight, then an arc through a point (kind 3), then an arc about a
    // centre (kind 1).
    FigInfo figure;
    figure.number = 12;
    figure.name = L"KERB";
    auto add = [&](const wchar_t* id, double e, double n, short kind) {
        SegmentPnt* node = figure.Append(e, n, 10.0, kind, 0, 0);
        node->point.SetIdTxt(id);
    };
    add(L"1", 0.0, 0.0, 0);
    add(L"2", 0.0, 20.0, 0);
    struct Case {
        short kind;
        UINT text;
    } cases[] = {{0, CStkLineDlg::IDS_SEGMENT}, {CFigures::SEG_ON_ARC, CStkLineDlg::IDS_ARC_POINT},
                 {CFigures::SEG_ARC_SHORT, CStkLineDlg::IDS_ARC_CENTRE}};
    for (const Case& c : cases) {
        FigInfo f;
        f.number = 12;
        f.name = L"KERB";
        f.Append(0, 0, 0, 0, 0, 0)->point.SetIdTxt(L"1");
        f.Append(0, 20, 0, 0, 0, 0)->point.SetIdTxt(L"2");
        f.Append(10, 30, 0, c.kind, 0, 0)->point.SetIdTxt(L"3");
        f.Append(20, 20, 0, 0, 0, 0)->point.SetIdTxt(L"4");
        CString expected;
        if (c.kind == 0)
            expected.Format(CString(CLoadStr(c.text)), L"KERB:12", L"4", L"3");
        else
            expected.Format(CString(CLoadStr(c.text)), L"KERB:12", L"4", L"3", L"2");
        EXPECT_EQ(CStkLineDlg::DescribeFigure(&f), expected) << c.kind;
    }
    FigInfo drawing;
    drawing.source = FigInfo::kDxfLine;
    drawing.name = L"ROADS";
    drawing.Append(0, 0, 0, 0, 0, 0);
    drawing.Append(1, 1, 0, 0, 0, 0);
    CString line;
    line.Format(CString(CLoadStr(CStkLineDlg::IDS_DRAWING_LINE)), L"ROADS");
    EXPECT_EQ(CStkLineDlg::DescribeFigure(&drawing), line);
    FigInfo single;
    single.number = 4;
    single.Append(0, 0, 0, 0, 0, 0)->point.SetIdTxt(L"9");
    CString name, one;
    name.Format(CString(CLoadStr(CStkLineDlg::IDS_LINE_NUMBER)), 4);
    one.Format(CString(CLoadStr(CStkLineDlg::IDS_SINGLE_POINT)), name.GetString(), L"9");
    EXPECT_EQ(CStkLineDlg::DescribeFigure(&single), one);

    // An arc through (10, 30) from (0, 20) to (20, 20): centre (10, 20),
    // radius 10. Stations along the temporary alignment equal the figure's.
    add(L"3", 10.0, 30.0, CFigures::SEG_ON_ARC);
    add(L"4", 20.0, 20.0, 0);
    add(L"5", 20.0, 0.0, 0);
    auto alignment = CStkLineDlg::BuildLineAlignment(&figure, 50.0);
    ASSERT_EQ(alignment->GetElementCount(), 3);
    EXPECT_NEAR(alignment->GetLength(), 20.0 + 10.0 * 3.14159265358979 + 20.0, 1e-6);
    for (double along : {5.0, 20.0, 27.0, 35.0, 51.0, 60.0}) {
        SCOPED_TRACE(along);
        Pnt fromFigure, fromAlignment;
        ASSERT_EQ(CFigures::PointAtFigureStation(&figure, along, 1.5, fromFigure), 1);
        ASSERT_EQ(alignment->PointAtStation(fromAlignment, 50.0 + along, 1.5, 0, 0), 1);
        EXPECT_NEAR(fromAlignment.x, fromFigure.x, 0.001);
        EXPECT_NEAR(fromAlignment.y, fromFigure.y, 0.001);
    }
    // A quarter arc about a centre node, the shorter way.
    FigInfo centred;
    centred.Append(0.0, 20.0, 0.0, 0, 0, 0);
    centred.Append(10.0, 20.0, 0.0, CFigures::SEG_ARC_SHORT, 0, 0);
    centred.Append(10.0, 30.0, 0.0, 0, 0, 0);
    centred.Append(30.0, 30.0, 0.0, 0, 0, 0);
    auto quarter = CStkLineDlg::BuildLineAlignment(&centred, 0.0);
    for (double along : {3.0, 12.0, 20.0}) {
        SCOPED_TRACE(along);
        Pnt fromFigure, fromAlignment;
        ASSERT_EQ(CFigures::PointAtFigureStation(&centred, along, -1.0, fromFigure), 1);
        ASSERT_EQ(quarter->PointAtStation(fromAlignment, along, -1.0, 0, 0), 1);
        EXPECT_NEAR(fromAlignment.x, fromFigure.x, 0.001);
        EXPECT_NEAR(fromAlignment.y, fromFigure.y, 0.001);
    }
    // On the arc the point lies at the radius (plus the offset) from the centre.
    Pnt onArc;
    ASSERT_EQ(alignment->PointAtStation(onArc, 50.0 + 20.0 + 5.0, 0.0, 0, 0), 1);
    EXPECT_NEAR(std::hypot(onArc.x - 10.0, onArc.y - 20.0), 10.0, 1e-6);
}

// ---- Graphic stake view -----------------------------------------------------------------

class StakeViewScreensTest : public StakeScreensTest {
protected:
    void SetUp() override
    {
        StakeScreensTest::SetUp();
        m_stake.m_Tolerance = 0.03;
        m_stake.m_CompassThreshold = 4.0;
        m_view.SetManager(&m_stake);
        m_view.Activate(L"");
    }
    void TearDown() override
    {
        if (m_view.GetSafeHwnd())
            m_view.DestroyWindow();
        StakeScreensTest::TearDown();
    }
    void Expire(UINT_PTR timer)
    {
        m_view.SendMessage(WM_TIMER, timer, 0);
        vl::ui::test::ProcessEvents();
    }
    // The picture drawn at the size, for pixel checks and a PNG to look at.
    COLORREF PixelOf(CSTScreenBuffer& buffer, int x, int y) { return buffer.GetPixel(x, y); }
    void Draw(CSTScreenBuffer& buffer, int w, int h)
    {
        ASSERT_TRUE(buffer.Create(w, h));
        m_view.DrawPicture(buffer.GetDC(), CRect(0, 0, w, h));
    }
    void Show(int w, int h, const char* name)
    {
        m_view.ShowWindow(SW_SHOW);
        m_view.MoveWindow(0, 0, w, h);
        m_view.Invalidate(FALSE);
        Render(m_view, name);
    }

    CStakeViewDlg m_view;
};

TEST_F(StakeViewScreensTest, CaptionStandingStillAndCloseRangeSwitch)
{
    // No data for 1200 ms: the waiting text.
    EXPECT_EQ(m_view.m_Caption, CString(CLoadStr(CStakeViewDlg::IDS_WAITING)));
    EXPECT_EQ(m_view.m_ShowCaption, 0);
    Expire(CStakeViewDlg::TIMER_START);
    EXPECT_EQ(m_view.m_ShowCaption, 1);
    Show(480, 560, "stake_view_waiting_480x640.png");

    // Walking at 1 m/s: heading taken; then below 0.3 for 10 s: standing still.
    m_view.UpdateView(1, 30.0, 40.0, 0.5, 1.0, 90.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_Heading, 90.0);
    EXPECT_EQ(m_view.m_DistanceText, Dist(50.0));
    EXPECT_NEAR(m_view.m_ArrowAngle, std::atan2(40.0, 30.0) * 180.0 / 3.14159265358979 - 90.0 + 360.0, 1e-9);
    m_view.UpdateView(1, 30.0, 40.0, 0.5, 0.1, 200.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_Heading, 90.0) << "a slow fix keeps the heading";
    EXPECT_NE(m_view.m_StillTimerId, 0u);
    Expire(CStakeViewDlg::TIMER_STILL);
    EXPECT_EQ(m_view.m_StandingStill, 1);
    Show(480, 560, "stake_view_still_480x640.png");
    m_view.UpdateView(1, 30.0, 40.0, 0.5, 0.5, 10.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_StandingStill, 0);

    // Exactly the close-range distance: no switch; just below: the notice.
    m_view.UpdateView(1, 4.0, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_Switching, 0);
    m_view.UpdateView(1, 3.999, 0.0, 0.5, 1.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_Switching, 1);
    Expire(CStakeViewDlg::TIMER_SWITCH);
    EXPECT_EQ(m_view.m_Switching, 0);

    // At the point: no needle until a fix moves again.
    m_view.UpdateView(1, 0.0001, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_ArrowAngle, -1.0);
    EXPECT_EQ(m_view.m_Heading, -1.0);
    m_view.UpdateView(1, 3.0, 0.0, 0.5, 0.1, 0.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_ArrowAngle, -1.0);
    m_view.UpdateView(1, 3.0, 0.0, 0.5, 0.5, 45.0, 0.0, 0.0);
    EXPECT_NEAR(m_view.m_ArrowAngle, 315.0, 1e-9);
}

TEST_F(StakeViewScreensTest, GridRowsMarksAndTurnArrows)
{
    m_view.UpdateView(2, 0.03, -0.5, 0.0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_RowInTol[0], 1) << "exactly the tolerance is within";
    EXPECT_EQ(m_view.m_RowAngle[0], 0.0);
    EXPECT_EQ(m_view.m_RowWord[0], CString(CLoadStr(CStakeViewDlg::IDS_WORD_UP)));
    EXPECT_EQ(m_view.m_RowInTol[1], -1);
    EXPECT_EQ(m_view.m_RowAngle[1], 270.0);
    EXPECT_EQ(m_view.m_RowValue[1], Dist(0.5));
    EXPECT_EQ(m_view.m_RowAngle[2], -1.0) << "a zero value hides its arrow";
    EXPECT_EQ(m_view.m_RowValue[2], Dist(0.0));
    EXPECT_EQ(m_view.m_RowInTol[2], 1);
    m_view.UpdateView(2, 0.2, 0.4, CStakeViewDlg::kUnset, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(m_view.m_RowValue[0], Dist(0.03)) << "an unset value leaves the picture";
    // Pixels: the first row's within mark is green at its centre, the second
    // row's outside mark red.
    CSTScreenBuffer picture;
    Draw(picture, 480, 560);
    const CRect r(0, 0, 480, 560);
    const auto g = CStakeViewDlg::ComputeGridLayout(r);
    const int markX = g.gapSmall + g.arrowSize + g.gapLarge + g.valueWidth + g.markSize / 2 + 1;
    const int row1 = (1 + 1 + g.rowHeight) / 2;
    const int row2 = (2 + g.rowHeight + 1 + 2 + 2 * g.rowHeight + 1) / 2;
    EXPECT_EQ(PixelOf(picture, markX - g.markSize / 2 + 3, row1), RGB(0, 128, 0));
    EXPECT_EQ(PixelOf(picture, markX - g.markSize / 2 + 3, row2), RGB(202, 0, 0));
    m_stake.SetReferenceMode(1);
    Show(480, 560, "stake_view_grid_480x640.png");
    Show(640, 400, "stake_view_grid_640x480.png");

    // Turn: positive to 90, negative to 270; a target angle of 0 leaves it.
    m_view.UpdateView(3, CStakeViewDlg::kUnset, CStakeViewDlg::kUnset, CStakeViewDlg::kUnset, 0, 0, 123.5, 12.25);
    EXPECT_EQ(m_view.m_TurnArrowAngle, 90.0);
    const CString turnText = m_view.m_TurnText;
    EXPECT_EQ(turnText.Find(CString(CLoadStr(CStakeViewDlg::IDS_TURN))), 0);
    m_view.UpdateView(3, CStakeViewDlg::kUnset, CStakeViewDlg::kUnset, CStakeViewDlg::kUnset, 0, 0, 123.5, -3.0);
    EXPECT_EQ(m_view.m_TurnArrowAngle, 270.0);
    m_view.UpdateView(3, CStakeViewDlg::kUnset, CStakeViewDlg::kUnset, CStakeViewDlg::kUnset, 0, 0, 0.0, 5.0);
    EXPECT_EQ(m_view.m_TurnArrowAngle, 270.0);
    Show(480, 560, "stake_view_turn_480x640.png");
    Show(640, 400, "stake_view_turn_640x480.png");
}

TEST_F(StakeViewScreensTest, WalkPictureLayoutsAndTheReferenceButton)
{
    // Heading 90 turns the first marker to the left of the centre.
    const CPoint first = CStakeViewDlg::SymbolPoint(100, 100, 0, -1, 50, -90.0);
    EXPECT_EQ(first, CPoint(50, 100));
    // Short picture: marks shrink to the row height minus 3; tall: an eighth
    // of the width.
    const auto shortOne = CStakeViewDlg::ComputeGridLayout(CRect(0, 0, 640, 150));
    EXPECT_EQ(shortOne.rowHeight, 50);
    EXPECT_EQ(shortOne.markSize, 47);
    EXPECT_EQ(shortOne.arrowSize, 58 > 50 ? 47 : 58);
    const auto tall = CStakeViewDlg::ComputeGridLayout(CRect(0, 0, 480, 560));
    EXPECT_EQ(tall.markSize, 60);
    EXPECT_EQ(tall.arrowSize, 75);
    EXPECT_EQ(tall.valueWidth, 480 - 75 - 15 - 30 - 15 - 60 - 1);

    m_view.UpdateView(1, 30.0, 40.0, 0.5, 1.0, 0.0, 0.0, 0.0);
    CSTScreenBuffer picture;
    Draw(picture, 480, 560);
    // The ring is black where it crosses the vertical through the centre.
    const int t = std::max(static_cast<int>(560 * 2 * 0.1), 40);
    const int d = std::min(560 - t, 480);
    const int u = static_cast<int>(d * 0.9);
    const int cy = (560 - t) / 2;
    EXPECT_EQ(PixelOf(picture, 240, cy - u / 2), RGB(0, 0, 0));
    m_stake.SetReferenceMode(0);
    Show(480, 560, "stake_view_walk_480x640.png");
    Show(640, 400, "stake_view_walk_640x480.png");

    // Mode 7 with a missing point leaves the button's text empty.
    m_stake.SetReferenceMode(7);
    m_stake.SetRefLine1(L"NOPE1");
    m_stake.SetRefLine2(L"NOPE2");
    EXPECT_TRUE(m_view.ReferenceButtonText().IsEmpty());
    m_stake.SetReferenceMode(4);
    m_stake.SetRefPnt(L"CP7");
    EXPECT_EQ(m_view.ReferenceButtonText(),
              CString(CLoadStr(CStakeViewDlg::IDS_REFERENCE)) + CLoadStr(28935) + L" (CP7)");
}

} // namespace
