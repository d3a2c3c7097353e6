// The SET/GET/LOG driver against a scripted receiver: each command the
// driver sends is noted, and the script's reply lines go through the
// driver's own parser, whose verdict answers the command, all on a clock
// whose time moves only by the waits asked for. A 60-second wait for the
// network module costs nothing and the pauses can be read back. What the
// driver writes without a reply (corrections) is read from the far end of
// the pseudo-terminal its port is open on.
#pragma once

#include "../../../links/tests/LinkTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2Kestrin.h"
#include "GPSConfig.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "PtyWire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kestrintest {

// What the scripted receiver's clock reaches in the driver.
class KsTarget {
public:
    virtual ~KsTarget() = default;
    virtual HANDLE PassEvent() const = 0;
    virtual std::string Pending() = 0;
    virtual int Feed(const std::string& frame, int& verdict) = 0;
};

// The driver with its pending command, reply event and records in reach.
template <class Driver> class KsProbeOf : public Driver, public KsTarget {
public:
    HANDLE PassEvent() const override { return this->m_hResponsePass; }
    std::string Pending() override
    {
        std::lock_guard<std::mutex> guard(this->m_CommandLock);
        return std::string(this->m_LastCommand, std::size_t(this->m_LastCommandLength));
    }
    // The command as if it were awaited now (CR LF added as the sender does).
    void SetPending(const std::string& command)
    {
        std::lock_guard<std::mutex> guard(this->m_CommandLock);
        std::memset(this->m_LastCommand, 0, sizeof this->m_LastCommand);
        const std::string line = command.empty() ? command : command + "\r\n";
        std::memcpy(this->m_LastCommand, line.data(), line.size());
        this->m_LastCommandLength = int(line.size());
    }
    G2Data& Working() { return this->m_WorkingData; }
    G2DataNTRIPSourcetable& Table() { return this->m_SourceTable; }
    G2DataFileList& Files() { return this->m_FileList; }
    G2DataRadioConfig& Radio() { return this->m_RadioConfig; }
    G2DataHardware& Texts() { return this->m_Hardware; }
    void SetRadioKind(int kind) { this->m_RadioKind = kind; }
    void SetHardwareKind(int kind) { this->m_HardwareKind = kind; }
    int Systems() const { return this->m_EnabledSystems; }
    // A pause on the driver's clock, as the driver would take it.
    void Wait(DWORD ms) { this->Pause(ms); }
    int Available() const { return this->m_ReceiverSystems; }
    // One frame through the parser: its result, and the verdict (2 none).
    int Feed(const std::string& frame, int& verdict) override
    {
        verdict = 2;
        return this->ParseData(frame.data(), int(frame.size()), verdict);
    }
    int Feed(const std::string& frame)
    {
        int verdict = 2;
        return Feed(frame, verdict);
    }
};
using KsProbe = KsProbeOf<G2Kestrin>;

// "@GNSS,..." with its "*hh" checksum and CR LF.
inline std::string KsReply(const std::string& body)
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

// The fields of a command line without its CR LF.
inline std::vector<std::string> KsFields(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            return fields;
        at = comma + 1;
    }
}

// The receiver's acceptance of a command as the family answers it; a GET
// answers with the value given.
inline std::string KsAccept(const std::string& command, const std::string& value = "1")
{
    std::vector<std::string> f = KsFields(command);
    if (!f.empty() && f[0].rfind("\r\n", 0) == 0)
        f[0] = f[0].substr(2);
    if (f.empty())
        return std::string();
    if (f[0] == "UNLOGALL")
        return KsReply("@GNSS,UNLOGALL,OK");
    if (f[0] == "GETALL")
        return KsReply("@GNSS,GET,DEVICE.INFO.SERIAL,OK,1");
    if (f[0] == "GET" && f.size() >= 2)
        return KsReply("@GNSS,GET," + f[1] + ",OK," + value);
    std::string body = "@GNSS";
    for (const std::string& field : f)
        body += "," + field;
    return KsReply(body + ",OK");
}

// The receiver's refusal of a SET (status in the last field).
inline std::string KsRefuse(const std::string& command, const std::string& status = "FAIL")
{
    std::vector<std::string> f = KsFields(command);
    std::string body = "@GNSS";
    for (std::size_t i = 0; i < f.size() && i < 3; ++i)
        body += "," + f[i];
    return KsReply(body + "," + status);
}

inline std::string KsLabel(std::string command)
{
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
        command.pop_back();
    if (command.rfind("\r\n", 0) == 0)
        command = command.substr(2);
    return command;
}

// The clock of the scripted receiver. The script gives the reply lines of a
// command (none: silence); they go through the parser on the waiting thread.
class KsClock : public vl::links::LinkClock {
public:
    using Script = std::function<std::vector<std::string>(const std::string& command)>;

    DWORD Now() override { return DWORD(m_Now.load()); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        const DWORD ready = WaitForMultipleObjects(count, handles, FALSE, 0);
        if (ready != WAIT_TIMEOUT || m_Feeding)
            return ready;
        if (std::this_thread::get_id() != m_TestThread)
            return WaitForMultipleObjects(count, handles, FALSE, ms == INFINITE ? 20 : std::min<DWORD>(ms, 20));
        if (m_Probe && count > 0 && handles[0] == m_Probe->PassEvent()) {
            const std::string command = m_Probe->Pending();
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                m_Commands.push_back(KsLabel(command));
                m_Timeouts.push_back(ms);
            }
            if (ms == 0)
                return WAIT_TIMEOUT;
            const std::vector<std::string> replies =
                m_Script ? m_Script(KsLabel(command)) : std::vector<std::string>{KsAccept(command)};
            m_Feeding = true;
            for (const std::string& reply : replies) {
                int verdict = 2;
                if (m_Probe->Feed(reply, verdict) == 1) {
                    m_Feeding = false;
                    return verdict == 0 ? WAIT_OBJECT_0 : WAIT_OBJECT_0 + 1;
                }
            }
            m_Feeding = false;
        } else {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Pauses.push_back(ms);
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
            }
            m_Now += ms;
        }
        return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
    }

    void Attach(KsTarget* probe) { m_Probe = probe; }
    void SetScript(Script script) { m_Script = std::move(script); }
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
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Commands.clear();
        m_Timeouts.clear();
        m_Pauses.clear();
    }

private:
    std::atomic<unsigned long long> m_Now{100000};
    std::thread::id m_TestThread = std::this_thread::get_id();
    KsTarget* m_Probe = nullptr;
    Script m_Script;
    std::atomic<bool> m_Feeding{false};
    std::mutex m_Lock;
    std::vector<std::string> m_Commands;
    std::vector<DWORD> m_Timeouts;
    std::vector<DWORD> m_Pauses;
};

// The driver with a profile of the model; with `openPort` its port is open
// on a pseudo-terminal whose far end is read into Wire().
template <class Probe> struct KsRigOf {
    explicit KsRigOf(unsigned model, int mode = 4, bool openPort = false, LPCTSTR tracePath = nullptr) : pty(6)
    {
        // Geocentric conversions on WGS84, as the program sets them up.
        CS_geoctrSetUp("WGS84");
        CGPSPosition::SetActive(&position);
        clock.Attach(&driver);
        driver.SetClock(&clock);
        profile = config.GetActiveProfile();
        profile->Model = model;
        profile->Mode = mode;
        profile->Port.Port = 6;
        config.SelectReceiverModel();
        driver.SetConfig(&config);
        if (!openPort)
            return;
        if (tracePath)
            driver.GetPort()->TracePath = tracePath;
        opened = driver.GetPort()->OpenPort(6, 115200, 8, 1, 0, 0, 1, 0) == CGPSSerial::OPEN_OK;
        m_Wire.Start(pty.master);
    }
    ~KsRigOf()
    {
        driver.StopCorrectionPollThread();
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        m_Wire.Stop();
        CGPSPosition::ClearActive(&position);
    }
    // What reached the far end, waiting (a few seconds at most) for `count` bytes.
    std::string Wire(std::size_t count) { return m_Wire.Wire(count); }
    // The commands since the last call.
    std::vector<std::string> Sent()
    {
        const auto commands = clock.Commands();
        clock.Clear();
        return commands;
    }

    gnsstest::ServicesScope scope;
    CGPSPosition position;
    vl::links::test::Pty pty;
    KsClock clock;
    CGPSConfig config;
    structProfileG2* profile = nullptr;
    Probe driver;
    bool opened = false;

private:
    drivertest::PtyWire m_Wire;
};
using KsRig = KsRigOf<KsProbe>;

// A NovAtel binary message: 28-byte header (header length 28), body, CRC.
inline std::string KsBinary(int id, const std::string& body, int week = 2300, unsigned ms = 345600000)
{
    std::string m(28, '\0');
    m[0] = char(0xAA);
    m[1] = char(0x44);
    m[2] = char(0x12);
    m[3] = 28;
    m[4] = char(id & 0xFF);
    m[5] = char(id >> 8);
    m[8] = char(body.size() & 0xFF);
    m[9] = char(body.size() >> 8);
    m[14] = char(week & 0xFF);
    m[15] = char(week >> 8);
    for (int i = 0; i < 4; ++i)
        m[16 + i] = char((ms >> (8 * i)) & 0xFF);
    m += body;
    const DWORD crc = G2Base::Crc32(int(m.size()), reinterpret_cast<const BYTE*>(m.data()));
    for (int i = 0; i < 4; ++i)
        m.push_back(char((crc >> (8 * i)) & 0xFF));
    return m;
}

template <class T> void KsPut(std::string& body, std::size_t at, T value)
{
    if (body.size() < at + sizeof value)
        body.resize(at + sizeof value, '\0');
    std::memcpy(&body[at], &value, sizeof value);
}

}   // namespace kestrintest
