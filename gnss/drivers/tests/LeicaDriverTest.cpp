// The older Leica driver against a scripted receiver on the driver's clock:
// the sentences of the connection, the configuration and the queries, the
// correction link (radio, data call, the modem's internet, the caster
// through the receiver) and the receiver's files, in order and with their
// checksums; the 20 s waits and 3 s pauses cost no time.
#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "DriverScript.h"
#include "G2Leica.h"
#include "G2LeicaGrammar.h"
#include "GPSConfig.h"
#include "PtyWire.h"
#include "TestSupport.h"

#include <filesystem>

#include <functional>
#include <string>
#include <vector>

namespace {

using drvscript::Reply;
using Lines = std::vector<std::string>;

// Hands out the driver's own lists by reference, so a test sees what the parser stored without
// asking the receiver for it again.
class LcProbe : public drvscript::ScriptProbe<G2Leica> {
public:
    G2DataFileList& Files() { return m_FileList; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
};

// A driver, its profile and the scripted clock, wired for one test. Members are destroyed in
// reverse order, so the driver, declared last, goes before the configuration and the clock that it
// was given.
struct LcRig {
    explicit LcRig(unsigned model = G2Leica::MODEL_GPS1200)
    {
        // The clock is attached before any sentence is sent, so the very first query already goes
        // to the script and not to a port.
        driver.AttachTo(clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = 4;
        // This 15 returns in the configuration as "$PLEIS,CUT,15"; the antenna values below return
        // in the ANT and AHT sentences.
        profile->Tolerances[profile->Selected_Tolerance].SVElevation = 15;
        profile->Antenna.Model = 100;
        profile->Antenna.Height = 0.0;
        profile->Correction.Port.Port = 0;
        // The driver works on this configuration from here on. Tests change the profile afterwards
        // and expect the next call to use the new values.
        driver.SetConfig(&config);
    }
    // The polling thread is stopped before any member is destroyed, since the thread works with
    // the driver and the clock.
    ~LcRig() { driver.StopPollingThread(); }
    // Answers every sentence as `answer` says (Ack when it returns nothing
    // special), feeding the parser the receiver's reply lines first.
    void Script(std::function<Reply(const std::string& line)> answer)
    {
        // The answer is copied into the script, but what it captures by reference is not. Counters
        // and texts that a test captures must outlive the last sentence sent.
        clock.SetScript([answer](const std::string& command) {
            std::string line = command;
            // Reduces a command to its body, so scripts compare plain text: "$PLEIQ,BAT,0,200*38"
            // with its line end becomes "$PLEIQ,BAT,0,200". The cut is at the last asterisk; with
            // none, the whole line is kept.
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            return answer(line.substr(0, line.rfind('*')));
        });
    }
    // Returns the sentences since the last call, without checksums, and clears the record. Each
    // expectation therefore covers only the calls made since the one before it, and a bare call
    // throws away what a preparation sent.
    Lines Sent()
    {
        Lines lines;
        for (const std::string& l : clock.Lines())
            lines.push_back(l.substr(0, l.rfind('*')));
        clock.Clear();
        return lines;
    }
    // Puts one receiver line through the driver's parser and returns its verdict. Scripts call it
    // before returning Ack, so the data is in place when the driver learns that its query was
    // acknowledged.
    int Feed(const std::string& line) { return drvscript::FeedLine(driver, line); }

    gnsstest::ServicesScope scope;
    drvscript::ScriptClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    LcProbe driver;
};

// The wait window's error texts, as the surveyor would read them.
CString LcErrors(LcRig& rig)
{
    // One error per line. With no errors the text is empty and Find gives -1, so a search for an
    // expected message fails the test as it should.
    CString all;
    for (const CString& e : rig.scope.services.Errors())
        all += e + L"\n";
    return all;
}

// Checks the raw commands, because Sent() cuts off exactly the part that matters here.
TEST(LeicaDriver, EverySentenceCarriesItsChecksum)
{
    LcRig rig;
    rig.driver.InitConnection();
    rig.driver.SetRoverMode(-1);
    for (const std::string& c : rig.clock.Commands()) {
        // The tail is five characters, the asterisk, two digits and the line end. The length is
        // asserted first because size() - 5 on a shorter string would wrap round to a huge
        // unsigned number.
        ASSERT_GE(c.size(), 6u);
        EXPECT_EQ(c.substr(c.size() - 2), "\r\n");
        // Cuts the tail off and builds it again: the battery query has 21 characters, of which the
        // first 16 are its body.
        EXPECT_EQ(c, leica::WithChecksum(c.substr(0, c.size() - 5))) << c;
    }
    EXPECT_EQ(rig.clock.Commands().front(), "$PLEIQ,BAT,0,200*38\r\n");
}

// The same driver is first met with silence and then answered, so the test also shows that a
// failed connection can simply be tried again.
TEST(LeicaDriver, ConnectionNeedsTheBatteryAnswer)
{
    LcRig rig;
    rig.Script([](const std::string&) { return Reply::Silent; });
    EXPECT_EQ(rig.driver.InitConnection(), 0);
    rig.Script([](const std::string&) { return Reply::Ack; });
    EXPECT_EQ(rig.driver.InitConnection(), 1);
    EXPECT_EQ(rig.driver.GetPort()->GetFrameMode(), 2);
}

TEST(LeicaDriver, ConfigurationOfASystem500AndOfAGps1200)
{
    // The part that both models share, in the order of sending. Each model puts its own sentences
    // in front and ends with the CFG,64 sentence, whose value depends on the options reply.
    const Lines common = {"$PLEIS,PUR,4",
                          "$PLEIS,CFG,16,0",
                          "$PLEIS,ANT,0,AT502 Tripod,0,0,0,0,0,0,0,0,0",
                          "$PLEIS,ANT,0,Leica,Leica,0,0,0,0,0,0,0,0",
                          "$PLEIS,AHT,0,0,0",
                          "$PLEIS,AHT,2,0,0",
                          "$PLEIS,CUT,15",
                          "$PLEIQ,INF,0,200,0,5",
                          "$PLEIQ,INF,0,200,2,5",
                          "$PLEIQ,INF,0,200,2,12",
                          "$PLEIQ,BAT,0,200"};
    {
        LcRig rig(G2Leica::MODEL_SR530);
        rig.profile->PortID = 1;
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        Lines expected = {"$PLEIS,RPP,2", "$PLEIS,STP,0,0"};
        expected.insert(expected.end(), common.begin(), common.end());
        // No options reply was fed in this case, so the driver knows of no GLONASS and the
        // configuration ends with 0.
        expected.push_back("$PLEIS,CFG,64,0");
        EXPECT_EQ(rig.Sent(), expected);
        EXPECT_EQ(rig.driver.GetPort()->InactivityNotices, 1);
    }
    {
        // The configuration set is refused once: created, then selected
        // again. The options report GLONASS, so it is switched on.
        LcRig rig(G2Leica::MODEL_GPS1200);
        // The counter is touched only for the CNF sentence, as && stops at the first false part.
        // The first CNF finds 1 and is refused, the second finds 0 and is acknowledged.
        int refusals = 1;
        rig.Script([&](const std::string& line) {
            if (line == "$PLEIS,CNF,Veltrana" && refusals-- > 0)
                return Reply::Nak;
            // The options must be parsed before the acknowledgement ends this query, because the
            // closing CFG,64 sentence is chosen from them.
            if (line == "$PLEIQ,INF,0,200,2,12")
                rig.Feed("$PLEIR,INF,10,777,12,0,1*00");
            return Reply::Ack;
        });
        EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
        Lines expected = {"$PLEIS,STP,0,0", "$PLEIS,CNF,Veltrana", "$PLEIS,SCC,1,Veltrana,Veltrano Tessarine,Veltrano",
                          "$PLEIS,CNF,Veltrana"};
        expected.insert(expected.end(), common.begin(), common.end());
        expected.push_back("$PLEIS,CFG,64,1");
        EXPECT_EQ(rig.Sent(), expected);
    }
}

TEST(LeicaDriver, QueriesAndSettings)
{
    LcRig rig(G2Leica::MODEL_GPS900);
    // 9 ends as CFG,64,1 and 4 as CFG,64,0. The value read back below is the last one set.
    EXPECT_EQ(rig.driver.SetConstellations(9), 1);
    EXPECT_EQ(rig.driver.SetConstellations(4), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,CFG,64,1", "$PLEIS,CFG,64,0"}));
    int systems = 0;
    rig.driver.GetConstellations(systems);
    EXPECT_EQ(systems, 4);

    EXPECT_EQ(rig.driver.RequestSatelliteInfo(0), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIQ,SVP,0,200,0"}));
    // The older model's query has one field fewer; the trailing 0 belongs to the newer models'
    // form.
    LcRig older(G2Leica::MODEL_SR520);
    EXPECT_EQ(older.driver.RequestSatelliteInfo(0), 1);
    EXPECT_EQ(older.Sent(), (Lines{"$PLEIQ,SVP,0,200"}));

    // Without the poller the base information is not asked.
    EXPECT_EQ(rig.driver.QueryBaseInfo(), 1);
    // Asking nothing still counts as success: the call returned 1 with an empty record.
    EXPECT_TRUE(rig.Sent().empty());

    // A refused stop of the outputs still powers the receiver off.
    rig.Script([](const std::string& line) { return line == "$PLEIS,STP,0,0" ? Reply::Nak : Reply::Ack; });
    // The result is 0 although the power sentence was acknowledged, so one refused step is enough
    // to report failure without cutting the sequence short.
    EXPECT_EQ(rig.driver.Shutdown(1, 1), 0);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0", "$PLEIS,PWR,0"}));
    rig.Script([](const std::string&) { return Reply::Ack; });
    EXPECT_EQ(rig.driver.Shutdown(1, 1), 1);
}

TEST(LeicaDriver, PollerAsksCorrectionsAndPositionEverySecond)
{
    LcRig rig;
    EXPECT_EQ(rig.driver.StartDataOutput(), 1);
    EXPECT_EQ(rig.driver.IsPollingOn(), 1);
    EXPECT_TRUE(rig.driver.IsPolling());
    // The thread is stopped by hand before the record is examined, so it can't add queries of its
    // own. The output flag is then still cleared by StopDataOutput().
    rig.driver.StopPollingThread();
    EXPECT_EQ(rig.driver.StopDataOutput(), 1);
    EXPECT_EQ(rig.driver.IsPollingOn(), 0);
    EXPECT_FALSE(rig.driver.IsPolling());
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0"}));
}

// ---- Correction link ----

TEST(LeicaLink, RoverWithRtcm3OverARadio)
{
    // Profile ports are not sent as they stand. In these tests 0 is sent as 1, 1 as 2, 2 as 3, but
    // 4 as 13.
    LcRig rig(G2Leica::MODEL_GPS1200);
    rig.profile->Correction.Mode = G2Base::LINK_RADIO;
    rig.profile->Correction.Port.Port = 0;
    rig.profile->Correction.Message = 2;
    rig.profile->Radio.Model = 4;
    rig.profile->Radio.Channel = 3;
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    // The link tests stop the poller before reading the record, whether the set-up succeeded or
    // not, so only the set-up's own sentences are compared.
    rig.driver.StopPollingThread();
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0", "$PLEIS,NET,100,1,0,0", "$PLEIS,DPM,101,PacificCrest PDL,1",
                                 "$PLEIS,RTK,1,13,1,65535,65535,0,0,4,1", "$PLEIS,DCT,1,PacificCrest PDL,1,3"}));
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 1);
    // The text shows the receiver's port number, 1, and not the 0 of the profile.
    EXPECT_EQ(rig.driver.GetCorrectionPortText(), "1");
}

TEST(LeicaLink, ReferenceWithCmrOverARadio)
{
    // The base case. The first argument of SetupDataLink() is 2 for a base and 1 for a rover, and
    // the base's sentence carries its position.
    LcRig rig(G2Leica::MODEL_GPS900);
    rig.profile->Mode = 16;
    rig.profile->Correction.Mode = G2Base::LINK_RADIO;
    rig.profile->Correction.Port.Port = 0;
    rig.profile->Correction.Message = 4;
    rig.profile->Radio.Model = 0x40;
    rig.profile->Reference.ID = 12;
    // Latitude -33.5 is sent as -3330, 33 degrees and 30 minutes. Longitude -0.12 has zero whole
    // degrees and 7.2 minutes, so its sign must come from the angle itself: -007.2.
    rig.profile->Reference.Latitude = -33.5;
    rig.profile->Reference.Longitude = -0.12;
    rig.profile->Reference.Height = 20.0;
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    rig.driver.StopPollingThread();
    const Lines sent = rig.Sent();
    // An assertion and not an expectation, since the indices up to 5 below would read past a
    // shorter list.
    ASSERT_EQ(sent.size(), 6u);
    // A GPS900's radio port field is 0 in the RTK sentence only.
    EXPECT_EQ(sent[3], "$PLEIS,RTK,0,9,0,12,12,0,0,0,-3330.0000000000,-007.2000000000,20.000,3,0,12,15,4");
    EXPECT_EQ(sent[4], "$PLEIS,DCT,1,|Satelline 3AS,1,0");
    EXPECT_EQ(sent[5], "$PLEIS,POB");
}

// A refusal and a silence are treated differently: a refused dial is repeated up to five dials in
// all, an unanswered one ends the attempt at once. Either way the link fails and the error quotes
// the dial sentence.
TEST(LeicaLink, DialRetriesAndRefusalsFailTheLink)
{
    struct Case {
        const char* what;
        Reply dial;
        std::size_t dials;
    };
    const Case cases[] = {{"refused five times", Reply::Nak, 5}, {"no answer once", Reply::Silent, 1}};
    for (const Case& c : cases) {
        LcRig rig;
        rig.profile->Correction.Mode = G2Base::LINK_RADIO;
        rig.profile->Correction.Message = 2;
        rig.profile->Radio.Model = 0x80;
        // rfind with position 0 can match only at the start, so this is a prefix test that holds
        // whatever radio and channel follow.
        rig.Script([&](const std::string& line) { return line.rfind("$PLEIS,DCT", 0) == 0 ? c.dial : Reply::Ack; });
        EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0) << c.what;
        rig.driver.StopPollingThread();
        std::size_t dials = 0;
        for (const std::string& l : rig.Sent())
            dials += l.rfind("$PLEIS,DCT", 0) == 0;
        EXPECT_EQ(dials, c.dials) << c.what;
        EXPECT_NE(LcErrors(rig).Find(L"$PLEIS,DCT,1,Intuicom 1200 DL,1,0"), -1) << c.what;
    }
    // The radio's set-up refused: the link fails naming what was refused.
    LcRig rig;
    rig.profile->Correction.Mode = G2Base::LINK_RADIO;
    rig.profile->Radio.Model = 0x80;
    // Here the dial would be acknowledged. The refusal comes earlier, at the DPM sentence, and
    // must already fail the link.
    rig.Script([](const std::string& line) { return line.rfind("$PLEIS,DPM", 0) == 0 ? Reply::Nak : Reply::Ack; });
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    EXPECT_NE(LcErrors(rig).Find(L"refused"), -1);
}

TEST(LeicaLink, ValuesOutsideTheTablesSendNothing)
{
    // One unusable profile value per case. `mode` is the set-up's first argument, and `named` is
    // the error text to look for, or null where the case checks no text.
    struct Case {
        const char* what;
        std::function<void(structProfileG2&)> set;
        int mode;
        const wchar_t* named;
    };
    const Case cases[] = {
        {"radio model", [](structProfileG2& p) { p.Correction.Mode = 4; p.Radio.Model = 8; }, 1, L"radio model 8"},
        {"modem type", [](structProfileG2& p) { p.Correction.Mode = 8; p.Mobile.ModelSubType = 3; }, 1, L"modem type 3"},
        {"data rate",
         [](structProfileG2& p) {
             // Mode 2 is the data call. Rate 3 is refused here, while the data call further down
             // is set up with rate 7.
             p.Correction.Mode = 8;
             p.Mobile.Mode = 2;
             p.GSM.DataRate = 3;
         },
         1, L"data rate 3"},
        {"RTCM 2 set of a base",
         [](structProfileG2& p) {
             // The message set is checked only where it is sent, so this case is run as a base.
             p.Correction.Mode = 4;
             p.Correction.Message = 1;
             p.Correction.MsgRTCM = 8;
         },
         2, L"RTCM 2 message set 8"},
        {"modem's NTRIP on a base", [](structProfileG2& p) { p.Correction.Mode = 8; p.Mobile.Mode = 8; }, 2, nullptr},
        {"receiver port",
         [](structProfileG2& p) {
             // The radio model is a valid one, so that the port alone is at fault; 0 is the lowest
             // port these tests use.
             p.Correction.Mode = 4;
             p.Radio.Model = 4;
             p.Correction.Port.Port = -1;
         },
         1, L"receiver port -1"},
    };
    for (const Case& c : cases) {
        LcRig rig;
        c.set(*rig.profile);
        EXPECT_EQ(rig.driver.SetupDataLink(c.mode, 0, nullptr), 0) << c.what;
        rig.driver.StopPollingThread();
        // The outputs are stopped before the values are examined, so that one sentence is
        // expected. No part of the link may follow it, or the receiver would be left half
        // configured.
        EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0"})) << c.what;
        if (c.named)
            EXPECT_NE(LcErrors(rig).Find(c.named), -1) << c.what;
    }
}

// The set-up only brings the modem onto the internet and names the caster. The correction stream
// is started afterwards by ConnectNtrip(), once a mount point is chosen.
TEST(LeicaLink, NtripThroughTheReceiversModem)
{
    LcRig rig;
    structProfileG2& p = *rig.profile;
    p.Correction.Mode = 8;
    p.Correction.Port.Port = 4;
    p.Correction.Message = 2;
    p.Mobile.Mode = 8;
    p.Mobile.ModelSubType = 14;
    SetProfileText(p.GSM.APN, "internet");
    SetProfileText(p.NTRIP.IPAddress, "127.0.0.1");
    p.NTRIP.Port = 2101;
    SetProfileText(p.NTRIP.Username, "surveyor");
    SetProfileText(p.NTRIP.Password, "s3cret");
    int checks = 0;
    // The count rises only for the status query. Queries 1 and 2 are refused, the third feeds the
    // connected text and falls through to Ack; a refusal here means "ask again" and must not end
    // the set-up.
    rig.Script([&](const std::string& line) {
        if (line == "$PLEIQ,MSG,0,200,0" && ++checks == 3)
            rig.Feed("$PLEIR,MSG,0,1,0,0,Connected to the Internet*00");
        else if (line == "$PLEIQ,MSG,0,200,0")
            return Reply::Nak;
        return Reply::Ack;
    });
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    rig.driver.StopPollingThread();
    // No mount point is known yet, so NET,102 carries "temp" in its place. In that sentence the
    // password stands before the user name.
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0", "$PLEIS,DPM,112,Siemens MC75,13", "$PLEIS,NET,100,13,1,0,,",
                                 "$PLEIS,NET,101,Siemens MC75,1,0,,,internet,0,0",
                                 "$PLEIS,NET,102,5,2,0,temp,s3cret,surveyor", "$PLEIS,PRT,5,2,0,127.0.0.1,2101,0",
                                 "$PLEIQ,MSG,0,200,0", "$PLEIQ,MSG,0,200,0", "$PLEIQ,MSG,0,200,0"}));

    // The mount point: the texts of the last set-up return.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP2", 0, 0), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,CTL,128,0", "$PLEIS,NET,102,5,2,0,MP2,s3cret,surveyor",
                                 "$PLEIS,RTK,11,13,5,65535,,0,6,4,1,1,0,0", "$PLEIS,CTL,128,1"}));
    // An empty mount point means disconnect: the link is switched off and nothing switches it on
    // again, which counts as success.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"", 0, 0), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,CTL,128,0"}));

    // Texts that would break a sentence are refused, nothing sent.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP,2", 0, 0), 0);
    EXPECT_NE(LcErrors(rig).Find(L"mount point"), -1);
    // An asterisk would begin the checksum early. The new password is met without another set-up,
    // so ConnectNtrip() looks at the profile as it stands.
    SetProfileText(p.NTRIP.Password, "pa*ss");
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP2", 0, 0), 0);
    // Covers both refused calls, as the record was last cleared before the first of them. Not even
    // the switch-off sentence may go out.
    EXPECT_TRUE(rig.Sent().empty());
}

// The passwords of the modem, the caster and the correction server travel
// masked in the port's trace.
TEST(LeicaLink, PasswordsAreSecretSends)
{
    // The tracing, the terminal and the wire are declared before the rig and so outlive the driver
    // that uses them.
    drivertest::TraceEveryLink tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\LcTrace"));
    vl::links::test::Pty pty(16);
    drivertest::PtyWire wire;
    LcRig rig;
    // The path is set before the port is opened, and the directory for it already exists by then.
    rig.driver.GetPort()->TracePath = L"\\LcTrace\\TraceGNSS.txt";
    ASSERT_EQ(rig.driver.GetPort()->OpenPort(16, 115200, 8, 1, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
    wire.Start(pty.master);
    structProfileG2& p = *rig.profile;
    p.Correction.Mode = 8;
    p.Correction.Message = 2;
    p.Mobile.Mode = 4;
    SetProfileText(p.GSM.Password, "gsmsecret");
    SetProfileText(p.Network.IPAddress, "10.0.0.5");
    SetProfileText(p.Network.Password, "serversecret");
    // The result is ignored here and below. Only what reaches the trace matters, and a password is
    // written to it, or masked, as its sentence is sent.
    rig.driver.SetupDataLink(1, 0, nullptr);
    rig.driver.StopPollingThread();
    // A second set-up is needed, because the correction server and the caster belong to different
    // modes, 4 and 8.
    p.Mobile.Mode = 8;
    SetProfileText(p.NTRIP.Password, "castersecret");
    rig.driver.SetupDataLink(1, 0, nullptr);
    rig.driver.StopPollingThread();
    rig.driver.ConnectNtrip(L"MP1", 0, 0);
    // The port is closed before the trace is read, so the driver is done writing to it.
    rig.driver.GetPort()->ClosePort();
    wire.Stop();
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(L"\\LcTrace\\TraceGNSS.txt"));
    // Without this check an empty trace would pass the password checks below and prove nothing.
    EXPECT_NE(text.find("DPM,112"), std::string::npos) << "nothing traced";
    for (const char* secret : {"gsmsecret", "serversecret", "castersecret"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST(LeicaLink, TcpServerThroughTheModemAndTheDataCall)
{
    LcRig rig;
    structProfileG2& p = *rig.profile;
    p.Correction.Mode = 8;
    p.Correction.Port.Port = 1;
    p.Correction.Message = 4;
    p.Correction.Network = 2;
    p.Mobile.Mode = 4;
    p.Mobile.ModelSubType = 50;
    SetProfileText(p.GSM.Username, "gsm");
    SetProfileText(p.GSM.Password, "pw");
    SetProfileText(p.Network.IPAddress, "10.0.0.5");
    p.Network.Port = 9000;
    SetProfileText(p.Network.Username, "base");
    SetProfileText(p.Network.Password, "key");
    // The text is in lower case here and capitalised in the caster test; both must be accepted as
    // connected.
    rig.Script([&](const std::string& line) {
        if (line == "$PLEIQ,MSG,0,200,0")
            rig.Feed("$PLEIR,MSG,0,1,0,0,connected to the internet*00");
        return Reply::Ack;
    });
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    rig.driver.StopPollingThread();
    // Unlike the caster's set-up, this one sends RTK and CTL,128,1 before the connection is
    // checked, because there is no mount point to wait for.
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0", "$PLEIS,DPM,112,AirLink CDMA,2", "$PLEIS,NET,100,2,1,0,gsm,pw",
                                 "$PLEIS,NET,101,AirLink CDMA,1,0,,,,0,0", "$PLEIS,NET,102,5,0,0",
                                 "$PLEIS,PRT,5,2,0,10.0.0.5,9000,0", "$PLEIS,RTK,11,12,5,65535,,0,0,0,1,5,1,base,key,0",
                                 "$PLEIS,CTL,128,1", "$PLEIQ,MSG,0,200,0"}));

    // A data call: the rover dials its reference.
    p.Mobile.Mode = 2;
    p.Mobile.ModelSubType = 9;
    p.GSM.DataRate = 7;
    p.GSM.Protocol = 1;
    p.GSM.Element = 0;
    SetProfileText(p.Mobile.DialNumber, "+41791234567");
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 1);
    rig.driver.StopPollingThread();
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0", "$PLEIS,NET,100,2,0,0", "$PLEIS,DPM,101,Siemens MC45,2",
                                 "$PLEIS,RTK,1,12,2,65535,,0,0,0,1",
                                 "$PLEIS,DCT,2,Siemens MC45,2,+41791234567,1,0,3,0,1"}));
    // A dial number that would break the sentence.
    SetProfileText(p.Mobile.DialNumber, "0791,9");
    // The number is examined before the link is touched, so apart from the stop nothing is sent.
    EXPECT_EQ(rig.driver.SetupDataLink(1, 0, nullptr), 0);
    rig.driver.StopPollingThread();
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0"}));
}

TEST(LeicaLink, SourceTablePausesAfterEveryTenDetails)
{
    LcRig rig;
    std::string names = "$PLEIR,NET,103,25";
    for (int i = 1; i <= 25; ++i)
        names += ",M" + std::to_string(i);
    // `names` is captured by reference. Assigning a new text to it later changes the receiver's
    // answer without a new script.
    rig.Script([&](const std::string& line) {
        if (line == "$PLEIQ,NET,0,200,103")
            rig.Feed(names + "*00");
        return Reply::Ack;
    });
    EXPECT_EQ(rig.driver.GetNtripSourceTable(1), 1);
    rig.driver.StopPollingThread();
    // Both lists are copied before Sent() clears the clock.
    const std::vector<DWORD> waits = rig.clock.Pauses();
    const std::vector<DWORD> timeouts = rig.clock.Timeouts();
    const Lines sent = rig.Sent();
    // One stop, one query for the names and 25 for details make 27, so the details of entry i
    // stand at index i + 1.
    ASSERT_EQ(sent.size(), 27u);
    EXPECT_EQ(sent[2], "$PLEIQ,NET,0,200,104,M1");
    EXPECT_EQ(sent[26], "$PLEIQ,NET,0,200,104,M25");
    std::size_t pauses = 0;
    for (const DWORD ms : waits)
        pauses += ms == G2Leica::kSourceTablePauseMs;
    // With 25 entries the pauses fall after the 10th and the 20th; the last five don't fill
    // another group.
    EXPECT_EQ(pauses, 2u);
    // The stop of the outputs waits 5 s, the table's queries 20 s.
    ASSERT_EQ(timeouts.size(), 27u);
    EXPECT_EQ(timeouts[0], 5000u);
    for (std::size_t i = 1; i < timeouts.size(); ++i)
        EXPECT_EQ(timeouts[i], 20000u) << i;

    // A caster's name that could break a sentence is skipped and fails the
    // table; the others are still asked.
    names = "$PLEIR,NET,103,3,A,B|C,D";
    // Of the three names only "B|C" is dropped. The result is 0 although each query sent was
    // acknowledged, so the caller learns that the table has a gap.
    EXPECT_EQ(rig.driver.GetNtripSourceTable(1), 0);
    rig.driver.StopPollingThread();
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0", "$PLEIQ,NET,0,200,103", "$PLEIQ,NET,0,200,104,A",
                                 "$PLEIQ,NET,0,200,104,D"}));
}

TEST(LeicaLink, StopAndClear)
{
    LcRig rig;
    rig.profile->Correction.Mode = G2Base::LINK_RADIO;
    rig.profile->Correction.Port.Port = 2;
    rig.profile->Radio.Model = 4;
    rig.driver.SetupDataLink(1, 0, nullptr);
    rig.driver.StopPollingThread();
    rig.Sent();
    // The link is taken down in two sentences, and the set-up flag falls back to 0 with them.
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,RTK,2", "$PLEIS,NET,100,3,0,0"}));
    EXPECT_EQ(rig.driver.GetDataLinkSetUp(), 0);
    // Called after the link is already down, it still sends its whole sequence, so it doesn't rely
    // on the set-up flag.
    EXPECT_EQ(rig.driver.ClearCorrectionMode(), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,STP,0,0", "$PLEIS,RTK,2", "$PLEIS,POE,RTK,0,0", "$PLEIS,NET,100,3,0,0"}));
}

// ---- Files and raw logging ----

TEST(LeicaFiles, RatesDeletesAndMarks)
{
    // A rate outside the table gives an empty text and not a null pointer, which EXPECT_STREQ
    // would tell apart from "".
    EXPECT_STREQ(G2Leica::RateText(16), "4");
    EXPECT_STREQ(G2Leica::RateText(1), "150");
    EXPECT_STREQ(G2Leica::RateText(1024), "15");
    EXPECT_STREQ(G2Leica::RateText(2048), "");

    LcRig rig;
    rig.profile->Antenna.Model = 100;
    rig.profile->Antenna.Height = 2.0;
    char name[] = "0601A";
    // Rate 16 fills both rate fields with "4". Rate 3 is not in the table, so the next call sends
    // them empty and still succeeds.
    EXPECT_EQ(rig.driver.StartRawLogging(name, 16, 0), 1);
    EXPECT_EQ(rig.driver.StartRawLogging(name, 3, 0), 1);
    EXPECT_EQ(rig.driver.StopRawLogging(), 1);
    // The asterisk for all files can't be sent as it is, since it marks the checksum; the sentence
    // carries "|" in its place.
    EXPECT_EQ(rig.driver.DeleteFile("*", 1), 1);
    EXPECT_EQ(rig.driver.DeleteFile("0601A", 5), 1);
    const Lines sent = rig.Sent();
    ASSERT_EQ(sent.size(), 5u);
    // The 31 characters end just after "2.", so the decimals of the antenna height are left open.
    // The 27 of the next check end before the height.
    EXPECT_EQ(sent[0].substr(0, 31), "$PLEIS,LOG,4,4,10,1,0,0601A,,2.");
    EXPECT_EQ(sent[1].substr(0, 27), "$PLEIS,LOG,,,10,1,0,0601A,,");
    EXPECT_EQ(sent[2], "$PLEIS,LOG,0,0,0,1,0,,,0,0");
    EXPECT_EQ(sent[3], "$PLEIS,DEL,1,200,0,DBX\\|.|");
    EXPECT_EQ(sent[4], "$PLEIS,DEL,1,200,0,DBX\\0601A.|");

    // Marks only while the profile records raw data.
    EXPECT_EQ(rig.driver.MarkOccupation(1, "P17", ""), 1);
    EXPECT_TRUE(rig.Sent().empty());
    rig.profile->RawLogging.Active = 1;
    EXPECT_EQ(rig.driver.MarkOccupation(1, "P17", ""), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIS,POQ,1,P17,0,0"}));
    rig.Script([](const std::string&) { return Reply::Nak; });
    EXPECT_EQ(rig.driver.MarkOccupation(1, "P17", ""), 0);
    // Discards the refused mark, so that the empty record below speaks only for the bad names.
    rig.Sent();

    // Names that would break a sentence are refused, nothing sent.
    EXPECT_EQ(rig.driver.MarkOccupation(1, "P1,7", ""), 0);
    EXPECT_EQ(rig.driver.DeleteFile("..\\x", 4), 0);
    char bad[] = "a|b";
    EXPECT_EQ(rig.driver.StartRawLogging(bad, 16, 0), 0);
    EXPECT_TRUE(rig.Sent().empty());
}

TEST(LeicaFiles, ListingAndItsLimits)
{
    LcRig rig;
    int blocks = 0;
    // The first block has 0 in its first field, more to come, and the second has 1, the last. The
    // driver must therefore ask twice, and the second query carries the counter 1.
    rig.Script([&](const std::string& line) {
        if (line.rfind("$PLEIQ,DIR", 0) == 0) {
            ++blocks;
            rig.Feed(blocks == 1 ? "$PLEIR,DIR,0,1,0,0601A.m00,2500,101500,180226,0,0,0,0,0,0,0*00"
                                 : "$PLEIR,DIR,1,1,0,0602B.m00,5000,111500,180226,1,0,0,0,0,0,0*00");
        }
        return Reply::Ack;
    });
    CString current;
    int value = 0;
    EXPECT_EQ(rig.driver.GetLoggingStatus(current, value), 1);
    // The current file is the entry whose flag after the date is 1, reported without its
    // extension.
    EXPECT_EQ(current, CString(L"0602B"));
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIQ,DIR,0,200,1,54,0,DBX\\|.m00", "$PLEIQ,DIR,0,200,1,54,1,DBX\\|.m00"}));
    EXPECT_EQ(rig.driver.Files().GetCount(), 2);

    // The first block ends the listing with no entries: empty, success.
    rig.Script([&](const std::string&) {
        rig.Feed("$PLEIR,DIR,1,0*00");
        return Reply::Ack;
    });
    EXPECT_EQ(rig.driver.ListFiles(), 1);
    // The two files of the earlier listing are gone, so an empty answer replaces the list and
    // doesn't add to it.
    EXPECT_EQ(rig.driver.Files().GetCount(), 0);

    // A receiver that never sends the last block: the worker gives up.
    rig.Script([&](const std::string&) {
        rig.Feed("$PLEIR,DIR,0,1,0,X.m00,1000,0,0,0*00");
        return Reply::Ack;
    });
    // Clears the earlier queries, because the number of requests is counted next.
    rig.Sent();
    EXPECT_EQ(rig.driver.ListFiles(), 0);
    EXPECT_EQ(rig.Sent().size(), std::size_t(G2Leica::kMaxDirectoryRequests));
    // Giving up also clears the sign that more files are expected, so a caller waiting on it won't
    // wait for ever.
    EXPECT_EQ(rig.driver.GetMoreFiles(), 0);

    // A request not acknowledged ends the listing with what arrived.
    rig.Script([](const std::string&) { return Reply::Silent; });
    EXPECT_EQ(rig.driver.ListFiles(), 0);
    EXPECT_EQ(rig.Sent().size(), 1u);
}

TEST(LeicaFiles, MemoryQueriesAndTheLinkRows)
{
    LcRig rig;
    // Both queries are sent, as the two replies carry the memory figures in different fields.
    EXPECT_EQ(rig.driver.GetMemoryInfo(), 1);
    EXPECT_EQ(rig.Sent(), (Lines{"$PLEIQ,MEM,0,200", "$PLEIQ,MST,0,200"}));
    EXPECT_EQ(rig.driver.GetLinkInfoFields(), 93);
}

}   // namespace
