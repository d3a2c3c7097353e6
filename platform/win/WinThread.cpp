#include "WinThread.h"

#include "ThreadMessages.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <vector>

#include <pthread.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace vl::kernel;

namespace {

class ThreadObject : public Completion {
public:
    // All fields below are guarded by KernelLock().
    std::function<DWORD()> fn;
    DWORD tid = 0;
    pthread_t os{};
    bool osKnown = false;     // `os` holds the thread (set by its creator)
    bool started = false;     // the thread has recorded its id
    bool finished = false;    // the thread has ended and been joined
    DWORD result = 0;         // what the function returned
    DWORD exitCode = STILL_ACTIVE;
    DWORD suspendCount = 0;
    int priority = THREAD_PRIORITY_NORMAL;
    std::condition_variable changed;
};

thread_local ThreadObject* t_self = nullptr;           // set on threads made here
thread_local int t_otherPriority = THREAD_PRIORITY_NORMAL;   // any other thread

const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// Nice value of the process's main thread, the base for all priorities.
int BaseNice()
{
    static const int base = [] {
        errno = 0;
        int n = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
        return errno == 0 ? n : 0;
    }();
    return base;
}

// Applies a priority to a running thread as its nice value.
void ApplyNice(DWORD tid, int priority)
{
    static const int kOffset[8] = {-10, -5, -2, 0, 4, 8, 14, 19};
    int nice = std::clamp(BaseNice() + kOffset[std::clamp(priority, 0, 7)], -20, 19);
    // Raising needs privilege; a refusal leaves the thread where it was.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

// A thread's handle becomes signalled only once the thread has ended: after
// its function returned, its thread-local objects were destroyed and the
// operating system let it go. A thread cannot signal that about itself, so
// it hands itself to the reaper as its last act, and the reaper joins it and
// then signals the handle. An owner that waits for the handle and then frees
// what the thread used can therefore never free anything under it.
//
// One reaper serves the process. A thread whose thread-local destructors
// block is retried while the others are joined, so it delays no other
// handle. Thread-local destructors must not wait for a thread's handle.
struct Reaper {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<std::shared_ptr<ThreadObject>> ended;   // handed over, not yet taken by the reaper
    bool running = false;
};

Reaper& TheReaper()
{
    // Never destroyed: threads may still end while the process exits.
    static Reaper* reaper = new Reaper;
    return *reaper;
}

// How long the reaper waits for one thread to finish ending before it looks
// at the others again.
constexpr long kJoinSliceNs = 20'000'000;

void* ReaperMain(void*)
{
    Reaper& reaper = TheReaper();
    std::vector<std::shared_ptr<ThreadObject>> pending;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(reaper.lock);
            reaper.wake.wait(lock, [&] { return !reaper.ended.empty() || !pending.empty(); });
            for (auto& t : reaper.ended)
                pending.push_back(std::move(t));
            reaper.ended.clear();
        }
        for (auto it = pending.begin(); it != pending.end();) {
            timespec deadline{};
            clock_gettime(CLOCK_REALTIME, &deadline);
            deadline.tv_nsec += kJoinSliceNs;
            if (deadline.tv_nsec >= 1'000'000'000) {
                deadline.tv_nsec -= 1'000'000'000;
                ++deadline.tv_sec;
            }
            pthread_t os{};
            {
                std::lock_guard<std::mutex> lock(KernelLock());
                os = (*it)->os;
            }
            if (pthread_timedjoin_np(os, nullptr, &deadline) != 0) {
                ++it;
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(KernelLock());
                (*it)->exitCode = (*it)->result;
                (*it)->finished = true;
                (*it)->SignalLocked();
            }
            it = pending.erase(it);
        }
    }
    return nullptr;
}

// Starts the reaper once; false when no thread can be made for it.
bool EnsureReaper()
{
    Reaper& reaper = TheReaper();
    std::lock_guard<std::mutex> lock(reaper.lock);
    if (reaper.running)
        return true;
    pthread_t os{};
    if (pthread_create(&os, nullptr, ReaperMain, nullptr) != 0)
        return false;
    pthread_detach(os);
    reaper.running = true;
    return true;
}

void HandToReaper(std::shared_ptr<ThreadObject> self)
{
    Reaper& reaper = TheReaper();
    std::lock_guard<std::mutex> lock(reaper.lock);
    reaper.ended.push_back(std::move(self));
    reaper.wake.notify_one();
}

// The thread's body. An exception escaping the function ends the process
// (noexcept).
void Run(std::shared_ptr<ThreadObject> self) noexcept
{
    t_self = self.get();
    std::function<DWORD()> fn;
    {
        std::unique_lock<std::mutex> lock(KernelLock());
        self->tid = GetCurrentThreadId();
        self->started = true;
        self->changed.notify_all();
        self->changed.wait(lock, [&] { return self->suspendCount == 0; });
        ApplyNice(self->tid, self->priority);
        fn = std::move(self->fn);
    }
    DWORD code = fn();
    fn = nullptr;   // the function's captures go before the handle signals
    vl::threadmsg::Discard(self->tid);
    AbandonOwnedMutexes();
    {
        // The reaper joins the thread by the id its creator stores.
        std::unique_lock<std::mutex> lock(KernelLock());
        self->result = code;
        self->changed.wait(lock, [&] { return self->osKnown; });
    }
    t_self = nullptr;
    HandToReaper(std::move(self));
}

void* ThreadEntry(void* arg)
{
    std::unique_ptr<std::shared_ptr<ThreadObject>> self(static_cast<std::shared_ptr<ThreadObject>*>(arg));
    Run(std::move(*self));
    return nullptr;
}

HANDLE StartThread(std::function<DWORD()> fn, int priority, bool suspended, DWORD* id)
{
    if (!EnsureReaper()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    object->fn = std::move(fn);
    object->priority = priority;
    object->suspendCount = suspended ? 1 : 0;
    auto* arg = new std::shared_ptr<ThreadObject>(object);
    pthread_t os{};
    if (pthread_create(&os, nullptr, ThreadEntry, arg) != 0) {
        delete arg;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    {
        std::unique_lock<std::mutex> lock(KernelLock());
        object->os = os;
        object->osKnown = true;
        object->changed.notify_all();
        object->changed.wait(lock, [&] { return object->started; });
        if (id)
            *id = object->tid;
    }
    return Insert(object);
}

std::shared_ptr<ThreadObject> ThreadFromHandle(HANDLE thread)
{
    return LookupAs<ThreadObject>(thread);
}

} // namespace

HANDLE CreateThread(void*, std::size_t, LPTHREAD_START_ROUTINE fn, void* param, DWORD flags, DWORD* id)
{
    if (!fn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return StartThread([fn, param] { return fn(param); }, THREAD_PRIORITY_NORMAL,
                       (flags & CREATE_SUSPENDED) != 0, id);
}

DWORD ResumeThread(HANDLE thread)
{
    auto t = ThreadFromHandle(thread);
    if (!t)
        return 0xFFFFFFFF;
    std::lock_guard<std::mutex> lock(KernelLock());
    DWORD previous = t->suspendCount;
    if (t->suspendCount > 0 && --t->suspendCount == 0)
        t->changed.notify_all();
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto t = ThreadFromHandle(thread);
    if (!t)
        return FALSE;
    std::lock_guard<std::mutex> lock(KernelLock());
    *exitCode = t->exitCode;
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    thread_local const DWORD tid = static_cast<DWORD>(::syscall(SYS_gettid));
    return tid;
}

HANDLE GetCurrentThread() { return kCurrentThread; }

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (thread == kCurrentThread && !t_self) {
        t_otherPriority = priority;
        ApplyNice(GetCurrentThreadId(), priority);
        return TRUE;
    }
    std::shared_ptr<ThreadObject> t;
    if (thread == kCurrentThread) {
        std::lock_guard<std::mutex> lock(KernelLock());
        t_self->priority = priority;
        ApplyNice(t_self->tid, priority);
        return TRUE;
    }
    t = ThreadFromHandle(thread);
    if (!t)
        return FALSE;
    std::lock_guard<std::mutex> lock(KernelLock());
    t->priority = priority;
    // A suspended thread applies its priority itself when it starts running.
    if (!t->finished && t->suspendCount == 0)
        ApplyNice(t->tid, priority);
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    if (thread == kCurrentThread) {
        if (!t_self)
            return t_otherPriority;
        std::lock_guard<std::mutex> lock(KernelLock());
        return t_self->priority;
    }
    auto t = ThreadFromHandle(thread);
    if (!t)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard<std::mutex> lock(KernelLock());
    return t->priority;
}

namespace vl::thread {

HANDLE Start(std::function<DWORD()> fn, int level, DWORD* id)
{
    if (!fn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return StartThread(std::move(fn), std::clamp(level, int(kHighest), int(kLowest)), false, id);
}

BOOL SetLevel(HANDLE thread, int level)
{
    return SetThreadPriority(thread, std::clamp(level, int(kHighest), int(kLowest)));
}

int GetLevel(HANDLE thread)
{
    int p = GetThreadPriority(thread);
    if (p == THREAD_PRIORITY_ERROR_RETURN)
        return 0;
    return std::clamp(p, int(kHighest), int(kLowest));
}

} // namespace vl::thread
