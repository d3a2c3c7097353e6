// A newer Hemisphere receiver (positions in "$BIN" block 1, "$J" commands,
// relay port C) through the real program only: chosen on the instrument
// screen and connected behind the wait window by taps, its RTK fix from the
// block on the instrument and observation bars, the base-position poll,
// and the disconnect from the task menu
// leaving no driver or polling thread. At both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Hemisphere2.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Hemisphere2Sim.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterTapSteps.h"
#include "ReceiverLinksFixture.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kHemisphere2Com = 17;

CString Hs2Text(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

class Hemisphere2EndToEndTest : public ReceiverLinksFixture {
protected:
    Hemisphere2EndToEndTest() : ReceiverLinksFixture("hemisphere2") {}
    std::shared_ptr<gnsssim::Hemisphere2Receiver> m_Receiver = std::make_shared<gnsssim::Hemisphere2Receiver>();
};

TEST_P(Hemisphere2EndToEndTest, ConnectBlockFixOnTheBarsAndDisconnect)
{
    ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kHemisphere2Com));
    const int threadsBefore = ReceiverThreadCount();
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kHemisphere2Com, error, gnsssim::kHemisphere2ModelId, 9600,
                                         gnsssim::kHemisphere2ProfileName))
        << error;
    AnswerNewProject(L"Hemisphere2Day");
    AnswerOtherInstrument(gnsssim::kHemisphere2ProfileName, Shot("chooser"));
    const std::string waitShot = Shot("wait");
    const auto receiver = m_Receiver;
    vl::ui::test::AnswerNextModal(ModalScript()
                                      .Run([receiver, waitShot](CWnd* w) {
                                          ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                                          PumpUntil([&] { return receiver->Commands().size() >= 2; }, 20000);
                                          vl::ui::test::ProcessEvents();
                                          ReceiverShot(w, waitShot);
                                      })
                                      .Keep());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NE(dynamic_cast<G2Hemisphere2*>(m_G2->GetDriver()), nullptr);
    // "$JOFF" first; the relay port's modem switched off, the block and the
    // quality sentences switched on.
    const auto commands = m_Receiver->Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "$JOFF");
    EXPECT_TRUE(m_Receiver->HasCommand("$JSHOW,THISPORT"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$POWERSTATE,GSM,OFF"));
    EXPECT_TRUE(PumpUntil([&] { return m_Receiver->OutputsOn(); }, 10000));

    const gnsssim::ReceiverState state = m_Sim->GetState();
    CMainFrame* frame = m_App->GetMainFrame();
    CBtn* status = m_Bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Hs2Text(status).Find(L"RTK Fixed") == 0; }, 15000))
        << CStringA(Hs2Text(status)).GetString();
    ASSERT_TRUE(AwaitFixedPosition(m_G2));
    G2Data data;
    ASSERT_TRUE(PumpUntil([&] { return m_G2->GetCurrentData(data) == 1 && data.m_Position.m_Position.m_Latitude != 0; },
                          10000));
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    // Without a correction link the relay model leaves the RTK status off.
    EXPECT_FALSE(m_Receiver->HasCommand("$JASC,PSAT,RTKSTAT,1"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JBIN,1,1"));
    // The base-position poll runs once a second beside the outputs.
    EXPECT_TRUE(PumpUntil([&] { return m_Receiver->HasCommand("$JRTK,17"); }, 10000));

    ASSERT_TRUE(OpenObservationBar(frame));
    ReceiverShot(frame, Shot("bars"));

    const int threadsConnected = ReceiverThreadCount();
    ASSERT_TRUE(DisconnectByTaskMenu(m_Bar));
    EXPECT_EQ(m_G2->IsConnected(), 0);
    EXPECT_EQ(m_G2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_TRUE(PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    m_App->ExitInstance();
}

std::string Hs2LayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return "w" + std::to_string(info.param.first) + "h" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Hemisphere2EndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         Hs2LayoutName);

}   // namespace
