// A CHC receiver's correction links through the real program only (its
// start-up, frame and dialogs, driven by taps), beyond the receiver day that
// every family shares: a rover on the controller's internet fed by the test
// caster, and a reference station on the internal radio.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "CasterDaySteps.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "Btn.h"
#include "ChcSim.h"
#include "G2.h"
#include "G2CHC.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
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

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kChcCom = 8;

// A rover whose corrections come over the controller's internet from the
// test caster: the profile points at it (as "gnsssim --ntrip" writes it);
// the connection, the correction link and the caster each run behind the
// wait window, the plain-text caster allowed by the surveyor; the receiver
// gets the caster's RTCM 3 stream byte for byte in "VD" frames.
class ChcLinkDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

TEST_F(ChcLinkDayTest, ControllerInternetRoverFedByTheCaster)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "chc_day", "CHC1");
    ASSERT_NE(day.Port, 0);
    const std::string& stream = day.Stream;
    const int casterPort = day.Port;

    // Inside the new project's coordinate system (the default, "UTM83-11"),
    // so that the first fix raises no notice of a position outside it.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::ChcReceiver>(gnsssim::ChcReceiver::Board::Gsof);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM8";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kChcCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kChcCom, error, gnsssim::kChcModelId, 9600, gnsssim::kChcProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/CHC1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kChcProfileName)) << error;

    CVeltranoApp app;
    AnswerNewProjectThenReconnect(L"ChcNtrip");
    std::vector<CString> waitTitles;
    const auto keepWait = [&waitTitles](const char* shot) {
        return ModalScript()
            .Run([&waitTitles, shot](CWnd* w) {
                CString title;
                w->GetWindowText(title);
                ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << CStringA(title).GetString() << " / "
                                                               << typeid(*w).name();
                waitTitles.push_back(title);
                if (shot)
                    ReceiverShot(w, shot);
            })
            .Keep();
    };
    AnswerNextModal(keepWait(nullptr));                                // connecting
    AnswerNextModal(keepWait("chc_link_480x640.png"));                 // the correction link
    AnswerNextModal(ModalScript().Press(IDYES));                       // the caster speaks no TLS
    AnswerNextModal(keepWait(nullptr));                                // the caster's mount point
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
        << waitTitles.size() << " wait windows";
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return driver->GetInternet()->IsRunning() == 1; }, 30000));
    EXPECT_NE(driver->GetSourceTable()->FindMountpoint(L"CHC1"), nullptr) << "the caster's table was read";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    // RTKLIB's converter reads the joined bytes as RTCM 3 observations.
    if (ntriptest::HaveTool("convbin")) {
        const std::string folder = vl::test::DeviceRoot() + "/chc_convbin";
        std::filesystem::create_directories(folder);
        vl::test::WriteHostFile(folder + "/joined.rtcm3", receiver->Corrections().substr(0, stream.size()));
        bool ok = false;
        vl::test::RunCommand("cd '" + folder + "' && convbin -r rtcm3 -tr 2024/01/01 00:00:00 -o joined.obs "
                             "joined.rtcm3 2>&1", ok);
        EXPECT_TRUE(ok);
        const std::string obs = vl::test::ReadHostFile(folder + "/joined.obs");
        EXPECT_NE(obs.find("END OF HEADER"), std::string::npos);
        EXPECT_NE(obs.find("\n> 20"), std::string::npos) << "no observation epoch decoded";
    }
    std::string codes;
    for (const auto& c : receiver->Commands())
        if (c.Code == "SJ" || c.Code == "SG" || c.Code == "VR" || c.Code == "VS")
            codes += c.Code + " ";
    EXPECT_EQ(codes.substr(0, 15), "SJ SJ SG VR VS ") << "the routing to the controller's link";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

// The receiver as a reference station on its Satel radio: chosen on the
// instrument screen with its profile (the known position, station 300,
// RTCM 3), connected, and the program sets the station up: the routing to
// the radio, then the GSOF board's station record on the ground position
// raised by the antenna's phase-centre height, and its RTCM 3 output.
TEST_F(ChcLinkDayTest, ReferenceStationOnTheInternalRadio)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::ChcReceiver>(gnsssim::ChcReceiver::Board::Gsof, 73,
                                                           gnsssim::ChcReceiver::Radio::Satel);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM8";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kChcCom, link));
    gnsssim::ReferenceStation station;
    station.Latitude = 34.0512345678;
    station.Longitude = -117.6123456789;
    station.Height = 250.125;
    station.Id = 300;
    station.LinkKind = 4;
    station.Format = 2;
    std::string error;
    ASSERT_TRUE(gnsssim::AddReferenceProfile(kChcCom, station, error, gnsssim::kChcModelId, 9600)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"ChcBase");
    // The reference profile connected; the notice about reference stations
    // is taken between the two wait windows.
    AnswerConnectReferenceProfile();
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(g2->IsConnected(), 1);
    EXPECT_EQ(app.GetInstrumentType(), CInstProfDlg::TYPE_REFERENCE);
    // The station's output record (RTCM 3 on board port 1) ends the set-up.
    const std::string output("\x07\x08\x03\x01\x03\x00\x21", 7);
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            const auto board = receiver->BoardInput();
            return !board.empty() && board.back().size() > 18 && board.back().substr(11, 7) == output;
        },
        20000));
    const auto board = receiver->BoardInput();
    ASSERT_GE(board.size(), 2u);
    const std::string record = board[board.size() - 2].substr(11, 39);
    const double antenna = g2->GetConfig()->GetAntennaHeight(1);
    const std::vector<BYTE> expected =
        G2CHC::BuildReferenceRecord(300, station.Latitude, station.Longitude, station.Height + antenna);
    EXPECT_EQ(record, std::string(expected.begin(), expected.end()));
    EXPECT_EQ(record.substr(4, 8), std::string("300\0\0\0\0\0", 8));
    std::string codes;
    for (const auto& c : receiver->Commands())
        if (c.Code == "SJ" || c.Code == "SG" || c.Code == "VR" || c.Code == "VS")
            codes += c.Code + " ";
    EXPECT_EQ(codes, "SJ SJ SG VR VS ") << "the routing to the radio";
    const auto modules = receiver->ModuleCommands();
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].Id, 105);

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

} // namespace
