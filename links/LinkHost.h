// What the instrument links need of the application: the sockets layer's use
// count, the main frame's "CGPSSerial_T2_STOPTS" notice, the program-wide
// trace switch and the texts of a trace file's header, the notice shown when
// a traced link opens, and the handheld's model code. The application
// installs its own host at start; without one the links run on the defaults
// below (a sockets counter of their own, no tracing, no notices).
#pragma once

#include "WinString.h"

namespace vl::links {

class LinkHost {
public:
    virtual ~LinkHost() = default;

    // Sockets layer: 1 when started (or already started), counting users;
    // Stop gives 0 when it was not started.
    virtual int StartSockets();
    virtual int StopSockets();
    // Posts the registered message "CGPSSerial_T2_STOPTS" (both parameters
    // 0) to the main frame: a TCP or Bluetooth link has ended.
    virtual void PostLinkEnded() {}
    // The program-wide "TraceLog" switch.
    virtual bool IsTraceOn() { return false; }
    // The instrument type of the program (2 total station, 4 GNSS rover,
    // 16 GNSS reference, 256 laser distance meter, others the demo kinds).
    virtual int GetInstrumentType() { return 0; }
    // "<program> v<version> (<build date>)".
    virtual CString GetVersionText() { return CString(L"Veltrix"); }
    // The model name written into a trace header for the instrument type.
    virtual CString GetModelName(int instrumentType) { (void)instrumentType; return CString(); }
    // Tells the user that the link is traced (text 27087): in the wait
    // window for the GNSS types, in a message box for the others.
    virtual void ShowTraceNotice(int instrumentType) { (void)instrumentType; }
    // The handheld's model code (1: the model that needs a long settling
    // time at 1200 baud or less).
    virtual int GetControllerType() { return 0; }

private:
    int m_sockets = 0;
};

// The host in use (never null).
LinkHost* GetLinkHost();
// Installs a host (null: back to the defaults); returns the previous one.
LinkHost* SetLinkHost(LinkHost* host);

} // namespace vl::links
