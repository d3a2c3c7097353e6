// The observation bar: its pages, stepping, the alignment and staking pages,
// the total-station and GNSS values, producers on two threads, and the text
// size kept in the program settings.
#include "BarTestSupport.h"

#include "G2.h"
#include "G2Data.h"
#include "LoadStr.h"
#include "ObservationToolbar.h"
#include "Shot.h"

#include <atomic>
#include <thread>

namespace {

using vl::test::BarTest;

// A receiver driver with a tilt sensor.
class TiltReceiver : public G2Base {
public:
    int IsTiltAvailable() override { return 1; }
    int HasTiltSensor() override { return 1; }
};

class ObservationBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        BarTest::TearDown();
    }
    // Shows page (kind, key) and returns its three values as shown.
    std::vector<CString> Shown(int kind, int key)
    {
        vl::ui::test::ProcessEvents();
        for (int i = 0; i < m_bar.GetPageCount(); ++i) {
            m_bar.ShowPage(i);
            int k = 0, y = 0;
            if (m_bar.GetCurrentPageKey(&k, &y) && k == kind && y == key)
                return {m_bar.GetValueText(1), m_bar.GetValueText(2), m_bar.GetValueText(3)};
        }
        ADD_FAILURE() << "no page " << kind << "," << key;
        return {L"", L"", L""};
    }
    static Shot MakeShot(double hz, double zenith, double slope)
    {
        Shot s;
        s.m_HzAngle = hz;
        s.m_VAngle = zenith;
        s.m_SlopeDist = slope;
        return s;
    }
    CObservationToolbar m_bar;
};

TEST_F(ObservationBarTest, StepsThroughThePagesInRotation)
{
    EXPECT_EQ(m_bar.GetInstrumentMode(), CObservationToolbar::MODE_TS);
    EXPECT_EQ(m_bar.GetPageCount(), 4);
    m_bar.OnShow();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"HA"));
    EXPECT_EQ(m_bar.GetLabelText(3), CString(L"SD"));
    m_bar.OnNextPage();
    EXPECT_EQ(m_bar.GetLabelText(2), CString(L"HD"));
    m_bar.OnNextPage();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"North"));
    // The alignment page is out of rotation: the step wraps to the first.
    m_bar.OnNextPage();
    EXPECT_EQ(m_bar.GetCurrentPage(), 0);
    // With an alignment it is shown at once and taken into rotation.
    m_bar.ShowAlignmentPage(1);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"Station"));
    EXPECT_TRUE(m_bar.IsPageInRotation(2, 11));
    // Without it the page leaves the rotation and the first page shows.
    m_bar.ShowAlignmentPage(0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetCurrentPage(), 0);
    EXPECT_FALSE(m_bar.IsPageInRotation(2, 11));
    // A page index past the end shows the first page.
    m_bar.ShowPage(99);
    EXPECT_EQ(m_bar.GetCurrentPage(), 0);
}

TEST_F(ObservationBarTest, SteppingPassesThePagesOutOfRotation)
{
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_GNSS);
    m_bar.ShowGnssData(G2Data(), 1, 0);
    EXPECT_FALSE(m_bar.IsPageInRotation(1, 12));
    // From the speed page the L-band, depth, tilt and alignment pages (out
    // of rotation without a receiver that has them) are passed over.
    m_bar.ShowPage(3);
    m_bar.OnNextPage();
    EXPECT_EQ(m_bar.GetCurrentPage(), 0);
    // The mode 0 builds nothing: the pages stay.
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_NONE);
    EXPECT_EQ(m_bar.GetPageCount(), 8);
}

TEST_F(ObservationBarTest, ThePageSetFollowsTheInstrumentPair)
{
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_GNSS);
    EXPECT_EQ(m_bar.GetPageCount(), 8);
    m_bar.Refresh();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"Latitude"));
    m_bar.SetPageValues(1, 1, L"45.1", L"-75.2", L"88.0", 0, 0, 0, 0);
    // Staking within the pair keeps the pages and their values.
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_GNSS_STAKE);
    m_bar.Refresh();
    EXPECT_EQ(m_bar.GetValueText(1), CString(L"45.1"));
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_TS);
    EXPECT_EQ(m_bar.GetPageCount(), 4);
    m_bar.Refresh();
    EXPECT_EQ(m_bar.GetValueText(1), CString());
}

TEST_F(ObservationBarTest, StakingPagesComeAndGoWithTheStakingMode)
{
    // Outside staking a stake page changes nothing.
    m_bar.ShowStakeRows(0, L"a", L"b", L"c", L"1", L"2", L"3", 0, 0, 0, 1);
    EXPECT_EQ(m_bar.GetPageCount(), 4);
    m_bar.SetStakeMode(1, 6);   // at most four
    EXPECT_EQ(m_bar.GetInstrumentMode(), CObservationToolbar::MODE_TS_STAKE);
    EXPECT_EQ(m_bar.GetPageCount(), 8);
    int kind = 0, key = 0;
    ASSERT_TRUE(m_bar.GetCurrentPageKey(&kind, &key));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(key, 7);
    const struct {
        int index;
        int key;
    } cases[] = {{0, 7}, {1, 8}, {2, 9}, {3, 10}, {4, 7}, {-1, 7}};
    for (const auto& c : cases) {
        CString value;
        value.Format(L"v%d", c.index);
        m_bar.ShowStakeRows(c.index, L"dN", L"dE", L"dZ", value, L"", L"", CObservationToolbar::kGreen, 0,
                           CObservationToolbar::kRed, 0);
        EXPECT_EQ(m_bar.GetPageValue(3, c.key, 1), value) << c.index;
    }
    EXPECT_EQ(Shown(3, 9)[0], CString(L"v2"));
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"dN"));
    EXPECT_EQ(m_bar.GetValueColour(1), CObservationToolbar::kGreen);
    EXPECT_EQ(m_bar.GetValueColour(3), CObservationToolbar::kRed);
    m_bar.SetStakeMode(0, 0);
    EXPECT_EQ(m_bar.GetInstrumentMode(), CObservationToolbar::MODE_TS);
    EXPECT_EQ(m_bar.GetPageCount(), 4);
}

TEST_F(ObservationBarTest, TotalStationShotsFillTheAnglePages)
{
    // A shot with a distance: the horizontal and vertical distances from the
    // zenith angle.
    m_bar.ShowTotalStationObservation(MakeShot(45.0, 60.0, 100.0), MakeShot(45.0, 60.0, 100.0), L"");
    std::vector<CString> hd = Shown(1, 2);
    EXPECT_FALSE(hd[0].IsEmpty());
    EXPECT_EQ(hd[1], CString(L"86.603m"));
    EXPECT_EQ(hd[2], CString(L"50.000m"));
    EXPECT_EQ(Shown(1, 1)[2], CString(L"100.000m"));
    EXPECT_EQ(m_bar.GetValueColour(1), 0u);
    // Without a distance: the angles, and nothing else.
    m_bar.ShowTotalStationObservation(MakeShot(90.0, 90.0, CObservationToolbar::kNoDistance),
                                      MakeShot(90.0, 90.0, CObservationToolbar::kNoDistance), L"");
    std::vector<CString> angles = Shown(1, 1);
    EXPECT_FALSE(angles[0].IsEmpty());
    EXPECT_FALSE(angles[1].IsEmpty());
    EXPECT_TRUE(angles[2].IsEmpty());
    EXPECT_TRUE(Shown(1, 2)[1].IsEmpty());
    EXPECT_TRUE(Shown(1, 3)[0].IsEmpty());
    // A message: in red in row 1 of the angle and coordinate pages, the rest
    // empty.
    m_bar.ShowTotalStationObservation(MakeShot(90.0, 90.0, 10.0), MakeShot(90.0, 90.0, 10.0), L"No prism");
    for (int key : {1, 2, 3}) {
        const std::vector<CString> row = Shown(1, key);
        EXPECT_EQ(row[0], CString(L"No prism")) << key;
        EXPECT_TRUE(row[1].IsEmpty()) << key;
        EXPECT_TRUE(row[2].IsEmpty()) << key;
        EXPECT_EQ(m_bar.GetValueColour(1), CObservationToolbar::kRed) << key;
    }
    // A GNSS page set gives way to the total-station pages with a shot.
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_GNSS);
    m_bar.ShowTotalStationObservation(MakeShot(1.0, 2.0, 3.0), MakeShot(1.0, 2.0, 3.0), L"");
    EXPECT_EQ(m_bar.GetInstrumentMode(), CObservationToolbar::MODE_TS);
    EXPECT_EQ(m_bar.GetPageCount(), 4);
}

TEST_F(ObservationBarTest, GnssPositionsFillTheGnssPages)
{
    const CString noPosition1 = CString(CLoadStr(24202));
    const CString noPosition2 = CString(CLoadStr(24203));
    ASSERT_FALSE(noPosition1.IsEmpty());
    G2Data data;
    // No position: the two texts and an empty third row on every page.
    data.m_Position.m_SolutionType = G2_SOLUTION_NONE;
    m_bar.ShowGnssData(data, 1, 0);
    EXPECT_EQ(m_bar.GetInstrumentMode(), CObservationToolbar::MODE_GNSS);
    for (auto [kind, key] : {std::pair{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 11}}) {
        const std::vector<CString> row = Shown(kind, key);
        EXPECT_EQ(row[0], noPosition1) << kind << "," << key;
        EXPECT_EQ(row[1], noPosition2) << kind << "," << key;
        EXPECT_TRUE(row[2].IsEmpty()) << kind << "," << key;
    }
    // A fix without a grid position: the not-converted texts on the
    // coordinate and station pages.
    data.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
    data.m_Position.m_Position.m_Latitude = 45.5;
    data.m_Position.m_Position.m_Longitude = -73.25;
    data.m_Position.m_Position.m_Height = 42.0;
    data.m_Position.m_Position.m_SigmaLatitude = 0.003;
    data.m_Position.m_Position.m_SigmaLongitude = 0.004;
    data.m_Position.m_Position.m_SigmaHeight = 0.012;
    data.m_Satellites.m_Pdop = 12.345;
    data.m_Position.m_Speed = 1.5;
    data.m_Position.m_Course = 90.0;
    data.m_Position.SetTime(COleDateTime(2026, 3, 4, 7, 8, 9), 2);
    data.m_Position.m_Grid.m_Status = G2_GRID_NOT_CONVERTED;
    m_bar.ShowGnssData(data, 1, 0);
    for (auto [kind, key] : {std::pair{1, 2}, {2, 11}}) {
        const std::vector<CString> row = Shown(kind, key);
        EXPECT_EQ(row[0], noPosition1);
        EXPECT_EQ(row[1], CString(CLoadStr(24205)));
        EXPECT_EQ(row[2], CString(CLoadStr(24206)));
    }
    const std::vector<CString> geo = Shown(1, 1);
    EXPECT_NE(geo[0].Find(L"45"), -1);
    EXPECT_NE(geo[1].Find(L"73"), -1);
    EXPECT_EQ(geo[2], CString(L"42.000m"));
    const std::vector<CString> precision = Shown(1, 3);
    EXPECT_EQ(precision[0], CString(L"0.005m"));
    EXPECT_EQ(precision[1], CString(L"0.012m"));
    EXPECT_EQ(precision[2], CString(L"12.35"));
    const std::vector<CString> motion = Shown(1, 4);
    EXPECT_EQ(motion[0], CString(L"1.500m/s"));
    EXPECT_FALSE(motion[1].IsEmpty());
    EXPECT_EQ(motion[2], CString(L"07:08:09 (GPS)"));
    // A converted grid position: northing, easting, elevation in the
    // project's order.
    data.m_Position.m_Grid.m_Status = G2_GRID_CONVERTED;
    data.m_Position.m_Grid.m_Y = 5000.25;
    data.m_Position.m_Grid.m_X = 300.5;
    data.m_Position.m_Grid.m_Z = 12.75;
    m_bar.ShowGnssData(data, 1, 0);
    const std::vector<CString> grid = Shown(1, 2);
    EXPECT_EQ(grid[0], CString(L"5000.250m"));
    EXPECT_EQ(grid[1], CString(L"300.500m"));
    EXPECT_EQ(grid[2], CString(L"12.750m"));
    // Without a receiver driver the depth, L-band and bubble pages stay out.
    EXPECT_FALSE(m_bar.IsPageInRotation(2, 14));
    EXPECT_FALSE(m_bar.IsPageInRotation(1, 12));
    EXPECT_FALSE(m_bar.IsPageInRotation(2, 13));
}

// A receiver that reports no deviations and no PDOP (plain NMEA): the
// precision page shows them as unknown, not as a perfect 0.000 m; at both
// screen sizes the word is shown whole.
TEST_F(ObservationBarTest, PrecisionsTheReceiverDoesNotGiveAreUnknown)
{
    const CString unknown = CString(CLoadStr(65420));
    ASSERT_EQ(unknown, CString(L"Unknown"));
    G2Data data;
    data.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
    data.m_Position.m_Position.m_Latitude = 45.5;
    data.m_Position.m_Grid.m_Status = G2_GRID_NOT_CONVERTED;
    for (auto [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        m_bar.DestroyWindow();
        MakeFrame(w, h);
        ASSERT_TRUE(
            m_bar.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
        m_bar.OnShow();
        m_bar.ShowGnssData(data, 1, 0);
        const std::vector<CString> row = Shown(1, 3);
        EXPECT_EQ(row, (std::vector<CString>{unknown, unknown, unknown}));
        Render("obsbar_gnss_noprecision_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    }
    // Only the height deviation given: the horizontal one stays unknown.
    data.m_Position.m_Position.m_SigmaHeight = 0.02;
    data.m_Satellites.m_Pdop = 1.5;
    m_bar.ShowGnssData(data, 1, 0);
    const std::vector<CString> row = Shown(1, 3);
    EXPECT_EQ(row, (std::vector<CString>{unknown, CString(L"0.020m"), CString(L"1.50")}));
}

TEST_F(ObservationBarTest, ProducersOnTwoThreadsWhileTheSurveyorStepsPages)
{
    m_bar.OnShow();
    std::atomic<bool> stop {false};
    std::atomic<int> rounds {0};
    std::thread ts([&] {
        for (int i = 0; i < 200; ++i)
            m_bar.ShowTotalStationObservation(MakeShot(i, 90.0, 10.0 + i), MakeShot(i, 90.0, 10.0 + i), L"");
    });
    std::thread gnss([&] {
        G2Data data;
        data.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
        for (int i = 0; i < 200; ++i) {
            data.m_Position.m_Position.m_Height = i;
            m_bar.ShowGnssData(data, 1, 1);
            m_bar.ShowStakeRows(i % 5, L"a", L"b", L"c", L"1", L"2", L"3", 0, 0, 0, 1);
        }
        rounds = 200;
    });
    while (rounds.load() < 200) {
        m_bar.OnNextPage();
        vl::ui::test::ProcessEvents();
    }
    ts.join();
    gnss.join();
    stop = true;
    // The last producer's page set stands, and the bar shows one of its
    // pages.
    const int count = m_bar.GetPageCount();
    EXPECT_TRUE(count == 4 || count == 8) << count;
    m_bar.ShowTotalStationObservation(MakeShot(0.0, 90.0, 5.0), MakeShot(0.0, 90.0, 5.0), L"");
    ASSERT_TRUE(vl::ui::test::PumpUntil([this] { return m_bar.GetPageValue(1, 1, 3) == CString(L"5.000m"); }, 5000));
}

TEST_F(ObservationBarTest, TextSizeStaysWithinItsLimitsAndIsKept)
{
    m_bar.OnShow();
    const int start = m_bar.GetTextSize();
    CWnd* larger = m_bar.GetDlgItem(CObservationToolbar::IDC_LARGER);
    vl::ui::test::Tap(larger, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetTextSize(), start + 1);
    EXPECT_EQ(m_app.m_ObservationFontSize, start + 1);
    for (int i = 0; i < 30; ++i)
        m_bar.ChangeFontSize(+1);
    EXPECT_EQ(m_bar.GetTextSize(), CObservationToolbar::kMaxTextSize);
    EXPECT_FALSE(larger->IsWindowEnabled());
    for (int i = 0; i < 30; ++i)
        m_bar.ChangeFontSize(-1);
    EXPECT_EQ(m_bar.GetTextSize(), CObservationToolbar::kMinTextSize);
    EXPECT_FALSE(m_bar.GetDlgItem(CObservationToolbar::IDC_SMALLER)->IsWindowEnabled());
    EXPECT_TRUE(larger->IsWindowEnabled());
    // The kept size comes back when the bar is shown again.
    m_app.m_ObservationFontSize = 14;
    m_bar.OnShow();
    EXPECT_EQ(m_bar.GetTextSize(), 14);
}

// The bar's pages as the surveyor sees them, at both screen sizes.
TEST_F(ObservationBarTest, RendersItsPages)
{
    for (auto [w, h] : {std::pair{480, 640}, {640, 480}}) {
        m_bar.DestroyWindow();
        MakeFrame(w, h);
        ASSERT_TRUE(
            m_bar.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
        m_bar.OnShow();
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        m_bar.ShowTotalStationObservation(MakeShot(123.5, 88.25, 54.321), MakeShot(123.5, 88.25, 54.321), L"");
        m_bar.SetInstrumentMode(CObservationToolbar::MODE_TS);
        Shown(1, 2);
        Render("obsbar_ts_" + size + ".png");
        G2Data data;
        data.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
        data.m_Position.m_Position.m_Latitude = 45.5;
        data.m_Position.m_Position.m_Longitude = -73.25;
        data.m_Position.m_Position.m_Height = 42.0;
        data.m_Position.m_Grid.m_Status = G2_GRID_CONVERTED;
        data.m_Position.m_Grid.m_Y = 5000.25;
        data.m_Position.m_Grid.m_X = 300.5;
        data.m_Position.m_Grid.m_Z = 12.75;
        m_bar.ShowGnssData(data, 1, 0);
        Shown(1, 1);
        Render("obsbar_gnss_" + size + ".png");
        m_bar.SetStakeMode(1, 2);
        m_bar.ShowStakeRows(0, L"Go north", L"Go east", L"Cut", L"0.012", L"1.250", L"0.300", CObservationToolbar::kGreen,
                           CObservationToolbar::kRed, 0, 1);
        Shown(3, 7);
        Render("obsbar_stake_" + size + ".png");
        m_bar.SetStakeMode(0, 0);
        // A receiver with a tilt sensor and a profile with tilt on: the
        // bubble page joins the rotation and shows the two angles.
        TiltReceiver receiver;
        if (!m_app.GetG2())
            m_app.SetG2(new G2);
        G2* g2 = m_app.GetG2();
        g2->SetDriver(&receiver);
        g2->GetConfig()->GetActiveProfile()->Tilt.Enable = 1;
        g2->GetConfig()->GetActiveProfile()->Tilt.TiltReject = 1;
        g2->GetConfig()->GetActiveProfile()->Tilt.TiltRejectValue = 2.5;
        data.m_Position.m_TiltAngleX = 1.2;
        data.m_Position.m_TiltAngleY = -0.8;
        data.m_Position.m_TiltValid = 1;
        m_bar.ShowGnssData(data, 1, 0);
        EXPECT_TRUE(m_bar.IsPageInRotation(2, 13));
        Shown(2, 13);
        EXPECT_TRUE(m_bar.GetLevelCtrl().IsWindowVisible());
        EXPECT_FALSE(m_bar.GetDlgItem(CObservationToolbar::IDC_VALUE1)->IsWindowVisible());
        EXPECT_DOUBLE_EQ(m_bar.GetLevelCtrl().m_TiltX, 1.2);
        EXPECT_EQ(m_bar.GetLevelCtrl().m_TiltValid, 1);
        // Drawn as a button against the profile's rejection limit; no north
        // arrow from a receiver that reports no heading.
        EXPECT_EQ(m_bar.GetLevelCtrl().m_Interactive, 1);
        EXPECT_EQ(m_bar.GetLevelCtrl().m_CheckLimit, 1);
        EXPECT_DOUBLE_EQ(m_bar.GetLevelCtrl().m_TiltLimit, 2.5);
        EXPECT_EQ(m_bar.GetLevelCtrl().m_ShowHeading, 0);
        Render("obsbar_bubble_" + size + ".png");
        g2->SetDriver(nullptr);
        g2->GetConfig()->GetActiveProfile()->Tilt.Enable = 0;
        g2->GetConfig()->GetActiveProfile()->Tilt.TiltReject = 0;
        g2->GetConfig()->GetActiveProfile()->Tilt.TiltRejectValue = 0.5;
    }
}

} // namespace

namespace {

TEST_F(BarTest, AProducerAfterTheBarIsGoneChangesOnlyThePages)
{
    CObservationToolbar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP, CObservationToolbar::IDD));
    bar.DestroyWindow();
    std::thread producer([&bar] { bar.SetPageValues(1, 1, L"1", L"2", L"3", 0, 0, 0, 1); });
    producer.join();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetPageCount(), 4);
}

} // namespace
