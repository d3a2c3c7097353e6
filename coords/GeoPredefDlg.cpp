/*
 * Lets the user pick a coordinate system from a list narrowed by a group and a typed filter, and
 * shows the summary of the selected one. Once the dictionaries are open, the first display and
 * every change of group, system or filter go through FillLists, which refills both lists from
 * m_strGroup, m_strKey and the filter text. It then reads the key back from the system list, so
 * the key and summary returned by the getters follow the selection.
 */
#include "GeoPredefDlg.h"

#include "ControlsList.h"
#include "CoordSysPickers.h"
#include "CoordsServices.h"
#include "GPSPosition.h"
#include "GeoCoordSys.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

namespace {

// OK and Cancel.
enum : int { kButtonsOkCancel = 3 };

UINT PickerTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGeoPredefDlg::IDD_LANDSCAPE : CGeoPredefDlg::IDD;
}

} // namespace

CGeoPredefDlg::CGeoPredefDlg(CWnd* parent)
    : CKWDialog(PickerTemplate(), parent),
      m_System(std::make_unique<CComboBox>()),
      m_Group(std::make_unique<CComboBox>())
{
}

CGeoPredefDlg::~CGeoPredefDlg() = default;

BOOL CGeoPredefDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_GROUP - 100, CString(CLoadStr(IDS_GROUP)));
    SetDlgItemText(IDC_SYSTEM - 100, CString(CLoadStr(IDS_SYSTEM)));
    SetDlgItemText(IDC_FILTER - 100, CString(CLoadStr(IDS_FILTER)));
    // The combo objects attach to existing controls, so this comes after the base OnInitDialog and
    // before FillLists uses them.
    m_System->SubclassDlgItem(IDC_SYSTEM, this);
    m_Group->SubclassDlgItem(IDC_GROUP, this);
    CGPSPosition* converter = coordsys::Converter();
    if (!converter->OpenCoordSysDictionaries(IDS_TITLE)) {
        // Without the dictionaries the dialog ends as cancelled, before either list is filled.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CCoordsServices& services = CoordsServices::Get();
    m_strKey = services.GetProjectCoordSys();
    if (m_strKey.IsEmpty())
        m_strKey = services.GetDefaultCoordSys();
    m_strGroup.Empty();
    converter->GetSystemGroup(m_strKey, &m_strGroup, 0);
    CWaitCursor wait;
    FillLists();
    return TRUE;
}

int CGeoPredefDlg::ChosenGroup() const
{
    // The group comes from the item's data, not from its position in the list; -1 means that no
    // group is selected.
    return m_Group->GetCurSel() >= 0 ? static_cast<int>(m_Group->GetItemData(m_Group->GetCurSel())) : -1;
}

void CGeoPredefDlg::FillLists()
{
    CGPSPosition* converter = coordsys::Converter();
    converter->FillGroupCombo(m_Group.get(), m_strGroup, 1);
    // SetCurSel sends no CBN_SELCHANGE, so clearing a selection here does not re-enter through
    // OnCommand.
    if (m_strGroup.IsEmpty())
        m_Group->SetCurSel(-1);
    const int group = ChosenGroup();
    CString filter;
    GetDlgItemText(IDC_FILTER, filter);
    converter->FillSystemCombo(m_System.get(), group, m_strKey, m_pExclude, filter);
    // A key the surveyor has not chosen is only proposed while nothing
    // narrows the list; a filter shows its first match.
    if (m_strKey.IsEmpty() && filter.IsEmpty())
        m_System->SetCurSel(-1);
    m_strKey = converter->GetChosenSystemKey(m_System.get(), group);
    m_strDescription.Empty();
    CGeoCoordSys system;
    system.SetKeyName(m_strKey);
    if (system.Exists())
        m_strDescription = system.GetSummary();
    SetDlgItemText(IDC_DESCRIPTION, m_strDescription);
}

void CGeoPredefDlg::OnSystemChanged()
{
    // Read before FillLists, which passes m_strKey on when it refills the list and would otherwise
    // work from the previous key.
    m_strKey = coordsys::Converter()->GetChosenSystemKey(m_System.get(), ChosenGroup());
    FillLists();
}

void CGeoPredefDlg::OnFilterChanged()
{
    CWaitCursor wait;
    FillLists();
}

void CGeoPredefDlg::OnGroupChanged()
{
    coordsys::CheckGnssGroupNotice(coordsys::CurrentGroupName(m_Group.get()));
    const int sel = m_Group->GetCurSel();
    if (sel >= 0)
        m_strGroup = coordsys::Converter()->GetGroupDescription(static_cast<int>(m_Group->GetItemData(sel)));
    CWaitCursor wait;
    // The new group's first system (or the kept key when the group holds it).
    const CString kept = m_strKey;
    // FillLists overwrites m_strKey; when it comes back empty, the copy restores the key held
    // before the group changed.
    FillLists();
    if (m_strKey.IsEmpty())
        m_strKey = kept;
}

BOOL CGeoPredefDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == IDC_FILTER) {
        OnFilterChanged();
        return TRUE;
    }
    if (HIWORD(wParam) == CBN_SELCHANGE) {
        if (LOWORD(wParam) == IDC_SYSTEM) {
            OnSystemChanged();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_GROUP) {
            OnGroupChanged();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
