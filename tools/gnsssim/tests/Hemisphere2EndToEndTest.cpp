// A newer Hemisphere receiver (positions in "$BIN" block 1, "$J" commands,
// relay port C) through the real program only: chosen on the instrument
// screen and connected behind the wait window by taps, its RTK fix from the
// block on the instrument and observation bars, the base-position poll,
// and the disconnect from the task menu
// leaving no driver or polling thread; NTRIP through the GSM modem behind
// relay port C: the modem and the caster typed in on the correction link's
// pages, the link applied while the module registers, the mount point
// picked from the list the module read from the local caster, whose
// stream the module then reads byte for byte; a recording on the SD card
// started and stopped in the raw-logging dialog; the card's files listed
// in the raw-logging dialog's file view and one deleted; a reference
// station started at start-up broadcasting through the relay port's radio,
// its position read back from the receiver. At both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "Btn.h"
#include "GPSDlgLogCtrl.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Hemisphere2.h"
#include "GPSConfig.h"
#include "GPSDlgRadio.h"
#include "PageGPSCfgLnk.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Hemisphere2Sim.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "GPSDlgSkyPlot.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterDaySteps.h"
#include "CasterLinkSteps.h"
#include "CasterTapSteps.h"
#include "LogFileSteps.h"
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
    // The receiver started unless it runs, its rover profile, the program
    // started on a new project with the profile chosen and connected.
    void ConnectRover(const wchar_t* project)
    {
        if (!m_Sim) {
            ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kHemisphere2Com));
        }
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kHemisphere2Com, error, gnsssim::kHemisphere2ModelId, 9600,
                                             gnsssim::kHemisphere2ProfileName))
            << error;
        AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kHemisphere2ProfileName, std::string());
        vl::ui::test::AnswerNextModal(CasterTapWait());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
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

    // The sky plot from the bar's satellite button, then its list: each has
    // its close button, and a tap on it closes the window.
    const std::string plotShot = Shot("skyplot"), listShot = Shot("skylist");
    bool closed = false;
    vl::ui::test::AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* plot = dynamic_cast<CGPSDlgSkyPlot*>(w);
        ASSERT_NE(plot, nullptr) << "not the sky plot";
        const auto closeShows = [plot] {
            vl::ui::test::ProcessEvents();
            CBtn* close = plot->GetBottomButton(1);
            return close && close->IsWindowVisible() && close->IsWindowEnabled();
        };
        EXPECT_TRUE(closeShows()) << "no close button on the plot";
        ReceiverShot(plot, plotShot);
        TapAsPerson(plot->GetBottomButton(0));
        ASSERT_EQ(plot->GetPage(), CGPSDlgSkyPlot::PAGE_LIST);
        EXPECT_TRUE(closeShows()) << "no close button on the list";
        ReceiverShot(plot, listShot);
        if (!closeShows())
            return plot->OnCancel();
        TapAsPerson(plot->GetBottomButton(1));
        closed = true;
    }));
    TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    EXPECT_TRUE(closed);

    const int threadsConnected = ReceiverThreadCount();
    ASSERT_TRUE(DisconnectByTaskMenu(m_Bar));
    EXPECT_EQ(m_G2->IsConnected(), 0);
    EXPECT_EQ(m_G2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    EXPECT_TRUE(PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    m_App->ExitInstance();
}

TEST_P(Hemisphere2EndToEndTest, NtripThroughTheGsmModemAndTheCardsFiles)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "hemisphere2_modem", "HEM1");
    ASSERT_NE(day.Port, 0);
    m_Receiver->SetFiles({{"day1.bin", 2048}, {"day2.bin", 4096}});
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"Hemisphere2Modem"));

    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(ModemNtripClientByTaps(CPageGPSCfgLnk::kModemEntry + 2, typed, L"HEM1",
                                           [this](const char* screen) { return Shot(screen); }));
    TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 150000));

    // The module was powered, given the APN with its log-in (sent as a
    // secret), registered, read the caster's table and took the mount point.
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$POWERSTATE,GSM,ON"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$APNCFG,internet.test,field,apn-pw"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$GSMCFG,NTRIP,127.0.0.1," + std::to_string(day.Port)));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$GSMCFG,NTRIP,127.0.0.1," + std::to_string(day.Port) +
                                       ",HEM1,rover,s3cret"));
    EXPECT_EQ(m_Receiver->MountPoint(), "HEM1");
    EXPECT_GE(m_Receiver->GsmState(), 23);
    ASSERT_TRUE(PumpUntil([&] { return m_Receiver->ModemStream().size() >= day.Stream.size(); }, 30000))
        << m_Receiver->ModemStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(m_Receiver->ModemStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    auto* driver = dynamic_cast<G2Hemisphere2*>(m_G2->GetDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetGsmNtripState(), 8);
    EXPECT_EQ(driver->GetDataLinkSetUp(), 1);

    // A recording on the card started by taps in the raw-logging dialog,
    // then stopped.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    const std::string recordingShot = Shot("recording");
    const auto receiver = m_Receiver;
    AnswerNextModal(PersonStep([receiver, recordingShot](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        ASSERT_NO_FATAL_FAILURE(TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, L"day3"));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->OpenFile() == "day3.bin"; }, 20000)) << "no recording";
        EXPECT_TRUE(PumpUntil([&] { return receiver->HasCommand("$JRELAY,PORTC,$JBIN,66,1.0,PORTM"); }, 20000));
        vl::ui::test::ProcessEvents();
        ReceiverShot(dialog, recordingShot);
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->OpenFile().empty(); }, 20000)) << "the recording did not stop";
        TapShownBottomButton(dialog);
    }));
    TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$JSD,FILE,NAME,day3.bin,APPEND"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$JASC,GPGGA,1.0,PORTM"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JOFF,PORTM"));

    // The card's files in the raw-logging dialog's file view; the first is
    // deleted after the question is answered yes.
    ASSERT_NO_FATAL_FAILURE(
        DeleteFirstLoggedFileByTaps(m_Bar, Shot("files"), CString(L"day1.bin"), CString(L"day2.bin")));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$JSD,FILE,DELETE,day1.bin"));
    const auto files = m_Receiver->Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.front().first, "day2.bin");
    EXPECT_EQ(files.back().first, "day3.bin");

    DisconnectAndLeave();
}

TEST_P(Hemisphere2EndToEndTest, BaseBroadcastsThroughTheRelayRadio)
{
    gnsssim::ReferenceStation station;
    ASSERT_TRUE(StartBaseOnInternalRadio(m_Receiver, kHemisphere2Com, gnsssim::kHemisphere2ModelId, L"Hemisphere2Base",
                                         station))
        << "the base did not start";
    ReceiverShot(m_App->GetMainFrame(), Shot("base"));
    const double antenna = m_G2->GetConfig()->GetAntennaHeight(1);
    char position[96];
    std::snprintf(position, sizeof position, "$JRTK,1,%.8f,%.8f,%.3f", station.Latitude, station.Longitude,
                  station.Height + antenna);
    EXPECT_TRUE(m_Receiver->HasCommand("$JMODE,BASE,YES"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRTK,28," + std::to_string(station.Id)));
    EXPECT_TRUE(m_Receiver->HasCommand(position)) << position;
    // Over the radio no receiver port outputs corrections: the radio does,
    // in the profile's format (RTCM 3).
    for (const char* output : {"$JASC,RTCM,0,PORTA", "$JASC,RTCM3,0,PORTA", "$JASC,RTCM3,0,PORTB", "$JASC,ROX,0,PORTB"})
        EXPECT_TRUE(m_Receiver->HasCommand(output)) << output;
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$JRADIO,BASEOUTPUT,RTCM3"));
    EXPECT_TRUE(m_Receiver->HasCommand("$JRTK,5,1"));
    // The receiver reports the base it runs as.
    double latitude = 0, longitude = 0, height = 0;
    ASSERT_EQ(m_G2->GetDriver()->GetBasePosition(latitude, longitude, height), 1);
    EXPECT_NEAR(latitude, station.Latitude, 1e-8);
    EXPECT_NEAR(longitude, station.Longitude, 1e-8);
    EXPECT_NEAR(height, station.Height + antenna, 1e-3);
    DisconnectAndLeave();
}

TEST_P(Hemisphere2EndToEndTest, InternalRadioReadAndWrittenOnTheRadioPage)
{
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"Hemisphere2Radio"));
    // The radio page opened from the link page's configure row shows what
    // the radio behind relay port C holds: 450.125 MHz in mode TRIMTALK of
    // its three modes (power is offered to a reference station only); the
    // surveyor types 445.5 MHz and picks SATEL.
    CString shownFrequency, shownProtocol;
    int protocols = 0;
    bool frequencyShown = false, powerOffered = true;
    const ModalScript radio = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
        ASSERT_NE(dialog, nullptr) << "not the radio page";
        const CGPSDlgRadio::Items& items = dialog->GetItems();
        ASSERT_NE(items.frequency, nullptr) << "no frequency row";
        ASSERT_NE(items.protocol, nullptr) << "no protocol row";
        frequencyShown = !items.frequency->IsHidden();
        shownFrequency = items.frequency->GetEditText();
        protocols = items.protocol->GetCount();
        if (items.protocol->GetCurSel() >= 0)
            items.protocol->GetLBText(items.protocol->GetCurSel(), shownProtocol);
        powerOffered = items.power != nullptr;
        ReceiverShot(w, Shot("radio"));
        ASSERT_TRUE(frequencyShown) << "the frequency cannot be typed";
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(*dialog->Tree(), items.frequency, L"445.5"));
        // SATEL two entries down; a new protocol rebuilds the page's rows,
        // so each step takes the row afresh.
        COptionTree& tree = *dialog->Tree();
        for (int step = 1; step <= 2; ++step) {
            COptionTreeItemComboBox* protocol = dialog->GetItems().protocol;
            ASSERT_NE(protocol, nullptr);
            tree.EnsureVisible(protocol);
            vl::ui::test::ProcessEvents();
            const CRect value = protocol->GetAttributeRect();
            ASSERT_TRUE(vl::ui::test::DesktopTap(tree.GetListWnd(), POINT{value.left + 8, value.CenterPoint().y}));
            vl::ui::test::ProcessEvents();
            vl::ui::test::PressKey(protocol, VK_DOWN);
            vl::ui::test::ProcessEvents();
            if (COptionTreeItemComboBox* now = dialog->GetItems().protocol; now && now->GetDroppedState()) {
                ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
                vl::ui::test::ProcessEvents();
            }
            ASSERT_NE(dialog->GetItems().protocol, nullptr);
            ASSERT_EQ(dialog->GetItems().protocol->GetCurSel(), step);
        }
        ASSERT_NE(dialog->GetItems().frequency, nullptr);
        EXPECT_EQ(dialog->GetItems().frequency->GetEditText(), CString(L"445.5000")) << "the typed frequency was lost";
        AnswerNextModal(CasterTapWait());   // writing the radio
        TapAsPerson(dialog->GetBottomButton(0));
    });
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(CPageGPSCfgLnk::kRadioEntry + 0x1000000, {CasterTapWait()},
                                                        radio, Shot("radio_link"), {CasterTapWait()}),
                           120000));
    EXPECT_EQ(shownFrequency, CString(L"450.1250"));
    EXPECT_EQ(protocols, 3);
    EXPECT_EQ(shownProtocol, CString(L"TRIMTALK"));
    EXPECT_FALSE(powerOffered) << "a rover was offered the transmit power";
    for (const char* read : {"$JRELAY,PORTC,$JRADIO,VERSION", "$JRELAY,PORTC,$JRADIO,MODES", "$JRELAY,PORTC,$JRADIO,MODE",
                             "$JRELAY,PORTC,$JRADIO,POWER", "$JRELAY,PORTC,$JRADIO,FREQUENCY"})
        EXPECT_TRUE(m_Receiver->HasCommand(read)) << read << " was not asked";
    // The radio took the typed frequency and the picked mode; its power
    // went back as it was read.
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$JRADIO,FREQUENCY,445.500000,12.5"));
    const auto held = m_Receiver->Radio();
    EXPECT_DOUBLE_EQ(held.Mhz, 445.5);
    EXPECT_EQ(held.Mode, "SATEL");
    EXPECT_EQ(held.Power, 27);
    EXPECT_TRUE(m_Receiver->HasCommand("$JRELAY,PORTC,$JRADIO,POWER,27"));
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 4);
    EXPECT_EQ(profile->Radio.Model, 0x1000000);
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);
    DisconnectAndLeave();
}

TEST_P(Hemisphere2EndToEndTest, ControllerInternetCorrectionsReachTheReceiverAsTheyCame)
{
    std::string stream;
    ntriptest::Peer casterPeer;
    const int casterPort = StartRecordedCaster(casterPeer, "hemisphere2_day", "HEM2", stream);
    ASSERT_NE(casterPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kHemisphere2Com));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kHemisphere2Com, error, gnsssim::kHemisphere2ModelId, 9600,
                                         gnsssim::kHemisphere2ProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/HEM2", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kHemisphere2ProfileName)) << error;
    int waits = 0;
    const std::string linkShot = Shot("internet");
    AnswerControllerInternetStart(L"Hemisphere2Internet", linkShot.c_str(), waits);
    ASSERT_NO_FATAL_FAILURE(StartProgram()) << waits << " wait windows";
    // The corrections go down the receiver link, its differential source
    // this port; the receiver hears the caster's stream byte for byte,
    // nothing added between its pieces.
    EXPECT_TRUE(PumpUntil([&] { return m_Receiver->HasCommand("$JDIFF,THIS"); }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return m_Receiver->Corrections().size() >= stream.size(); }, 30000))
        << m_Receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(m_Receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    DisconnectAndLeave();
}

std::string Hs2LayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return "w" + std::to_string(info.param.first) + "h" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Hemisphere2EndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         Hs2LayoutName);

}   // namespace
