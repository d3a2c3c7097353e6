/*
 * Exercises Windows-style events, mutexes, semaphores, critical sections and waits on a POSIX
 * system, and then two timed mutex classes. Threads report back through events, semaphores or
 * captured variables: a long wait shows that something does happen, a short one that it does not.
 * Most handles sit in a small owner that closes them at the end of the scope, and raw ones are
 * used where the moment of closing is what is tested. The last error is read before another call
 * can replace it. For the single-instance mutex the program starts itself again, with a shared
 * root directory passed through the environment and the answer returned as an exit code.
 */
#include "WinSync.h"
#include "TimedMutex.h"
#include "DevicePath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr DWORD kLong = 5000;   // a wait that only runs out when something is broken

// Owns one handle and closes it at the end of the scope. It should not be copied, since both
// copies would close the same handle.
struct Handle {
    HANDLE h;
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle()
    {
        // Null is a normal content here: some tests store the result of a creation that is meant
        // to be refused.
        if (h)
            CloseHandle(h);
    }
    // Lets the owner be passed straight to the API calls and stored in HANDLE arrays, which only
    // borrow it.
    operator HANDLE() const { return h; }
};

// Uses the steady clock, so setting the system time does not disturb the result. Fractions are cut
// off: 59.9 ms counts as 59.
long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(Sync, NamedObjectsShareOneObjectPerName)
{
    Handle a(CreateEvent(nullptr, TRUE, FALSE, L"SyncTestEvent"));
    ASSERT_TRUE(a.h);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    Handle b(CreateEvent(nullptr, FALSE, TRUE, L"SyncTestEvent"));   // kinds of reset ignored
    ASSERT_TRUE(b.h);
    // Two handles refer to one object, and each needs its own CloseHandle. The last error is what
    // tells a caller that the object was found and not created, since the call succeeds in both
    // cases.
    EXPECT_NE(a.h, b.h);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);   // b did not create a signalled event
    ASSERT_TRUE(SetEvent(b));
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);  // still the manual-reset original

    Handle opened(OpenEvent(EVENT_ALL_ACCESS, FALSE, L"SyncTestEvent"));
    EXPECT_TRUE(opened.h);
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, L"syncTestEvent"), nullptr);   // names keep case
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // A name held by another kind of object.
    EXPECT_EQ(CreateMutex(nullptr, FALSE, L"SyncTestEvent"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateSemaphore(nullptr, 0, 1, L"SyncTestEvent"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, L"SyncTestEvent"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Unnamed objects are always new.
    Handle u1(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    Handle u2(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Setting one and finding the other unset shows that a null name does not act as a shared
    // name.
    SetEvent(u1);
    EXPECT_EQ(WaitForSingleObject(u2, 0), WAIT_TIMEOUT);
}

TEST(Sync, NameIsFreeOnceTheLastHandleCloses)
{
    HANDLE e = CreateEvent(nullptr, TRUE, FALSE, L"SyncTestShortLived");
    HANDLE again = OpenEvent(EVENT_ALL_ACCESS, FALSE, L"SyncTestShortLived");
    ASSERT_TRUE(CloseHandle(e));
    // Creating a mutex serves as the probe: it is refused as long as an event holds the name, and
    // works once the event's last handle is closed.
    Handle m1(CreateMutex(nullptr, FALSE, L"SyncTestShortLived"));
    EXPECT_EQ(m1.h, nullptr);   // one handle still holds the event
    ASSERT_TRUE(CloseHandle(again));
    Handle m2(CreateMutex(nullptr, FALSE, L"SyncTestShortLived"));
    EXPECT_TRUE(m2.h);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // m2 was created after this handle was closed, so the refusal also shows that the old value
    // was not handed out again for the new mutex.
    EXPECT_FALSE(CloseHandle(e));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Sync, UnsignalledWaitTimesOutWithinBounds)
{
    Handle e(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(e, 60), WAIT_TIMEOUT);
    long long took = MillisecondsSince(start);
    // The lower bound is exact, because a wait must not end early; the upper one is generous, so
    // that a busy machine does not fail the test.
    EXPECT_GE(took, 60);
    EXPECT_LT(took, 2000);
}

TEST(Sync, AnotherThreadsSetEventWakesTheWaiter)
{
    Handle request(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    Handle reply(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    DWORD seen = WAIT_FAILED;
    std::thread t([&] {
        seen = WaitForSingleObject(request, INFINITE);
        SetEvent(reply);
    });
    // The set may come before the thread has begun to wait. The event then stays set until that
    // wait takes it, so both orders work.
    EXPECT_TRUE(SetEvent(request));
    EXPECT_EQ(WaitForSingleObject(reply, kLong), WAIT_OBJECT_0);
    // Joining comes before reading seen, which is a plain variable written by the other thread.
    t.join();
    EXPECT_EQ(seen, WAIT_OBJECT_0);
}

TEST(Sync, AutoResetReleasesOneWaiterPerSetManualResetReleasesAll)
{
    Handle autoEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    // Starts at 0 and gets one post from each released thread, so every successful wait on it
    // stands for one wake-up.
    Handle woke(CreateSemaphore(nullptr, 0, 10, nullptr));
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            if (WaitForSingleObject(autoEvent, kLong) == WAIT_OBJECT_0) {
                ++count;
                ReleaseSemaphore(woke, 1, nullptr);
            }
        });
    for (int i = 1; i <= 3; ++i) {
        // Each round waits for the acknowledgement before setting the event again. Setting an
        // event that is already set adds nothing, so sets in quick succession could merge and
        // leave a thread waiting.
        SetEvent(autoEvent);
        ASSERT_EQ(WaitForSingleObject(woke, kLong), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(woke, 30), WAIT_TIMEOUT) << "one SetEvent woke two threads";
        // The thread raises the counter before it posts to the semaphore, so the value is up to
        // date here: 1, 2, then 3.
        EXPECT_EQ(count, i);
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);   // consumed by the last waiter

    Handle manual(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    // The joined thread objects are still in the vector; without this the second join loop would
    // join them again, which throws.
    threads.clear();
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&] {
            if (WaitForSingleObject(manual, kLong) == WAIT_OBJECT_0)
                ReleaseSemaphore(woke, 1, nullptr);
        });
    // Threads that reach their wait after this call get through as well, because the event stays
    // set until ResetEvent.
    SetEvent(manual);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(woke, kLong), WAIT_OBJECT_0);
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);   // stays set
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);

    // A pulse with nobody waiting leaves the event reset.
    PulseEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    PulseEvent(autoEvent);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
}

TEST(Sync, WaitForMultipleObjectsAnyAndAll)
{
    Handle a(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    Handle b(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    HANDLE both[2] = {a, b};

    // Any: the index of the signalled object, the lowest when several are.
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(a);
    SetEvent(b);
    // Both are set, but this call takes only a. b remains set for the next call, which returns
    // index 1, and the third finds nothing left.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 20), WAIT_TIMEOUT);

    // All: nothing is taken until everything can be.
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);   // a was left set

    DWORD seen = WAIT_FAILED;
    Handle done(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::thread t([&] {
        seen = WaitForMultipleObjects(2, both, TRUE, kLong);
        SetEvent(done);
    });
    SetEvent(a);
    // The short wait shows that a alone does not finish the thread's wait; b then completes the
    // pair. Whether the thread was already waiting when a was set does not matter.
    EXPECT_EQ(WaitForSingleObject(done, 30), WAIT_TIMEOUT);   // b still missing
    SetEvent(b);
    EXPECT_EQ(WaitForSingleObject(done, kLong), WAIT_OBJECT_0);
    t.join();
    EXPECT_EQ(seen, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);   // both auto-reset events taken
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);

    // A semaphore and a mutex taken together.
    Handle sem(CreateSemaphore(nullptr, 1, 1, nullptr));
    Handle mutex(CreateMutex(nullptr, FALSE, nullptr));
    HANDLE pair[2] = {sem, mutex};
    // Success takes the semaphore's single count and makes this thread the mutex's owner; the next
    // two lines check one effect each.
    EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(mutex));

    // Bad arguments.
    HANDLE twice[2] = {a, a};
    // The same handle twice is refused when waiting for all, even though the call would not have
    // to block.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, both, FALSE, 0), WAIT_FAILED);
    // The array has just two entries, so the count has to be rejected before any handle is read
    // from it.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, both, FALSE, 0), WAIT_FAILED);
}

TEST(Sync, MutexIsRecursiveAndOnlyItsOwnerReleasesIt)
{
    // TRUE makes the creating thread the owner, which counts as the first lock; the wait below
    // adds the second.
    Handle m(CreateMutex(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);   // owner again: count 2

    // Ownership belongs to a thread, so a refusal can only be seen from another one. The join
    // makes the captured results ready to read on return.
    auto fromOtherThread = [&](auto fn) {
        std::thread t(fn);
        t.join();
    };
    DWORD wait = 0, error = 0;
    BOOL released = TRUE;
    fromOtherThread([&] {
        wait = WaitForSingleObject(m, 0);
        released = ReleaseMutex(m);
        // Read on the thread that made the failing call, since on Windows each thread has its own
        // last error.
        error = GetLastError();
    });
    EXPECT_EQ(wait, WAIT_TIMEOUT);
    EXPECT_FALSE(released);
    EXPECT_EQ(error, ERROR_NOT_OWNER);

    EXPECT_TRUE(ReleaseMutex(m));
    fromOtherThread([&] { wait = WaitForSingleObject(m, 0); });
    EXPECT_EQ(wait, WAIT_TIMEOUT);   // still held once

    // Undoes the lock from creation, bringing the count from 1 to 0. One release more is refused,
    // as this thread no longer owns the mutex.
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    fromOtherThread([&] {
        wait = WaitForSingleObject(m, 0);
        // Released before the thread ends; otherwise the mutex would be left abandoned.
        ReleaseMutex(m);
    });
    EXPECT_EQ(wait, WAIT_OBJECT_0);
}

TEST(Sync, MutexOfAThreadThatEndsIsAbandoned)
{
    Handle m(CreateMutex(nullptr, FALSE, nullptr));
    // The thread takes the mutex and ends without releasing it. The join makes sure that it has
    // ended before the next wait.
    std::thread([&] { WaitForSingleObject(m, 0); }).join();
    // WAIT_ABANDONED still grants ownership, so it has to be followed by a release like any
    // successful wait. It is reported once: the wait after the release returns WAIT_OBJECT_0
    // again.
    EXPECT_EQ(WaitForSingleObject(m, kLong), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(m));   // the new owner holds it normally
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    ReleaseMutex(m);
}

TEST(Sync, SemaphoreCountsAndRefusesTooManyPosts)
{
    EXPECT_EQ(CreateSemaphore(nullptr, 2, 1, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    Handle s(CreateSemaphore(nullptr, 0, 2, nullptr));
    LONG previous = -1;
    // 0 + 3 would exceed the maximum of 2, and the call is refused as a whole. The next release
    // reports a previous count of 0, so no part of the three was added.
    EXPECT_FALSE(ReleaseSemaphore(s, 3, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
}

TEST(Sync, CriticalSectionIsRecursiveAndSingleLockReleasesOnScopeExit)
{
    CCriticalSection cs;
    // Probes from a new thread, because the section is recursive and would always let its owner
    // in. A successful entry is left again, so the probe does not change the state.
    auto otherThreadCanEnter = [&] {
        BOOL entered = FALSE;
        std::thread([&] {
            entered = TryEnterCriticalSection(cs);
            if (entered)
                LeaveCriticalSection(cs);
        }).join();
        return entered != FALSE;
    };
    {
        CSingleLock lock(&cs, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(cs.Lock());   // recursive
        // Undoes the inner lock and leaves the one held by the lock object, which is why the other
        // thread still cannot enter.
        cs.Unlock();
        EXPECT_FALSE(otherThreadCanEnter());
    }
    EXPECT_TRUE(otherThreadCanEnter());

    // Without the second argument the lock object starts unlocked, and Lock and Unlock are called
    // by hand.
    CSingleLock later(&cs);
    EXPECT_FALSE(later.IsLocked());
    EXPECT_TRUE(later.Lock());
    EXPECT_TRUE(later.Unlock());
    EXPECT_FALSE(later.IsLocked());
    EXPECT_TRUE(otherThreadCanEnter());
}

// ---------------------------------------------------------------------------
// The single-instance mutex across processes. The test runs this executable
// again as a child that only probes the mutex and reports through its exit
// code: 0 created, 1 refused (already exists), 2 other error.

namespace {

constexpr char kChildRootVar[] = "VL_APPMUTEX_CHILD_ROOT";

// Returns the child's exit code, or -1 if it could not be started or did not exit normally, a
// value outside the probe's 0 to 2.
int RunProbeChild(const std::string& root)
{
    std::vector<std::string> env;
    // Copies the environment without any earlier value of the variable, so that the child finds
    // exactly one, added after the loop.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind(std::string(kChildRootVar) + "=", 0) != 0)
            env.emplace_back(*e);
    env.push_back(std::string(kChildRootVar) + "=" + root);
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so they are taken after its last change: a
    // growing vector moves its strings and would leave them dangling.
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    // In the child this link still leads to the same program, wherever it is installed and
    // whatever the current directory is.
    std::string exe = "/proc/self/exe";
    // Has to match the suite and test name of the probe below; renaming one without the other
    // would leave the child with nothing to run.
    std::string filter = "--gtest_filter=AppMutexChild.Probe";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    // The child's own test report would only clutter this one's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(AppMutexChild, Probe)
{
    // An ordinary run of all tests comes through here too, without the variable, and skips the
    // probe.
    const char* root = getenv(kChildRootVar);
    if (!root)
        GTEST_SKIP() << "runs only as the child process of AppMutex.SecondProcessIsRefused";
    std::error_code ec;
    fs::remove_all(vl::test::DeviceRoot(), ec);   // the child's own fresh root is not used
    // Must come before the mutex is created, so that parent and child use the same root and thus
    // the same lock file.
    vl::path::SetDeviceRoot(root);
    HANDLE h = CreateMutex(nullptr, TRUE, L"AppAlreadyRunningVL");
    DWORD error = GetLastError();
    // _exit ends the process at once, without destructors or the framework's own result, so the
    // exit code is the probe's answer. The handle is left open and goes with the process.
    _exit(!h ? 2 : error == ERROR_ALREADY_EXISTS ? 1 : error == ERROR_SUCCESS ? 0 : 2);
}

TEST(AppMutex, SecondProcessIsRefusedUntilTheFirstClosesItsHandle)
{
    const std::string root = vl::test::DeviceRoot();
    // Kept as a raw handle because the test closes it at a chosen point, between two runs of the
    // child.
    HANDLE first = CreateMutex(nullptr, TRUE, L"AppAlreadyRunningVL");
    ASSERT_TRUE(first);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(fs::path(root) / "Windows" / "AppAlreadyRunningVL.lock"));

    EXPECT_EQ(RunProbeChild(root), 1);

    // In this process the name simply finds the same mutex.
    HANDLE second = CreateMutex(nullptr, TRUE, L"AppAlreadyRunningVL");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_EQ(RunProbeChild(root), 1);   // one handle still open

    // Never released, only closed: closing the last handle lets a new instance in.
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_EQ(RunProbeChild(root), 0);
    // The child's lock went with its process.
    Handle again(CreateMutex(nullptr, TRUE, L"AppAlreadyRunningVL"));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

// The timed mutex: a timed lock gives up while another thread holds it and
// succeeds once it is released; it works with the standard lock holders.
TEST(Sync, TimedMutexWaitsAtMostItsTime)
{
    vl::sync::TimedMutex mutex;
    std::unique_lock held(mutex);
    // -1 is neither outcome, so a thread that failed to store its result would be noticed.
    std::atomic<int> result{-1};
    std::thread other([&] {
        // defer_lock creates the holder without locking; the timed attempt follows, and the
        // destructor unlocks only if it succeeded.
        std::unique_lock<vl::sync::TimedMutex> lock(mutex, std::defer_lock);
        result = lock.try_lock_for(std::chrono::milliseconds(20)) ? 1 : 0;
    });
    other.join();
    EXPECT_EQ(result.load(), 0);
    // Tried from another thread, since this one holds the mutex and a non-recursive lock must not
    // be tried again by its owner.
    std::thread([&] { result = mutex.try_lock() ? 1 : 0; }).join();
    EXPECT_EQ(result.load(), 0);

    std::thread waiter([&] {
        std::unique_lock<vl::sync::TimedMutex> lock(mutex, std::defer_lock);
        result = lock.try_lock_for(std::chrono::seconds(30)) ? 1 : 0;
    });
    // The waiter may or may not be waiting by now; it gets the mutex either way. Its 30 seconds
    // are a limit, so the test normally ends much sooner.
    held.unlock();
    waiter.join();
    EXPECT_EQ(result.load(), 1);
    // The waiter's holder unlocked when its thread function ended, so the mutex is free again. The
    // unlock after it is needed before the mutex is destroyed.
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

// The recursive one: its owner locks it again at once, in every way; it
// stays held until the last of the owner's locks is undone, then another
// thread's timed lock gets it.
TEST(Sync, RecursiveTimedMutexIsHeldUntilTheLastUnlock)
{
    vl::sync::RecursiveTimedMutex mutex;
    mutex.lock();
    ASSERT_TRUE(mutex.try_lock());
    // A timeout of zero still succeeds, because the owner does not have to wait. With this the
    // mutex is held three times.
    ASSERT_TRUE(mutex.try_lock_for(std::chrono::seconds(0)));
    std::atomic<int> result{-1};
    const auto other = [&] {
        std::thread([&] {
            std::unique_lock<vl::sync::RecursiveTimedMutex> lock(mutex, std::defer_lock);
            result = lock.try_lock_for(std::chrono::milliseconds(20)) ? 1 : 0;
        }).join();
        return result.load();
    };
    // The other thread is refused with 3, 2 and 1 locks left, and each round then undoes one.
    // After the loop none is left, and the waiter below can succeed.
    for (int held = 3; held > 0; --held) {
        EXPECT_EQ(other(), 0) << held;
        mutex.unlock();
    }
    std::thread waiter([&] {
        std::unique_lock<vl::sync::RecursiveTimedMutex> lock(mutex, std::defer_lock);
        result = lock.try_lock_for(std::chrono::seconds(30)) ? 1 : 0;
    });
    waiter.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}
