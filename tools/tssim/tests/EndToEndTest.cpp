// The program's connect flow against the simulator: the first attempt finds
// no instrument, the reconnect dialog appears, the simulator is started and
// "try again" connects; the link then carries the model's wake and set-up
// requests, the status thread's lock polls, survives a silence and ends
// without leaving a thread. Once over a COM port on the simulator's
// terminal, once over the integrated module's TCP link.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"

#include "DlgReconnect.h"
#include "T2.h"
#include "T2Host.h"
#include "VeltranoApp.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

constexpr int kComNumber = 7;
constexpr int kTypeTotalStation = 2;

// Threads of the process other than the window system's own pool and
// helpers (which come and go on their own).
int ThreadCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            char name[64] = {};
            if (FILE* f = std::fopen((std::string("/proc/self/task/") + entry->d_name + "/comm").c_str(), "r")) {
                if (!std::fgets(name, sizeof name, f))
                    name[0] = 0;
                std::fclose(f);
            }
            const std::string comm(name);
            if (comm.rfind("Thread (pooled)", 0) != 0 && comm.rfind("Q", 0) != 0)
                ++count;
        }
        ::closedir(dir);
    }
    return count;
}

template <typename F>
bool Eventually(F condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

// The requests of a slot, without their line ends.
std::vector<std::string> Requests(const CommandSlot& slot)
{
    std::vector<std::string> out;
    std::string text(slot.Text, static_cast<std::size_t>(slot.Length > 0 ? slot.Length : 0));
    std::size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        std::string part = text.substr(start, end - start);
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        out.push_back(part);
        start = end + 1;
    }
    return out;
}

// The application's own host, except that the integrated instrument module
// is reported as the test says.
class ModuleHost : public T2Host {
public:
    ModuleHost() : m_app(SetT2Host(this)) {}
    ~ModuleHost() override { SetT2Host(m_app); }
    int GetInstrumentMode() override { return m_app->GetInstrumentMode(); }
    void ShowNotice(const CString& t, const CString& x, LPCTSTR h) override { m_app->ShowNotice(t, x, h); }
    void NotifyMeasuringBar() override { m_app->NotifyMeasuringBar(); }
    unsigned GetIntegratedModuleModel() override { return 0x10001; }
    int GetIntegratedModulePort() override { return port; }
    int port = 0;

private:
    T2Host* m_app;
};

int FreeTcpPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class EndToEnd : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_library.get()), 1);
        ASSERT_EQ(m_t2->SelectModel(static_cast<int>(tssim::kSimulatorModelId), 1), 1);
        m_t2->GetProfile()->Description = tssim::kSimulatorProfileName;
        PortSettings* port = m_t2->GetProfile()->GetPortSetting(0);
        port->Port = kComNumber;
        port->Baud = tssim::kSimulatorBaud;
        m_app.SetInstrumentType(kTypeTotalStation);
        m_app.m_AutoReconnect = 1;
        m_link = vl::test::DeviceRoot() + "/simulator-tty";
        ASSERT_TRUE(tssim::MapComPort(kComNumber, m_link));
    }

    // Runs the connect flow: the first attempt fails (its notice is
    // acknowledged), the reconnect dialog starts the simulator and asks to
    // try again.
    void ConnectThroughReconnectDialog(const std::function<bool()>& startSimulator)
    {
        CPrompt::ScriptAnswer(1);   // "no instrument" notice of the failed attempt
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd*) {
                                ASSERT_TRUE(startSimulator());
                                m_threadsBefore = ThreadCount();
                            })
                            .Press(CDlgReconnect::IDC_RECONNECT));
        m_app.ConnectInstrument(nullptr, nullptr);
        int dialogs = 0;
        for (const auto& r : vl::ui::test::ModalLog())
            if (r.kind == L"dialog" && (r.templateId == CDlgReconnect::IDD_PORTRAIT ||
                                        r.templateId == CDlgReconnect::IDD_LANDSCAPE))
                ++dialogs;
        EXPECT_EQ(dialogs, 1);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
    }

    // What every link must show once connected.
    void CheckConnectedLink(tssim::Simulator& sim)
    {
        ASSERT_EQ(m_t2->IsConnected(), 1);
        tssim::Transcript& transcript = sim.GetTranscript();
        const InstrumentModelRecord& model = m_t2->GetModelRecord();
        for (const CommandSlot* slot : {&model.WakeCommand, &model.SetupCommand}) {
            ASSERT_GT(slot->Length, 0);
            for (const std::string& request : Requests(*slot))
                EXPECT_GE(transcript.Count('>', request), 1) << request;
        }

        // The status thread polls the lock state every 500 ms.
        const std::string poll = "%R1Q,6021,6021:";
        const int before = transcript.Count('>', poll);
        ASSERT_TRUE(transcript.WaitFor('>', poll, before + 6, 10s));
        std::vector<std::int64_t> times;
        for (const auto& e : transcript.Entries())
            if (e.Direction == '>' && e.Text.find(poll) != std::string::npos)
                times.push_back(e.Ms);
        const std::int64_t span = times.back() - times[times.size() - 6];
        EXPECT_GE(span, 5 * 450);
        EXPECT_LE(span, 5 * 900);

        // Silence drops the link; the next answer brings it back.
        sim.SetSilent(true);
        ASSERT_TRUE(Eventually([&] { return m_t2->IsConnected() == 0; }, 30s));
        sim.SetSilent(false);
        ASSERT_TRUE(Eventually([&] { return m_t2->IsConnected() == 1; }, 30s));

        m_t2->Disconnect(0);
        EXPECT_FALSE(m_t2->HasReceiveThread());
        EXPECT_FALSE(m_t2->HasStatusThread());
        EXPECT_EQ(m_t2->IsConnected(), 0);
        EXPECT_TRUE(Eventually([&] { return ThreadCount() <= m_threadsBefore; }, 5s))
            << ThreadCount() << " threads, " << m_threadsBefore << " before connecting";
    }

    CVeltranoApp m_app;
    T2* m_t2 = nullptr;
    std::string m_link;
    int m_threadsBefore = 0;
};

} // namespace

TEST_F(EndToEnd, ComPortOnTheSimulatorsTerminal)
{
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    ConnectThroughReconnectDialog([&] { return sim.StartPty(m_link); });
    CheckConnectedLink(sim);
    sim.Stop();
}

TEST_F(EndToEnd, IntegratedModuleOverTcp)
{
    ModuleHost host;
    host.port = FreeTcpPort();
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    ConnectThroughReconnectDialog([&] { return sim.StartTcp(host.port); });
    CheckConnectedLink(sim);
    sim.Stop();
}
