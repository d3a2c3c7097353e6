// A parameter-tree receiver (text records streamed once a second) through
// the real program only: its start-up, frame, bars and dialogs driven by
// taps. The receiver chosen and connected on the instrument screen behind
// the wait window (a terminal left in pass-through brought back first); its
// RTK fix, DOPs and correction status on the instrument and observation
// bars; the disconnect from the task menu leaving no driver thread; NTRIP
// through the receiver's GSM modem: the modem and the caster typed in on the
// correction link's pages, the link applied, the mount point picked from the
// list the receiver fetched from the local caster, whose stream the modem
// then reads byte for byte; a log file of the receiver listed in the
// raw-logging dialog's file view and deleted; the internal UHF modem read
// and written on the radio page, a radio on a receiver port through the
// terminal's pass-through in the radio dialog; a reference station started
// at start-up and its position read back from the receiver. At both
// screen layouts.
#include "../../../app/tests/ComboTestSupport.h"
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/OptionTreeTaps.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgLogView.h"
#include "GPSDlgRadio.h"
#include "PageGPSCfgRad.h"
#include "Prompt.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Javad.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "JavadSim.h"
#include "RadioSim.h"
#include "SimFamilies.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterDaySteps.h"
#include "CasterTapSteps.h"
#include "LinkPageSteps.h"
#include "ReceiverLinksFixture.h"
#include "LogFileSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kJavadCom = 16;
constexpr long kJavadUhfEntry = CPageGPSCfgLnk::kRadioEntry + 0x2000;
constexpr int kJavadPortA = 0;
constexpr int kJavadPortD = 2;

CString JavadText(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

class JavadEndToEndTest : public ReceiverLinksFixture {
protected:
    JavadEndToEndTest() : ReceiverLinksFixture("javad") {}
    // The receiver as "gnsssim --javad" plays it (started unless it runs),
    // with its rover profile;
    // the program started on a new project, the profile chosen on the
    // instrument screen and connected behind the wait window, whose answer
    // `connecting` gives.
    void ConnectRover(const wchar_t* project, const std::string& chooserShot = std::string(),
                      vl::ui::test::ModalScript connecting = CasterTapWait(), bool utm32 = false)
    {
        if (!m_Sim) {
            ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kJavadCom));
        }
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kJavadCom, error, gnsssim::kJavadModelId, 9600,
                                             gnsssim::kJavadProfileName))
            << error;
        if (utm32)
            AnswerNewProjectInUtm32(project);
        else
            AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kJavadProfileName, chooserShot);
        AnswerNextModal(std::move(connecting));
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
    // The link page with the UHF radio on a receiver port: the radio's
    // settings opened from the configure row behind a wait window (`settings`
    // answers them), the page's shot, then the rover's link applied.
    static vl::ui::test::ModalScript UhfOnPort(int port, vl::ui::test::ModalScript settings, const std::string& shot)
    {
        return PersonStep([=](CWnd* w) {
            auto* page = dynamic_cast<CPageGPSCfgLnk*>(w);
            ASSERT_NE(page, nullptr) << "not the correction link page";
            ASSERT_NO_FATAL_FAILURE(ChooseOnLinkPage(page, CPageGPSCfgLnk::LINK_KIND, kJavadUhfEntry));
            ASSERT_NO_FATAL_FAILURE(ChooseOnLinkPage(page, CPageGPSCfgLnk::RECEIVER_PORT, port));
            ASSERT_TRUE(page->IsShown(CPageGPSCfgLnk::CONFIGURE)) << "no configure row for the radio";
            AnswerNextModal(CasterTapWait());   // the radio read
            AnswerNextModal(settings);
            ASSERT_NO_FATAL_FAILURE(TapTreeRow(page->Tree(), page->GetItem(CPageGPSCfgLnk::CONFIGURE)));
            ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000))
                << "the radio's settings did not close";
            ReceiverShot(w, shot);
            AnswerNextModal(CasterTapWait());   // the rover's link
            TapAsPerson(page->GetBottomButton(0));
        });
    }
    std::shared_ptr<gnsssim::JavadReceiver> m_Receiver = std::make_shared<gnsssim::JavadReceiver>();
};

TEST_P(JavadEndToEndTest, ConnectStreamedFixOnBothBarsAndDisconnect)
{
    ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kJavadCom));
    const int threadsBefore = ReceiverThreadCount();
    const std::string waitShot = Shot("wait");
    const auto receiver = m_Receiver;
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"JavadDay", Shot("chooser"),
                                         ModalScript()
                                             .Run([receiver, waitShot](CWnd* w) {
                                                 ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                                                 PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                                                 vl::ui::test::ProcessEvents();
                                                 ReceiverShot(w, waitShot);
                                             })
                                             .Keep()));
    ASSERT_NE(dynamic_cast<G2Javad*>(m_G2->GetDriver()), nullptr);
    const gnsssim::ReceiverState state = m_Sim->GetState();
    // "QUIT" first, every command with its LF CR; the receiver configured
    // for WGS84 with its GLONASS option and its four records switched on.
    const auto commands = m_Receiver->Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "QUIT");
    EXPECT_EQ(m_Receiver->BadEndings(), 0);
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%set,/par/pos/datum/cur,W84"));
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%set,/par/lock/glo/fcn,{y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y,y}"));
    EXPECT_TRUE(PumpUntil([&] { return m_Receiver->OutputsOn(); }, 10000));

    CMainFrame* frame = m_App->GetMainFrame();
    CBtn* status = m_Bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return JavadText(status).Find(L"RTK Fixed") == 0; }, 15000))
        << CStringA(JavadText(status)).GetString();
    ASSERT_TRUE(AwaitFixedPosition(m_G2));
    // The data-link record follows the position of its epoch.
    G2Data data;
    EXPECT_TRUE(PumpUntil([&] { return m_G2->GetCurrentData(data) == 1 && data.m_Correction.m_Format == L"RTCM2"; },
                          10000));
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    EXPECT_NEAR(data.m_Satellites.m_Pdop, std::sqrt(state.Hdop * state.Hdop + state.Vdop * state.Vdop), 1e-9);
    EXPECT_EQ(data.m_Correction.m_Format, CString(L"RTCM2"));
    EXPECT_EQ(data.m_Correction.m_LinkQuality, 98);
    // The record's satellite count: the GPS and GLONASS satellites in use.
    int used = 0;
    for (const gnsssim::Satellite& sat : state.Satellites)
        used += sat.Used && (sat.Sys == gnsssim::System::Gps || sat.Sys == gnsssim::System::Glonass) ? 1 : 0;
    CWnd* satellites = m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES);
    EXPECT_TRUE(PumpUntil([&] { return JavadText(satellites) == CString(std::to_wstring(used).c_str()); }, 10000))
        << CStringA(JavadText(satellites)).GetString();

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

// The height typed on the antenna page goes to the receiver as its
// antenna's offsets above the mark; its positions are the phase centre's,
// which the driver lowers by the height to the phase centre: the point
// stored is where cs2cs puts the mark.
TEST_P(JavadEndToEndTest, StoredPointIsTheMarkUnderTheTypedAntennaHeight)
{
    ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kJavadCom));
    m_Sim->UpdateState([](gnsssim::ReceiverState& s) {   // inside the project's UTM zone 32
        s.Latitude = 47.3812345;
        s.Longitude = 8.5376543;
    });
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"JavadAntenna", std::string(), CasterTapWait(), true));
    ASSERT_TRUE(AwaitFixedPosition(m_G2));
    ASSERT_NO_FATAL_FAILURE(
        MeasureGroundPointAgainstCs2cs(*m_App, m_Bar, L"1.800", L"AH1", m_Sim->GetState(), StateAt::Mark));
    char told[64];
    std::snprintf(told, sizeof told, "%%ack%%set,/par/ref/ant/offs,{0,0,%.3f}",
                  m_G2->GetConfig()->GetAntennaHeight(1));
    EXPECT_TRUE(m_Receiver->HasCommand(told)) << told;
    DisconnectAndLeave();
}

TEST_P(JavadEndToEndTest, NtripThroughTheReceiverAndItsFiles)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "javad_modem", "JAV1");
    ASSERT_NE(day.Port, 0);
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"JavadModem"));

    // The receiver's modem on the link page, NTRIP and the caster typed in
    // on the modem page; applying sets the modem up, then the mount point is
    // picked from the list the receiver read from the caster.
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    std::vector<ModalScript> afterApply = {CasterTapWait()};
    for (const ModalScript& answer : PickMountPointFromList(L"JAV1", true, Shot("mounts")))
        afterApply.push_back(answer);
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(LinkPageConfiguresAndApplies(CPageGPSCfgLnk::kModemEntry + 2, {},
                                                 ModemPageTakesCaster(8, typed, nullptr, std::string(), Shot("modem")),
                                                 Shot("link"), afterApply));
    TapAsPerson(m_Bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 150000));

    // The receiver was told the caster and the mount point with its log-in,
    // and its modem reads the mount point's stream.
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%set,/par/net/tcpcl/ntrip/addr,127.0.0.1"));
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%set,/par/net/tcpcl/ntrip/port," + std::to_string(day.Port)));
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%set,/par/net/tcpcl/ntrip/user,\"rover\""));
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%set,/par/net/tcpcl/mode,ntrip"));
    EXPECT_EQ(m_Receiver->Mount(), "JAV1");
    // The rover takes the corrections from the receiver's TCP client.
    const auto sent = m_Receiver->Commands();
    EXPECT_NE(std::find_if(sent.begin(), sent.end(),
                           [](const std::string& c) {
                               return c.rfind("%ack%set,/par/dev/tcpcl/a/imode,", 0) == 0 &&
                                      c != "%ack%set,/par/dev/tcpcl/a/imode,none";
                           }),
              sent.end());
    ASSERT_TRUE(PumpUntil([&] { return m_Receiver->ModemStream().size() >= day.Stream.size(); }, 30000))
        << m_Receiver->ModemStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(m_Receiver->ModemStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"JAV1"));

    // The raw-logging dialog's file view lists the receiver's files; the
    // first is deleted after the question is answered yes.
    ASSERT_NO_FATAL_FAILURE(DeleteFirstLoggedFileByTaps(m_Bar, Shot("files"), CString(L"day1"), CString(L"day2")));
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%remove,day1"));
    const auto files = m_Receiver->Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front().Name, "day2");

    DisconnectAndLeave();
}

TEST_P(JavadEndToEndTest, InternalUhfModemReadAndWrittenOnTheRadioPage)
{
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"JavadUhf"));
    // The page shows what the modem holds: 438.125 MHz, simplex receive,
    // 12.5 kHz, scrambling off, 27 dBm as the nearest power, 500 mW; the
    // surveyor types 445.5 MHz and picks transparent transmit and 1 W.
    CString shownFrequency;
    std::vector<long> protocols;
    long shownProtocol = -1, shownSpacing = -1, shownScrambling = -1, shownPower = -1;
    double typedHertz = 0.0;
    const std::string radioShot = Shot("uhf");
    const vl::ui::test::ModalScript radio = PersonStep([&](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgRad*>(w);
        ASSERT_NE(page, nullptr) << "not the radio page";
        ASSERT_EQ(page->IsQuery(), 1);
        page->GetDlgItemText(CPageGPSCfgRad::IDC_FREQUENCY, shownFrequency);
        const auto selected = [page](int id) {
            auto* list = static_cast<CComboBox*>(page->GetDlgItem(id));
            return list && list->GetCurSel() >= 0 ? static_cast<long>(list->GetItemData(list->GetCurSel())) : -1L;
        };
        protocols = vl::test::ListData(page, CPageGPSCfgRad::IDC_PROTOCOL);
        shownProtocol = selected(CPageGPSCfgRad::IDC_PROTOCOL);
        shownSpacing = selected(CPageGPSCfgRad::IDC_SPACING);
        shownScrambling = selected(CPageGPSCfgRad::IDC_SCRAMBLING);
        shownPower = selected(CPageGPSCfgRad::IDC_POWER);
        ReceiverShot(w, radioShot);
        ASSERT_NO_FATAL_FAILURE(TypeAsPerson(page, CPageGPSCfgRad::IDC_FREQUENCY, L"445.5"));
        ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(page, CPageGPSCfgRad::IDC_PROTOCOL, 13));
        ASSERT_NO_FATAL_FAILURE(vl::test::ChooseByData(page, CPageGPSCfgRad::IDC_POWER, 1000));
        typedHertz = page->GetRadioRecord().Frequency;
        AnswerNextModal(CasterTapWait());   // the radio written
        TapAsPerson(page->GetBottomButton(0));
    });
    ASSERT_TRUE(OnLinkPage(UhfOnPort(kJavadPortD, radio, Shot("uhf_link")), 120000));
    EXPECT_EQ(shownFrequency, CString(L"438.1250 MHz"));
    EXPECT_EQ(protocols, (std::vector<long>{1, 2, 7, 8, 12, 13}));
    EXPECT_EQ(shownProtocol, 1);
    EXPECT_EQ(shownSpacing, 12500);
    EXPECT_EQ(shownScrambling, 0);
    EXPECT_EQ(shownPower, 500);
    EXPECT_DOUBLE_EQ(typedHertz, 445.5e6) << "the typed frequency did not reach the page's record";
    // The modem took the page's values, with the power in dBm; the rover's
    // link then switched it back to UHF.
    EXPECT_EQ(m_Receiver->Parameter("/par/modem/c/uhf/link/freq"), "445500000");
    EXPECT_EQ(m_Receiver->Parameter("/par/modem/c/uhf/link/pwr"), "30");
    EXPECT_EQ(m_Receiver->Parameter("/par/modem/c/uhf/link/prot"), "tmotx");
    EXPECT_EQ(m_Receiver->Parameter("/par/modem/c/uhf/link/protst/tmo/space"), "12500");
    EXPECT_EQ(m_Receiver->Parameter("/par/modem/c/mode"), "uhf");
    EXPECT_EQ(m_Receiver->BadEndings(), 0);
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 4);
    EXPECT_EQ(profile->Radio.Model, 0x2000);
    EXPECT_EQ(profile->Correction.Port.Port, kJavadPortD);
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);
    DisconnectAndLeave();
}

TEST_P(JavadEndToEndTest, RadioOnAReceiverPortThroughThePassThrough)
{
    gnsssim::RadioSettings held;
    held.Channel = 2;
    held.Protocol = 7;
    auto radio = std::make_shared<gnsssim::RadioSim>(gnsssim::RadioKind::Tervane1, held);
    m_Receiver->SetPortRadio("a", radio);
    ASSERT_NO_FATAL_FAILURE(ConnectRover(L"JavadRadio"));
    // The radio dialog reads the radio on port A through the terminal and
    // shows its channels with the second chosen and its protocol; the
    // surveyor picks the third channel.
    int channels = 0;
    long shownChannel = -1, shownProtocol = -1;
    const std::string dialogShot = Shot("radio");
    const vl::ui::test::ModalScript dialog = PersonStep([&](CWnd* w) {
        auto* radioDialog = dynamic_cast<CGPSDlgRadio*>(w);
        ASSERT_NE(radioDialog, nullptr) << "not the radio dialog";
        const CGPSDlgRadio::Items& items = radioDialog->GetItems();
        ASSERT_NE(items.channel, nullptr) << "no channel list";
        channels = items.channel->GetCount();
        if (items.channel->GetCurSel() >= 0)
            shownChannel = static_cast<long>(items.channel->GetItemData(items.channel->GetCurSel()));
        if (items.protocol && items.protocol->GetCurSel() >= 0)
            shownProtocol = static_cast<long>(items.protocol->GetItemData(items.protocol->GetCurSel()));
        ASSERT_GE(channels, 3);
        const long third = static_cast<long>(items.channel->GetItemData(2));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*radioDialog->Tree(), items.channel, third));
        ReceiverShot(w, dialogShot);
        AnswerNextModal(CasterTapWait());   // the radio written
        TapAsPerson(radioDialog->GetBottomButton(0));
    });
    ASSERT_TRUE(OnLinkPage(UhfOnPort(kJavadPortA, dialog, Shot("radio_link")), 120000));
    EXPECT_EQ(channels, static_cast<int>(held.ChannelsMHz.size()));
    EXPECT_EQ(shownChannel, 2);
    EXPECT_EQ(shownProtocol, 7);
    // The radio took the third channel; the terminal came back from the
    // pass-through with "QUIT" and the port's own input mode, the port set
    // to the profile's rate.
    EXPECT_EQ(radio->Settings().Channel, 3);
    EXPECT_DOUBLE_EQ(radio->Settings().FrequencyMHz, held.ChannelsMHz[2]);
    EXPECT_FALSE(m_Receiver->PassThrough());
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%set,/par/dev/ser/a/imode,cmd"));
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(m_Receiver->Parameter("/par/dev/ser/a/rate"), std::to_string(profile->Correction.Port.Baud));
    EXPECT_EQ(profile->Radio.Model, 0x2000);
    EXPECT_EQ(profile->Correction.Port.Port, kJavadPortA);
    DisconnectAndLeave();
}

TEST_P(JavadEndToEndTest, ReferenceStationPositionReadBack)
{
    ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kJavadCom));
    gnsssim::ReferenceStation station;
    station.Latitude = 34.0512345678;
    station.Longitude = -117.6123456789;
    station.Height = 250.125;
    station.Id = 12;
    station.LinkKind = 4;
    station.LinkPort = 1;   // port B
    station.Format = 2;
    std::string error;
    ASSERT_TRUE(gnsssim::AddReferenceProfile(kJavadCom, station, error, gnsssim::kJavadModelId, 9600)) << error;
    AnswerNewProject(L"JavadBase");
    AnswerConnectReferenceProfile();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_G2->GetDriver()->GetDataLinkSetUp() == 1; }, 30000))
        << "the base did not start";
    ReceiverShot(m_App->GetMainFrame(), Shot("base"));
    // The position went out in degrees, minutes and seconds, the RTCM 3
    // messages on port B; the receiver reports itself a base at that
    // position, the antenna height added to the mark's.
    EXPECT_TRUE(m_Receiver->HasCommand("%ack%em,/dev/ser/b,/msg/rtcm3{/1004:1,/1012:1,/1006:10,/1008:10}"));
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    ASSERT_EQ(m_G2->GetDriver()->GetBasePosition(latitude, longitude, height), 1);
    EXPECT_NEAR(latitude, station.Latitude, 1e-8);
    EXPECT_NEAR(longitude, station.Longitude, 1e-8);
    EXPECT_NEAR(height, station.Height + m_G2->GetConfig()->GetAntennaHeight(1), 1e-3);
    DisconnectAndLeave();
}

std::string JavadLayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, JavadEndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         JavadLayoutName);

}   // namespace
