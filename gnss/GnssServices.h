// What the GNSS driver and the driver factory ask of the rest of the program:
// the wait dialog of long receiver operations, the instrument bar of the main
// frame, the observation bar and the settings file. The application installs
// its answers at start-up (ServiceSlot); without them there is no wait
// dialog (a run ends as failed), no bar and nothing is saved.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"
#include "WinTypes.h"

class CGPSSerial;
class CWnd;
class PortSettings;

class CGnssServices {
public:
    CGnssServices() = default;
    CGnssServices(const CGnssServices&) = delete;
    CGnssServices& operator=(const CGnssServices&) = delete;
    virtual ~CGnssServices() = default;

    // ---- Wait dialog (user-interface thread runs it, the worker reports) ----
    // Opens the record of an operation before its worker starts.
    virtual void BeginWaitOperation() {}
    // Runs the wait dialog modally; 1 when it ended with success.
    virtual int RunWaitDialog(LPCTSTR title, LPCTSTR status, int cancelAllowed)
    {
        (void)title;
        (void)status;
        (void)cancelAllowed;
        return 0;
    }
    virtual void SetWaitStatus(LPCTSTR text) { (void)text; }
    virtual void SetWaitError(LPCTSTR text) { (void)text; }
    virtual void SetWaitResult(LPCTSTR text) { (void)text; }
    // Sets the error text (empty: success) and ends the dialog.
    virtual void EndWaitWithError(LPCTSTR text) { (void)text; }

    // ---- Instrument bar and observation bar ----
    // Posts window message 3 (both parameters 0) to the instrument bar, which
    // refreshes its link state.
    virtual void PostInstrumentBarRefresh() {}
    // The instrument bar's measure-mode code; 0 without a bar.
    virtual int GetMeasureMode() { return 0; }
    // Binds the instrument bar to the current driver state.
    virtual void InitInstrumentBar() {}
    // Switches the observation bar to its pages for an instrument mode.
    virtual void SetObservationInstrumentMode(int mode) { (void)mode; }

    // A notice of a running session (a correction link's fall-back or loss)
    // on the instrument bar; any thread.
    virtual void PostGnssStatus(LPCTSTR title, LPCTSTR text)
    {
        (void)title;
        (void)text;
    }

    // ---- Settings and devices ----
    // Writes the program settings file; 1 when written.
    virtual int SaveSettings() { return 0; }
    // Lets the user pick a Bluetooth device for the port settings; 1 when one
    // was picked and stored in them.
    virtual int PickBluetoothDevice(CGPSSerial* port, CWnd* parent, PortSettings* settings)
    {
        (void)port;
        (void)parent;
        (void)settings;
        return 0;
    }
};

using GnssServices = ServiceSlot<CGnssServices>;
