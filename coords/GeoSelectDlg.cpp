/*
 * Takes a typed system key and vertical datum, checks the key, and writes the choice to the
 * program and the open project. A caller sets the starting values with SetSelection, runs the
 * dialog, then reads them with GetSelection or puts them into effect with ApplySelection; OK alone
 * changes only the dialog's members. Both OK and the third button go through ReadFields, but the
 * third button stores program defaults at once and does not close the dialog.
 */
#include "GeoSelectDlg.h"

#include "CoordsServices.h"
#include "G2.h"
#include "GPSPosition.h"
#include "GeoCoordSys.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

namespace {

enum : int { kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628 };
// The bottom bar: OK, the third button, Cancel.
enum : int { kButtonsOkThirdCancel = 4 };

UINT TemplateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGeoSelectDlg::IDD_LANDSCAPE : CGeoSelectDlg::IDD;
}

} // namespace

CGeoSelectDlg::CGeoSelectDlg(CWnd* parent)
    : CKWDialog(TemplateId(), parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkThirdCancel);
    SetThirdButton(CLoadStr(IDS_SET_DEFAULT));
}

CGeoSelectDlg::~CGeoSelectDlg() = default;

int CGeoSelectDlg::IsKnownKey(LPCTSTR key)
{
    CGeoCoordSys system;
    system.SetKeyName(key);
    return system.IsDefined();
}

void CGeoSelectDlg::SetSelection(int mode, LPCTSTR current, const CStringArray* recent, LPCTSTR key, int vertType,
                                 LPCTSTR vertName)
{
    m_nMode = mode;
    m_strCurrent = current ? current : L"";
    // The list is emptied before the copy, so recent must not point to m_Recent itself. With a
    // null recent and no application object it stays empty.
    m_Recent.RemoveAll();
    if (!recent && GetVLBaseApp())
        recent = CoordsServices::Get().GetCoordSysList();
    if (recent)
        for (INT_PTR i = 0; i < recent->GetSize(); ++i)
            m_Recent.Add(recent->GetAt(i));
    m_strKey = key ? key : L"";
    m_nVertType = vertType;
    m_strVertName = vertName ? vertName : L"";
}

void CGeoSelectDlg::GetSelection(CStringArray* recent, CString* key, int* vertType, CString* vertName) const
{
    if (recent) {
        recent->RemoveAll();
        for (INT_PTR i = 0; i < m_Recent.GetSize(); ++i)
            recent->Add(m_Recent.GetAt(i));
    }
    if (key)
        *key = m_strKey;
    if (vertType)
        *vertType = m_nVertType;
    if (vertName)
        *vertName = m_strVertName;
}

void CGeoSelectDlg::PutKeyFirst()
{
    if (m_strKey.IsEmpty())
        return;
    // Walks backwards so that RemoveAt does not shift entries still to be checked. With key "b",
    // the list A, B, C becomes b, A, C: the new spelling replaces the old one. A second call
    // changes nothing, so OnOK and ApplySelection can both make it.
    for (INT_PTR i = m_Recent.GetSize() - 1; i >= 0; --i)
        if (m_Recent.GetAt(i).CompareNoCase(m_strKey) == 0)
            m_Recent.RemoveAt(i);
    m_Recent.InsertAt(0, m_strKey);
}

void CGeoSelectDlg::ApplySelection()
{
    CVLBaseApp* base = GetVLBaseApp();
    if (!base)
        return;
    CCoordsServices& app = CoordsServices::Get();
    PutKeyFirst();
    // The program's own list is refilled in place from the dialog's copy, after the key has moved
    // to the front.
    if (CStringArray* list = app.GetCoordSysList()) {
        list->RemoveAll();
        for (INT_PTR i = 0; i < m_Recent.GetSize(); ++i)
            list->Add(m_Recent.GetAt(i));
    }
    app.SetProjectCoordSys(m_strKey);
    app.SetDatumVert(m_nVertType, m_strVertName);
    // The receiver's positions are converted to the new system from the
    // next fix on; a failure there shows with the first fix, not here.
    if (G2* g2 = base->GetG2())
        g2->GetPosition()->SetupCoordinateSystem(0, 0);
    // The project keeps its system in its raw file, where a reopened
    // project reads it back.
    if (CTDSRaw* raw = base->GetZIRRaw()) {
        raw->WriteCoordinateSystem(L"", m_strKey);
        CString datum;
        CGPSPosition::DescribeVerticalDatum(m_nVertType, m_strVertName, m_strKey, 1, &datum);
        raw->WriteVerticalAdjustment(datum);
    }
    // Saved last, so that the settings changed above are already in place.
    app.SaveProgramSettings();
}

BOOL CGeoSelectDlg::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    // An empty key brings in both defaults: the vertical type and name given to SetSelection are
    // replaced along with the key.
    if (m_strKey.IsEmpty()) {
        m_strKey = CoordsServices::Get().GetDefaultCoordSys();
        CoordsServices::Get().GetDefaultVerticalDatum(&m_nVertType, &m_strVertName);
    }
    SetDlgItemText(IDC_KEY, m_strKey);
    CString datum;
    // Type 2 with the name "X" shows as "2:X", and type 0 without a name as "0:". ReadFields
    // parses this text back.
    datum.Format(L"%d:%s", m_nVertType, (LPCTSTR)m_strVertName);
    SetDlgItemText(IDC_VDATUM, datum);
    return TRUE;
}

void CGeoSelectDlg::Notice(UINT titleId, const CString& message)
{
    CPrompt prompt(CString(CLoadStr(titleId)), this, kPromptSound, 0);
    prompt.ShowOk(message, CString(), nullptr, kOkIcon, kOkDisabledIcon);
}

bool CGeoSelectDlg::ReadFields()
{
    CString key;
    GetDlgItemText(IDC_KEY, key);
    key.Trim();
    if (key.IsEmpty()) {
        Notice(IDS_NO_SYSTEM_TITLE, CString(CLoadStr(IDS_NO_SYSTEM)));
        return false;
    }
    if (!IsKnownKey(key)) {
        CString message;
        message.Format(CLoadStr(IDS_UNKNOWN_KEY), (LPCTSTR)key);
        Notice(IDS_TITLE, message);
        return false;
    }
    // The members change only from here on, so a refused key leaves the earlier key and vertical
    // datum untouched.
    m_strKey = key;
    CString datum;
    GetDlgItemText(IDC_VDATUM, datum);
    // The parser fills locals that start as type 0 and an empty name; its outcome is not checked,
    // and a malformed datum does not refuse the input.
    int type = 0;
    CString name;
    CGPSPosition::ParseVerticalDatum(datum, &type, &name);
    m_nVertType = type;
    m_strVertName = name;
    return true;
}

void CGeoSelectDlg::OnOK()
{
    // Returning before the base handler keeps the dialog open, so the user can correct the key
    // after the notice.
    if (!ReadFields())
        return;
    PutKeyFirst();
    CKWDialog::OnOK();
}

void CGeoSelectDlg::OnSetDefault()
{
    // ReadFields also updates the dialog's members, so the typed values remain in them even if the
    // dialog is cancelled afterwards. The project's system and the recent list are not touched
    // here.
    if (!ReadFields())
        return;
    CCoordsServices& app = CoordsServices::Get();
    app.SetDatumHorz(m_strKey);
    app.SetDatumVert(m_nVertType, m_strVertName);
    app.SaveProgramSettings();
    Notice(IDS_TITLE, CString(CLoadStr(IDS_DEFAULT_SAVED)));
}

BOOL CGeoSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_THIRD_BUTTON && HIWORD(wParam) == BN_CLICKED) {
        OnSetDefault();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
