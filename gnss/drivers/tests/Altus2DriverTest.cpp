// The newer Halvorind-command driver on the driver's clock: the connection
// name from the first prompt (and no name, no handshake), the refusal that
// settles only at its prompt, the satellite numbering, the battery and
// cellular blocks, the disk size, the IP-parameter file, the source table
// through the receiver, the modem wait, base and rover commands, the link
// rows, the stop, the PPP seed, forwarded comments and the password
// escapes.
#include "AltusRig.h"
#include "LoadStr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace altustest;
using drvscript::Reply;

// The whole command text must match, arguments included. Neither the order nor the number of
// sendings is checked.
bool A2Has(const std::vector<std::string>& sent, const std::string& command)
{
    return std::find(sent.begin(), sent.end(), command) != sent.end();
}

// A CellularStatus block with the modem's state and error.
std::string A2Cellular(int state, int error)
{
    // Bytes 14 and 15 hold 1 and 2 so that the two can be told apart when GetCellularStatus hands
    // them back. State and error sit at 36 and 37.
    return SbfBuilder(4055, 40).Put<std::uint8_t>(14, 1).Put<std::uint8_t>(15, 2).Put<std::uint8_t>(36, std::uint8_t(state))
        .Put<std::uint8_t>(37, std::uint8_t(error)).Finish();
}

// Each row feeds its prompts to a fresh driver. The first usable name stays: after COM1, a BT01
// prompt changes nothing. A long run of characters before the '>' yields no name at all.
TEST(Altus2Parse, PromptNamesTheConnectionOnce)
{
    const struct {
        std::vector<std::string> prompts;
        std::string name;
    } cases[] = {
        {{"COM1>", "BT01>"}, "COM1"},
        {{"BT01>"}, "BT01"},
        {{"USB1>"}, "USB1"},
        // A prompt line that is no name: nothing taken, the next one is.
        {{"COM1 is busy>", "COM2>"}, "COM2"},
        {{"COM1xxxxxxxxxx>"}, ""},
    };
    for (const auto& c : cases) {
        Altus2Rig rig(0x00010004);
        for (const std::string& prompt : c.prompts) {
            rig.driver.Await("getReceiverCapabilities");
            // The stored verdict starts as accepted, so the prompt is all that is left to settle
            // the command.
            rig.driver.SetReplyVerdict(0);
            int verdict = 2;
            const int result = rig.driver.Feed(prompt, verdict);
            // Only a line with '>' as its fifth character has to settle. "COM1 is busy>" has a
            // space there, so its result is left open and just the name is checked.
            if (prompt.size() >= 5 && prompt[4] == '>')
                EXPECT_EQ(result, 1) << prompt;
        }
        EXPECT_EQ(rig.driver.GetConnectionName(), c.name) << c.prompts.front();
    }
}

// An error line alone returns 0 and leaves the caller's verdict at 2. The refusal is handed out
// with the prompt, so a verdict means something only once the result is 1.
TEST(Altus2Parse, RefusalSettlesAtItsPrompt)
{
    Altus2Rig rig(0x00010004);
    rig.driver.Await("setPVTMode, Rover");
    int verdict = 2;
    EXPECT_EQ(rig.driver.Feed("$R? setPVTMode: Argument invalid", verdict), 0);
    EXPECT_EQ(verdict, 2);
    EXPECT_EQ(rig.driver.Feed("COM1>", verdict), 1);
    EXPECT_EQ(verdict, 1);
    // An echo while the source table is awaited settles nothing.
    rig.driver.Await("lstNTRIPSourceTable, caster.example, 2101");
    // The second command starts as pending. If the echo were taken as acceptance, the next prompt
    // would report 0 instead of 2.
    rig.driver.SetReplyVerdict(2);
    verdict = 2;
    EXPECT_EQ(rig.driver.Feed("$R: lstNTRIPSourceTable, caster.example, 2101", verdict), 0);
    // The prompt returns 1 but with verdict 2, because the table itself has not come yet. The
    // lines after it are still taken for the same command.
    EXPECT_EQ(rig.driver.Feed("COM1>", verdict), 1);
    EXPECT_EQ(verdict, 2);
    EXPECT_EQ(rig.driver.Feed("SOURCETABLE 200 OK", verdict), 0);
    // A row is stored as it arrives, while the result stays 0. Only ENDSOURCETABLE settles the
    // command as accepted.
    EXPECT_EQ(rig.driver.Feed("STR;ALTUS;Here;RTCM 3.2;;2;GPS;NET;NOR;59.9;10.7;0;0;sNTRIP;none;N;N;0;", verdict), 0);
    EXPECT_EQ(rig.driver.GetSourceTable()->GetCount(), 1);
    EXPECT_EQ(rig.driver.Feed("ENDSOURCETABLE", verdict), 1);
    EXPECT_EQ(verdict, 0);
}

// The rows sit on the edges of the number ranges. 71 becomes 1 and 102 becomes 32 (minus 70), 120
// becomes 20 (minus 100), and 141 becomes 1 and 172 becomes 32 (minus 140), while 107 stays as it
// is. 62 gives number 0. A number of -1 in the table means that only the system is checked.
TEST(Altus2Parse, SatelliteNumbering)
{
    const struct {
        int svid, number, system;
    } cases[] = {{1, 1, 4}, {38, 1, 8}, {62, 0, 8}, {71, 1, 0x10}, {102, 32, 0x10}, {103, -1, 2}, {63, -1, 2},
                 {107, 107, 0x80}, {120, 20, 0x40}, {141, 1, 0x20}, {172, 32, 0x20}, {173, -1, 2}};
    for (const auto& c : cases) {
        Altus2Rig rig(0x00010004);
        // One satellite with one antenna state, used in the solution.
        SbfBuilder block(4013, 20 + 12 + 8);
        // Byte 14 is the satellite count, 15 and 16 are the sizes of the two sub-block kinds. The
        // satellite therefore starts at 20 and its antenna state at 20 + 12 = 32, which puts the
        // 16-bit value at 36 four bytes into that state.
        block.Put<std::uint8_t>(14, 1).Put<std::uint8_t>(15, 12).Put<std::uint8_t>(16, 8);
        block.Put<std::uint8_t>(20, std::uint8_t(c.svid)).Put<std::uint16_t>(24, 100).Put<std::int8_t>(28, 30);
        block.Put<std::uint8_t>(29, 1).Put<std::uint16_t>(36, 2);
        rig.driver.Feed(block.Finish());
        const G2DataSatelliteList& list = rig.driver.Working().m_Satellites;
        // This has to stop the test, since the first entry is dereferenced next.
        ASSERT_EQ(list.GetCount(), 1) << c.svid;
        const G2DataSatellite* satellite = list.GetAt(0);
        EXPECT_EQ(satellite->m_System, c.system) << c.svid;
        if (c.number >= 0)
            EXPECT_EQ(satellite->m_Number, c.number) << c.svid;
    }
}

// Bit 0 marks the battery as present and bit 2 as in use, so 5 is both. Without bit 0 the
// percentage is ignored: 80 with 0 reads "Not Present". A percentage of 255 gives no figure, which
// leaves just the " - In Use" ending.
TEST(Altus2Parse, BatteryBlockReadsOnlyWholeSubBlocks)
{
    const struct {
        int percent, bits;
        const wchar_t* text;
    } cases[] = {{255, 5, L" - In Use"}, {80, 0, L"Not Present"}, {80, 1, L"80%"}, {42, 5, L"42% - In Use"}};
    for (const auto& c : cases) {
        Altus2Rig rig(0x00010004);
        SbfBuilder block(4083, 16 + 8);
        block.Put<std::uint8_t>(14, 1).Put<std::uint8_t>(15, 8).Put<std::uint8_t>(20, std::uint8_t(c.percent));
        block.Put<std::uint8_t>(21, std::uint8_t(c.bits));
        rig.driver.Feed(block.Finish());
        EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[0], CString(c.text)) << c.percent << " " << c.bits;
    }
    // A count of sub-blocks the block does not hold: only the whole ones.
    Altus2Rig rig(0x00010004);
    SbfBuilder block(4083, 16 + 8);
    // The count claims 200 sub-blocks of 8 bytes, 1600 in all, but only 8 bytes follow the 16 in
    // front. The one whole sub-block must still be shown and the second text must stay empty.
    block.Put<std::uint8_t>(14, 200).Put<std::uint8_t>(15, 8).Put<std::uint8_t>(20, 55).Put<std::uint8_t>(21, 1);
    rig.driver.Feed(block.Finish());
    EXPECT_EQ(rig.driver.HardwareTexts().m_GroupA[0], CString(L"55%"));
    EXPECT_TRUE(rig.driver.HardwareTexts().m_GroupA[1].IsEmpty());
}

TEST(Altus2Parse, CellularDiskAndIpParameters)
{
    Altus2Rig rig(0x00010004);
    rig.driver.Feed(A2Cellular(4, 0));
    // The error starts at 9 so that the 0 expected below proves that it was written.
    BYTE first = 0, second = 0, state = 0, error = 9;
    ASSERT_EQ(rig.driver.GetCellularStatus(first, second, state, error), 1);
    EXPECT_EQ(int(first), 1);
    EXPECT_EQ(int(second), 2);
    EXPECT_EQ(int(state), 4);
    EXPECT_EQ(int(error), 0);

    rig.driver.Await("lstDiskInfo, DSK1");
    rig.driver.Feed("<Disk name=\"DSK1\" size=\"8589934592\" free=\"4294967296\">");
    long long total = 0;
    ASSERT_EQ(rig.driver.GetFileList().GetTotalSpace(total), 1);
    // The listing gives bytes and the total is kept in units of 1024: 8589934592 / 1024 = 8388608.
    EXPECT_EQ(total, 8388608);

    const struct {
        std::vector<std::string> lines;
        int verdict;   // -1 none
        const wchar_t* address;
    } files[] = {
        {{"<ipparameters>", "<interface type=\"Cellular\" inet addr=\"10.20.30.40\" mask=\"255.0.0.0\"/>",
          "</ipparameters>"},
         0, L"10.20.30.40"},
        {{"<ipparameters>", "<interface type=\"Ethernet\" inet addr=\"192.168.1.2\" />", "</ipparameters>"}, 1, nullptr},
    };
    // The last line's verdict is the one compared, since the closing tag decides. With no Cellular
    // interface in the listing the command ends as refused, even though an Ethernet address was
    // there.
    for (const auto& f : files) {
        Altus2Rig r(0x00010004);
        // The listing carries no port, so the 7100 expected with the address can only come from
        // the profile.
        r.profile->Network.Port = 7100;
        r.driver.Await("lstInternalFile, ipparameters");
        int verdict = -1;
        for (const std::string& line : f.lines)
            verdict = drvscript::FeedLine(r.driver, line);
        EXPECT_EQ(verdict, f.verdict);
        if (f.address) {
            EXPECT_EQ(r.driver.Working().m_Correction.m_ServerHost, CString(f.address));
            EXPECT_EQ(r.driver.Working().m_Correction.m_ServerPort, 7100);
        }
    }
}

// Every command is acknowledged in both rounds, so the missing prompt is the sole reason for the
// failure. Stream5 is switched off either way, and the name learned from the prompt then becomes
// the target of both output streams.
TEST(Altus2Session, HandshakeNeedsAConnectionName)
{
    for (bool named : {true, false}) {
        Altus2Rig rig(0x00010004);
        rig.Answer([&](const std::string& command) {
            // The prompt is fed while the driver waits on this very command, as a receiver would
            // answer it.
            if (command == "getReceiverCapabilities" && named)
                rig.driver.Feed("BT01>");
            return Reply::Ack;
        });
        EXPECT_EQ(rig.driver.InitConnection(), named ? 1 : 0);
        EXPECT_TRUE(A2Has(rig.Sent(), "setSBFOutput, Stream5, none, none, off"));
        if (!named)
            continue;
        rig.driver.StartDataOutput();
        const auto sent = rig.Sent();
        EXPECT_TRUE(A2Has(sent, "setSBFOutput, Stream5, BT01, "
                                "PVTGeodetic+PosCovGeodetic+PosCart+ChannelStatus+CellularStatus+EndOfPVT, sec1"));
        EXPECT_TRUE(A2Has(sent, "setSBFOutput, Stream6, BT01, BaseStation+InputLink, Onchange"));
    }
}

// The script's clock that hands each one-second pause to the test: the
// modem's next status block comes then.
class A2PollClock : public drvscript::ScriptClock {
public:
    std::function<void()> onSecond;
    bool SleepUnlessStopped(DWORD ms, HANDLE stop) override
    {
        // The base class runs first, so the pause is already recorded when the callback feeds the
        // next block.
        const bool stopped = ScriptClock::SleepUnlessStopped(ms, stop);
        // Pauses of other lengths do not move the modem script on, and neither does one that was
        // stopped.
        if (!stopped && ms == 1000 && onSecond)
            onSecond();
        return stopped;
    }
};

// Errors 1, 2 and 4 end the wait at once, without a pause. Error 5 is waited out: a modem that
// comes up in the block after pause 119 still succeeds, and one that never does fails after the
// same 119 pauses. On cancel, a pending error 7 is shown, while state 3 without an error shows
// nothing.
TEST(Altus2Link, ModemWait)
{
    using States = std::vector<std::pair<int, int>>;
    const struct {
        States states;   // the block of each poll; the last one repeats
        int result;
        const wchar_t* error;   // null: none shown
        int cancelAtPause;      // 0: never
        int pauses;             // one-second pauses of the wait
    } cases[] = {
        {{{254, 2}}, 0, L"PIN code invalid", 0, 0},
        {{{254, 1}}, 0, L"SIM card not detected", 0, 0},
        {{{254, 4}}, 0, L"SIM card blocked. PUK code required.", 0, 0},
        {[] { States s(119, {254, 5}); s.push_back({4, 0}); return s; }(), 1, nullptr, 0, 119},
        {{{254, 5}}, 0, L"Modem not responding.", 0, 119},
        {{{3, 0}}, 0, nullptr, 1, 1},
        {{{254, 7}}, 0, L"Network register failed.", 2, 2},
    };
    for (const auto& c : cases) {
        Altus2Rig rig(0x00010004);
        A2PollClock clock;
        // From here the driver sleeps and sends through this clock, so pauses and commands are
        // read from it and not from the rig.
        rig.driver.AttachTo(clock);
        rig.profile->Correction.Mode = G2Base::LINK_GSM;
        rig.profile->Mobile.Mode = 16;
        SetProfileText(rig.profile->GSM.APN, "apn");
        size_t poll = 0;
        auto feed = [&] {
            // The index is held at the last entry, so a single-entry row repeats its block for as
            // long as the driver polls.
            const auto& s = c.states[std::min(poll, c.states.size() - 1)];
            rig.driver.Feed(A2Cellular(s.first, s.second));
        };
        int seconds = 0;
        clock.onSecond = [&] {
            ++seconds;
            // The count is already 1 at the first pause, so a cancelAtPause of 0 never matches.
            // The cancel is set before the next block is fed, so the driver meets both after the
            // same pause.
            if (seconds == c.cancelAtPause)
                rig.driver.SetCancel(1);
            ++poll;
            feed();
        };
        clock.SetScript([&](const std::string& command) {
            // The first block arrives with the command that switches the modem on, before any
            // pause. That is why the immediate errors expect 0 pauses. Searching backwards from
            // position 0 makes this a prefix test.
            if (command.rfind("setCellularParameters, on, on", 0) == 0)
                feed();
            return Reply::Ack;
        });
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), c.result) << c.states.size();
        const auto pauses = clock.Pauses();
        // Just the one-second pauses belong to the polling, so pauses of other lengths are left
        // out of the count.
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), DWORD(1000)), c.pauses) << c.states.size();
        const auto errors = rig.scope.services.Errors();
        if (c.error) {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.back(), CString(c.error));
        } else {
            EXPECT_TRUE(errors.empty());
        }
        // The rover command may go out only after the modem is up. A failed or cancelled wait must
        // not reach it.
        EXPECT_EQ(A2Has(clock.Lines(), "setPVTMode, Rover"), c.result == 1);
        EXPECT_EQ(rig.driver.GetDataLinkSetUp(), c.result);
    }
}

TEST(Altus2Link, CellularServicesAndSecrets)
{
    Altus2Rig rig(0x00010004, 16);
    rig.Answer([&](const std::string& command) {
        // State 4 with error 0 is the block that ends the modem wait. Without it the setup would
        // poll until it gave up.
        if (command.rfind("setCellularParameters, on, on", 0) == 0)
            rig.driver.Feed(A2Cellular(4, 0));
        // The address in this listing is the one looked for in the text shown to the user further
        // down.
        if (command == "lstInternalFile, ipparameters") {
            rig.driver.Feed("<ipparameters>");
            rig.driver.Feed("<interface type=\"Cellular\" inet addr=\"10.20.30.40\" />");
            rig.driver.Feed("</ipparameters>");
        }
        return Reply::Ack;
    });
    rig.profile->Correction.Mode = G2Base::LINK_GSM;
    rig.profile->Correction.Message = 2;
    rig.profile->Reference.ID = 7;
    rig.profile->Mobile.Mode = 128;
    rig.profile->Network.Port = 7100;
    SetProfileText(rig.profile->GSM.APN, "apn");
    SetProfileText(rig.profile->GSM.Username, "user");
    // The quote and the comma would break the quoted field, so they are sent as %%DQ and %%CM:
    // p"w,1 becomes p%%DQw%%CM1.
    SetProfileText(rig.profile->GSM.Password, "p\"w,1");
    SetProfileText(rig.profile->GSM.PIN, "1234");
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    const auto sent = rig.Sent();
    for (const char* command : {"setCellularPIN, 1234", "setCellularParameters, on, on, \"apn\", \"user\", \"p%%DQw%%CM1\"",
                                "setIPServerSettings, IPS1, 7100, TCP", "setRTCMv3Formatting, 7",
                                "setRTCMv3Output, IPS1, RTCM1004+RTCM1006+RTCM1012+RTCM1033+RTCM1230",
                                "setDataInOut, IPS1, auto, RTCMv3"})
        EXPECT_TRUE(A2Has(sent, command)) << command;
    EXPECT_NE(rig.scope.services.result.Find(L"10.20.30.40"), -1);
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 0x40000);

    // A text that would end its field: refused before anything is sent.
    Altus2Rig refused(0x00010004);
    // Everything would be acknowledged, so the result 0 must come from the driver's own check of
    // the access point name. Unlike the password, that text is not escaped but turned down.
    refused.Answer([](const std::string&) { return Reply::Ack; });
    refused.profile->Correction.Mode = G2Base::LINK_GSM;
    refused.profile->Mobile.Mode = 16;
    SetProfileText(refused.profile->GSM.APN, "apn,\"x\"");
    EXPECT_EQ(refused.driver.SetupDataLink(1, 0, nullptr), 0);
    for (const std::string& command : refused.Sent())
        EXPECT_EQ(command.find("setCellular"), std::string::npos) << command;
}

// A null base port means that SetBaseMode must return 0 for that link. A null rover input only
// means that no input command is checked. The rover call follows on the same driver, so it must
// succeed even after a base that was turned down.
TEST(Altus2Link, BasePortsRoverInputsAndLinkRows)
{
    const struct {
        int kind, network;
        const char* basePort;   // null: no base
        const char* roverInput;
        int rows;
    } cases[] = {
        {G2Base::LINK_RECEIVER, 1, "COM1", "setDataInOut, COM1, RTCMv3", 103},
        {G2Base::LINK_GSM, 2, "DCL1", "setDataInOut, DCL1, RTCMv3", 119},
        {G2Base::LINK_GSM, 4, nullptr, "setDataInOut, IPR1, RTCMv3", 119},
        {G2Base::LINK_GSM, 512, "NTR1", nullptr, 119},
        {G2Base::LINK_INTERNET, 1, nullptr, "setDataInOut, BT01, auto", 103},
    };
    for (const auto& c : cases) {
        Altus2Rig rig(0x00010004);
        rig.Answer([](const std::string&) { return Reply::Ack; });
        rig.profile->Correction.Mode = c.kind;
        rig.profile->Correction.Message = 2;
        rig.profile->Mobile.Mode = c.network;
        // The fourth argument, 7, is the number expected back in setRTCMv3Formatting.
        EXPECT_EQ(rig.driver.SetBaseMode(1, 2, 3, 7, 2), c.basePort ? 1 : 0) << c.kind << " " << c.network;
        auto sent = rig.Sent();
        if (c.basePort) {
            EXPECT_TRUE(A2Has(sent, std::string("setDataInOut, ") + c.basePort + ", auto, RTCMv3"));
            EXPECT_TRUE(A2Has(sent, "setRTCMv3Formatting, 7"));
        }
        EXPECT_EQ(rig.driver.SetRoverMode(2), 1);
        sent = rig.Sent();
        EXPECT_TRUE(A2Has(sent, "fwd,Gnss_receiver,setRTCMv3Usage, all"));
        if (c.roverInput)
            EXPECT_TRUE(A2Has(sent, c.roverInput)) << c.roverInput;
        EXPECT_EQ(rig.driver.DefaultAntennaId(), c.rows);
    }
}

TEST(Altus2Link, StopSendsFiveCommandsAndWaits)
{
    Altus2Rig rig(0x00010004);
    // One command in the middle is refused, to show that the remaining three are still sent and
    // that the result is nevertheless 0.
    rig.Answer([](const std::string& c) { return c == "setDynamicDNS, off" ? Reply::Nak : Reply::Ack; });
    // The link is marked as set up first, so that the 0 checked at the end proves that the stop
    // cleared it despite the refusal.
    rig.driver.SetDataLinkSetUp(1);
    EXPECT_EQ(rig.driver.StopDataLink(), 0);
    const auto pauses = rig.clock.Pauses();
    const auto sent = rig.Sent();
    const std::vector<std::string> five = {"setDataInOut, COM1, , SBF+NMEA", "setDynamicDNS, off",
                                           "setNTRIPSettings, NTR1, off", "SetCellularDataCall, off",
                                           "setCellularParameters, off, off"};
    ASSERT_GE(sent.size(), 5u);
    // The first five commands are compared in order, and more may follow them.
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 5), five);
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), DWORD(5000)), 1);
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_LinkStatus, CString(L"Disconnected"));
}

// An antenna the receiver has no model of (the user-defined one): the
// vertical height to the phase centre goes on the null antenna, so that
// the receiver reports the ground; a refusal is a failure.
TEST(Altus2Files, AntennaTheReceiverHasNoModelOfGoesAsTheHeightToThePhaseCentre)
{
    for (const Reply reply : {Reply::Ack, Reply::Nak}) {
        Altus2Rig rig(0x00010004);
        rig.Answer([reply](const std::string&) { return reply; });
        rig.profile->Antenna.Model = 100;
        // The phase centre offset is in millimetres and the height in metres: 1.8 + 60.0 / 1000 =
        // 1.8600, the vertical value expected in the command.
        rig.profile->Antenna.User0APCL1 = 60.0;
        rig.profile->Antenna.Height = 1.8;
        CString message;
        EXPECT_EQ(rig.driver.SetAntenna(message), reply == Reply::Ack ? 1 : 0);
        // A refusal shows in the result alone, and the message stays empty in both rounds.
        EXPECT_TRUE(message.IsEmpty());
        const auto sent = rig.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], "setAntennaOffset, MAIN, 0.0000, 0.0000, 1.8600, \"NULL                \", APS-3");
    }
}

TEST(Altus2Files, SeedCommentsResetAndBeams)
{
    Altus2Rig rig(0x00010004);
    rig.Answer([](const std::string&) { return Reply::Ack; });
    rig.profile->Antenna.Model = 100;   // user-defined: the height is to the reference point
    rig.profile->Antenna.Height = 1.8;
    // The seed check below relies on this height, so a different one ends the test here.
    ASSERT_NEAR(rig.config.GetAntennaHeight(2), 1.8, 1e-9);
    G2DataPosGeod seed;
    seed.m_Latitude = 59.5;
    seed.m_Longitude = 10.25;
    seed.m_Height = 100.0;
    EXPECT_EQ(rig.driver.SetPppSeed(seed, 1), 1);
    auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The seed goes out at the antenna's height, not the ground's: 100.0 + 1.8 = 101.8000.
    EXPECT_NE(sent[0].find(", 101.8000"), std::string::npos) << sent[0];

    EXPECT_EQ(rig.driver.MarkOccupation(1, "P1", "kerb"), 1);
    // Sent() is expected to give just the commands since its previous call, so the size is 1
    // again.
    sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Only the start is compared, so whatever follows the comment text is left open.
    EXPECT_EQ(sent[0].rfind("fwd,Gnss_receiver,setObserverComment, \"END_POINT;P1;kerb;", 0), 0u) << sent[0];

    EXPECT_EQ(rig.driver.ResetRtk(), 1);
    sent = rig.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "fwd,Gnss_receiver,exeResetVizFilter, all");

    char name[] = "JOB1";
    // With 1 as the second argument logging must fail before anything is sent, while 0x10 gives
    // four commands, none of which mentions an antenna.
    EXPECT_EQ(rig.driver.StartRawLogging(name, 1, 0), 0);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.driver.StartRawLogging(name, 0x10, 0), 1);
    sent = rig.Sent();
    EXPECT_EQ(sent.size(), 4u);
    for (const std::string& c : sent)
        EXPECT_EQ(c.find("ANTENNA"), std::string::npos) << c;

    // A selected beam past the list: the other commands still go, result 0.
    rig.driver.GetLBandConfig().m_Value5 = 3;
    EXPECT_EQ(rig.driver.SetLBandService(), 0);
    EXPECT_TRUE(A2Has(rig.Sent(), "setLBAS1RefStations, RTCMV, \"all\""));
}

TEST(Altus2Link, EscapesAndProviders)
{
    EXPECT_EQ(G2Altus2::EscapeQuotedText("a\"b'c$d&e,f", 200), "a%%DQb%%SQc%%DLd%%AMe%%CMf");
    EXPECT_EQ(G2Altus2::EscapeQuotedText("plain", 200), "plain");
    // The limit counts one place for the terminator, so 4 leaves room for three characters.
    EXPECT_EQ(G2Altus2::EscapeQuotedText("abcdef", 4), "abc");
    EXPECT_STREQ(G2Altus2::DynamicDnsWord(1), "dyndns.org");
    EXPECT_STREQ(G2Altus2::DynamicDnsWord(2), "no-ip.com");
    // An unknown provider gives an empty string, not a null pointer.
    EXPECT_STREQ(G2Altus2::DynamicDnsWord(3), "");
}

}   // namespace
