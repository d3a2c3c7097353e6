// Shared by the driver tests: a host that records what the driver asks of
// the application, a GeoCOM model record, and a GeoCOM instrument on the far
// end of a pseudo-terminal mapped to a COM port.
#pragma once

#include "../../links/tests/LinkTestSupport.h"

#include "T2.h"
#include "T2Host.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vl::t2::test {

// Texts are "T<number>", except the formats the GeoCOM reader fills.
class RecordingT2Host : public T2Host {
public:
    RecordingT2Host() : m_previous(SetT2Host(this)) {}
    ~RecordingT2Host() override { SetT2Host(m_previous); }
    int GetInstrumentMode() override { return mode; }
    CString LoadText(unsigned id) override
    {
        const auto found = formats.find(id);
        if (found != formats.end())
            return found->second;
        CString text;
        text.Format(L"T%u", id);
        return text;
    }
    void ShowNotice(const CString&, const CString& text, LPCTSTR) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        notices.push_back(text);
    }
    void ShowErrorPrompt(const CString&, int sound, const CString& text) override
    {
        prompts.push_back(text);
        lastSound = sound;
    }
    void NotifyMeasuringBar() override { ++barNotices; }
    void PostSetTrackMapOn() override { ++trackMapPosts; }
    unsigned GetIntegratedModuleModel() override { return moduleModel; }
    int GetIntegratedModulePort() override { return modulePort; }
    int PowerInternalRadioModem(int) override { return modemPower; }
    int GetDualInstrumentMode() override { return dualMode; }
    double MetresToProjectLength(double metres) override { return metres / 0.3048; }   // a project in feet
    int HasInternalRadio() override { return internalRadio; }
    int ChooseFromList(const CString&, const std::vector<CString>& names) override
    {
        offered = names;
        return pick;
    }
    std::vector<CString> Notices()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return notices;
    }

    int mode = 2;
    unsigned moduleModel = 0;
    int modulePort = 50000;
    int modemPower = 0;
    int dualMode = 0;
    int internalRadio = 0;
    int pick = 0;
    std::vector<CString> offered;
    int lastSound = 0;
    std::atomic<int> barNotices{0};
    std::atomic<int> trackMapPosts{0};
    std::vector<CString> prompts;
    std::map<unsigned, CString> formats = {
        {35517, L"Name: "}, {35518, L"Serial %d"}, {35523, L"GeoCOM %d.%d"},
        {35524, L"Firmware %d.%02d"}, {35525, L"Battery %d%%"}, {35526, L"Battery %.1f V"},
    };

private:
    std::mutex m_lock;
    std::vector<CString> notices;
    T2Host* m_previous;
};

// A motorised GeoCOM model record as the driver's table holds one, with a
// 1 s reply time-out so that silence is found quickly.
inline InstrumentModelRecord GeoComRecord(std::uint32_t id = 0x10001)
{
    InstrumentModelRecord r;
    r.ModelId = id;
    r.BaudRate = 19200;
    std::wcsncpy(r.ModelName, L"Leica GeoCOM", kModelNameSize - 1);
    r.FrameMode = 2;
    r.CommandSeparator = '\n';
    r.ReplyTerminators[0] = '\r';
    r.ReplyTimeout = 1;
    r.WakeCommand.Set("%R1Q,5004,5004:\r\n");
    r.SetupCommand.Set("%R1Q,109,109:0\r\n%R1Q,5035,5035:\r\n");
    r.LockStatusCommand.Set("%R1Q,6021,6021:\r\n");
    r.AtrOffCommand.Set("%R1Q,18005,18005:0\r\n");
    r.LaserPointerOffCommand.Set("%R1Q,1004,1004:0\r\n");
    r.LaserPointerOnCommand.Set("%R1Q,1004,1004:1\r\n");
    r.GuideLightCommand0.Set("%R1Q,1059,1059:0\r\n");
    r.SingleModeCommand.Set("%R1Q,2008,2008:0,1\r\n");
    r.IsRobotic = 1;
    std::wcsncpy(r.EdmModes[0].LongName, L"IR Standard", kModelNameSize - 1);
    r.EdmModes[0].Command.Set("%R1Q,2020,2020:2\r\n");
    std::wcsncpy(r.EdmModes[5].LongName, L"RL Standard", kModelNameSize - 1);
    r.EdmModes[5].Command.Set("%R1Q,18007,18007:0\r\n%R1Q,2020,2020:5\r\n");
    r.EdmModes[5].IsReflectorless = 1;
    return r;
}

// A GeoCOM instrument behind a pseudo-terminal: answers each request line
// "%R1Q,<id>,..." with "%R1P,0,<id>:0<values>\r\n" (values per id, set by the
// test), keeps a transcript of the requests, and can fall silent.
class GeoComPeer {
public:
    explicit GeoComPeer(int comNumber) : pty(comNumber)
    {
        m_values[5035] = ",0,4095";   // every capability
        m_thread = std::thread([this] { Run(); });
    }
    ~GeoComPeer() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    // Waits (real time) until a request of the id has come `count` times.
    bool WaitFor(int id, int count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return Count(id) >= count; });
    }
    int CountOf(int id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return Count(id);
    }
    void SetValues(int id, const std::string& values)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_values[id] = values;
    }

    // The next `count` requests of the id get the return code.
    void SetCode(int id, int code, int count)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_codes[id] = {code, count};
    }
    void Mute(int id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_muted.insert(id);
    }
    void Unmute(int id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_muted.erase(id);
    }

    links::test::Pty pty;
    std::atomic<bool> silent{false};

private:
    int Count(int id) const
    {
        int n = 0;
        const std::string prefix = "%R1Q," + std::to_string(id) + ",";
        for (const std::string& r : m_requests)
            if (r.rfind(prefix, 0) == 0)
                ++n;
        return n;
    }
    void Run()
    {
        std::string pending;
        while (!m_stop) {
            pollfd p{pty.master, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                std::string reply;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_requests.push_back(line);
                    int id = 0;
                    if (std::sscanf(line.c_str(), "%%R1Q,%d", &id) == 1 && m_muted.count(id) == 0) {
                        int code = 0;
                        auto special = m_codes.find(id);
                        if (special != m_codes.end() && special->second.second > 0) {
                            code = special->second.first;
                            --special->second.second;
                        }
                        reply = "%R1P,0," + std::to_string(id) + ":" + std::to_string(code) +
                                (code == 0 ? m_values[id] : std::string()) + "\r\n";
                    }
                    m_changed.notify_all();
                }
                if (!reply.empty() && !silent)
                    pty.Send(reply);
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::map<int, std::string> m_values;
    std::set<int> m_muted;
    std::map<int, std::pair<int, int>> m_codes;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// An instrument behind a pseudo-terminal that answers every chunk of bytes
// it receives with `reply`, and keeps what it received.
class ChunkPeer {
public:
    ChunkPeer(int comNumber, std::string reply) : pty(comNumber), m_reply(std::move(reply))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{pty.master, POLLIN, 0};
                if (::poll(&p, 1, 5) <= 0)
                    continue;
                char buffer[512];
                const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
                if (n <= 0)
                    continue;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_received.append(buffer, static_cast<std::size_t>(n));
                }
                pty.Send(m_reply);
            }
        });
    }
    ~ChunkPeer()
    {
        m_stop = true;
        m_thread.join();
    }
    std::string Received()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }
    links::test::Pty pty;

private:
    std::string m_reply;
    std::mutex m_lock;
    std::string m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A driver whose frames all answer the awaited command, standing in for the
// reader of a family the test does not exercise; it notes the port's
// terminators at each reply.
class AnsweringT2 : public T2 {
public:
    int Dispatch(char*, int, int) override
    {
        char terminators[5] = {};
        GetPort()->GetTerminators(terminators);
        std::lock_guard<std::mutex> lock(m_lock);
        terminatorsSeen.emplace_back(terminators);
        return 1;
    }
    std::vector<std::string> Terminators()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return terminatorsSeen;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> terminatorsSeen;
};

// A driver whose profile names COM `port` and whose table holds `record`.
inline void PrepareDriver(T2& driver, const InstrumentModelRecord& record, int port)
{
    driver.SetModelTable({record});
    driver.SelectModel(static_cast<int>(record.ModelId), 0);
    driver.GetProfile()->Description = L"Test";
    driver.GetProfile()->GetPortSetting(0)->Port = port;
    driver.GetProfile()->GetPortSetting(0)->Baud = record.BaudRate;
}

} // namespace vl::t2::test
