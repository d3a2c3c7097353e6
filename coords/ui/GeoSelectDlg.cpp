/*
 * Lets the user pick a coordinate system and vertical datum from a list of recent systems, and
 * puts the choice into effect. The caller seeds the state with SetSelection before the dialog runs
 * and reads it back with GetSelection. While the dialog is open, m_strKey, m_nVertType and
 * m_strVertName hold the current choice, and RefreshSystemList brings the controls back in line
 * with them after each change of system or list. OnOK does not call ApplySelection, which is the
 * separate step that stores the choice in the services, sets up the converter, writes the raw
 * records and deletes systems marked in the list editor.
 */
#include "GeoSelectDlg.h"

#include "Btn.h"
#include "ComboEx.h"
#include "CoordSysPickers.h"
#include "CoordsServices.h"
#include "GPSPosition.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "GeocsDetailsDlg.h"
#include "GeocsListDlg.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

#include <cstdio>

namespace {

enum : int { kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628 };
// Bottom bars: OK and the second button; OK, the third button, Cancel.
enum : int { kButtonsOkSecond = 3, kButtonsOkThirdCancel = 4 };
const wchar_t kHelpPage[] = L"Coordinate_System.htm";

// A free function because the constructor needs the id for its base class, before any member
// exists. The orientation is read once, at construction; without an application object the IDD
// template is used.
UINT TemplateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGeoSelectDlg::IDD_LANDSCAPE : CGeoSelectDlg::IDD;
}

// The system's projection, datum and ellipsoid parameters as three comment
// lines: the prefix, then "label=value" of every entry joined by ",", each
// value shown as the details dialog shows it.
void ParameterLines(LPCTSTR key, CString lines[3])
{
    // The order must match the list index passed to GetCoordSysParameterTexts: 0 projection, 1
    // datum, 2 ellipsoid.
    const wchar_t* prefixes[3] = {L"Projection Parameters: ", L"Datum Parameters: ", L"Ellipsoid Parameters: "};
    for (int list = 0; list < 3; ++list) {
        CStringArray labels, values;
        GetCoordSysParameterTexts(key, list, labels, values);
        CString line = prefixes[list];
        for (INT_PTR i = 0; i < labels.GetSize(); ++i) {
            if (i > 0)
                line += L",";
            // Labels and values are paired by index, so both arrays must have the same length.
            // Labels A and B with values 1 and 2 give "A=1,B=2" after the prefix; with no entries
            // the prefix stands alone.
            line += labels[i] + L"=" + values[i];
        }
        // A comment record is one line.
        line.Remove(L'\r');
        line.Remove(L'\n');
        lines[list] = line;
    }
}

} // namespace

CGeoSelectDlg::CGeoSelectDlg(CWnd* parent)
    : CKWDialog(TemplateId(), parent),
      m_Vertical(std::make_unique<CComboEx>()),
      m_System(std::make_unique<CComboBox>()),
      m_Details(std::make_unique<CBtn>()),
      m_EditList(std::make_unique<CBtn>())
{
}

// Defined here, where the includes complete the control types that the unique_ptr members delete.
CGeoSelectDlg::~CGeoSelectDlg() = default;

// Takes copies, so the caller's list is not changed by later edits. A null list means the
// services' list, and null strings become empty. An empty key makes OnInitDialog fall back to the
// default system and default vertical datum, replacing the vertical values given here.
void CGeoSelectDlg::SetSelection(int mode, LPCTSTR message, const CStringArray* list, LPCTSTR key, int verticalType,
                                 LPCTSTR verticalName)
{
    m_nMode = mode;
    m_strMessage = message ? message : L"";
    if (!list)
        list = CoordsServices::Get().GetCoordSysList();
    m_Recent.RemoveAll();
    int rtcm = -1;
    for (INT_PTR i = 0; list && i < list->GetSize(); ++i) {
        m_Recent.Add(list->GetAt(i));
        if (list->GetAt(i).CompareNoCase(kRtcmTransformation) == 0)
            rtcm = static_cast<int>(i);
    }
    // Removed only after the loop, so that indexes in m_Recent and in the source list stay equal
    // while copying. The RTCM entry is therefore not offered in the combo.
    if (rtcm >= 0)
        m_Recent.RemoveAt(rtcm);
    m_strKey = key ? key : L"";
    m_nVertType = verticalType;
    m_strVertName = verticalName ? verticalName : L"";
}

// Returns 0 and leaves the outputs untouched if one of the pointers is null, otherwise fills all
// four and returns 1.
int CGeoSelectDlg::GetSelection(CStringArray* list, CString* key, int* verticalType, CString* verticalName) const
{
    if (!list || !key || !verticalType || !verticalName)
        return 0;
    list->RemoveAll();
    for (INT_PTR i = 0; i < m_Recent.GetSize(); ++i)
        list->Add(m_Recent.GetAt(i));
    *key = m_strKey;
    *verticalType = m_nVertType;
    *verticalName = m_strVertName;
    return 1;
}

void CGeoSelectDlg::Notice(UINT titleId, const CString& message)
{
    CPrompt prompt(CString(CLoadStr(titleId)), this, kPromptSound, 0);
    prompt.ShowOk(message, CString(), nullptr, kOkIcon, kOkDisabledIcon);
}

BOOL CGeoSelectDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    if (m_nMode == 1) {
        SetButtonMode(kButtonsOkThirdCancel);
        SetThirdButton(CLoadStr(IDS_SET_DEFAULT));
    } else {
        SetButtonMode(kButtonsOkSecond);
        SetCancelButton(CLoadStr(IDS_SET_DEFAULT), 0);
    }
    CKWDialog::OnInitDialog();
    m_Details->Initialize(this, IDC_DETAILS, 0, CString(CLoadStr(IDS_DETAILS)), 0, 32, 1);
    m_Details->SetFlat(FALSE, FALSE);
    m_EditList->Initialize(this, IDC_EDIT_LIST, 0, CString(CLoadStr(IDS_EDIT_LIST)), 0, 32, 1);
    m_EditList->SetFlat(FALSE, FALSE);
    // The combos must be attached before RefreshSystemList, which returns at once while m_System
    // has no window.
    m_System->SubclassDlgItem(IDC_SYSTEM, this);
    m_Vertical->SubclassDlgItem(IDC_VERTICAL, this);
    if (m_nMode != 1)
        Notice(IDS_TITLE, m_strMessage);

    // Without the dictionaries there is nothing to choose from: the dialog ends as cancelled
    // before the combos are filled, and the caller's selection stays as it was.
    if (!coordsys::Converter()->OpenCoordSysDictionaries(IDS_TITLE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (m_strKey.IsEmpty()) {
        CCoordsServices& services = CoordsServices::Get();
        m_strKey = services.GetDefaultCoordSys();
        services.GetDefaultVerticalDatum(&m_nVertType, &m_strVertName);
    }
    RefreshSystemList();
    return TRUE;
}

// Rebuilds the controls from m_Recent, m_strKey and the vertical values. It also corrects that
// state: a key not in m_Recent becomes empty, and a vertical datum the combo cannot select is
// replaced by its first entry.
void CGeoSelectDlg::RefreshSystemList()
{
    if (!m_System->GetSafeHwnd())
        return;
    m_System->ResetContent();
    for (INT_PTR i = 0; i < m_Recent.GetSize(); ++i) {
        // The index comes from AddString, since a sorted combo may place the entry elsewhere than
        // at i.
        const int at = m_System->AddString(m_Recent.GetAt(i));
        if (m_Recent.GetAt(i).CompareNoCase(m_strKey) == 0)
            m_System->SetCurSel(at);
    }
    // The key is read back from the combo, so it takes the list's spelling when only the case
    // differed.
    m_strKey.Empty();
    if (m_System->GetCurSel() >= 0)
        m_System->GetLBText(m_System->GetCurSel(), m_strKey);
    // OnDetails works on m_strKey, which is empty when nothing is selected.
    m_Details->EnableWindow(m_System->GetCurSel() >= 0);

    m_strDescription.Empty();
    CGeoCoordSys system;
    system.SetKeyName(m_strKey);
    if (system.Exists())
        m_strDescription = system.GetSummary();
    SetDlgItemText(IDC_DESCRIPTION, m_strDescription);

    coordsys::Converter()->FillVerticalDatumCombo(m_Vertical.get(), m_nVertType, m_strVertName, m_strKey, 0);
    if (m_Vertical->GetCurSel() < 0 && m_Vertical->GetCount() > 0) {
        m_Vertical->SetCurSel(0);
        // SetCurSel sends no CBN_SELCHANGE, so the handler is called directly to store the new
        // type and name. This can mark the parameters as changed without any action by the user.
        OnVerticalDatumChanged();
    }
}

void CGeoSelectDlg::OnSystemChanged()
{
    const CString before = m_strKey;
    m_strKey.Empty();
    if (m_System->GetCurSel() >= 0)
        m_System->GetLBText(m_System->GetCurSel(), m_strKey);
    if (m_strKey != before)
        m_nParamsChanged = 1;
    RefreshSystemList();
}

void CGeoSelectDlg::OnVerticalDatumChanged()
{
    const int sel = m_Vertical->GetCurSel();
    if (sel < 0)
        return;
    const int type = static_cast<int>(m_Vertical->GetItemData(sel));
    CString name;
    // Only type 3 is identified by its name; the other types store an empty one. Going from type 3
    // to another type thus clears m_strVertName.
    if (type == 3)
        m_Vertical->GetLBText(sel, name);
    if (type != m_nVertType || name != m_strVertName)
        m_nParamsChanged = 1;
    m_nVertType = type;
    m_strVertName = name;
}

void CGeoSelectDlg::OnDetails()
{
    CGeoCoordSys system;
    system.SetKeyName(m_strKey);
    coordsys::RunDetails(&system, 1, 1, nullptr, nullptr);
}

void CGeoSelectDlg::OnEditList()
{
    CGeocsListDlg editor;
    editor.SetList(m_Recent, m_strKey);
    if (editor.DoModal() != IDOK)
        return;
    if (editor.UserSystemsEdited())
        m_nUserSystemsEdited = 1;
    CString key;
    // m_Delete only collects the keys here; the systems are deleted in ApplySelection.
    editor.GetResults(m_Recent, m_Delete, key);
    m_strKey = key;
    RefreshSystemList();
}

// Saves the current choice as the program default and leaves the dialog open.
void CGeoSelectDlg::OnSetDefault()
{
    CCoordsServices& services = CoordsServices::Get();
    services.SetDatumHorz(m_strKey);
    services.SetDatumVert(m_nVertType, m_strVertName);
    services.SaveProgramSettings();
    Notice(IDS_TITLE, CString(CLoadStr(IDS_DEFAULT_SAVED)));
}

void CGeoSelectDlg::OnOK()
{
    // The dialog stays open until a system is selected, so OK cannot return an empty key.
    if (m_strKey.IsEmpty()) {
        Notice(IDS_NO_SYSTEM_TITLE, CString(CLoadStr(IDS_NO_SYSTEM)));
        return;
    }
    CKWDialog::OnOK();
}

void CGeoSelectDlg::OnCancel()
{
    // In mode 0 the cancel button carries the set-default caption, so it saves the default and
    // does not close the dialog.
    if (m_nMode == 0) {
        OnSetDefault();
        return;
    }
    CKWDialog::OnCancel();
}

BOOL CGeoSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_THIRD_BUTTON:
            OnSetDefault();
            return TRUE;
        case IDC_DETAILS:
            OnDetails();
            return TRUE;
        case IDC_EDIT_LIST:
            OnEditList();
            return TRUE;
        default:
            break;
        }
    }
    if (code == CBN_SELCHANGE && id == IDC_SYSTEM) {
        OnSystemChanged();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_VERTICAL) {
        OnVerticalDatumChanged();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

// Logs the parameters as three comment records. The changed flag is cleared first, so it is also
// used up when there is no raw file.
void CGeoSelectDlg::WriteSystemParameters()
{
    m_nParamsChanged = 0;
    CTDSRaw* raw = GetVLBaseApp() ? GetVLBaseApp()->GetZIRRaw() : nullptr;
    if (!raw)
        return;
    CString lines[3];
    ParameterLines(m_strKey, lines);
    for (const CString& line : lines)
        raw->WriteCommentString(line);
}

// Uses only the stored members and no controls, so it does not depend on the dialog's window.
void CGeoSelectDlg::ApplySelection()
{
    CVLBaseApp* base = GetVLBaseApp();
    CCoordsServices& services = CoordsServices::Get();
    CWaitCursor wait;
    if (CStringArray* list = services.GetCoordSysList()) {
        list->RemoveAll();
        for (INT_PTR i = 0; i < m_Recent.GetSize(); ++i)
            list->Add(m_Recent.GetAt(i));
    }
    int deleted = 0;
    for (INT_PTR i = 0; i < m_Delete.GetSize(); ++i) {
        CGeoCoordSys system;
        system.SetKeyName(m_Delete.GetAt(i));
        if (system.DeleteUserDefined())
            ++deleted;
    }
    // The services receive the system and vertical datum before SetupCoordinateSystem, whose
    // arguments carry neither.
    services.SetProjectCoordSys(m_strKey);
    services.SetDatumVert(m_nVertType, m_strVertName);
    CGPSPosition* converter = coordsys::Converter();
    converter->SetupCoordinateSystem(0, 0);
    if (CTDSRaw* raw = base ? base->GetZIRRaw() : nullptr) {
        CString group;
        converter->GetSystemGroup(m_strKey, &group, 0);
        raw->WriteCoordSysRecord(group, m_strKey);
        // "<type>: <description>", the form the raw reader trims.
        CString described;
        CGPSPosition::DescribeVerticalDatum(m_nVertType, m_strVertName, m_strKey, 0, &described);
        CString datum;
        datum.Format(L"%d: %s", m_nVertType, (LPCTSTR)described);
        raw->WriteVerticalAdjustmentRecord(datum);
    }
    if (m_nParamsChanged)
        WriteSystemParameters();
    services.SaveProgramSettings();
    // The library's cached resources go only while no GNSS conversion runs;
    // the converter keeps its own copies of what it converts with.
    converter->RunExclusive([] { CS_recvr(); });
    // The backup is made only if a user system was really deleted or the list editor reported
    // edits; a failed deletion does not count.
    if (deleted > 0 || m_nUserSystemsEdited == 1)
        services.BackupUserCoordSys();
}
