// The internet correction services against real peers on 127.0.0.1: RTKLIB's
// str2str as an NTRIP version 1 caster, stunnel4 in front of a caster with a
// test CA, and the test caster (tools/ntripcaster) for Digest, chunked
// version 2 replies, source tables, refusals, silence and an NTRIP server's
// SOURCE request.
#include "G2Internet.h"

#include "G2Base.h"
#include "G2CorrectionServerList.h"
#include "GnssTestSupport.h"
#include "LinkClock.h"
#include "NtripPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace {

using namespace ntriptest;
using vl::links::test::Pty;

// The folder of a test's peers (their logs, keys and tables).
std::string PeerFolder()
{
    const std::string dir = vl::test::DeviceRoot() + "/peers";
    std::filesystem::create_directories(dir);
    return dir;
}

// Waits until the delivered bytes reach `count` (10 s at most), gathering them.
bool DeliveredAtLeast(G2Internet& net, std::string& got, size_t count)
{
    for (int i = 0; i < 1000 && got.size() < count; ++i) {
        got += net.TakeDelivered();
        if (got.size() < count)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got.size() >= count;
}

class G2InternetPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("str2str") || !HaveTool("openssl"))
            GTEST_SKIP() << "str2str (rtklib) and openssl are needed";
        m_folder = PeerFolder();
        m_net.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
        // These casters offer no encryption; the surveyor allows plain text.
        m_net.SetCasterAnswers(&m_answers);
        m_services.services.yesNoAnswer = 1;
    }

    int StartStr2Str(const std::string& mount = "MP1")
    {
        const int port = FreePort();
        EXPECT_TRUE(m_str2str.Start(port, mount, "user", "secret", m_folder)) << "str2str did not start";
        return port;
    }

    gnsstest::ServicesScope m_services;
    G2CorrectionServerList m_answers;
    G2Internet m_net;
    std::string m_folder;
    Str2StrCaster m_str2str;
};

TEST_F(G2InternetPeerTest, Str2StrBasicLogInStreamsTheRecordingUnencrypted)
{
    const int port = StartStr2Str();
    ASSERT_EQ(m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "user", "secret", 0, 1.0,
                                   1, 3, 1),
              1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 1);
    EXPECT_EQ(m_net.IsTlsActive(), 0);
    std::string got;
    ASSERT_TRUE(DeliveredAtLeast(m_net, got, 3000));
    m_net.Close();
    // Whole frames of the recording, in its order.
    const std::string recording = RecordingBytes("testglo.rtcm3.hex");
    const std::vector<std::string> frames = RtcmFrames(got);
    ASSERT_GE(frames.size(), 5u);
    for (const std::string& f : frames)
        EXPECT_NE(recording.find(f), std::string::npos);
    bool unencrypted = false;
    for (const CString& s : m_services.services.Statuses())
        unencrypted |= s.Find(L"unencrypted") >= 0;
    EXPECT_TRUE(unencrypted);
}

TEST_F(G2InternetPeerTest, Str2StrRefusesAWrongPasswordAndAnUnknownMountPoint)
{
    const int port = StartStr2Str();
    struct Case {
        const char* mount;
        const char* password;
        const wchar_t* text;
    } cases[] = {{"MP1", "wrong", L"user name or password"},
                 // The mount point and the caster's own status line are named.
                 {"NOPE", "secret", L"The mount point NOPE is not offered by the caster 127.0.0.1:"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mount);
        m_net.RemoveAllNtripClients();
        m_services.services.BeginWaitOperation();
        m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), c.mount, "user", c.password, 0, 1.0, 1,
                             1, 1);
        EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 0);
        bool shown = false;
        for (const CString& e : m_services.services.Errors())
            shown |= e.Find(c.text) >= 0 && (c.mount != std::string("NOPE") || e.Find(L"answered: SOURCETABLE 200 OK") >= 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(m_net.TakeDelivered().empty());
    }
}

TEST_F(G2InternetPeerTest, Str2StrSourceTableIsRead)
{
    const int port = StartStr2Str("TABLE1");
    G2DataNTRIPSourcetable table;
    ASSERT_EQ(m_net.GetSourceTable("127.0.0.1", static_cast<unsigned short>(port), &table, nullptr, nullptr), 1);
    ASSERT_EQ(table.GetCount(), 1);
    const G2DataNTRIPMountpoint* mp = table.FindMountpoint(L"TABLE1");
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(mp->m_FormatCode, G2DataNTRIPMountpoint::FORMAT_RTCM3);
    EXPECT_DOUBLE_EQ(mp->m_Latitude, 50.10);
    EXPECT_EQ(mp->m_NmeaRequired, 0);
}

TEST_F(G2InternetPeerTest, ThroughStunnelOnlyATrustedCertificateForTheHostNameCarriesTheLogIn)
{
    if (!HaveTool("stunnel4") && !HaveTool("stunnel"))
        GTEST_SKIP() << "stunnel4 is not installed";
    Peer caster;
    const std::string log = m_folder + "/caster.log";
    const int casterPort = StartTestCaster(caster, {"--mode", "basic", "--data", RecordingHex("testglo.rtcm3.hex"),
                                                    "--log", log, "--hold"});
    ASSERT_NE(casterPort, 0);
    const int tlsPort = FreePort();
    TlsFront front;
    ASSERT_TRUE(front.Start(tlsPort, casterPort, m_folder, "localhost"));
    const auto port = static_cast<unsigned short>(tlsPort);

    // The system store does not know the test CA; the name is wrong for the
    // certificate: either ends the attempt, and the caster sees nobody.
    struct Case {
        const char* name;
        const char* host;
        bool trustTestCa;
    } refused[] = {{"untrusted", "localhost", false}, {"wrong host name", "127.0.0.1", true}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        m_net.RemoveAllNtripClients();
        m_net.SetCaFile(c.trustTestCa ? front.CaFile(m_folder) : G2Internet::kDefaultCaFile);
        m_services.services.BeginWaitOperation();
        m_net.AddNtripClient(c.host, port, "MP1", "user", "secret", 0, 1.0, 1, 1, 1);
        EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 0);
        bool certificate = false;
        for (const CString& e : m_services.services.Errors())
            certificate |= e.Find(L"certificate") >= 0;
        EXPECT_TRUE(certificate);
        EXPECT_EQ(CountLines(log, "#CONNECT"), 0);
    }

    m_net.RemoveAllNtripClients();
    m_net.SetCaFile(front.CaFile(m_folder));
    m_net.AddNtripClient("localhost", port, "MP1", "user", "secret", 0, 1.0, 1, 1, 1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 1);
    EXPECT_EQ(m_net.IsTlsActive(), 1);
    std::string got;
    ASSERT_TRUE(DeliveredAtLeast(m_net, got, 2000));
    m_net.Close();
    EXPECT_EQ(got, RecordingBytes("testglo.rtcm3.hex").substr(0, got.size()));
    EXPECT_EQ(CountLines(log, "#CONNECT"), 1);
}

TEST_F(G2InternetPeerTest, DigestTwoPassWithSpacedRealmBase64NonceAndChunksAcrossSegments)
{
    Peer caster;
    const std::string log = m_folder + "/caster.log";
    const int port = StartTestCaster(caster, {"--mode", "digest", "--realm", "NTRIP Caster, Region 2", "--nonce",
                                              "QUJDRA==", "--chunked", "--size-digits", "4", "--split-status",
                                              "--data", RecordingHex("testglo.rtcm3.hex"), "--log", log});
    ASSERT_NE(port, 0);
    m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "user", "secret", 0, 1.0, 2, 1, 1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 1);
    const std::string recording = RecordingBytes("testglo.rtcm3.hex");
    std::string got;
    EXPECT_TRUE(DeliveredAtLeast(m_net, got, recording.size()));
    m_net.Close();
    EXPECT_EQ(got, recording);
    EXPECT_EQ(CountLines(log, "#DIGEST-OK"), 1);
    EXPECT_EQ(CountLines(log, "#DIGEST-BAD"), 0);
}

TEST_F(G2InternetPeerTest, RefusalsSilenceAndSourceTablesEndTheStartWithTheirText)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int quiet;
        int started;
        const wchar_t* text;
    } cases[] = {
        {"source table to a mount point", {"--mode", "sourcetable", "--split-status"}, 0, 0,
         L"The mount point MP1 is not offered"},
        {"unavailable", {"--mode", "refuse", "--status", "HTTP/1.1 503 Service Unavailable\\r\\n\\r\\n"}, 0, 0,
         L"not available"},
        {"silence", {"--mode", "silent"}, 0, 0, L"did not answer"},
        {"silence, quiet", {"--mode", "silent"}, 1, 1, nullptr},
    };
    vl::links::ScaledClock fast(20);
    m_net.SetClock(&fast);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer caster;
        const int port = StartTestCaster(caster, c.args);
        ASSERT_NE(port, 0);
        m_net.RemoveAllNtripClients();
        m_net.SetQuiet(c.quiet);
        m_services.services.BeginWaitOperation();
        m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "u", "p", 0, 1.0, 1, 1, 1);
        EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), c.started);
        const std::vector<CString> errors = m_services.services.Errors();
        if (c.text) {
            ASSERT_FALSE(errors.empty());
            EXPECT_GE(errors.back().Find(c.text), 0) << vl::enc::ToUtf8(errors.back().GetString());
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(m_net.IsRunning(), 1);
        }
        m_net.Close();
        EXPECT_TRUE(m_net.TakeDelivered().empty());
    }
    m_net.SetClock(nullptr);
}

TEST_F(G2InternetPeerTest, NoRelayOrNoEnabledCasterStartsNothing)
{
    Peer caster;
    const std::string log = m_folder + "/caster.log";
    const int port = StartTestCaster(caster, {"--mode", "basic", "--log", log});
    ASSERT_NE(port, 0);
    m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "user", "secret", 0, 1.0, 1, 1, 0);
    EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 0);   // every entry disabled
    m_net.GetClientAt(0)->Enabled = 1;
    m_net.SetRelayMode(G2Internet::RELAY_NONE);
    EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 0);
    EXPECT_EQ(m_net.Start(3), 0);
    EXPECT_EQ(CountLines(log, "#CONNECT"), 0);
}

TEST_F(G2InternetPeerTest, AnUnreachablePreferredCasterFallsBackWithANotice)
{
    Peer caster;
    const int port = StartTestCaster(caster, {"--mode", "basic", "--data", RecordingHex("testglo.rtcm3.hex"),
                                              "--hold"});
    ASSERT_NE(port, 0);
    vl::links::ScaledClock fast(20);
    m_net.SetClock(&fast);
    m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(FreePort()), "GONE", "user", "secret", 0, 1.0, 1,
                         2, 1);
    m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "user", "secret", 0, 1.0, 1, 1, 1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 1);
    // The start returns on the caster's first answer; the fall-back is
    // recorded, and then told, after it. The connected caster is read once
    // the notice is there.
    ASSERT_TRUE(m_services.services.WaitForNotices(1, std::chrono::seconds(5)));
    EXPECT_EQ(m_net.GetConnectedClient(), 1);
    const CString notice = m_services.services.Notices().front();
    EXPECT_GE(notice.Find(L"GONE"), 0);
    EXPECT_GE(notice.Find(L"MP1"), 0);
    m_net.Close();
    m_net.SetClock(nullptr);
}

// A driver whose snapshot holds a fixed RTK position (it has no receiver).
class PositionedDriver : public G2Base {
public:
    PositionedDriver()
    {
        G2Data& w = GetWorkingData();
        w.m_Position.m_SolutionType = 0x8000;
        w.m_Position.m_Position.m_Latitude = -33.8568;
        w.m_Position.m_Position.m_Longitude = 151.2153;
        w.m_Position.m_Position.m_Height = 25.5;
        w.m_Satellites.m_UsedCount = 14;
        w.m_Correction.m_Age = 1.0;
        w.m_Correction.m_StationId = L"12";
        CommitPosition(1, 0);
    }
    ~PositionedDriver() override { StopThreads(); }
};

// Corrections that arrive while the link is paused (around a receiver
// command) are held and follow once the pause ends: the recording arrives
// whole and in order.
TEST_F(G2InternetPeerTest, BytesArrivingWhilePausedFollowWhenThePauseEnds)
{
    Peer caster;
    const std::string log = m_folder + "/caster.log";
    const int port = StartTestCaster(caster, {"--mode", "basic", "--data", RecordingHex("testglo.rtcm3.hex"),
                                              "--interval", "0.01", "--block", "100", "--hold", "--log", log});
    ASSERT_NE(port, 0);
    m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "user", "secret", 0, 1.0, 1, 1, 1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 1);
    std::string got;
    ASSERT_TRUE(DeliveredAtLeast(m_net, got, 100));
    m_net.SetPaused(1);
    // The caster sends the rest of its recording during the pause.
    for (int i = 0; i < 2000 && CountLines(log, "#END") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(CountLines(log, "#END"), 1);
    m_net.SetPaused(0);
    const std::string recording = RecordingBytes("testglo.rtcm3.hex");
    EXPECT_TRUE(DeliveredAtLeast(m_net, got, recording.size()));
    m_net.Close();
    EXPECT_TRUE(got == recording) << got.size() << " of " << recording.size() << " bytes";
}

// Link time stands still between the test's steps: a GGA goes out at the
// start and then once for each ten seconds the clock is moved on, never in
// between however many blocks of corrections arrive.
TEST_F(G2InternetPeerTest, PositionsGoToTheCasterEveryTenSecondsOfLinkTime)
{
    Peer caster;
    const std::string log = m_folder + "/caster.log";
    const int port = StartTestCaster(caster, {"--mode", "basic", "--data", RecordingHex("testglo.rtcm3.hex"),
                                              "--interval", "0.02", "--block", "100", "--log", log});
    ASSERT_NE(port, 0);
    vl::links::test::PinnedClock pinned;
    PositionedDriver driver;
    driver.SetClock(&pinned);
    G2Internet& net = *driver.GetInternet();
    net.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
    net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "user", "secret", 1, 1.0, 1, 1, 1);
    // The link's own waits while it connects (its TLS attempt at this plain
    // caster) end as link time passes: moved on until the link is up.
    auto started = std::async(std::launch::async, [&net] { return net.Start(G2Internet::SERVICE_NTRIP_CLIENT); });
    while (started.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        pinned.Advance(50);
    ASSERT_EQ(started.get(), 1);
    // The caster logs what it hears on its own thread: wait for the line.
    auto awaitSentences = [&](int count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(vl::links::test::PinnedClock::kStuckMs);
        while (CountLines(log, "#RX $GPGGA,") < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return CountLines(log, "#RX $GPGGA,");
    };
    ASSERT_EQ(awaitSentences(1), 1);
    for (int sent = 1; sent <= 5; ++sent) {
        // Blocks keep arriving while the clock stands: nothing more is due.
        ASSERT_TRUE(pinned.AwaitTimedWaits(pinned.TimedWaits() + 30)) << "the link stopped receiving";
        EXPECT_EQ(CountLines(log, "#RX $GPGGA,"), sent);
        pinned.Advance(10000);
        ASSERT_EQ(awaitSentences(sent + 1), sent + 1);
    }
    net.Close();
    std::string sentences;
    for (const std::string& line : LogLines(log))
        if (line.rfind("#RX $GPGGA,", 0) == 0)
            sentences += line.substr(4) + "\r\n";
    EXPECT_NE(sentences.find(",3351.40800000,S,15112.91800000,E,4,14,2.0,25.500,M,0.000,M,1.0,0012*"),
              std::string::npos)
        << sentences;
    bool ok = false;
    const std::string file = m_folder + "/sent.nmea";
    vl::test::WriteHostFile(file, sentences);
    const std::string json = vl::test::RunCommand("gpsdecode < '" + file + "'", ok);
    if (ok) {
        EXPECT_NE(json.find("\"lat\":-33.856800000"), std::string::npos) << json;
    }
}

TEST_F(G2InternetPeerTest, TheNtripServerSendsTheBasesFramesWholeAndShowsARefusal)
{
    Peer caster;
    const std::string log = m_folder + "/caster.log";
    const int port = StartTestCaster(caster, {"--mode", "source", "--mount", "BASE", "--password", "pw", "--reply",
                                              "ICY 200 OK\\r\\nServer: test caster\\r\\n", "--log", log});
    ASSERT_NE(port, 0);
    Pty base(7);
    m_net.SetLinkOptions(7, 38400, 8, 1, 0);
    m_net.SetRelayMode(G2Internet::RELAY_PORT);
    ASSERT_EQ(m_net.SetNtripServer("127.0.0.1", static_cast<unsigned short>(port), "BASE", "pw"), 1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_SERVER), 1);
    // Two frames of the recording with zero bytes in them.
    const std::vector<std::string> frames = RtcmFrames(RecordingBytes("testglo.rtcm3.hex"));
    std::string sent;
    for (const std::string& f : frames)
        if (f.find('\0') != std::string::npos && sent.size() < 400)
            sent += f;
    ASSERT_FALSE(sent.empty());
    base.Send(sent);
    std::string received;
    for (int i = 0; i < 500 && received.size() < sent.size(); ++i) {
        received.clear();
        for (const std::string& line : LogLines(log))
            if (line.rfind("#DATA ", 0) == 0)
                for (size_t k = 6; k + 1 < line.size(); k += 2)
                    received += static_cast<char>(std::stoi(line.substr(k, 2), nullptr, 16));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_net.Close();
    EXPECT_EQ(received, sent);

    // A wrong password: the caster's refusal is shown (and the start gives
    // up after its wait, here on a fast clock).
    vl::links::ScaledClock fast(20);
    m_net.SetClock(&fast);
    m_services.services.BeginWaitOperation();
    m_net.SetNtripServer(nullptr, static_cast<unsigned short>(port), nullptr, "other");
    EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_SERVER), 0);
    const std::vector<CString> errors = m_services.services.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_GE(errors.front().Find(L"Bad Password"), 0);
    EXPECT_EQ(errors.front().Find(L"ERROR - "), -1);
    m_net.SetClock(nullptr);
}

TEST_F(G2InternetPeerTest, TheTcpClientGreetsWithPositionAndIdsOrOnlyRelays)
{
    Peer server;
    const std::string log = m_folder + "/server.log";
    const int port = StartTestCaster(server, {"--mode", "stream", "--data", RecordingHex("testglo.rtcm3.hex"),
                                              "--hold", "--log", log});
    ASSERT_NE(port, 0);
    {
        vl::links::ScaledClock fast(50);
        PositionedDriver driver;
        driver.SetClock(&fast);
        G2Internet& net = *driver.GetInternet();
        net.SetRelayMode(G2Internet::RELAY_CORRECTIONS);
        ASSERT_EQ(net.SetTcpClient("127.0.0.1", static_cast<unsigned short>(port), "U1", "S2", 1), 1);
        ASSERT_EQ(net.Start(G2Internet::SERVICE_TCP_CLIENT), 1);
        net.Close();
    }
    std::vector<std::string> sent;
    for (const std::string& line : LogLines(log))
        if (line.rfind("#RX $", 0) == 0)
            sent.push_back(line.substr(4, 6));
    const std::vector<std::string> greeting = {"$GPGGA", "$GPUID", "$GPUID", "$GPGGA"};
    ASSERT_GE(sent.size(), greeting.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4), greeting);
    EXPECT_EQ(CountLines(log, "#RX $GPUID,U1,S2*4A"), 2);

    // Without position and ids nothing is sent; the stream is relayed.
    const int before = CountLines(log, "#RX $");
    ASSERT_EQ(m_net.SetTcpClient("127.0.0.1", static_cast<unsigned short>(port), "", "", 0), 1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_TCP_CLIENT), 1);
    std::string got;
    EXPECT_TRUE(DeliveredAtLeast(m_net, got, 1000));
    m_net.Close();
    EXPECT_EQ(got, RecordingBytes("testglo.rtcm3.hex").substr(0, got.size()));
    EXPECT_EQ(CountLines(log, "#RX $"), before);
    EXPECT_EQ(m_net.SetTcpClient(nullptr, 0, "U,1", nullptr, 0), 0);
}

TEST_F(G2InternetPeerTest, ABaseSilentFor45SecondsRaisesTwoNotices)
{
    Peer caster;
    const int port = StartTestCaster(caster, {"--mode", "source", "--mount", "BASE", "--password", "pw"});
    ASSERT_NE(port, 0);
    Pty base(8);
    vl::links::ScaledClock fast(50);
    m_net.SetClock(&fast);
    m_net.SetLinkOptions(8, 38400, 8, 1, 0);
    m_net.SetRelayMode(G2Internet::RELAY_PORT);
    m_net.SetNtripServer("127.0.0.1", static_cast<unsigned short>(port), "BASE", "pw");
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_SERVER), 1);
    // Notices at 20 s and 40 s of silence; 50 s leaves room for a busy machine.
    const DWORD start = fast.Now();
    while (fast.Now() - start < 50000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_net.Close();
    const std::vector<CString> notices = m_services.services.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], CString(L"NTRIPServer Warning|The instrument has stopped producing corrections."));
    m_net.SetClock(nullptr);
}

TEST_F(G2InternetPeerTest, LosingEveryCasterOrFindingNoneIsToldByANotice)
{
    vl::links::ScaledClock fast(20);
    m_net.SetClock(&fast);
    // Quiet, with no caster to reach: no text on the wait dialog, but a
    // notice that the preferred caster could not be reached.
    m_net.SetQuiet(1);
    m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(FreePort()), "GONE", "u", "p", 0, 1.0, 1, 1, 1);
    EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 0);
    EXPECT_TRUE(m_services.services.Errors().empty());
    ASSERT_TRUE(m_services.services.WaitForNotices(1, std::chrono::seconds(5)));
    EXPECT_GE(m_services.services.Notices()[0].Find(L"GONE"), 0);
    EXPECT_GE(m_services.services.Notices()[0].Find(L"background"), 0);
    m_net.Close();

    // A stream that broke with no caster left: the loss is told.
    m_net.SetQuiet(0);
    m_net.RemoveAllNtripClients();
    auto caster = std::make_unique<Peer>();
    const int port = StartTestCaster(*caster, {"--mode", "basic", "--data", RecordingHex("testglo.rtcm3.hex"),
                                               "--hold"});
    ASSERT_NE(port, 0);
    m_net.AddNtripClient("127.0.0.1", static_cast<unsigned short>(port), "MP1", "user", "secret", 0, 1.0, 1, 1, 1);
    ASSERT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 1);
    caster.reset();   // the caster goes away
    ASSERT_TRUE(m_services.services.WaitForNotices(2, std::chrono::seconds(10)));
    EXPECT_GE(m_services.services.Notices()[1].Find(L"every caster was lost"), 0);
    for (int i = 0; i < 500 && m_net.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(m_net.IsRunning(), 0);
    m_net.Close();
    m_net.SetClock(nullptr);
}

} // namespace
