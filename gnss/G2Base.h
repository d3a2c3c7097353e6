// Stands in for the base of the GNSS receiver drivers until the GNSS
// connection framework is built: the cancel flag that a waiting user sets,
// the reply-failure event ("ResponseFail") that makes a command waiting for
// the receiver's reply return at once, the receiver port with the raw write
// under the send mutex, the two correction entries and the echo sounder
// every driver holds. Connecting and the receiver commands come with that
// framework.
#pragma once

#include "DepthSounder.h"
#include "GPSSerial.h"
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

    // Writes the bytes to the receiver without waiting for a reply, holding
    // "MutexForSendingData" (up to 2000 ms; 0 without writing when it is
    // not free). The port's write result.
    int WriteData(const void* bytes, int length);
    // Correction bytes received elsewhere, for drivers that wrap them in
    // their receiver's framing; the base does nothing with them.
    virtual void WriteCorrections(const void* bytes, int length) { (void)bytes; (void)length; }
    virtual void WriteCorrectionsAlt(const void* bytes, int length) { (void)bytes; (void)length; }

    CGPSSerial* GetPort() { return &m_Port; }
    DepthSounder* GetDepthSounder() { return &m_DepthSounder; }

private:
    std::atomic<int> m_bCancel{0};
    HANDLE m_hResponseFail = nullptr;
    HANDLE m_hSendMutex = nullptr;
    CGPSSerial m_Port;
    DepthSounder m_DepthSounder;
};
