// Shared by the GNSS driver tests: the program's services as a recorder with
// a wait dialog that ends when the worker says so, a receiver on the far end
// of a pseudo-terminal that answers only at its own line speed, and a manager
// that signals each position it is told.
#pragma once

#include "../../links/tests/LinkTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "Encoding.h"
#include "GnssServices.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gnsstest {

// The program's answers, recorded. RunWaitDialog blocks until the worker
// ends the operation (10 s at most) and answers 1 when it ended without error.
class RecordingGnssServices : public CGnssServices {
public:
    void BeginWaitOperation() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ended = false;
        error.Empty();
        statuses.clear();
        errors.clear();
        result.Empty();
    }
    int RunWaitDialog(LPCTSTR t, LPCTSTR s, int cancel) override
    {
        std::unique_lock<std::mutex> guard(lock);
        title = t ? t : L"";
        firstStatus = s ? s : L"";
        cancelAllowed = cancel;
        if (!wake.wait_for(guard, std::chrono::seconds(10), [this] { return ended; }))
            return 0;
        return errors.empty() ? 1 : 0;
    }
    void SetWaitStatus(LPCTSTR text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        statuses.push_back(text ? text : L"");
    }
    void SetWaitError(LPCTSTR text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (text && *text)
            errors.push_back(text);
    }
    void SetWaitResult(LPCTSTR text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        result = text ? text : L"";
    }
    void EndWaitWithError(LPCTSTR text) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (text && *text)
                errors.push_back(text);
            ended = true;
        }
        wake.notify_all();
    }
    void PostInstrumentBarRefresh() override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++refreshes;
    }
    void PostGnssStatus(LPCTSTR t, LPCTSTR text, int openCoordinateSystem, int openCorrectionLink) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            notices.push_back(CString(t ? t : L"") + L"|" + (text ? text : L""));
            noticeFlags.push_back(openCoordinateSystem * 10 + openCorrectionLink);
        }
        wake.notify_all();
    }
    std::vector<CString> Notices()
    {
        std::lock_guard<std::mutex> guard(lock);
        return notices;
    }
    // Waits until `count` notices were posted; false on time-out.
    bool WaitForNotices(size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> guard(lock);
        return wake.wait_for(guard, timeout, [&] { return notices.size() >= count; });
    }
    int GetMeasureMode() override { return measureMode.load(); }
    void InitInstrumentBar() override { ++barInits; }
    void SetObservationInstrumentMode(int mode) override { observationMode = mode; }
    int SaveSettings() override
    {
        ++saves;
        return 1;
    }
    // The surveyor's answer to every question (-1: nobody answers).
    int AskYesNo(LPCTSTR text, const std::function<bool()>&) override
    {
        std::lock_guard<std::mutex> guard(lock);
        questions.push_back(text ? text : L"");
        return yesNoAnswer.load();
    }
    std::vector<CString> Questions()
    {
        std::lock_guard<std::mutex> guard(lock);
        return questions;
    }
    int PickBluetoothDevice(CGPSSerial*, CWnd*, PortSettings* settings) override
    {
        ++picks;
        if (pickAddress.IsEmpty())
            return 0;
        settings->BluetoothAddress = pickAddress;
        return 1;
    }

    std::vector<CString> Statuses()
    {
        std::lock_guard<std::mutex> guard(lock);
        return statuses;
    }
    std::vector<CString> Errors()
    {
        std::lock_guard<std::mutex> guard(lock);
        return errors;
    }
    int Refreshes()
    {
        std::lock_guard<std::mutex> guard(lock);
        return refreshes;
    }

    std::mutex lock;
    std::condition_variable wake;
    bool ended = false;
    CString title, firstStatus, error, result;
    int cancelAllowed = -1;
    std::vector<CString> statuses, errors, notices;
    std::vector<int> noticeFlags;   // per notice: 10 opens the coordinate system, 1 the correction link
    int refreshes = 0;
    std::atomic<int> measureMode{0};
    std::atomic<int> barInits{0};
    std::atomic<int> observationMode{0};
    std::atomic<int> saves{0};
    std::atomic<int> picks{0};
    CString pickAddress;
    std::atomic<int> yesNoAnswer{-1};
    std::vector<CString> questions;
};

// Installs the recorder and the program's base texts for a test's life.
class ServicesScope {
public:
    ServicesScope() : m_previous(GnssServices::Install(&services))
    {
        std::wstring error;
        m_texts = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
        EXPECT_TRUE(m_texts) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_texts.get());
    }
    ~ServicesScope()
    {
        vl::res::SetBase(nullptr);
        GnssServices::Install(m_previous);
    }
    RecordingGnssServices services;

private:
    CGnssServices* m_previous;
    std::unique_ptr<vl::res::ResourceLibrary> m_texts;
};

// The line speed the port set on the pseudo-terminal.
inline int LineSpeed(const vl::links::test::Pty& pty)
{
    termios t {};
    if (::tcgetattr(pty.slave, &t) != 0)
        return 0;
    switch (cfgetospeed(&t)) {
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

// A receiver on the master side of a pseudo-terminal: every few real
// milliseconds, while the line speed equals its rate, it sends its sentence;
// each command line it reads goes to the answer function, whose reply (may
// be empty) it sends back. It hears nothing at another line speed.
class ScriptedReceiver {
public:
    using Answer = std::function<std::string(const std::string& command, ScriptedReceiver& self)>;

    ScriptedReceiver(const vl::links::test::Pty& pty, int rate, std::string sentence, Answer answer = nullptr)
        : m_pty(pty), m_rate(rate), m_sentence(std::move(sentence)), m_answer(std::move(answer))
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~ScriptedReceiver() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void SetRate(int rate) { m_rate = rate; }
    void SetSentence(std::string sentence)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sentence = std::move(sentence);
    }
    std::vector<std::string> Commands()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_commands;
    }

private:
    void Run()
    {
        std::string line;
        while (!m_stop) {
            const bool speaking = LineSpeed(m_pty) == m_rate.load();
            pollfd p{m_pty.master, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                char buffer[512];
                const ssize_t n = ::read(m_pty.master, buffer, sizeof buffer);
                for (ssize_t i = 0; i < n; ++i) {
                    if (buffer[i] == '\r' || buffer[i] == '\n') {
                        if (!line.empty() && speaking)
                            Command(line);
                        line.clear();
                    } else {
                        line.push_back(buffer[i]);
                    }
                }
            }
            std::string sentence;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                sentence = m_sentence;
            }
            if (speaking && !sentence.empty())
                m_pty.Send(sentence);
        }
    }
    void Command(const std::string& command)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_commands.push_back(command);
        }
        if (m_answer) {
            const std::string reply = m_answer(command, *this);
            if (!reply.empty())
                m_pty.Send(reply);
        }
    }

    const vl::links::test::Pty& m_pty;
    std::atomic<int> m_rate;
    std::string m_sentence;
    Answer m_answer;
    std::mutex m_lock;
    std::vector<std::string> m_commands;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A manager that counts the positions its driver hands over and lets a test
// wait for the next one.
class SignallingG2 : public G2 {
public:
    void OnPosition(const G2Data& snapshot, int newFix, int newState) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_count;
            m_lastLatitude = snapshot.m_Position.m_Position.m_Latitude;
            m_lastFix = newFix;
            m_lastState = newState;
        }
        m_wake.notify_all();
    }
    // Waits (10 s at most) until `count` positions have come.
    bool WaitFor(int count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_wake.wait_for(guard, std::chrono::seconds(10), [&] { return m_count >= count; });
    }
    int Count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_count;
    }
    double LastLatitude()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastLatitude;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_count = 0;
    double m_lastLatitude = 0.0;
    int m_lastFix = 0;
    int m_lastState = 0;
};

// The small reply language of the tests' drivers: "OK" acknowledges the
// command awaiting its reply, "NO" refuses it (an LF left by the CR framing
// is skipped). 1 when the frame was such a reply.
inline int JudgeReply(const char* frame, int length, int& verdict)
{
    while (length > 0 && (*frame == '\n' || *frame == '\r')) {
        ++frame;
        --length;
    }
    if (length >= 2 && std::strncmp(frame, "OK", 2) == 0) {
        verdict = G2Base::VERDICT_ACK;
        return 1;
    }
    if (length >= 2 && std::strncmp(frame, "NO", 2) == 0) {
        verdict = G2Base::VERDICT_REFUSED;
        return 1;
    }
    return 0;
}

// NMEA sentence with its checksum and CR LF.
inline std::string Nmea(const std::string& body)
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

} // namespace gnsstest
