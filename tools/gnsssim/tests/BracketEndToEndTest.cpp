// The bracket-command receivers (Geozone and Orvent: "[NAME]" commands,
// "[PVT1B]" binary records) through the real program only: chosen on the
// instrument screen and connected behind the wait window by taps, the
// receiver's own profile selected (or "A" made), its RTK fix from the
// position record on the instrument and observation bars, and the
// disconnect from the task menu leaving no driver or thread; corrections
// from a local caster through the controller's internet reaching the
// receiver as "[PACKB]" packets the simulator decodes back to the caster's
// bytes. At both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "BracketSim.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Geozone.h"
#include "G2Orvent.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterLinkSteps.h"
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

constexpr int kGeozoneCom = 31, kOrventCom = 32;

CString BrText(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

class BracketEndToEndTest : public ReceiverLinksFixture {
protected:
    BracketEndToEndTest() : ReceiverLinksFixture("bracket") {}

    // The receiver's rover profile, the program started on
    // a new project with the profile chosen and connected behind the wait
    // window (shot once the first commands arrived).
    void ConnectByTaps(const std::shared_ptr<gnsssim::BracketReceiver>& receiver, int com, unsigned model,
                       const wchar_t* profile, const wchar_t* project, const std::string& prefix)
    {
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(com, error, model, 9600, profile)) << error;
        AnswerNewProject(project);
        AnswerOtherInstrument(profile, Shot((prefix + "_chooser").c_str()));
        const std::string waitShot = Shot((prefix + "_wait").c_str());
        vl::ui::test::AnswerNextModal(ModalScript()
                                          .Run([receiver, waitShot](CWnd* w) {
                                              ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                                              PumpUntil([&] { return receiver->Commands().size() >= 2; }, 20000);
                                              vl::ui::test::ProcessEvents();
                                              ReceiverShot(w, waitShot);
                                          })
                                          .Keep());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }

    // The fix of the position record on the bars, then the disconnect.
    void FixOnTheBarsThenDisconnect(const gnsssim::BracketReceiver& receiver, const std::string& prefix,
                                    int threadsBefore)
    {
        EXPECT_TRUE(PumpUntil([&] { return receiver.OutputOn("PVT1B"); }, 10000));
        const gnsssim::ReceiverState state = m_Sim->GetState();
        CMainFrame* frame = m_App->GetMainFrame();
        CBtn* status = m_Bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
        ASSERT_NE(status, nullptr);
        // Kind 3 of the record: an RTK solution (float, "RTK Float").
        EXPECT_TRUE(PumpUntil([&] { return BrText(status).Find(L"RTK") == 0; }, 15000))
            << CStringA(BrText(status)).GetString();
        G2Data data;
        ASSERT_TRUE(PumpUntil(
            [&] { return m_G2->GetCurrentData(data) == 1 && data.m_Position.m_Position.m_Latitude != 0; }, 10000));
        EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FLOAT);
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
        EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
        ASSERT_TRUE(OpenObservationBar(frame));
        ReceiverShot(frame, Shot((prefix + "_bars").c_str()));

        const int threadsConnected = ReceiverThreadCount();
        ASSERT_TRUE(DisconnectByTaskMenu(m_Bar));
        EXPECT_EQ(m_G2->IsConnected(), 0);
        EXPECT_EQ(m_G2->GetDriver(), nullptr);
        EXPECT_LT(ReceiverThreadCount(), threadsConnected);
        ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
        EXPECT_TRUE(PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
        m_App->ExitInstance();
    }
};

TEST_P(BracketEndToEndTest, GeozoneConnectsWithItsProfileAndFixesOnTheBars)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Geozone,
                                                               gnsssim::kGeozoneModelId);
    receiver->SetProfile("SURVEY");
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kGeozoneCom));
    const int threadsBefore = ReceiverThreadCount();
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kGeozoneCom, gnsssim::kGeozoneModelId,
                                          gnsssim::kGeozoneProfileName, L"GeozoneDay", "geozone"));
    ASSERT_NE(dynamic_cast<G2Geozone*>(m_G2->GetDriver()), nullptr);
    const auto commands = receiver->Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "[PING]");
    // The receiver's own profile is used; none is made.
    EXPECT_TRUE(receiver->HasCommand("[USEPROFILE]"));
    EXPECT_FALSE(receiver->HasCommandPrefix("[PROFILE]SAVEAS,\"A\""));
    for (const char* command : {"[OUTPUT]NONE,,,-1", "[OUTPUT]OK,ONCHANGE", "[DATUM]WGS84", "[PRDGPSMODE]CX",
                                "[RTKSYNCMODE]LOWLATENCY", "[NAVELEVMASK]10", "[TRACKELEVMASK]8"})
        EXPECT_TRUE(receiver->HasCommand(command)) << command;
    ASSERT_NO_FATAL_FAILURE(FixOnTheBarsThenDisconnect(*receiver, "geozone", threadsBefore));
    // The profile it runs went back as it was at the end.
    EXPECT_TRUE(receiver->HasCommand("[PROFILE]SAVEAS,\"SURVEY\""));
}

TEST_P(BracketEndToEndTest, OrventMakesProfileAAndFixesOnTheBars)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kOrventCom));
    const int threadsBefore = ReceiverThreadCount();
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kOrventCom, gnsssim::kOrventModelId,
                                          gnsssim::kOrventProfileName, L"OrventDay", "orvent"));
    ASSERT_NE(dynamic_cast<G2Orvent*>(m_G2->GetDriver()), nullptr);
    // No profile runs and none is stored: "A" is made and used.
    EXPECT_TRUE(receiver->HasCommand("[PROFILE]SAVEAS,\"A\""));
    EXPECT_EQ(receiver->Profile(), "A");
    EXPECT_TRUE(receiver->HasCommand("[OUTPUT]NONE,,,RADIO"));
    ASSERT_NO_FATAL_FAILURE(FixOnTheBarsThenDisconnect(*receiver, "orvent", threadsBefore));
}

TEST_P(BracketEndToEndTest, ControllerInternetCorrectionsArriveAsPackets)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "hemisphere2_day", "ORV1", stream);
    ASSERT_NE(casterPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kOrventCom));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kOrventCom, error, gnsssim::kOrventModelId, 9600,
                                         gnsssim::kOrventProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/ORV1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kOrventProfileName)) << error;
    int waits = 0;
    const std::string linkShot = Shot("internet");
    AnswerControllerInternetStart(L"OrventInternet", linkShot.c_str(), waits);
    ASSERT_NO_FATAL_FAILURE(StartProgram()) << waits << " wait windows";
    // RTCM on the receiver's side, the rover format set; the caster's bytes
    // decoded from the packets (length, complement, CRC, XOR 0x55) are the
    // caster's bytes, in order, none refused.
    EXPECT_TRUE(PumpUntil([&] { return receiver->HasCommand("[PRDGPSMODE]RTCM1,ON"); }, 10000));
    EXPECT_TRUE(receiver->HasCommandPrefix("[RTKMODE]ROVER,"));
    ASSERT_TRUE(PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    EXPECT_EQ(receiver->RefusedPackets(), 0);
    // The packets carry the format code of the profile's correction format.
    const int format = m_G2->GetConfig()->CopyActiveProfile()->Correction.Message;
    EXPECT_EQ(receiver->LastPacketCode(), BracketFormatCode(format)) << format;
    DisconnectAndLeave();
}

std::string BrLayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return "w" + std::to_string(info.param.first) + "h" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BracketEndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         BrLayoutName);

}   // namespace
