// A Qelmor rover through the real program only (its start-up, frame and
// dialogs, driven by taps), beyond the receiver day that every family
// shares: corrections from the test caster over the controller's internet
// reach the receiver in its "$$GI" frames.
#include "../../../app/tests/FreshProgramTest.h"
#include "CasterDaySteps.h"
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
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "qelmor_day", "QEL1");
    ASSERT_NE(day.Port, 0);
    const std::string& stream = day.Stream;
    const int casterPort = day.Port;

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
