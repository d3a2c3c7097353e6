// The extended SET/GET receiver's own correction links through the real
// program only (its start-up, frame and dialogs, driven by taps), at both
// screen layouts, with the simulator answering as the receiver:
//   - Wi-Fi: picked on the correction link page; on the modem and network
//     page the receiver searches for networks, one is picked from the list
//     and its password typed, the NTRIP mode chosen and the local caster
//     typed in; applying connects the receiver's Wi-Fi, the mount point is
//     picked from the list the receiver fetched, and the Wi-Fi module reads
//     the mount point's stream with the log-in typed;
//   - the cellular module as NTRIP client of the same caster, its SIM
//     settings typed on the same page;
//   - the cellular module as TCP client, its server typed in;
//   - the reference station chosen on the instrument screen: the base set
//     up on the profile's position (latitude first) and broadcasting through
//     the external port.
#include "../../../app/tests/FreshProgramTest.h"
#include "G2.h"
#include "G2Kestrin2.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Kestrin2Sim.h"
#include "Prompt.h"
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
#include <utility>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kK2lCom = 17;
constexpr long kK2lWiFi = 0x4000;
constexpr long kK2lNetworkModule = CPageGPSCfgLnk::kModemEntry + 2;

class Kestrin2LinksDayTest : public ReceiverLinksFixture {
protected:
    Kestrin2LinksDayTest() : ReceiverLinksFixture("kestrin2_links") {}

    // The simulated receiver (NovAtel board) on its pseudo-terminal, its
    // rover profile, then the program started with a new project and the
    // profile connected from the instrument screen.
    void Connect(const wchar_t* project)
    {
        m_Receiver = std::make_shared<gnsssim::Kestrin2Receiver>(gnsssim::kKestrin2NovatelModelId,
                                                                 gnsssim::Kestrin2Receiver::Board::Novatel);
        ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kK2lCom));
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(kK2lCom, error, gnsssim::kKestrin2NovatelModelId, 9600,
                                             gnsssim::kKestrin2ProfileName))
            << error;
        AnswerNewProject(project);
        AnswerOtherInstrument(gnsssim::kKestrin2ProfileName, std::string());
        AnswerNextModal(CasterTapWait());   // connecting
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_NE(dynamic_cast<G2Kestrin2*>(m_G2->GetDriver()), nullptr) << "not the extended driver";
    }
    // The answers after a caster link applied: its wait window, then the
    // mount point picked from the list the receiver fetched.
    std::vector<ModalScript> MountPointAfterApply(const wchar_t* mount, const char* shot) const
    {
        std::vector<ModalScript> answers = {CasterTapWait()};
        for (const ModalScript& answer : PickMountPointFromList(mount, true, Shot(shot)))
            answers.push_back(answer);
        return answers;
    }

    std::shared_ptr<gnsssim::Kestrin2Receiver> m_Receiver;
};

TEST_P(Kestrin2LinksDayTest, WiFiReachesTheCasterItListed)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "kestrin2_wifi", "K2WF");
    ASSERT_NE(day.Port, 0);
    ASSERT_NO_FATAL_FAILURE(Connect(L"Kestrin2WiFi"));

    // On the modem and network page: the receiver's search, the first
    // network picked from its list and its password typed.
    const auto search = [this](CPageGPSCfgMod* page) {
        AnswerNextModal(PersonStep([this](CWnd* w) {
            auto* menu = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(menu, nullptr) << "not the list of Wi-Fi networks";
            ASSERT_EQ(menu->GetItemCount(), 2) << "the two networks the receiver found";
            ReceiverShot(w, Shot("wifi_networks"));
            TapMenuEntry(menu, 0);
        }));
        CPrompt::ScriptAnswer(1, L"wpa-key");
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(page->Tree(), page->GetItem(CPageGPSCfgMod::WIFI_SEARCH)));
        ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
        auto* ssid = dynamic_cast<COptionTreeItemStatic*>(page->GetItem(CPageGPSCfgMod::WIFI_SSID));
        ASSERT_NE(ssid, nullptr);
        EXPECT_EQ(ssid->GetStaticText(), CString(L"FieldNet")) << "the page does not show the network picked";
    };
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(
                               kK2lWiFi, {}, ModemPageTakesCaster(8, typed, search, std::string(), Shot("wifi")),
                               Shot("wifi_link"), MountPointAfterApply(L"K2WF", "wifi_mounts")),
                           150000));

    // The receiver joined the network picked as a client and its Wi-Fi
    // module reads the mount point's stream, with the log-in typed.
    ASSERT_TRUE(PumpUntil([&] { return m_Receiver->WiFiStream().size() >= day.Stream.size(); }, 30000))
        << m_Receiver->WiFiStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(m_Receiver->WiFiStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    const std::pair<const char*, std::string> values[] = {
        {"DEVICE.WIFI.SSID", "FieldNet"}, {"DEVICE.WIFI.PASS", "wpa-key"}, {"DEVICE.WIFI.MODE", "CLIENT"},
        {"DEVICE.CUR_NETWORK", "WIFI"},   {"NETWORK.ADDR", "127.0.0.1"}, {"NETWORK.PORT", std::to_string(day.Port)},
        {"NETWORK.MOUNTPOINT", "K2WF"},   {"NETWORK.MOUNTPOINTUSERPASS", "rover|s3cret"}};
    for (const auto& [key, value] : values)
        EXPECT_EQ(m_Receiver->Value(key), value) << key;
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, kK2lWiFi);
    EXPECT_EQ(profile->WiFi.Mode, 8);
    EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"K2WF"));
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);

    DisconnectAndLeave();
}

TEST_P(Kestrin2LinksDayTest, CellularModuleReachesTheCasterItListed)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "kestrin2_cell", "K2CL");
    ASSERT_NE(day.Port, 0);
    ASSERT_NO_FATAL_FAILURE(Connect(L"Kestrin2Cell"));

    const auto sim = [](CPageGPSCfgMod* page) {
        const std::pair<CPageGPSCfgMod::Item, const wchar_t*> rows[] = {
            {CPageGPSCfgMod::APN, L"internet.test"}, {CPageGPSCfgMod::GSM_USER, L"field"},
            {CPageGPSCfgMod::GSM_PASSWORD, L"apn-pw"}};
        for (const auto& [row, text] : rows) {
            auto* edit = dynamic_cast<COptionTreeItemEdit*>(page->GetItem(row));
            ASSERT_NE(edit, nullptr) << "no SIM row " << row;
            ASSERT_NO_FATAL_FAILURE(TypeTreeValue(page->Tree(), edit, text));
        }
    };
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(
                               kK2lNetworkModule, {},
                               ModemPageTakesCaster(8, typed, sim, Shot("cell_caster"), Shot("cell")),
                               Shot("cell_link"), MountPointAfterApply(L"K2CL", "cell_mounts")),
                           150000));

    // The module has the SIM and the caster's log-in, and reads the stream.
    ASSERT_TRUE(PumpUntil([&] { return m_Receiver->Base().ModuleStream().size() >= day.Stream.size(); }, 30000))
        << m_Receiver->Base().ModuleStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(m_Receiver->Base().ModuleStream().substr(0, day.Stream.size()) == day.Stream);
    const std::pair<const char*, const char*> values[] = {
        {"NETWORK.APN", "internet.test"}, {"NETWORK.APNUSER", "field"},  {"NETWORK.APNPASS", "apn-pw"},
        {"NETWORK.MODE", "NTRIP"},        {"NETWORK.MOUNTPOINT", "K2CL"}, {"NETWORK.MOUNTPOINTUSERPASS", "rover|s3cret"},
        {"DEVICE.CUR_DATALINK", "NETWORK"}};
    for (const auto& [key, value] : values)
        EXPECT_EQ(m_Receiver->Value(key), value) << key;
    const std::vector<std::string> sent = m_Receiver->Commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "GET,NETWORK.SIGNAL_LEVEL"), sent.end()) << "the signal never asked";
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 8);
    EXPECT_EQ(profile->Mobile.Mode, 8);
    EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"K2CL"));

    DisconnectAndLeave();
}

TEST_P(Kestrin2LinksDayTest, CellularModuleOpensATcpConnection)
{
    ASSERT_NO_FATAL_FAILURE(Connect(L"Kestrin2Tcp"));
    const ModalScript modem = PersonStep([this](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgMod*>(w);
        ASSERT_NE(page, nullptr) << "not the modem and network page";
        COptionTree& tree = page->Tree();
        ASSERT_NO_FATAL_FAILURE(
            ChooseTreeEntry(tree, dynamic_cast<COptionTreeItemComboBox*>(page->GetItem(CPageGPSCfgMod::MODE)), 0x20));
        const std::pair<CPageGPSCfgMod::Item, const wchar_t*> rows[] = {{CPageGPSCfgMod::PPP_ADDRESS, L"192.0.2.10"},
                                                                        {CPageGPSCfgMod::PPP_PORT, L"9000"}};
        for (const auto& [row, text] : rows) {
            auto* edit = dynamic_cast<COptionTreeItemEdit*>(page->GetItem(row));
            ASSERT_NE(edit, nullptr) << "no row " << row;
            ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, edit, text));
        }
        ReceiverShot(w, Shot("tcp"));
        TapAsPerson(page->GetBottomButton(1));
    });
    ASSERT_TRUE(OnLinkPage(LinkPageConfiguresAndApplies(kK2lNetworkModule, {}, modem, std::string(), {CasterTapWait()}),
                           120000));

    // The module in its TCP mode, pointed at the server typed, reconnected
    // and its status asked until it reported the connection.
    const std::pair<const char*, const char*> values[] = {{"NETWORK.MODE", "PPP"},
                                                          {"NETWORK.ADDR", "192.0.2.10"},
                                                          {"NETWORK.PORT", "9000"},
                                                          {"DEVICE.CUR_DATALINK", "NETWORK"}};
    for (const auto& [key, value] : values)
        EXPECT_EQ(m_Receiver->Value(key), value) << key;
    const std::vector<std::string> sent = m_Receiver->Commands();
    const auto reconnect = std::find(sent.begin(), sent.end(), "SET,NETWORK.RECONNECT");
    ASSERT_NE(reconnect, sent.end()) << "never connected";
    EXPECT_NE(std::find(reconnect, sent.end(), "GET,NETWORK.STATUS"), sent.end()) << "the connection never checked";
    EXPECT_EQ(m_G2->GetConfig()->CopyActiveProfile()->Mobile.Mode, 0x20);
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);

    DisconnectAndLeave();
}

TEST_P(Kestrin2LinksDayTest, ReferenceStationBroadcastsOnItsExternalPort)
{
    m_Receiver = std::make_shared<gnsssim::Kestrin2Receiver>(gnsssim::kKestrin2NovatelModelId,
                                                             gnsssim::Kestrin2Receiver::Board::Novatel);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(m_Receiver, kK2lCom));
    gnsssim::ReferenceStation station = ZembRadioStation();
    station.LinkKind = 2;
    station.LinkPort = 3;
    station.Format = 2;
    station.Id = -5;
    std::string error;
    ASSERT_TRUE(gnsssim::AddReferenceProfile(kK2lCom, station, error, gnsssim::kKestrin2NovatelModelId, 9600))
        << error;

    // Connected as the reference from the instrument screen: the station is
    // set up behind the wait windows.
    AnswerNewProject(L"Kestrin2Base");
    AnswerConnectReferenceProfile();
    m_App = std::make_unique<CVeltranoApp>();
    ASSERT_TRUE(m_App->InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return m_App->IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000));
    m_G2 = m_App->GetG2();
    ASSERT_NE(m_G2, nullptr);
    ASSERT_EQ(m_G2->IsConnected(), 1);
    ASSERT_NE(dynamic_cast<G2Kestrin2*>(m_G2->GetDriver()), nullptr) << "not the extended driver";
    ASSERT_TRUE(PumpUntil([&] { return m_G2->GetDriver()->GetDataLinkSetUp() == 1; }, 30000))
        << "the station did not start";
    m_Bar = m_App->GetMainFrame()->GetT2Bar();
    ReceiverShot(m_App->GetMainFrame(), Shot("base"));

    // A base on the station's position (latitude first, the antenna height
    // added), sending RTCM 3 under station id 0 (a negative id is none)
    // through the external port at the radio's rate, and broadcasting.
    EXPECT_EQ(m_Receiver->Value("DEVICE.SYS_MODE"), "BASE");
    const std::string position = m_Receiver->Value("GPS.BASE.POSITION");
    EXPECT_EQ(position.rfind("REPEAT,34.05123457|-117.61234568|", 0), 0u) << position;
    EXPECT_EQ(m_Receiver->Value("GPS.BASE.DIFF_TYPE"), "RTCM3");
    EXPECT_EQ(m_Receiver->Value("GPS.BASE.SITE_ID"), "0");
    EXPECT_EQ(m_Receiver->Value("DEVICE.CUR_DATALINK"), "EXT");
    EXPECT_EQ(m_Receiver->Value("EXTERNAL.BAUD"), "9600");
    const std::vector<std::string> sent = m_Receiver->Commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SET,DEVICE.STARTBASE"), sent.end()) << "the station never started";

    DisconnectAndLeave();
    const std::vector<std::string> after = m_Receiver->Commands();
    EXPECT_NE(std::find(after.begin(), after.end(), "SET,DEVICE.STOPBASE"), after.end()) << "the station never stopped";
}

std::string Kestrin2LinksName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Kestrin2LinksDayTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}), Kestrin2LinksName);

}   // namespace
