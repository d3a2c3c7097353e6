/*
 * Lets the user pick a system and a vertical datum for two sides that share the same routines,
 * each side's state being held in a Side. SetSystems stores the starting strings, OnInitDialog
 * attaches the combo boxes and fills them from those strings, and OnCommand writes each later
 * selection back into the Side before Refresh redraws what depends on it. GetSystems then reads
 * the strings, not the boxes. Selections are stored at once, so a caller must check the dialog's
 * result before using them: Cancel does not restore the old strings.
 */
#include "GeoCalcSelectDlg.h"

#include "ComboEx.h"
#include "CoordSysPickers.h"
#include "GPSPosition.h"
#include "GeoCoordSys.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

namespace {

// OK and Cancel.
enum : int { kButtonsOkCancel = 3 };
const wchar_t kHelpPage[] = L"Coordinate_Calculator.htm";

// Evaluated before the base class is constructed, so it uses no member; without an application
// object the portrait template is taken.
UINT CalcSelectTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGeoCalcSelectDlg::IDD_LANDSCAPE : CGeoCalcSelectDlg::IDD;
}

// Empty when the box is null or has no selection.
CString CurrentText(CComboBox* box)
{
    CString text;
    if (box && box->GetCurSel() >= 0)
        box->GetLBText(box->GetCurSel(), text);
    return text;
}

// The key of the system chosen on a side (its list shows "key - name").
CString ChosenKey(CComboBox* group, CComboBox* system)
{
    // A null group box counts as no selection, so GetItemData is reached only with a valid box and
    // index; otherwise -1 goes in as the group.
    const int sel = group ? group->GetCurSel() : -1;
    return coordsys::Converter()->GetChosenSystemKey(system, sel >= 0 ? static_cast<int>(group->GetItemData(sel)) : -1);
}

} // namespace

CGeoCalcSelectDlg::CGeoCalcSelectDlg(CWnd* parent) : CKWDialog(CalcSelectTemplate(), parent)
{
    for (Side* side : {&m_Source, &m_Target}) {
        side->group = std::make_unique<CComboEx>();
        side->system = std::make_unique<CComboEx>();
        side->vertical = std::make_unique<CComboEx>();
    }
    m_Source.descriptionId = IDC_SOURCE_DESCRIPTION;
    m_Target.descriptionId = IDC_TARGET_DESCRIPTION;
}

// Defined here because the unique_ptr members need the complete CComboEx, which the header only
// declares.
CGeoCalcSelectDlg::~CGeoCalcSelectDlg() = default;

void CGeoCalcSelectDlg::SetSystems(LPCTSTR sourceKey, LPCTSTR sourceVertical, LPCTSTR targetKey,
                                   LPCTSTR targetVertical)
{
    m_Source.key = sourceKey ? sourceKey : L"";
    m_Source.verticalText = sourceVertical ? sourceVertical : L"";
    m_Target.key = targetKey ? targetKey : L"";
    m_Target.verticalText = targetVertical ? targetVertical : L"";
}

void CGeoCalcSelectDlg::GetSystems(CString* sourceKey, CString* sourceVertical, CString* targetKey,
                                   CString* targetVertical) const
{
    if (sourceKey)
        *sourceKey = m_Source.key;
    if (sourceVertical)
        *sourceVertical = m_Source.verticalText;
    if (targetKey)
        *targetKey = m_Target.key;
    if (targetVertical)
        *targetVertical = m_Target.verticalText;
}

// Needs the combo boxes attached and the dictionaries open. The group is derived from the stored
// key; the system list is left to FillSide, which reads the group selected here.
void CGeoCalcSelectDlg::OpenSide(Side& side)
{
    CGPSPosition* converter = coordsys::Converter();
    side.groupDescription.Empty();
    converter->GetSystemGroup(side.key, &side.groupDescription, 0);
    converter->FillGroupCombo(side.group.get(), side.groupDescription, 0);
    // No key means no group, so FillSide then works with group -1.
    if (side.key.IsEmpty())
        side.group->SetCurSel(-1);
    int type = 0;
    CString name;
    CGPSPosition::ParseVerticalDatum(side.verticalText, &type, &name);
    // WGS84 ellipsoid heights and the geoid models only. The box may report
    // its own selection while it is filled: the empty text is kept first.
    const bool noVertical = side.verticalText.IsEmpty();
    converter->FillVerticalDatumCombo(side.vertical.get(), type, name, side.key, 1);
    if (noVertical)
        side.vertical->SetCurSel(-1);
    // Read back from the box, so the stored text matches what is shown even if the saved datum is
    // not listed.
    side.verticalText = CurrentText(side.vertical.get());
}

BOOL CGeoCalcSelectDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    // Each caption's control id is 100 below its group box: 2788 gives 2688, 2789 gives 2689.
    SetDlgItemText(IDC_SOURCE_GROUP - 100, CString(CLoadStr(IDS_SOURCE)));
    SetDlgItemText(IDC_TARGET_GROUP - 100, CString(CLoadStr(IDS_TARGET)));
    m_Source.group->SubclassDlgItem(IDC_SOURCE_GROUP, this);
    m_Source.system->SubclassDlgItem(IDC_SOURCE_SYSTEM, this);
    m_Source.vertical->SubclassDlgItem(IDC_SOURCE_VERTICAL, this);
    m_Target.group->SubclassDlgItem(IDC_TARGET_GROUP, this);
    m_Target.system->SubclassDlgItem(IDC_TARGET_SYSTEM, this);
    m_Target.vertical->SubclassDlgItem(IDC_TARGET_VERTICAL, this);
    if (!coordsys::Converter()->OpenCoordSysDictionaries(IDS_TITLE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CWaitCursor wait;
    OpenSide(m_Source);
    OpenSide(m_Target);
    Refresh(1, 1, 1, 1);
    return TRUE;
}

// The group step comes first because it can change side.key, which the summary step reads. With
// both flags 0 the stored description is simply shown again.
void CGeoCalcSelectDlg::FillSide(Side& side, int groupFlag, int systemFlag)
{
    if (groupFlag) {
        CWaitCursor wait;
        const int sel = side.group->GetCurSel();
        const int group = sel >= 0 ? static_cast<int>(side.group->GetItemData(sel)) : -1;
        coordsys::Converter()->FillSystemCombo(side.system.get(), group, side.key, nullptr);
        // With nothing selected after the refill, the previous key stays.
        if (side.system->GetCurSel() >= 0)
            side.key = coordsys::Converter()->GetChosenSystemKey(side.system.get(), group);
    }
    if (systemFlag) {
        // Cleared first, so a key that does not exist shows an empty summary.
        side.description.Empty();
        CGeoCoordSys system;
        system.SetKeyName(side.key);
        if (system.Exists())
            side.description = system.GetSummary();
    }
    SetDlgItemText(side.descriptionId, side.description);
}

void CGeoCalcSelectDlg::Refresh(int sourceGroup, int sourceSystem, int targetGroup, int targetSystem)
{
    // The notice takes both groups, so both boxes must be filled before the first Refresh.
    coordsys::CheckGnssGroupNotice(coordsys::CurrentGroupName(m_Source.group.get()),
                                   coordsys::CurrentGroupName(m_Target.group.get()));
    FillSide(m_Source, sourceGroup, sourceSystem);
    FillSide(m_Target, targetGroup, targetSystem);
}

BOOL CGeoCalcSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != CBN_SELCHANGE)
        return CKWDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_SOURCE_GROUP:
        // A new group can change the system too, hence both flags.
        Refresh(1, 1, 0, 0);
        return TRUE;
    case IDC_TARGET_GROUP:
        Refresh(0, 0, 1, 1);
        return TRUE;
    case IDC_SOURCE_SYSTEM:
        // The key is stored before Refresh, which builds the summary from it; the group flag stays
        // 0 so the list just used is not refilled.
        m_Source.key = ChosenKey(m_Source.group.get(), m_Source.system.get());
        Refresh(0, 1, 0, 0);
        return TRUE;
    case IDC_TARGET_SYSTEM:
        m_Target.key = ChosenKey(m_Target.group.get(), m_Target.system.get());
        Refresh(0, 0, 0, 1);
        return TRUE;
    case IDC_SOURCE_VERTICAL:
        m_Source.verticalText = CurrentText(m_Source.vertical.get());
        return TRUE;
    case IDC_TARGET_VERTICAL:
        m_Target.verticalText = CurrentText(m_Target.vertical.get());
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}
