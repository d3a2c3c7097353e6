// The simulator's NovAtel OEM4 board through the real program only (its
// start-up, frame and dialogs, driven by taps) beyond the receiver day that
// every family shares: the board as a reference station, chosen and set up
// from the instrument screen, and the rover taking a caster's stream over
// the controller's internet.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "NewProjNameDlg.h"
#include "NovatelSim.h"
#include "ObservationToolbar.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "ViewControlDlg.h"
#include "WaitDlg.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kNovatelCom = 6;
constexpr unsigned kOem4Model = 0x00800004;

class NovatelBaseTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

// The board as a reference station: chosen on the instrument screen with
// its profile (the known position, station 42, RTCM 3 out on "com2" at
// 9600 baud), connected, and the program sets the station up: the receiver
// is fixed to the ground position raised by the antenna's phase-centre
// height and sends the RTCM 3 messages on its correction port.
TEST_F(NovatelBaseTest, SetUpTheReferenceStationFromTheInstrumentScreen)
{
    // Inside the new project's coordinate system (the default, "UTM83-11"),
    // so that the first fix raises no notice of a position outside it.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto board = std::make_shared<gnsssim::NovatelReceiver>();
    sim.SetPeripheral(board);
    const std::string link = vl::test::DeviceRoot() + "/COM6";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kNovatelCom, link));
    gnsssim::ReferenceStation station;
    station.Latitude = 34.0512345678;
    station.Longitude = -117.6123456789;
    station.Height = 250.125;
    station.Id = 42;
    std::string error;
    ASSERT_TRUE(gnsssim::AddReferenceProfile(kNovatelCom, station, error, kOem4Model, 9600)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"Base");
    AnswerOtherInstrument(gnsssim::kReferenceProfileName, "novatel_chooser_reference_480x640.png",
                          CInstProfDlg::IDC_REFERENCE);
    // The wait windows of the connection and of the station's set-up are
    // left to end when their work is done; the notice about reference
    // stations is taken.
    std::vector<CString> waits;
    const auto waitWindow = [&waits] {
        return ModalScript()
            .Run([&waits](CWnd* w) {
                ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window";
                CString title;
                w->GetWindowText(title);
                waits.push_back(title);
            })
            .Keep();
    };
    AnswerNextModal(waitWindow());
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(waitWindow());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
        << waits.size() << " wait windows";
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(g2->IsConnected(), 1);
    // A wait window whose work is done before its script runs is counted
    // by the window layer's log, not by the script.
    const auto waitWindowsShown = [] {
        std::size_t shown = 0;
        for (const vl::ui::test::ModalRecord& r : vl::ui::test::ModalLog())
            shown += r.templateId == CWaitDlg::IDD_WAIT ? 1 : 0;
        return shown;
    };
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return waitWindowsShown() == 2; }, 10000))
        << waitWindowsShown() << ": connect and station set-up each behind the wait window";
    EXPECT_EQ(app.GetInstrumentType(), CInstProfDlg::TYPE_REFERENCE);
    ASSERT_TRUE(board->WaitForCommand("log com2 rtcm1012 ontime 1", 1, std::chrono::seconds(20)));

    // The commands of the set-up, in order, from the port's settings on.
    const double antenna = g2->GetConfig()->GetAntennaHeight(1);
    char fix[96];
    std::snprintf(fix, sizeof fix, "fix position %.10f %.10f %.3f", station.Latitude, station.Longitude,
                  station.Height + antenna);
    const std::vector<std::string> expected = {"com com2 9600 n 8 1 n off on",
                                               "interfacemode com2 novatel novatel",
                                               fix,
                                               "interfacemode com2 none rtcmv3 off",
                                               "dgpstxid rtcmv3 \"42\"",
                                               "log com2 rtcm1006 ontime 10",
                                               "log com2 rtcm1004 ontime 1",
                                               "log com2 rtcm1012 ontime 1"};
    const std::vector<std::string> sent = board->Commands();
    std::vector<std::string> setUp;
    for (const std::string& c : sent)
        if (std::find(expected.begin(), expected.end(), c) != expected.end())
            setUp.push_back(c);
    EXPECT_EQ(setUp, expected);

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

class NovatelNtripTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

// The rover takes corrections over the controller's internet from the local
// test caster, its profile as "gnsssim --ntrip" writes it (the controller's
// NTRIP client, the caster's address, log-in and mount point). The driver
// runs no caster of its own for this board, so the program's NTRIP client
// writes the stream to the receiver port as it comes: the board receives
// exactly the frames the caster sent, none lost, none altered.
TEST_F(NovatelNtripTest, CasterStreamReachesTheReceiverPort)
{
    // The stream: the first whole RTCM 3 frames of a recording.
    std::string stream;
    for (const std::string& frame : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += frame;
        if (stream.size() >= 12000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/stream.rtcm3";
    vl::test::WriteHostFile(data, stream);
    const std::string casterLog = vl::test::DeviceRoot() + "/caster.log";
    ntriptest::Peer caster;
    const int casterPort =
        ntriptest::StartTestCaster(caster, {"--mode", "basic", "--mount", "OEM4", "--user", "rover", "--password",
                                            "field", "--data", data, "--block", "500", "--interval", "0.02", "--hold",
                                            "--log", casterLog});
    ASSERT_NE(casterPort, 0) << "the test caster did not start";

    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto board = std::make_shared<gnsssim::NovatelReceiver>();
    sim.SetPeripheral(board);
    const std::string link = vl::test::DeviceRoot() + "/COM6";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kNovatelCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kNovatelCom, error, kOem4Model, 9600)) << error;
    gnsssim::NtripCaster profileCaster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:field@127.0.0.1:" + std::to_string(casterPort) + "/OEM4",
                                          profileCaster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(profileCaster, error)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"Oem4Ntrip");
    AnswerOtherInstrument(gnsssim::kSimulatorProfileName, std::string());
    // The wait windows (connection, correction link, caster) end by
    // themselves; the question whether the loopback caster, which speaks no
    // TLS, may be reached in plain text is answered Yes.
    for (int i = 0; i < 4; ++i)
        AnswerNextModal(ModalScript()
                            .Run([](CWnd* w) {
                                if (CWnd* yes = w->GetDlgItem(IDYES)) {
                                    vl::ui::test::ProcessEvents();
                                    TapAsPerson(yes);
                                }
                            })
                            .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 60000)) << "not connected";
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    G2Internet* net = driver->GetInternet();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return net->IsRunning() == 1; }, 30000))
        << "the controller's NTRIP client did not start; the caster heard: " << vl::test::ReadHostFile(casterLog);
    EXPECT_EQ(net->GetRelayMode(), G2Internet::RELAY_WRITE_DATA);

    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return board->Corrections().size() >= stream.size(); }, 30000))
        << board->Corrections().size() << " of " << stream.size() << " bytes reached the receiver";
    EXPECT_TRUE(board->Corrections() == stream) << "the receiver did not get the caster's bytes unchanged";
    const std::string heard = vl::test::ReadHostFile(casterLog);
    EXPECT_NE(heard.find("GET /OEM4 "), std::string::npos) << heard;

    vl::ui::test::ClearModalAnswers();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

} // namespace
