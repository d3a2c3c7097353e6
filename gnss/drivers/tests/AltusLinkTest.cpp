// The Halvorind-command driver's correction link on the driver's clock: the
// power board's 20 s between switches, the outside-tool link, the profile
// adjusted for the internal modem, the three modem dialects (SIM, signal,
// data call, services), the restart of an IP server, the caster's source
// table and NTRIP stream through the modem, and the texts the modem's
// commands cannot carry.
#include "AltusRig.h"
#include "LoadStr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace altustest;
using drvscript::Reply;

// The comparison is on the whole string, so a command that differs by one blank or quote counts as
// not sent.
int LkCount(const std::vector<std::string>& sent, const std::string& command)
{
    return int(std::count(sent.begin(), sent.end(), command));
}

bool LkHas(const std::vector<std::string>& sent, const std::string& command) { return LkCount(sent, command) > 0; }

// Gives the position of the first occurrence, or -1 if the command was not sent. An order check
// between two positions says something only when both commands are known to be present.
int LkIndex(const std::vector<std::string>& sent, const std::string& command)
{
    const auto it = std::find(sent.begin(), sent.end(), command);
    return it == sent.end() ? -1 : int(it - sent.begin());
}

// A receiver with its modem: every command accepted, the modem's answers
// fed to the parser first (the identification of "ati7", the SIM state).
struct LkModem {
    explicit LkModem(AltusRig& receiver) : rig(receiver) {}
    AltusRig& rig;
    std::string module = "H24";
    std::string sim = "READY";
    // Commands in this list are answered with a Nak; the text must match exactly.
    std::vector<std::string> refused;

    // The modem's text is fed to the parser inside the call, before the Ack is returned, so the
    // driver has already read the answer when its command completes.
    Reply operator()(const std::string& command)
    {
        // Checked before the answers below, so a refused command also leaves no answer text in the
        // parser.
        if (std::find(refused.begin(), refused.end(), command) != refused.end())
            return Reply::Nak;
        if (command == "ati7")
            rig.driver.Feed("OEM Module " + module + " Rev 5");
        if (command == "at+cpin?")
            rig.driver.Feed("+CPIN: " + sim);
        // Only this exact form of the call yields an address. A G24 module is called with the APN
        // and login in the command and gets a bare Ack.
        if (command == "at+mipcall=1,1,1")
            rig.driver.Feed("+MIPCALL: 1,1,\"10.1.2.3\"");
        return Reply::Ack;
    }
};

// A profile with the receiver's own modem as the correction link.
void LkUseModem(AltusRig& rig, int mobileMode = 1)
{
    // The addresses, ports and texts set here reappear literally in the commands the tests look
    // for, such as 7001 in the server's open command and ALTUS in the stream request. Changing one
    // means changing those expectations too.
    rig.profile->Correction.Mode = G2Base::LINK_GSM;
    rig.profile->Correction.Port.Port = 1;
    rig.profile->Correction.Port.Baud = 115200;
    // The tests use 1 for a rover on the caster, 4 for a direct connection to the Network address,
    // 0x10 for sending to the caster, 0x40 for the NetServer relay and 0x80 for waiting as an IP
    // server.
    rig.profile->Mobile.Mode = mobileMode;
    SetProfileText(rig.profile->GSM.APN, "internet.example");
    SetProfileText(rig.profile->GSM.PIN, "1234");
    SetProfileText(rig.profile->NTRIP.IPAddress, "127.0.0.1");
    rig.profile->NTRIP.Port = 2101;
    SetProfileText(rig.profile->NTRIP.CasterMountpoint, "ALTUS");
    SetProfileText(rig.profile->NTRIP.Password, "pw");
    rig.profile->Network.Port = 7001;
}

// The receiver with its modem, answering, on a modem profile.
struct LkModemRig {
    // The rig keeps a reference to the modem and the modem one to the rig, so this object has to
    // stay where it was built; a copy would still point into the first.
    explicit LkModemRig(unsigned model, int mobileMode = 1, const std::string& module = "H24") : rig(model)
    {
        modem.module = module;
        // Passed by reference so that a test can change the SIM state or the refused commands
        // after construction and the rig sees it. A plain copy would go on answering READY.
        rig.Answer(std::ref(modem));
        LkUseModem(rig, mobileMode);
    }
    AltusRig rig;
    // Declared after the rig because it binds to it; members are built in this order, and both
    // exist before the constructor's body runs.
    LkModem modem{rig};
};

// Switches once on a fresh driver, then three more times after a known time, and reads the waiting
// time from the rig's clock, so no real time passes.
TEST(AltusLink, PowerBoardKeepsTwentySecondsBetweenSwitches)
{
    AltusRig rig;
    rig.Answer([](const std::string&) { return Reply::Ack; });
    ASSERT_EQ(rig.driver.SetPowerBoardSwitch(1), 1);
    const auto first = rig.Sent();
    EXPECT_TRUE(LkHas(first, "#PSPO,1"));
    // The port to the board must be joined directly before the switch command, with nothing in
    // between.
    EXPECT_EQ(LkIndex(first, "setDataInOut, COM3, DC2, DC1") + 1, LkIndex(first, "#PSPO,1"));
    // Nothing reported the ports' protocols: both come back to commands.
    EXPECT_TRUE(LkHas(first, "setDataInOut, COM3, CMD, SBF+NMEA"));
    EXPECT_TRUE(LkHas(first, "setDataInOut, COM1, CMD, SBF+NMEA"));
    const auto noPause = rig.clock.Pauses();
    // A first switch has no earlier one to keep its distance from, so no long pause may appear.
    EXPECT_EQ(std::count(noPause.begin(), noPause.end(), DWORD(15000)), 0);

    // The time counts from the switch of the case before: 5000 ms later leaves 20000 - 5000 =
    // 15000 to wait, 25000 ms is past the limit, and 19999 ms still costs the last millisecond.
    const struct {
        DWORD after;
        DWORD wait;   // 0: none
    } cases[] = {{5000, 15000}, {25000, 0}, {19999, 1}};
    for (const auto& c : cases) {
        rig.clock.Clear();
        rig.clock.Advance(c.after);
        EXPECT_EQ(rig.driver.SetPowerBoardSwitch(0), 1);
        const auto pauses = rig.clock.Pauses();
        // The whole list of pauses is compared, so any additional pause fails the case as well.
        EXPECT_EQ(pauses, c.wait ? std::vector<DWORD>{c.wait} : std::vector<DWORD>{}) << c.after;
        EXPECT_TRUE(LkHas(rig.Sent(), "#PSPO,0"));
    }
}

// Each pattern sets the three lines GP1 to GP3 in order, one command per line. The same rig then
// has its switch command refused.
TEST(AltusLink, GpioPatternsAndRefusedSwitch)
{
    AltusRig rig;
    rig.Answer([](const std::string& c) { return c == "#PSPO,1" ? Reply::Nak : Reply::Ack; });
    const std::map<int, std::vector<std::string>> patterns = {
        {0, {"LevelHigh", "LevelLow", "LevelLow"}},
        {1, {"LevelLow", "LevelHigh", "LevelHigh"}},
        {2, {"LevelHigh", "LevelHigh", "LevelHigh"}},
        {3, {"LevelLow", "LevelLow", "LevelHigh"}},
    };
    for (const auto& [pattern, levels] : patterns) {
        EXPECT_EQ(rig.driver.SetGpioPattern(pattern), 1);
        // Reading the sent commands also empties the record, which is why each pass can expect
        // exactly three.
        const auto sent = rig.Sent();
        ASSERT_EQ(sent.size(), 3u);
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(sent[line], "setGPIOFunctionality, GP" + std::to_string(line + 1) + ", Output, none, " +
                                      levels[line]);
    }
    // A pattern outside 0 to 3 is reported as done, yet no command goes out.
    EXPECT_EQ(rig.driver.SetGpioPattern(7), 1);
    EXPECT_TRUE(rig.Sent().empty());
    // A refused switch still ends the joined mode and gives the ports back.
    EXPECT_EQ(rig.driver.SetPowerBoardSwitch(1), 0);
    const auto sent = rig.Sent();
    EXPECT_TRUE(LkHas(sent, "SSSSSSSSSS"));
    EXPECT_TRUE(LkHas(sent, "setDataInOut, COM1, CMD, SBF+NMEA"));
}

// With this link mode the driver powers the link and leaves COM3 joined through, so none of the
// rover's own setup may follow.
TEST(AltusLink, OutsideToolLeavesThePassThroughOn)
{
    AltusRig rig;
    rig.Answer([](const std::string&) { return Reply::Ack; });
    // Only the top bit is set; the cast is needed because the field is an int and the value lies
    // above its positive range.
    rig.profile->Correction.Mode = int(0x80000000u);
    rig.profile->Correction.Port.Port = 0;
    rig.profile->Correction.Port.Baud = 9600;
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
    const auto sent = rig.Sent();
    EXPECT_TRUE(LkHas(sent, "setCOMSettings, COM2, baud115200, bits8, No, bit1, RTS|CTS"));
    ASSERT_FALSE(sent.empty());
    // It has to be the last command: anything sent after it, such as the return to CMD, would end
    // the path the tool works through.
    EXPECT_EQ(sent.back(), "setDataInOut, COM3, DC2, DC1");
    EXPECT_FALSE(LkHas(sent, "setPVTMode, Rover"));
    EXPECT_FALSE(LkHas(sent, "setSBFOutput, Stream6, COM3, BaseStation+InputLink, Onchange"));
    EXPECT_EQ(rig.scope.services.result, CString(L"The internal UHF is ready for ZADireza."));
    // The tool's port values are not saved.
    EXPECT_EQ(rig.scope.services.saves.load(), 0);
    // The profile was given 9600, but the active one ends at 115200, with no save counted.
    EXPECT_EQ(rig.config.GetActiveProfile()->Correction.Port.Baud, 115200);
}

// The profile starts with 9600 and flow 1 on port 2. The rate and the model's own flow value must
// reach the active profile with exactly one save, and the port command must carry the same
// settings.
TEST(AltusLink, ModemPortSavesItsRateAndFlowFirst)
{
    // Flow 2 becomes the word RTS|CTS, while 0 and 1 both give none. The third case keeps the flow
    // value it started with, so only its rate changes.
    const struct {
        unsigned model;
        int flow;
        const char* word;
    } cases[] = {{0x00010001, 0, "none"}, {0x80200002, 2, "RTS|CTS"}, {0x80200008, 1, "none"}};
    for (const auto& c : cases) {
        LkModemRig lk(c.model, 1);
        AltusRig& rig = lk.rig;
        rig.profile->Correction.Port.Port = 2;
        rig.profile->Correction.Port.Baud = 9600;
        rig.profile->Correction.Port.Flow = 1;
        rig.driver.SetupDataLink(1, 0, nullptr);
        EXPECT_EQ(rig.scope.services.saves.load(), 1) << std::hex << c.model;
        EXPECT_EQ(rig.config.GetActiveProfile()->Correction.Port.Baud, 115200);
        EXPECT_EQ(rig.config.GetActiveProfile()->Correction.Port.Flow, c.flow);
        EXPECT_TRUE(LkHas(rig.Sent(), std::string("setCOMSettings, COM2, baud115200, bits8, No, bit1, ") + c.word))
            << std::hex << c.model;
    }
}

// The modem goes on asking for the PIN, so the driver polls until it gives up. A SIM blocks itself
// after a few wrong PINs, which is why thirty polls may carry only one PIN.
TEST(AltusLink, H24SimPinIsSentOnceAndThirtyRoundsFail)
{
    LkModemRig lk(0x80200002);
    AltusRig& rig = lk.rig;
    lk.modem.sim = "SIM PIN";
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
    const auto sent = rig.Sent();
    EXPECT_EQ(LkCount(sent, "at+cpin?"), 30);
    EXPECT_EQ(LkCount(sent, "at+cpin=\"1234\""), 1);
    // The signal query comes after the SIM step, so its absence shows that the setup stopped
    // there.
    EXPECT_FALSE(LkHas(sent, "at+csq"));
    const auto errors = rig.scope.services.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), CString(L"The SIM is not ready with the supplied PIN."));
    // The end of the modem part: the join ended, the board switched off,
    // and the outputs are back.
    const int off = LkIndex(sent, "#PSPO,0");
    // The first switch-off is the one found, so this also rules out one before the PIN was tried.
    EXPECT_GT(off, LkIndex(sent, "at+cpin=\"1234\""));
    EXPECT_EQ(sent.back(), "setSBFOutput, Stream6, COM3, +LBandTrackerStatus+LBAS1DecoderStatus, Onchange");
}

// Checks where each module kind takes its login. H24 gets a separate authentication command with
// the password ahead of the user name, G24 gets both inside the call, and C24 fails before the
// signal query.
TEST(AltusLink, H24DataCallAuthenticationAndModuleKinds)
{
    const struct {
        std::string module, user, password, auth;
        int result;
    } cases[] = {
        {"H24", "", "", "at+mpauth=1,0", 1},
        {"H24", "surveyor", "secret", "at+mpauth=1,1,\"secret\",\"surveyor\"", 1},
        {"G24", "surveyor", "secret", "", 1},
        {"C24", "", "", "", 0},
    };
    for (const auto& c : cases) {
        LkModemRig lk(0x80200002, 1, c.module);
        AltusRig& rig = lk.rig;
        SetProfileText(rig.profile->GSM.Username, c.user.c_str());
        SetProfileText(rig.profile->GSM.Password, c.password.c_str());
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), c.result) << c.module << c.user;
        const auto sent = rig.Sent();
        // An empty entry means that this kind has no separate authentication, so the order and
        // address checks apply to the H24 rows only.
        if (!c.auth.empty()) {
            EXPECT_TRUE(LkHas(sent, c.auth));
            // Authentication, then the context with the APN, then the call: the call uses what the
            // two before it have set.
            EXPECT_LT(LkIndex(sent, c.auth), LkIndex(sent, "at+cgdcont=1,\"IP\",\"internet.example\""));
            EXPECT_LT(LkIndex(sent, "at+cgdcont=1,\"IP\",\"internet.example\""), LkIndex(sent, "at+mipcall=1,1,1"));
            // This address comes from the +MIPCALL line the modem fed, not from the profile.
            EXPECT_EQ(rig.driver.Working().m_Correction.m_ServerHost, CString(L"10.1.2.3"));
        }
        if (c.module == "G24") {
            EXPECT_TRUE(LkHas(sent, "at+mipcall=1,\"internet.example\",\"surveyor\",\"secret\""));
        }
        if (c.result == 1) {
            EXPECT_TRUE(LkHas(sent, "setPVTMode, Rover"));
            EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
        } else {
            EXPECT_FALSE(LkHas(sent, "at+csq"));
        }
    }
}

// This model speaks its own command set and reports kind 1. It names the context type ipv4 instead
// of IP, gives the login in at*enad and connects to the Network address on port 7001. The PIN is
// expected although the modem's SIM state is READY.
TEST(AltusLink, FirstModuleDialect)
{
    LkModemRig lk(0x00010001, 4);
    AltusRig& rig = lk.rig;
    SetProfileText(rig.profile->Network.IPAddress, "192.0.2.7");
    SetProfileText(rig.profile->GSM.Username, "u");
    SetProfileText(rig.profile->GSM.Password, "p");
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.GetModemKind(), 1);
    const auto pauses = rig.clock.Pauses();
    const auto sent = rig.Sent();
    for (const char* command : {"ate0", "at+cpin=\"1234\"", "at*e2est=2", "at*e2ips=2,8,2,1020,1,64",
                                "at+cgdcont=1,\"ipv4\",\"internet.example\"", "at*enad=1,\"GPRS 1\",\"u\",\"p\",1",
                                "at+csq", "at*e2ipa=1,1", "at*e2ipc", "at*e2ipo=1,\"192.0.2.7\",7001"})
        EXPECT_TRUE(LkHas(sent, command)) << command;
    // One pause of 15 s belongs to this setup; a second would lengthen every start.
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), DWORD(15000)), 1);
}

// Runs the same server setup twice. A normal start closes any old connection right before opening,
// asks for the SIM and shows the address; a restart does none of these and leaves the result text
// empty.
TEST(AltusLink, IpServerRestartKeepsQuiet)
{
    for (int restart : {0, 1}) {
        LkModemRig lk(0x80200002, 0x80);
        AltusRig& rig = lk.rig;
        rig.driver.SetReconnecting(restart);
        EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1) << restart;
        const auto sent = rig.Sent();
        const int open = LkIndex(sent, "at+mipopen=1,1,7001,\"0.0.0.0\",0,0,1,0");
        ASSERT_GE(open, 0);
        EXPECT_EQ(sent[open - 1] == "at+mipclose=1", restart == 0) << restart;
        EXPECT_EQ(LkHas(sent, "at+cpin?"), restart == 0);
        EXPECT_EQ(rig.driver.Working().m_Correction.m_LinkStatus, CString(L"Waiting for connection"));
        EXPECT_EQ(rig.scope.services.result.Find(L"10.1.2.3") >= 0, restart == 0) << restart;
        EXPECT_EQ(rig.scope.services.result.IsEmpty(), restart == 1) << restart;
    }
}

// The module identifies itself as G24 during the setup, and the server mode is then refused with
// an error from the string table.
TEST(AltusLink, G24CannotServe)
{
    LkModemRig lk(0x80200002, 0x80, "G24");
    AltusRig& rig = lk.rig;
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 0);
    const auto errors = rig.scope.services.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), CString(CLoadStr(26656)));
}

// Here the caster connection is refused during a restart. The setup still returns 1, so a caller
// learns of the failure from the link status and not from the result.
TEST(AltusLink, FailedRestartOnlyMarksTheLink)
{
    LkModemRig lk(0x80200002, 0x10);
    AltusRig& rig = lk.rig;
    lk.modem.refused = {"at+mipopen=1,1,8001,\"127.0.0.1\",2101,0,1,0"};
    rig.driver.SetReconnecting(1);
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_LinkStatus, CString(L"Restart failed"));
}

// The request carries the password and the mountpoint from the profile, and the connection goes to
// the caster's address and port.
TEST(AltusLink, NtripServerThroughTheModem)
{
    LkModemRig lk(0x80200002, 0x10);
    AltusRig& rig = lk.rig;
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    const auto sent = rig.Sent();
    EXPECT_TRUE(LkHas(sent, "at+mipopen=1,1,8001,\"127.0.0.1\",2101,0,1,0"));
    EXPECT_TRUE(LkHas(sent, "SOURCE pw /ALTUS\r\nSource-Agent: NTRIP Tessarine"));
}

// Type 1 fetches the base's data and needs a login; type 2 delivers data and works without one.
TEST(AltusLink, RelayServerNeedsItsLogin)
{
    const struct {
        int type;
        bool login;
        int result;
        const char* request;   // how the request to the relay begins
    } cases[] = {{1, false, 0, nullptr}, {1, true, 1, "GET /BASE7 HTTP/1.0"}, {2, false, 1, "SOURCE "}};
    for (const auto& c : cases) {
        LkModemRig lk(0x80200002, 0x40);
        AltusRig& rig = lk.rig;
        SetProfileText(rig.profile->NetServer.IPAddress, "192.0.2.9");
        rig.profile->NetServer.Port = 9000;
        SetProfileText(rig.profile->NetServer.BaseID, "BASE7");
        if (c.login)
            rig.driver.GetInternet()->SetFixedAuthCredentials("relay", "word");
        EXPECT_EQ(rig.driver.SetupDataLink(c.type, 0, nullptr), c.result) << c.type << c.login;
        const auto sent = rig.Sent();
        // Expected in all three cases, so the connection is opened even where the login is
        // lacking.
        EXPECT_TRUE(LkHas(sent, "at+mipopen=1,1,8001,\"192.0.2.9\",9000,0,1,0"));
        if (!c.request) {
            const auto errors = rig.scope.services.Errors();
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front(), CString(CLoadStr(77102)));
            continue;
        }
        const std::string begins = c.request;
        // Searching backwards from position 0 is a test of how the text begins; the base's id may
        // stand anywhere after that.
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const std::string& s) {
            return s.rfind(begins, 0) == 0 && s.find("BASE7") != std::string::npos;
        })) << begins;
    }
}

// A quote would end the APN's quoted text early, a line break would begin a new command, and a
// comma separates fields. The second row differs only in its plain APN and must pass, so the
// refusals come from the text or the rate.
TEST(AltusLink, RefusedTextsAndRatesSendNothingToTheModem)
{
    const struct {
        const char* apn;
        const char* host;
        int baud;
        // What the first error has to mention; null marks the row that is accepted.
        const wchar_t* named;
    } cases[] = {
        {"apn\",\"x", "127.0.0.1", 115200, L"APN"},
        {"apn", "127.0.0.1", 115200, nullptr},
        {"apn\r\nat+cfun=0", "127.0.0.1", 115200, L"APN"},
        {"apn,2", "127.0.0.1", 115200, L"APN"},
        {"apn", "127.0.0.1", 1000, L"1000"},
    };
    for (const auto& c : cases) {
        LkModemRig lk(0x80200002, 1);
        AltusRig& rig = lk.rig;
        SetProfileText(rig.profile->GSM.APN, c.apn);
        rig.profile->Correction.Port.Baud = c.baud;
        const int result = rig.driver.SetupDataLink(1, 0, nullptr);
        const auto sent = rig.Sent();
        if (!c.named) {
            EXPECT_EQ(result, 1);
            continue;
        }
        EXPECT_EQ(result, 0) << c.apn;
        // Without the escape sequence no dialogue with the modem has begun.
        EXPECT_FALSE(LkHas(sent, "+++")) << c.apn;
        const auto errors = rig.scope.services.Errors();
        ASSERT_FALSE(errors.empty()) << c.apn;
        EXPECT_NE(errors.front().Find(c.named), -1) << c.apn;
        // The outputs are back after the refusal.
        EXPECT_EQ(sent.back(), "setSBFOutput, Stream6, COM3, +LBandTrackerStatus+LBAS1DecoderStatus, Onchange");
    }
}

// Goes through the three ways a table request can end, then connects to a mountpoint.
TEST(AltusLink, SourceTableAndStreamThroughTheModem)
{
    LkModemRig lk(0x80200002, 1);
    AltusRig& rig = lk.rig;
    // A table already there: nothing goes to the modem.
    G2DataNTRIPMountpoint record;
    record.m_Mountpoint = L"ALTUS";
    rig.driver.GetSourceTable()->AddMountpoint(record);
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    // Every command sent in this step must be one that sets the SBF outputs.
    for (const std::string& c : rig.Sent())
        EXPECT_EQ(c.rfind("setSBFOutput", 0), 0u) << c;
    // Unknown modem: no link.
    rig.driver.GetSourceTable()->RemoveAll();
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 0);
    // Drops what the failed request sent, so that the next check sees its own commands only.
    rig.Sent();

    // Sets the kind that an H24 answer would give, since this test does no link setup that asks
    // for it.
    rig.driver.SetModemKind(4);
    rig.clock.Clear();
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    auto sent = rig.Sent();
    EXPECT_TRUE(LkHas(sent, "GET / HTTP/1.0\r\nUser-Agent: NTRIP Tessarine\r\nAccept: */*\r\nConnection: close\r\n") ||
                std::any_of(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("GET / HTTP/1.0", 0) == 0; }));

    rig.clock.Clear();
    EXPECT_EQ(rig.driver.ConnectNtrip(L"ALTUS", 0, 1), 1);
    // Timeouts and lines run in step, one entry per command, so the index found in the lines also
    // picks the timeout.
    const auto timeouts = rig.clock.Timeouts();
    sent = rig.clock.Lines();
    const int open = LkIndex(sent, "at+mipopen=1,1,8001,\"127.0.0.1\",2101,0,1,0");
    ASSERT_GE(open, 0);
    // Opening a connection over the mobile network gets 150 s.
    EXPECT_EQ(timeouts[open], DWORD(150000));
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& s) { return s.rfind("GET /ALTUS HTTP", 0) == 0; }));
    EXPECT_TRUE(LkHas(sent, "setNMEAOutput, Stream8, COM2, GGA, sec5"));
    EXPECT_TRUE(LkHas(sent, "setPVTMode, Rover"));
}

// Stopping has an order: the modem is spoken to first, then its connection closed, and only then
// the board switched off, as a modem without power could not take the close command.
TEST(AltusLink, StopClosesTheModemConnection)
{
    LkModemRig lk(0x80200002, 1);
    AltusRig& rig = lk.rig;
    ASSERT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    // Empties the record of the setup, so the positions below refer to the stop alone.
    rig.Sent();
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    const auto sent = rig.Sent();
    const int close = LkIndex(sent, "at+mipclose=1");
    ASSERT_GE(close, 0);
    EXPECT_GT(close, LkIndex(sent, "ate0"));
    EXPECT_GT(LkIndex(sent, "#PSPO,0"), close);
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
    EXPECT_EQ(rig.driver.Working().m_Correction.m_LinkStatus, CString(L"Disconnected"));
    // Once closed, a second stop leaves the modem alone.
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_FALSE(LkHas(rig.Sent(), "at+mipclose=1"));
}

}   // namespace
