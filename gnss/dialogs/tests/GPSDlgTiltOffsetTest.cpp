// The tilt offset dialog: candidates of two circles and the point of three
// by their chords, the minimum plot extent of a single untilted slot, the
// dialog's states driven by taps, the store with its raw records read back,
// Cancel with and without measurements, and the plot rendered at both
// screen sizes.
#include "GPSDlgTiltOffset.h"

#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../../setup/tests/LentTraverseCtrl.h"
#include "Btn.h"
#include "ControlsList.h"
#include "DlgEditPnts.h"
#include "G2Data.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "ServiceSlot.h"
#include "SurveyUtility.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TiltDlg = CGPSDlgTiltOffset;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr double kPi = 3.14159265358979323846;

// One slot's statistics: an accepted measurement at the grid position with
// the pole's mean tilt (degrees); tilt 0 still carries tilt.
G2DataStatistics TiltSlot(double east, double north, double elevation, double tilt)
{
    G2DataStatistics s;
    s.Clear();
    s.m_EpochCount = 5;
    s.m_GridA.m_X = east;
    s.m_GridA.m_Y = north;
    s.m_GridA.m_Z = elevation;
    s.AddTiltSample(tilt);
    s.m_TiltMean = tilt;
    s.m_TiltMaximum = tilt;
    return s;
}

// The circle through point (pe, pn) whose centre lies at the given offset.
TiltDlg::Circle CircleThrough(double pe, double pn, double de, double dn)
{
    TiltDlg::Circle c;
    c.east = pe + de;
    c.north = pn + dn;
    c.radius = std::hypot(de, dn);
    return c;
}

// The program's store path: the store-point dialog runs on the point.
class TiltStoreServices : public CPointsServices {
public:
    explicit TiltStoreServices(CPointsServices& points) : m_Points(points) {}
    CString GetPointIDRangeMin() override { return m_Points.GetPointIDRangeMin(); }
    CString GetPointIDRangeMax() override { return m_Points.GetPointIDRangeMax(); }
    int GetPointIDInterval() override { return m_Points.GetPointIDInterval(); }
    int GetKeepNote() override { return m_Points.GetKeepNote(); }
    int GetLineToggle() override { return m_Points.GetLineToggle(); }
    int StorePointWithAveraging(CSaveRawHelper*, CDlgEditPnts* dialog, Pnt& point, int flags, const Shot* shot,
                                const G2DataStatistics* gnss, LPCTSTR title) override
    {
        ++stores;
        return dialog ? dialog->StorePoint(&point, flags, const_cast<Shot*>(shot),
                                           const_cast<G2DataStatistics*>(gnss), title)
                      : -1;
    }
    int stores = 0;

private:
    CPointsServices& m_Points;
};

class TiltOffsetTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        pointstest::InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        Screen(480, 640);
        m_app.CreateSurveyUtility();
        m_app.CreateTraverseCtrl();
        m_installed = std::make_unique<ScopedServices<CPointsServices>>(&m_services);
    }
    void TearDown() override
    {
        m_installed.reset();
        Screen(480, 640);
        pointstest::InstrumentsTest::TearDown();
    }
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    // Measures slot i by its button: the dialog hides for the measurement
    // and shows again with the result.
    static void Measure(TiltDlg& dialog, int slot, const G2DataStatistics& result, double heightMetres)
    {
        dialog.MeasureSlot(slot);
        dialog.AddMeasurement(result, heightMetres);
        vl::ui::test::ProcessEvents();
    }
    static bool Visible(TiltDlg& dialog, int id)
    {
        CWnd* w = dialog.GetDlgItem(id);
        return w && w->IsWindowVisible();
    }
    static bool Enabled(TiltDlg& dialog, int id)
    {
        CWnd* w = dialog.GetDlgItem(id);
        return w && w->IsWindowEnabled();
    }
    static CString Text(TiltDlg& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text;
    }
    static void TapCentre(CWnd* w)
    {
        ASSERT_NE(w, nullptr);
        CRect rc;
        w->GetClientRect(&rc);
        vl::ui::test::Tap(w, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }

    TiltStoreServices m_services{PointsServices::Get()};
    std::unique_ptr<ScopedServices<CPointsServices>> m_installed;
};

// Two circles of radius 1 m (2 m pole at 30 degrees) with centres 1 m
// apart: 0.5 m along the centre line, 0.866 m either side, tips 0.268 m
// above the reduced elevation. Tilt 0 with equal centres, circles apart
// and circles inside each other have no candidate; touching circles one.
TEST_F(TiltOffsetTest, TwoCirclesGiveTheirIntersections)
{
    CSurveyUtility util;
    const int both[3] = {1, 1, 0};
    TiltDlg::Circle c[3] = {TiltDlg::CircleOf(TiltSlot(1000.0, 2000.0, 50.0, 30.0), 2.0),
                        TiltDlg::CircleOf(TiltSlot(1001.0, 2000.0, 50.0, 30.0), 2.0), {}};
    EXPECT_NEAR(c[0].radius, 1.0, 1e-12);
    EXPECT_NEAR(c[0].tipElevation, 50.0 + 2.0 - 2.0 * std::cos(kPi / 6.0), 1e-12);
    EXPECT_NEAR(c[0].tipElevation - 50.0, 0.268, 5e-4);

    TiltDlg::Solution s;
    ASSERT_EQ(TiltDlg::SolveCircles(c, both, 2, util, s), 1);
    EXPECT_EQ(s.count, 2);
    EXPECT_NEAR(s.eastA, 1000.5, 1e-9);
    EXPECT_NEAR(s.eastB, 1000.5, 1e-9);
    EXPECT_NEAR(std::fabs(s.northA - 2000.0), std::sqrt(0.75), 1e-9);
    EXPECT_NEAR(s.northA + s.northB, 4000.0, 1e-9) << "one candidate on each side";
    EXPECT_NEAR(s.elevation, 50.268, 5e-4);

    struct Case {
        const char* name;
        double firstRadius;
        TiltDlg::Circle second;
        int solved;
        int count;
    };
    const Case cases[] = {
        {"tilt 0, same centre", 0.0, {1000.0, 2000.0, 50.0, 0.0}, 0, 0},
        {"apart", 1.0, {1003.0, 2000.0, 50.0, 1.0}, 0, 0},
        {"inside", 1.0, {1000.2, 2000.0, 50.0, 0.5}, 0, 0},
        {"touching", 1.0, {1002.0, 2000.0, 50.0, 1.0}, 1, 1},
    };
    for (const Case& k : cases) {
        TiltDlg::Circle pair[3] = {c[0], k.second, {}};
        pair[0].radius = k.firstRadius;
        EXPECT_EQ(TiltDlg::SolveCircles(pair, both, 2, util, s), k.solved) << k.name;
        EXPECT_EQ(s.count, k.count) << k.name;
    }
    // Slot 2 not measured: nothing to solve.
    const int first[3] = {1, 0, 0};
    EXPECT_EQ(TiltDlg::SolveCircles(c, first, 2, util, s), 0);
}

// Three circles through one point: the crossings of the common chords meet
// there; the elevation is the mean of the three tips. A pair that does not
// meet, or a third slot not measured, gives no solution.
TEST_F(TiltOffsetTest, ThreeCirclesMeetByTheirChords)
{
    CSurveyUtility util;
    const int all[3] = {1, 1, 1};
    TiltDlg::Circle c[3] = {CircleThrough(500.0, 700.0, 1.0, 0.0), CircleThrough(500.0, 700.0, 0.0, 1.2),
                        CircleThrough(500.0, 700.0, -0.7, -0.6)};
    c[0].tipElevation = 10.0;
    c[1].tipElevation = 10.3;
    c[2].tipElevation = 10.6;
    TiltDlg::Solution s;
    ASSERT_EQ(TiltDlg::SolveCircles(c, all, 3, util, s), 1);
    EXPECT_EQ(s.count, 1);
    EXPECT_NEAR(s.eastA, 500.0, 1e-9);
    EXPECT_NEAR(s.northA, 700.0, 1e-9);
    EXPECT_NEAR(s.elevation, 10.3, 1e-12);

    const int two[3] = {1, 1, 0};
    EXPECT_EQ(TiltDlg::SolveCircles(c, two, 3, util, s), 0);
    c[2].east += 10.0;
    EXPECT_EQ(TiltDlg::SolveCircles(c, all, 3, util, s), 0);
}

// A single slot without tilt is a point: the plot still gets a finite
// scale and puts the point in the middle of the area.
TEST_F(TiltOffsetTest, OneUntiltedSlotHasAPlotScale)
{
    const int one[3] = {1, 0, 0};
    TiltDlg::Circle c[3] = {TiltDlg::CircleOf(TiltSlot(300.0, 400.0, 5.0, 0.0), 2.0), {}, {}};
    TiltDlg::Extent extent;
    ASSERT_EQ(TiltDlg::ExtentOf(c, one, 2, extent), 1);
    const CRect area(10, 200, 470, 500);
    const TiltDlg::PlotTransform t = TiltDlg::FitPlot(extent, area);
    ASSERT_TRUE(std::isfinite(t.scaleX));
    EXPECT_GT(t.scaleX, 0.0);
    EXPECT_EQ(t.scaleY, -t.scaleX);
    EXPECT_EQ(t.ToScreen(300.0, 400.0), CPoint(240, 350));

    // Circles: the box of both widened by 5 % (3.3 by 2.2), fitted to the
    // area's height since the box is less wide for its height than the area.
    const int both[3] = {1, 1, 0};
    TiltDlg::Circle two[3] = {{0.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 0.0, 1.0}, {}};
    ASSERT_EQ(TiltDlg::ExtentOf(two, both, 2, extent), 1);
    EXPECT_NEAR(extent.minEast, -1.15, 1e-12);
    EXPECT_NEAR(extent.maxNorth, 1.1, 1e-12);
    const TiltDlg::PlotTransform fit = TiltDlg::FitPlot(extent, area);
    EXPECT_NEAR(fit.scaleX, 300.0 / 2.2, 1e-9);
    EXPECT_EQ(fit.ToScreen(0.5, 1.0), CPoint(240, 350 - static_cast<int>(std::lround(300.0 / 2.2))));
}

// The dialog by taps: two slots measured, two candidates shown with the
// choice boxes and OK disabled until B is tapped; OK stores candidate B
// through the store-point dialog and writes the tilt records; the dialog
// hides with its slots cleared.
TEST_F(TiltOffsetTest, TwoSlotsChosenByTapAreStoredWithTheirRecords)
{
    TiltDlg dialog;
    dialog.Show();
    ASSERT_TRUE(dialog.GetSafeHwnd());
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_FALSE(Visible(dialog, TiltDlg::IDC_MEASURE_1 + 2)) << "two measurements hide slot 3";
    EXPECT_FALSE(Visible(dialog, TiltDlg::IDC_PLOT));
    EXPECT_FALSE(Enabled(dialog, IDOK));
    EXPECT_EQ(Text(dialog, TiltDlg::IDC_STATUS), CString());

    // A tap on slot 1's button: no receiver measures, so the dialog shows
    // again with the slot still empty.
    TapCentre(dialog.GetDlgItem(TiltDlg::IDC_MEASURE_1));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.GetCurrentSlot(), 0);
    dialog.AddMeasurement(TiltSlot(1000.0, 2000.0, 50.0, 30.0), 2.0);
    EXPECT_EQ(Text(dialog, TiltDlg::IDC_RESULT_1),
              m_app.GetUtil()->FormatAngle(30.0, 0, 0, 0, 3) + CString(CLoadStr(TiltDlg::IDS_SLOT_1)));
    EXPECT_EQ(Text(dialog, TiltDlg::IDC_STATUS), CString()) << "slot 2 is still to measure";
    Measure(dialog, 1, TiltSlot(1001.0, 2000.0, 50.0, 30.0), 2.0);

    EXPECT_EQ(Text(dialog, TiltDlg::IDC_STATUS), CString(CLoadStr(TiltDlg::IDS_CHOOSE_CANDIDATE)));
    EXPECT_TRUE(Visible(dialog, TiltDlg::IDC_CHOOSE_A));
    EXPECT_TRUE(Visible(dialog, TiltDlg::IDC_CHOOSE_B));
    EXPECT_FALSE(Enabled(dialog, IDOK));
    dialog.OnOK();
    EXPECT_EQ(m_services.stores, 0) << "no choice, no store";

    TapCentre(dialog.GetDlgItem(TiltDlg::IDC_CHOOSE_B));
    EXPECT_EQ(dialog.GetChoiceB(), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(TiltDlg::IDC_CHOOSE_B), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(TiltDlg::IDC_CHOOSE_A), BST_UNCHECKED);
    ASSERT_TRUE(Enabled(dialog, IDOK));

    TiltDlg::Solution s;
    ASSERT_EQ(dialog.Solve(s), 1);
    AnswerNextModal(ModalScript().Press(IDOK));
    TapCentre(dialog.GetBottomButton(0));
    EXPECT_EQ(m_services.stores, 1);
    CgPoint* stored = P(L"1");
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), s.eastB, 1e-3);
    EXPECT_NEAR(stored->getNorthing(), s.northB, 1e-3);
    EXPECT_NEAR(stored->getElevation(), 50.268, 1e-3);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(TiltDlg::IsMeasured(dialog.GetSlot(0)), 0);
    EXPECT_EQ(dialog.GetChoiceB(), 0);

    // Each slot's GNSS block carries the stored id with the slot's own
    // position; the stored point follows the result comment.
    std::vector<std::string> records;
    for (const std::string& line : RawLines())
        if (line.rfind("--Tilt Offset", 0) == 0 || line.rfind("GS,", 0) == 0 || line.rfind("SP,", 0) == 0 ||
            line.rfind("AH,", 0) == 0)
            records.push_back(line);
    EXPECT_EQ(records, (std::vector<std::string>{
                           "--Tilt Offset Measurement Set",
                           "--Tilt Offset Measurement 1: Tilt=30.000",
                           "AH,DC2,MA0.000,ME2,RA0.000",
                           "GS,PN1,N 2000.0000,E 1000.0000,EL50.0000,--",
                           "--Tilt Offset Measurement 2: Tilt=30.000",
                           "GS,PN1,N 2000.0000,E 1001.0000,EL50.0000,--",
                           "--Tilt Offset Measurement: Result",
                           "SP,PN1,N 2000.8660,E 1000.5000,EL50.2679,--",
                       }));
}

// The store-point dialog cancelled: nothing stored, the dialog stays with
// its slots. Cancel with measurements asks first ("No" keeps them); without
// any it hides at once.
TEST_F(TiltOffsetTest, CancelAsksOnlyWithMeasurements)
{
    TiltDlg dialog;
    dialog.Show();
    Measure(dialog, 0, TiltSlot(1000.0, 2000.0, 50.0, 10.0), 2.0);
    Measure(dialog, 1, TiltSlot(1000.2, 2000.0, 50.0, 10.0), 2.0);
    dialog.OnChooseA();
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    dialog.OnOK();
    EXPECT_EQ(m_services.stores, 1);
    EXPECT_EQ(P(L"1"), nullptr);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(TiltDlg::IsMeasured(dialog.GetSlot(1)), 1);

    CPrompt::ScriptAnswer(2);
    dialog.OnCancel();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(TiltDlg::IDS_DISCARD)));
    EXPECT_TRUE(dialog.IsWindowVisible());
    CPrompt::ScriptAnswer(1);
    dialog.OnCancel();
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(TiltDlg::IsMeasured(dialog.GetSlot(0)), 0);

    dialog.Show();
    dialog.OnCancel();
    EXPECT_EQ(CPrompt::Shown().size(), 2u) << "no question without measurements";
    EXPECT_FALSE(dialog.IsWindowVisible());
}

// Three measurements: slot 3 appears, the chords give one point and OK is
// enabled; circles that miss show the no-solution text; a slot without
// tilt counts as not measured.
TEST_F(TiltOffsetTest, ThreeSlotsAndTheNoSolutionText)
{
    TiltDlg dialog;
    dialog.Show();
    const double h = 2.0;
    auto slotAt = [&](double de, double dn) {
        const double r = std::hypot(de, dn);
        return TiltSlot(100.0 + de, 200.0 + dn, 30.0, std::asin(r / h) * 180.0 / kPi);
    };
    Measure(dialog, 0, slotAt(1.0, 0.0), h);
    Measure(dialog, 1, slotAt(0.0, 1.2), h);
    ASSERT_NE(dialog.GetDlgItem(TiltDlg::IDC_METHOD), nullptr);
    static_cast<CComboBox*>(dialog.GetDlgItem(TiltDlg::IDC_METHOD))->SetCurSel(1);
    dialog.OnMethodChanged();
    EXPECT_EQ(dialog.GetMethod(), 3);
    EXPECT_TRUE(Visible(dialog, TiltDlg::IDC_MEASURE_1 + 2));
    EXPECT_TRUE(Visible(dialog, TiltDlg::IDC_RESULT_1 + 2));
    EXPECT_FALSE(Enabled(dialog, IDOK));

    G2DataStatistics noTilt = slotAt(-0.7, -0.6);
    noTilt.m_TiltPresent = 0;
    Measure(dialog, 2, noTilt, h);
    EXPECT_FALSE(Enabled(dialog, IDOK));
    EXPECT_EQ(dialog.GetResultText(2), CString());

    Measure(dialog, 2, slotAt(-0.7, -0.6), h);
    TiltDlg::Solution s;
    ASSERT_EQ(dialog.Solve(s), 1);
    EXPECT_NEAR(s.eastA, 100.0, 1e-6);
    EXPECT_NEAR(s.northA, 200.0, 1e-6);
    EXPECT_TRUE(Enabled(dialog, IDOK));
    EXPECT_FALSE(Visible(dialog, TiltDlg::IDC_CHOOSE_A));
    EXPECT_EQ(Text(dialog, TiltDlg::IDC_STATUS), CString());

    Measure(dialog, 2, TiltSlot(110.0, 200.0, 30.0, 10.0), h);
    EXPECT_EQ(Text(dialog, TiltDlg::IDC_STATUS), CString(CLoadStr(TiltDlg::IDS_NO_SOLUTION)));
    EXPECT_FALSE(Enabled(dialog, IDOK));
}

TEST_F(TiltOffsetTest, RendersThePlotAtBothSizes)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        TiltDlg dialog;
        dialog.Show();
        Measure(dialog, 0, TiltSlot(1000.0, 2000.0, 50.0, 30.0), 2.0);
        Measure(dialog, 1, TiltSlot(1001.0, 2000.0, 50.0, 20.0), 2.0);
        dialog.OnChooseA();
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/tilt_offset_two_" + suffix));
        EXPECT_GT(dialog.GetPlotTransform().scaleX, 0.0);
        const CRect area = dialog.GetPlotArea();
        EXPECT_TRUE(area.PtInRect(dialog.GetPlotTransform().ToScreen(1000.0, 2000.0)));

        static_cast<CComboBox*>(dialog.GetDlgItem(TiltDlg::IDC_METHOD))->SetCurSel(1);
        dialog.OnMethodChanged();
        Measure(dialog, 2, TiltSlot(1000.4, 1999.2, 50.0, 25.0), 2.0);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/tilt_offset_three_" + suffix));
        dialog.ResetAndHide();
    }
}

} // namespace
