// What the total-station driver needs of the application, behind one narrow
// interface: the instrument mode, the texts by number, the notices it shows,
// the window messages it posts, the flags it reads and writes, and what the
// controller reports about its integrated instrument module and internal
// radio. The application installs its host at start; without one the
// driver runs on the defaults below (no windows, no texts, no module).
#pragma once

#include "WinString.h"

#include <map>
#include <mutex>
#include <vector>

class CProgressWnd;
class CWnd;
class COrientate;
struct Shot;
struct ObservationTarget;

// A target of the program's target collection as the driver sends it.
struct T2TargetData {
    CString Name;
    int BuiltIn = 1;          // 1: one of the instrument's own prism types
    int PrismType = 0;        // the instrument's prism type number
    double Constant = 0.0;    // millimetres
    double Aperture = 0.0;
    int ReflectorType = 1;
    double Height = 0.0;      // metres
    int IconIndex = 0;        // picture of the target (0 to 9; 0 a round prism)
    int EdmMode = -1;         // the target's EDM mode index, -1 none of its own
};

class T2Host {
public:
    virtual ~T2Host() = default;

    // The application's instrument mode (2 total station, 3 demo, 256
    // laser layout).
    virtual int GetInstrumentMode() { return 2; }
    // A text by number from the language library (empty when unknown).
    virtual CString LoadText(unsigned id);
    // Copies the text by number into text, in the capacity text already has
    // when it fits. Each text is loaded (LoadText) once and kept until the
    // language library changes, so the reply readers fill their fields
    // without allocating per reply.
    void CopyText(unsigned id, CString& text);
    // A one-button notice under a title, with an optional help page.
    virtual void ShowNotice(const CString& title, const CString& text, LPCTSTR helpPage)
    {
        (void)title;
        (void)text;
        (void)helpPage;
    }
    // A one-button prompt with the message sound kind (10 or 11).
    virtual void ShowErrorPrompt(const CString& title, int sound, const CString& text)
    {
        (void)title;
        (void)sound;
        (void)text;
    }
    // Posts window message 3 to the measuring bar: it re-reads the link.
    virtual void NotifyMeasuringBar() {}
    // Posts a command (WM_COMMAND with the id) to the measuring bar: the
    // instrument's own measure key sends 2587.
    virtual void PostMeasuringBarCommand(unsigned commandId) { (void)commandId; }
    // Posts "T2_SetTrackMapOn" to the main frame.
    virtual void PostSetTrackMapOn() {}
    // Hides the observation toolbar (disconnect).
    virtual void HideObservationToolbar() {}
    // The main frame, parent of the driver's own progress window (or null).
    virtual CWnd* GetMainWindow() { return nullptr; }
    // The data folder, ending with a backslash (trace file).
    virtual CString GetDataPath() { return CString(L"\\"); }
    // The application's DualInstrumentMode flag.
    virtual int GetDualInstrumentMode() { return 0; }
    // Cleared when a Bluetooth connect fails.
    virtual void SetBluetoothReady(int ready) { (void)ready; }
    // The application's own long-range radio reconnect flag.
    virtual int GetLongRangeReconnect() { return 0; }
    // Saves the program settings (a found Bluetooth device was stored).
    virtual void SaveSettings() {}
    // The model the controller's integrated instrument module reports
    // (0x10001 or 0x10080), or 0 when there is no such module.
    virtual unsigned GetIntegratedModuleModel() { return 0; }
    // Where the integrated module listens (a setting; 127.0.0.1:50000).
    virtual CString GetIntegratedModuleAddress() { return CString(L"127.0.0.1"); }
    virtual int GetIntegratedModulePort() { return 50000; }
    // Powers the controller's internal radio modem behind the COM port
    // (the controller's own power program or library does it); 1 when
    // powered. This system has neither: 0.
    virtual int PowerInternalRadioModem(int comPort)
    {
        (void)comPort;
        return 0;
    }
    // The controller identifies itself as the one with the internal radio.
    virtual int HasInternalRadio() { return 0; }
    // The measuring bar prepares itself for the instrument (connect).
    virtual void InitMeasuringBar() {}
    // A length in metres in the project's length unit.
    virtual double MetresToProjectLength(double metres) { return metres; }
    // Pumps the user-interface thread's pending messages once.
    virtual void PumpMessages() {}
    // Shows the names in the menu system's list dialog under the title; the
    // index picked, or -1 when the user picked nothing.
    virtual int ChooseFromList(const CString& title, const std::vector<CString>& names)
    {
        (void)title;
        (void)names;
        return -1;
    }

private:
    std::mutex m_textLock;
    unsigned m_textGeneration = 0;
    std::map<unsigned, CString> m_texts;

public:
    // Services of the measuring operations.
    // A length in the project's length unit in metres.
    virtual double ProjectLengthToMetres(double length) { return length; }
    // Asks a yes/no question (1 yes).
    virtual int AskYesNo(const CString& title, const CString& text)
    {
        (void)title;
        (void)text;
        return 0;
    }
    // Hides the map's instrument (tracking) arrow, updating the view when it
    // showed.
    virtual void ClearTrackingArrow() {}
    // The project's scale factor, whether it applies curvature and
    // refraction, and its direction convention applied to an azimuth
    // (degrees).
    virtual double GetProjectScale() { return 1.0; }
    virtual int GetCurvatureRefraction() { return 0; }
    virtual double ApplyDirectionConvention(double azimuth) { return azimuth; }
    // The traverse controller's current setup (copied into *out; 0 without a
    // controller), its state (1 and 2: a setup is in use) and its locked-shot
    // flag.
    virtual int GetCurrentSetup(COrientate* out)
    {
        (void)out;
        return 0;
    }
    virtual int GetTraverseState() { return 0; }
    virtual void SetTraverseShotLocked() {}
    // The application's tracking flag (the bar's tracking toggle).
    virtual int GetTrackingFlag() { return 0; }
    // The application's last-shot record and the job information's
    // tracking shot.
    virtual void SetLastShot(const Shot& shot) { (void)shot; }
    virtual void SetJobShot(const Shot& shot) { (void)shot; }
    // The manual observation dialog of the manual instrument, in mode 1
    // (angles and slope distance) or 2 (angles only): Hz, V and slope
    // distance typed into *shot; 1 OK.
    virtual int RunManualShot(Shot* shot, int mode)
    {
        (void)shot;
        (void)mode;
        return 0;
    }
    // The raw file's target note (prism offset and tilt state) when it
    // changed.
    virtual void AppendTiltInfo() {}
    // The tracking mailbox of the main frame ("T2_UpdateTrack") and the
    // map's recentring ("T2_ViewRecenter"): the point as x easting, y
    // northing, z height.
    virtual void PostTrackUpdate(double x, double y, double z, double speed, double direction)
    {
        (void)x;
        (void)y;
        (void)z;
        (void)speed;
        (void)direction;
    }
    virtual void PostRecenter(double x, double y, double z)
    {
        (void)x;
        (void)y;
        (void)z;
    }
    // Hands a tracking observation with its note and target record to the
    // observation toolbar, the stake bar's mailbox and the basic-measure
    // object.
    virtual void PostObservation(const Shot& observation, const CString& note, const ObservationTarget& target)
    {
        (void)observation;
        (void)note;
        (void)target;
    }
    // The scan settings' orientation offset (degrees).
    virtual void SetScanOrientationOffset(double degrees) { (void)degrees; }

    // Services of the targets, EDM modes and lock.
    // The target kind (1 foresight, 2 backsight) of the measuring bar's
    // current measuring mode.
    virtual int GetMeasuringTargetKind() { return 1; }
    // Appends a comment record ("--" and the text) to the raw file.
    virtual void WriteRawComment(const CString& text) { (void)text; }

    // Services of the lights, levelling and turning.
    // Posts a one-button notice to the user-interface thread and returns at
    // once (for the driver's own threads, which must not wait on a window).
    virtual void PostNotice(const CString& title, const CString& text)
    {
        (void)title;
        (void)text;
    }

    // Services of the tilt pole and the menu.
    // The application's GnssSwitchAllowed flag (0 unless something sets it).
    virtual int GetGnssSwitchAllowed() { return 0; }
    // Makes the type the application's instrument type (4: GNSS rover).
    virtual void SetInstrumentMode(int type) { (void)type; }
    // Redraws the instrument setup on the map (after a disconnect).
    virtual void RedrawSetupOnMap() {}
    // Auto-location was switched on or off: the auto-locator selects (on)
    // or restores (off) the measuring targets of the collection.
    virtual void SetAutoLocationTargets(int on, class CTargetCollection* targets)
    {
        (void)on;
        (void)targets;
    }

};

// The host in use (never null).
T2Host* GetT2Host();
// Installs a host (null: back to the defaults); returns the previous one.
T2Host* SetT2Host(T2Host* host);
