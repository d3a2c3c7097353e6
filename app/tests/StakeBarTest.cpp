// The stake bar: the GNSS feed across threads, starting a point, the
// captions, the procedure choice and menu, the map turn, the reference-mode
// fallback and the guidance rows it hands to the observation bar.
#include "BarTestSupport.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "ComboTestSupport.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "NDCModel.h"
#include "ObservationToolbar.h"
#include "Orientate.h"
#include "StakeBar.h"
#include "StakeBarServices.h"
#include "StkLineDlg.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TextDlg.h"
#include "TraverseCtrl.h"

#include <cmath>
#include <filesystem>
#include <tuple>
#include <thread>

namespace {

using vl::test::BarTest;

// Records what the bar asks of the program and hands it a real observation
// bar.
class StakeBarRecorder : public CStakeBarServices {
public:
    CObservationToolbar* GetObservationBar() override { return obs; }
    void SetMapRotation(double degrees, LPCTSTR) override
    {
        rotations.push_back(degrees);
        rotation = degrees;
    }
    double GetMapRotation() override { return rotation; }
    void ShowNotice(LPCTSTR, LPCTSTR text) override { notices.push_back(CString(text)); }
    void ShowStakeView(int on, LPCTSTR) override { stakeView = on; }
    CObservationToolbar* obs = nullptr;
    std::vector<double> rotations;
    double rotation = 0.0;
    std::vector<CString> notices;
    int stakeView = -1;
};

class StakeBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        ASSERT_TRUE(m_obs.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CStakeBar::IDD, CBRS_BOTTOM | WS_VISIBLE, CStakeBar::IDD));
        m_services.obs = &m_obs;
        m_scoped = std::make_unique<ScopedServices<CStakeBarServices>>(&m_services);
    }
    void TearDown() override
    {
        vl::ui::test::ProcessEvents();   // the posted fixes are owned by their messages
        m_scoped.reset();
        m_bar.DestroyWindow();
        m_obs.DestroyWindow();
        BarTest::TearDown();
    }
    StkManager& Stk() { return *m_app.GetStakeManager(); }
    // Starts staking the point with a GNSS receiver and lets the start
    // timer fire.
    void StartGnss(CgPoint& point)
    {
        m_app.SetInstrumentType(4);
        Stk().SetStakeSystem(0);   // guidance rows on the observation bar
        m_bar.StakePoint(&point);
        m_bar.OnStartTimer();
    }
    CObservationToolbar m_obs;
    CStakeBar m_bar;
    CString Dist(double v) { return m_app.GetUtil()->FormatDistance(v, {}); }
    StakeBarRecorder m_services;
    std::unique_ptr<ScopedServices<CStakeBarServices>> m_scoped;
};

TEST_F(StakeBarTest, FixesArePostedOnlyAfterTheTimerAndWhenTheyMoved)
{
    CgPoint point(L"P1", 100.0, 200.0, 10.0, L"corner");
    m_app.SetInstrumentType(4);
    m_bar.StakePoint(&point);
    m_bar.OnGnssFix(190.0, 100.0, 10.0, 0.0, 0.0);
    EXPECT_EQ(m_bar.GetPostedFixCount(), 0);   // before the start timer
    m_bar.OnStartTimer();
    m_bar.OnGnssFix(190.0, 100.0, 10.0, 0.0, 0.0);
    EXPECT_EQ(m_bar.GetPostedFixCount(), 1);
    // A receiver creeping 0.5 mm per fix never posts, in any coordinate.
    for (int i = 1; i <= 20; ++i)
        m_bar.OnGnssFix(190.0 + i * 0.0005, 100.0 + i * 0.0005, 10.0 + i * 0.0005, 0.0, 0.0);
    EXPECT_EQ(m_bar.GetPostedFixCount(), 1);
    m_bar.OnGnssFix(190.012, 100.0, 10.0, 0.0, 0.0);
    EXPECT_EQ(m_bar.GetPostedFixCount(), 2);
    // The first fix after the timer is posted even where the last one was;
    // the next one there is not.
    m_bar.OnStartTimer();
    m_bar.OnGnssFix(190.012, 100.0, 10.0, 0.0, 0.0);
    EXPECT_EQ(m_bar.GetPostedFixCount(), 3);
    m_bar.OnGnssFix(190.012, 100.0, 10.0, 0.0, 0.0);
    EXPECT_EQ(m_bar.GetPostedFixCount(), 3);
    vl::ui::test::ProcessEvents();
    EXPECT_DOUBLE_EQ(m_bar.GetCurrent().y, 190.012);
    EXPECT_NEAR(m_bar.GetGuidance().delta1, 9.988, 1e-9);
}

TEST_F(StakeBarTest, FixesFromTheReceiverThreadArriveWhole)
{
    CgPoint point(L"P1", 100.0, 200.0, 10.0, L"corner");
    StartGnss(point);
    std::thread receiver([this] {
        for (int i = 0; i < 50; ++i)
            m_bar.OnGnssFix(150.0 + i * 0.01, 90.0 + i * 0.02, 9.0, 0.5, 45.0);
    });
    receiver.join();
    EXPECT_EQ(m_bar.GetPostedFixCount(), 50);
    vl::ui::test::ProcessEvents();
    // The last fix, each coordinate from the same fix.
    EXPECT_DOUBLE_EQ(m_bar.GetCurrent().y, 150.0 + 49 * 0.01);
    EXPECT_DOUBLE_EQ(m_bar.GetCurrent().x, 90.0 + 49 * 0.02);
    EXPECT_NEAR(m_bar.GetGuidance().cutFill, -1.0, 1e-9);
}

TEST_F(StakeBarTest, GuidanceRowsAndTheMapTurnOnlyWhenTheDirectionChanges)
{
    CgPoint point(L"P7", 100.0, 200.0, 10.0, L"peg");
    Stk().m_RefModeGS = 0;
    StartGnss(point);
    EXPECT_EQ(m_bar.GetViewFlags(), 6);   // GNSS: pages 2 and 4
    m_bar.OnGnssFix(196.0, 97.0, 10.02, 0.0, 0.0);
    vl::ui::test::ProcessEvents();
    // Page 2 as row group 0: north 4, east 3, on grade within 0.03.
    EXPECT_EQ(m_obs.GetPageValue(3, 7, 1), Dist(4.0));
    EXPECT_EQ(m_obs.GetPageValue(3, 7, 2), Dist(3.0));
    EXPECT_EQ(m_obs.GetPageValue(3, 7, 3), Dist(0.02));
    // Page 4 as row group 1: the distance 5.
    EXPECT_EQ(m_obs.GetPageValue(3, 8, 2), Dist(5.0));
    // The first position turned the map (to north); the next ones in the
    // same direction do not.
    // Zoom and store need a position.
    EXPECT_TRUE(m_bar.GetDlgItem(CStakeBar::IDC_ZOOM)->IsWindowEnabled());
    EXPECT_TRUE(m_bar.GetDlgItem(CStakeBar::IDC_STORE)->IsWindowEnabled());
    EXPECT_FALSE(m_bar.GetDlgItem(CStakeBar::IDC_SECTION)->IsWindowEnabled());
    ASSERT_EQ(m_services.rotations.size(), 1u);
    EXPECT_DOUBLE_EQ(m_services.rotations[0], 0.0);
    m_bar.OnGnssFix(197.0, 98.0, 10.0, 0.0, 0.0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_services.rotations.size(), 1u);
}

TEST_F(StakeBarTest, UnsetDesignElevationGivesNoCutOrFill)
{
    CgPoint point(L"P2", 100.0, 200.0, CgPoint::kUnset, L"2D");
    StartGnss(point);
    m_bar.OnGnssFix(199.0, 100.0, 12.0, 0.0, 0.0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetGuidance().cutFill, CgPoint::kUnset);
    EXPECT_NEAR(m_bar.GetGuidance().delta1, 1.0, 1e-9);
    // No cut of about 1e8 on the rows.
    EXPECT_EQ(m_obs.GetPageValue(3, 7, 3), CString());
}

TEST_F(StakeBarTest, ReferencePointFallbackStaysAtNorth)
{
    CgPoint point(L"P3", 100.0, 200.0, 10.0, L"");
    Stk().m_RefModeGS = 4;   // no reference point is stored
    StartGnss(point);
    m_bar.OnGnssFix(190.0, 100.0, 10.0, 0.0, 0.0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(Stk().m_RefModeGS, 0);
    ASSERT_EQ(m_services.notices.size(), 1u);
    EXPECT_EQ(m_services.notices[0], CString(CLoadStr(24625)));
    EXPECT_NEAR(m_bar.GetGuidance().delta1, 10.0, 1e-9);
}

TEST_F(StakeBarTest, CaptionsAndSideWords)
{
    m_app.SetInstrumentType(4);
    CgPoint bare;
    m_bar.StakePoint(&bare);
    CString expected;
    expected.Format(CString(CLoadStr(24595)), CString(CLoadStr(24596)).GetString(),
                    CString(CLoadStr(24596)).GetString());
    EXPECT_EQ(m_bar.GetCaption(), expected);
    EXPECT_EQ(TextOf(&m_bar, CStakeBar::IDC_TITLE), expected);

    AlignmentVL alignment;
    const struct {
        double offset;
        UINT side;
        double distance;
    } cases[] = {{0.0004, 24591, 0.0}, {-2.0, 24593, 2.0}, {3.5, 24592, 3.5}};
    for (const auto& c : cases) {
        Pnt target;
        ASSERT_EQ(m_bar.StakeByStationOffset(&alignment, &target, 0, 100.0, c.offset, nullptr), 1);
        const CString caption = m_bar.GetCaption();
        const CString tail = CString(L" ") + CString(CLoadStr(c.side)) + L" " + Dist(c.distance);
        EXPECT_EQ(caption.Right(tail.GetLength()), tail) << c.offset;
    }
    // Without an alignment (and auto-location off) nothing is staked.
    EXPECT_EQ(m_bar.StakeByStationOffset(nullptr, nullptr, 0, 0.0, 0.0, nullptr), 0);
}

TEST_F(StakeBarTest, ProcedureTableByInstrument)
{
    struct Case {
        int kind;
        int robotic;
        std::vector<int> offered;   // procedures in menu order
        int viewFlags;              // with procedure 0
    } cases[] = {
        {2, 0, {2, 3, 0}, 7},
        {3, 0, {2, 3, 0}, 7},
        {2, 1, {2, 0}, 7},   // no measure modes: no walk view
        {4, 0, {2, 1, 0}, 6},
        {32, 1, {2, 1, 0}, 6},
        {16, 0, {2, 0}, 6},
    };
    CgPoint point(L"P4", 10.0, 20.0, 1.0, L"");
    for (const Case& c : cases) {
        m_app.SetInstrumentType(c.kind);
        Stk().m_RoboticMode = c.robotic;
        m_bar.StakePoint(&point);
        m_bar.SetProcedure(1);
        m_bar.SetProcedure(0);
        EXPECT_EQ(m_bar.GetViewFlags(), c.viewFlags) << c.kind;
        EXPECT_EQ(m_services.stakeView, 0) << c.kind;
        std::vector<int> offered;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* dlg) {
            auto* menu = static_cast<CMenu1Dlg*>(dlg);
            for (int i = 0; i < menu->GetItemCount(); ++i)
                offered.push_back(menu->GetItemAction(i));
            menu->SelectItem(0);   // the grid view
        }));
        m_bar.OnProcedureMenu();
        EXPECT_EQ(offered, c.offered) << c.kind << " " << c.robotic;
        EXPECT_EQ(m_bar.GetProcedure(), 2);
        EXPECT_EQ(m_bar.GetViewFlags(), 0);
        EXPECT_EQ(m_services.stakeView, 1);
        EXPECT_EQ(Stk().GetStakeSystem(), 2);
    }
    // The turn view clears the position and is kept as the grid view.
    m_app.SetInstrumentType(2);
    Stk().m_RoboticMode = 0;
    m_bar.StakePoint(&point);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([](CWnd* dlg) {
        static_cast<CMenu1Dlg*>(dlg)->SelectItem(1);
    }));
    m_bar.OnProcedureMenu();
    EXPECT_EQ(m_bar.GetProcedure(), 3);
    EXPECT_EQ(Stk().GetStakeSystem(), 2);
    EXPECT_EQ(m_bar.GetCurrent().x, CgPoint::kUnset);
}

TEST_F(StakeBarTest, PageListByKindAndLayoutWithinFourHundredPixels)
{
    CgPoint point(L"P5", 10.0, 20.0, 1.0, L"");
    m_app.SetInstrumentType(2);
    Stk().m_RoboticMode = 0;
    m_bar.StakePoint(&point);
    EXPECT_EQ(m_bar.GetPageEntries(), (std::vector<int>{1, 2, 4}));
    m_app.SetInstrumentType(4);
    m_bar.StakePoint(&point);
    EXPECT_EQ(m_bar.GetPageEntries(), (std::vector<int>{2, 4}));
    m_bar.LayoutNow();
    // A plain point: no page list; procedure, zoom and next point shown.
    EXPECT_FALSE(IsShown(&m_bar, CStakeBar::IDC_PAGE_LIST));
    EXPECT_TRUE(IsShown(&m_bar, CStakeBar::IDC_PROCEDURE));
    EXPECT_TRUE(IsShown(&m_bar, CStakeBar::IDC_NEXT));
    EXPECT_TRUE(IsShown(&m_bar, CStakeBar::IDC_STORE));
    EXPECT_LE(ControlRect(&m_bar, CStakeBar::IDC_CLOSE).right, 400);
    // Elevation staking: page 32 only, neither report nor zoom.
    m_bar.StakeElevation(12.5);
    m_bar.LayoutNow();
    EXPECT_TRUE(m_bar.GetPageEntries().empty());
    EXPECT_FALSE(IsShown(&m_bar, CStakeBar::IDC_REPORT));
    EXPECT_FALSE(IsShown(&m_bar, CStakeBar::IDC_ZOOM));
}

TEST_F(StakeBarTest, BarPagesAndMethodMenuRenderAtBothScreenSizes)
{
    m_scoped.reset();
    m_bar.DestroyWindow();
    m_obs.DestroyWindow();
    for (int landscape = 0; landscape < 2; ++landscape) {
        const std::string size = landscape ? "640x480" : "480x640";
        MakeFrame(landscape ? 640 : 480, landscape ? 480 : 640);
        CObservationToolbar obs;
        CStakeBar bar;
        ASSERT_TRUE(obs.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
        ASSERT_TRUE(bar.CreateBar(m_frame, CStakeBar::IDD, CBRS_BOTTOM | WS_VISIBLE, CStakeBar::IDD));
        StakeBarRecorder services;
        services.obs = &obs;
        ScopedServices<CStakeBarServices> scoped(&services);
        // A point with a total station: rows of pages 2, 4 and 1.
        m_app.SetInstrumentType(2);
        Stk().m_RoboticMode = 0;
        Stk().SetReferenceMode(0);
        CgPoint point(L"1042", 100.0, 200.0, 10.0, L"Corner of the northern boundary fence");
        bar.StakePoint(&point);
        bar.SetProcedure(0);
        bar.OnStartTimer();
        bar.OnTotalStationShot(Shot{120.0, 90.0, CgPoint::kUnset, 0.0});
        bar.UpdatePosition(196.0, 97.0, 10.25, 0.0, 0.0);
        obs.OnShow();
        Render("stakebar_point_" + size + ".png");
        EXPECT_LE(ControlRect(&bar, CStakeBar::IDC_CLOSE).right, bar.GetSafeHwnd() ? 400 : 0);
        // By station and offset: the page list shows.
        AlignmentVL alignment;
        Pnt target;
        bar.StakeByStationOffset(&alignment, &target, 0, 1250.0, -2.0, nullptr);
        bar.LayoutNow();
        EXPECT_TRUE(IsShown(&bar, CStakeBar::IDC_PAGE_LIST));
        EXPECT_EQ(bar.GetPageEntries(), (std::vector<int>{1, 2, 4, 8, 16}));
        Render("stakebar_pages_" + size + ".png");
        // The method menu.
        bar.StakePoint(&point);
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([size](CWnd* dlg) {
            const std::string path = vl::test::BuildDir() + "/shots/stakebar_method_menu_" + size + ".png";
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, path));
            vl::test::KeepRendering(path);
            static_cast<CMenu1Dlg*>(dlg)->SelectItem(static_cast<CMenu1Dlg*>(dlg)->GetItemCount() - 1);
        }));
        bar.OnProcedureMenu();
        EXPECT_EQ(bar.GetProcedure(), 0);
        vl::ui::test::ProcessEvents();
        bar.DestroyWindow();
        obs.DestroyWindow();
    }
}

// A motorised instrument that records where it is turned; its angle
// measurement fails, or reads the scripted zenith angle.
class TurnRecorder : public T2 {
public:
    int Measure(Shot* shot, int, CProgressWnd*, int* error, int) override
    {
        ++measured;
        if (zenith < 0.0) {
            if (error)
                *error = 512;
            return 0;
        }
        shot->m_VAngle = zenith;
        return 1;
    }
    int TurnTo(double hz, double v, int, CProgressWnd*, int* error) override
    {
        turns.emplace_back(hz, v);
        if (error)
            *error = 0;
        return 1;
    }
    double zenith = -1.0;
    int measured = 0;
    std::vector<std::pair<double, double>> turns;
};

TEST_F(StakeBarTest, AMotorisedInstrumentTurnsToTheTargetOrLevel)
{
    auto* t2 = new TurnRecorder;
    t2->GetModelRecord().ModelId = 1;   // a model without measure modes
    t2->GetModelRecord().TurnCommand.Set("%R1Q,9027,9027:%f,%f,0,0,0\r\n");
    m_app.SetT2(t2);
    m_app.SetInstrumentType(2);
    Stk().m_RoboticMode = 0;
    CgPoint station(L"S", 1000.0, 5000.0, 100.0);
    COrientate* setup = m_app.GetTraverseCtrl()->GetOrientation();
    setup->SetStationPoint(&station);
    setup->m_BacksightAzimuth = 0.0;
    setup->m_BacksightObs.m_HzAngle = 0.0;
    CgPoint target(L"T", 1030.0, 5040.0, 102.0);   // 50 m away, 2 m up
    const struct {
        int turn3D;
        double zenith;   // the instrument's reading, negative: it fails
        int measured;
        double expected;   // 0: the target shot's zenith angle
    } cases[] = {{1, -1.0, 0, 0.0}, {0, 85.0, 1, 85.0}, {0, -1.0, 1, 90.0}};
    for (const auto& c : cases) {
        Stk().m_Turn3D = c.turn3D;
        t2->zenith = c.zenith;
        t2->measured = 0;
        t2->turns.clear();
        vl::ui::test::AnswerNextModal(IDOK);   // the staking information
        EXPECT_EQ(m_bar.StakePoint(&target), 1);
        ASSERT_EQ(t2->turns.size(), 1u) << c.turn3D << " " << c.zenith;
        EXPECT_NEAR(t2->turns[0].first, std::atan2(30.0, 40.0) * 180.0 / std::acos(-1.0), 1e-9);
        EXPECT_NEAR(m_bar.GetTargetShot().m_VAngle, 90.0 - std::atan2(2.0, 50.0) * 180.0 / std::acos(-1.0), 1e-6);
        EXPECT_NEAR(t2->turns[0].second, c.expected ? c.expected : m_bar.GetTargetShot().m_VAngle, 1e-9);
        EXPECT_EQ(t2->measured, c.measured);
    }
    setup->SetStationPoint(static_cast<CgPoint*>(nullptr));
}

TEST_F(StakeBarTest, APageChosenInTheListIsKeptForItsKind)
{
    m_app.SetInstrumentType(4);
    Stk().m_StakeMethodPointRoad = 8;
    Stk().m_StakeMethodPoint = 2;
    AlignmentVL alignment;
    Pnt target;
    ASSERT_EQ(m_bar.StakeByStationOffset(&alignment, &target, 0, 10.0, 1.0, nullptr), 1);
    EXPECT_EQ(vl::test::ListData(&m_bar, CStakeBar::IDC_PAGE_LIST), (std::vector<long>{2, 4, 8, 16}));
    EXPECT_EQ(m_bar.GetSelectedPage(), 8);
    vl::test::ChooseByData(&m_bar, CStakeBar::IDC_PAGE_LIST, 16);
    EXPECT_EQ(Stk().m_StakeMethodPointRoad, 16);
    EXPECT_EQ(Stk().m_StakeMethodPoint, 2);   // the plain point's page stays
    // A stored page the list does not offer selects the nearest entry.
    Stk().m_StakeMethodPointRoad = 1;
    m_bar.StakeByStationOffset(&alignment, &target, 0, 10.0, 1.0, nullptr);
    EXPECT_EQ(m_bar.GetSelectedPage(), 2);
    EXPECT_EQ(Stk().m_StakeMethodPointRoad, 2);
}

} // namespace

// ---- The staking sketch, zoom and storing -------------------------------------------------

namespace {

// Sub-segments of the "staking" sketch: one per marker, line and circle.
size_t StakeSketchItems(CVeltranoApp& app)
{
    HSegment* sketch = app.GetNDCModel()->GetWorkarea()->Find("sketch/staking");
    return sketch ? sketch->Children().size() : 0;
}

// The event sounds requested since the log was cleared (5: 76, 6: 65).
std::vector<UINT> StakeSounds()
{
    std::vector<UINT> ids;
    for (const auto& s : vl::ui::test::SoundLog())
        if (s.resourceId == 76 || s.resourceId == 65)
            ids.push_back(s.resourceId);
    return ids;
}

} // namespace

TEST_F(StakeBarTest, SketchByToleranceAndDistance)
{
    CgPoint point(L"P8", 100.0, 200.0, 10.0, L"");
    const struct {
        double tolerance, north;
        size_t items;
    } cases[] = {
        {0.03, 200.01, 2},   // inside: marker and filled circle
        {0.03, 200.29, 2},   // within 10 x tolerance: no line yet
        {0.03, 200.31, 3},   // farther: the dotted line too
        {0.0, 200.0, 0},     // no tolerance, nothing drawn
        {0.0, 250.0, 0},
    };
    for (const auto& c : cases) {
        Stk().SetTolerance(c.tolerance, 1);
        StartGnss(point);
        m_bar.UpdatePosition(c.north, 100.0, 10.0, 0.0, 0.0);
        EXPECT_EQ(StakeSketchItems(m_app), c.items) << c.tolerance << " at " << c.north;
        EXPECT_EQ(m_bar.IsWithinTolerance(), std::fabs(c.north - 200.0) <= c.tolerance) << c.north;
    }
    m_bar.EndGuidanceGraphics();
    EXPECT_EQ(m_app.GetNDCModel()->GetWorkarea()->Find("sketch/staking"), nullptr);
}

TEST_F(StakeBarTest, SoundsOnEnteringAndLeavingTheToleranceOnce)
{
    CgPoint point(L"P9", 100.0, 200.0, 10.0, L"");
    Stk().SetTolerance(0.05, 1);
    StartGnss(point);
    m_bar.UpdatePosition(210.0, 100.0, 10.0, 0.0, 0.0);   // outside, whatever was before
    vl::ui::test::ClearSoundLog();
    const double walk[] = {200.04, 200.01, 200.0, 200.2, 205.0, 200.02};
    for (double north : walk)
        m_bar.UpdatePosition(north, 100.0, 10.0, 0.0, 0.0);
    EXPECT_EQ(StakeSounds(), (std::vector<UINT>{76, 65, 76}));
    // Tolerance 0: still the sounds, no drawing.
    Stk().SetTolerance(0.0, 1);
    vl::ui::test::ClearSoundLog();
    m_bar.UpdatePosition(201.0, 100.0, 10.0, 0.0, 0.0);
    EXPECT_EQ(StakeSounds(), (std::vector<UINT>{65}));
    EXPECT_EQ(StakeSketchItems(m_app), 0u);
}

TEST_F(StakeBarTest, ShotBeforeTheBarIsReadyOnlyKeepsTheShot)
{
    CgPoint point(L"P4", 100.0, 200.0, 10.0, L"");
    m_app.SetInstrumentType(2);
    m_bar.StakePoint(&point);
    ASSERT_EQ(m_bar.IsReady(), 0);
    const Pnt before = m_bar.GetCurrent();
    m_bar.OnTotalStationShot(Shot{45.0, 90.0, 12.0, 1.5});
    EXPECT_EQ(m_bar.GetLastShot().m_HzAngle, 45.0);
    EXPECT_EQ(m_bar.GetCurrent().x, before.x);
    EXPECT_EQ(m_bar.GetGuidance().delta1, CgPoint::kUnset);
}

// The stake results of a point: the text shown, the three answers and the
// check box's two answers when the stake is close.
TEST_F(StakeBarTest, StakeResultsAnswersAndRenders)
{
    CgPoint point(L"P12", 100.0, 200.0, 10.0, L"peg");
    Stk().SetTolerance(0.03, 1);
    StartGnss(point);
    Pnt measured;
    measured.x = 100.0, measured.y = 200.02, measured.z = 10.25;
    m_bar.UpdatePosition(measured.y, measured.x, measured.z, 0.0, 0.0);
    const struct {
        int button;       // bottom button tapped
        int tick;         // the check box ticked first
        int result;       // WriteStakeReport's answer
        int showAfter;    // ShowPointResultsDlg afterwards
        int storeAfter;   // StoreStakePoint afterwards
    } cases[] = {
        {0, 0, 0, 1, 1}, {2, 0, 2, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 0, 0}, {0, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        Stk().m_ShowPointResultsDlg = 1;
        Stk().m_StoreStakePoint = 1;
        CString shown;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* text = dynamic_cast<CTextDlg*>(w);
            ASSERT_NE(text, nullptr);
            shown = text->GetText();
            if (c.tick)
                text->GetDlgItem(CTextDlg::IDC_CHECK)->SendMessage(BM_CLICK, 0, 0);
            text->GetBottomButton(c.button)->SendMessage(BM_CLICK, 0, 0);
        }));
        EXPECT_EQ(m_bar.WriteStakeReport(measured), c.result) << c.button << " " << c.tick;
        EXPECT_EQ(Stk().m_ShowPointResultsDlg, c.showAfter) << c.button << " " << c.tick;
        EXPECT_EQ(Stk().m_StoreStakePoint, c.storeAfter) << c.button << " " << c.tick;
        EXPECT_NE(shown.Find(L"P12"), -1) << CStringA(shown).GetString();
        EXPECT_EQ(shown.Find(CString(CLoadStr(16845))), -1);   // close: no warning
    }
    EXPECT_EQ(m_bar.GetMeasureMode(), 2011);
    // Switched off: the stored answer decides (store, from the last tick),
    // nothing is shown.
    EXPECT_EQ(m_bar.WriteStakeReport(measured), 0);
    // Far from the point the warning leads and no check box is offered; the
    // dialog at both screen sizes.
    for (const auto& [w, h, shotName] : {std::tuple{480, 640, "stake_results_480x640.png"},
                                         std::tuple{640, 480, "stake_results_640x480.png"}}) {
        const char* file = shotName;   // a lambda cannot capture a structured binding everywhere
        Stk().m_ShowPointResultsDlg = 1;
        m_bar.UpdatePosition(201.0, 100.0, 10.25, 0.0, 0.0);
        CString shown;
        int hasCheck = -1;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* dlg) {
            auto* text = dynamic_cast<CTextDlg*>(dlg);
            ASSERT_NE(text, nullptr);
            shown = text->GetText();
            hasCheck = text->HasCheckLabel();
            vl::ui::test::ProcessEvents();
            const std::string dir = vl::test::BuildDir() + "/shots";
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, dir + "/" + file));
            vl::test::KeepRendering(dir + "/" + file);
        }).Press(IDCANCEL));
        m_app.SetScreenSize(w, h);
        vl::ui::SetScreenSize(w, h);
        EXPECT_EQ(m_bar.WriteStakeReport(measured), 1);
        EXPECT_EQ(shown.Find(CString(CLoadStr(16845))), 0) << CStringA(shown).GetString();
        EXPECT_EQ(hasCheck, 0);
    }
    m_app.SetScreenSize(480, 640);
    vl::ui::SetScreenSize(480, 640);
}

// The records of a point stake (2011) kept without storing the point, byte
// for byte, then read back by the raw file's own stake report.
TEST_F(StakeBarTest, PointStakeRecordsReadBackByTheStakeReport)
{
    const wchar_t* raw = L"\\VL Projects\\StakeRecords\\stake.raw";
    const wchar_t* report = L"\\VL Projects\\StakeRecords\\stake.csv";
    const std::string host = vl::test::HostPath(raw);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::remove(host);
    CTDSRaw* file = m_app.GetZIRRaw();
    ASSERT_EQ(file->SetFile(raw, 1), 1);
    CgPoint point(L"P12", 100.0, 200.0, 10.0, L"peg");
    StartGnss(point);
    Stk().m_ShowPointResultsDlg = 0;   // the stored answer: records only
    Stk().m_StoreStakePoint = 0;
    Stk().m_ShowPointLayoutDlg = 0;
    const size_t before = vl::test::ReadHostFile(host).size();
    m_bar.UpdatePosition(200.02, 100.0, 10.25, 0.0, 0.0);
    Pnt measured = m_bar.GetCurrent();
    m_bar.StoreStakedPoint(measured, Shot{CgPoint::kUnset, CgPoint::kUnset, CgPoint::kUnset, 0.0});
    const std::string written = vl::test::ReadHostFile(host).substr(before);
    EXPECT_EQ(written, "CF,EL10.2500,GD10.0000\r\n"
                       "DE,PNP12,N 200.0000,E 100.0000,EL10.0000,--peg\r\n"
                       "SD,ND-0.0200,ED0.0000,LD-0.2500\r\n"
                       "GK,PN,N 200.0200,E 100.0000,EL10.2500,--\r\n")
        << written;
    ASSERT_EQ(file->ProcessFile(6, report, 1), 1);
    const std::string lines = vl::test::ReadHostFile(vl::test::HostPath(report));
    EXPECT_NE(lines.find("P12,,-0.250,200.000,100.000,10.000,-0.020,0.000,peg,"), std::string::npos) << lines;
    file->DetachFile();
}

// A figure staked as a whole line: a ring 40 square about 200 N, 100 E,
// from the south-west corner east, north, west and back south, its first
// station 1000. The rod's station and offset (right positive) come from
// the side nearest to it, wherever that is along the figure, outside and
// inside the ring in each quadrant about its centre; at the centre, as
// near to all four sides, from the first.
TEST_F(StakeBarTest, LineStakedAsAWholeTakesTheNearestSegment)
{
    FigInfo ring;
    for (const auto& [east, north] : {std::pair{80.0, 180.0}, std::pair{120.0, 180.0}, std::pair{120.0, 220.0},
                                      std::pair{80.0, 220.0}, std::pair{80.0, 180.0}})
        ring.Append(east, north, 10.0, 0, 0, 0);
    std::unique_ptr<AlignmentVL> line = CStkLineDlg::BuildLineAlignment(&ring, 1000.0);
    ASSERT_EQ(line->GetElementCount(), 4);
    m_app.SetInstrumentType(4);
    Stk().SetStakeSystem(0);
    m_bar.StakeAlignment(line.get(), 0, 1, 0);
    m_bar.OnStartTimer();
    struct Case {
        const char* where;
        double north, east;
        double station, offset;
    };
    const Case cases[] = {
        {"north-east, outside the east side", 210.0, 123.0, 1070.0, 3.0},
        {"north-west, outside the north side", 224.0, 90.0, 1110.0, 4.0},
        {"south-west, outside the west side", 190.0, 77.0, 1150.0, 3.0},
        {"south-east, outside the south side", 175.0, 110.0, 1030.0, 5.0},
        {"north-east, inside by the north side", 217.0, 112.0, 1088.0, -3.0},
        {"north-west, inside by the west side", 205.0, 84.0, 1135.0, -4.0},
        {"south-west, inside by the south side", 182.0, 90.0, 1010.0, -2.0},
        {"south-east, inside by the east side", 190.0, 119.0, 1050.0, -1.0},
        {"the centre", 200.0, 100.0, 1020.0, -20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        m_bar.UpdatePosition(c.north, c.east, 10.0, 0.0, 0.0);
        EXPECT_NEAR(m_bar.GetGuidance().delta1, c.station, 1e-6);
        EXPECT_NEAR(m_bar.GetGuidance().delta2, c.offset, 1e-6);
    }
    m_bar.CloseStakeBar(1);
}
