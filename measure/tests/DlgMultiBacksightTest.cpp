// The multiple-backsight dialog on its own: the backsights picked, deleted
// and chosen as the reference in the selection phase; the checks of OK; the
// results phase's orientations, residuals, distance checks and use boxes;
// what the traverse controller takes from it; both screens, in both phases.
#include "DlgMultiBacksight.h"

#include "CgPoint.h"
#include "LoadStr.h"
#include "MeasureDialogTest.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

namespace {

// The station 1 and backsights around it (easting, northing), and the
// circle readings a station oriented at 330 degrees gives for them.
struct MbsPoint {
    const wchar_t* id;
    double east, north;
};
const MbsPoint kMbsStation = {L"1", 3000.0, 2000.0};
const MbsPoint kMbsBacksights[] = {
    {L"9", 3080.0, 2060.0},
    {L"20", 2984.0, 2012.0},
    {L"30", 3100.0, 2000.0},
    {L"40", 3000.0, 1900.0},
};

double MbsAzimuth(const MbsPoint& p)
{
    double a = std::atan2(p.east - kMbsStation.east, p.north - kMbsStation.north) * 180.0 / std::numbers::pi;
    return a < 0.0 ? a + 360.0 : a;
}

// A level shot with the reading the orientation gives, the slope distance
// the coordinates give.
Shot MbsShot(const MbsPoint& p, double orientation, double hzError = 0.0)
{
    Shot s;
    s.m_HzAngle = std::fmod(MbsAzimuth(p) - orientation + 720.0 + hzError, 360.0);
    s.m_VAngle = 90.0;
    s.m_SlopeDist = std::hypot(p.east - kMbsStation.east, p.north - kMbsStation.north);
    return s;
}

class DlgMultiBacksightTest : public MeasureDialogTest {
protected:
    void SetUp() override
    {
        MeasureDialogTest::SetUp();
        CPrompt::ResetTestHook();
        m_app.AddPoint(std::make_unique<CgPoint>(kMbsStation.id, kMbsStation.east, kMbsStation.north, 50.0, L""));
        for (const MbsPoint& p : kMbsBacksights) {
            auto point = std::make_unique<CgPoint>(p.id, p.east, p.north, 50.0, L"");
            m_points.push_back(point.get());
            m_app.AddPoint(std::move(point));
        }
        m_dlg = std::make_unique<CDlgMultiBacksight>();
        ASSERT_EQ(m_dlg->ShowModeless(1, CDlgMultiBacksight::kEntryState), 1);
        m_dlg->UpdatePhase();
        vl::ui::test::ProcessEvents();
    }
    void TearDown() override
    {
        m_dlg->DestroyWindow();
        m_dlg.reset();
        CPrompt::ResetTestHook();
        MeasureDialogTest::TearDown();
    }
    void Pick(int index) { m_dlg->OnPointPicked(CDlgMultiBacksight::kPickedPoint, m_points[index]); }
    void Tap(int id)
    {
        CWnd* w = m_dlg->GetDlgItem(id);
        ASSERT_NE(w, nullptr);
        CRect rc;
        w->GetClientRect(&rc);
        vl::ui::test::Tap(w, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    void TapCell(int row, int col)
    {
        CGridCtrl& grid = m_dlg->GetGrid();
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
        vl::ui::test::Tap(&grid, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    void SelectRow(int row)
    {
        m_dlg->GetGrid().SetSelectedRange(row, 0, row, m_dlg->GetGrid().GetColumnCount() - 1);
    }
    CString LastPrompt() const
    {
        const auto& shown = CPrompt::Shown();
        return shown.empty() ? CString() : shown.back().message;
    }
    // Three backsights observed from a station oriented at 330 (the second
    // with a reading error), the dialog in the results phase.
    void ObserveThree(double secondError)
    {
        for (int i = 0; i < 3; ++i)
            Pick(i);
        m_dlg->m_StationId = kMbsStation.id;
        m_dlg->m_MultiBacksight.m_Station = Pnt(kMbsStation.id, kMbsStation.east, kMbsStation.north, 50.0);
        for (int i = 0; i < 3; ++i)
            m_dlg->m_BacksightObs.push_back(MbsShot(kMbsBacksights[i], 330.0, i == 1 ? secondError : 0.0));
        m_dlg->ShowModeless(1, CDlgMultiBacksight::kResultState);
        m_dlg->UpdatePhase();
        vl::ui::test::ProcessEvents();
    }
    void Render(const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(m_dlg.get(), dir + "/" + name));
    }

    std::unique_ptr<CDlgMultiBacksight> m_dlg;
    std::vector<CgPoint*> m_points;
};

} // namespace

// Picks list the backsights, the first one the reference; a point picked
// twice, or another pick than a point, changes nothing; a tap on the
// reference column moves the reference; deleting the reference makes the
// first remaining one the reference, and the last deletion disables Delete.
TEST_F(DlgMultiBacksightTest, BacksightsArePickedChosenAndDeleted)
{
    CWnd* del = m_dlg->GetDlgItem(CDlgMultiBacksight::IDC_DELETE);
    ASSERT_NE(del, nullptr);
    EXPECT_FALSE(del->IsWindowEnabled());
    EXPECT_FALSE(m_dlg->GetDlgItem(CDlgMultiBacksight::IDC_REMEASURE)->IsWindowVisible());
    for (int i = 0; i < 3; ++i)
        Pick(i);
    EXPECT_TRUE(m_dlg->IsWindowVisible());
    EXPECT_TRUE(del->IsWindowEnabled());
    EXPECT_EQ(m_dlg->GetRowCount(), 3);
    EXPECT_EQ(m_dlg->m_MultiBacksight.m_Selected, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(m_dlg->GetGrid().GetItemText(2, 0), CString(L"20"));
    EXPECT_EQ(m_dlg->GetGrid().GetItemText(0, 2), CString(CLoadStr(CDlgMultiBacksight::IDS_COL_NORTHING)));

    Pick(1);
    EXPECT_EQ(LastPrompt(), CString(L"The point you are trying to add is already in the list."));
    m_dlg->OnPointPicked(0, m_points[3]);
    m_dlg->OnPointPicked(CDlgMultiBacksight::kPickedPoint, nullptr);
    EXPECT_EQ(m_dlg->GetRowCount(), 3);
    EXPECT_EQ(m_dlg->GetPhase(), CDlgMultiBacksight::kEntryState);

    TapCell(3, 1);
    EXPECT_EQ(m_dlg->m_MultiBacksight.m_Selected, (std::vector<int>{0, 0, 1}));
    TapCell(3, 1);   // a second tap keeps a reference
    EXPECT_EQ(m_dlg->m_MultiBacksight.m_Selected, (std::vector<int>{0, 0, 1}));
    Render("multibacksight_select_480x640.png");

    m_dlg->GetGrid().SetSelectedRange(1, 0, 2, 3);
    Tap(CDlgMultiBacksight::IDC_DELETE);
    EXPECT_EQ(LastPrompt(), CString(CLoadStr(CDlgMultiBacksight::IDS_DELETE_ONE_ROW)));
    EXPECT_EQ(m_dlg->GetRowCount(), 3);

    SelectRow(3);
    Tap(CDlgMultiBacksight::IDC_DELETE);
    EXPECT_EQ(m_dlg->m_MultiBacksight.m_Selected, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_dlg->m_BacksightPoints[0].GetIdTxt(), CString(L"9"));
    for (int left = 2; left > 0; --left) {
        SelectRow(1);
        Tap(CDlgMultiBacksight::IDC_DELETE);
        EXPECT_EQ(m_dlg->GetRowCount(), left - 1);
    }
    EXPECT_TRUE(m_dlg->m_MultiBacksight.m_Selected.empty());
    EXPECT_FALSE(del->IsWindowEnabled());
    EXPECT_EQ(m_dlg->GetReferenceAzimuth(), Pnt::kUnset);
    EXPECT_EQ(m_dlg->GetReferencePoint(), nullptr);
}

// OK in the selection phase refuses, with its message, what cannot be
// observed; the dialog stays.
TEST_F(DlgMultiBacksightTest, OkChecksTheSelection)
{
    const struct {
        int picks;
        const wchar_t* station;
        const wchar_t* height;
        UINT message;
    } cases[] = {
        {1, L"1", L"1.5", CDlgMultiBacksight::IDS_TOO_FEW},
        {2, L"9", L"1.5", CDlgMultiBacksight::IDS_STATION_IS_BACKSIGHT},
        {2, L"", L"1.5", CDlgMultiBacksight::IDS_NO_STATION},
        {2, L"1", L"", CDlgMultiBacksight::IDS_NO_HEIGHT},
        {2, L"77", L"1.5", CDlgMultiBacksight::IDS_STATION_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(CStringA(c.station)) + "/" + std::to_string(c.picks));
        m_dlg->DestroyWindow();
        m_dlg = std::make_unique<CDlgMultiBacksight>();
        m_dlg->ShowModeless(1, CDlgMultiBacksight::kEntryState);
        m_dlg->UpdatePhase();
        vl::ui::test::ProcessEvents();
        for (int i = 0; i < c.picks; ++i)
            Pick(i);
        m_dlg->SetDlgItemText(CDlgMultiBacksight::IDC_STATION, c.station);
        m_dlg->SetDlgItemText(CDlgMultiBacksight::IDC_HEIGHT, c.height);
        CPrompt::ResetTestHook();
        Tap(IDOK);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(LastPrompt(), CString(CLoadStr(c.message)));
        EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(CDlgMultiBacksight::IDS_ERROR_TITLE)));
        EXPECT_TRUE(m_dlg->IsWindowVisible());
    }
}

// The results phase: every backsight's orientation, residual and distance
// check ("N/A" without a distance); a cleared Use box changes the mean, the
// RMS and the residuals but no orientation; with every box cleared the mean
// and the RMS are 0; the reference shot alone gives the mean.
TEST_F(DlgMultiBacksightTest, ResultsMeanTheUsedBacksights)
{
    ObserveThree(10.0 / 3600.0);
    m_dlg->m_BacksightObs[2].m_SlopeDist = Pnt::kUnset;
    m_dlg->UpdatePhase();
    CGridCtrl& grid = m_dlg->GetGrid();
    ASSERT_EQ(grid.GetColumnCount(), 7);
    EXPECT_EQ(grid.GetItemText(3, 6), CString(L"N/A"));
    EXPECT_EQ(grid.GetItemText(1, 6).Find(L"0.000"), 0) << CStringA(grid.GetItemText(1, 6)).GetString();
    EXPECT_FALSE(m_dlg->GetDlgItem(CDlgMultiBacksight::IDC_ADD)->IsWindowVisible());
    EXPECT_TRUE(m_dlg->GetDlgItem(CDlgMultiBacksight::IDC_REMEASURE)->IsWindowVisible());
    EXPECT_FALSE(m_dlg->GetDlgItem(CDlgMultiBacksight::IDC_STATION)->IsWindowEnabled());
    const double withAll = m_dlg->m_CircleCorrection;
    EXPECT_GT(std::fabs(withAll - 330.0), 1e-6);
    CString orientations[3], residuals[3], rms, mean;
    for (int r = 0; r < 3; ++r) {
        orientations[r] = grid.GetItemText(r + 1, 2);
        residuals[r] = grid.GetItemText(r + 1, 3);
    }
    m_dlg->GetDlgItemText(CDlgMultiBacksight::IDC_RMS, rms);
    Render("multibacksight_results_480x640.png");

    TapCell(2, 1);   // the second, with its reading error, left out
    EXPECT_EQ(m_dlg->m_MultiBacksight.m_Used, (std::vector<int>{1, 0, 1}));
    EXPECT_NEAR(m_dlg->m_CircleCorrection, 330.0, 1e-9);
    CString rmsNow;
    m_dlg->GetDlgItemText(CDlgMultiBacksight::IDC_RMS, rmsNow);
    EXPECT_NE(rmsNow, rms);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(grid.GetItemText(r + 1, 2), orientations[r]);
        EXPECT_NE(grid.GetItemText(r + 1, 3), residuals[r]);
    }
    // The reference (the first) by itself yields the mean.
    Shot reference;
    m_dlg->GetReferenceShot(reference);
    EXPECT_NEAR(std::fmod(m_dlg->GetReferenceAzimuth() - reference.m_HzAngle + 720.0, 360.0),
                m_dlg->m_CircleCorrection, 1e-9);
    EXPECT_EQ(m_dlg->GetReferencePoint(), m_points[0]);

    TapCell(1, 1);
    TapCell(3, 1);
    EXPECT_EQ(m_dlg->m_MultiBacksight.m_Used, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m_dlg->m_CircleCorrection, 0.0);
    m_dlg->GetDlgItemText(CDlgMultiBacksight::IDC_MEAN, mean);
    m_dlg->GetDlgItemText(CDlgMultiBacksight::IDC_RMS, rmsNow);
    EXPECT_EQ(rmsNow, m_dlg->m_strRms);
    EXPECT_EQ(mean, m_dlg->m_strMean);

    // Observe again wants one row.
    m_dlg->GetGrid().SetSelectedRange(-1, -1, -1, -1);
    Tap(CDlgMultiBacksight::IDC_REMEASURE);
    EXPECT_EQ(LastPrompt(), CString(CLoadStr(CDlgMultiBacksight::IDS_REMEASURE_ONE_ROW)));
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(CDlgMultiBacksight::IDS_REMEASURE_TITLE)));
}

// Corrections either side of south mean to south, not north.
TEST_F(DlgMultiBacksightTest, CorrectionsAroundSouthMeanToSouth)
{
    for (int i = 0; i < 2; ++i)
        Pick(i);
    m_dlg->m_MultiBacksight.m_Station = Pnt(kMbsStation.id, kMbsStation.east, kMbsStation.north, 50.0);
    m_dlg->m_BacksightObs.push_back(MbsShot(kMbsBacksights[0], 180.0, -0.01));
    m_dlg->m_BacksightObs.push_back(MbsShot(kMbsBacksights[1], 180.0, 0.01));
    m_dlg->ShowModeless(1, CDlgMultiBacksight::kResultState);
    m_dlg->UpdatePhase();
    // 180.01 (100 m away) and 179.99 (20 m away), weighted by distance.
    EXPECT_NEAR(m_dlg->m_CircleCorrection, 180.0 + (0.01 * 100.0 - 0.01 * 20.0) / 120.0, 1e-9);
}

// Both screens in both phases.
TEST_F(DlgMultiBacksightTest, LandscapeScreens)
{
    m_dlg->DestroyWindow();
    Screen(640, 480);
    m_dlg = std::make_unique<CDlgMultiBacksight>();
    m_dlg->ShowModeless(1, CDlgMultiBacksight::kEntryState);
    m_dlg->UpdatePhase();
    for (int i = 0; i < 3; ++i)
        Pick(i);
    vl::ui::test::ProcessEvents();
    Render("multibacksight_select_640x480.png");
    m_dlg->m_StationId = kMbsStation.id;
    m_dlg->m_MultiBacksight.m_Station = Pnt(kMbsStation.id, kMbsStation.east, kMbsStation.north, 50.0);
    for (int i = 0; i < 3; ++i)
        m_dlg->m_BacksightObs.push_back(MbsShot(kMbsBacksights[i], 330.0, i == 1 ? 0.003 : 0.0));
    m_dlg->ShowModeless(1, CDlgMultiBacksight::kResultState);
    m_dlg->UpdatePhase();
    vl::ui::test::ProcessEvents();
    Render("multibacksight_results_640x480.png");
}
