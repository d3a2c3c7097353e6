/*
 * Edits the active profile's AutoRecord settings through one trigger list and one interval box
 * whose meaning follows the list. Refresh writes the profile into the controls, ReadInterval
 * writes the box back, and OnCommand joins the two, so an edit is stored and then shown again as
 * the profile holds it. Changes go into the profile as they are made; the class adds no OK
 * handling of its own. m_Filling keeps a fill from being taken for user input.
 */
#include "PageGPSCfgAuto.h"

#include "ControlsList.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "ProfilePageSupport.h"
#include "SurveyUtility.h"

#include <cmath>

using namespace gnsspage;

namespace {

constexpr int kMetres = 1;
enum : int { kButtonsOkOnly = 1, kOkIcon = 594, kOkDisabledIcon = 628 };

} // namespace

CPageGPSCfgAuto::CPageGPSCfgAuto(CWnd* parent)
    : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkOnly);
    SetOkButton(CLoadStr(IDS_OK_CAPTION), kOkIcon, kOkDisabledIcon);
    SetHelpTopic(L"GPS_Auto_Recording.htm");
}

CPageGPSCfgAuto::~CPageGPSCfgAuto() = default;

BOOL CPageGPSCfgAuto::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    if (!m_pConfig)
        m_pConfig = ProgramConfig();
    Refresh();
    return TRUE;
}

void CPageGPSCfgAuto::Refresh()
{
    if (!m_pConfig || !GetSafeHwnd() || m_Filling)
        return;
    m_Filling = 1;
    const structProfileG2::AutoRecordSettings& r = m_pConfig->GetActiveProfile()->AutoRecord;
    CComboBox* trigger = Combo(this, IDC_TRIGGER);
    trigger->ResetContent();
    AddEntry(trigger, CString(CLoadStr(IDS_BY_DISTANCE)), BY_DISTANCE);
    AddEntry(trigger, CString(CLoadStr(IDS_BY_TIME)), BY_TIME);
    SelectData(trigger, r.Mode);
    CString value;
    // Read from the list and not from r.Mode, so that caption and number follow the entry actually
    // shown.
    if (SelectedData(trigger, BY_TIME) == BY_DISTANCE) {
        SetDlgItemText(IDC_CAPTION, CString(CLoadStr(IDS_DISTANCE)));
        // Without the utility object the value stays empty and the box is blanked.
        if (CSurveyUtility* util = Util()) {
            DistanceFormat format;
            format.from = kMetres;
            value = util->FormatDistance(r.Distance, format);
        }
    } else {
        SetDlgItemText(IDC_CAPTION, CString(CLoadStr(IDS_TIME)));
        value = Number(r.Time);
    }
    SetDlgItemText(IDC_INTERVAL, value);
    m_Filling = 0;
}

void CPageGPSCfgAuto::ReadInterval()
{
    CSurveyUtility* util = Util();
    if (!util)
        return;
    CString text;
    GetDlgItemText(IDC_INTERVAL, text);
    if (SelectedData(Combo(this, IDC_TRIGGER), BY_TIME) == BY_DISTANCE) {
        CString error;
        const double metres = util->ParseDistanceEntry(text, util->GetUnitLen(0), kMetres, 1, &error, 0, 1);
        // An entry that does not parse leaves the stored distance alone, and the Refresh that
        // follows puts the old value back in the box.
        if (error.IsEmpty() && std::isfinite(metres))
            m_pConfig->ChangeActiveProfile([metres](structProfileG2& p) { p.AutoRecord.Distance = metres; });
    } else {
        const double count = util->ParseNumber(text);
        // A count beyond an int's range is not one a person means: kept out.
        if (std::isfinite(count) && std::fabs(count) < 2147483647.0)
            m_pConfig->ChangeActiveProfile([count](structProfileG2& p) { p.AutoRecord.Time = static_cast<int>(count); });
    }
}

BOOL CPageGPSCfgAuto::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Menu and accelerator commands come with a zero lParam; only notifications from controls are
    // handled below.
    if (!m_pConfig || m_Filling || lParam == 0)
        return CKWDialog::OnCommand(wParam, lParam);
    if (id == IDC_TRIGGER && code == CBN_SELCHANGE) {
        const long mode = SelectedData(Combo(this, IDC_TRIGGER), BY_TIME);
        m_pConfig->ChangeActiveProfile([mode](structProfileG2& p) { p.AutoRecord.Mode = static_cast<int>(mode); });
        // Distance and Time are separate fields, so switching the trigger brings back the other
        // mode's own interval.
        Refresh();
        return TRUE;
    }
    // Taken when the box loses focus, not at each keystroke, because Refresh rewrites the text
    // being typed.
    if (id == IDC_INTERVAL && code == EN_KILLFOCUS) {
        ReadInterval();
        Refresh();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
