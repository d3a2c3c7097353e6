// What the GNSS profile pages share: the configuration and the GNSS manager
// they work with, the survey utility, the template of the screen's layout,
// the list helpers and the one-button message.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CBTDeviceCollection;
class CComboBox;
class CGPSConfig;
class CSurveyUtility;
class CWnd;
class G2;

namespace gnsspage {

// G2's configuration (null without a manager).
CGPSConfig* ProgramConfig();
// The manager whose configuration this is; null when the configuration is
// not the program's (then no receiver belongs to it).
G2* ManagerOf(const CGPSConfig* config);
// 1 when the configuration's receiver is online.
int IsOnline(const CGPSConfig* config);
CSurveyUtility* Util();
// The remembered Bluetooth devices of the program settings.
CBTDeviceCollection* RememberedDevices();
UINT TemplateFor(UINT portrait, UINT landscape);
// Validates the active profile and writes the settings file.
void ValidateAndSave(CGPSConfig* config);

CComboBox* Combo(CWnd* dialog, int id);
int AddEntry(CComboBox* combo, const CString& text, long data);
// Selects the entry with the data; -1 (and no selection) when none has it.
int SelectData(CComboBox* combo, long data);
// The selected entry's data, the fallback when nothing is selected.
long SelectedData(CComboBox* combo, long fallback);
void Show(CWnd* dialog, int id, bool show);
void Enable(CWnd* dialog, int id, bool enable);
CString Number(int value);

// A one-button message captioned with the page's title (icons 594, 628).
void TellUser(const CString& title, CWnd* parent, const CString& message);

} // namespace gnsspage
