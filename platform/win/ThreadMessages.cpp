/*
 * Gives a thread id a message queue that is also a waitable kernel object, so waiting for a
 * message is an ordinary wait on a handle. A post finds or makes the queue, appends under the
 * kernel lock and notifies the waiters; the wait puts the queue's handle behind the caller's, and
 * PeekThreadMessage takes messages out.
 */
#include "ThreadMessages.h"

#include "WinThread.h"

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

using vl::kernel::KernelLock;

// A thread's queue, waitable while it holds a message. Its state is guarded
// by the kernel lock, like every waitable's.
class Queue : public vl::kernel::Waitable {
public:
    bool IsSignalledFor(DWORD) const override { return !messages.empty(); }
    bool Acquire(DWORD) override { return false; }   // waiting takes nothing out

    std::deque<THREADMSG> messages;
    HANDLE handle = nullptr;   // the queue's own handle, for waits
};

struct Queues {
    std::mutex lock;   // guards the map; never held while taking the kernel lock
    std::map<DWORD, std::shared_ptr<Queue>> byThread;
};

Queues& Q()
{
    static Queues* q = new Queues;   // lives to process exit, for threads still running then
    return *q;
}

std::shared_ptr<Queue> QueueOf(DWORD tid)
{
    Queues& q = Q();
    {
        std::lock_guard<std::mutex> g(q.lock);
        auto it = q.byThread.find(tid);
        if (it != q.byThread.end())
            return it->second;
    }
    // Made with the map unlocked, so two threads can get here for one id; emplace keeps one queue
    // and both return that one.
    auto queue = std::make_shared<Queue>();
    queue->handle = vl::kernel::Insert(queue);
    std::lock_guard<std::mutex> g(q.lock);
    auto [it, added] = q.byThread.emplace(tid, queue);
    if (!added)
        CloseHandle(queue->handle);   // another thread made it first
    return it->second;
}

} // namespace

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (threadId == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto queue = QueueOf(threadId);
    std::lock_guard<std::mutex> g(KernelLock());
    queue->messages.push_back(THREADMSG{message, wParam, lParam});
    vl::kernel::Notify(*queue);
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask)
{
    // count stays below the maximum because the queue's own handle needs one more place.
    if (waitAll || wakeMask == 0 || count >= MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto queue = QueueOf(GetCurrentThreadId());
    std::vector<HANDLE> all(handles, handles + count);
    // Last in the array, so with two caller handles a waiting message is reported as WAIT_OBJECT_0
    // + 2.
    all.push_back(queue->handle);
    return WaitForMultipleObjects(static_cast<DWORD>(all.size()), all.data(), FALSE, milliseconds);
}

BOOL PeekThreadMessage(THREADMSG* out, UINT message)
{
    auto queue = QueueOf(GetCurrentThreadId());
    std::lock_guard<std::mutex> g(KernelLock());
    for (auto it = queue->messages.begin(); it != queue->messages.end(); ++it) {
        // Other messages keep their order: with 5, 7, 7 queued, asking for 7 takes the first 7 and
        // leaves 5, 7.
        if (message == 0 || it->message == message) {
            if (out)
                *out = *it;
            queue->messages.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void vl::threadmsg::Discard(DWORD threadId)
{
    std::shared_ptr<Queue> queue;
    {
        Queues& q = Q();
        std::lock_guard<std::mutex> g(q.lock);
        auto it = q.byThread.find(threadId);
        if (it == q.byThread.end())
            return;
        // Moved out so that the handle is closed after the map is unlocked. A later post to this
        // id makes a new, empty queue.
        queue = std::move(it->second);
        q.byThread.erase(it);
    }
    CloseHandle(queue->handle);
}
