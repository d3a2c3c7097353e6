#include "WinSync.h"
#include "WinThread.h"
#include "DevicePath.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Critical sections

void InitializeCriticalSection(CRITICAL_SECTION*) {}
void DeleteCriticalSection(CRITICAL_SECTION*) {}
void EnterCriticalSection(CRITICAL_SECTION* cs) { cs->lock.lock(); }
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs) { return cs->lock.try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(CRITICAL_SECTION* cs) { cs->lock.unlock(); }

BOOL CCriticalSection::Lock(DWORD timeout)
{
    if (timeout == 0)
        return TryEnterCriticalSection(&m_sect);
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    if (m_locked)
        Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (!m_object || m_locked)
        return m_locked;
    m_locked = m_object->Lock(timeout);
    return m_locked;
}

BOOL CSingleLock::Unlock()
{
    if (!m_object || !m_locked)
        return TRUE;
    if (m_object->Unlock())
        m_locked = FALSE;
    return !m_locked;
}

// ---------------------------------------------------------------------------
// Kernel state

namespace vl::kernel {

struct Waiter {
    DWORD tid = 0;
    bool waitAll = false;
    std::vector<Waitable*> objects;
    bool done = false;
    DWORD result = WAIT_FAILED;
    std::vector<Waitable*> acquired;   // objects taken for this waiter
    std::condition_variable wake;
};

struct WaitAccess {
    static std::vector<Waiter*>& Waiters(Waitable& w) { return w.m_waiters; }
};

namespace {

struct State {
    std::mutex lock;
    std::uintptr_t nextHandle = 0x10000;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> handles;
    std::map<std::wstring, std::weak_ptr<Waitable>> names;
};

// Never destroyed: threads still running at process exit may touch it.
State& S()
{
    static State* s = new State;
    return *s;
}

} // namespace

std::mutex& KernelLock() { return S().lock; }

HANDLE Insert(std::shared_ptr<Object> object)
{
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    std::uintptr_t value = s.nextHandle;
    s.nextHandle += 4;
    s.handles.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Object> Lookup(HANDLE handle)
{
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == s.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

namespace {

// Lowest index whose object is signalled for the waiter, or -1.
int FirstSignalled(const Waiter& w)
{
    for (size_t i = 0; i < w.objects.size(); ++i)
        if (w.objects[i]->IsSignalledFor(w.tid))
            return static_cast<int>(i);
    return -1;
}

bool AllSignalled(const Waiter& w)
{
    return std::all_of(w.objects.begin(), w.objects.end(),
                       [&](Waitable* o) { return o->IsSignalledFor(w.tid); });
}

// Tries to satisfy a waiter now; on success it has taken its objects and
// holds its result. Lock held.
bool TrySatisfy(Waiter& w)
{
    if (w.waitAll) {
        if (!AllSignalled(w))
            return false;
        int abandoned = -1;
        for (size_t i = 0; i < w.objects.size(); ++i) {
            if (w.objects[i]->Acquire(w.tid) && abandoned < 0)
                abandoned = static_cast<int>(i);
            w.acquired.push_back(w.objects[i]);
        }
        w.result = abandoned >= 0 ? WAIT_ABANDONED_0 + abandoned : WAIT_OBJECT_0;
    } else {
        int i = FirstSignalled(w);
        if (i < 0)
            return false;
        bool abandoned = w.objects[i]->Acquire(w.tid);
        w.acquired.push_back(w.objects[i]);
        w.result = (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
    }
    w.done = true;
    return true;
}

void Unregister(Waiter& w)
{
    for (Waitable* o : w.objects) {
        auto& list = WaitAccess::Waiters(*o);
        list.erase(std::remove(list.begin(), list.end(), &w), list.end());
    }
}

} // namespace

void Notify(Waitable& object)
{
    // Oldest waiter first; each satisfied waiter changes the state, so start
    // over until a pass satisfies nobody.
    bool progress = true;
    while (progress) {
        progress = false;
        auto& list = WaitAccess::Waiters(object);
        for (Waiter* w : list) {
            if (TrySatisfy(*w)) {
                Unregister(*w);
                w->wake.notify_one();
                progress = true;
                break;
            }
        }
    }
}

void Completion::Signal()
{
    std::lock_guard<std::mutex> g(KernelLock());
    SignalLocked();
}

void Completion::SignalLocked()
{
    m_done = true;
    Notify(*this);
}

bool Completion::IsSignalledFor(DWORD) const { return m_done; }
bool Completion::Acquire(DWORD) { return false; }

} // namespace vl::kernel

using namespace vl::kernel;

// ---------------------------------------------------------------------------
// Events, mutexes, semaphores

namespace {

class EventObject : public Waitable {
public:
    EventObject(bool manual, bool initial) : manual(manual), signalled(initial) {}
    bool IsSignalledFor(DWORD) const override { return signalled; }
    bool Acquire(DWORD) override
    {
        if (!manual)
            signalled = false;
        return false;
    }
    const bool manual;
    bool signalled;
};

class MutexObject;

// Mutexes the current thread has owned; those it still owns are abandoned
// when the thread ends. Ownership does not keep a mutex alive: it goes with
// its last handle, as on Windows.
struct OwnedMutexes {
    std::map<MutexObject*, std::weak_ptr<MutexObject>> owned;
    void Add(const std::shared_ptr<MutexObject>& m) { owned[m.get()] = m; }
    void AbandonAll();
    ~OwnedMutexes() { AbandonAll(); }
};
thread_local OwnedMutexes t_owned;

class MutexObject : public Waitable {
public:
    ~MutexObject() override
    {
        if (lockFd >= 0)
            ::close(lockFd);   // also drops the flock
    }
    bool IsSignalledFor(DWORD tid) const override { return owner == 0 || owner == tid; }
    bool Acquire(DWORD tid) override
    {
        owner = tid;
        ++count;
        bool wasAbandoned = abandoned;
        abandoned = false;
        return wasAbandoned;
    }
    DWORD owner = 0;
    DWORD count = 0;
    bool abandoned = false;
    int lockFd = -1;   // the cross-process lock file, when this mutex holds one
};

void OwnedMutexes::AbandonAll()
{
    std::vector<std::shared_ptr<MutexObject>> alive;   // released after the lock
    for (auto& [raw, weak] : owned)
        if (auto m = weak.lock())
            alive.push_back(std::move(m));
    owned.clear();
    std::lock_guard<std::mutex> g(KernelLock());
    DWORD tid = GetCurrentThreadId();
    for (auto& m : alive) {
        if (m->owner == tid) {
            m->owner = 0;
            m->count = 0;
            m->abandoned = true;
            Notify(*m);
        }
    }
}

} // namespace

void vl::kernel::AbandonOwnedMutexes() { t_owned.AbandonAll(); }

namespace {

// Records mutexes a finished wait has taken, so they are abandoned if this
// thread ends while owning them. Lock not held.
void RememberOwned(const std::vector<std::shared_ptr<Waitable>>& taken)
{
    for (auto& o : taken)
        if (auto m = std::dynamic_pointer_cast<MutexObject>(o))
            t_owned.Add(m);
}

class SemaphoreObject : public Waitable {
public:
    SemaphoreObject(LONG count, LONG maximum) : count(count), maximum(maximum) {}
    bool IsSignalledFor(DWORD) const override { return count > 0; }
    bool Acquire(DWORD) override
    {
        --count;
        return false;
    }
    LONG count;
    const LONG maximum;
};

constexpr wchar_t kAppMutexName[] = L"AppAlreadyRunningVL";

// Takes the cross-process lock of the single-instance mutex. Returns the
// locked descriptor, -1 when no lock file could be used, or -2 when another
// process holds the lock.
int TakeInstanceLock()
{
    const std::string& root = vl::path::DeviceRoot();
    if (root.empty())
        return -1;
    fs::path folder = fs::path(root) / "Windows";
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string file = (folder / "AppAlreadyRunningVL.lock").string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? -2 : -1;
    }
    return fd;
}

template <class T>
bool SameKind(const std::shared_ptr<Waitable>& o)
{
    return dynamic_cast<T*>(o.get()) != nullptr;
}

// Creates or finds a named object. `make` builds a new one (lock held).
// Returns the handle or null with the error set.
template <class T, class Make>
HANDLE CreateNamed(LPCTSTR name, Make make, bool* existed)
{
    *existed = false;
    std::shared_ptr<Waitable> object;
    {
        std::lock_guard<std::mutex> g(KernelLock());
        if (name && *name) {
            auto& names = S().names;
            auto it = names.find(name);
            if (it != names.end()) {
                if (auto found = it->second.lock()) {
                    if (!SameKind<T>(found)) {
                        SetLastError(ERROR_INVALID_HANDLE);
                        return nullptr;
                    }
                    object = found;
                    *existed = true;
                }
            }
            if (!object) {
                object = make();
                names[name] = object;
            }
        } else {
            object = make();
        }
    }
    return Insert(object);
}

template <class T>
HANDLE OpenNamed(LPCTSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<Waitable> object;
    {
        std::lock_guard<std::mutex> g(KernelLock());
        auto& names = S().names;
        auto it = names.find(name);
        if (it != names.end())
            object = it->second.lock();
        if (!object) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        if (!SameKind<T>(object)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    SetLastError(ERROR_SUCCESS);
    return Insert(object);
}

} // namespace

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCTSTR name)
{
    bool existed = false;
    HANDLE h = CreateNamed<EventObject>(
        name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); },
        &existed);
    if (h)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenEvent(DWORD, BOOL, LPCTSTR name) { return OpenNamed<EventObject>(name); }

namespace {

template <class T, class Fn>
BOOL WithObject(HANDLE h, Fn fn)
{
    auto object = LookupAs<T>(h);
    if (!object)
        return FALSE;
    std::lock_guard<std::mutex> g(KernelLock());
    return fn(*object);
}

} // namespace

BOOL SetEvent(HANDLE event)
{
    return WithObject<EventObject>(event, [](EventObject& e) {
        e.signalled = true;
        Notify(e);
        return TRUE;
    });
}

BOOL ResetEvent(HANDLE event)
{
    return WithObject<EventObject>(event, [](EventObject& e) {
        e.signalled = false;
        return TRUE;
    });
}

BOOL PulseEvent(HANDLE event)
{
    return WithObject<EventObject>(event, [](EventObject& e) {
        e.signalled = true;
        Notify(e);
        e.signalled = false;
        return TRUE;
    });
}

HANDLE CreateMutex(void*, BOOL initialOwner, LPCTSTR name)
{
    bool appMutex = name && std::wstring_view(name) == kAppMutexName;
    bool otherProcess = false;
    std::shared_ptr<MutexObject> created;
    bool existed = false;
    DWORD tid = GetCurrentThreadId();
    HANDLE h = CreateNamed<MutexObject>(
        name,
        [&] {
            created = std::make_shared<MutexObject>();
            if (appMutex) {
                int fd = TakeInstanceLock();
                if (fd >= 0)
                    created->lockFd = fd;
                otherProcess = fd == -2;
            }
            // Another process owns it: like an existing object, the initial
            // ownership request is ignored.
            if (initialOwner && !otherProcess)
                created->Acquire(tid);
            return created;
        },
        &existed);
    if (!h)
        return nullptr;
    if (created && created->owner == tid)
        t_owned.Add(created);
    SetLastError(existed || otherProcess ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenMutex(DWORD, BOOL, LPCTSTR name) { return OpenNamed<MutexObject>(name); }

BOOL ReleaseMutex(HANDLE mutex)
{
    auto m = LookupAs<MutexObject>(mutex);
    if (!m)
        return FALSE;
    bool released = false;
    {
        std::lock_guard<std::mutex> g(KernelLock());
        if (m->owner != GetCurrentThreadId() || m->count == 0) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        if (--m->count == 0) {
            m->owner = 0;
            released = true;
            Notify(*m);
        }
    }
    if (released)
        t_owned.owned.erase(m.get());
    return TRUE;
}

HANDLE CreateSemaphore(void*, LONG initialCount, LONG maximumCount, LPCTSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool existed = false;
    HANDLE h = CreateNamed<SemaphoreObject>(
        name, [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); }, &existed);
    if (h)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenSemaphore(DWORD, BOOL, LPCTSTR name) { return OpenNamed<SemaphoreObject>(name); }

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount)
{
    return WithObject<SemaphoreObject>(semaphore, [&](SemaphoreObject& s) {
        if (releaseCount <= 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (releaseCount > s.maximum - s.count) {
            SetLastError(ERROR_TOO_MANY_POSTS);
            return FALSE;
        }
        if (previousCount)
            *previousCount = s.count;
        s.count += releaseCount;
        Notify(s);
        return TRUE;
    });
}

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<Object> object;   // released after the lock is dropped
    {
        State& s = S();
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == s.handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = std::move(it->second);
        s.handles.erase(it);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Waiting

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // References held for the whole wait; declared before the lock so that
    // they are released after it.
    std::vector<std::shared_ptr<Waitable>> held;
    held.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto o = LookupAs<Waitable>(handles[i]);
        if (!o)
            return WAIT_FAILED;
        held.push_back(std::move(o));
    }
    if (waitAll) {
        for (DWORD i = 0; i < count; ++i)
            for (DWORD j = i + 1; j < count; ++j)
                if (held[i] == held[j]) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
    }

    Waiter w;
    w.tid = GetCurrentThreadId();
    w.waitAll = waitAll != FALSE;
    for (auto& o : held)
        w.objects.push_back(o.get());

    std::vector<std::shared_ptr<Waitable>> taken;
    DWORD result = WAIT_TIMEOUT;
    {
        std::unique_lock<std::mutex> lock(KernelLock());
        if (!TrySatisfy(w) && milliseconds != 0) {
            for (Waitable* o : w.objects)
                WaitAccess::Waiters(*o).push_back(&w);
            if (milliseconds == INFINITE) {
                w.wake.wait(lock, [&] { return w.done; });
            } else {
                auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
                if (!w.wake.wait_until(lock, deadline, [&] { return w.done; }))
                    Unregister(w);
            }
        }
        if (w.done) {
            result = w.result;
            for (Waitable* o : w.acquired)
                for (auto& h : held)
                    if (h.get() == o)
                        taken.push_back(h);
        }
    }
    RememberOwned(taken);
    return result;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
