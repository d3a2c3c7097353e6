#include "T2InstrumentDialogs.h"

#include "BasicMeasure.h"
#include "Dialog.h"
#include "TargetManager.h"
#include "T2.h"
#include "T2JoystickDlg.h"
#include "T2LevelDlg.h"
#include "T2ScanDlg.h"
#include "T2SetAngleDlg.h"
#include "T2SettingDlg.h"

namespace {
T2MenuDialogs* g_installedDialogs = nullptr;
} // namespace

T2MenuDialogs::T2MenuDialogs() = default;

T2MenuDialogs::~T2MenuDialogs()
{
    delete m_settings;
}

int T2MenuDialogs::OpenLevelDialog(T2& driver, CWnd* parent)
{
    // The dialog registers itself with the driver once its window exists
    // (the driver posts the readings to the window) and deregisters itself
    // however it ends.
    CT2LevelDlg dialog(&driver, parent);
    return static_cast<int>(dialog.DoModal());
}

int T2MenuDialogs::OpenSetAngleDialog(T2& driver, CWnd* parent)
{
    CT2SetAngleDlg dialog(&driver, parent);
    return static_cast<int>(dialog.DoModal());
}

int T2MenuDialogs::OpenJoystickDialog(T2& driver, CWnd* parent)
{
    CT2JoystickDlg dialog(&driver, parent);
    return static_cast<int>(dialog.DoModal());
}

int T2MenuDialogs::RunSettingsDialog(T2& driver, CWnd* parent)
{
    if (!m_settings)
        m_settings = new CT2SettingDlg(&driver, parent);
    return static_cast<int>(m_settings->DoModal());
}

int T2MenuDialogs::OpenScanDialog(T2& driver, CWnd* parent)
{
    CT2ScanDlg dialog(&driver, parent);
    return static_cast<int>(dialog.DoModal());
}

int T2MenuDialogs::OpenBasicMeasure(T2& driver, CWnd* parent)
{
    (void)parent; // the screen always opens over the main frame
    return driver.GetBasicMeasure()->Run();
}

int T2MenuDialogs::OpenTiltPoleDialog(T2& driver, CWnd* parent)
{
    (void)driver;
    (void)parent;
    return IDCANCEL;
}

int T2MenuDialogs::OpenInstrumentProfiles(CWnd* parent)
{
    (void)parent;
    return IDCANCEL;
}

int T2MenuDialogs::OpenTargetManager(int backsight, CWnd* parent)
{
    CTargetManager manager(parent, backsight);
    return static_cast<int>(manager.DoModal());
}

T2MenuDialogs* GetT2MenuDialogs()
{
    static T2MenuDialogs realDialogs;
    return g_installedDialogs ? g_installedDialogs : &realDialogs;
}

T2MenuDialogs* SetT2MenuDialogs(T2MenuDialogs* dialogs)
{
    T2MenuDialogs* previous = g_installedDialogs;
    g_installedDialogs = dialogs;
    return previous;
}
