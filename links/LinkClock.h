// Time as the instrument links see it: a millisecond tick and waits on kernel
// objects, behind an interface so that tests can run a link's waits (the 4 s
// inactivity notices, the 30 s acknowledgement, the 5 s sounder start, the
// pacing of a played-back recording) many times faster than real time.
#pragma once

#include "WinTypes.h"

#include <cstdint>

struct timespec;

namespace vl::links {

class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Milliseconds of link time since an arbitrary start (32 bits, wrapping).
    virtual DWORD Now() = 0;
    // Waits up to `milliseconds` of link time (INFINITE: no limit) for one of
    // the handles; WAIT_OBJECT_0 + i or WAIT_TIMEOUT, as WaitForMultipleObjects.
    virtual DWORD Wait(const HANDLE* handles, DWORD count, DWORD milliseconds) = 0;
    // The real time that `milliseconds` of link time take, for poll().
    virtual void ToRealTime(DWORD milliseconds, timespec* out) = 0;

    DWORD WaitOne(HANDLE handle, DWORD milliseconds) { return Wait(&handle, 1, milliseconds); }
    // Sleeps, waking early when `stop` (optional) is set; true when it was.
    // A clock whose time only moves when it is told (tests) may let a sleep
    // pass at once.
    virtual bool SleepUnlessStopped(DWORD milliseconds, HANDLE stop);
};

// The host's monotonic clock.
LinkClock* RealClock();

// Link time running `speedup` times faster than real time.
class ScaledClock : public LinkClock {
public:
    explicit ScaledClock(unsigned speedup);
    DWORD Now() override;
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD milliseconds) override;
    void ToRealTime(DWORD milliseconds, timespec* out) override;

private:
    unsigned m_speedup;
    std::int64_t m_startNs;
};

// Stops a link's own worker thread: raises it so it runs, sets its stop
// event, and joins it. Its waits all wake on the stop event, so the bound
// only says when to lower it again before waiting on; it is always joined
// before its handle is closed, so nothing it uses is freed under it.
void StopAndJoin(HANDLE& thread, HANDLE stop, DWORD boundMs);

} // namespace vl::links
