// Synchronisation objects with Windows names and meanings.
//
// Critical sections are recursive locks embedded in the owner's object.
//
// Events, mutexes, semaphores, threads and stream devices are kernel objects
// behind a HANDLE. A handle holds one reference; the object lives while any
// handle or any waiter still holds it, so closing a handle another thread is
// waiting on is safe. Handle values are never reused within a process.
//
// Named objects share one process-wide table of names: creating a name that
// exists hands out a new handle to the same object and sets GetLastError() to
// ERROR_ALREADY_EXISTS (ERROR_SUCCESS when the object is new); a name held by
// an object of another kind fails with ERROR_INVALID_HANDLE. Names are compared
// exactly (with letter case). The name is free again once its object is gone.
//
// The named mutex "AppAlreadyRunningVL" also reaches across processes: the
// first creator in a process takes an exclusive lock on the file
// "\Windows\AppAlreadyRunningVL.lock" under the device root. When another
// process already holds that lock, CreateMutex still returns a handle but
// reports ERROR_ALREADY_EXISTS, which is how a second program instance is
// refused. The lock goes when the last handle closes (or the process ends).
// When the lock file cannot be opened at all, the mutex behaves as a plain
// process-local one, so a read-only device root never blocks the start.
//
// Waits: WaitForSingleObject / WaitForMultipleObjects with a time-out in
// milliseconds or INFINITE. Auto-reset events release exactly one waiter per
// SetEvent; manual-reset events release everyone until reset. Waiting for all
// objects takes them all at once or none. A mutex whose owning thread ends
// without releasing it is abandoned: the next owner gets WAIT_ABANDONED + i.
// All kernel objects share one lock, which keeps every transition simple and
// is plenty at this program's scale.
#pragma once

#include "WinTypes.h"

#include <memory>
#include <mutex>
#include <vector>

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Error codes of this module not (yet) in WinTypes.h.
enum : DWORD {
    ERROR_TOO_MANY_POSTS = 298,
};

// Access masks of OpenEvent / OpenMutex / OpenSemaphore (accepted, not enforced).
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
inline constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;
inline constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;

// ---------------------------------------------------------------------------
// Critical sections: recursive, process-local locks.
struct CRITICAL_SECTION {
    std::recursive_mutex lock;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

// Lockable objects of the framework's shape.
class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() { InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() override { DeleteCriticalSection(&m_sect); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // A critical section has no time-out: any value other than 0 waits.
    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

// Holds a lock for a scope: unlocks in the destructor when still locked.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};

// ---------------------------------------------------------------------------
// Kernel objects.
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCTSTR name);
HANDLE OpenEvent(DWORD access, BOOL inherit, LPCTSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Sets the event, releases the threads waiting right now (one for an
// auto-reset event, all for a manual-reset one) and resets it.
BOOL PulseEvent(HANDLE event);

// Recursive ownership: the owner may wait again; each wait needs a release.
HANDLE CreateMutex(void* security, BOOL initialOwner, LPCTSTR name);
HANDLE OpenMutex(DWORD access, BOOL inherit, LPCTSTR name);
BOOL ReleaseMutex(HANDLE mutex);   // ERROR_NOT_OWNER for a thread that does not own it

HANDLE CreateSemaphore(void* security, LONG initialCount, LONG maximumCount, LPCTSTR name);
HANDLE OpenSemaphore(DWORD access, BOOL inherit, LPCTSTR name);
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

// Closes any kernel handle (events, mutexes, semaphores, threads, devices).
BOOL CloseHandle(HANDLE handle);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// ---------------------------------------------------------------------------
// The common base of everything behind a HANDLE, for the modules of this
// layer that add handle kinds (threads, stream devices, ...).
namespace vl::kernel {

struct Waiter;

class Object {
public:
    virtual ~Object() = default;
};

// Objects a thread can wait on. Both hooks run with KernelLock() held.
class Waitable : public Object {
public:
    // True when a wait by thread `tid` could be satisfied now.
    virtual bool IsSignalledFor(DWORD tid) const = 0;
    // Takes the object for a satisfied wait of thread `tid` (an auto-reset
    // event resets, a semaphore counts down, a mutex gets its owner). Returns
    // true when the wait is to be reported as abandoned.
    virtual bool Acquire(DWORD tid) = 0;

private:
    friend struct WaitAccess;
    std::vector<Waiter*> m_waiters;   // threads waiting, oldest first
};

// A waitable that becomes signalled for good once Signal() is called; a
// thread's handle is one.
class Completion : public Waitable {
public:
    void Signal();
    void SignalLocked();   // the same with KernelLock() already held
    bool IsSignalledFor(DWORD tid) const override;
    bool Acquire(DWORD tid) override;

private:
    bool m_done = false;
};

// The lock that guards the state of all kernel objects.
std::mutex& KernelLock();

// Wakes the waiters that `object` can now satisfy. Call with KernelLock()
// held after making the object signalled.
void Notify(Waitable& object);

// Abandons the mutexes the calling thread still owns (as its end does); a
// thread made by this layer calls it before its handle becomes signalled.
void AbandonOwnedMutexes();

// Registers an object and returns a new handle to it.
HANDLE Insert(std::shared_ptr<Object> object);

// The object behind a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<Object> Lookup(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle)
{
    auto object = std::dynamic_pointer_cast<T>(Lookup(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

} // namespace vl::kernel
