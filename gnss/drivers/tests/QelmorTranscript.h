// The Qelmor driver against a scripted receiver: every command the driver
// waits on is answered by the script (acknowledged, refused or left
// unanswered) on the driver's own clock, whose time moves only by the waits
// it is asked for, so that 45-second time-outs and 12-second pauses cost
// nothing and the pauses can be read back. What the driver writes without
// waiting ("$$KB", "$$GI") is read from the far end of the pseudo-terminal
// its port is open on.
#pragma once

#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2Qelmor.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "PtyWire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qelmortest {

// The driver with its reply event, pending command and the records its
// parser fills in reach, as a receiver's replies would leave them.
class QmProbe : public G2Qelmor {
public:
    HANDLE PassEvent() const { return m_hResponsePass; }
    std::string Pending() const { return std::string(m_LastCommand, std::size_t(m_LastCommandLength)); }
    void SetInfo(const DeviceBlock& block) { SetDeviceInfo(block); }
    void SetRecording(const std::string& name) { SetRecordingName(name); }
    G2DataFileList& Files() { return m_FileList; }
    G2DataNTRIPSourcetable& Table() { return m_SourceTable; }
    G2DataRadioConfig& Radio() { return m_RadioConfig; }
    G2DataHardware& HardwareTexts() { return m_Hardware; }
    G2DataTiltCompass& Compass() { return m_TiltCompass; }
    G2Data& Working() { return m_WorkingData; }
    int Selected() const { return m_ConstellationSettings; }
};

// The script's answer to one awaited command.
enum class QmReply { Ack, Nak, Silent };

// The driver's clock: link time stands still but for the waits the test's
// thread asks for. A wait on the driver's reply events goes to the script;
// any other wait of the test's thread is a pause: noted, passed at once.
class QmClock : public vl::links::LinkClock {
public:
    using Script = std::function<QmReply(const std::string& command)>;

    DWORD Now() override { return DWORD(m_Now.load()); }
    void Advance(DWORD ms) { m_Now += ms; }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        const DWORD ready = WaitForMultipleObjects(count, handles, FALSE, 0);
        if (ready != WAIT_TIMEOUT)
            return ready;
        if (std::this_thread::get_id() != m_TestThread)
            return WaitForMultipleObjects(count, handles, FALSE, ms == INFINITE ? 20 : std::min<DWORD>(ms, 20));
        if (m_Probe && count > 0 && handles[0] == m_Probe->PassEvent()) {
            const std::string command = m_Probe->Pending();
            const QmReply reply = m_Script ? m_Script(command) : QmReply::Ack;
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                m_Commands.push_back(command);
                m_Timeouts.push_back(ms);
            }
            if (reply == QmReply::Ack)
                return WAIT_OBJECT_0;
            if (reply == QmReply::Nak)
                return WAIT_OBJECT_0 + 1;
        } else {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Pauses.push_back(ms);
            m_Events.push_back("pause " + std::to_string(ms));
        }
        if (ms != INFINITE)
            m_Now += ms;
        return WAIT_TIMEOUT;
    }
    void ToRealTime(DWORD ms, timespec* out) override
    {
        out->tv_sec = 0;
        out->tv_nsec = ms == 0 ? 0 : 10 * 1000000L;
    }
    // The driver's pauses (sleeps that its stop event ends) on the test's
    // thread are noted and pass at once, as its other waits do; the port's
    // settling passes unnoted.
    bool SleepUnlessStopped(DWORD ms, HANDLE stop) override
    {
        if (stop && std::this_thread::get_id() == m_TestThread) {
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                m_Pauses.push_back(ms);
                m_Events.push_back("pause " + std::to_string(ms));
            }
            m_Now += ms;
        }
        return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
    }

    void Attach(QmProbe* probe) { m_Probe = probe; }
    void SetScript(Script script) { m_Script = std::move(script); }
    // Forgets what was sent and waited so far.
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Commands.clear();
        m_Timeouts.clear();
        m_Pauses.clear();
        m_Events.clear();
    }
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Commands;
    }
    std::vector<DWORD> Timeouts()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Timeouts;
    }
    std::vector<DWORD> Pauses()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Pauses;
    }

private:
    std::atomic<unsigned long long> m_Now{100000};
    std::thread::id m_TestThread = std::this_thread::get_id();
    QmProbe* m_Probe = nullptr;
    Script m_Script;
    std::mutex m_Lock;
    std::vector<std::string> m_Commands;
    std::vector<DWORD> m_Timeouts;
    std::vector<DWORD> m_Pauses;
    std::vector<std::string> m_Events;
};

// A short readable name of a command: the text of a line, "$$XY" with its
// body length, "dcol 0xTT" for a packet, "app r1 r2 .." with the record
// types of an application file.
inline std::string QmLabel(const std::string& c)
{
    if (c.size() >= 9 && c[0] == '$' && c[1] == '$')
        return c.substr(0, 4) + "/" + std::to_string(BYTE(c[4]) | (BYTE(c[5]) << 8));
    if (!c.empty() && c[0] == 0x02 && c.size() >= 6) {
        const int type = BYTE(c[2]);
        if (type != 0x64) {
            char text[16];
            std::snprintf(text, sizeof text, "dcol 0x%02X", type);
            return text;
        }
        std::string label = "app";
        const std::size_t end = 4 + BYTE(c[3]);
        for (std::size_t at = 4 + 7; at + 1 < end && at + 1 < c.size(); at += 2 + BYTE(c[at + 1]))
            label += " " + std::to_string(BYTE(c[at]));
        return label;
    }
    std::string line = c;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

inline std::vector<std::string> QmLabels(const std::vector<std::string>& commands)
{
    std::vector<std::string> labels;
    for (const std::string& c : commands)
        labels.push_back(QmLabel(c));
    return labels;
}

// The data of an application file (after its 7-byte header) or the body of
// a "$$" frame.
inline std::string QmData(const std::string& c)
{
    if (c.size() >= 9 && c[0] == '$')
        return c.substr(6, c.size() - 9);
    if (c.size() >= 13 && c[0] == 0x02)
        return c.substr(11, c.size() - 13);
    return std::string();
}

inline std::string QmBytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out.push_back(char(b));
    return out;
}

// Traces every link while it lives.
using QmTraceHost = drivertest::TraceEveryLink;

// The driver on a pseudo-terminal, with a profile of the model.
struct QmRig {
    // A trace path (a device path) traces the port's traffic there.
    explicit QmRig(unsigned model, int mode = 4, LPCTSTR tracePath = nullptr) : pty(7)
    {
        clock.Attach(&driver);
        driver.SetClock(&clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = mode;
        profile->Port.Port = 7;
        config.SelectReceiverModel();
        driver.SetConfig(&config);
        if (tracePath)
            driver.GetPort()->TracePath = tracePath;
        opened = driver.GetPort()->OpenPort(7, 115200, 8, 1, 0, 0, 1, 0) == CGPSSerial::OPEN_OK;
        m_Wire.Start(pty.master);
    }
    ~QmRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        m_Wire.Stop();
    }
    // Everything written to the port so far, waiting (a few seconds at
    // most) until at least `count` bytes have arrived.
    std::string Wire(std::size_t count = 0) { return m_Wire.Wire(count); }
    // The wire once every awaited command and `extra` bytes written
    // without waiting have arrived.
    std::string WireOfCommands(std::size_t extra)
    {
        std::size_t total = extra;
        for (const std::string& c : clock.Commands())
            total += c.size();
        return Wire(total);
    }
    void ClearWire(std::size_t expected) { m_Wire.Clear(expected); }
    // The labels of the awaited commands since the last call.
    std::vector<std::string> Sent()
    {
        const auto labels = QmLabels(clock.Commands());
        clock.Clear();
        return labels;
    }

    gnsstest::ServicesScope scope;
    vl::links::test::Pty pty;
    QmClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    QmProbe driver;
    bool opened = false;

private:
    drivertest::PtyWire m_Wire;
};

}   // namespace qelmortest
