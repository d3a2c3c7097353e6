// The GNSS manager against a driver whose fixes the test commits, as the
// reader thread does: the position fan-out and its throttle, the notices,
// the fix sounds, the follow button, the measuring commands, automatic
// recording into a real point database and raw file, and the status texts.
#include "G2ManagerTestSupport.h"
#include "GeoFrame.h"
#include "../../coords/tests/RTCMTestFrames.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "SysMetrics.h"
#include "Prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

using g2test::ManagerServices;

class G2ManagerTest : public g2test::ManagerFixture<ManagerServices> {};

// At 5 Hz the screens take every fifth fix (the first of each five), at
// 1 Hz every fix; the map track is posted with each refresh.
TEST_F(G2ManagerTest, ScreensRefreshOncePerFiveFixesAt5Hz)
{
    for (const auto& [rate, refreshes] : {std::pair{4, 2}, std::pair{1, 10}}) {
        Profile().PositionUpdateRate = rate;
        Connect();
        m_services.observationShows = 0;
        const int tracks = m_sink.Count(G2::GetSetTrackMessage());
        for (int i = 0; i < 10; ++i)
            m_driver.Fix(1000.0 + i, 2000.0);
        EXPECT_EQ(m_services.observationShows.load(), refreshes) << "rate " << rate;
        EXPECT_EQ(m_sink.Count(G2::GetSetTrackMessage()) - tracks, refreshes) << "rate " << rate;
        m_g2->Disconnect(1, 0);
    }
}

// The projection check of the first fix of each connection, through the
// conversion to the project's system: a position outside the system's area
// gives one notice (it opens the coordinate-system choice); a second
// connection checks again; a position inside gives none. A system the
// dictionaries do not know is not set up, and the receiver does not connect.
TEST_F(G2ManagerTest, ProjectionNoticeOncePerConnection)
{
    m_g2->GetPosition()->m_Converter = nullptr;
    struct Case {
        const wchar_t* key;
        double lat, lon;
        const wchar_t* message;   // part of the notice; null: no notice
    };
    const Case cases[] = {
        {L"EPSG-32637", 55.7, 37.6, nullptr},
        {L"EPSG-32637", 40.0, -100.0, L"outside the area of use"},
        {L"UTM83-11", 33.0, -117.0, nullptr},
        {L"UTM83-11", 55.7, 37.6, L"outside the area of use"},
    };
    for (const Case& c : cases) {
        m_coords.key = c.key;
        for (int connection = 0; connection < 2; ++connection) {
            m_services.notices.clear();
            m_services.noticeFlags.clear();
            Connect();
            for (int i = 0; i < 3; ++i)
                m_driver.Fix(c.lat * 1e5, c.lon * 1e5);
            const auto notices = m_services.Notices();
            if (!c.message) {
                EXPECT_TRUE(notices.empty()) << CStringA(c.key).GetString();
            } else {
                ASSERT_EQ(notices.size(), 1u) << CStringA(c.key).GetString();
                EXPECT_EQ(notices[0].Find(CString(CLoadStr(28465)) + L"|"), 0);
                EXPECT_NE(notices[0].Find(c.message), -1) << CStringA(notices[0]).GetString();
                EXPECT_EQ(m_services.noticeFlags[0], 10);
            }
            m_g2->Disconnect(1, 0);
        }
    }
    m_coords.key = L"EPSG-1";
    EXPECT_EQ(m_g2->Connect(), 0);
    // Inside the zone the fix has its UTM grid position.
    m_coords.key = L"EPSG-32637";
    Connect();
    m_driver.Fix(55.7 * 1e5, 37.6 * 1e5);
    G2Data data;
    ASSERT_EQ(m_g2->GetCurrentData(data), 1);
    EXPECT_EQ(data.m_Position.m_Grid.m_Status, G2_GRID_CONVERTED);
    EXPECT_NEAR(data.m_Position.m_Grid.m_X, 412342.0, 2000.0);
}

// Corrections from station 12 while the profile expects 15: one notice,
// none for further fixes from 12, a new one for 13; an expected id of -1
// never gives one.
TEST_F(G2ManagerTest, StationMismatchIsReportedOncePerPair)
{
    Connect();
    m_driver.SetDataLinkSetUp(1);
    Profile().Reference.ID = 15;
    const std::pair<const wchar_t*, size_t> steps[] = {{L"12", 1}, {L"12", 1}, {L"12.7", 1}, {L"13", 2}, {L"13", 2}};
    for (const auto& [station, notices] : steps) {
        m_driver.Fix(1000.0, 2000.0, G2_SOLUTION_FIXED, 1.2, station);
        EXPECT_EQ(m_services.Notices().size(), notices) << CStringA(station).GetString();
    }
    const auto notices = m_services.Notices();
    EXPECT_NE(notices[0].Find(L"station 12, but the profile expects station 15"), -1)
        << CStringA(notices[0]).GetString();
    EXPECT_EQ(m_services.noticeFlags[0], 1) << "the notice opens the correction link";
    Profile().Reference.ID = -1;
    m_driver.Fix(1000.0, 2000.0, G2_SOLUTION_FIXED, 1.2, L"99");
    EXPECT_EQ(m_services.Notices().size(), 2u);
}

// The fix sounds: losing a fixed solution plays 1, gaining it plays 2; for
// the models 0x20000001 and 0x20000002 every type from 0x8000 up counts as
// fixed.
TEST_F(G2ManagerTest, FixSoundsAcrossModels)
{
    struct Case {
        unsigned model;
        int from, to;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {0x00400001, G2_SOLUTION_FIXED, G2_SOLUTION_FLOAT, {1}},
        {0x00400001, G2_SOLUTION_FLOAT, 0x10000, {2}},
        {0x20000001, G2_SOLUTION_FLOAT, 0x10000, {2}},
        {0x00400001, 0x10000, G2_SOLUTION_FLOAT, {}},
        {0x20000002, 0x10000, G2_SOLUTION_FLOAT, {1}},
        {0x00400001, G2_SOLUTION_FLOAT, G2_SOLUTION_FLOAT, {}},
    };
    for (const Case& c : cases) {
        Profile().Model = c.model;
        Connect();
        m_driver.Fix(1000.0, 2000.0, c.from);
        m_sink.Sounds();
        m_sink.posts.clear();
        m_driver.Fix(1000.0, 2000.0, c.to);
        EXPECT_EQ(m_sink.Sounds(), c.sounds) << std::hex << c.model << " " << c.from << " -> " << c.to;
        m_g2->Disconnect(1, 0);
    }
}

// Two taps on the follow button 500 ms apart: the map follows (each fix
// posts "G2_Pan"); a tap 2 s later stops following.
TEST_F(G2ManagerTest, FollowButtonDoubleTap)
{
    Connect();
    m_g2->OnPanButton();
    EXPECT_EQ(m_g2->IsFollowing(), 0);
    EXPECT_EQ(m_services.followButton, 0);
    m_tick += 500;
    m_g2->OnPanButton();
    EXPECT_EQ(m_g2->IsFollowing(), 1);
    EXPECT_EQ(m_services.followButton, 1);
    m_driver.Fix(1000.0, 2000.0);
    m_driver.Fix(1001.0, 2000.0);
    EXPECT_EQ(m_sink.Count(G2::GetPanMessage()), 2);
    m_tick += 2000;
    m_g2->OnPanButton();
    EXPECT_EQ(m_g2->IsFollowing(), 0);
    EXPECT_EQ(m_services.followButton, 0);
    m_driver.Fix(1002.0, 2000.0);
    EXPECT_EQ(m_sink.Count(G2::GetPanMessage()), 2);
}

// Disconnect without a connection only hides the observation bar; a failed
// connect runs Disconnect(1, 0) (the bar hidden, the bar refreshed).
TEST_F(G2ManagerTest, DisconnectAndFailedConnect)
{
    m_g2->Disconnect(1, 0);
    EXPECT_EQ(m_services.barShows, std::vector<int>{0});
    EXPECT_EQ(m_driver.shutdowns, 0);
    m_driver.connectResult = 0;
    const int refreshes = m_services.Refreshes();
    EXPECT_EQ(m_g2->Connect(), 0);
    EXPECT_EQ(m_g2->IsConnected(), 0);
    EXPECT_EQ(m_services.barShows, (std::vector<int>{0, 0}));
    EXPECT_EQ(m_services.Refreshes(), refreshes + 1);
    m_driver.connectResult = 1;
    Connect();
    m_g2->Disconnect(1, 0);
    EXPECT_EQ(m_driver.shutdowns, 1);
    EXPECT_EQ(m_g2->IsConnected(), 0);
}


// A measuring command while recording only ends the recording; the base
// information is asked for on the 1st, 16th and 31st command; a reference
// command while the base broadcasts stops the base.
TEST_F(G2ManagerTest, RecordingBaseInfoAndBroadcastingBase)
{
    Connect();
    EXPECT_EQ(m_g2->ExecuteCommand(35), 1);
    EXPECT_EQ(m_g2->m_AutoRecording.load(), 1);
    EXPECT_EQ(m_g2->m_FirstAutoPoint.load(), 1);
    vl::ui::test::ClearModalLog();
    EXPECT_EQ(m_g2->ExecuteCommand(16), 1);
    EXPECT_EQ(m_g2->m_AutoRecording.load(), 0);
    EXPECT_EQ(m_g2->m_MeasurementRunning.load(), 0);
    EXPECT_TRUE(NoModalOpened());

    m_g2->Disconnect(1, 0);
    Connect();
    std::vector<int> asked;
    for (int n = 1; n <= 31; ++n) {
        const int before = m_driver.baseInfos;
        m_g2->ExecuteCommand(99);
        if (m_driver.baseInfos > before)
            asked.push_back(n);
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 16, 31}));

    m_driver.SetDataLinkSetUp(1);
    EXPECT_EQ(m_g2->ExecuteCommand(43), 1);
    EXPECT_TRUE(m_services.referenceDialogs.empty()) << "the broadcasting base is only stopped";
    EXPECT_EQ(m_driver.roverModes, 1);
    EXPECT_EQ(m_driver.linkStops, 1);
}

// The acceptance of automatic recording, fix by fix: by distance 5 m a
// receiver standing still records once and moving 5 m records again; by
// time 10 s at 1 Hz every tenth fix; a PDOP reject keeps the interval
// counting from the last recorded fix; a fix without a grid position
// records nothing.
TEST_F(G2ManagerTest, AutomaticRecordingAcceptance)
{
    struct Step {
        double north;
        double pdop;
        bool grid;
        bool recorded;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"distance 5 m",
         1,
         {{0, 1, true, true}, {0, 1, true, false}, {2, 1, true, false}, {4.9, 1, true, false}, {5.1, 1, true, true},
          {10.0, 9, true, false}, {10.2, 1, true, true}}},
        {"time 10 s", 0, {{0, 1, true, true}, {1, 1, true, false}, {2, 1, true, false}, {3, 1, true, false},
                          {4, 1, true, false}, {5, 1, true, false}, {6, 1, true, false}, {7, 1, true, false},
                          {8, 1, true, false}, {9, 1, true, false}, {10, 9, true, false}, {11, 1, true, true}}},
        {"no grid", 1, {{0, 1, false, false}, {10, 1, false, false}}},
    };
    for (const Case& c : cases) {
        Profile().AutoRecord.Mode = c.mode;
        Profile().AutoRecord.Distance = 5.0;
        Profile().AutoRecord.Time = 10.0;
        Profile().Tolerances[0] = {.Description = L"test", .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
        Profile().Selected_Tolerance = 0;
        Connect();
        ASSERT_EQ(m_g2->ExecuteCommand(35), 1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            m_tick += 1000;
            m_g2->GetPosition()->m_Converter = s.grid ? g2test::ManagerGrid : [](double, double, double, double*, double*, double*) { return 4; };
            const int before = m_sink.Count(G2::GetAutoStoreMessage());
            m_driver.Fix(1000.0 + s.north, 2000.0, G2_SOLUTION_FIXED, s.pdop);
            EXPECT_EQ(m_sink.Count(G2::GetAutoStoreMessage()) - before, s.recorded ? 1 : 0) << c.name << " fix " << i;
        }
        m_g2->StoreQueuedEpochs();
        m_g2->Disconnect(1, 0);
    }
}

// An accepted epoch is stored on the user-interface thread: the point with
// the next id, its GNSS block in the raw file, and a point on an arc
// returns the line to straight.
TEST_F(G2ManagerTest, RecordedEpochIsStoredWithItsBlock)
{
    Profile().AutoRecord.Mode = 1;
    Profile().AutoRecord.Distance = 5.0;
    Profile().Tolerances[0] = {.Description = L"test", .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
    m_app.GetTraverseCtrlBase()->SetPointId(L"100", 0, 0);
    m_app.SetLineToggle(2334);
    Connect();
    m_g2->ExecuteCommand(35);
    m_driver.Fix(1000.0, 2000.0);
    EXPECT_EQ(m_g2->StoreQueuedEpochs(), 1);
    m_driver.Fix(1006.0, 2000.0);
    m_driver.Fix(1012.0, 2000.0);
    EXPECT_EQ(m_g2->StoreQueuedEpochs(), 2);
    EXPECT_EQ(m_g2->m_FirstAutoPoint.load(), 0);
    EXPECT_EQ(m_app.GetLineToggle(), 2332);

    CgPoint* first = P(L"100");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->getNorthing(), 1000.0, 1e-6);
    EXPECT_NEAR(first->getEasting(), 2000.0, 1e-6);
    EXPECT_NEAR(first->getElevation(), 100.0, 1e-6);
    EXPECT_EQ(first->getDTMAttribute(), 1);
    ASSERT_NE(P(L"101"), nullptr);
    ASSERT_NE(P(L"102"), nullptr);
    EXPECT_NEAR(P(L"102")->getNorthing(), 1012.0, 1e-6);
    // Each point's GNSS block ends with its stored-point record.
    const auto stored = RawLinesStartingWith("GS,");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].rfind("GS,PN100,N 1000.0000,E 2000.0000,EL100.0000", 0), 0u) << stored[0];
    EXPECT_EQ(stored[2].rfind("GS,PN102,N 1012.0000,E 2000.0000", 0), 0u) << stored[2];
    EXPECT_EQ(RawLinesStartingWith("--GNSS Statistics PP").size(), 3u);
    EXPECT_EQ(m_app.m_EventSounds, (std::vector<int>{2, 2, 2}));
    // The three points joined one figure, the current one, its number in
    // the job record: the first starts it (a point on an arc cannot), the
    // others continue it straight.
    CFigures& figures = m_instruments.Figures();
    ASSERT_EQ(figures.GetFigureCount(), 1);
    const FigInfo* figure = figures.GetFigure(0);
    ASSERT_EQ(figure->Count(), 3);
    EXPECT_EQ(figure->First()->point.GetIdTxt(), CString(L"100"));
    EXPECT_EQ(figure->Last()->point.GetIdTxt(), CString(L"102"));
    for (const SegmentPnt* node = figure->First(); node; node = node->next)
        EXPECT_EQ(node->nodeKind, 0);
    EXPECT_EQ(figures.GetCurrentFigure(), figure);
    EXPECT_EQ(m_app.GetJobInfo()->m_CurrentFigure, figure->number);
}

// Continuous Topo at 5 Hz: each recorded point's epoch record keeps the
// fraction of its second; the bar's text counts the points and tells why
// the last epoch was not recorded, until a good one comes.
TEST_F(G2ManagerTest, ContinuousTopoCountsItsPointsAndTellsWhyAnEpochWasNot)
{
    Profile().AutoRecord.Mode = 0;
    Profile().AutoRecord.Time = 0.0;
    Profile().Tolerances[0] = {.Description = L"test", .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
    Profile().Selected_Tolerance = 0;
    m_app.GetTraverseCtrlBase()->SetPointId(L"200", 0, 0);
    Connect();
    ASSERT_EQ(m_g2->ExecuteCommand(35), 1);
    CString text;
    EXPECT_EQ(m_g2->GetAutoRecordingText(text), CString(L"0 recorded"));
    for (int epoch = 0; epoch < 4; ++epoch)
        m_driver.Fix(1000.0 + epoch, 2000.0, G2_SOLUTION_FIXED, 1.2, L"", epoch * 0.2);
    EXPECT_EQ(m_g2->StoreQueuedEpochs(), 4);
    EXPECT_EQ(m_g2->GetAutoRecordingText(text), CString(L"4 recorded"));
    const auto epochs = RawLinesStartingWith("EP,TM");
    ASSERT_EQ(epochs.size(), 4u);
    for (int epoch = 0; epoch < 4; ++epoch) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "EP,TM08:30:15.%d000,", epoch * 2);
        EXPECT_EQ(epochs[static_cast<size_t>(epoch)].rfind(expected, 0), 0u) << epochs[static_cast<size_t>(epoch)];
    }
    struct Refusal {
        int type;
        double pdop;
        const wchar_t* shown;
    };
    for (const Refusal& r : {Refusal{G2_SOLUTION_FIXED, 9.0, L"4 recorded\r\nPDOP high"},
                             Refusal{G2_SOLUTION_AUTONOMOUS, 1.2, L"4 recorded\r\nSolution low"},
                             Refusal{G2_SOLUTION_FIXED, 1.2, L"5 recorded"}}) {
        m_driver.Fix(1010.0, 2000.0, r.type, r.pdop);
        m_g2->StoreQueuedEpochs();
        EXPECT_EQ(m_g2->GetAutoRecordingText(text), CString(r.shown));
    }
    // Stopped and started again: counted afresh.
    m_g2->ExecuteCommand(35);
    EXPECT_EQ(m_g2->m_AutoRecording.load(), 0);
    m_g2->ExecuteCommand(35);
    EXPECT_EQ(m_g2->GetAutoRecordingText(text), CString(L"0 recorded"));
    m_g2->Disconnect(1, 0);
}

// The DTM-exclude column of the current description's feature: a recorded
// point of such a feature is stored out of the surface (value 2).
TEST_F(G2ManagerTest, RecordedPointOfAnExcludedFeatureStaysOutOfTheSurface)
{
    class WaterDescription : public CPointsServices {
    public:
        int GetTopoDescription(CString& text) override
        {
            text = L"WATER";
            return 1;
        }
    } water;
    ScopedServices<CPointsServices> description(&water);
    Profile().AutoRecord.Mode = 1;
    Profile().AutoRecord.Distance = 5.0;
    Profile().Tolerances[0] = {.Description = L"test", .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
    m_app.GetTraverseCtrlBase()->SetPointId(L"200", 0, 0);
    Connect();
    m_g2->ExecuteCommand(35);
    m_driver.Fix(1000.0, 2000.0);
    EXPECT_EQ(m_g2->StoreQueuedEpochs(), 1);
    CgPoint* stored = P(L"200");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getDTMAttribute(), 2);
}

// The solution-type texts of every type and both variants, and their
// quality codes; the service types take the model entry's names.
TEST_F(G2ManagerTest, SolutionTypeTexts)
{
    CopyModelText(Model().ServiceNamesB[2], L"Service C2");
    Model().ServiceCodesB[2] = 5;
    struct Case {
        unsigned type;
        UINT text0, text1;
        const wchar_t* literal;
        int quality;
    };
    const Case cases[] = {
        {2, 26449, 26447, nullptr, 0},      {4, 0, 0, L"Manual", 0},        {8, 26450, 26444, nullptr, 2},
        {16, 26451, 26451, nullptr, 2},     {32, 26457, 26457, nullptr, 6}, {64, 26452, 26452, nullptr, 7},
        {0x800, 26458, 26458, nullptr, 3},  {0x8000, 26459, 26459, nullptr, 4},
        {0x4000, 0, 0, L"Service C2", 5},   {0x100, 0, 0, L"", 0},          {1, 26448, 26448, nullptr, 0},
        {0x80000, 26448, 26448, nullptr, 0},
    };
    for (const Case& c : cases) {
        for (int variant = 0; variant < 2; ++variant) {
            CString out;
            m_g2->GetSolutionTypeText(out, c.type, variant);
            const CString expected = c.literal ? CString(c.literal) : CString(CLoadStr(variant ? c.text1 : c.text0));
            EXPECT_EQ(out, expected) << std::hex << c.type << " variant " << variant;
            EXPECT_FALSE(c.literal == nullptr && out.IsEmpty()) << std::hex << c.type;
        }
        EXPECT_EQ(m_g2->GetSolutionQualityCode(c.type), c.quality) << std::hex << c.type;
    }
}

// The precision button: the views in turn, skipping those without a value;
// two lines of the deviations with the decimals their size asks for.
TEST_F(G2ManagerTest, PrecisionButtonViews)
{
    Connect();
    struct Case {
        int view;
        double pdop, hdop;
        double sigmaLat, sigmaLon, sigmaHeight;
        const wchar_t* text;
        int viewAfter;
    };
    const Case cases[] = {
        {0, 12.34, 0, 0, 0, 0, L"PDOP\n12", 0},
        {0, 3.46, 0, 0, 0, 0, L"PDOP\n3.5", 0},
        {0, 0, 1.5, 0, 0, 0, L"HDOP\n1.5", 1},
        {4, 1.0, 0, 0.009, 0.012, 0.020, L"0.015m\n0.020m", 4},
        {4, 1.0, 0, 0.72, 0.96, 0.5, L"1.20m\n0.50m", 4},
        {4, 1.0, 0, 7.2, 9.6, 0.5, L"12.0m\n0.5m", 4},
        {2, 0, 0, 0, 0, 0, nullptr, 2},
    };
    for (const Case& c : cases) {
        while (m_g2->GetPrecisionView() != c.view)
            m_g2->NextPrecisionView();
        G2Data& w = m_driver.Working();
        w.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
        w.m_Satellites.m_Pdop = c.pdop;
        w.m_Satellites.m_Hdop = c.hdop;
        w.m_Satellites.m_Vdop = 0;
        w.m_Satellites.m_SecondCount = 0;
        w.m_Position.m_Position.m_SigmaLatitude = c.sigmaLat;
        w.m_Position.m_Position.m_SigmaLongitude = c.sigmaLon;
        w.m_Position.m_Position.m_SigmaHeight = c.sigmaHeight;
        m_driver.CommitPosition(1, 0);
        CString out;
        m_g2->GetPrecisionText(out);
        const CString expected = c.text ? CString(c.text) : CString(CLoadStr(26474));
        EXPECT_EQ(out, expected) << CStringA(out).GetString();
        EXPECT_EQ(m_g2->GetPrecisionView(), c.viewAfter) << CStringA(expected).GetString();
    }
}

// The status button: the correction age with the fix, capped at 99.0; no
// age when it is unknown; a reference station says whether it broadcasts.
TEST_F(G2ManagerTest, SolutionStatusText)
{
    Connect();
    m_g2->m_ShowGPSMeasureBtnDataAge = 1;
    Profile().Tolerances[0].CorrectionAge = 1000.0;
    const CString fixed(CLoadStr(26459));
    for (const auto& [age, text] : {std::pair{150.0, fixed + L"\r\n99.0 sec"}, std::pair{2.34, fixed + L"\r\n2.3 sec"},
                                   std::pair{-1.0, fixed}}) {
        m_driver.Working().m_Correction.m_Age = age;
        m_driver.Fix(1000.0, 2000.0);
        CString out;
        EXPECT_EQ(m_g2->GetSolutionStatusText(out, 0), text) << age;
    }
    Profile().Mode = 16;
    m_driver.SetDataLinkSetUp(1);
    CString out;
    EXPECT_EQ(m_g2->GetSolutionStatusText(out, 0), CString(CLoadStr(16552)));
    m_driver.SetDataLinkSetUp(0);
    EXPECT_EQ(m_g2->GetSolutionStatusText(out, 0), CString(CLoadStr(26473)));
    m_driver.alive = 0;
    EXPECT_EQ(m_g2->GetSolutionStatusText(out, 0), CString(CLoadStr(26448)));
    CString satellites;
    EXPECT_EQ(m_g2->GetSatelliteCountText(satellites), CString(L"12"));
}

// Time-of-day codes and GPS weeks.
TEST(G2Time, TimeCodesAndGpsWeeks)
{
    G2Data data;
    data.m_Position.m_FixTime = COleDateTime(2026, 12, 16, 0, 0, 0);
    EXPECT_EQ(G2::TimeOfDayCode(data), 0.0);
    data.m_Position.m_FixTime = COleDateTime(2026, 12, 16, 12, 34, 56);
    EXPECT_EQ(G2::TimeOfDayCode(data), 123456.0);
    // A 5 Hz receiver: every epoch keeps its fraction of a second (the NMEA
    // driver sets whole seconds plus the fraction), across a minute too.
    const double codes[9] = {123459.0, 123459.2, 123459.4, 123459.6, 123459.8,
                             123500.0, 123500.2, 123500.4, 123500.6};
    for (int epoch = 0; epoch < 9; ++epoch) {
        COleDateTime time(2026, 12, 16, 12, 34, 59);
        time.m_dt += epoch * 0.2 / 86400.0;
        data.m_Position.m_FixTime = time;
        EXPECT_NEAR(G2::TimeOfDayCode(data), codes[epoch], 1e-6) << "epoch " << epoch;
    }
    data.m_Position.m_FixTime.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(G2::TimeOfDayCode(data), -10101.0);
    EXPECT_EQ(G2::GetGpsWeek(COleDateTime(1980, 1, 13, 0, 0, 0)), 1u);
    EXPECT_EQ(G2::GetGpsWeek(COleDateTime(1980, 1, 12, 23, 59, 0)), 0u);
    EXPECT_EQ(G2::GetGpsSecondsOfWeek(COleDateTime(1980, 1, 12, 23, 59, 0)), 6 * 86400.0 + 86340.0);
    EXPECT_EQ(G2::GetGpsWeek(COleDateTime(2026, 12, 16, 0, 0, 0)), 2449u);
}

} // namespace

// The conversion of a fix takes the received transformation messages only
// while the profile asks for them and the correction link is up; the
// profile's parts choose the steps, and a step that fails says which.
TEST_F(G2ManagerTest, RtcmTransformationPathFollowsProfileAndLink)
{
    ASSERT_EQ(G2::GetActive(), m_g2);
    CGPSPosition* position = m_g2->GetPosition();
    position->m_Converter = nullptr;
    ASSERT_EQ(position->OpenCoordSysDictionaries(0), 1);
    ASSERT_TRUE(position->SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr));
    CRTCMTransformaitonMessages* messages = m_driver.GetRtcmTransformationMessages();
    using namespace rtcmtest;
    const double angle = 1.1e-8;
    const Raw tm = {0, 1, Scaled(0.0, angle), Scaled(9.0, angle), Scaled(999600.0, 0.00001, 993000.0),
                    Scaled(500000.0, 0.001), Scaled(0.0, 0.001)};
    Feed(*messages, Message(1021, DatumMessage(false, 0, 0, 0)));
    Feed(*messages, Message(1025, tm));
    auto& rtcm = Profile().RTCMTransformation;
    rtcm.Enable = 1;
    rtcm.UseTransformation = 0;
    rtcm.UseGeoid = 0;
    rtcm.UseProjection = 1;
    const double lat = 47.0, lon = 9.5;   // far outside UTM zone 11

    // RTCM on, but no correction link: the library converts, and the range
    // is not checked.
    m_driver.SetDataLinkSetUp(0);
    double n = 0, e = 0, z = 0;
    ASSERT_EQ(position->GeodeticToGrid(lat, lon, 300.0, &n, &e, &z), 1);
    double libraryE = lon, libraryN = lat;
    {
        double p[3] = {lon, lat, 300.0};
        ASSERT_EQ(CS_cnvrt("LL84", "UTM83-11", p), 0);
        libraryE = p[0];
        libraryN = p[1];
    }
    EXPECT_NEAR(e, libraryE, 1e-6);
    EXPECT_NEAR(n, libraryN, 1e-6);

    // With the link: the projection message on the WGS84 position as received.
    m_driver.SetDataLinkSetUp(1);
    ASSERT_EQ(position->GeodeticToGrid(lat, lon, 300.0, &n, &e, &z), 1);
    double expectN = 0, expectE = 0;
    ASSERT_EQ(messages->ApplyProjection(lat, lon, expectN, expectE), 1);
    EXPECT_NEAR(n, expectN, 1e-6);
    EXPECT_NEAR(e, expectE, 1e-6);
    EXPECT_NEAR(z, 300.0, 1e-9);
    EXPECT_GT(std::fabs(e - libraryE), 1000.0);

    // The geoid part without height residuals, and the transformation part
    // without a usable datum message, fail with their texts.
    rtcm.UseGeoid = 1;
    EXPECT_EQ(position->GeodeticToGrid(lat, lon, 300.0, &n, &e, &z), 4);
    EXPECT_EQ(position->GetErrorText(),
              L"Failed to apply the RTCM transformation parameters to calculate the geoidal undulation.");
    rtcm.UseGeoid = 0;
    messages->Reset();
    Feed(*messages, Message(1025, tm));
    rtcm.UseTransformation = 1;
    EXPECT_EQ(position->GeodeticToGrid(lat, lon, 300.0, &n, &e, &z), 4);
    EXPECT_EQ(position->GetErrorText(),
              L"Failed to apply the RTCM transformation parameters to calculate the coordinate transformation.");
    m_driver.SetDataLinkSetUp(0);
}
