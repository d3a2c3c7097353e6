// Shared by the link tests: a pseudo-terminal mapped to a COM port, a host
// that records what the links ask of the application, an owner thread that
// takes frames from a port as a driver does, and clocks.
#pragma once

#include "BluetoothBackend.h"
#include "GPSSerial.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "WinRegistry.h"
#include "WinSync.h"
#include "WinThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace vl::links::test {

// A pseudo-terminal whose slave is the host device of "COM<n>:".
struct Pty {
    int master = -1;
    int slave = -1;
    explicit Pty(int comNumber = 3)
    {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            ADD_FAILURE() << "openpty failed";
        // No echo of what the device sends before the port has opened it.
        termios raw {};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        CString value;
        value.Format(L"COM%d:", comNumber);
        vl::reg::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts", value,
                           std::wstring(CString(name)));
    }
    ~Pty()
    {
        CloseMaster();
        if (slave >= 0)
            ::close(slave);
    }
    // The host device of the slave side.
    std::string SlaveName() const
    {
        const char* name = slave >= 0 ? ::ttyname(slave) : nullptr;
        return name ? name : "";
    }
    void CloseMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    void Send(const std::string& bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
    // Waits until the port's reader has taken `count` bytes.
    static bool Taken(const CGPSSerial& port, long long count)
    {
        for (int i = 0; i < 5000; ++i) {
            if (port.GetBytesRead() >= count)
                return true;
            ::usleep(1000);
        }
        return false;
    }
    // Reads what the port wrote, waiting up to a second for `count` bytes.
    std::string Receive(std::size_t count) const
    {
        std::string got;
        for (int i = 0; i < 1000 && got.size() < count; ++i) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 1) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(master, buffer, sizeof(buffer));
                if (n > 0)
                    got.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return got;
    }
};

// A device on the far end of a pseudo-terminal: writes `bytes` every
// `everyMs` real milliseconds until stopped, as a sounder or a radio does.
// What the line cannot take while nobody reads it is lost, as on a serial
// line, so that the device never blocks.
class DeviceSimulator {
public:
    DeviceSimulator(const Pty& pty, std::string bytes, int everyMs) : m_pty(pty), m_bytes(std::move(bytes))
    {
        m_thread = std::thread([this, everyMs] {
            std::unique_lock<std::mutex> lock(m_lock);
            while (!m_stop) {
                pollfd room{m_pty.master, POLLOUT, 0};
                if (::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT)) {
                    m_pty.Send(m_bytes);
                    m_sent += m_bytes;
                }
                m_wake.wait_for(lock, std::chrono::milliseconds(everyMs), [this] { return m_stop; });
            }
        });
    }
    ~DeviceSimulator() { Stop(); }
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string Sent()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sent;
    }

private:
    const Pty& m_pty;
    std::string m_bytes;
    std::string m_sent;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Records what the links ask of the application.
class RecordingHost : public LinkHost {
public:
    RecordingHost() : m_previous(SetLinkHost(this)) {}
    ~RecordingHost() override
    {
        SetLinkHost(m_previous);
        CloseHandle(postEvent);
    }

    void PostLinkEnded() override
    {
        ++posts;
        SetEvent(postEvent);
    }
    bool IsTraceOn() override { return traceOn.load(); }
    int GetInstrumentType() override { return instrumentType; }
    CString GetVersionText() override { return CString(L"Veltrix v11.5 (Dec 14 2026)"); }
    CString GetModelName(int) override { return CString(L"Test Model"); }
    void ShowTraceNotice(int) override { ++notices; }

    std::atomic<int> posts{0};
    std::atomic<int> notices{0};
    std::atomic<bool> traceOn{false};
    int instrumentType = 2;
    HANDLE postEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);

private:
    LinkHost* m_previous;
};

// Takes frames from a port on a thread of its own, as a driver's reading
// thread does, and queues them for the test.
class FrameOwner {
public:
    explicit FrameOwner(CGPSSerial& port, bool acknowledge = true) : m_port(port), m_ack(acknowledge)
    {
        m_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        port.DataEvent = m_event;
        m_thread = vl::thread::Start([this] { return Run(); });
    }
    ~FrameOwner()
    {
        Stop();
        CloseHandle(m_event);
        CloseHandle(m_stop);
    }
    void Stop()
    {
        if (!m_thread)
            return;
        SetEvent(m_stop);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    // The next frame, or nothing after the time-out (real milliseconds).
    std::optional<std::string> Next(int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_frames.empty(); }))
            return std::nullopt;
        std::string frame = m_frames.front();
        m_frames.pop_front();
        return frame;
    }
    // Waits until `count` frames were signalled (acknowledged or not).
    bool WaitSignalled(int count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_signalled.load() >= count; });
    }
    int Signalled() const { return m_signalled.load(); }
    // Link time at which each frame arrived.
    std::vector<DWORD> arrivals;

private:
    DWORD Run()
    {
        const HANDLE waits[2] = {m_event, m_stop};
        while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_signalled;
                m_changed.notify_all();
            }
            if (!m_ack)
                continue;
            char frame[CGPSSerial::kFrameSize + 1];
            int length = 0;
            if (m_port.ReadFrame(frame, sizeof(frame), &length) != 1)
                continue;
            std::lock_guard<std::mutex> lock(m_lock);
            arrivals.push_back(m_port.GetClock()->Now());
            m_frames.emplace_back(frame, static_cast<std::size_t>(length));
            m_changed.notify_all();
        }
        return 0;
    }

    CGPSSerial& m_port;
    bool m_ack;
    HANDLE m_event = nullptr;
    HANDLE m_stop = nullptr;
    HANDLE m_thread = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_frames;
    std::atomic<int> m_signalled{0};
};

// A TCP listener on 127.0.0.1 that the loopback Bluetooth back-end maps the
// device address to; the listening socket (the caller closes it).
inline int ListenAsBluetoothDevice(LoopbackBluetooth& loopback, std::uint64_t address)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    ::listen(listener, 4);
    socklen_t len = sizeof(a);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    loopback.MapDevice(address, ntohs(a.sin_port));
    return listener;
}

// The host's time, whose sleeps pass at once: the waits for a reply, a
// handle or an interval run on the host's clock as in the program (a reply
// ends them), while the pauses that only let time pass (a port settling
// after it opens, a modem's guard time, a receiver's pause between
// commands) take none. For whole-program tests, whose drivers poll, watch
// the line and time out on the time that passes while the test taps.
class PauselessClock : public LinkClock {
public:
    DWORD Now() override { return RealClock()->Now(); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD milliseconds) override
    {
        return RealClock()->Wait(handles, count, milliseconds);
    }
    void ToRealTime(DWORD milliseconds, timespec* out) override { RealClock()->ToRealTime(milliseconds, out); }
    bool SleepUnlessStopped(DWORD, HANDLE stop) override
    {
        return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
    }
};

// A clock that stands still until the test moves it; waits end at once
// unless a handle is already set.
class ManualClock : public LinkClock {
public:
    DWORD Now() override { return now.load(); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD) override
    {
        return WaitForMultipleObjects(count, handles, FALSE, 0);
    }
    void ToRealTime(DWORD, timespec* out) override
    {
        out->tv_sec = 0;
        out->tv_nsec = 0;
    }
    std::atomic<DWORD> now{0};
};

// Link time that stands still until the test moves it on. A wait ends when
// one of its handles is set, or once the test has moved the time to its end;
// a sleep takes no link time and ends at once. What a link does then depends
// on the order of events only, never on how fast a loaded machine runs it.
// The link's own timed waits (the reader's poll) wake every few real
// milliseconds to look at the time. A wait that nothing ends within
// kStuckMs of real time gives up (WAIT_TIMEOUT), so that a test whose event
// never comes fails instead of hanging.
class PinnedClock : public LinkClock {
public:
    static constexpr int kStuckMs = 20000;

    DWORD Now() override { return static_cast<DWORD>(m_now.load()); }
    // Moves the time on; waits whose end it passes time out.
    void Advance(DWORD milliseconds) { m_now += milliseconds; }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD milliseconds) override
    {
        const std::uint64_t end = m_now.load() + milliseconds;
        const auto givenUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStuckMs);
        const bool interval = count == 1 && milliseconds != INFINITE;
        if (interval)
            ChangeIntervalWaits(1);
        DWORD result = WAIT_TIMEOUT;
        for (;;) {
            const DWORD w = WaitForMultipleObjects(count, handles, FALSE, kLookMs);
            if (w != WAIT_TIMEOUT) {
                result = w;
                break;
            }
            if (milliseconds != INFINITE && (m_now.load() >= end || std::chrono::steady_clock::now() > givenUp))
                break;
        }
        if (interval)
            ChangeIntervalWaits(-1);
        return result;
    }
    // Waits (real time, bounded) until a thread is inside a timed wait on a
    // single handle (a worker's wait for its next interval, as against a
    // wait for a reply and its abort) and has read that wait's start time.
    // Moving the time on after this ends that wait; moved before the thread
    // has begun it, the wait would count its interval from the moved time.
    bool AwaitIntervalWait()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_waited.wait_for(lock, std::chrono::milliseconds(kStuckMs), [&] { return m_intervalWaits > 0; });
    }
    bool SleepUnlessStopped(DWORD, HANDLE stop) override
    {
        return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
    }
    void ToRealTime(DWORD milliseconds, timespec* out) override
    {
        out->tv_sec = 0;
        out->tv_nsec = milliseconds == 0 ? 0 : kLookMs * 1000000L;
        if (milliseconds != 0) {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_timedWaits;
            m_waited.notify_all();
        }
    }
    // Waits (real time, bounded) until the link has begun `count` timed
    // waits in all: a reader that has begun one has read its start time.
    int TimedWaits()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_timedWaits;
    }
    bool AwaitTimedWaits(int count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_waited.wait_for(lock, std::chrono::milliseconds(kStuckMs), [&] { return m_timedWaits >= count; });
    }

private:
    void ChangeIntervalWaits(int by)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_intervalWaits += by;
        m_waited.notify_all();
    }

    static constexpr DWORD kLookMs = 10;
    std::atomic<std::uint64_t> m_now{0};
    std::mutex m_lock;
    std::condition_variable m_waited;
    int m_timedWaits = 0;
    int m_intervalWaits = 0;
};

} // namespace vl::links::test
