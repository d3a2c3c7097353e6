// Power notifications of the device: a point-to-point message queue that the
// system fills with power transitions and resumes.
//
// Linux has no such queue: opening one reports failure (ERROR_NOT_SUPPORTED)
// and the caller takes its failure path. Tests inject a queue to feed
// notifications to a reader as the device would.
#pragma once

#include "WinTypes.h"

#include <memory>
#include <string>

namespace vl::power {

// Notification message codes and the suspend state flag.
inline constexpr DWORD PBT_TRANSITION = 1;
inline constexpr DWORD PBT_RESUME = 2;
inline constexpr DWORD POWER_STATE_SUSPEND = 0x200000;
// The notification kinds asked for: transitions and resumes.
inline constexpr DWORD POWER_NOTIFY_TRANSITIONS_AND_RESUMES = 3;

struct Notification {
    DWORD message = 0;   // PBT_*
    DWORD flags = 0;     // POWER_STATE_* of a transition
};

class Queue {
public:
    virtual ~Queue() = default;
    // Requests the notification kinds (mask) on this queue; FALSE with the
    // last error set when the system refuses.
    virtual BOOL RequestNotifications(DWORD mask) = 0;
    // Waits without a time limit for the next notification; FALSE (last
    // error set) when the queue was closed or broke.
    virtual BOOL Read(Notification& out) = 0;
    // Makes every read that waits, and every later read, fail at once.
    virtual void Close() = 0;
};

// Opens the named queue for reading with room for maxMessages of at most
// maxBytes each; null (last error set) when the platform has none.
std::unique_ptr<Queue> OpenQueue(LPCTSTR name, DWORD maxMessages, DWORD maxBytes);

namespace test {
// The fed end of an injected queue.
class Feeder {
public:
    virtual ~Feeder() = default;
    virtual void Feed(DWORD message, DWORD flags) = 0;
    // The reader's next Read fails (as a broken queue).
    virtual void Break() = 0;
    // The name the reader opened, empty until then.
    virtual std::wstring OpenedName() const = 0;
    // Whether the reader has asked for notifications, with which mask.
    virtual DWORD RequestedMask() const = 0;
};
// The next OpenQueue succeeds with a queue fed through the returned feeder
// (refuseRequest: its RequestNotifications fails). One injection per open.
std::shared_ptr<Feeder> InjectQueue(bool refuseRequest = false);
// Drops an injection that no open took.
void ClearInjection();
} // namespace test

} // namespace vl::power
