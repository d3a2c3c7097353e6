/*
 * Runs real threads and checks their handles, exit codes, priorities and end-of-thread order. Most
 * tests hold a thread at an event, look at it while it is certainly still running, then set the
 * event and wait on the thread handle. Variables captured by reference belong to the test
 * function, so a test waits for the thread to finish with them before it returns.
 */
#include "WinThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Milliseconds. It bounds waits that are expected to succeed, so a fault shows as a failed check
// after five seconds and not as a hang.
constexpr DWORD kLongThread = 5000;

// A manual-reset event that starts unset: once set it stays set, so it does not matter whether the
// thread reaches the wait before or after SetEvent. The gate must outlive the threads that wait on
// it, since its destructor closes the event.
struct Gate {
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ~Gate() { CloseHandle(go); }
};

// The exit code tells the two outcomes apart: 42 when the gate opened, 1 when the wait ran out or
// failed.
DWORD WaitForGateThenReturn42(void* param)
{
    auto* gate = static_cast<Gate*>(param);
    return WaitForSingleObject(gate->go, kLongThread) == WAIT_OBJECT_0 ? 42 : 1;
}

// The nice value a thread runs at, or a marker when it cannot be read.
int NiceOf(DWORD tid)
{
    // -1 is a valid nice value as well as the error return, so only errno, cleared beforehand,
    // tells them apart. The marker 1000 lies outside the nice range of -20 to 19.
    errno = 0;
    // Linux keeps a nice value per thread and accepts a thread id here, so this works only if the
    // id given out is the kernel's own.
    int n = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? n : 1000;
}

} // namespace

TEST(Thread, HandleIsWaitableAndCarriesTheExitCode)
{
    Gate gate;
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, WaitForGateThenReturn42, &gate, 0, &id);
    ASSERT_TRUE(t);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);   // a timed join that runs out

    SetEvent(gate.go);
    EXPECT_EQ(WaitForSingleObject(t, kLongThread), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);   // stays signalled
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_FALSE(GetExitCodeThread(t, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Thread, IdIsTheOneTheThreadSees)
{
    DWORD inside = 0;
    DWORD id = 0;
    HANDLE t = vl::thread::Start([&] { inside = GetCurrentThreadId(); return DWORD{0}; }, 3, &id);
    ASSERT_EQ(WaitForSingleObject(t, kLongThread), WAIT_OBJECT_0);
    // The plain variable can be read here because the wait above has seen the thread end.
    EXPECT_EQ(inside, id);
    CloseHandle(t);
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume)
{
    std::atomic<bool> ran{false};
    HANDLE t = CreateThread(
        nullptr, 0, [](void* p) -> DWORD { static_cast<std::atomic<bool>*>(p)->store(true); return 7; }, &ran,
        CREATE_SUSPENDED, nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(WaitForSingleObject(t, 30), WAIT_TIMEOUT);
    EXPECT_FALSE(ran);
    // The return value is the suspend count before the call: 1 for the thread created suspended,
    // and 0 further down once it is no longer suspended.
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, kLongThread), WAIT_OBJECT_0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ResumeThread(t), 0u);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(t);
}

TEST(Thread, PriorityLevelIsRecordedAndLoweringIsApplied)
{
    Gate gate;
    DWORD id = 0;
    HANDLE t = vl::thread::Start([&] { return WaitForGateThenReturn42(&gate); }, 4, &id);
    ASSERT_TRUE(t);
    EXPECT_EQ(vl::thread::GetLevel(t), 4);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);

    errno = 0;
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    ASSERT_EQ(errno, 0);
    // Lower priorities run at larger nice values than the process's own.
    EXPECT_EQ(NiceOf(id), std::min(19, base + 4));
    // Level 4 adds 4 to the nice value and level 5 adds 8, capped at 19. From a base of 0 that
    // gives 4 and 8; from a base of 15 both give 19.
    EXPECT_TRUE(vl::thread::SetLevel(t, 5));
    EXPECT_EQ(vl::thread::GetLevel(t), 5);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(NiceOf(id), std::min(19, base + 8));

    // Raising is recorded even where Linux refuses to apply it.
    EXPECT_TRUE(vl::thread::SetLevel(t, 1));
    EXPECT_EQ(vl::thread::GetLevel(t), 1);
    EXPECT_TRUE(vl::thread::SetLevel(t, 9));   // clamped to the lowest level
    EXPECT_EQ(vl::thread::GetLevel(t), 5);
    // Unlike SetLevel, which clamps 9 to 5, this call refuses a value out of range and leaves the
    // level alone.
    EXPECT_FALSE(SetThreadPriority(t, 8));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(vl::thread::GetLevel(t), 5);

    SetEvent(gate.go);
    EXPECT_EQ(WaitForSingleObject(t, kLongThread), WAIT_OBJECT_0);
    CloseHandle(t);
    // 0 lies outside the levels 1 to 5, so it can stand for a handle that no longer names a
    // thread.
    EXPECT_EQ(vl::thread::GetLevel(t), 0);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(Thread, CurrentThreadPseudoHandleRecordsPriority)
{
    DWORD level = 0;
    HANDLE t = vl::thread::Start(
        [&] {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
            level = static_cast<DWORD>(GetThreadPriority(GetCurrentThread()));
            return DWORD{0};
        },
        3);
    ASSERT_EQ(WaitForSingleObject(t, kLongThread), WAIT_OBJECT_0);
    EXPECT_EQ(level, static_cast<DWORD>(THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(vl::thread::GetLevel(t), 5);   // seen through the real handle too
    CloseHandle(t);
}

TEST(Thread, ClosingTheHandleDoesNotStopTheThread)
{
    Gate gate;
    HANDLE finished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = vl::thread::Start([&] {
        WaitForSingleObject(gate.go, kLongThread);
        // The thread handle is already closed, so this event is how the test learns that the
        // thread ran on.
        SetEvent(finished);
        return DWORD{0};
    });
    ASSERT_TRUE(t);
    EXPECT_TRUE(CloseHandle(t));
    SetEvent(gate.go);
    EXPECT_EQ(WaitForSingleObject(finished, kLongThread), WAIT_OBJECT_0);
    CloseHandle(finished);
}

TEST(Thread, MutexOwnedAtTheEndIsAbandonedBeforeTheHandleSignals)
{
    HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
    // The thread takes the mutex and returns without releasing it; the result of its wait becomes
    // the exit code.
    HANDLE t = vl::thread::Start([&] { return WaitForSingleObject(m, 0); });
    ASSERT_EQ(WaitForSingleObject(t, kLongThread), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
    // The zero timeout demands that the mutex was already given up when the thread handle
    // signalled. An abandoned wait still grants ownership, which is why a release follows.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
    ReleaseMutex(m);
    CloseHandle(t);
    CloseHandle(m);
}

namespace {

// Events a thread-local object of the next test uses while its thread ends.
HANDLE g_exitEntered = nullptr;
HANDLE g_exitRelease = nullptr;
std::atomic<bool> g_exitDone{false};

// Its destructor runs after the thread function returned, as the thread ends.
struct HeldThreadExit {
    // The empty call counts as a use of the thread-local object, which makes the calling thread
    // set it up and run its destructor at the end. Threads that skip the call are not held.
    void Touch() {}
    ~HeldThreadExit()
    {
        SetEvent(g_exitEntered);
        WaitForSingleObject(g_exitRelease, kLongThread);
        // Set last, so a true value proves that the whole destructor has run.
        g_exitDone = true;
    }
};
thread_local HeldThreadExit t_heldExit;

} // namespace

TEST(Thread, HandleSignalsOnlyOnceTheThreadHasEnded)
{
    g_exitEntered = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_exitRelease = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_exitDone = false;
    HANDLE t = vl::thread::Start([] {
        t_heldExit.Touch();
        return DWORD{9};
    });
    ASSERT_TRUE(t);
    // The function has returned and the thread is ending: not yet finished.
    ASSERT_EQ(WaitForSingleObject(g_exitEntered, kLongThread), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t, 50), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    // A second thread that ends meanwhile is not held up by the first.
    HANDLE quick = vl::thread::Start([] { return DWORD{4}; });
    ASSERT_TRUE(quick);
    EXPECT_EQ(WaitForSingleObject(quick, kLongThread), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);

    SetEvent(g_exitRelease);
    ASSERT_EQ(WaitForSingleObject(t, kLongThread), WAIT_OBJECT_0);
    EXPECT_TRUE(g_exitDone);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 9u);
    CloseHandle(quick);
    CloseHandle(t);
    // The destructor uses both events, so they are closed only after the thread has ended.
    CloseHandle(g_exitEntered);
    CloseHandle(g_exitRelease);
}
