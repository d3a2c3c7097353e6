// The driver base's radio-modem routines and the receiver's internal modem
// against the simulator's radios and modem on a pseudo-terminal that "COM3:"
// reaches: what the driver reads, and what the device received.
#include "GnssSim.h"
#include "GnssSimSetup.h"

#include "../../../links/tests/LinkTestSupport.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "LinkClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using gnsssim::ModemSettings;
using gnsssim::ModemSim;
using gnsssim::RadioKind;
using gnsssim::RadioSettings;
using gnsssim::RadioSim;

class RadioPortDriver : public G2Base {
public:
    int InitConnection() override { return 1; }
    int ConfigureReceiver() override { return 1; }
};

// What the modem routines hand to the internet services.
class RecordingInternet : public G2ModemInternet {
public:
    void PauseRelay() override { ++pauses; paused = 1; }
    void ResumeRelay() override { ++resumes; paused = 0; }
    int IsRelayPaused() override { return paused; }
    int IsConnectionOpen() override { return 1; }
    std::string BuildGga() override { return "$GPGGA,100000.00,4722.6132,N,00832.5016,E,4,12,0.9,408.3,M,47.4,M,1.0,0042*6B"; }
    void ClearSourceTable() override { lines.clear(); ++clears; }
    int AddSourceTableLine(LPCTSTR line) override
    {
        lines.push_back(std::string(CStringA(CString(line)).GetString()));
        return 1;
    }
    std::atomic<int> pauses{0}, resumes{0}, clears{0};
    int paused = 0;
    std::vector<std::string> lines;
};

class RecordingWait : public CGnssServices {
public:
    void SetWaitError(LPCTSTR text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        errors.push_back(text ? text : L"");
    }
    void SetWaitStatus(LPCTSTR text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        statuses.push_back(text ? text : L"");
    }
    std::mutex lock;
    std::vector<CString> errors, statuses;
};

class RadioModemTest : public ::testing::Test {
protected:
    void Attach(std::shared_ptr<gnsssim::Peripheral> device, unsigned speedup = 20)
    {
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_TRUE(gnsssim::MapComPort(3, link));
        sim.SetPeripheral(std::move(device));
        clock = std::make_unique<vl::links::ScaledClock>(speedup);
        config.GetActiveProfile()->Port.Port = 3;
        config.GetActiveProfile()->Port.Baud = 9600;
        config.GetActiveProfile()->Mode = 16;
        driver.SetClock(clock.get());
        driver.SetConfig(&config);
        driver.SetProgramDir(L"");
        driver.SetModemInternet(&internet);
        ASSERT_EQ(driver.Connect(), 1);
    }
    void TearDown() override { driver.StopThreads(); }
    G2DataRadioConfig& Radio() { return driver.GetRadioConfig(); }
    static std::vector<std::string> Names(const G2DataOptionList<G2DataRadioValueConfig>& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(CStringA(list.GetAt(i)->m_Name).GetString());
        return names;
    }
    static int Count(const std::vector<std::string>& received, const std::string& prefix)
    {
        return static_cast<int>(std::count_if(received.begin(), received.end(),
                                              [&](const std::string& r) { return r.rfind(prefix, 0) == 0; }));
    }

    std::string link = vl::test::DeviceRoot() + "/COM3";
    vl::links::test::RecordingHost host;
    RecordingWait wait;
    ScopedServices<CGnssServices> waitScope{&wait};
    gnsssim::Simulator sim;
    std::unique_ptr<vl::links::ScaledClock> clock;
    CGPSConfig config;
    RecordingInternet internet;
    RadioPortDriver driver;
};

// Pacific Crest binary: the read fills the seven protocols with the
// radio's "Auto-repeater" selected, the 16 channels, the scrambler and the
// two carried settings; the write sends the new protocol and channel with
// their check bytes, and the radio takes them.
TEST_F(RadioModemTest, PacificCrestReadsAndWrites)
{
    auto radio = std::make_shared<RadioSim>(RadioKind::PacCrest);
    Attach(radio);
    ASSERT_EQ(driver.ReadRadioSettings(G2Base::RADIO_PACCREST), 1);
    EXPECT_EQ(Radio().m_Title, CString(L"Pacific Crest"));
    EXPECT_EQ(Radio().m_Protocols.GetCount(), 7);
    EXPECT_EQ(Radio().GetSelectedProtocolName(), CString(L"Auto-repeater"));
    EXPECT_EQ(Radio().m_Channels.GetCount(), 16);
    EXPECT_EQ(Radio().GetSelectedChannel(), 5);
    EXPECT_EQ(Radio().m_Setting2A, 7);
    EXPECT_EQ(Radio().m_Setting59, 1);
    EXPECT_EQ(driver.GetRadioType(), 1);

    Radio().m_Protocols.SelectByValue(1);
    Radio().SelectChannel(9);
    ASSERT_EQ(driver.WriteRadioSettings(G2Base::RADIO_PACCREST), 1);
    EXPECT_EQ(radio->Settings().Protocol, 1);
    EXPECT_EQ(radio->Settings().Channel, 9);
    const auto received = radio->Received();
    EXPECT_NE(std::find(received.begin(), received.end(), "01 07 01 F7"), received.end());
    EXPECT_NE(std::find(received.begin(), received.end(), "01 03 09 F3"), received.end());
    EXPECT_EQ(received.back(), "01 1D 00 E2");
}

// The extended set: the model byte 9 names "ADL Vantage", the firmware reads
// "2.05.10", and the channels the radio has (3 of the 32 asked) carry their
// frequencies.
TEST_F(RadioModemTest, PacificCrestExtendedReadsModelFirmwareAndChannels)
{
    auto radio = std::make_shared<RadioSim>(RadioKind::PacCrestExt);
    Attach(radio);
    ASSERT_EQ(driver.ReadRadioSettings(G2Base::RADIO_PACCREST_EXT), 1);
    EXPECT_EQ(Radio().m_ModelValue, CString(L"ADL Vantage"));
    EXPECT_EQ(Radio().m_FirmwareValue, CString(L"2.05.10"));
    ASSERT_EQ(Radio().m_Channels.GetCount(), 3);
    EXPECT_EQ(Radio().m_Channels.GetAt(1)->m_Name, CString(L"2 - 438.1250 MHz"));
    EXPECT_DOUBLE_EQ(Radio().m_Channels.GetAt(1)->m_Frequency, 438125000.0);
    EXPECT_EQ(Names(Radio().m_LinkRates).size(), 5u);
    EXPECT_EQ(Count(radio->Received(), "01 38"), 32);
}

// Satel text: an "M3-TR3" has two channel spacings and four powers; a
// frequency the radio refuses fails the write with the frequency text.
TEST_F(RadioModemTest, SatelReadsByModelAndRefusesAFrequency)
{
    RadioSettings settings;
    settings.Spacing = 25000;
    auto radio = std::make_shared<RadioSim>(RadioKind::Satel, settings);
    Attach(radio);
    ASSERT_EQ(driver.ReadRadioSettings(G2Base::RADIO_SATEL), 1);
    EXPECT_EQ(Radio().m_Title, CString(L"SATEL"));
    EXPECT_EQ(Names(Radio().m_ChannelSpacings), (std::vector<std::string>{"12.5 kHz", "25 kHz"}));
    EXPECT_EQ(Radio().m_ChannelSpacings.GetSelectedValue(0), 25000);
    EXPECT_EQ(Radio().m_Powers.GetCount(), 4);
    EXPECT_EQ(Radio().m_Powers.GetSelectedValue(0), 500);
    EXPECT_DOUBLE_EQ(Radio().m_StartValue, 438125000.0);

    Radio().m_StartValue = 500e6;
    EXPECT_EQ(driver.WriteRadioSettings(G2Base::RADIO_SATEL), 0);
    ASSERT_EQ(wait.errors.size(), 1u);
    EXPECT_EQ(wait.errors[0].Left(34), CString(L"An invalid frequency has been ente"));
    EXPECT_EQ(radio->Received().back(), "SL&F=500.00000");

    Radio().m_StartValue = 440e6;
    Radio().m_Powers.SelectByValue(200);
    ASSERT_EQ(driver.WriteRadioSettings(G2Base::RADIO_SATEL), 1);
    EXPECT_EQ(radio->Settings().PowerMw, 200);
    EXPECT_EQ(radio->Received().back(), "SL**>");
}

// Satel behind the plus escape: six "+" before, three "-" after, the channel
// table from "SL$C?" and "SL$L?", and the protocols "SL@E?" lists.
TEST_F(RadioModemTest, SatelEscapeReadsTheChannelTable)
{
    RadioSettings settings;
    settings.Channel = 2;
    auto radio = std::make_shared<RadioSim>(RadioKind::SatelEscape, settings);
    Attach(radio);
    ASSERT_EQ(driver.ReadRadioSettings(G2Base::RADIO_SATEL_ESCAPE), 1);
    ASSERT_EQ(Radio().m_Channels.GetCount(), 3);
    EXPECT_EQ(Radio().m_Channels.GetAt(0)->m_Name, CString(L"01 - 438.00000 MHz"));
    EXPECT_EQ(Radio().GetSelectedChannel(), 2);
    EXPECT_EQ(Names(Radio().m_Protocols),
              (std::vector<std::string>{"Satel", "Pacific Crest 4FSK", "Pacific Crest GMSK"}));
    EXPECT_TRUE(radio->WaitForLast("-", std::chrono::seconds(10)));
    const auto received = radio->Received();
    ASSERT_GE(received.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + 6), std::vector<std::string>(6, "+"));
    EXPECT_EQ(std::vector<std::string>(received.end() - 3, received.end()), std::vector<std::string>(3, "-"));
    EXPECT_EQ(Count(received, "SL$L?"), 3);
}

// Tervane, first set: with "map" the map lines give the channels; the power
// limits the radio accepts (100 and 1000) give four powers, 500 selected.
// Without "map" the scan stops at the first channel the radio refuses and
// puts the radio back on the channel it started on.
TEST_F(RadioModemTest, TervaneFirstSetMapAndScan)
{
    for (bool map : {true, false}) {
        SCOPED_TRACE(map ? "map" : "scan");
        RadioSettings settings;
        settings.HasMap = map;
        settings.EntryRefusals = 2;
        settings.Channel = 2;
        auto radio = std::make_shared<RadioSim>(RadioKind::Tervane1, settings);
        gnsssim::Simulator& s = sim;
        if (!s.IsRunning())
            Attach(radio);
        else
            s.SetPeripheral(radio);
        ASSERT_EQ(driver.ReadRadioSettings(G2Base::RADIO_TERVANE1), 1);
        ASSERT_EQ(Radio().m_Channels.GetCount(), 3);
        EXPECT_EQ(Radio().m_Powers.GetCount(), 4);
        EXPECT_EQ(Radio().m_Powers.GetSelectedValue(0), 500);
        // "datamode" is written without awaiting a reply.
        EXPECT_TRUE(radio->WaitForLast("datamode", std::chrono::seconds(10)));
        const auto received = radio->Received();
        EXPECT_EQ(Count(received, "+++"), 3);
        if (map) {
            EXPECT_EQ(Radio().m_Channels.GetAt(0)->m_Name, CString(L"1"));
            EXPECT_DOUBLE_EQ(Radio().m_Channels.GetAt(2)->m_Frequency, 438250000.0);
        } else {
            EXPECT_EQ(Count(received, "link chan "), 5);   // 1 to 4, then back to 2
            EXPECT_EQ(Radio().GetSelectedChannel(), 2);
            EXPECT_EQ(radio->Settings().Channel, 2);
            EXPECT_GE(wait.statuses.size(), 4u);
        }
    }
}

// Tervane, third set: a power report of 450 selects 500 mW; the map's
// frequencies become channels numbered by their frequency.
TEST_F(RadioModemTest, TervaneThirdSet)
{
    RadioSettings settings;
    settings.PowerMw = 450;
    auto radio = std::make_shared<RadioSim>(RadioKind::Tervane3, settings);
    Attach(radio);
    ASSERT_EQ(driver.ReadRadioSettings(G2Base::RADIO_TERVANE3), 1);
    EXPECT_EQ(Radio().m_Powers.GetSelectedValue(0), 500);
    ASSERT_EQ(Radio().m_Channels.GetCount(), 3);
    EXPECT_EQ(Radio().m_Channels.GetAt(0)->m_Number, 438000000);
    EXPECT_EQ(Radio().m_Channels.GetAt(0)->m_Name, CString(L"01 - 438.0000 MHz"));
    EXPECT_EQ(Radio().m_ModelValue, CString(L"4.1.0"));
}

// The 55 AA radio: the read selects the radio's channel among 1 to 8; a
// write of channel 3 is taken; a channel outside 1 to 8 sends nothing and
// fails.
TEST_F(RadioModemTest, Radio55AAChannels)
{
    auto radio = std::make_shared<RadioSim>(RadioKind::Radio55AA);
    Attach(radio);
    ASSERT_EQ(driver.ReadRadioSettings(G2Base::RADIO_55AA), 1);
    EXPECT_EQ(Radio().m_Channels.GetCount(), 8);
    EXPECT_EQ(Radio().GetSelectedChannel(), 5);
    EXPECT_EQ(radio->Received().back(), "55 AA 03 24 00 00 27");
    Radio().SelectChannel(3);
    ASSERT_EQ(driver.WriteRadioSettings(G2Base::RADIO_55AA), 1);
    EXPECT_EQ(radio->Settings().Channel, 3);
    EXPECT_EQ(radio->Received().back(), "55 AA 06 07 03 00 00 00 00 10");
    const std::size_t sent = radio->Received().size();
    Radio().m_Channels.SelectWhere([](const G2DataRadioChannelConfig&, int) { return false; });
    EXPECT_EQ(driver.WriteRadioSettings(G2Base::RADIO_55AA), 0);
    EXPECT_EQ(radio->Received().size(), sent);
}

// Caret packets: id 24 is sent five times to a modem that stays silent, id
// 11 once; the relay is paused for each exchange. The dollar command '5'
// with the byte 2 is 24 35 CA 01 00 02 and its XOR.
TEST_F(RadioModemTest, PacketsAndTheirRetries)
{
    ModemSettings settings;
    settings.SilentPackets = 6;
    auto modem = std::make_shared<ModemSim>(settings);
    Attach(modem, 40);
    EXPECT_EQ(driver.SendModemPacket(24, nullptr, 0, -1, nullptr, nullptr), 0);
    EXPECT_EQ(Count(modem->Received(), "^5E 18 E7"), 5);
    EXPECT_EQ(driver.SendModemPacket(11, nullptr, 0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(Count(modem->Received(), "^5E 0B F4"), 1);
    EXPECT_EQ(internet.pauses.load(), 2);
    EXPECT_EQ(internet.resumes.load(), 2);
    EXPECT_EQ(driver.SendModemPacket(24, nullptr, 0, -1, nullptr, nullptr), 1);   // the modem answers again

    const BYTE on = 2;
    EXPECT_EQ(driver.SendGsmModuleCommand('5', &on, 1), 1);
    const BYTE x = 0x24 ^ 0x35 ^ 0xCA ^ 0x01 ^ 0x00 ^ 0x02;
    char expected[40];
    std::snprintf(expected, sizeof expected, "$24 35 CA 01 00 02 %02X", x);
    EXPECT_EQ(modem->Received().back(), expected);
}

// The one receiver model whose modem hands the data path to the
// controller's internet: on 1 with the relay paused, the dollar ';' with 6,
// then the relay runs; on 0 the relay pauses first, then ';' with 5.
TEST_F(RadioModemTest, SwitchingTheDataPath)
{
    auto modem = std::make_shared<ModemSim>();
    config.GetActiveProfile()->Model = 0x10000001;
    Attach(modem);
    internet.paused = 1;
    driver.SwitchInternalModem(1);
    EXPECT_EQ(internet.paused, 0);
    ASSERT_FALSE(modem->Received().empty());
    EXPECT_EQ(modem->Received().back().substr(0, 19), "$24 3B C4 01 00 06 ");
    driver.SwitchInternalModem(0);
    EXPECT_EQ(internet.paused, 1);
    EXPECT_EQ(modem->Received().back().substr(0, 19), "$24 3B C4 01 00 05 ");
    const std::size_t sent = modem->Received().size();
    config.GetActiveProfile()->Correction.Mode = 0x400;
    driver.SwitchInternalModem(1);
    EXPECT_EQ(modem->Received().size(), sent);
}

// A source table over several 51 replies of 37 bytes: every "STR;" line
// whole, the lines cut at a chunk border completed by the next chunk; and
// the same table through the modem's "ARDENO,OPEN".
TEST_F(RadioModemTest, SourceTableInChunksAndThroughTheModem)
{
    auto modem = std::make_shared<ModemSim>();
    Attach(modem);
    ASSERT_EQ(driver.SendModemPacket(50, nullptr, 0, -1, nullptr, nullptr), 1);
    ASSERT_EQ(internet.lines.size(), 3u);
    EXPECT_EQ(internet.lines[1],
              "STR;MP2;Frankfurt;RTCM 3.2;1004(1),1012(1);2;GPS+GLO;NET;DEU;50.10;8.60;1;1;sim;none;B;N;9600;");
    EXPECT_EQ(internet.clears.load(), 1);

    SetProfileText(config.GetActiveProfile()->NTRIP.IPAddress, CString(L"caster.example.net"));
    config.GetActiveProfile()->NTRIP.Port = 2101;
    internet.lines.clear();
    ASSERT_EQ(driver.ReadInternalModemSourceTable(), 1);
    ASSERT_EQ(internet.lines.size(), 3u);
    EXPECT_EQ(internet.lines[2].substr(0, 8), "STR;MP3;");
    EXPECT_EQ(modem->StoredHost(), "caster.example.net");

    ASSERT_EQ(driver.OpenInternalModemMountpoint("MP2", 0), 1);
    EXPECT_EQ(modem->StoredMount(), "MP2");
    const auto received = modem->Received();
    EXPECT_NE(std::find(received.begin(), received.end(), "ARDENO,GGA,\"\""), received.end());
}

// Without services handed in, the modem's table lines land in the driver's
// own source table, the one the correction link's pages read.
TEST_F(RadioModemTest, TheModemFillsTheDriversOwnSourceTable)
{
    auto modem = std::make_shared<ModemSim>();
    Attach(modem);
    driver.SetModemInternet(nullptr);
    driver.GetSourceTable()->RemoveAll();
    ASSERT_EQ(driver.SendModemPacket(50, nullptr, 0, -1, nullptr, nullptr), 1);
    G2DataNTRIPSourcetable* table = driver.GetSourceTable();
    EXPECT_EQ(table->GetCount(), 3);
    ASSERT_NE(table->FindMountpointByChars("MP2"), nullptr);
    EXPECT_EQ(table->FindMountpointByChars("MP2")->m_Identifier, CString(L"Frankfurt"));
    EXPECT_EQ(internet.clears.load(), 0);
}

// The set-up for an NTRIP caster: a quality of 99 is asked again until the
// signal comes; the first set-up changes the modem's settings and resets
// it, a second one finds them in place (READALL matches) and does not.
TEST_F(RadioModemTest, ModemSetupRetriesTheSignalAndResetsOnlyOnChange)
{
    ModemSettings settings;
    settings.SignalReplies = {99, 99, 18};
    auto modem = std::make_shared<ModemSim>(settings);
    host.traceOn = true;
    Attach(modem);
    auto& link = *config.GetActiveProfile();
    link.Internet.Mode = 8;
    SetProfileText(link.GSM.APN, CString(L"internet"));
    SetProfileText(link.GSM.Username, CString(L"web"));
    SetProfileText(link.GSM.Password, CString(L"apn pass"));
    SetProfileText(link.NTRIP.IPAddress, CString(L"caster.example.net"));
    link.NTRIP.Port = 2101;
    SetProfileText(link.NTRIP.Username, CString(L"surveyor"));
    SetProfileText(link.NTRIP.Password, CString(L"s3cret"));
    ASSERT_EQ(driver.SetupInternalModem(), 1);
    EXPECT_EQ(modem->Resets(), 1);
    EXPECT_EQ(Count(modem->Received(), "ARDENO,CSQ"), 3);
    EXPECT_NE(std::find(wait.statuses.begin(), wait.statuses.end(), CString(L"Activating changes")), wait.statuses.end());

    ASSERT_EQ(driver.SetupInternalModem(), 1);
    EXPECT_EQ(modem->Resets(), 1);
    const auto received = modem->Received();
    EXPECT_NE(std::find(received.begin(), received.end(), "ARDENO,USER,surveyor:s3cret"), received.end());
    EXPECT_NE(std::find(received.begin(), received.end(), "ARDENO,APN,internet,web,apn pass,"), received.end());

    // The trace holds the other commands but neither password.
    driver.StopThreads();
    std::ifstream trace(vl::test::DeviceRoot() + "/TraceGNSS.txt");
    std::stringstream text;
    text << trace.rdbuf();
    EXPECT_NE(text.str().find("ARDENO,READALL"), std::string::npos);
    EXPECT_EQ(text.str().find("s3cret"), std::string::npos);
    EXPECT_EQ(text.str().find("apn pass"), std::string::npos);
    EXPECT_NE(text.str().find("[secret: "), std::string::npos);
}

// Typed texts that would add or move a field of an "ARDENO," command are
// refused with a message before anything is sent; none is altered.
TEST_F(RadioModemTest, FieldTextsThatBreakTheCommandAreRefused)
{
    auto modem = std::make_shared<ModemSim>();
    Attach(modem);
    auto& link = *config.GetActiveProfile();
    link.Internet.Mode = 4;
    SetProfileText(link.Network.IPAddress, CString(L"host.example.net\r\nARDENO,RESET,ON"));
    EXPECT_EQ(driver.SetupInternalModem(), 0);
    SetProfileText(link.Network.IPAddress, CString(L"host.example.net"));
    SetProfileText(link.GSM.APN, CString(L"inter net"));
    EXPECT_EQ(driver.SetupInternalModem(), 0);
    SetProfileText(link.GSM.APN, CString(L"internet"));
    SetProfileText(link.NTRIP.IPAddress, CString(L"caster.example.net"));
    EXPECT_EQ(driver.OpenInternalModemMountpoint("MP1,x", 0), 0);
    EXPECT_EQ(driver.OpenInternalModemMountpoint("MP\"1", 0), 0);
    EXPECT_TRUE(modem->Received().empty());
    EXPECT_EQ(wait.errors.size(), 4u);
}

// The built-in radio behind caret packets: kind 2 gives 16 channels and the
// current one (a reply a byte too long fails), kind 32 the frequency;
// writing a channel and a frequency reaches the radio.
TEST_F(RadioModemTest, BuiltInRadioByCaretPackets)
{
    ModemSettings settings;
    auto modem = std::make_shared<ModemSim>(settings);
    Attach(modem);
    G2Base::RadioState state;
    ASSERT_EQ(driver.ReadInternalRadio(G2Base::RADIO_CARET_CHANNEL, nullptr, &state), 1);
    EXPECT_EQ(state.ChannelCount, 16);
    EXPECT_EQ(state.CurrentChannel, 4);
    EXPECT_EQ(state.Type, G2Base::RADIO_CARET_CHANNEL);
    state.CurrentChannel = 11;
    ASSERT_EQ(driver.ConfigureInternalRadio(G2Base::RADIO_CARET_CHANNEL, nullptr, 0, 0, 0, &state), 1);
    EXPECT_EQ(modem->Settings().RadioChannel, 11);
    state.CurrentChannel = 16;
    EXPECT_EQ(driver.ConfigureInternalRadio(G2Base::RADIO_CARET_CHANNEL, nullptr, 0, 0, 0, &state), 0);

    // A kind-2 reply of 9 bytes is not one the radio sends.
    ModemSettings padded;
    padded.RadioReplyPadded = true;
    sim.SetPeripheral(std::make_shared<ModemSim>(padded));
    EXPECT_EQ(driver.ReadInternalRadio(G2Base::RADIO_CARET_CHANNEL, nullptr, &state), 0);

    ModemSettings frequency;
    frequency.RadioKind = 32;
    auto second = std::make_shared<ModemSim>(frequency);
    sim.SetPeripheral(second);
    ASSERT_EQ(driver.ReadInternalRadio(G2Base::RADIO_CARET_FREQUENCY, nullptr, &state), 1);
    EXPECT_DOUBLE_EQ(state.Frequency, 444500000.0);
    state.Frequency = 450125000.0;
    ASSERT_EQ(driver.ConfigureInternalRadio(G2Base::RADIO_CARET_FREQUENCY, nullptr, 0, 0, 0, &state), 1);
    EXPECT_FLOAT_EQ(second->Settings().RadioMHz, 450.125f);
}

} // namespace
