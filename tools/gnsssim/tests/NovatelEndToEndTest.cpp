// An OEM4 receiver through the real program only (its start-up, frame, bars
// and dialogs, driven by taps): the simulator's NovAtel board on a
// pseudo-terminal that "COM6:" reaches, its profile selected; the receiver
// chosen and connected on the instrument screen, which the connection
// question at the project's start leads to, with the wait window shown,
// its RTK fix on the instrument and observation bars, and the disconnect
// from the task menu leaving no driver thread. At both screen layouts.
// Then the board as a reference station, chosen and set up the same way,
// and the rover taking a caster's stream over the controller's internet.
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



void NovatelShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// Threads of this process but for Qt's pooled ones, and those named for the
// receiver's driver (reader, worker, polling).
int NovatelThreadCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        if (vl::test::ReadHostFile((entry.path() / "comm").string()).rfind("Thread (pooled)", 0) != 0)
            ++count;
    return count;
}

class NovatelDayTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Size() const
    {
        return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }
};

TEST_P(NovatelDayTest, ConnectShowTheFixAndDisconnect)
{
    gnsssim::Simulator sim;
    auto board = std::make_shared<gnsssim::NovatelReceiver>();
    sim.SetPeripheral(board);
    const std::string link = vl::test::DeviceRoot() + "/COM6";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kNovatelCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kNovatelCom, error, kOem4Model, 9600)) << error;
    const int threadsBefore = NovatelThreadCount();

    CVeltranoApp app;
    AnswerNewProject(L"Oem4");
    // At the connection question the surveyor goes to the instrument
    // screen, chooses the rover and its profile there and connects.
    const std::string size = Size();
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_OTHER_INSTRUMENT));
    }));
    AnswerNextModal(PersonStep([size](CWnd* w) {
        auto* chooser = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        TapAsPerson(chooser->GetDlgItem(CInstProfDlg::IDC_ROVER));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(chooser->GetDialogType(), CInstProfDlg::TYPE_ROVER);
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()), CString(gnsssim::kSimulatorProfileName));
        NovatelShot(chooser, "novatel_chooser_" + size + ".png");
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
    // The wait window while the board is configured.
    AnswerNextModal(ModalScript()
                        .Run([&board, size](CWnd* w) {
                            vl::ui::test::PumpUntil([&] { return board->Commands().size() >= 3; }, 20000);
                            vl::ui::test::ProcessEvents();
                            NovatelShot(w, "novatel_wait_" + size + ".png");
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    EXPECT_TRUE(board->WaitForCommand("log versiona once", 1, std::chrono::seconds(1)));
    EXPECT_TRUE(board->Streaming().count("bestposa")) << "the position log is not streaming";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    const auto textOf = [](CWnd* w) {
        CString text;
        if (w)
            w->GetWindowText(text);
        text.Replace(L"\r\n", L" ");
        return text;
    };
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return textOf(status).Find(L"RTK Fixed") == 0; }, 10000))
        << CStringA(textOf(status)).GetString();
    // The board reports 9 GPS + 6 GLONASS + 5 Galileo + 4 BeiDou, 20 in use.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES)) == L"20"; }, 5000))
        << CStringA(textOf(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES))).GetString();
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    const gnsssim::ReceiverState state = sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Satellites.m_Hdop, state.Hdop, 1e-6);

    CObservationToolbar* obs = frame->GetObservationBar();
    ASSERT_NE(obs, nullptr);
    if (!obs->IsWindowVisible()) {
        CViewControlDlg* view = frame->GetViewControlBar();
        ASSERT_NE(view, nullptr);
        CWnd* button = view->GetDlgItem(CViewControlDlg::IDC_OBSBAR);
        ASSERT_NE(button, nullptr);
        if (!button->IsWindowVisible())
            TapAsPerson(view->GetDlgItem(CViewControlDlg::IDC_PAGE));
        TapAsPerson(button);
    }
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return obs->IsWindowVisible() && obs->GetPageCount() >= 4; }, 5000));
    // The precision page shows the deviations of the position log.
    const auto pageKey = [&] {
        int kind = 0, key = 0;
        obs->GetCurrentPageKey(&kind, &key);
        return kind * 100 + key;
    };
    for (int i = 0; i <= obs->GetPageCount() && pageKey() != 103; ++i)
        TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
    ASSERT_EQ(pageKey(), 103) << "no precision page";
    // sqrt(0.0123² + 0.0098²) = 0.0157 m, PDOP 1.6.
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return obs->GetValueText(1).Find(L"0.016") >= 0 && obs->GetValueText(3) == L"1.60"; }, 5000))
        << CStringA(obs->GetValueText(1)).GetString() << " / " << CStringA(obs->GetValueText(3)).GetString();
    const std::vector<std::string> sent = board->Commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("log omnivisa")), 0)
        << "the observation bar sent an L-band query";
    NovatelShot(frame, "novatel_bars_" + size + ".png");

    // The task menu's disconnect: the driver and its threads go.
    const int threadsConnected = NovatelThreadCount();
    ASSERT_TRUE(DisconnectByTaskMenu(bar, 5000));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    EXPECT_LT(NovatelThreadCount(), threadsConnected);

    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return NovatelThreadCount() <= threadsBefore + 1; }, 5000));
    app.ExitInstance();
}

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
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_OTHER_INSTRUMENT));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* chooser = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        TapAsPerson(chooser->GetDlgItem(CInstProfDlg::IDC_REFERENCE));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(chooser->GetDialogType(), CInstProfDlg::TYPE_REFERENCE);
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()),
                  CString(gnsssim::kReferenceProfileName));
        NovatelShot(chooser, "novatel_chooser_reference_480x640.png");
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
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
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_OTHER_INSTRUMENT));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* chooser = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        TapAsPerson(chooser->GetDlgItem(CInstProfDlg::IDC_ROVER));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()), CString(gnsssim::kSimulatorProfileName));
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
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

INSTANTIATE_TEST_SUITE_P(Layouts, NovatelDayTest,
                         ::testing::Values(std::make_pair(480, 640), std::make_pair(640, 480)));

} // namespace
