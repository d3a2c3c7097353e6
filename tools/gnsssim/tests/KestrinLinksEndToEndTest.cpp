// The SET/GET/LOG receiver's own correction links through the real program
// only (its start-up, frame and dialogs, driven by taps), at both screen
// layouts, with the simulator answering as the receiver:
//   - an external radio on the receiver's external port, at its rate;
//   - the internal radio: picked on the correction link page, read into the
//     radio dialog, a channel chosen there and written to the radio, and the
//     link applied (the receiver takes its corrections from the radio);
//   - the network module: picked on the link page, its SIM settings and the
//     NTRIP mode set on the modem and network page, the caster typed in as a
//     new server, the link applied (the module started and pointed at the
//     caster), and the mount point picked from the list the receiver
//     fetched from the caster; the module then reads the mount point's
//     stream with the log-in typed; its dial-up and TCP/IP modes set on the
//     same page and applied;
//   - the reference station chosen on the instrument screen: the base set
//     up on the profile's position and broadcasting through its radio port.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "G2Kestrin.h"
#include "GPSConfig.h"
#include "GPSDlgRadio.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "KestrinSim.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterDaySteps.h"
#include "CasterTapSteps.h"
#include "ReceiverLinksFixture.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kKlCom = 15;
constexpr long kKlInternalRadio = CPageGPSCfgLnk::kRadioEntry + 0x1000000;
constexpr long kKlNetworkModule = CPageGPSCfgLnk::kModemEntry + 2;

class KestrinLinksDayTest : public ReceiverLinksFixture {
protected:
    KestrinLinksDayTest() : ReceiverLinksFixture("kestrin_links") {}

    // The simulated receiver of the model on its pseudo-terminal, its rover
    // profile, then the program started with a new project and the profile
    // connected from the instrument screen.
    void Connect(const std::shared_ptr<gnsssim::KestrinReceiver>& receiver, unsigned model, const wchar_t* project)
    {
        ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kKlCom));
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kKlCom, error, model, 9600, gnsssim::kKestrinProfileName)) << error;
        AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kKestrinProfileName, std::string());
        AnswerNextModal(CasterTapWait());   // connecting
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
};

TEST_P(KestrinLinksDayTest, InternalRadioReadChangedAndApplied)
{
    // A model whose radio reports its spacing, protocols, FEC, scrambler and
    // power as well as its channels.
    auto receiver = std::make_shared<gnsssim::KestrinReceiver>(false);
    ASSERT_NO_FATAL_FAILURE(Connect(receiver, gnsssim::kKestrinNmeaModelId, L"KestrinRadio"));
    receiver->ClearCommands();

    // The radio dialog shows what the radio holds; another channel is picked
    // and written.
    long channel = -1;
    const ModalScript radio = PersonStep([&channel, this](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
        ASSERT_NE(dialog, nullptr) << "not the radio dialog";
        const CGPSDlgRadio::Items& items = dialog->GetItems();
        ASSERT_NE(items.channel, nullptr) << "no channel list";
        ASSERT_EQ(items.channel->GetCount(), 3) << "the radio's three channels";
        ASSERT_GE(items.channel->GetCurSel(), 0) << "the radio's channel is not shown";
        EXPECT_NE(items.spacing, nullptr);
        EXPECT_NE(items.protocol, nullptr);
        const int other = (items.channel->GetCurSel() + 1) % items.channel->GetCount();
        channel = static_cast<long>(items.channel->GetItemData(other));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*dialog->Tree(), items.channel, channel));
        ReceiverShot(w, Shot("radio"));
        AnswerNextModal(CasterTapWait());   // writing the radio
        TapAsPerson(dialog->GetBottomButton(0));
    });
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(kKlInternalRadio, {CasterTapWait()}, radio, Shot("radio_link"),
                                                         {CasterTapWait()}),
                           60000));

    // Read (the whole radio of this model), written, then the link applied.
    const std::vector<std::string> sent = receiver->Commands();
    for (const char* read : {"GET,RADIO.FREQUENCY", "GET,RADIO.CHANNEL", "GET,RADIO.INFO.MODEL",
                             "GET,RADIO.CHANNEL_SPACING", "GET,RADIO.AVAILABLE_MODE", "GET,RADIO.MODE",
                             "GET,RADIO.FEC", "GET,RADIO.SCRAMBLER", "GET,RADIO.POWER"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), read), sent.end()) << read << " was not asked";
    ASSERT_GE(channel, 0);
    EXPECT_EQ(receiver->Value("RADIO.CHANNEL"), std::to_string(channel));
    EXPECT_EQ(receiver->Value("RADIO.CHANNEL_SPACING"), "12.5");
    EXPECT_EQ(receiver->Value("RADIO.POWER"), "HIGH");
    EXPECT_EQ(receiver->Value("EXTERNAL.BAUD"), "38400");
    EXPECT_EQ(receiver->Value("DEVICE.CUR_DATALINK"), "UHF");
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 4);
    EXPECT_EQ(profile->Radio.Model, 0x1000000);
    EXPECT_EQ(profile->Correction.Port.Port, 1) << "not the receiver's internal radio port";
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);

    DisconnectAndLeave();
}

TEST_P(KestrinLinksDayTest, NetworkModuleReachesTheCasterItListed)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "kestrin_module", "KES2");
    ASSERT_NE(day.Port, 0);
    auto receiver = std::make_shared<gnsssim::KestrinReceiver>(true);
    ASSERT_NO_FATAL_FAILURE(Connect(receiver, gnsssim::kKestrinModelId, L"KestrinModule"));

    // The module's SIM settings and the NTRIP mode on the modem and network
    // page, the caster typed in; applying starts the module, and the mount
    // point is picked from the list the receiver fetched.
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    const auto sim = [](CPageGPSCfgMod* page) {
        COptionTree& tree = page->Tree();
        const std::pair<CPageGPSCfgMod::Item, const wchar_t*> rows[] = {
            {CPageGPSCfgMod::APN, L"internet.test"},
            {CPageGPSCfgMod::GSM_USER, L"field"},
            {CPageGPSCfgMod::GSM_PASSWORD, L"apn-pw"}};
        for (const auto& [row, text] : rows) {
            auto* edit = dynamic_cast<COptionTreeItemEdit*>(page->GetItem(row));
            ASSERT_NE(edit, nullptr) << "no SIM row " << row;
            ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, edit, text));
        }
    };
    std::vector<ModalScript> afterApply = {CasterTapWait()};
    for (const ModalScript& answer : PickMountPointFromList(L"KES2", true, Shot("module_mounts")))
        afterApply.push_back(answer);
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(
                               kKlNetworkModule, {},
                               ModemPageTakesCaster(8, typed, sim, Shot("module_caster"), Shot("module")),
                               Shot("module_link"), afterApply),
                           150000));

    // The module was given the SIM, the caster and the mount point with its
    // log-in, and reads the mount point's stream from the caster, which
    // checked the log-in.
    ASSERT_TRUE(PumpUntil([&] { return receiver->ModuleStream().size() >= day.Stream.size(); }, 30000))
        << receiver->ModuleStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(receiver->ModuleStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    EXPECT_EQ(receiver->Value("NETWORK.APN"), "internet.test");
    EXPECT_EQ(receiver->Value("NETWORK.APNUSER"), "field");
    EXPECT_EQ(receiver->Value("NETWORK.APNPASS"), "apn-pw");
    EXPECT_EQ(receiver->Value("NETWORK.ADDR"), "127.0.0.1");
    EXPECT_EQ(receiver->Value("NETWORK.PORT"), std::to_string(day.Port));
    EXPECT_EQ(receiver->Value("NETWORK.MOUNTPOINT"), "KES2");
    EXPECT_EQ(receiver->Value("NETWORK.MOUNTPOINTUSERPASS"), "rover|s3cret");
    EXPECT_EQ(receiver->Value("DEVICE.CUR_DATALINK"), "NETWORK");
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 8);
    EXPECT_EQ(profile->Correction.Port.Port, 2) << "not the receiver's network module port";
    EXPECT_EQ(profile->Mobile.Mode, 8);
    EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"KES2"));
    // The rover on a correction link asks for the reference station now and then.
    auto* driver = dynamic_cast<G2Kestrin*>(m_G2->GetDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->IsCorrectionPollRunning());

    DisconnectAndLeave();
}

TEST_P(KestrinLinksDayTest, ExternalRadioOnTheReceiversPort)
{
    auto receiver = std::make_shared<gnsssim::KestrinReceiver>(false);
    ASSERT_NO_FATAL_FAILURE(Connect(receiver, gnsssim::kKestrinNmeaModelId, L"KestrinExternal"));
    // The serial link on the receiver's external port, at the radio's rate.
    const ModalScript page = PersonStep([this](CWnd* w) {
        auto* link = dynamic_cast<CPageGPSCfgLnk*>(w);
        ASSERT_NE(link, nullptr) << "not the correction link page";
        ASSERT_NO_FATAL_FAILURE(ChooseOnLinkPage(link, CPageGPSCfgLnk::LINK_KIND, 2));
        ASSERT_NO_FATAL_FAILURE(ChooseOnLinkPage(link, CPageGPSCfgLnk::BAUD, 38400));
        ReceiverShot(w, Shot("external_link"));
        AnswerNextModal(CasterTapWait());
        TapAsPerson(link->GetBottomButton(0));
    });
    ASSERT_TRUE(OnLinkPage(page, 60000));
    EXPECT_EQ(receiver->Value("DEVICE.CUR_DATALINK"), "EXT");
    EXPECT_EQ(receiver->Value("EXTERNAL.BAUD"), "38400");
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 2);
    EXPECT_EQ(profile->Correction.Port.Port, 3) << "not the receiver's external port";
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);

    DisconnectAndLeave();
}

// The network module's dial-up and TCP/IP modes, one after the other: each
// set on the modem and network page with its own rows, then applied.
TEST_P(KestrinLinksDayTest, NetworkModuleDialsUpOrOpensATcpConnection)
{
    auto receiver = std::make_shared<gnsssim::KestrinReceiver>(true);
    ASSERT_NO_FATAL_FAILURE(Connect(receiver, gnsssim::kKestrinModelId, L"KestrinModes"));
    const struct {
        int mode;
        const char* shot;
        std::vector<std::pair<CPageGPSCfgMod::Item, const wchar_t*>> typed;
        std::vector<std::pair<CPageGPSCfgMod::Item, long>> chosen;
        std::vector<std::pair<const char*, const char*>> values;
    } cases[] = {
        {2, "module_dialup", {{CPageGPSCfgMod::DIAL_NUMBER, L"0791234567"}},
         {{CPageGPSCfgMod::PROTOCOL, 1}, {CPageGPSCfgMod::DATA_RATE, 7}, {CPageGPSCfgMod::ELEMENT, 1}},
         {{"NETWORK.MODE", "CSD"}, {"NETWORK.CSD_PROTOCOL", "ISDN110"}, {"NETWORK.CSD_SPEED", "9600"},
          {"NETWORK.CSD_TYPE", "NON_TRANSPARENT"}, {"NETWORK.BASE_NUMBER", "0791234567"}}},
        {0x20, "module_tcp", {{CPageGPSCfgMod::PPP_ADDRESS, L"192.0.2.10"}, {CPageGPSCfgMod::PPP_PORT, L"9000"}}, {},
         {{"NETWORK.MODE", "PPP"}, {"NETWORK.ADDR", "192.0.2.10"}, {"NETWORK.PORT", "9000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        receiver->ClearCommands();
        const ModalScript modem = PersonStep([&c, this](CWnd* w) {
            auto* page = dynamic_cast<CPageGPSCfgMod*>(w);
            ASSERT_NE(page, nullptr) << "not the modem and network page";
            COptionTree& tree = page->Tree();
            ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(
                tree, dynamic_cast<COptionTreeItemComboBox*>(page->GetItem(CPageGPSCfgMod::MODE)), c.mode));
            for (const auto& [row, data] : c.chosen) {
                auto* list = dynamic_cast<COptionTreeItemComboBox*>(page->GetItem(row));
                ASSERT_NE(list, nullptr) << "no list row " << row;
                ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(tree, list, data));
            }
            for (const auto& [row, text] : c.typed) {
                auto* edit = dynamic_cast<COptionTreeItemEdit*>(page->GetItem(row));
                ASSERT_NE(edit, nullptr) << "no row " << row;
                ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, edit, text));
            }
            ReceiverShot(w, Shot(c.shot));
            TapAsPerson(page->GetBottomButton(1));
        });
        ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(kKlNetworkModule, {}, modem, std::string(),
                                                             {CasterTapWait()}),
                               90000));
        for (const auto& [key, value] : c.values)
            EXPECT_EQ(receiver->Value(key), value) << key;
        const std::vector<std::string> sent = receiver->Commands();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "SET,NETWORK.RECONNECT"), sent.end()) << "never connected";
        EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);
    }

    DisconnectAndLeave();
}

TEST_P(KestrinLinksDayTest, ReferenceStationBroadcastsOnItsRadioPort)
{
    // The station of the reference profile, broadcasting RTCM 3 through a
    // radio on the receiver's port.
    auto receiver = std::make_shared<gnsssim::KestrinReceiver>(true);
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    m_Sim = std::make_unique<gnsssim::Simulator>(state);
    m_Sim->SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kKlCom);
    ASSERT_TRUE(m_Sim->StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kKlCom, link));
    gnsssim::ReferenceStation station = ZembRadioStation();
    station.LinkKind = 2;
    station.LinkPort = 3;
    station.Id = -5;
    std::string error;
    ASSERT_TRUE(gnsssim::AddReferenceProfile(kKlCom, station, error, gnsssim::kKestrinModelId, 9600)) << error;

    // Connected as the reference from the instrument screen: the station is
    // set up behind the wait windows.
    AnswerNewProject(L"KestrinBase");
    AnswerConnectReferenceProfile();
    m_App = std::make_unique<CVeltranoApp>();
    ASSERT_TRUE(m_App->InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return m_App->IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    m_G2 = m_App->GetG2();
    ASSERT_NE(m_G2, nullptr);
    ASSERT_EQ(m_G2->IsConnected(), 1);
    ASSERT_TRUE(PumpUntil([&] { return m_G2->GetDriver()->GetDataLinkSetUp() == 1; }, 30000))
        << "the station did not start";
    m_Bar = m_App->GetMainFrame()->GetT2Bar();
    ReceiverShot(m_App->GetMainFrame(), Shot("base"));

    // The receiver is a base on the station's position (longitude first,
    // the antenna height added), sends RTCM 3 under station id 0 (a
    // negative id is none) through the radio on its port, and broadcasts.
    EXPECT_EQ(receiver->Value("DEVICE.SYS_MODE"), "BASE");
    const std::string position = receiver->Value("GPS.BASE.POSITION");
    EXPECT_EQ(position.rfind("REPEAT,-117.61234568|34.05123457|", 0), 0u) << position;
    EXPECT_EQ(receiver->Value("GPS.BASE.DIFF_TYPE"), "RTCM3");
    EXPECT_EQ(receiver->Value("GPS.BASE.SITE_ID"), "0");
    EXPECT_EQ(receiver->Value("DEVICE.CUR_DATALINK"), "EXT");
    EXPECT_EQ(receiver->Value("EXTERNAL.BAUD"), "9600");
    const std::vector<std::string> sent = receiver->Commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SET,DEVICE.STARTBASE"), sent.end()) << "the station never started";

    DisconnectAndLeave();
}

std::string KestrinLinksName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KestrinLinksDayTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}), KestrinLinksName);

}   // namespace
