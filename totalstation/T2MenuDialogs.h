// Stand-in: the instrument dialogs the instrument menu opens that belong to
// the instrument bar, the measurement modes and the auto-location
// subsystems (level, turning and set angle, joystick, basic measure,
// instrument settings, tilt pole). Until those dialogs are built, each
// opening here shows nothing and answers as a dialog the user cancelled.
// The dialogs replace it through SetT2MenuDialogs (tests install their own).
#pragma once

class CWnd;
class T2;

class T2MenuDialogs {
public:
    virtual ~T2MenuDialogs() = default;
    // Each runs modally; the result is the dialog's (IDOK or IDCANCEL).
    // The level dialog (the driver keeps it as its level dialog meanwhile).
    virtual int OpenLevelDialog(T2& driver, CWnd* parent);
    // The basic-measure dialog of the driver's basic-measure object.
    virtual int OpenBasicMeasure(T2& driver, CWnd* parent);
    virtual int OpenSetAngleDialog(T2& driver, CWnd* parent);
    virtual int OpenJoystickDialog(T2& driver, CWnd* parent);
    // The instrument settings dialog, created on first use and kept.
    virtual int RunSettingsDialog(T2& driver, CWnd* parent);
    virtual int OpenTiltPoleDialog(T2& driver, CWnd* parent);
};

T2MenuDialogs* GetT2MenuDialogs();
// Installs the dialogs (null: the stand-in); returns the previous ones.
T2MenuDialogs* SetT2MenuDialogs(T2MenuDialogs* dialogs);
