// The ZEMB driver against the simulator's ZEMB receiver on a pseudo-terminal
// that "COM9:" reaches, with either board: the control packets it sends
// while connecting and for each command (as id lists), the board commands
// behind packet 11, the replies it refuses, the waits it asks of its clock,
// the correction link over the modem and the internal radio, the reference
// station, recording and occupations, and the tilt sensor's calibrations.
#include "ZembSim.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2ZEMB.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using gnsssim::ZembReceiver;

// The driver's clock, faster than wall time, noting the waits the test's
// own thread makes on it. A wait for a reply is given at least a second of
// real time: it ends as soon as the simulator answers, so this costs nothing
// then, while a loaded machine that takes longer to answer than the scaled
// wait (5 ms for the board's one-second packets at 200 times) would
// otherwise turn an answered packet into a silent one and a resend. Plain
// pauses stay scaled.
class ZbClock : public vl::links::LinkClock {
public:
    explicit ZbClock(unsigned speedup) : m_Inner(speedup), m_Speedup(speedup ? speedup : 1) {}
    DWORD Now() override { return m_Inner.Now(); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (std::this_thread::get_id() == m_Noted)
                m_Waits.push_back(ms);
        }
        if (count > 0 && ms != INFINITE && m_IsReplyWait && m_IsReplyWait(handles[0]))
            ms = std::max<DWORD>(ms, std::min<DWORD>(ms, 1000) * m_Speedup);
        return m_Inner.Wait(handles, count, ms);
    }
    void TellReplyWaits(std::function<bool(HANDLE)> isReplyWait) { m_IsReplyWait = std::move(isReplyWait); }
    void ToRealTime(DWORD ms, timespec* out) override { m_Inner.ToRealTime(ms, out); }
    void NoteThisThread()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Noted = std::this_thread::get_id();
        m_Waits.clear();
    }
    std::vector<DWORD> Waits()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Waits;
    }

private:
    vl::links::ScaledClock m_Inner;
    DWORD m_Speedup;
    std::function<bool(HANDLE)> m_IsReplyWait;
    std::mutex m_Lock;
    std::thread::id m_Noted;
    std::vector<DWORD> m_Waits;
};

// The driver as the program makes it; it only names the event its command
// waits end on, so that the clock can tell a reply wait from a pause.
class ZbDriver : public G2ZEMB {
public:
    bool IsReplyEvent(HANDLE h) const { return h && h == m_hResponsePass; }
};

struct ZbRig {
    explicit ZbRig(ZembReceiver::Board board = ZembReceiver::Board::Gsof, unsigned model = 0x20004,
                   ZembReceiver::Radio radio = ZembReceiver::Radio::Satel, unsigned speedup = 20)
        : clock(speedup)
    {
        receiver = std::make_shared<ZembReceiver>(board, radio);
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM9";
        started = sim.StartPty(link) && gnsssim::MapComPort(9, link);
        structProfileG2* profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Port.Port = 9;
        profile->Port.Baud = 115200;
        profile->Mode = 4;
        profile->Tilt.Enable = 0;
        config.SelectReceiverModel();
        clock.TellReplyWaits([this](HANDLE h) { return driver.IsReplyEvent(h); });
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~ZbRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    // The control packet ids since the last call.
    std::string Ids()
    {
        const std::string ids = receiver->Ids();
        receiver->ClearCommands();
        return ids;
    }
    // The same without the board's packets 11.
    std::string ControlIds()
    {
        std::string ids;
        for (const auto& c : receiver->Commands())
            if (c.Id != 11)
                ids += (ids.empty() ? "" : " ") + std::to_string(c.Id);
        receiver->ClearCommands();
        return ids;
    }
    // The payload of the last packet of the id since the last Ids().
    std::string Payload(int id)
    {
        std::string payload;
        for (const auto& c : receiver->Commands())
            if (c.Id == id)
                payload = c.Payload;
        return payload;
    }
    structProfileG2* Profile() { return config.GetActiveProfile(); }
    template <class F>
    bool Until(F condition, int epochs = 60)
    {
        for (int i = 0; i < epochs && !condition(); ++i)
            sim.WaitForEpochs(sim.EpochCount() + 1, std::chrono::seconds(5));
        return condition();
    }

    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    std::shared_ptr<ZembReceiver> receiver;
    bool started = false;
    ZbClock clock;
    CGPSConfig config;
    ZbDriver driver;
};

std::string ZbHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

TEST(ZembDriver, ConnectsWithEitherBoard)
{
    const struct {
        ZembReceiver::Board board;
        int kind;
    } cases[] = {{ZembReceiver::Board::Gsof, 1}, {ZembReceiver::Board::Novatel, 2}};
    for (const auto& c : cases) {
        ZbRig rig(c.board);
        ASSERT_TRUE(rig.started);
        rig.Profile()->Tolerances[0].SVElevation = 13;
        ASSERT_EQ(rig.driver.Connect(), 1);
        // A new driver knows no board yet: no antenna and no mask command,
        // but the mask is stored.
        const std::string ids = rig.Ids();
        EXPECT_EQ(ids.rfind("1 6 26 ", 0), 0u) << ids;
        EXPECT_EQ(rig.driver.GetElevationMaskApplied(), 13);
        EXPECT_EQ(rig.driver.GetBoardKind(), c.kind);
        EXPECT_EQ(rig.driver.GetRadioKind(), 2);
        EXPECT_EQ(rig.driver.GetLinkInfoRows(), c.kind == 1 ? 96 : 229);
        // Outputs started: the board streams and a fix arrives.
        rig.driver.StartDataOutput();
        EXPECT_TRUE(rig.receiver->Streaming());
        G2Data data;
        ASSERT_TRUE(rig.Until([&] { return rig.driver.GetCurrentData(data) && data.m_Position.m_Position.m_Latitude != 0; }));
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, rig.sim.GetState().Latitude, 1e-6);
    }
}

TEST(ZembDriver, OutputsNestAndBoardPacketsAreNeverRepeated)
{
    ZbRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.driver.StopDataOutput();
    rig.driver.StopDataOutput();
    rig.Ids();
    rig.driver.StartDataOutput();
    EXPECT_EQ(rig.Ids(), "") << "the first start leaves one stop outstanding";
    rig.driver.StartDataOutput();
    const std::vector<std::string> input = rig.receiver->BoardInput();
    EXPECT_EQ(rig.Ids(), "11");
    ASSERT_EQ(input.size(), 1u);
    // Nine output records in one application file: 7 + 72 bytes of data.
    EXPECT_EQ(static_cast<unsigned char>(input[0][3]), 79);
    EXPECT_EQ(input[0][11 + 6], 1);
    EXPECT_EQ(input[0][11 + 8 * 8 + 6], 2);
    // The board refuses: the stop reports it, packet 11 went once.
    rig.receiver->AddFault(gnsssim::ZembFault::Nak);
    EXPECT_EQ(rig.driver.StopDataOutput(), 0);
    EXPECT_EQ(rig.Ids(), "11");
    // Three refusals of the start: it gives up after the third.
    rig.receiver->AddFault(gnsssim::ZembFault::Nak, 3);
    EXPECT_EQ(rig.driver.StartDataOutput(), 0);
    EXPECT_EQ(rig.Ids(), "11 11 11");
}

TEST(ZembDriver, ReceiverInformationByModel)
{
    const struct {
        unsigned model;
        const char* ids;
        const wchar_t* fifth;
    } cases[] = {{0x20004, "1 2 3 4 5 17 18", L"P-7781"}, {0x40000008, "1 2 3 4 5", L""}};
    for (const auto& c : cases) {
        ZbRig rig(ZembReceiver::Board::Novatel, c.model);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Ids();
        EXPECT_EQ(rig.driver.QueryReceiverInfo(), 1);
        EXPECT_EQ(rig.ControlIds(), c.ids);
        EXPECT_EQ(rig.driver.GetHardware().m_GroupB[4], CString(c.fifth));
        EXPECT_EQ(rig.driver.GetHardware().m_GroupB[0], CString(L"ZB-MH 2.0"));
        // The rover's connection: a Wistrom model closes the wait window with
        // its message; the ZEMB model offers no receiver-internal link.
        if (c.model == 0x40000008)
            EXPECT_EQ(rig.scope.services.result,
                      CString(L"The receiver is connected. Wait for its position before measuring."));
        else
            EXPECT_EQ(rig.config.GetActiveModel()->LinkModes & 2, 0);
    }
}

TEST(ZembDriver, WrongIdsAndSilenceAreRetriedThenFail)
{
    ZbRig rig(ZembReceiver::Board::Gsof, 0x20004, ZembReceiver::Radio::Satel, 50);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.Ids();
    // A reply of the wrong id is not an answer: the packet goes again.
    rig.receiver->AddFault(gnsssim::ZembFault::WrongId);
    EXPECT_EQ(rig.driver.SendControlPacket(24, {0}), 1);
    EXPECT_EQ(rig.Ids(), "24 24");
    // A damaged check byte is taken (the driver does not check it).
    rig.receiver->AddFault(gnsssim::ZembFault::BadCheck);
    EXPECT_EQ(rig.driver.SendControlPacket(8, {0}), 1);
    EXPECT_EQ(rig.Ids(), "8");
    // Five tries of the default wait, then failure.
    rig.receiver->AddFault(gnsssim::ZembFault::Silence, 5);
    rig.clock.NoteThisThread();
    EXPECT_EQ(rig.driver.SendControlPacket(8, {0}), 0);
    EXPECT_EQ(rig.Ids(), "8 8 8 8 8");
}

TEST(ZembDriver, SourceTableWaitsOf0x20010)
{
    const struct {
        unsigned model;
        const char* ids;
        DWORD wait;
    } cases[] = {{0x20010, "11 8 50 ", 150000}, {0x20004, "11 8 50 50 50 50 50 ", 30000}};
    for (const auto& c : cases) {
        ZbRig rig(ZembReceiver::Board::Gsof, c.model, ZembReceiver::Radio::Satel, 500);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Profile()->Correction.Mode = 8;
        std::strcpy(rig.Profile()->NTRIP.IPAddress, "caster.example");
        rig.Profile()->NTRIP.Port = 2101;
        rig.Ids();
        rig.receiver->SetSilentId(50);
        rig.clock.NoteThisThread();
        EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 0);
        std::string ids = rig.Ids();
        // The failure stops the link: 8, 25 and 24 follow.
        EXPECT_EQ(ids.substr(0, std::strlen(c.ids)), c.ids) << ids;
        const std::vector<DWORD> waits = rig.clock.Waits();
        EXPECT_NE(std::find(waits.begin(), waits.end(), c.wait), waits.end());
        // One 150 s try, or five of 30 s (and the 30 s of packets 25 and 24
        // when the failure stops the link).
        EXPECT_EQ(std::count(waits.begin(), waits.end(), c.wait), c.model == 0x20010 ? 1 : 7);
    }
    // Answered: the table comes in frames 51 cut anywhere.
    ZbRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.Profile()->Correction.Mode = 8;
    std::strcpy(rig.Profile()->NTRIP.IPAddress, "caster.example");
    rig.Profile()->NTRIP.Port = 2101;
    rig.receiver->SetSourceTable(
        "STR;A1;x;RTCM 3.2;;2;GPS;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;\r\nSTR;B2;x;CMR;;2;GPS;SIM;DEU;47.50;8.25;1;0;sim;none;B;N;9600;\r\n",
        7);
    rig.Ids();
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    EXPECT_EQ(rig.driver.GetSourceTable()->GetCount(), 2);
    EXPECT_EQ(ZbHex(rig.Payload(50)), "000e" + ZbHex("caster.example") + "083500" "00");
}

TEST(ZembDriver, RecordingAndOccupations)
{
    ZbRig rig(ZembReceiver::Board::Gsof);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.Ids();
    char name[] = "FIELDDAY2026";
    EXPECT_EQ(rig.driver.StartRawLogging(name, 0, 0), 1);
    const std::string start = rig.Payload(135);
    ASSERT_EQ(start.size(), 23u);
    EXPECT_EQ(start.substr(1, 8), "FIELDDAY");
    EXPECT_EQ(start.substr(14, 8), "FIELDDAY");
    EXPECT_EQ(start[9], 1);
    EXPECT_EQ(start[22], 8);
    rig.Ids();
    EXPECT_EQ(rig.driver.StopRawLogging(), 1);
    EXPECT_EQ(rig.Ids(), "138 135");

    CString file;
    int value = 0;
    EXPECT_EQ(rig.driver.GetLoggingStatus(file, value), 1);
    EXPECT_EQ(file, CString(L"RAW00123"));
    rig.receiver->SetRecordingName("");
    EXPECT_EQ(rig.driver.GetLoggingStatus(file, value), 1);
    EXPECT_TRUE(file.IsEmpty());
    rig.receiver->SetRecordingName(std::string("\0NAME", 5));
    EXPECT_EQ(rig.driver.GetLoggingStatus(file, value), 1);
    EXPECT_TRUE(file.IsEmpty());

    // No fix yet: the begin mark sends nothing.
    rig.Ids();
    EXPECT_EQ(rig.driver.MarkOccupation(0, "PT1", ""), 1);
    EXPECT_EQ(rig.Ids(), "");
    // With a fix at 47.5 N, 8.25 E, 400 m: the geocentric position as
    // cs2cs EPSG:4979 EPSG:4978 gives it.
    rig.sim.UpdateState([](gnsssim::ReceiverState& s) {
        s.Latitude = 47.5;
        s.Longitude = 8.25;
        s.Altitude = 400.0 - s.GeoidSeparation;
    });
    rig.driver.StartDataOutput();
    G2Data data;
    ASSERT_TRUE(rig.Until(
        [&] { return rig.driver.GetCurrentData(data) && std::fabs(data.m_Position.m_Position.m_Latitude - 47.5) < 1e-9; }));
    rig.Ids();
    EXPECT_EQ(rig.driver.MarkOccupation(0, "OCCUPATION1", ""), 1);
    const std::string mark = rig.Payload(136);
    ASSERT_EQ(mark.size(), 43u);
    EXPECT_EQ(mark[0], 4);
    EXPECT_EQ(mark[1], 1);
    EXPECT_EQ(mark.substr(6, 8), "OCCUPATI");
    double xyz[3];
    std::memcpy(xyz, mark.data() + 19, 24);
    EXPECT_NEAR(xyz[0], 4272462.2590, 2e-3);
    EXPECT_NEAR(xyz[1], 619477.5454, 2e-3);
    EXPECT_NEAR(xyz[2], 4679792.6569, 2e-3);
    EXPECT_EQ(rig.driver.MarkOccupation(1, "OCCUPATION1", ""), 1);
    EXPECT_EQ(ZbHex(rig.Payload(136).substr(0, 15)), "040200000000000000000000000001");
}

struct ZbLinkCase {
    const char* what;
    int link, port, mobile, kind;
    const char* ids;
    int result;
};

TEST(ZembDriver, LinkSetUpByKindAndMode)
{
    const ZbLinkCase cases[] = {
        {"modem, no caster feed, rover: no rover switch", 8, 2, 1, 1, "11 25 8 35 33 34 24 8 40 40 40 40 11", 1},
        {"modem feeding a caster, rover", 8, 2, 8192, 1, "11 25 8 35 33 34 24 8 40 40 40 40 56 11 8 11", 1},
        {"radio not on port 2: no radio packet, still the rover switch", 4, 3, 1, 1, "11 11 8 11", 1},
        {"kind 0 on the radio: no power, no read", 4, 2, 1, 0, "11 11", 1},
        {"no link: only the baud packet", 1, 1, 1, 1, "11 115 11", 1},
    };
    for (const ZbLinkCase& c : cases) {
        // The packets are counted, so a reply must never miss its wait and
        // be sent again: the clock runs only 20 times fast here.
        ZbRig rig(ZembReceiver::Board::Gsof, 0x20004, ZembReceiver::Radio::Satel, 20);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        structProfileG2* p = rig.Profile();
        p->Correction.Mode = c.link;
        p->Correction.Port.Port = c.port;
        p->Correction.Port.Baud = 19200;
        p->Mobile.Mode = c.mobile;
        std::strcpy(p->GSM.APN, "internet.sim");
        std::strcpy(p->GSM.Username, "gsmuser");
        std::strcpy(p->GSM.Password, "gsmpass");
        std::strcpy(p->NTRIP.IPAddress, "caster.example");
        std::strcpy(p->NTRIP.CasterMountpoint, "BASE1");
        rig.Ids();
        // The modem's signal: no signal (99) three times, then usable.
        rig.receiver->SetSignals({99, 99, 99, 18});
        EXPECT_EQ(rig.driver.SetupDataLink(c.kind, 0, nullptr), c.result) << c.what;
        EXPECT_EQ(rig.Ids(), c.ids) << c.what;
    }
}

TEST(ZembDriver, ModemTextsAndPasswords)
{
    ZbRig rig(ZembReceiver::Board::Gsof, 0x20004, ZembReceiver::Radio::Satel, 20);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.Profile();
    p->Correction.Mode = 8;
    p->Correction.Port.Port = 2;
    std::strcpy(p->GSM.Username, "gsmuser");
    std::strcpy(p->GSM.Password, "gsmpass");
    rig.Ids();
    rig.receiver->SetSignals({18});
    EXPECT_EQ(rig.driver.SetupDataLink(0, 0, nullptr), 1);
    EXPECT_EQ(rig.Payload(33), std::string("\x07gsmuser\x07gsmpass"));
    EXPECT_EQ(rig.Payload(35), "\x82");
    const std::vector<CString> statuses = rig.scope.services.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), CString(L"Powering GSM")), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), CString(L"Waiting for signal")), statuses.end());
    // A signal that never comes: thirty polls, then failure.
    rig.receiver->SetSignals({99});
    rig.Ids();
    EXPECT_EQ(rig.driver.SetupDataLink(0, 0, nullptr), 0);
    const std::string ids = " " + rig.Ids() + " ";
    int polls = 0;
    for (std::size_t at = ids.find(" 40 "); at != std::string::npos; at = ids.find(" 40 ", at + 1))
        ++polls;
    EXPECT_EQ(polls, 30) << ids;
    // A caster feed whose host and mount point the one-byte length cannot
    // carry: refused before anything is sent.
    p->Mobile.Mode = 8192;
    std::memset(p->NTRIP.IPAddress, 'h', sizeof p->NTRIP.IPAddress - 1);
    std::memset(p->NTRIP.CasterMountpoint, 'm', sizeof p->NTRIP.CasterMountpoint - 1);
    rig.Ids();
    EXPECT_EQ(rig.driver.SetupDataLink(0, 0, nullptr), 0);
    EXPECT_EQ(rig.Ids().find("33"), std::string::npos);
    const std::vector<CString> errors = rig.scope.services.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().Find(L"too long"), -1);
}

TEST(ZembDriver, InternalRadioReadWriteAndPowerCycle)
{
    // Satel type: 438.125 MHz is 0x43DB1000 as a big-endian float
    // (Python struct); times 10^6 at float precision 438124992 Hz.
    {
        ZbRig rig(ZembReceiver::Board::Gsof, 0x20004, ZembReceiver::Radio::Satel, 200);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Profile()->Correction.Mode = 4;
        rig.Profile()->Correction.Port.Port = 2;
        rig.Ids();
        EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
        EXPECT_EQ(rig.Ids(), "11 24 25 66 11");
        G2DataRadioConfig& rc = rig.driver.GetRadioConfig();
        EXPECT_EQ(rc.m_ModelValue, CString(L"SATEL"));
        EXPECT_DOUBLE_EQ(rc.m_StartValue, 438124992.0);
        EXPECT_EQ(rc.m_Protocols.GetSelectedValue(0), '1');
        EXPECT_EQ(rc.m_ChannelSpacings.GetSelectedValue(0), 2);
        // Written back at 445.6 MHz (0x43DECCCD), protocol "SATEL 3AS".
        rc.m_StartValue = 445600000.0;
        rc.m_Protocols.SelectByValue(48);
        rc.m_ChannelSpacings.SelectByValue(4);
        rig.clock.NoteThisThread();
        EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
        EXPECT_EQ(ZbHex(rig.Payload(68)), "0043decccd04");
        EXPECT_EQ(rig.Ids(), "11 68 25 25 11");
        const ZembReceiver::RadioSettings radio = rig.receiver->GetRadio();
        EXPECT_EQ(radio.Protocol, '0');
        EXPECT_FLOAT_EQ(radio.FrequencyMhz, 445.6f);
        EXPECT_EQ(radio.Spacing, 4);
        const std::vector<DWORD> waits = rig.clock.Waits();
        EXPECT_NE(std::find(waits.begin(), waits.end(), DWORD(5000)), waits.end()) << "radio off 5 s, then on";
    }
    // A channel radio reports as a Pacific Crest radio: channel 3 of 16.
    {
        ZbRig rig(ZembReceiver::Board::Gsof, 0x20004, ZembReceiver::Radio::Channel, 200);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Profile()->Correction.Mode = 4;
        rig.Profile()->Correction.Port.Port = 2;
        EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
        G2DataRadioConfig& rc = rig.driver.GetRadioConfig();
        EXPECT_EQ(rc.m_ModelValue, CString(L"Pacific Crest"));
        EXPECT_EQ(rc.m_Channels.GetCount(), 16);
        EXPECT_EQ(rc.GetSelectedChannel(), 3);
        rc.SelectChannel(9);
        EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
        EXPECT_EQ(rig.receiver->GetRadio().Channel, 9);
    }
}

TEST(ZembDriver, ReferenceStationOfEitherBoard)
{
    {
        ZbRig rig(ZembReceiver::Board::Gsof, 0x20004, ZembReceiver::Radio::Satel, 200);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Profile()->Correction.Mode = 4;
        rig.Profile()->Correction.Port.Port = 2;
        rig.Profile()->Correction.Message = 4096;
        double lat = 0, lon = 0, h = 0;
        EXPECT_EQ(rig.driver.GetBasePosition(lat, lon, h), 0) << "a reply of another length than 40";
        rig.Ids();
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 402.0, 17, 0), 1);
        const std::string base = rig.Payload(114);
        ASSERT_EQ(base.size(), 35u);
        // Radians and metres as big-endian doubles (Python struct).
        EXPECT_EQ(ZbHex(base), "0411" "20" + ZbHex("Base    ") + "3fea876cd8f2a161" "3fc26e40d7653223" "4079200000000000");
        EXPECT_EQ(ZbHex(rig.Payload(8)), "11");
        EXPECT_EQ(rig.driver.GetBasePosition(lat, lon, h), 1);
        EXPECT_NEAR(lat, 47.5, 1e-12);
        EXPECT_NEAR(lon, 8.25, 1e-12);
        EXPECT_DOUBLE_EQ(h, 402.0);
        // An id the one byte cannot carry is refused, nothing sent.
        rig.Ids();
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 402.0, 300, 0), 0);
        EXPECT_EQ(rig.Ids(), "");
    }
    {
        ZbRig rig(ZembReceiver::Board::Novatel, 0x20004, ZembReceiver::Radio::Satel, 200);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Profile()->Correction.Mode = 8;
        rig.Profile()->Correction.Port.Port = 1;
        rig.Profile()->Correction.Message = 8;
        rig.Ids();
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 402.0, 17, 0), 1);
        EXPECT_EQ(rig.Payload(114), std::string("\x03\x11\x1E" "47.50000000 8.25000000 402.000", 33) + '\0');
        EXPECT_EQ(ZbHex(rig.Payload(8)), "01") << "port 1 with the modem: no port bit";
    }
}

TEST(ZembDriver, RoverModesAndFormats)
{
    const struct {
        int link, port, format;
        const char* payload;
    } cases[] = {
        {4, 2, 1, "1200ff0a63"}, {8, 2, 2, "2201ff0a63"}, {1024, 2, 4, "4202ff0a63"},
        {2, 1, 8, "8202ff0a63"}, {4, 2, 4096, "1202ff0a63"},
    };
    for (const auto& c : cases) {
        ZbRig rig(ZembReceiver::Board::Gsof, 0x20004, ZembReceiver::Radio::Satel, 200);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1);
        rig.Profile()->Correction.Mode = c.link;
        rig.Profile()->Correction.Port.Port = c.port;
        rig.Ids();
        rig.clock.NoteThisThread();
        EXPECT_EQ(rig.driver.SetRoverMode(c.format), 1);
        EXPECT_EQ(ZbHex(rig.Payload(8)), c.payload) << c.link << " " << c.format;
        const std::vector<DWORD> waits = rig.clock.Waits();
        EXPECT_NE(std::find(waits.begin(), waits.end(), DWORD(13000)), waits.end());
    }
    // Leaving correction mode on a GSOF board: only the outputs stop and start.
    ZbRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.Ids();
    EXPECT_EQ(rig.driver.SetRoverMode(-1), 1);
    EXPECT_EQ(rig.Ids(), "11 11");
}

TEST(ZembDriver, LevelAndMagnetometerCalibration)
{
    ZbRig rig(ZembReceiver::Board::Gsof, 0x20004);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.sim.UpdateState([](gnsssim::ReceiverState& s) { s.RateHz = 10; });
    EXPECT_EQ(rig.driver.CalibrateLevel(), 1);
    EXPECT_EQ(rig.driver.CalibrateMagnetometer(), 1);
    // The receiver turned: the magnetometer readings sweep X -101 to 300.
    for (int m1 : {-101, 300, 50}) {
        ZembReceiver::Sensor s;
        s.M1 = m1;
        s.M2 = m1 / 2;
        s.M3 = -m1;
        rig.receiver->SetSensor(true, s);
        const long long epochs = rig.sim.EpochCount();
        ASSERT_TRUE(rig.sim.WaitForEpochs(epochs + 2, std::chrono::seconds(10)));
    }
    rig.Ids();
    EXPECT_EQ(rig.driver.FinishMagnetometerCalibration(0, 0), 1);
    const std::string p = rig.Payload(120);
    ASSERT_EQ(p.size(), 18u);
    std::int16_t v[9];
    std::memcpy(v, p.data(), 18);
    EXPECT_EQ(v[0], 99) << "(-101 + 300) / 2 truncated";
    EXPECT_EQ(v[3], 300);
    EXPECT_EQ(v[4], -101);
    EXPECT_EQ(v[5], 101);   // Y is M3
    EXPECT_EQ(v[6], -300);
    // A model without the bubble neither levels nor finishes.
    ZbRig other(ZembReceiver::Board::Gsof, 0x40000008);
    ASSERT_TRUE(other.started);
    EXPECT_EQ(other.driver.CalibrateLevel(), 0);
    EXPECT_EQ(other.driver.FinishMagnetometerCalibration(0, 0), 0);
}

}   // namespace
