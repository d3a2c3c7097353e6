// A mutex with timed locking: lock, try_lock, try_lock_for, try_lock_until
// and unlock, so it works with std::unique_lock and std::lock_guard as
// std::timed_mutex does; RecursiveTimedMutex likewise stands for
// std::recursive_timed_mutex.
//
// std::timed_mutex waits in pthread_mutex_clocklock, which ThreadSanitizer
// (clang 14) does not intercept: it never sees such a lock taken and reports
// its unlock as the unlock of an unlocked mutex, and it misses the ordering
// the lock gives. This one waits on a plain mutex and a condition variable,
// which every tool sees, so a sanitized run reports only real races.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vl::sync {

class TimedMutex {
public:
    TimedMutex() = default;
    TimedMutex(const TimedMutex&) = delete;
    TimedMutex& operator=(const TimedMutex&) = delete;

    void lock()
    {
        std::unique_lock state(m_state);
        m_free.wait(state, [this] { return !m_locked; });
        m_locked = true;
    }
    bool try_lock()
    {
        std::lock_guard state(m_state);
        if (m_locked)
            return false;
        m_locked = true;
        return true;
    }
    template <class Rep, class Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& wait)
    {
        return try_lock_until(std::chrono::steady_clock::now() + wait);
    }
    template <class Clock, class Duration>
    bool try_lock_until(const std::chrono::time_point<Clock, Duration>& deadline)
    {
        std::unique_lock state(m_state);
        if (!m_free.wait_until(state, deadline, [this] { return !m_locked; }))
            return false;
        m_locked = true;
        return true;
    }
    void unlock()
    {
        // Notified under the lock: a woken thread may free this object as
        // soon as it has the mutex.
        std::lock_guard state(m_state);
        m_locked = false;
        m_free.notify_one();
    }

private:
    std::mutex m_state;
    std::condition_variable m_free;
    bool m_locked = false;
};

// The owning thread may lock again; each lock needs its unlock.
class RecursiveTimedMutex {
public:
    RecursiveTimedMutex() = default;
    RecursiveTimedMutex(const RecursiveTimedMutex&) = delete;
    RecursiveTimedMutex& operator=(const RecursiveTimedMutex&) = delete;

    void lock()
    {
        std::unique_lock state(m_state);
        if (!TakeAgain())
            m_free.wait(state, [this] { return m_depth == 0; });
        Take();
    }
    bool try_lock()
    {
        std::lock_guard state(m_state);
        if (!TakeAgain() && m_depth != 0)
            return false;
        Take();
        return true;
    }
    template <class Rep, class Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& wait)
    {
        return try_lock_until(std::chrono::steady_clock::now() + wait);
    }
    template <class Clock, class Duration>
    bool try_lock_until(const std::chrono::time_point<Clock, Duration>& deadline)
    {
        std::unique_lock state(m_state);
        if (!TakeAgain() && !m_free.wait_until(state, deadline, [this] { return m_depth == 0; }))
            return false;
        Take();
        return true;
    }
    void unlock()
    {
        std::lock_guard state(m_state);
        if (--m_depth == 0) {
            m_owner = std::thread::id();
            m_free.notify_one();
        }
    }

private:
    // Under m_state: true when the calling thread holds it already.
    bool TakeAgain() const { return m_depth != 0 && m_owner == std::this_thread::get_id(); }
    void Take()
    {
        m_owner = std::this_thread::get_id();
        ++m_depth;
    }
    std::mutex m_state;
    std::condition_variable m_free;
    std::thread::id m_owner;
    unsigned m_depth = 0;
};

} // namespace vl::sync
