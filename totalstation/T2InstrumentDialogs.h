// The instrument dialogs the instrument menu, the shortcut keys and the
// measuring bar open: level, turning, joystick, the instrument's own
// settings and point scanning, basic measure and the target manager, and
// the dialogs of other subsystems the menu offers (instrument profiles,
// tilt pole). The defaults open the instrument's own dialogs; those of other
// subsystems answer Cancel until the application installs its dialogs that
// open them (SetT2MenuDialogs); tests install their own the same way.
#pragma once

class CWnd;
class T2;
class CT2SettingDlg;

class T2MenuDialogs {
public:
    T2MenuDialogs();
    virtual ~T2MenuDialogs();
    T2MenuDialogs(const T2MenuDialogs&) = delete;
    T2MenuDialogs& operator=(const T2MenuDialogs&) = delete;

    // Each runs modally; the result is the dialog's (IDOK, IDCANCEL or its own).
    // The level dialog, registered with the driver while it runs.
    virtual int OpenLevelDialog(T2& driver, CWnd* parent);
    virtual int OpenSetAngleDialog(T2& driver, CWnd* parent);
    virtual int OpenJoystickDialog(T2& driver, CWnd* parent);
    // The instrument settings dialog, created on first use and kept.
    virtual int RunSettingsDialog(T2& driver, CWnd* parent);
    // The point scanning dialog.
    virtual int OpenScanDialog(T2& driver, CWnd* parent);
    // The basic-measure dialog of the driver's basic-measure object.
    virtual int OpenBasicMeasure(T2& driver, CWnd* parent);
    // The automatic pole dialog (the auto-location subsystem's); IDCANCEL
    // until the application installs it.
    virtual int OpenTiltPoleDialog(T2& driver, CWnd* parent);
    // The instrument profile dialog (connect, switch instrument); IDCANCEL
    // without one.
    virtual int OpenInstrumentProfiles(CWnd* parent);
    // The target manager (backsight 1, foresight 0).
    virtual int OpenTargetManager(int backsight, CWnd* parent);

private:
    CT2SettingDlg* m_settings = nullptr;
};

T2MenuDialogs* GetT2MenuDialogs();
// Installs the dialogs (null: the real ones); returns the previous ones
// (null when the real ones were installed).
T2MenuDialogs* SetT2MenuDialogs(T2MenuDialogs* dialogs);
