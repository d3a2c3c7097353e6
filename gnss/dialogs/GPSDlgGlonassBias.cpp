// The GLONASS bias setting (see GPSDlgGlonassBias.h).
#include "GPSDlgGlonassBias.h"

#include "G2.h"
#include "G2Base.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

enum : int { kPromptSound = 4, kIconOk = 594, kIconOkDisabled = 628 };

// The array order is the order in the lists, while the number is what the driver reads and writes.
// They differ: "Off" is the third mode but has the value 0. Selections therefore go by value, not
// by index.
const struct {
    const wchar_t* text;
    int value;
} kModes[] = {{L"On", 1}, {L"Auto", 2}, {L"Off", 0}},
  kMakes[] = {{L"Unknown", 0}, {L"Manual", 1},  {L"Orvent", 2}, {L"Novatel", 3},
              {L"Trimble", 4}, {L"Javad", 5},   {L"Marvesk", 6}, {L"Leica", 7}};

} // namespace

CGPSDlgGlonassBias::CGPSDlgGlonassBias(CWnd* parent) : CKWDialog(IDD, parent), m_pG2(G2::GetActive())
{
    SetButtonMode(1);
}

CGPSDlgGlonassBias::~CGPSDlgGlonassBias() = default;

// Reads the setting from the receiver before filling the lists. If there is no driver or the read
// does not return 1, a message is shown and the dialog ends as cancelled, so nothing is written
// back.
BOOL CGPSDlgGlonassBias::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(1);
    CKWDialog::OnInitDialog();
    m_ModeList.SubclassDlgItem(IDC_MODE, this);
    m_MakeList.SubclassDlgItem(IDC_MAKE, this);
    if (m_ValueEdit.SubclassDlgItem(IDC_VALUE, this))
        m_ValueEdit.Init(EDK_TEXT);
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    if (!driver || driver->GetThirdPartyRtkGlonass(m_Mode, m_Make, m_Value) != 1) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_READ_FAILED)), CString(), nullptr, kIconOk, kIconOkDisabled);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_ModeList.ResetContent();
    for (const auto& m : kModes)
        m_ModeList.AddStringWithData(m.text, m.value);
    m_MakeList.ResetContent();
    for (const auto& m : kMakes)
        m_MakeList.AddStringWithData(m.text, m.value);
    // Selects by value: a mode of 2 picks "Auto", although it stands at index 1.
    m_ModeList.SelectByData(m_Mode, TRUE);
    m_MakeList.SelectByData(m_Make, TRUE);
    ShowFields();
    return TRUE;
}

void CGPSDlgGlonassBias::Show(int id, bool show)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Called after every change, and rewrites the edit from m_Value. The make needs a mode other than
// 0, and the value also needs the manual make: mode 2 with make 1 shows all fields, mode 0 with
// make 1 only the mode. Hidden settings keep their values.
void CGPSDlgGlonassBias::ShowFields()
{
    m_ValueText.Format(L"%.4f", m_Value);
    SetDlgItemText(IDC_VALUE, m_ValueText);
    Show(IDC_MODE, true);
    Show(IDC_MODE_LABEL, true);
    const bool make = m_Mode != 0;
    Show(IDC_MAKE, make);
    Show(IDC_MAKE_LABEL, make);
    const bool value = make && m_Make == MAKE_MANUAL;
    Show(IDC_VALUE, value);
    Show(IDC_VALUE_LABEL, value);
}

void CGPSDlgGlonassBias::ReadValue()
{
    GetDlgItemText(IDC_VALUE, m_ValueText);
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    // Without the utility m_Value keeps its old number, and ShowFields puts that back into the
    // edit.
    if (util)
        m_Value = util->ParseNumber(m_ValueText);
    ShowFields();
}

BOOL CGPSDlgGlonassBias::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_MODE && code == CBN_SELCHANGE) {
        const long mode = m_ModeList.GetSelectedData();
        // A negative result means that nothing is selected, so the previous mode stays.
        if (mode >= 0)
            m_Mode = static_cast<int>(mode);
        ShowFields();
        return TRUE;
    }
    if (id == IDC_MAKE && code == CBN_SELCHANGE) {
        const long make = m_MakeList.GetSelectedData();
        if (make >= 0)
            m_Make = static_cast<int>(make);
        ShowFields();
        return TRUE;
    }
    // The typed value is taken over when the edit loses the focus, not at each keystroke.
    if (id == IDC_VALUE && code == EN_KILLFOCUS) {
        ReadValue();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Sends the three members, not the texts of the controls. A failed write is reported, and the
// dialog closes in either case.
void CGPSDlgGlonassBias::OnOK()
{
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    if (!driver || driver->SetThirdPartyRtkGlonass(m_Mode, m_Make, m_Value) == 0) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_WRITE_FAILED)), CString(), nullptr, kIconOk, kIconOkDisabled);
    }
    CKWDialog::OnOK();
}
