// A receiver driver against a scripted receiver, without a port: every
// command the driver waits on is answered by the script (acknowledged,
// refused or left unanswered) on the driver's own clock, whose time moves
// only by the waits it is asked for. The script sees the command's bytes
// and may first feed the driver's parser what the receiver would send back.
// Pauses (waits on anything but the reply events) are noted and pass at
// once.
#pragma once

#include "G2Data.h"
#include "G2DataStatus.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "WinSync.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace drvscript {

enum class Reply { Ack, Nak, Silent };

class ScriptClock : public vl::links::LinkClock {
public:
    using Script = std::function<Reply(const std::string& command)>;

    // The driver's pass event and its pending command.
    void Attach(std::function<HANDLE()> passEvent, std::function<std::string()> pending)
    {
        m_PassEvent = std::move(passEvent);
        m_Pending = std::move(pending);
    }
    void SetScript(Script script) { m_Script = std::move(script); }

    DWORD Now() override { return DWORD(m_Now.load()); }
    void Advance(DWORD ms) { m_Now += ms; }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        const DWORD ready = WaitForMultipleObjects(count, handles, FALSE, 0);
        if (ready != WAIT_TIMEOUT)
            return ready;
        if (std::this_thread::get_id() != m_TestThread)
            return WaitForMultipleObjects(count, handles, FALSE, ms == INFINITE ? 20 : std::min<DWORD>(ms, 20));
        if (m_PassEvent && count > 0 && handles[0] == m_PassEvent()) {
            const std::string command = m_Pending ? m_Pending() : std::string();
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                m_Commands.push_back(command);
                m_Timeouts.push_back(ms);
            }
            const Reply reply = m_Script ? m_Script(command) : Reply::Ack;
            if (reply == Reply::Ack)
                return WAIT_OBJECT_0;
            if (reply == Reply::Nak)
                return WAIT_OBJECT_0 + 1;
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
    bool SleepUnlessStopped(DWORD ms, HANDLE stop) override
    {
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            m_Pauses.push_back(ms);
        }
        m_Now += ms;
        return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Commands.clear();
        m_Timeouts.clear();
        m_Pauses.clear();
    }
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        return m_Commands;
    }
    // The commands as text lines without their CR LF.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (std::string c : Commands()) {
            while (!c.empty() && (c.back() == '\n' || c.back() == '\r'))
                c.pop_back();
            lines.push_back(c);
        }
        return lines;
    }
    // True when the line (without its CR LF) was sent.
    bool SentLine(const std::string& line)
    {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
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
    std::function<HANDLE()> m_PassEvent;
    std::function<std::string()> m_Pending;
    Script m_Script;
    std::mutex m_Lock;
    std::vector<std::string> m_Commands;
    std::vector<DWORD> m_Timeouts;
    std::vector<DWORD> m_Pauses;
};

// The driver with its reply event, its pending command and the records
// its parser fills in reach, as a receiver's replies would leave them.
template <class Driver> class ScriptProbe : public Driver {
public:
    HANDLE PassEvent() const { return this->m_hResponsePass; }
    std::string Pending()
    {
        std::lock_guard<std::mutex> lock(this->m_CommandLock);
        return this->m_LastCommand[0] ? std::string(this->m_LastCommand, std::size_t(this->m_LastCommandLength))
                                      : std::string();
    }
    void SetPending(const std::string& command)
    {
        std::lock_guard<std::mutex> lock(this->m_CommandLock);
        std::memset(this->m_LastCommand, 0, sizeof this->m_LastCommand);
        std::memcpy(this->m_LastCommand, command.data(), command.size());
        this->m_LastCommandLength = int(command.size());
    }
    // Parses one frame as the reader thread does: with the command lock
    // held, since the parsers compare it with the pending command.
    int ParseAsReader(const char* frame, int length, int& verdict)
    {
        std::lock_guard<std::mutex> lock(this->m_CommandLock);
        return this->ParseData(frame, length, verdict);
    }
    G2Data& Working() { return this->m_WorkingData; }
    G2DataHardware& HardwareTexts() { return this->m_Hardware; }
    std::unique_ptr<G2Data> Snapshot()
    {
        auto data = std::make_unique<G2Data>();
        this->GetCurrentData(*data);
        return data;
    }
    // Wires the clock's script to this driver's reply event and pending
    // command.
    void AttachTo(ScriptClock& clock)
    {
        clock.Attach([this] { return PassEvent(); }, [this] { return Pending(); });
        this->SetClock(&clock);
    }
};

// The script of a sentence receiver: `answer` sees each sentence without
// its "*hh" and line end.
inline void ScriptSentences(ScriptClock& clock, std::function<Reply(const std::string& line)> answer)
{
    clock.SetScript([answer](const std::string& command) {
        std::string line = command;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return answer(line.substr(0, line.rfind('*')));
    });
}
// The sentences sent since the last call, without their "*hh".
inline std::vector<std::string> TakeSentences(ScriptClock& clock)
{
    std::vector<std::string> lines;
    for (const std::string& l : clock.Lines())
        lines.push_back(l.substr(0, l.rfind('*')));
    clock.Clear();
    return lines;
}

// Parses one text line (without its line end) with the driver; the
// verdict it left, -1 when it left none.
template <class Driver> int FeedLine(Driver& driver, const std::string& line, int* result = nullptr)
{
    int verdict = -1;
    const int r = driver.ParseData(line.c_str(), int(line.size()), verdict);
    if (result)
        *result = r;
    return verdict;
}

// A rover profile of the model and correction link with a 10-degree mask,
// the configuration given to the driver, the driver on the clock whose
// script answers its commands. The active profile is returned.
template <class Driver, class Answer>
structProfileG2* AttachScripted(Driver& driver, ScriptClock& clock, CGPSConfig& config, unsigned model, int link,
                                Answer answer)
{
    driver.AttachTo(clock);
    structProfileG2* profile = config.GetActiveProfile();
    profile->Model = model;
    profile->Mode = 4;
    profile->Correction.Mode = link;
    profile->Tolerances[profile->Selected_Tolerance].SVElevation = 10;
    config.SelectReceiverModel();
    driver.SetConfig(&config);
    clock.SetScript(answer);
    return profile;
}

// Lower-case hexadecimal text of bytes (as Python's bytes.hex() gives it).
inline std::string HexText(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Parses one frame with the driver as its reader thread does: the verdict
// when it settled the pending command (0 accepted, 1 rejected), -1 when it
// settled nothing.
template <class Driver> int Settles(Driver& driver, const std::string& frame)
{
    int verdict = -1;
    const int r = driver.ParseAsReader(frame.data(), int(frame.size()), verdict);
    return r == 1 ? verdict : -1;
}
// As Settles, with the pending command set first (empty: none).
template <class Driver> int SettlesAs(Driver& driver, const std::string& pending, const std::string& frame)
{
    driver.SetPending(pending.empty() ? std::string() : pending + "\r\n");
    return Settles(driver, frame);
}

// A scripted receiver's answer to a command: the reply lines listed for the
// longest prefix of the command (its line end taken off), or the fallback
// lines when no prefix matches, each fed to the parser (feed gives 0
// accepted, 1 rejected, -1 nothing); the last verdict answers the command,
// none leaves it unanswered.
template <class Feed>
Reply AnswerByPrefix(const std::map<std::string, std::vector<std::string>>& replies, std::string command,
                     const std::vector<std::string>& fallback, Feed feed)
{
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
        command.pop_back();
    const std::vector<std::string>* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [prefix, lines] : replies)
        if (command.rfind(prefix, 0) == 0 && prefix.size() >= bestLength) {
            best = &lines;
            bestLength = prefix.size();
        }
    if (!best)
        best = &fallback;
    int answer = -1;
    for (const std::string& reply : *best) {
        const int v = feed(reply);
        if (v >= 0)
            answer = v;
    }
    return answer == 0 ? Reply::Ack : answer == 1 ? Reply::Nak : Reply::Silent;
}

}   // namespace drvscript
