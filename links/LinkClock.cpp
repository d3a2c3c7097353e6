/*
 * Derives link time from the steady clock, at its own pace or multiplied by a speed-up, and builds
 * waits and the stopping of threads on it. SleepUnlessStopped reaches the virtual Wait through
 * WaitOne, so a scaled clock shortens sleeps without overriding them. StopAndJoin works on real
 * time, outside either clock.
 */
#include "LinkClock.h"

#include "WinSync.h"
#include "WinThread.h"

#include <chrono>
#include <ctime>

namespace vl::links {

namespace {

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class HostClock : public LinkClock {
public:
    DWORD Now() override { return static_cast<DWORD>(NowNs() / 1000000); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD milliseconds) override
    {
        return WaitForMultipleObjects(count, handles, FALSE, milliseconds);
    }
    void ToRealTime(DWORD milliseconds, timespec* out) override
    {
        out->tv_sec = static_cast<time_t>(milliseconds / 1000);
        out->tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    }
};

} // namespace

bool LinkClock::SleepUnlessStopped(DWORD milliseconds, HANDLE stop)
{
    // Zero time is a mere look at the stop event, without a wait.
    if (milliseconds == 0)
        return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
    if (!stop) {
        // Nothing to wake on: wait on a private event that is never set.
        HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        WaitOne(never, milliseconds);
        CloseHandle(never);
        return false;
    }
    return WaitOne(stop, milliseconds) == WAIT_OBJECT_0;
}

LinkClock* RealClock()
{
    static HostClock clock;
    return &clock;
}

// A speed-up of 0 becomes 1, because Wait and ToRealTime divide by it.
ScaledClock::ScaledClock(unsigned speedup) : m_speedup(speedup ? speedup : 1), m_startNs(NowNs()) {}

DWORD ScaledClock::Now()
{
    return static_cast<DWORD>((NowNs() - m_startNs) * m_speedup / 1000000);
}

DWORD ScaledClock::Wait(const HANDLE* handles, DWORD count, DWORD milliseconds)
{
    // INFINITE is a number as well; dividing it would turn an endless wait into a finite one.
    if (milliseconds == INFINITE)
        return WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    // Round up so that a wait never ends before its link time has passed.
    const DWORD real = (milliseconds + m_speedup - 1) / m_speedup;
    // At speed-up 10, 25 ms become (25 + 9) / 10 = 3 real ms.
    return WaitForMultipleObjects(count, handles, FALSE, real);
}

void ScaledClock::ToRealTime(DWORD milliseconds, timespec* out)
{
    // Working in nanoseconds keeps the fraction: 25 ms at speed-up 10 are 2500000 ns.
    const std::int64_t ns = static_cast<std::int64_t>(milliseconds) * 1000000 / m_speedup;
    out->tv_sec = static_cast<time_t>(ns / 1000000000);
    out->tv_nsec = static_cast<long>(ns % 1000000000);
}

void StopAndJoin(HANDLE& thread, HANDLE stop, DWORD boundMs)
{
    if (!thread)
        return;
    vl::thread::SetLevel(thread, vl::thread::kHighest);
    SetEvent(stop);
    if (WaitForSingleObject(thread, boundMs) != WAIT_OBJECT_0) {
        vl::thread::SetLevel(thread, vl::thread::kLowest);
        WaitForSingleObject(thread, INFINITE);
    }
    CloseHandle(thread);
    // A cleared handle makes a second call return at once.
    thread = nullptr;
}

} // namespace vl::links
