// What the GNSS driver, the driver factory and the GNSS manager ask of the
// rest of the program: the wait dialog of long receiver operations, the
// instrument bar of the main frame, the observation bar, the settings file,
// and the screens that sit above the manager (the measuring commands'
// dialogs, the task menu, the profile pages, the level dialog). The
// application installs its answers at start-up (ServiceSlot); without them
// there is no wait dialog (a run ends as failed), no bar, no screen opens
// and nothing is saved.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"
#include "WinTypes.h"

#include <functional>

class CGPSConfig;
class CGPSSerial;
class CgPoint;
class CStakeBar;
class G2;
class G2Data;
class G2DataStatistics;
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

    // A notice of a running session (a correction link's fall-back or loss,
    // a position outside the coordinate system, another reference station)
    // on the instrument bar; after it the bar opens the coordinate-system
    // choice or the correction-link page when asked. Any thread.
    virtual void PostGnssStatus(LPCTSTR title, LPCTSTR text, int openCoordinateSystem = 0,
                                int openCorrectionLink = 0)
    {
        (void)title;
        (void)text;
        (void)openCoordinateSystem;
        (void)openCorrectionLink;
    }

    // ---- What the GNSS manager fans positions out to (reader thread) ----
    // The observation bar's GNSS pages: the bar writes under its lock and
    // posts its own update.
    virtual void ShowObservationGnssData(const G2Data& data, int newFix, int newState)
    {
        (void)data;
        (void)newFix;
        (void)newState;
    }
    // The instrument bar's GNSS buttons: the bar posts its own refresh.
    virtual void ShowInstrumentGnssData(const G2Data& data, int newState)
    {
        (void)data;
        (void)newState;
    }
    // The stake bar, while it takes GNSS positions (it posts its own update).
    virtual void OnStakeGnssPosition(const G2Data& data) { (void)data; }
    // The frame's stake bar (user-interface thread); null without one.
    virtual CStakeBar* GetStakeBar() { return nullptr; }

    // ---- The rest of the program, on the user-interface thread ----
    // Shows or hides the observation bar.
    virtual void ShowObservationBar(int on) { (void)on; }
    // The "AutoReconnect" program setting.
    virtual int GetAutoReconnect() { return 0; }
    // The "ViewDebug" program setting.
    virtual int GetViewDebug() { return 0; }
    // The administrator mode; with ask 1 and the mode off the user is told
    // that the entry is locked. Without a program nothing is locked.
    virtual int IsAdminMode(int ask)
    {
        (void)ask;
        return 1;
    }
    // 1 while the instrument bar's map-lock button is pressed.
    virtual int IsMapLocked() { return 0; }
    // Shows the instrument bar's follow button pressed (1) or released.
    virtual void SetFollowButton(int pressed) { (void)pressed; }
    // 1 when the feature code of the description keeps its points out of
    // surfaces ("DTM_EXCLUDE").
    virtual int IsDtmExcludedFeature(const CString& description)
    {
        (void)description;
        return 0;
    }
    // Runs the instrument dialog modally (the task menu without a receiver).
    virtual void RunInstrumentDialog() {}
    // Switches to the total station: instrument type 2, connected through
    // the instrument dialog.
    virtual void SwitchToTotalStation() {}
    // The localisation's step after a GNSS reference point was measured.
    virtual void ContinueGnssReferencePoint() {}
    // The application's two variant flags (task items 39 and 40).
    virtual int GetVariantFlag(int which)
    {
        (void)which;
        return 0;
    }
    // The handheld's controller type.
    virtual int GetControllerType() { return 0; }
    // Enables or disables the main frame around an outside program.
    virtual void EnableMainFrame(int on) { (void)on; }
    // The main frame's point-pick mode: on 1 shows the map's point
    // selection bar with the prompt, and the callback hears the accepted
    // project point, or null when the pick is cancelled; on 0 ends the mode
    // (the callback is forgotten). 1 when the frame did it.
    virtual int ShowPickPointBar(int on, LPCTSTR prompt, void (*callback)(CgPoint*))
    {
        (void)on;
        (void)prompt;
        (void)callback;
        return 0;
    }

    // A Yes/No question to the surveyor (a message box with the text), from
    // any thread; the asking thread waits for the answer. 1 Yes, 0 No, -1
    // when nobody could answer (no program to ask, or `stopped` turned true
    // before the box was answered: the box is then not shown).
    virtual int AskYesNo(LPCTSTR text, const std::function<bool()>& stopped)
    {
        (void)text;
        (void)stopped;
        return -1;
    }

    // ---- The screens above the manager (user-interface thread) ----
    // Runs the measuring dialog of a measure mode for the manager; 1 when it
    // measured and stored a point, 0 otherwise (and without a dialog).
    virtual int RunMeasuringDialog(G2& manager, int mode)
    {
        (void)manager;
        (void)mode;
        return 0;
    }
    // Runs the offset dialog (command 36) modally; its result, 0 without one.
    virtual INT_PTR RunOffsetDialog(G2& manager)
    {
        (void)manager;
        return 0;
    }
    // Shows the manager's tilt offset dialog; with create 1 it is made
    // first when none is held yet (command 37), with 0 only a held one is
    // shown again.
    virtual void ShowTiltOffsetDialog(G2& manager, int create)
    {
        (void)manager;
        (void)create;
    }
    // Hands a command-38 measurement to the held tilt offset dialog; 0 when
    // none is held.
    virtual int GiveTiltOffsetMeasurement(G2& manager, const G2DataStatistics& statistics, double antennaHeight)
    {
        (void)manager;
        (void)statistics;
        (void)antennaHeight;
        return 0;
    }
    // The reference commands: 42 the known-point station, 43 and 44 the
    // averaged station (44 its second variant). The previous dialog of the
    // kind goes, a new one is shown modeless and started.
    virtual void OpenReferenceDialog(G2& manager, int mode)
    {
        (void)manager;
        (void)mode;
    }
    // Runs the raw-logging dialog of the manager's active receiver model.
    virtual INT_PTR RunRawLoggingDialog(G2& manager)
    {
        (void)manager;
        return 0;
    }
    // Shows the GNSS task menu of a connected receiver and runs the picked
    // task; 1 when the menu was shown.
    virtual int ShowTaskMenu(G2& manager)
    {
        (void)manager;
        return 0;
    }
    // The correction-link page of the configuration's active profile;
    // stopLinkFirst 1 stops a running link before it opens. 1 when it was
    // confirmed.
    virtual int EditCorrectionLink(CGPSConfig& config, int stopLinkFirst, CWnd* parent)
    {
        (void)config;
        (void)stopLinkFirst;
        (void)parent;
        return 0;
    }
    // The configuration menu of the active profile; 1 when a page there
    // connected the receiver.
    virtual int ShowConfigMenu(CGPSConfig& config, CWnd* parent)
    {
        (void)config;
        (void)parent;
        return 0;
    }
    // The tilt and level dialog (a tap on the electronic bubble).
    virtual int RunTiltLevelDialog(CWnd* parent)
    {
        (void)parent;
        return 0;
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
