// The scan driver against a GeoCOM instrument on a pseudo-terminal: the
// request bytes, the return codes, the progress and file name replies and the
// status thread's polling.
#include "../../../totalstation/tests/T2TestSupport.h"

#include "CgPoint.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "Prompt.h"
#include "ScanDriver.h"
#include "ScanParameters.h"
#include "ScanTestTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using vl::t2::test::GeoComPeer;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::t2::test::RecordingT2Host;

namespace {

// A host with a station set up (state 1) so that the scan can be prepared.
class ScanSetupHost : public RecordingT2Host {
public:
    // Returns 0 and leaves out untouched when there is no setup, so the caller may read it only
    // after a 1.
    int GetCurrentSetup(COrientate* out) override
    {
        if (!hasSetup)
            return 0;
        *out = Setup();
        return 1;
    }
    // Built afresh on each call, so a test can work out the expected correction from the same
    // numbers the driver is given. The station point and the height of 1.5 come back as the four
    // values of request 2010.
    COrientate Setup()
    {
        COrientate setup;
        setup.SetStationPoint(&station);
        setup.m_InstrumentHeight = 1.5;
        setup.m_BacksightAzimuth = 30.0;
        setup.m_BacksightObs.m_HzAngle = 0.0;
        setup.m_AzimuthSet = 1;
        return setup;
    }
    int GetTraverseState() override { return traverseState; }
    // Stays 0 except in the restore test, which sets it to 1 before preparing the instrument and
    // then expects the circle to be turned.
    int traverseState = 0;
    CgPoint station{L"1", 1000.0, 2000.0, 100.0};
    int hasSetup = 1;
};

// Connects a driver to the peer on a pseudo-terminal and takes the scan object from it. Members
// are destroyed in reverse order, so host, peer and clock outlive the driver because they are
// declared before it. The parameters go before the driver does, which is one reason why TearDown
// disconnects first. The scan pointer is borrowed from the driver and is not deleted here.
class ScanDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadScanTexts();
        CPrompt::ResetTestHook();
        // The record has to be adjusted before PrepareDriver receives it. Its angle request is
        // procedure 2107, through which the restore test feeds circle readings to the driver.
        InstrumentModelRecord record = GeoComRecord(CScanDriver::kScanningModel);
        record.LockStatusCommand.Clear();
        record.IsRobotic = 0;
        record.AnglesCommand.Set("%R1Q,2107,2107:1\r\n");
        PrepareDriver(driver, record, 3);
        // A fatal failure in SetUp skips the test body, while TearDown still runs.
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        scan = CScanDriver::Of(driver);
        ASSERT_NE(scan, nullptr);
        // The scan works on this record by address: what a test sets on it later still reaches the
        // requests of StartScan.
        scan->SetParameters(&parameters);
    }
    void TearDown() override { driver.Disconnect(1); }
    // The scan requests (and the station) the peer received, in order.
    std::vector<std::string> ScanRequests()
    {
        std::vector<std::string> out;
        // rfind at position 0 asks whether the request starts with the prefix. The first prefix
        // has no closing comma and so takes the whole 238xx group; angle readings (2107) stay out
        // of the list.
        for (const std::string& r : peer.Requests())
            if (r.rfind("%R1Q,238", 0) == 0 || r.rfind("%R1Q,2010,", 0) == 0)
                out.push_back(r);
        return out;
    }
    // An empty string stands for "no prompt shown", which also keeps back() from being called on
    // an empty list.
    CString LastPrompt() const { return CPrompt::Shown().empty() ? CString() : CPrompt::Shown().back().message; }

    ScanSetupHost host;
    GeoComPeer peer{3};
    // A test that pins the driver's clock uses this one: the status thread
    // may still be inside a wait on it until the driver is disconnected.
    vl::links::test::PinnedClock clock;
    T2 driver;
    CScanParameters parameters;
    CScanDriver* scan = nullptr;
};

TEST_F(ScanDriverTest, StartSendsTheAreaAndSettingsInOrder)
{
    EXPECT_EQ(CScanDriver::Of(driver), scan);   // one per total-station driver
    parameters.SetType(CScanParameters::TypePolygon);
    ASSERT_EQ(parameters.AddCorner(90.0, 90.0, CScanParameters::kUnsetDistance, 0, 0, nullptr), 1);
    ASSERT_EQ(parameters.AddCorner(120.0, 80.0, CScanParameters::kUnsetDistance, 0, 0, nullptr), 1);
    ASSERT_EQ(parameters.AddCorner(100.0, 100.0, CScanParameters::kUnsetDistance, 0, 0, nullptr), 1);
    // The offset is added to the horizontal directions as they are sent, not to the zeniths: 90 -
    // 30 = 60 degrees goes out as 1.0472 rad, 120 - 30 = 90 as 1.5708 and 100 - 30 = 70 as 1.2217.
    parameters.SetHorizontalOffset(-30.0);
    parameters.SetHzResolution(0.5);
    parameters.SetVResolution(0.25);
    parameters.SetRateChoice(3);
    parameters.SetArtifactFilter(1);
    parameters.SetDistanceFilter(1);
    parameters.SetMinDistance(2.0);
    parameters.SetMaxDistance(150.25);
    ASSERT_EQ(scan->StartScan(), 1);
    EXPECT_EQ(scan->GetState(), Scanning);
    // The order is part of the check: station first, then the area, its corners, the steps and the
    // settings, and last 23809, the start, which carries no values. Steps are radians too, 0.5
    // degrees being 0.0087266. The distance band 23822 goes out because the distance filter is on.
    const std::vector<std::string> expected = {
        "%R1Q,2010,2010:1000.00000,2000.00000,100.00000,1.50000\r\n",
        "%R1Q,23808,23808:2,2\r\n",
        "%R1Q,23810,23810:1.047197551196600,1.570796326794900\r\n",
        "%R1Q,23810,23810:1.570796326794900,1.396263401595467\r\n",
        "%R1Q,23810,23810:1.221730476396033,1.745329251994333\r\n",
        "%R1Q,23811,23811:0.008726646259972,0.004363323129986\r\n",
        "%R1Q,23819,23819:3\r\n",
        "%R1Q,23820,23820:1\r\n",
        "%R1Q,23825,23825:1\r\n",
        "%R1Q,23829,23829:1\r\n",
        "%R1Q,23822,23822:2.000,150.250\r\n",
        "%R1Q,23809,23809:\r\n",
    };
    EXPECT_EQ(ScanRequests(), expected);
}

// An untouched record sends its default steps of 0.1 degrees (0.0017453 rad). With no corners
// there is no 23810, and with the filter off there is no 23822, even though a minimum distance is
// set.
TEST_F(ScanDriverTest, FullDomeWithoutFilterSendsNoCornersAndNoDistances)
{
    parameters.SetType(CScanParameters::TypeFullDome);
    parameters.SetMinDistance(1.0);   // kept, but the filter is off
    ASSERT_EQ(scan->StartScan(), 1);
    const std::vector<std::string> expected = {
        "%R1Q,2010,2010:1000.00000,2000.00000,100.00000,1.50000\r\n",
        "%R1Q,23808,23808:1,2\r\n",
        "%R1Q,23811,23811:0.001745329251994,0.001745329251994\r\n",
        "%R1Q,23819,23819:0\r\n",
        "%R1Q,23820,23820:0\r\n",
        "%R1Q,23825,23825:1\r\n",
        "%R1Q,23829,23829:0\r\n",
        "%R1Q,23809,23809:\r\n",
    };
    EXPECT_EQ(ScanRequests(), expected);
    // Prepared once: a second start does not send the station again.
    ASSERT_EQ(scan->StartScan(), 1);
    EXPECT_EQ(peer.CountOf(2010), 1);
}

// Each row brings the scan to a state, lets the peer answer one procedure with a return code, and
// checks the result, the state afterwards and the prompt. A pause counts as done even when
// answered with an error, whereas a refused resume or abort leaves the state as it was.
TEST_F(ScanDriverTest, ReturnCodesRefuseOrKeepTheState)
{
    parameters.SetType(CScanParameters::TypeFullDome);
    struct Row {
        const char* what;
        int procedure;
        int code;
        std::function<int()> act;
        int result;
        ScanState before, after;
        // A text of 0 means that no prompt may appear.
        unsigned text;
    };
    const std::vector<Row> rows = {
        {"area refused", 23808, 2, [&] { return scan->StartScan(); }, 0, Idle, Idle, 15751},
        {"start refused", 23809, 2, [&] { return scan->StartScan(); }, 0, Idle, Idle, 15752},
        {"pause answered with an error", 23813, 5, [&] { return scan->PauseScan(); }, 1, Scanning, Paused, 0},
        {"resume not now", 23814, 3, [&] { return scan->ResumeScan(); }, 0, Paused, Paused, 15757},
        {"resume", 23814, 0, [&] { return scan->ResumeScan(); }, 1, Paused, Scanning, 0},
        {"abort not now", 23812, 3, [&] { return scan->AbortScan(); }, 0, Scanning, Scanning, 15754},
        {"abort", 23812, 0, [&] { return scan->AbortScan(); }, 1, Scanning, Idle, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CPrompt::ResetTestHook();
        scan->SetParameters(&parameters);
        // Nothing here brings the scan back to Idle, so the two Idle rows stand first in the
        // table, while the scan has not been started yet.
        if (row.before == Scanning || row.before == Paused) {
            ASSERT_EQ(scan->StartScan(), 1);
        }
        if (row.before == Paused) {
            ASSERT_EQ(scan->PauseScan(), 1);
        }
        // The code must not outlast its row: after "area refused" the next row needs 23808 to
        // succeed, or it would not get as far as the refused start.
        peer.SetCode(row.procedure, row.code, 1);
        EXPECT_EQ(row.act(), row.result);
        EXPECT_EQ(scan->GetState(), row.after);
        EXPECT_EQ(LastPrompt(), row.text ? CString(CLoadStr(row.text)) : CString());
    }
}

TEST_F(ScanDriverTest, WithoutTheScanningModelNothingIsSent)
{
    driver.Disconnect(1);
    // Counted after the disconnect, so that requests sent while disconnecting are not blamed on
    // the two scan calls.
    const size_t before = peer.Requests().size();
    EXPECT_EQ(scan->StartScan(), 0);
    EXPECT_EQ(scan->PauseScan(), 0);
    EXPECT_EQ(LastPrompt(), CString(CLoadStr(15748)));
    EXPECT_EQ(peer.Requests().size(), before);
}

// Follows one scan from idle to its file name. GetStatusText returns 0 until the scan is complete
// and 1 from then on, and it is this call, not PollProgress, after which the state is checked to
// be Complete.
TEST_F(ScanDriverTest, ProgressAndFileNameRepliesFillTheStatusLine)
{
    CString text;
    EXPECT_EQ(scan->GetStatusText(&text), 0);
    EXPECT_EQ(text, CString(CLoadStr(15759)));
    parameters.SetType(CScanParameters::TypeFullDome);
    ASSERT_EQ(scan->StartScan(), 1);
    // The values follow the return code in the reply, hence the leading comma.
    peer.SetValues(23816, ",40");
    // Polled by hand, so the test need not wait for the status thread's next pass.
    EXPECT_EQ(scan->PollProgress(driver), 1);
    EXPECT_EQ(parameters.GetProgress(), 40);
    EXPECT_EQ(scan->GetStatusText(&text), 0);
    EXPECT_EQ(text, CString(L"Scanning: 40%"));
    ASSERT_EQ(scan->PauseScan(), 1);
    EXPECT_EQ(scan->GetStatusText(&text), 0);
    EXPECT_EQ(text, CString(L"Paused at 40%"));
    ASSERT_EQ(scan->ResumeScan(), 1);
    // At 100 % the name is asked for each time until it comes.
    peer.SetValues(23816, ",100");
    peer.Mute(23817);
    EXPECT_EQ(scan->PollProgress(driver), 1);
    EXPECT_EQ(scan->GetStatusText(&text), 1);
    EXPECT_EQ(scan->GetState(), Complete);
    EXPECT_EQ(text, CString());
    EXPECT_EQ(scan->GetStatusText(&text), 1);
    // Two calls without an answer make two requests. The third call gets the name, and the fourth
    // finds it stored, so the count stops at 3.
    EXPECT_EQ(peer.CountOf(23817), 2);
    peer.Unmute(23817);
    peer.SetValues(23817, ",\"\\SCANS\\Scan0001.xyz\"");
    EXPECT_EQ(scan->GetStatusText(&text), 1);
    EXPECT_EQ(parameters.GetFileName(1), CString(L"\"\\SCANS\\Scan0001.xyz\""));
    EXPECT_EQ(scan->GetStatusText(&text), 1);
    EXPECT_EQ(text, CString(L"Scan0001.xyz"));
    EXPECT_EQ(peer.CountOf(23817), 3);
    // A quoted name is read whole, commas and all; what is shown and kept
    // as the download's name is its bare last part.
    peer.SetValues(23817, ",\"..\\..\\evil,TY9,FIx.xyz\"");
    // Emptying the stored name makes the next status call ask for it again.
    parameters.SetFileName(CString());
    EXPECT_EQ(scan->GetStatusText(&text), 1);
    EXPECT_EQ(parameters.GetFileName(1), CString(L"\"..\\..\\evil,TY9,FIx.xyz\""));
    EXPECT_EQ(parameters.GetFileName(0), CString(L"evil,TY9,FIx.xyz"));
}

// Runs 120 steps of 500 ms, one minute on the pinned clock, and expects a progress request for
// each step; then ten more steps while paused, which must add none.
TEST_F(ScanDriverTest, StatusThreadPollsTwiceASecondWhileScanningOnly)
{
    driver.SetClock(&clock);
    parameters.SetType(CScanParameters::TypeFullDome);
    peer.SetValues(23816, ",5");
    ASSERT_EQ(scan->StartScan(), 1);
    const int start = peer.CountOf(23816);
    // Each half second is given once the status thread has ended its pass
    // and waits for the next one.
    for (int i = 1; i <= 120; ++i) {
        // Advancing while the thread is still inside a pass could merge two intervals into one and
        // lose a poll.
        ASSERT_TRUE(clock.AwaitIntervalWait()) << i;
        clock.Advance(500);
        ASSERT_TRUE(peer.WaitFor(23816, start + i)) << i;
    }
    ASSERT_EQ(scan->PauseScan(), 1);
    const int paused = peer.CountOf(23816);
    EXPECT_LE(paused, start + 121);   // at most the pass running when the pause went out
    for (int i = 0; i < 10; ++i) {
        // While paused there is no request to wait for, so the pass counter has to show that the
        // thread did run. Without it an unchanged request count would prove nothing.
        const long passes = driver.StatusPasses();
        ASSERT_TRUE(clock.AwaitIntervalWait()) << i;
        clock.Advance(500);
        // The limit uses real time, because the pinned clock moves only when the test advances it;
        // a stuck thread then fails the test instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (driver.StatusPasses() == passes && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        ASSERT_GT(driver.StatusPasses(), passes) << i;
    }
    EXPECT_EQ(peer.CountOf(23816), paused);
    driver.SetClock(nullptr);
}

// The values of the requests of a procedure, as numbers.
std::vector<double> SentValues(GeoComPeer& peer, int procedure)
{
    std::vector<double> out;
    const std::string prefix = "%R1Q," + std::to_string(procedure) + "," + std::to_string(procedure) + ":";
    for (const std::string& r : peer.Requests())
        if (r.rfind(prefix, 0) == 0)
            out.push_back(std::stod(r.substr(prefix.size())));
    return out;
}

TEST_F(ScanDriverTest, RestoreTurnsTheCircleBackByTheCorrectionApplied)
{
    host.traverseState = 1;
    const double correction = host.Setup().GetOrientationCorrection();
    // The correction must be far larger than the tolerances below, or a circle that was not turned
    // would pass as well.
    ASSERT_GT(std::fabs(correction), 1.0);
    const double kRad = CScanParameters::kDegreesToRadians;
    const double before = 100.0;
    // to_string keeps six decimals, an error of up to 0.0000005 rad or about 0.00003 degrees. This
    // is why the circle is compared within 0.0001 degrees, which also covers the second rounding
    // further down.
    peer.SetValues(2107, "," + std::to_string(before * kRad) + ",1.5707963");
    CString error;
    ASSERT_EQ(scan->PrepareInstrument(&error), 1) << CStringA(error).GetString();
    EXPECT_EQ(scan->IsPrepared(), 1);
    EXPECT_DOUBLE_EQ(parameters.GetHorizontalOffset(), correction);
    std::vector<double> set = SentValues(peer, 2113);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NEAR(set[0] / kRad, before + correction, 1e-4);
    // The instrument now reads the oriented circle.
    peer.SetValues(2107, "," + std::to_string(set[0]) + ",1.5707963");
    EXPECT_EQ(scan->RestoreInstrument(), 1);
    EXPECT_EQ(scan->IsPrepared(), 0);
    set = SentValues(peer, 2113);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_NEAR(set[1] / kRad, before, 1e-4);
    // Nothing applied: nothing to restore.
    EXPECT_EQ(scan->RestoreInstrument(), 1);
    EXPECT_EQ(SentValues(peer, 2113).size(), 2u);
}

} // namespace
