/*
 * Moves five point attributes between the caller's members and the dialog's controls. OnInitDialog
 * fills the lists from the code tables and selects the current values; OnOK reads them back. List
 * entries carry their codes as item data, so neither direction depends on an entry's position.
 */
#include "PntEditAdvanced.h"

#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

// The order here sets the order on screen, while the numbers are the values stored in the members.
// Reordering a table changes the display, not the meaning of a stored code.
const int CPntEditAdvanced::kRoles[9] = {0, 5, 4, 7, 1, 3, 8, 2, 6};
const int CPntEditAdvanced::kDtm[4] = {0, 1, 12, 2};
const int CPntEditAdvanced::kTypes[4] = {0, 2, 1, 3};
const int CPntEditAdvanced::kGeometries[3] = {0, 1, 2};

namespace {

// Fills the list with one entry per code and selects the member's code
// (nothing when no entry carries it).
template <std::size_t N>
void FillList(CComboBox& list, const int (&codes)[N], CString (*name)(int), int selected)
{
    list.ResetContent();
    for (int code : codes) {
        const int index = list.AddString(name(code));
        // The code goes to the index AddString returned, so it stays with its text even if the
        // list sorts its entries. In kDtm the third entry carries 12, not 2.
        list.SetItemData(index, static_cast<DWORD_PTR>(static_cast<UINT>(code)));
    }
    list.SetCurSel(-1);
    for (int i = 0; i < list.GetCount(); ++i) {
        if (static_cast<int>(list.GetItemData(i)) == selected) {
            list.SetCurSel(i);
            break;
        }
    }
}

// The selected entry's code; the member stays when nothing is selected.
void ReadList(const CComboBox& list, int& member)
{
    const int index = list.GetCurSel();
    // GetCurSel gives -1 without a selection, so a code the list does not offer survives OK
    // unchanged.
    if (index >= 0)
        member = static_cast<int>(list.GetItemData(index));
}

} // namespace

CPntEditAdvanced::CPntEditAdvanced(CWnd* parent)
    : CKWDialog(IDD, parent)
{
}

CPntEditAdvanced::~CPntEditAdvanced() = default;

BOOL CPntEditAdvanced::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(L"Store_Edit_Points.htm");
    CKWDialog::OnInitDialog();
    // The members must be attached to their controls before FillList and Init work on them.
    m_listDtm.SubclassDlgItem(IDC_DTM, this);
    m_listRole.SubclassDlgItem(IDC_ROLE, this);
    m_listType.SubclassDlgItem(IDC_TYPE, this);
    m_listGeometry.SubclassDlgItem(IDC_GEOMETRY, this);
    m_editZone.SubclassDlgItem(IDC_ZONE, this);
    FillList(m_listRole, kRoles, &CVLBaseApp::GetCgPntStringRole, m_nRole);
    FillList(m_listDtm, kDtm, &CVLBaseApp::GetCgPntStringDTM, m_nDTM);
    FillList(m_listType, kTypes, &CVLBaseApp::GetCgPntStringPnt, m_nPointType);
    FillList(m_listGeometry, kGeometries, &CVLBaseApp::GetCgPntStringGeometry, m_nGeometry);
    m_strZone.Format(L"%d", m_nZone);
    m_editZone.Init(256);
    SetDlgItemText(IDC_ZONE, m_strZone);
    // Display only: OnOK does not read the time stamp back.
    SetDlgItemText(IDC_TIME_STAMP, m_strTimeStamp);
    SetDlgItemText(IDC_ZONE_LABEL, CLoadStr(IDS_ZONE));
    SetDlgItemText(IDC_ROLE_LABEL, CLoadStr(IDS_ROLE));
    SetDlgItemText(IDC_DTM_LABEL, CLoadStr(IDS_DTM));
    SetDlgItemText(IDC_TYPE_LABEL, CLoadStr(IDS_TYPE));
    return TRUE;
}

void CPntEditAdvanced::OnOK()
{
    // The controls are read before the base class's OnOK ends the dialog.
    ReadList(m_listRole, m_nRole);
    ReadList(m_listDtm, m_nDTM);
    ReadList(m_listType, m_nPointType);
    ReadList(m_listGeometry, m_nGeometry);
    GetDlgItemText(IDC_ZONE, m_strZone);
    // The number at the start of the text, cut toward zero; none gives 0.
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    const double zone = util ? util->ParseNumber(m_strZone) : 0.0;
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. 12.9 gives 12, -3.7 gives -3, and 3000000000 or a value that is not finite gives
    // 0.
    m_nZone = std::isfinite(zone) && std::fabs(zone) < 2147483647.0 ? static_cast<int>(std::trunc(zone)) : 0;
    CKWDialog::OnOK();
}
