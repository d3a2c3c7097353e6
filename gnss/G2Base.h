// Stands in for the base of the GNSS receiver drivers until the GNSS
// connection framework is built: the cancel flag that a waiting user sets and
// the reply-failure event ("ResponseFail") that makes a command waiting for
// the receiver's reply return at once. Connecting and the receiver commands
// come with that framework.
#pragma once

#include "WinTypes.h"

#include <atomic>

class G2Base {
public:
    G2Base();
    virtual ~G2Base();
    G2Base(const G2Base&) = delete;
    G2Base& operator=(const G2Base&) = delete;

    // Stores the flag (any thread); with 1 the reply-failure event is set too.
    virtual void SetCancel(int cancel);
    int GetCancel() const { return m_bCancel.load(); }
    // Manual-reset event "ResponseFail" of this driver: set when a reply will
    // not come (the user cancelled).
    HANDLE GetResponseFailEvent() const { return m_hResponseFail; }
    // Reconnects the driver; 1 when connected. Without a receiver link
    // (the drivers come later) nothing connects: 0.
    virtual int Connect() { return 0; }
    // The driver's link-alive flag: 1 while the receiver answers.
    virtual int IsLinkAlive() { return 0; }

private:
    std::atomic<int> m_bCancel{0};
    HANDLE m_hResponseFail = nullptr;
};
