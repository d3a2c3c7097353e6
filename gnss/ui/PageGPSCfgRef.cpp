/*
 * Shows three limits from the first tolerance set of the active profile and writes each back when
 * its edit loses the focus. ReadEdit stores the parsed number, then Refresh reloads the members
 * from the profile and rewrites the edits. OnOK can therefore check the members without parsing
 * the texts again. m_Filling keeps OnCommand from reacting while Refresh writes.
 */
#include "PageGPSCfgRef.h"

#include "ControlsEdit.h"
#include "ControlsList.h"
#include "GPSConfig.h"
#include "LoadStr.h"
#include "ProfilePageSupport.h"
#include "SurveyUtility.h"

#include <cmath>

using namespace gnsspage;

namespace {

enum : int { kButtonsOkOnly = 1, kOkIcon = 594, kOkDisabledIcon = 628 };

} // namespace

CPageGPSCfgRef::CPageGPSCfgRef(CWnd* parent)
    : CKWDialog(TemplateFor(IDD, IDD_LANDSCAPE), parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkOnly);
    SetOkButton(CLoadStr(IDS_OK_CAPTION), kOkIcon, kOkDisabledIcon);
    SetHelpTopic(L"gps_reference.htm");
}

CPageGPSCfgRef::~CPageGPSCfgRef() = default;

// Checks in a fixed order and stops at the first failure, so elevation 10, PDOP 0.8 and 2
// satellites report the PDOP alone. Elevations 0 to 89, a PDOP from 1.0 and 3 or more satellites
// pass.
int CPageGPSCfgRef::FirstFailure(int elevation, double pdop, int satellites, UINT* message)
{
    UINT text = 0;
    int id = 0;
    if (elevation < 0 || elevation > 89) {
        text = IDS_BAD_ELEVATION;
        id = IDC_ELEVATION;
    } else if (!(pdop >= 1.0)) {
        // The negated comparison also brings a NaN here, which a plain test for less than 1.0
        // would let through.
        text = IDS_BAD_PDOP;
        id = IDC_PDOP;
    } else if (satellites < 3) {
        text = IDS_BAD_SATELLITES;
        id = IDC_SATELLITES;
    }
    if (message)
        *message = text;
    return id;
}

BOOL CPageGPSCfgRef::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    if (!m_pConfig)
        m_pConfig = ProgramConfig();
    Refresh();
    return TRUE;
}

void CPageGPSCfgRef::Refresh()
{
    if (!m_pConfig || !GetSafeHwnd())
        return;
    m_Filling = 1;
    const ProfileTolerance& t = m_pConfig->GetActiveProfile()->Tolerances[0];
    m_Elevation = t.SVElevation;
    m_Pdop = t.PDOP;
    m_Satellites = t.SVComputed;
    CString text;
    text.Format(L"%d \u00B0", m_Elevation);
    SetDlgItemText(IDC_ELEVATION, text);
    text.Format(L"%.2f", m_Pdop);
    SetDlgItemText(IDC_PDOP, text);
    SetDlgItemText(IDC_SATELLITES, Number(m_Satellites));
    m_Filling = 0;
}

// Stores the number without checking the page's limits, which is left to OnOK. Whole-number fields
// drop the fraction, so 3.7 satellites become 3.
void CPageGPSCfgRef::ReadEdit(int id)
{
    CSurveyUtility* util = Util();
    if (!util)
        return;
    CString text;
    GetDlgItemText(id, text);
    const double value = util->ParseNumber(text);
    // Integers out of an int's range cannot be held; they are not taken.
    if (!std::isfinite(value) || (id != IDC_PDOP && std::fabs(value) >= 2147483647.0))
        return;
    m_pConfig->ChangeActiveProfile([id, value](structProfileG2& p) {
        ProfileTolerance& t = p.Tolerances[0];
        if (id == IDC_ELEVATION)
            t.SVElevation = static_cast<int>(value);
        else if (id == IDC_PDOP)
            t.PDOP = value;
        else
            t.SVComputed = static_cast<int>(value);
    });
}

BOOL CPageGPSCfgRef::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A control's notification carries its window handle in lParam; menu and accelerator commands
    // have 0 there.
    if (m_pConfig && !m_Filling && lParam != 0 && code == EN_KILLFOCUS &&
        (id == IDC_ELEVATION || id == IDC_PDOP || id == IDC_SATELLITES)) {
        ReadEdit(id);
        // Shows what was really stored, so an entry that was not taken changes back to the
        // profile's value.
        Refresh();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CPageGPSCfgRef::OnOK()
{
    if (!m_pConfig) {
        CKWDialog::OnOK();
        return;
    }
    UINT message = 0;
    const int bad = FirstFailure(m_Elevation, m_Pdop, m_Satellites, &message);
    if (bad == 0) {
        CKWDialog::OnOK();
        return;
    }
    TellUser(GetTitle(), this, CString(CLoadStr(message)));
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(bad))) {
        // With the whole text selected, typing replaces the rejected value.
        edit->SetFocus();
        edit->SetSel(0, -1);
    }
}
