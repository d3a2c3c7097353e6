// Rotate, translate and scale on a real point store and raw file: the
// operations' thresholds, what stays where it is, the order of the passes
// with reference points in the selection, the held copies and their restore,
// the moved setup, the refused scale factors, and the result against PROJ's
// cct with an affine pipeline.
#include "PageRotTrans.h"

#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../setup/tests/LentTraverseCtrl.h"
#include "CogoCalcShots.h"
#include "CogoToolServices.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

class PageRotTransTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        m_app.GetUtil()->SetUnitAng(6);
        m_app.GetUtil()->SetUnitLen(1);
        m_app.CreateTraverseCtrl();
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        ASSERT_EQ(Store(L"1", 1000, 2000, 50), 1);   // pivot / base
        ASSERT_EQ(Store(L"2", 1000, 2010, 51), 1);   // 10 north of 1
        ASSERT_EQ(Store(L"3", 1020, 2000, 52), 1);
        ASSERT_EQ(Store(L"4", 1005, 2005, Pnt::kUnset), 1);
        m_page = std::make_unique<CPageRotTrans>(CPageRotTrans::IDD_PORTRAIT);
        ASSERT_EQ(m_page->ShowModeless(1), 1);
    }
    void TearDown() override
    {
        if (m_page && m_page->GetSafeHwnd())
            m_page->CloseModeless();
        m_page.reset();
        InstrumentsTest::TearDown();
    }
    void Enter(int id, const wchar_t* text)
    {
        m_page->SetDlgItemText(id, text);
        m_page->SendMessage(WM_COMMAND, static_cast<WPARAM>((EN_KILLFOCUS << 16) | id), 0);
    }
    // OK with the range typed into its prompt.
    void ApplyTo(const wchar_t* range)
    {
        CPrompt::ScriptAnswer(1, range);
        m_page->SendMessage(WM_COMMAND, IDOK, 0);
    }
    Pnt At(const wchar_t* id) { return P(id)->getPnt(); }

    std::unique_ptr<CPageRotTrans> m_page;
};

TEST_F(PageRotTransTest, RotationAboutThePivotLeavesPivotAndElevations)
{
    Enter(CPageRotTrans::IDC_PIVOT_ID, L"1");
    Enter(CPageRotTrans::IDC_ANGLE, L"90");
    CPrompt::ResetTestHook();
    ApplyTo(L"1-4");
    EXPECT_NEAR(At(L"2").getEasting(), 1010.0, 1e-9);
    EXPECT_NEAR(At(L"2").getNorthing(), 2000.0, 1e-9);
    EXPECT_NEAR(At(L"2").getElevation(), 51.0, 1e-12);
    EXPECT_NEAR(At(L"3").getNorthing(), 1980.0, 1e-9);
    EXPECT_EQ(At(L"1").getEasting(), 1000.0);
    EXPECT_EQ(At(L"4").getElevation(), Pnt::kUnset);
    EXPECT_EQ(m_page->GetLastCount(), 4);
    EXPECT_EQ(m_page->GetHeldCount(), 4u);
    EXPECT_EQ(RawLinesStartingWith("AP,").size(), 4u);
    EXPECT_EQ(RawLinesStartingWith("--Pivot point 1").size(), 1u);
    // The range prompt and the closing notice.
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(L"Points transformed: 4"));
}

// The menu's page stack: what the page asks of the application.
class RotTransMenuServices : public CCogoToolServices {
public:
    void ClearMenuPages() override { ++cleared; }
    int cleared = 0;
};

TEST_F(PageRotTransTest, OkEmptiesTheMenuPagesOnlyWhenItGoesOn)
{
    RotTransMenuServices services;
    ScopedServices<CCogoToolServices> installed(&services);
    Enter(CPageRotTrans::IDC_PIVOT_ID, L"1");
    Enter(CPageRotTrans::IDC_ANGLE, L"90");
    // A cancelled range prompt ends OK there: the page stays, the menu too.
    CPrompt::ScriptAnswer(0, L"1-4");
    m_page->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(services.cleared, 0);
    EXPECT_TRUE(m_page->IsWindowVisible());
    EXPECT_TRUE(RawLinesStartingWith("AP,").empty());
    // Confirmed: the points move, the page closes and the stack is emptied.
    CPrompt::ResetTestHook();
    ApplyTo(L"1-4");
    EXPECT_EQ(services.cleared, 1);
    EXPECT_FALSE(m_page->IsWindowVisible());
    EXPECT_EQ(RawLinesStartingWith("AP,").size(), 4u);
}

TEST_F(PageRotTransTest, ThresholdsLeaveOperationsOff)
{
    struct Row {
        const char* what;
        int field;
        const wchar_t* text;
        int extraField;
        const wchar_t* extraText;
    } rows[] = {
        {"angle of 0.00001", CPageRotTrans::IDC_ANGLE, L"0.00001", CPageRotTrans::IDC_PIVOT_ID, L"1"},
        {"factor within 1e-8 of 1", CPageRotTrans::IDC_SCALE, L"1.000000005", CPageRotTrans::IDC_BASE_ID, L"1"},
        {"deltas within 1e-6", CPageRotTrans::IDC_DISTANCE, L"0.0000005", CPageRotTrans::IDC_TRANS_AZIMUTH, L"45"},
        {"from and to the same point", CPageRotTrans::IDC_FROM_ID, L"2", CPageRotTrans::IDC_TO_ID, L"2"},
    };
    // Copies held by an earlier run are dropped even when nothing runs.
    Pnt earlier(L"9", 1, 2, 3);
    m_page->HoldPoint(&earlier);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Enter(row.extraField, row.extraText);
        Enter(row.field, row.text);
        CPrompt::ResetTestHook();
        ApplyTo(L"1-4");
        EXPECT_EQ(CPrompt::Shown().size(), 1u);   // the range prompt only: no notice
        EXPECT_FALSE(m_page->HasHeldPoints());
        EXPECT_TRUE(RawLinesStartingWith("AP,").empty());
        EXPECT_TRUE(RawLinesStartingWith("--Rotate, translate").empty());
        EXPECT_EQ(At(L"2").getEasting(), 1000.0);
        EXPECT_EQ(At(L"2").getNorthing(), 2010.0);
        // Back to a neutral page for the next row.
        m_page->ShowModeless(1);
        CPrompt::ScriptAnswer(1);
        m_page->Prepare(nullptr);
        m_page->Prepare(nullptr);
    }
}

TEST_F(PageRotTransTest, TranslationsAndTheOrderOfThePasses)
{
    // By azimuth 90 and distance 10: ten units east, elevations kept.
    Enter(CPageRotTrans::IDC_TRANS_AZIMUTH, L"90");
    Enter(CPageRotTrans::IDC_DISTANCE, L"10");
    ApplyTo(L"2-3");
    EXPECT_NEAR(At(L"2").getEasting(), 1010.0, 1e-9);
    EXPECT_NEAR(At(L"2").getNorthing(), 2010.0, 1e-9);
    EXPECT_EQ(At(L"2").getElevation(), 51.0);
    EXPECT_EQ(At(L"1").getEasting(), 1000.0);   // outside the range

    // By points: from 1 to 3 (moved to 1030 by the first run) moves by
    // (30, 0), never the elevations; the earlier distance stays and adds its
    // 10 east again.
    m_page->ShowModeless(1);
    Enter(CPageRotTrans::IDC_FROM_ID, L"1");
    Enter(CPageRotTrans::IDC_TO_ID, L"3");
    ApplyTo(L"2");
    EXPECT_NEAR(At(L"2").getEasting(), 1050.0, 1e-9);
    EXPECT_EQ(At(L"2").getElevation(), 51.0);
}

TEST_F(PageRotTransTest, TheBasePointInTheSelectionScalesFromWhereTheEarlierPassesLeftIt)
{
    Enter(CPageRotTrans::IDC_PIVOT_ID, L"2");
    Enter(CPageRotTrans::IDC_ANGLE, L"180");   // 1 goes to (1000, 2020)
    Enter(CPageRotTrans::IDC_BASE_ID, L"1");
    Enter(CPageRotTrans::IDC_SCALE, L"2");
    ApplyTo(L"1-3");
    // 3 rotates to (980, 2020), then doubles its distance from the moved 1.
    EXPECT_NEAR(At(L"1").getEasting(), 1000.0, 1e-9);
    EXPECT_NEAR(At(L"1").getNorthing(), 2020.0, 1e-9);
    EXPECT_NEAR(At(L"3").getEasting(), 960.0, 1e-9);
    EXPECT_NEAR(At(L"3").getNorthing(), 2020.0, 1e-9);
    // The pivot does not turn, but it is scaled like any other point.
    EXPECT_NEAR(At(L"2").getNorthing(), 2000.0, 1e-9);

    // Restore puts every point back, one AP record each, and empties the list.
    const std::size_t apBefore = RawLinesStartingWith("AP,").size();
    CPrompt::ScriptAnswer(1);
    ASSERT_TRUE(m_page->RestoreHeldPoints());
    EXPECT_EQ(At(L"1").getNorthing(), 2000.0);
    EXPECT_EQ(At(L"3").getEasting(), 1020.0);
    EXPECT_EQ(RawLinesStartingWith("AP,").size(), apBefore + 3);
    EXPECT_FALSE(m_page->HasHeldPoints());
    CPrompt::ResetTestHook();
    EXPECT_FALSE(m_page->RestoreHeldPoints());
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"There are no points to restore."));
}

TEST_F(PageRotTransTest, AllThreeOperationsTakeTheReferencePointsWhereTheEarlierOnesPutThem)
{
    Enter(CPageRotTrans::IDC_PIVOT_ID, L"1");
    Enter(CPageRotTrans::IDC_ANGLE, L"90");   // 2 turns to (1010, 2000), 3 to (1000, 1980)
    Enter(CPageRotTrans::IDC_FROM_ID, L"1");
    Enter(CPageRotTrans::IDC_TO_ID, L"2");    // from 1 to the turned 2: (10, 0)
    Enter(CPageRotTrans::IDC_BASE_ID, L"3");  // 3 turned and moved: (1010, 1980)
    Enter(CPageRotTrans::IDC_SCALE, L"2");
    ApplyTo(L"2-3");
    EXPECT_NEAR(At(L"3").getEasting(), 1010.0, 1e-9);
    EXPECT_NEAR(At(L"3").getNorthing(), 1980.0, 1e-9);
    EXPECT_NEAR(At(L"2").getEasting(), 1030.0, 1e-9);
    EXPECT_NEAR(At(L"2").getNorthing(), 2020.0, 1e-9);
    EXPECT_EQ(At(L"2").getElevation(), 51.0);
    // One stored point and one AP record per point.
    EXPECT_EQ(m_page->GetLastCount(), 2);
    const std::vector<std::string> ap = RawLinesStartingWith("AP,");
    ASSERT_EQ(ap.size(), 2u);
    EXPECT_EQ(ap[0].rfind("AP,PN2,N 2020.0000,E 1030.0000,EL51.0000", 0), 0u) << ap[0];
}

TEST_F(PageRotTransTest, RefusedScaleFactorsKeepTheLastOne)
{
    Enter(CPageRotTrans::IDC_SCALE, L"1.5");
    EXPECT_EQ(m_page->GetScaleFactor(), 1.5);
    for (const wchar_t* bad : {L"0", L"-2", L"abc", L"1,5", L"", L"inf", L"2m"}) {
        CPrompt::ResetTestHook();
        Enter(CPageRotTrans::IDC_SCALE, bad);
        EXPECT_EQ(m_page->GetScaleFactor(), 1.5) << vl::enc::ToUtf8(bad);
        EXPECT_EQ(CPrompt::Shown().size(), 1u) << vl::enc::ToUtf8(bad);
    }
    CString shown;
    m_page->GetDlgItemText(CPageRotTrans::IDC_SCALE, shown);
    EXPECT_EQ(shown, CString(L"1.500000"));
}

TEST_F(PageRotTransTest, MovingTheOccupiedPointClearsTheSetup)
{
    TraverseCtrl* traverse = m_traverse.Get();
    traverse->GetOrientation()->SetStationPoint(P(L"2"));
    traverse->GetOrientation()->SetBacksightPoint(P(L"3"));
    Enter(CPageRotTrans::IDC_TRANS_AZIMUTH, L"0");
    Enter(CPageRotTrans::IDC_DISTANCE, L"1");
    CPrompt::ResetTestHook();
    ApplyTo(L"2");
    EXPECT_EQ(traverse->GetOrientation()->GetStationPoint(), nullptr);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CPageRotTrans::IDS_SETUP_CLEARED)));
}

// The same pivot, angle, shift and factor as an affine pipeline of PROJ's cct.
TEST_F(PageRotTransTest, AgreesWithAnAffinePipelineOfCct)
{
    if (std::system("cct --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "PROJ's cct is not installed";
    ASSERT_EQ(Store(L"10", 1500.25, 2300.75, 5), 1);
    ASSERT_EQ(Store(L"11", 1234.5, 2100.0, 6), 1);
    const double pe = 1000, pn = 2000, angle = 37.5, be = 1005, bn = 2005, f = 1.0025;
    Enter(CPageRotTrans::IDC_PIVOT_ID, L"1");
    Enter(CPageRotTrans::IDC_ANGLE, L"37.5");
    Enter(CPageRotTrans::IDC_DISTANCE, L"14.437884");
    Enter(CPageRotTrans::IDC_TRANS_AZIMUTH, L"120.11");
    Enter(CPageRotTrans::IDC_BASE_ID, L"4");
    Enter(CPageRotTrans::IDC_SCALE, L"1.0025");
    ApplyTo(L"10-11");
    // The shift the azimuth and distance give.
    const double az = 120.11 * M_PI / 180, d = 14.437884;
    const double se = d * std::sin(az), sn = d * std::cos(az);
    const double c = std::cos(angle * M_PI / 180), s = std::sin(angle * M_PI / 180);
    std::ostringstream cmd;
    cmd.precision(12);
    // Clockwise by the angle about the pivot, the shift, then the factor
    // about the base point.
    cmd << "printf '1500.25 2300.75 0 0\\n1234.5 2100 0 0\\n' | cct -d 6 +proj=pipeline"
        << " +step +proj=affine +xoff=" << -pe << " +yoff=" << -pn
        << " +step +proj=affine +s11=" << c << " +s12=" << s << " +s21=" << -s << " +s22=" << c
        << " +step +proj=affine +xoff=" << pe + se - be << " +yoff=" << pn + sn - bn
        << " +step +proj=affine +s11=" << f << " +s22=" << f
        << " +step +proj=affine +xoff=" << be << " +yoff=" << bn;
    FILE* pipe = popen(cmd.str().c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    double out[2][4] = {};
    for (auto& row : out)
        ASSERT_EQ(std::fscanf(pipe, "%lf %lf %lf %lf", &row[0], &row[1], &row[2], &row[3]), 4);
    pclose(pipe);
    EXPECT_NEAR(At(L"10").getEasting(), out[0][0], 1e-4);
    EXPECT_NEAR(At(L"10").getNorthing(), out[0][1], 1e-4);
    EXPECT_NEAR(At(L"11").getEasting(), out[1][0], 1e-4);
    EXPECT_NEAR(At(L"11").getNorthing(), out[1][1], 1e-4);
}

TEST_F(PageRotTransTest, RendersEveryTabInBothOrientations)
{
    for (bool landscape : {false, true}) {
        vl::ui::SetScreenSize(landscape ? 640 : 480, landscape ? 480 : 640);
        m_app.SetScreenSize(landscape ? 640 : 480, landscape ? 480 : 640);
        CPageRotTrans page(landscape ? CPageRotTrans::IDD_LANDSCAPE : CPageRotTrans::IDD_PORTRAIT);
        ASSERT_EQ(page.ShowModeless(1), 1);
        const int tabs[3] = {CPageRotTrans::IDC_TAB_ROTATE, CPageRotTrans::IDC_TAB_TRANSLATE,
                             CPageRotTrans::IDC_TAB_SCALE};
        const char* names[3] = {"rotate", "translate", "scale"};
        for (int i = 0; i < 3; ++i) {
            page.SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | tabs[i]), 0);
            EXPECT_EQ(page.GetTab(), i);
            const std::string name = std::string("rottrans_") + names[i] + (landscape ? "_640x480.png" : "_480x640.png");
            EXPECT_TRUE(cogocalc_test::Shoot(&page, name));
        }
        page.CloseModeless();
    }
    vl::ui::SetScreenSize(480, 640);
}

} // namespace
