// Factories of the program settings dialog's pages (see SettingsPage.h for
// how a page joins the dialog). Each makes its page for the given dialog.
#pragma once

#include "SettingsPage.h"

#include <memory>

using SettingsPageFactory = std::unique_ptr<CSettingsPage> (*)(CSettingsDlg& dlg);

// Display, keypad and input, system and map pages.
std::unique_ptr<CSettingsPage> MakeDisplaySettingsPage(CSettingsDlg& dlg);
std::unique_ptr<CSettingsPage> MakeKeypadSettingsPage(CSettingsDlg& dlg);
std::unique_ptr<CSettingsPage> MakeSystemSettingsPage(CSettingsDlg& dlg);
std::unique_ptr<CSettingsPage> MakeMapSettingsPage(CSettingsDlg& dlg);
// Measuring, GNSS, points and multi-set pages.
std::unique_ptr<CSettingsPage> MakeMeasureSettingsPage(CSettingsDlg& dlg);
std::unique_ptr<CSettingsPage> MakeGnssSettingsPage(CSettingsDlg& dlg);
std::unique_ptr<CSettingsPage> MakePointsSettingsPage(CSettingsDlg& dlg);
std::unique_ptr<CSettingsPage> MakeMultiSetSettingsPage(CSettingsDlg& dlg);
// Stakeout and roads pages.
std::unique_ptr<CSettingsPage> MakeStakeoutSettingsPage(CSettingsDlg& dlg);
std::unique_ptr<CSettingsPage> MakeRoadsSettingsPage(CSettingsDlg& dlg);
// Default units page (defined with that page).
std::unique_ptr<CSettingsPage> MakeUnitsSettingsPage(CSettingsDlg& dlg);
