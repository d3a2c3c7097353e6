// What a driver writes to its port, read from the far end of the
// pseudo-terminal the port is open on by a thread of its own, and a link
// host that traces every link while it lives: the scripted-receiver rigs
// of the driver tests share them.
#pragma once

#include "LinkHost.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

namespace drivertest {

class PtyWire {
public:
    // Starts reading the master side of the pseudo-terminal.
    void Start(int master)
    {
        m_Drain = std::thread([this, master] {
            while (!m_Stop) {
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 5) > 0) {
                    char buffer[4096];
                    const ssize_t n = ::read(master, buffer, sizeof buffer);
                    if (n > 0) {
                        std::lock_guard<std::mutex> guard(m_Lock);
                        m_Wire.append(buffer, std::size_t(n));
                    }
                }
            }
        });
    }
    ~PtyWire() { Stop(); }
    void Stop()
    {
        m_Stop = true;
        if (m_Drain.joinable())
            m_Drain.join();
    }
    // Everything read so far, waiting (a few seconds at most) until at
    // least `count` bytes have arrived.
    std::string Wire(std::size_t count = 0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                if (m_Wire.size() >= count || std::chrono::steady_clock::now() > end)
                    return m_Wire;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Everything read so far, waiting (a few seconds at most) until it holds
    // each of the texts: bytes written last may still be on their way.
    std::string WireHolding(std::initializer_list<const char*> texts)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                bool all = true;
                for (const char* text : texts)
                    all = all && m_Wire.find(text) != std::string::npos;
                if (all || std::chrono::steady_clock::now() > end)
                    return m_Wire;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Forgets what was read once `expected` bytes have arrived.
    void Clear(std::size_t expected)
    {
        Wire(expected);
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Wire.clear();
    }

private:
    std::mutex m_Lock;
    std::string m_Wire;
    std::atomic<bool> m_Stop{false};
    std::thread m_Drain;
};

// Traces every link while it lives.
class TraceEveryLink : public vl::links::LinkHost {
public:
    TraceEveryLink() : m_previous(vl::links::SetLinkHost(this)) {}
    ~TraceEveryLink() override { vl::links::SetLinkHost(m_previous); }
    bool IsTraceOn() override { return true; }

private:
    vl::links::LinkHost* m_previous;
};

}   // namespace drivertest
