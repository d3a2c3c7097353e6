// The Qelmor receivers through the real program only (its start-up, frame,
// bars and dialogs, driven by taps): the simulator's Qelmor receiver as a
// packet model and as a NovAtel-style model, on a pseudo-terminal that
// "COM8:" reaches, its profile selected; the receiver chosen and connected
// on the instrument screen, its RTK fix on the instrument and observation
// bars, and the disconnect from the task menu leaving no driver thread, at
// both screen layouts. Then a rover taking corrections from the test
// caster over the controller's internet: the receiver gets the caster's
// stream in "$$GI" frames.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "Btn.h"
#include "DlgReconnect.h"
#include "G2.h"
#include "G2Data.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Prompt.h"
#include "QelmorSim.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kQlCom = 8;

// Width, height, NovAtel-style model (1) or packet model (0).
using QlDayParam = std::tuple<int, int, int>;

class QelmorDayTest : public FreshProgramTest, public ::testing::WithParamInterface<QlDayParam> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(std::get<0>(GetParam()), std::get<1>(GetParam()));
    }
    bool Novatel() const { return std::get<2>(GetParam()) == 1; }
    std::string Name() const
    {
        return std::string(Novatel() ? "novatel_" : "packet_") + std::to_string(std::get<0>(GetParam())) + "x" +
               std::to_string(std::get<1>(GetParam()));
    }
};

CString QlTextOf(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

TEST_P(QelmorDayTest, ConnectShowTheFixAndDisconnect)
{
    gnsssim::Simulator sim;
    auto receiver = std::make_shared<gnsssim::QelmorReceiver>(Novatel() ? gnsssim::QelmorReceiver::Family::Novatel
                                                                        : gnsssim::QelmorReceiver::Family::Packet);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM8";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kQlCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kQlCom, error,
                                         Novatel() ? gnsssim::kQelmorNovatelModelId : gnsssim::kQelmorPacketModelId,
                                         9600, gnsssim::kQelmorProfileName))
        << error;
    const int threadsBefore = ReceiverThreadCount();

    CVeltranoApp app;
    AnswerNewProject(L"Qelmor");
    const std::string name = Name();
    AnswerOtherInstrument(gnsssim::kQelmorProfileName, "qelmor_chooser_" + name + ".png");
    // The wait window while the receiver is identified and configured.
    AnswerNextModal(ModalScript()
                        .Run([&receiver, name](CWnd* w) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                            vl::ui::test::ProcessEvents();
                            ReceiverShot(w, "qelmor_wait_" + name + ".png");
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    EXPECT_TRUE(receiver->Streaming()) << "the output is not configured";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return QlTextOf(status).Find(L"RTK Fixed") == 0; }, 15000))
        << CStringA(QlTextOf(status)).GetString();
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    const gnsssim::ReceiverState state = sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    EXPECT_EQ(g2->GetDriver()->GetHardware().m_GroupB[3], CString(L"QL70412")) << "the device information";

    ASSERT_TRUE(OpenObservationBar(frame));
    ReceiverShot(frame, "qelmor_bars_" + name + ".png");

    const int threadsConnected = ReceiverThreadCount();
    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);

    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, QelmorDayTest, ::testing::Values(QlDayParam{480, 640, 0}, QlDayParam{640, 480, 0},
                                                                  QlDayParam{480, 640, 1}, QlDayParam{640, 480, 1}));

class QelmorLinkDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
};

// The caster's RTCM 3 stream goes to the receiver through its own frames:
// the payloads of the "$$GI" frames, joined, are the stream byte for byte.
TEST_F(QelmorLinkDayTest, ControllerInternetCorrectionsLeaveInOwnFrames)
{
    std::string stream;
    for (const std::string& f : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += f;
        if (stream.size() >= 3000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/qelmor_day.rtcm3";
    vl::test::WriteHostFile(data, stream);
    const std::string table = vl::test::DeviceRoot() + "/qelmor_day.table";
    vl::test::WriteHostFile(table, "STR;QEL1;Test;RTCM 3.2;1004(1);2;GPS;TEST;USA;34.05;-117.60;0;0;test;none;B;N;"
                                   "9600;\r\nENDSOURCETABLE\r\n");
    ntriptest::Peer casterPeer;
    const int casterPort = ntriptest::StartTestCaster(
        casterPeer, {"--mode", "basic", "--mount", "QEL1", "--user", "rover", "--password", "s3cret", "--data", data,
                     "--table", table, "--block", "400", "--interval", "0.01", "--hold"});
    ASSERT_NE(casterPort, 0);

    // Inside the new project's coordinate system, so that the first fix
    // raises no notice of a position outside it.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::QelmorReceiver>(gnsssim::QelmorReceiver::Family::Packet);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM8";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kQlCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kQlCom, error, gnsssim::kQelmorPacketModelId, 9600,
                                         gnsssim::kQelmorProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/QEL1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kQelmorProfileName)) << error;

    CVeltranoApp app;
    AnswerNewProjectThenReconnect(L"QelmorNtrip");
    int waits = 0;
    const auto keepWait = [&waits](const char* shot) {
        return ModalScript()
            .Run([&waits, shot](CWnd* w) {
                ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                ++waits;
                if (shot)
                    ReceiverShot(w, shot);
            })
            .Keep();
    };
    AnswerNextModal(keepWait(nullptr));                     // connecting
    AnswerNextModal(keepWait("qelmor_link_480x640.png"));   // the correction link
    AnswerNextModal(ModalScript().Press(IDYES));            // the caster speaks no TLS
    AnswerNextModal(keepWait(nullptr));                     // the caster's mount point
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
        << waits << " wait windows";
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return driver->GetInternet()->IsRunning() == 1; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_EQ(g2->GetDriver(), nullptr);
    app.ExitInstance();
}

}   // namespace
