// The SET/GET receiver driver against a scripted receiver on its own clock:
// each command the test thread's operations send is noted and answered by
// the script's reply lines through the driver's own parser. The heartbeat
// thread's period passes only when the test ticks it, and what that thread
// sends is noted apart and acknowledged.
#pragma once

#include "KestrinTranscript.h"
#include "G2XYZ1.h"

#include <algorithm>
#include <condition_variable>
#include <memory>

namespace xyz1test {

// The driver with its pending command, reply event and records in reach.
class Xyz1Probe : public kestrintest::KsProbeOf<G2XYZ1> {
public:
    // A receiver that cannot switch these systems.
    void DropAvailable(int bits) { m_ReceiverSystems &= ~bits; }
    // The shared rig with an open port stops this before the driver.
    void StopCorrectionPollThread() { StopHeartbeat(); }
};
using Xyz1Lines = std::vector<std::string>;

// "#..." with a "*hh" checksum (not checked by the driver) and CR LF.
inline std::string Xyz1Reply(const std::string& body) { return kestrintest::KsReply(body); }

// The receiver's acceptance of a command: a GET answers with the value.
inline std::string Xyz1Accept(const std::string& command, const std::string& value = "1")
{
    std::vector<std::string> f = kestrintest::KsFields(kestrintest::KsLabel(command));
    if (f.empty())
        return std::string();
    if (f[0] == "GET" && f.size() >= 2)
        return Xyz1Reply("#GET," + f[1] + "," + value);
    if (f.size() == 1)
        return Xyz1Reply("#" + f[0] + ",OK");
    return Xyz1Reply("#" + f[0] + "," + f[1] + ",OK");
}

// The receiver's refusal of a command.
inline std::string Xyz1Refuse(const std::string& command)
{
    std::vector<std::string> f = kestrintest::KsFields(kestrintest::KsLabel(command));
    return Xyz1Reply("#" + f[0] + (f.size() > 1 ? "," + f[1] : std::string()) + ",ERROR");
}

class Xyz1Clock : public kestrintest::KsClock {
public:
    Xyz1Clock() : m_Tick(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}
    ~Xyz1Clock() override { CloseHandle(m_Tick); }
    void AttachDriver(Xyz1Probe* driver)
    {
        m_Driver = driver;
        Attach(driver);
    }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        if (std::this_thread::get_id() == m_TestThread || !m_Driver)
            return KsClock::Wait(handles, count, ms);
        if (ms == G2XYZ1::kHeartbeatMs) {
            // The heartbeat's period ends with a tick; its stop and wake
            // come through at once.
            std::vector<HANDLE> all(handles, handles + count);
            all.push_back(m_Tick);
            const DWORD woke = WaitForMultipleObjects(DWORD(all.size()), all.data(), FALSE, INFINITE);
            return woke == WAIT_OBJECT_0 + count ? WAIT_TIMEOUT : woke;
        }
        if (count > 0 && handles[0] == m_Driver->PassEvent()) {
            {
                std::lock_guard<std::mutex> guard(m_BeatLock);
                m_Beats.push_back(kestrintest::KsLabel(m_Driver->Pending()));
            }
            m_BeatChanged.notify_all();
            return WAIT_OBJECT_0;
        }
        return WaitForMultipleObjects(count, handles, FALSE, ms == INFINITE ? 20 : std::min<DWORD>(ms, 20));
    }
    // Ends one heartbeat period.
    void Tick() { SetEvent(m_Tick); }
    // The heartbeat thread's commands, waiting (a few seconds at most) for
    // `count` of them.
    Xyz1Lines Beats(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_BeatLock);
        m_BeatChanged.wait_for(lock, std::chrono::seconds(10), [&] { return m_Beats.size() >= count; });
        return m_Beats;
    }

private:
    std::thread::id m_TestThread = std::this_thread::get_id();
    Xyz1Probe* m_Driver = nullptr;
    HANDLE m_Tick;
    std::mutex m_BeatLock;
    std::condition_variable m_BeatChanged;
    Xyz1Lines m_Beats;
};

// The driver with a profile of a routed model (alpha-GEO 0x1 unless told).
struct Xyz1Rig {
    explicit Xyz1Rig(int mode = 4, unsigned model = 0x81140001)
    {
        CS_geoctrSetUp("WGS84");
        CGPSPosition::SetActive(&position);
        clock.AttachDriver(&driver);
        driver.SetClock(&clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = mode;
        config.SelectReceiverModel();
        driver.SetConfig(&config);
    }
    ~Xyz1Rig()
    {
        driver.StopHeartbeat();
        driver.StopThreads();
        CGPSPosition::ClearActive(&position);
    }
    // The fix the driver last handed over.
    G2DataPosition Fix()
    {
        const auto data = std::make_unique<G2Data>();
        driver.GetCurrentData(*data);
        return data->m_Position;
    }
    // The commands since the last call.
    Xyz1Lines Sent()
    {
        const auto commands = clock.Commands();
        clock.Clear();
        return commands;
    }
    // Every command accepted; GETs answered from the table (key, value).
    void AcceptAll(std::vector<std::pair<std::string, std::string>> values = {})
    {
        clock.SetScript([values](const std::string& c) {
            const auto f = kestrintest::KsFields(c);
            for (const auto& [key, value] : values)
                if (f.size() >= 2 && f[0] == "GET" && f[1] == key)
                    return Xyz1Lines{Xyz1Accept(c, value)};
            return Xyz1Lines{Xyz1Accept(c)};
        });
    }

    gnsstest::ServicesScope scope;
    CGPSPosition position;
    Xyz1Clock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    Xyz1Probe driver;
};

inline bool Xyz1Has(const Xyz1Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}   // namespace xyz1test
