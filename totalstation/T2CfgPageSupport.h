// Small helpers shared by the instrument configuration pages: the lists by
// control id with their entries' data, the survey utility and the
// application's driver.
#pragma once

#include "Controls.h"
#include "WinString.h"

#include <cstdint>

class CSurveyUtility;
class T2;

namespace t2cfg {

// The list control id of the dialog (null when the template has none).
CComboBox* Combo(CWnd* dialog, int id);
// Appends an entry with its data; the entry's index.
int AddEntry(CComboBox* combo, const CString& text, int data);
// Selects the first entry whose data is data; its index, -1 when none has.
int SelectData(CComboBox* combo, int data);
// The data of the selected entry, or fallback when nothing is selected.
int SelectedData(CComboBox* combo, int fallback);
// Shows or hides the control (no control: nothing).
void Show(CWnd* dialog, int id, bool show);
void Enable(CWnd* dialog, int id, bool enable);
// The application's survey utility and driver (null without them).
CSurveyUtility* Util();
T2* AppDriver();
// 1 when the application's screen is wider than tall.
bool Landscape();
// A length in metres as the current unit shows it, and a typed length of
// the current unit in metres (the parser reports a bad entry and gives 0).
CString FormatMetres(double metres);
double ParseToMetres(const CString& text);

// The models that may reach their instrument over the long-range Bluetooth
// radio; the radio page offers that radio to all of them but 0x10400.
bool IsLongRangeModel(std::uint32_t id);
bool IsRadioPageLongRangeModel(std::uint32_t id);

} // namespace t2cfg
