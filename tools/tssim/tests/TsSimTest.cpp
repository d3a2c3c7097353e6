// The simulator on its own: a client on its terminal or socket speaks
// GeoCOM and reads what comes back, byte for byte.
#include "SimSetup.h"
#include "TsSim.h"

#include "FileXML.h"
#include "T2.h"
#include "TestSupport.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A client end of the link: the device file of the terminal, or a socket.
class Client {
public:
    static Client Terminal(const std::string& path)
    {
        Client c;
        c.m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (c.m_fd >= 0) {
            termios raw {};
            ::tcgetattr(c.m_fd, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(c.m_fd, TCSANOW, &raw);
        }
        return c;
    }
    static Client Tcp(int port)
    {
        Client c;
        c.m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(c.m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(c.m_fd);
            c.m_fd = -1;
        }
        return c;
    }
    Client() = default;
    Client(Client&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    void Send(const std::string& bytes) const { ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Reads up to and including the next LF; empty when nothing complete
    // arrives within the time-out. `closed` tells that the link went down.
    std::string ReadLine(std::chrono::milliseconds timeout = 2000ms, bool* closed = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto lf = m_pending.find('\n'); lf != std::string::npos) {
                std::string line = m_pending.substr(0, lf + 1);
                m_pending.erase(0, lf + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            pollfd p {m_fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char buf[512];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0) {
                if (closed)
                    *closed = true;
                return {};
            }
            m_pending.append(buf, static_cast<std::size_t>(n));
        }
    }
    std::string Ask(const std::string& request)
    {
        Send(request);
        return ReadLine();
    }
    const std::string& Pending() const { return m_pending; }

private:
    int m_fd = -1;
    std::string m_pending;
};

std::unique_ptr<tssim::Simulator> GeoComSimulator()
{
    return std::make_unique<tssim::Simulator>(std::make_unique<tssim::GeoComFamily>());
}

TEST(TsSimGeoCom, AnswersEachRequestInTheReplyGrammar)
{
    auto sim = GeoComSimulator();
    sim->UpdateState([](tssim::InstrumentState& s) {
        s.Hz = 1.0;
        s.V = 1.5;
        s.SlopeDistance = 12.345;
        s.Name = "Sim \\Unit";
    });
    ASSERT_TRUE(sim->StartPty());
    Client client = Client::Terminal(sim->DevicePath());
    ASSERT_TRUE(client.IsOpen());
    const struct {
        const char* request;
        const char* answer;
    } rows[] = {
        {"%R1Q,0,0:\r\n", "%R1P,0,0:0\r\n"},
        {"%R1Q,2107,2107:1\r\n", "%R1P,0,2107:0,1.00000000,1.50000000\r\n"},
        {"%R1Q,2108,2108:30000,1\r\n", "%R1P,0,2108:0,1.00000000,1.50000000,12.34500000\r\n"},
        {"%R1Q,2003,2003:1\r\n",
         "%R1P,0,2003:0,1.00000000,1.50000000,0.00001000,0,0.00000000,0.00000000,0.00002000,0,0\r\n"},
        {"%R1Q,110,110:\r\n", "%R1P,0,110:0,1,2,0\r\n"},
        {"%R1Q,5003,5003:\r\n", "%R1P,0,5003:0,1234567\r\n"},
        {"%R1Q,5004,5004:\r\n", "%R1P,0,5004:0,\"Sim \\Unit\"\r\n"},
        {"%R1Q,5034,5034:\r\n", "%R1P,0,5034:0,3,5,0\r\n"},
        {"%R1Q,5035,5035:\r\n", "%R1P,0,5035:0,1,65535\r\n"},
        {"%R1Q,5039,5039:\r\n", "%R1P,0,5039:0,80,1,0\r\n"},
        {"%R1Q,5140,5140:33\r\n", "%R1P,0,5140:0,1\r\n"},
        {"%R1Q,30451,30451:\r\n", "%R1P,0,30451:0,1.55200000\r\n"},
        {"%R1Q,6021,6021:\r\n", "%R1P,0,6021:0,0\r\n"},
        {"%R1Q,18007,18007:1\r\n", "%R1P,0,18007:0\r\n"},
        {"%R1Q,9013,9013:\r\n", "%R1P,0,9013:0\r\n"},
        {"%R1Q,6021,6021:\r\n", "%R1P,0,6021:0,1\r\n"},     // locked now
        {"%R1Q,2113,2113:0.5\r\n", "%R1P,0,2113:0\r\n"},
        {"%R1Q,2107,2107:1\r\n", "%R1P,0,2107:0,0.50000000,1.50000000\r\n"},
        {"%R1Q,9027,9027:2.000000,1.400000,1,0,0\r\n", "%R1P,0,9027:0\r\n"},
        {"%R1Q,2107,2107:1\r\n", "%R1P,0,2107:0,2.00000000,1.40000000\r\n"},
        {"%R1Q,2113,2113:abc\r\n", "%R1P,0,2113:2\r\n"},
        {"c", "?\r\n"},
        {"garbage\r\n", "%R1P,0,0:2\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(client.Ask(row.request), row.answer) << row.request;
    EXPECT_EQ(sim->GetState().LockState, 1);
    EXPECT_EQ(sim->RequestCount(), static_cast<long long>(std::size(rows)));
}

TEST(TsSimGeoCom, InstrumentStateDecidesErrorCodes)
{
    auto sim = GeoComSimulator();
    ASSERT_TRUE(sim->StartPty());
    Client client = Client::Terminal(sim->DevicePath());
    sim->UpdateState([](tssim::InstrumentState& s) { s.TargetPresent = false; });
    EXPECT_EQ(client.Ask("%R1Q,2108,2108:30000,1\r\n").substr(0, 16), "%R1P,0,2108:1285");
    EXPECT_EQ(client.Ask("%R1Q,9013,9013:\r\n"), "%R1P,0,9013:8710\r\n");
    sim->UpdateState([](tssim::InstrumentState& s) {
        s.TargetPresent = true;
        s.Levelled = false;
    });
    EXPECT_EQ(client.Ask("%R1Q,2108,2108:30000,1\r\n").substr(0, 16), "%R1P,0,2108:1284");
    EXPECT_EQ(client.Ask("%R1Q,2003,2003:1\r\n").substr(0, 16), "%R1P,0,2003:1284");
    // Two requests in one write are answered in order.
    client.Send("%R1Q,2020,2020:3\r\n%R1Q,1004,1004:1\r\n");
    EXPECT_EQ(client.ReadLine(), "%R1P,0,2020:0\r\n");
    EXPECT_EQ(client.ReadLine(), "%R1P,0,1004:0\r\n");
    EXPECT_EQ(sim->GetState().EdmMode, 3);
    EXPECT_EQ(sim->GetState().LaserPointer, 1);
}

TEST(TsSimGeoCom, ScanGrowsByItsRateWhileRunningOnly)
{
    auto sim = GeoComSimulator();
    ASSERT_TRUE(sim->StartPty());
    Client client = Client::Terminal(sim->DevicePath());
    sim->UpdateState([](tssim::InstrumentState& s) { s.ScanRate = 30; });
    EXPECT_EQ(client.Ask("%R1Q,23814,23814:\r\n"), "%R1P,0,23814:3\r\n");   // nothing paused
    EXPECT_EQ(client.Ask("%R1Q,23808,23808:2,2\r\n"), "%R1P,0,23808:0\r\n");
    EXPECT_EQ(client.Ask("%R1Q,23810,23810:1.0,1.5\r\n"), "%R1P,0,23810:0\r\n");
    EXPECT_EQ(client.Ask("%R1Q,23816,23816:\r\n"), "%R1P,0,23816:0,0\r\n");   // not started
    EXPECT_EQ(client.Ask("%R1Q,23809,23809:\r\n"), "%R1P,0,23809:0\r\n");
    EXPECT_EQ(client.Ask("%R1Q,23816,23816:\r\n"), "%R1P,0,23816:0,30\r\n");
    EXPECT_EQ(client.Ask("%R1Q,23813,23813:\r\n"), "%R1P,0,23813:0\r\n");
    EXPECT_EQ(client.Ask("%R1Q,23816,23816:\r\n"), "%R1P,0,23816:0,30\r\n");   // paused
    EXPECT_EQ(client.Ask("%R1Q,23814,23814:\r\n"), "%R1P,0,23814:0\r\n");
    for (const char* percent : {"60", "90", "100", "100"})
        EXPECT_EQ(client.Ask("%R1Q,23816,23816:\r\n"), std::string("%R1P,0,23816:0,") + percent + "\r\n");
    EXPECT_EQ(client.Ask("%R1Q,23817,23817:\r\n"), "%R1P,0,23817:0,\"\\SCANS\\Scan0001.xyz\"\r\n");
    EXPECT_EQ(sim->GetState().ScanCorners, 1);
    // A return-code rule answers with the code and no values.
    std::vector<tssim::FaultRule> rules;
    std::string error;
    ASSERT_TRUE(tssim::ParseFaultScript("23812 rc 3", rules, error)) << error;
    sim->SetFaults(rules);
    EXPECT_EQ(client.Ask("%R1Q,23812,23812:\r\n"), "%R1P,0,23812:3\r\n");
    EXPECT_EQ(client.Ask("%R1Q,23812,23812:\r\n"), "%R1P,0,23812:0\r\n");
}

TEST(TsSimFaults, ScriptParsing)
{
    const struct {
        const char* text;
        bool ok;
        int id, count, skip;
        tssim::FaultKind kind;
    } rows[] = {
        {"2108 garble", true, 2108, 1, 0, tssim::FaultKind::Garble},
        {"any silence count 3 # comment", true, -1, 3, 0, tssim::FaultKind::Silence},
        {"# only a comment\n5004 wrongid after 2", true, 5004, 1, 2, tssim::FaultKind::WrongId},
        {"6021 busy count 2 after 1", true, 6021, 2, 1, tssim::FaultKind::Busy},
        {"2108 disconnect", true, 2108, 1, 0, tssim::FaultKind::Disconnect},
        {"2108 explode", false, 0, 0, 0, {}},
        {"x12 busy", false, 0, 0, 0, {}},
        {"2108", false, 0, 0, 0, {}},
        {"2108 busy count 0", false, 0, 0, 0, {}},
        {"2108 busy twice", false, 0, 0, 0, {}},
        {"23809 rc 2 count 2", true, 23809, 2, 0, tssim::FaultKind::ReturnCode},
        {"23809 rc", false, 0, 0, 0, {}},
    };
    for (const auto& row : rows) {
        std::vector<tssim::FaultRule> rules;
        std::string error;
        ASSERT_EQ(tssim::ParseFaultScript(row.text, rules, error), row.ok) << row.text;
        if (!row.ok) {
            EXPECT_NE(error.find("line "), std::string::npos) << row.text;
            continue;
        }
        ASSERT_EQ(rules.size(), 1u) << row.text;
        EXPECT_EQ(rules[0].Id, row.id);
        EXPECT_EQ(rules[0].Kind, row.kind);
        EXPECT_EQ(rules[0].Count, row.count);
        EXPECT_EQ(rules[0].Skip, row.skip);
    }
}

TEST(TsSimFaults, EachFaultOnTheWire)
{
    auto sim = GeoComSimulator();
    std::vector<tssim::FaultRule> rules;
    std::string error;
    ASSERT_TRUE(tssim::ParseFaultScript("2107 garble\n"
                                        "5004 wrongid\n"
                                        "6021 busy count 2 after 1\n"
                                        "2108 silence\n",
                                        rules, error))
        << error;
    sim->SetFaults(rules);
    ASSERT_TRUE(sim->StartPty());
    Client client = Client::Terminal(sim->DevicePath());
    EXPECT_EQ(client.Ask("%R1Q,2107,2107:1\r\n"), "%R#P###########.##########.########\r\n");
    EXPECT_EQ(client.Ask("%R1Q,2107,2107:1\r\n").substr(0, 14), "%R1P,0,2107:0,");   // only once
    EXPECT_EQ(client.Ask("%R1Q,5004,5004:\r\n"), "%R1P,0,5005:0\r\n");
    EXPECT_EQ(client.Ask("%R1Q,6021,6021:\r\n"), "%R1P,0,6021:0,0\r\n");           // after 1
    EXPECT_EQ(client.Ask("%R1Q,6021,6021:\r\n"), "%R1P,0,6021:13\r\n");
    EXPECT_EQ(client.Ask("%R1Q,6021,6021:\r\n"), "%R1P,0,6021:13\r\n");
    EXPECT_EQ(client.Ask("%R1Q,6021,6021:\r\n"), "%R1P,0,6021:0,0\r\n");
    client.Send("%R1Q,2108,2108:30000,1\r\n");
    ASSERT_TRUE(sim->GetTranscript().WaitFor('!', "fault silence", 1, 2000ms));
    EXPECT_EQ(client.Ask("%R1Q,0,0:\r\n"), "%R1P,0,0:0\r\n");   // nothing came for the silent one
    // Silent on request, then talking again.
    sim->SetSilent(true);
    client.Send("%R1Q,0,0:\r\n");
    ASSERT_TRUE(sim->GetTranscript().WaitFor('!', "fault silence", 2, 2000ms));
    sim->SetSilent(false);
    EXPECT_EQ(client.Ask("%R1Q,0,0:\r\n"), "%R1P,0,0:0\r\n");
}

TEST(TsSimFaults, DisconnectMidCommandOnATerminalKeepsTheLinkPath)
{
    const std::string link = vl::test::DeviceRoot() + "/sim-link";
    auto sim = GeoComSimulator();
    sim->AddFault({2108, tssim::FaultKind::Disconnect, 1, 0});
    ASSERT_TRUE(sim->StartPty(link));
    EXPECT_EQ(sim->DevicePath(), link);
    {
        Client client = Client::Terminal(link);
        ASSERT_TRUE(client.IsOpen());
        client.Send("%R1Q,2108,2108:30000,1\r\n");
        bool closed = false;
        EXPECT_EQ(client.ReadLine(2000ms, &closed), "");
        EXPECT_TRUE(closed);
        // Half of the answer came before the line dropped.
        EXPECT_EQ(client.Pending(), "%R1P,0,2108:0,0.78539816");
    }
    // The link now names a new terminal, and the instrument answers there.
    Client again = Client::Terminal(link);
    ASSERT_TRUE(again.IsOpen());
    EXPECT_EQ(again.Ask("%R1Q,0,0:\r\n"), "%R1P,0,0:0\r\n");
    sim->Stop();
    EXPECT_NE(::access(link.c_str(), F_OK), 0);
}

TEST(TsSimTcp, AnswersOneClientAtATimeAndTakesTheNextAfterADisconnect)
{
    auto sim = GeoComSimulator();
    sim->AddFault({5003, tssim::FaultKind::Disconnect, 1, 0});
    ASSERT_TRUE(sim->StartTcp(0));
    ASSERT_GT(sim->TcpPort(), 0);
    {
        Client client = Client::Tcp(sim->TcpPort());
        ASSERT_TRUE(client.IsOpen());
        EXPECT_EQ(client.Ask("%R1Q,5004,5004:\r\n"), "%R1P,0,5004:0,\"GeoCOM Simulator\"\r\n");
        client.Send("%R1Q,5003,5003:\r\n");
        bool closed = false;
        EXPECT_EQ(client.ReadLine(2000ms, &closed), "");
        EXPECT_TRUE(closed);
    }
    Client next = Client::Tcp(sim->TcpPort());
    ASSERT_TRUE(next.IsOpen());
    EXPECT_EQ(next.Ask("%R1Q,5003,5003:\r\n"), "%R1P,0,5003:0,1234567\r\n");
}

TEST(TsSimTranscript, RecordsRequestsAnswersAndEventsInOrderAndToAFile)
{
    const std::string file = vl::test::DeviceRoot() + "/transcript.txt";
    auto sim = GeoComSimulator();
    sim->GetTranscript().SetFile(file);
    sim->AddFault({2107, tssim::FaultKind::Busy, 1, 0});
    ASSERT_TRUE(sim->StartPty());
    Client client = Client::Terminal(sim->DevicePath());
    client.Ask("%R1Q,2107,2107:1\r\n");
    const auto entries = sim->GetTranscript().Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Direction, '!');
    EXPECT_EQ(entries[1].Direction, '>');
    EXPECT_EQ(entries[1].Text, "%R1Q,2107,2107:1");
    EXPECT_EQ(entries[2].Text, "fault busy");
    EXPECT_EQ(entries[3].Direction, '<');
    EXPECT_EQ(entries[3].Text, "%R1P,0,2107:13\r\n");
    EXPECT_LE(entries[1].Ms, entries[3].Ms);
    const std::string text = vl::test::ReadHostFile(file);
    EXPECT_NE(text.find("> %R1Q,2107,2107:1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("< %R1P,0,2107:13<CR><LF>\n"), std::string::npos) << text;
}

TEST(TsSimSetup, ComPortAndProfileReachTheProgram)
{
    ASSERT_TRUE(tssim::MapComPort(7, "/tmp/some-terminal"));
    std::wstring value;
    ASSERT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts",
                                   L"COM7:", value));
    EXPECT_EQ(value, L"/tmp/some-terminal");

    // An existing file keeps its other sections and profiles; running twice
    // leaves one simulator profile, selected.
    const std::string settings = vl::test::DeviceRoot() + "/Programs/Veltrano/Settings.xml";
    vl::test::WriteHostFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TSettings Version=\"2.2\">"
                                      "<Camera><Name>c</Name></Camera><TS_Profiles><Selected_TS>0</Selected_TS>"
                                      "<Selected_Demo>0</Selected_Demo><Profile Index=\"0\"><Description>Mine"
                                      "</Description><Model>65538</Model></Profile></TS_Profiles></TSettings>");
    std::string error;
    ASSERT_TRUE(tssim::AddSimulatorProfile(7, error)) << error;
    ASSERT_TRUE(tssim::AddSimulatorProfile(7, error)) << error;
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(settings.c_str()));
    const TiXmlElement* root = doc.RootElement();
    ASSERT_TRUE(root->FirstChildElement("Camera"));
    ASSERT_TRUE(root->FirstChildElement("INSTRUMENT"));
    EXPECT_STREQ(root->FirstChildElement("INSTRUMENT")->FirstChildElement("Type")->GetText(), "2");
    const TiXmlElement* section = root->FirstChildElement("TS_Profiles");
    ASSERT_TRUE(section);
    EXPECT_STREQ(section->FirstChildElement("Selected_TS")->GetText(), "1");
    int count = 0;
    const TiXmlElement* last = nullptr;
    for (const TiXmlElement* p = section->FirstChildElement("Profile"); p; p = p->NextSiblingElement("Profile")) {
        EXPECT_EQ(std::string(p->Attribute("Index")), std::to_string(count));
        ++count;
        last = p;
    }
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(last->FirstChildElement("Description")->GetText(), "Simulator (GeoCOM)");
    EXPECT_STREQ(last->FirstChildElement("Model")->GetText(), "65537");
    const TiXmlElement* port = last->FirstChildElement("Port");
    ASSERT_TRUE(port);
    EXPECT_STREQ(port->Attribute("COMSetting"), "0");
    EXPECT_STREQ(port->FirstChildElement("Port")->GetText(), "7");
    EXPECT_STREQ(port->FirstChildElement("Baud")->GetText(), "19200");

    // The driver loads it as its selected profile.
    T2 driver;
    driver.ReadTSProfilesXml(const_cast<TiXmlElement*>(section));
    EXPECT_EQ(driver.GetProfile()->Description, L"Simulator (GeoCOM)");
    EXPECT_EQ(driver.GetProfile()->Model, 0x10001u);
    EXPECT_EQ(driver.GetProfile()->GetPortSetting(0)->Port, 7);
    EXPECT_EQ(driver.GetProfile()->GetPortSetting(0)->Baud, 19200);
    // The scanning model, as "--model 0x10080" asks, replaces the profile.
    ASSERT_TRUE(tssim::AddSimulatorProfile(7, error, 0x10080)) << error;
    TiXmlDocument scanning;
    ASSERT_TRUE(scanning.LoadFile(settings.c_str()));
    T2 scanner;
    scanner.ReadTSProfilesXml(scanning.RootElement()->FirstChildElement("TS_Profiles"));
    EXPECT_EQ(scanner.GetProfile()->Model, 0x10080u);
}

} // namespace
