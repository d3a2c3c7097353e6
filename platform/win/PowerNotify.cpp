/*
 * Stands in for the device's power queue: OpenQueue succeeds only when a test has left a queue in
 * g_injected, and takes it out of there. The test keeps the InjectedQueue as a Feeder while the
 * reader gets a QueueHandle around the same object, so what one feeds the other reads. The queue's
 * own mutex guards its state, and its condition variable wakes a waiting reader.
 */
#include "PowerNotify.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace vl::power {
namespace {

// A queue fed by a test: notifications wait in order until read.
class InjectedQueue final : public Queue, public test::Feeder, public std::enable_shared_from_this<InjectedQueue> {
public:
    explicit InjectedQueue(bool refuse) : m_refuse(refuse) {}

    BOOL RequestNotifications(DWORD mask) override
    {
        std::lock_guard lock(m_mutex);
        if (m_refuse) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        m_mask = mask;
        return TRUE;
    }
    BOOL Read(Notification& out) override
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping, so a notification fed or a close made before
        // this call is not missed.
        m_cv.wait(lock, [this] { return m_closed || m_broken || !m_items.empty(); });
        // Tested before the items: after Close or Break, notifications still waiting are not
        // delivered, and neither flag is ever cleared.
        if (m_closed || m_broken) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        out = m_items.front();
        m_items.pop_front();
        return TRUE;
    }
    void Close() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_cv.notify_all();
    }
    void Feed(DWORD message, DWORD flags) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(Notification{message, flags});
        }
        m_cv.notify_all();
    }
    void Break() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_broken = true;
        }
        m_cv.notify_all();
    }
    std::wstring OpenedName() const override
    {
        std::lock_guard lock(m_mutex);
        return m_name;
    }
    DWORD RequestedMask() const override
    {
        std::lock_guard lock(m_mutex);
        return m_mask;
    }
    void SetName(const std::wstring& name)
    {
        std::lock_guard lock(m_mutex);
        m_name = name;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Notification> m_items;
    std::wstring m_name;
    DWORD m_mask = 0;
    bool m_refuse = false;
    bool m_closed = false;
    bool m_broken = false;
};

// The queue handed to the reader shares the injected object with the test.
class QueueHandle final : public Queue {
public:
    // OpenQueue has to return a unique_ptr although the test holds the object too; the shared_ptr
    // in here keeps it alive for whichever side lets go last.
    explicit QueueHandle(std::shared_ptr<InjectedQueue> q) : m_q(std::move(q)) {}
    BOOL RequestNotifications(DWORD mask) override { return m_q->RequestNotifications(mask); }
    BOOL Read(Notification& out) override { return m_q->Read(out); }
    void Close() override { m_q->Close(); }

private:
    std::shared_ptr<InjectedQueue> m_q;
};

std::mutex g_injectMutex;
// Holds at most one injection: a second InjectQueue before an open replaces the first.
std::shared_ptr<InjectedQueue> g_injected;

} // namespace

std::unique_ptr<Queue> OpenQueue(LPCTSTR name, DWORD maxMessages, DWORD maxBytes)
{
    std::shared_ptr<InjectedQueue> q;
    {
        std::lock_guard lock(g_injectMutex);
        // Taken before the arguments are looked at, so an open refused for a null name or a zero
        // size uses up the injection too.
        q = std::move(g_injected);
        g_injected.reset();
    }
    if (!q || !name || maxMessages == 0 || maxBytes == 0) {
        // No power-management message queue on this platform.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    q->SetName(name);
    return std::make_unique<QueueHandle>(q);
}

namespace test {
std::shared_ptr<Feeder> InjectQueue(bool refuseRequest)
{
    auto q = std::make_shared<InjectedQueue>(refuseRequest);
    std::lock_guard lock(g_injectMutex);
    g_injected = q;
    return q;
}

void ClearInjection()
{
    std::lock_guard lock(g_injectMutex);
    g_injected.reset();
}
} // namespace test

} // namespace vl::power
