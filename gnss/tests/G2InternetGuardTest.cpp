// The correction link against casters that cheat or break: a peer that ends
// every TLS handshake before a certificate (to force plain text), casters
// that flood or trickle their source table or stall, and a mount point the
// caster does not offer. The casters run in the test on 127.0.0.1 and count
// what they accept; time is the test's own clock.
#include "G2Internet.h"

#include "G2.h"
#include "G2CorrectionServerList.h"
#include "G2NMEA.h"
#include "GPSConfig.h"
#include "GnssTestSupport.h"
#include "NtripPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using vl::links::test::ManualClock;

using ntriptest::GuardCaster;
using ntriptest::ServeSilence;

bool SendText(int fd, const std::string& text)
{
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

const char kGuardTable[] = "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n"
                           "STR;MP1;Test;RTCM 3.2;1004(1);2;GPS;TEST;DEU;50.10;8.60;0;0;test;none;B;N;9600;\r\n"
                           "ENDSOURCETABLE\r\n";

void ServeTable(int fd, const std::atomic<bool>&)
{
    SendText(fd, kGuardTable);
}

// Sends lines without end, each made by `line` from its number.
GuardCaster::Serve Flood(std::function<std::string(int)> line)
{
    return [line](int fd, const std::atomic<bool>& stop) {
        if (!SendText(fd, "SOURCETABLE 200 OK\r\n\r\n"))
            return;
        std::string block;
        for (int i = 0; !stop; ++i) {
            block += line(i);
            if (block.size() >= 16384) {
                if (!SendText(fd, block))
                    return;
                block.clear();
            }
        }
    };
}

// The surveyor's answers as the recorder gives them, with the base texts.
class GuardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_net.SetCasterAnswers(&m_answers);
        m_net.SetRelayMode(G2Internet::RELAY_WRITE_DATA);
    }
    std::vector<CString> Errors() { return m_scope.services.Errors(); }
    bool ErrorHas(const wchar_t* text)
    {
        for (const CString& e : Errors())
            if (e.Find(text) >= 0)
                return true;
        return false;
    }

    gnsstest::ServicesScope m_scope;
    G2CorrectionServerList m_answers;
    G2Internet m_net;
};

// A handshake ended before any certificate never turns into a plain log-in
// by itself: the surveyor is asked, and only a Yes (kept for that caster)
// lets the request go out in plain text.
TEST_F(GuardFixture, AHandshakeEndedEarlyAsksBeforeAnyPlainLogIn)
{
    GuardCaster trap(ServeTable);
    const unsigned short port = trap.Port();
    const CString caster = CString(L"127.0.0.1:") + CString(std::to_string(port).c_str());
    G2DataNTRIPSourcetable table;

    // Nobody answers (no program to ask): nothing plain, nothing kept.
    m_scope.services.BeginWaitOperation();
    EXPECT_EQ(m_net.GetSourceTable("127.0.0.1", port, &table, "user", "secret"), 0);
    EXPECT_EQ(trap.Accepted(), 1) << "only the TLS attempt reaches the caster";
    EXPECT_EQ(m_answers.GetPlainAnswer(caster), -1);
    ASSERT_EQ(m_scope.services.Questions().size(), 1u);
    const CString question = m_scope.services.Questions()[0];
    EXPECT_GE(question.Find(caster), 0);
    EXPECT_GE(question.Find(L"would travel unencrypted"), 0);
    EXPECT_TRUE(ErrorHas(L"Nothing was sent to the caster 127.0.0.1:"));

    // The NTRIP client's start asks the same and sends nothing either.
    m_net.AddNtripClient("127.0.0.1", port, "MP1", "user", "secret", 0, 1.0, 1, 1, 1);
    EXPECT_EQ(m_net.Start(G2Internet::SERVICE_NTRIP_CLIENT), 0);
    EXPECT_EQ(trap.Accepted(), 2);
    EXPECT_EQ(m_scope.services.Questions().size(), 2u);

    // No: kept, and the next attempt does not ask again.
    m_scope.services.yesNoAnswer = 0;
    EXPECT_EQ(m_net.GetSourceTable("127.0.0.1", port, &table, "user", "secret"), 0);
    EXPECT_EQ(m_answers.GetPlainAnswer(caster), 0);
    EXPECT_EQ(m_net.GetSourceTable("127.0.0.1", port, &table, "user", "secret"), 0);
    EXPECT_EQ(m_scope.services.Questions().size(), 3u);
    EXPECT_EQ(trap.Accepted(), 4);
    EXPECT_TRUE(trap.PlainBytes().empty()) << "no byte, and no Authorization, ever went out in clear";

    // Yes, for a fresh caster: the plain request follows, the answer is kept
    // and saved, and later downloads go on without a question.
    GuardCaster second(ServeTable);
    const CString secondCaster = CString(L"127.0.0.1:") + CString(std::to_string(second.Port()).c_str());
    m_scope.services.yesNoAnswer = 1;
    const int savesBefore = m_scope.services.saves.load();
    ASSERT_EQ(m_net.GetSourceTable("127.0.0.1", second.Port(), &table, "user", "secret"), 1);
    EXPECT_NE(table.FindMountpoint(L"MP1"), nullptr);
    EXPECT_EQ(second.Accepted(), 2) << "the TLS attempt, then the plain one";
    EXPECT_NE(second.PlainBytes().find("Authorization: Basic dXNlcjpzZWNyZXQ="), std::string::npos);
    EXPECT_EQ(m_answers.GetPlainAnswer(secondCaster), 1);
    EXPECT_EQ(m_scope.services.saves.load(), savesBefore + 1);
    m_scope.services.yesNoAnswer = -1;
    ASSERT_EQ(m_net.GetSourceTable("127.0.0.1", second.Port(), &table, "user", "secret"), 1);
    EXPECT_EQ(second.Accepted(), 4);
    EXPECT_EQ(m_scope.services.Questions().size(), 4u);
    EXPECT_EQ(m_net.IsTlsActive(), 0);
}

// A caster whose listening socket the test accepts from itself: it answers
// nothing, so a TLS handshake stalls after its client hello.
class StallCaster {
public:
    StallCaster() : m_listener(ntriptest::ListenOnLoopback(m_port)) {}
    ~StallCaster()
    {
        for (int fd : m_accepted)
            ::close(fd);
        ::close(m_listener);
    }
    unsigned short Port() const { return static_cast<unsigned short>(m_port); }
    // The first bytes of the next connection (empty when none came within
    // 10 s, a bound for a loaded machine).
    std::string AcceptFirstBytes()
    {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return std::string();
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return std::string();
        m_accepted.push_back(fd);
        pollfd q{fd, POLLIN, 0};
        char buffer[512];
        const ssize_t n = ::poll(&q, 1, 10000) > 0 ? ::recv(fd, buffer, sizeof buffer, 0) : -1;
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
    // The connections made and not yet accepted.
    int Waiting()
    {
        int count = 0;
        for (pollfd p{m_listener, POLLIN, 0}; ::poll(&p, 1, 0) > 0; ++count) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                break;
            m_accepted.push_back(fd);
        }
        return count;
    }

private:
    int m_port = 0;
    int m_listener = -1;
    std::vector<int> m_accepted;
};

// A close from another thread stops a download whose TLS handshake the
// caster stalls: the stalled handshake is not taken for a caster without
// TLS, so nothing is asked and no plain connection follows, with link time
// standing still (no deadline ends it). The next download runs as usual.
TEST_F(GuardFixture, ACloseStopsADownloadStalledInTheTlsHandshake)
{
    vl::links::test::PinnedClock pinned;
    m_net.SetClock(&pinned);
    m_scope.services.yesNoAnswer = 1;   // a question would let plain text through
    StallCaster stall;
    m_scope.services.BeginWaitOperation();
    G2DataNTRIPSourcetable table;
    auto download = std::async(std::launch::async, [&] {
        return m_net.GetSourceTable("127.0.0.1", stall.Port(), &table, "user", "secret");
    });
    const std::string hello = stall.AcceptFirstBytes();
    ASSERT_FALSE(hello.empty()) << "the download never reached the caster";
    EXPECT_EQ(static_cast<unsigned char>(hello[0]), 0x16) << "a TLS client hello comes first";
    m_net.Close();
    if (download.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        m_net.Shutdown();   // frees the download for the checks below
        ADD_FAILURE() << "the close did not end the download";
    }
    EXPECT_EQ(download.get(), 0);
    EXPECT_EQ(stall.Waiting(), 0) << "a second connection followed the close";
    EXPECT_TRUE(m_scope.services.Questions().empty()) << "a question followed the close";
    EXPECT_EQ(m_net.IsConnected(), 0);
    EXPECT_EQ(m_net.GetSourceTableEnd(), G2Internet::TABLE_FAILED);
    EXPECT_TRUE(Errors().empty()) << "a stopped download tells nothing";

    // The stop ended that download only.
    GuardCaster next(ServeTable);
    EXPECT_EQ(m_net.GetSourceTable("127.0.0.1", next.Port(), &table, "user", "secret"), 1);
    EXPECT_NE(table.FindMountpoint(L"MP1"), nullptr);
    m_net.SetClock(nullptr);
}

// A table without end, of records or of other lines, and one trickled a line
// per second of link time, each end at their own limit; a caster that
// refuses, never answers, sends one endless line, stops in the middle of its
// table or answers with something else is told as such. The message names
// the caster and what happened; the table is left empty.
TEST_F(GuardFixture, SourceTablesThatDoNotArriveWholeAreNamedWithWhatHappened)
{
    ManualClock clock;
    m_net.SetClock(&clock);
    m_scope.services.yesNoAnswer = 1;
    struct Case {
        const char* name;
        GuardCaster::Serve serve;   // null: nothing listens on the port
        G2Internet::SourceTableEnd end;
        const wchar_t* text;
    } cases[] = {
        {"distinct records", Flood([](int i) { return "STR;M" + std::to_string(i) + ";x;RTCM 3;;2\r\n"; }),
         G2Internet::TABLE_TOO_MANY, L"lists more than 20000 mount points"},
        {"long other lines", Flood([](int i) { return "NET;" + std::to_string(i) + ";" + std::string(1000, 'n') + "\r\n"; }),
         G2Internet::TABLE_TOO_LARGE, L"is larger than 8 MB"},
        {"a line a second",
         [&clock](int fd, const std::atomic<bool>& stop) {
             if (!SendText(fd, "SOURCETABLE 200 OK\r\n\r\n"))
                 return;
             for (int i = 0; i < 400 && !stop; ++i) {
                 if (!SendText(fd, "STR;T" + std::to_string(i) + ";x;RTCM 3;;2\r\n"))
                     return;
                 clock.now += 1000;
             }
             ServeSilence(fd, stop);
         },
         G2Internet::TABLE_DEADLINE, L"did not arrive within 120 seconds"},
        {"nothing listens", nullptr, G2Internet::TABLE_REFUSED, L"could not be reached or refused the connection"},
        {"never answers",
         [&clock](int fd, const std::atomic<bool>& stop) {
             // Link time runs on while the caster stays silent.
             char c;
             while (!stop) {
                 clock.now += 1000;
                 pollfd p{fd, POLLIN, 0};
                 if (::poll(&p, 1, 5) > 0 && ::recv(fd, &c, 1, 0) <= 0)
                     return;
             }
         },
         G2Internet::TABLE_NO_ANSWER, L"did not answer within 20 seconds"},
        {"one endless line", Flood([](int) { return std::string(1000, 'x'); }), G2Internet::TABLE_LINE_TOO_LONG,
         L"sent a line longer than 16384 characters"},
        {"a table cut short",
         [](int fd, const std::atomic<bool>&) {
             SendText(fd, "SOURCETABLE 200 OK\r\n\r\nSTR;MP1;Test;RTCM 3.2;;2\r\nSTR;MP2;Te");
         },
         G2Internet::TABLE_CUT_SHORT, L"stopped before its end (mount points received: 1)"},
        {"a refusal instead of a table",
         [](int fd, const std::atomic<bool>&) { SendText(fd, "HTTP/1.1 401 Unauthorized\r\n\r\n"); },
         G2Internet::TABLE_NOT_A_TABLE, L"did not send a source table. It answered: HTTP/1.1 401 Unauthorized"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<GuardCaster> caster = c.serve ? std::make_unique<GuardCaster>(c.serve) : nullptr;
        const unsigned short port = caster ? caster->Port() : static_cast<unsigned short>(ntriptest::FreePort());
        m_scope.services.BeginWaitOperation();
        G2DataNTRIPSourcetable table;
        EXPECT_EQ(m_net.GetSourceTable("127.0.0.1", port, &table, nullptr, nullptr), 0);
        EXPECT_EQ(m_net.GetSourceTableEnd(), c.end);
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_TRUE(ErrorHas(c.text));
        EXPECT_TRUE(ErrorHas(CString(L"127.0.0.1:") + CString(std::to_string(port).c_str()))) << "the caster is named";
    }
    m_net.SetClock(nullptr);
}

// The driver of an NMEA receiver reads the caster's table for the correction
// link. Stopping the driver wakes a download that a silent caster holds, in
// plain text and over TLS.
class GuardDriver : public G2NMEA {
public:
    int SetUpLink()
    {
        const int values[7] = {0, 0, 0, 0, 0, 0, 0};
        return SetupDataLink(2, 0, values);
    }
};

class GuardDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scope.services.yesNoAnswer = 1;
        Prepare(m_driver);
    }
    void TearDown() override { m_driver.StopThreads(); }
    // Time stands still for the link: only the caster or a stop ends a wait.
    void Prepare(GuardDriver& driver)
    {
        driver.SetConfig(m_manager.GetConfig());
        driver.GetInternet()->SetClock(&m_clock);
    }
    void UseCaster(const char* host, unsigned short port, const char* mount)
    {
        G2CorrectionServer server;
        server.m_Type = 1;
        server.m_Address = host;
        server.m_Port = port;
        server.m_UserName = L"user";
        server.m_Password = L"secret";
        m_manager.GetCorrectionServers()->RemoveAll();
        m_manager.GetCorrectionServers()->AddCopy(server);
        // The profile's caster over the controller's internet.
        structProfileG2* profile = m_manager.GetConfig()->GetActiveProfile();
        profile->Correction.Mode = G2Base::LINK_INTERNET;
        profile->Internet.Mode = G2Internet::SERVICE_NTRIP_CLIENT;
        SetProfileText(profile->NTRIP.IPAddress, host);
        profile->NTRIP.Port = port;
        SetProfileText(profile->NTRIP.Username, "user");
        SetProfileText(profile->NTRIP.Password, "secret");
        SetProfileText(profile->NTRIP.CasterMountpoint, mount);
    }

    gnsstest::ServicesScope m_scope;
    gnsstest::SignallingG2 m_manager;
    ManualClock m_clock;
    GuardDriver m_driver;
};

// The link only tests the caster by reading its table: a mount point the
// table does not list is left to the stream's own request, which names it
// (the NTRIP client's peer tests); the surveyor's Yes to plain text is kept.
TEST_F(GuardDriverTest, TheLinkTestReadsTheTableAndKeepsThePlainAnswer)
{
    GuardCaster caster(ServeTable);
    UseCaster("127.0.0.1", caster.Port(), "NOPE");
    m_scope.services.BeginWaitOperation();
    EXPECT_EQ(m_driver.SetUpLink(), 1) << "the caster answers with its table";
    EXPECT_TRUE(m_scope.services.Errors().empty());
    EXPECT_EQ(m_manager.GetCorrectionServers()->GetPlainAnswer(CString(L"127.0.0.1:") +
                                                               CString(std::to_string(caster.Port()).c_str())),
              1)
        << "the surveyor's Yes is kept with the saved correction servers";
}

TEST_F(GuardDriverTest, StoppingTheDriverWakesADownloadASilentCasterHolds)
{
    const std::string folder = vl::test::DeviceRoot() + "/guardtls";
    std::filesystem::create_directories(folder);
    const bool tlsPeers = ntriptest::HaveTool("openssl") &&
                          (ntriptest::HaveTool("stunnel4") || ntriptest::HaveTool("stunnel"));
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        if (tls && !tlsPeers) {
            ADD_FAILURE() << "stunnel4 and openssl are needed for the TLS case";
            break;
        }
        GuardDriver driver;
        Prepare(driver);
        GuardCaster caster(ServeSilence);
        ntriptest::TlsFront front;
        unsigned short port = caster.Port();
        if (tls) {
            const int tlsPort = ntriptest::FreePort();
            ASSERT_TRUE(front.Start(tlsPort, caster.Port(), folder, "localhost"));
            port = static_cast<unsigned short>(tlsPort);
            driver.GetInternet()->SetCaFile(front.CaFile(folder));
        }
        UseCaster(tls ? "localhost" : "127.0.0.1", port, "MP1");
        // The download runs where the program runs it: on the driver's
        // worker, which the stop joins.
        driver.SetLinkSetupMode(2, 0);
        auto download = std::async(std::launch::async, [&driver] { return driver.RunOperation(2, nullptr); });
        ASSERT_TRUE(caster.WaitRequests(1)) << "the request never reached the caster";
        driver.StopThreads();
        ASSERT_EQ(download.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the download did not wake";
        EXPECT_EQ(download.get(), 0);
        EXPECT_EQ(driver.GetInternet()->GetSourceTableEnd(), G2Internet::TABLE_FAILED);
        EXPECT_EQ(driver.GetInternet()->IsTlsActive(), 0);
        if (tls)
            EXPECT_EQ(m_scope.services.Questions().size(), 1u) << "TLS carried it: nothing more to ask";
    }
}

// A stopped driver starts no operation: the stop has joined the last
// worker, and one started after it would run on while the driver goes.
TEST_F(GuardDriverTest, AStoppedDriverStartsNoOperation)
{
    m_driver.StopThreads();
    m_driver.SetLinkSetupMode(2, 0);
    EXPECT_EQ(m_driver.RunOperation(2, nullptr), 0);
    EXPECT_FALSE(m_driver.IsWorkerRunning());
    std::lock_guard<std::mutex> guard(m_scope.services.lock);
    EXPECT_FALSE(m_scope.services.ended) << "an operation ran on the stopped driver";
}

// Cancel on the wait window ends a download that a caster holds, whether
// the TLS handshake is never answered, a plain caster stays silent or a TLS
// caster does, with link time standing still (so no deadline ends it); no
// plain connection follows, and the next download runs again.
TEST_F(GuardDriverTest, CancelEndsADownloadHeldAtEveryStep)
{
    const std::string folder = vl::test::DeviceRoot() + "/guardcancel";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(ntriptest::HaveTool("openssl") && (ntriptest::HaveTool("stunnel4") || ntriptest::HaveTool("stunnel")))
        << "stunnel4 and openssl are needed for the TLS cases";
    // Accepts connections (in the kernel's queue) and never reads or answers.
    const int mute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(mute, 8), 0);
    socklen_t len = sizeof sa;
    ::getsockname(mute, reinterpret_cast<sockaddr*>(&sa), &len);
    enum class Held { Handshake, PlainSilence, TlsSilence };
    for (const Held held : {Held::Handshake, Held::PlainSilence, Held::TlsSilence}) {
        SCOPED_TRACE(static_cast<int>(held));
        vl::links::test::PinnedClock pinned;
        GuardDriver driver;
        Prepare(driver);
        driver.GetInternet()->SetClock(&pinned);
        GuardCaster caster(ServeSilence);
        ntriptest::TlsFront front;
        unsigned short port = caster.Port();
        const char* host = "127.0.0.1";
        if (held == Held::Handshake) {
            port = ntohs(sa.sin_port);
        } else if (held == Held::TlsSilence) {
            const int tlsPort = ntriptest::FreePort();
            ASSERT_TRUE(front.Start(tlsPort, caster.Port(), folder, "localhost"));
            port = static_cast<unsigned short>(tlsPort);
            host = "localhost";
            driver.GetInternet()->SetCaFile(front.CaFile(folder));
        }
        UseCaster(host, port, "MP1");
        const std::size_t questions = m_scope.services.Questions().size();
        driver.SetLinkSetupMode(2, 0);
        auto download = std::async(std::launch::async, [&driver] { return driver.RunOperation(2, nullptr); });
        if (held != Held::Handshake)
            ASSERT_TRUE(caster.WaitRequests(1)) << "the request never reached the caster";
        // The link is waiting on its socket: it has begun timed waits.
        ASSERT_TRUE(pinned.AwaitTimedWaits(pinned.TimedWaits() + 3));
        driver.SetCancel(1);
        // The cancel shuts the socket: the wait wakes at once (the bound is
        // for a loaded machine; link time never moved).
        ASSERT_EQ(download.wait_for(std::chrono::seconds(5)), std::future_status::ready)
            << "Cancel did not end the download";
        EXPECT_EQ(download.get(), 0);
        EXPECT_EQ(driver.GetInternet()->IsConnected(), 0);
        EXPECT_EQ(caster.Accepted(), held == Held::PlainSilence ? 2 : held == Held::TlsSilence ? 1 : 0)
            << "no plain connection after the cancel";
        EXPECT_EQ(m_scope.services.Questions().size(), questions + (held == Held::PlainSilence ? 1u : 0u));
        driver.SetCancel(0);
        driver.StopThreads();
    }
    ::close(mute);
    // After a cancel the next download runs.
    GuardCaster table(ServeTable);
    UseCaster("127.0.0.1", table.Port(), "MP1");
    m_driver.SetCancel(1);
    m_driver.SetCancel(0);
    EXPECT_EQ(m_driver.SetUpLink(), 1);
}

} // namespace
