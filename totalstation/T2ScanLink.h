// What the total-station driver asks of the scan driver that the scanning
// layer attaches to it: whether a scan runs (the status thread then polls its
// progress), the progress and data file name replies, and the circle offset
// the driver set when it oriented the circle for a scan.
#pragma once

#include "WinString.h"

class T2;

class T2ScanLink {
public:
    virtual ~T2ScanLink() = default;
    // Read by the status thread.
    virtual bool IsScanning() const = 0;
    // Sends the progress request; called on the status thread.
    virtual int PollProgress(T2& driver) = 0;
    // Called on the receive thread.
    virtual void OnProgressReply(int percent) = 0;
    virtual void OnFileNameReply(const CString& name) = 0;
    // Called on the user-interface thread when the circle was oriented.
    virtual void OnCircleOffset(double degrees) = 0;
};
