#include "GeocsListDlg.h"

#include "Btn.h"
#include "CoordSysPickers.h"
#include "GeoPredefDlg.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "VLBaseApp.h"

namespace {

enum : int { kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628, kYes = 1 };
// OK and Cancel.
enum : int { kButtonsOkCancel = 3 };
enum : int { kColumns = 2 };

UINT ListTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGeocsListDlg::IDD_LANDSCAPE : CGeocsListDlg::IDD;
}

} // namespace

CGeocsListDlg::CGeocsListDlg(CWnd* parent)
    : CKWDialog(ListTemplate(), parent),
      m_Grid(std::make_unique<CGridCtrl>()),
      m_Add(std::make_unique<CBtn>()),
      m_Edit(std::make_unique<CBtn>()),
      m_Remove(std::make_unique<CBtn>())
{
    SetContentControl(m_Grid.get());
    SetContentFill(0);
}

CGeocsListDlg::~CGeocsListDlg() = default;

void CGeocsListDlg::SetList(CStringArray& list, LPCTSTR key)
{
    m_Collection.RemoveAll();
    m_Collection.AddSystemsFromList(list, nullptr);
    m_nSelected = m_Collection.Find(key ? key : L"");
}

int CGeocsListDlg::GetResults(CStringArray& list, CStringArray& toDelete, CString& key) const
{
    list.RemoveAll();
    for (int i = 0; i < m_Collection.GetCount(); ++i)
        list.Add(m_Collection.GetAt(i)->GetKeyName());
    m_Collection.MergeDeletedSystems(toDelete);
    const CGeoCoordSys* selected = m_Collection.GetAt(m_nSelected);
    key = selected ? selected->GetKeyName() : CString();
    return 1;
}

BOOL CGeocsListDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();
    m_Add->Initialize(this, IDC_ADD, 0, CString(CLoadStr(IDS_ADD)), 0, 32, 1);
    m_Add->SetFlat(FALSE, FALSE);
    m_Edit->Initialize(this, IDC_EDIT, 0, CString(CLoadStr(IDS_EDIT)), 0, 32, 1);
    m_Edit->SetFlat(FALSE, FALSE);
    m_Remove->Initialize(this, IDC_REMOVE, 0, CString(CLoadStr(IDS_REMOVE)), 0, 32, 1);
    m_Remove->SetFlat(FALSE, FALSE);
    CGridCtrl& grid = *m_Grid;
    grid.ShowWindow(SW_SHOW);
    grid.SetEditable(FALSE);
    grid.SetColumnCount(kColumns);
    grid.SetFixedRowCount(0);
    grid.SetFixedColumnCount(0);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    FillGrid();
    return TRUE;
}

void CGeocsListDlg::FillGrid()
{
    CGridCtrl& grid = *m_Grid;
    if (!grid.GetSafeHwnd())
        return;
    grid.SetSelectedRange(-1, -1, -1, -1, FALSE);
    grid.SetRowCount(m_Collection.GetCount());
    for (int i = 0; i < m_Collection.GetCount(); ++i) {
        const CGeoCoordSys* system = m_Collection.GetAt(i);
        grid.SetItemText(i, 0, system->GetKeyName());
        grid.SetItemText(i, 1, CString(CLoadStr(system->IsUserDefined() ? IDS_USER_DEFINED : IDS_PREDEFINED)));
        for (int c = 0; c < kColumns; ++c)
            grid.SetItemData(i, c, i);
    }
    grid.AutoSizeColumns();
    CRect client;
    grid.GetClientRect(&client);
    const int used = grid.GetColumnWidth(0) + grid.GetColumnWidth(1);
    if (used < client.Width())
        grid.SetColumnWidth(1, grid.GetColumnWidth(1) + client.Width() - used);
    if (m_nSelected >= 0 && m_nSelected < m_Collection.GetCount()) {
        grid.SetSelectedRange(m_nSelected, 0, m_nSelected, kColumns - 1, TRUE);
        grid.SetFocusCell(m_nSelected, 0);
        grid.EnsureVisible(m_nSelected, 0);
    }
    const CGeoCoordSys* selected = m_Collection.GetAt(m_nSelected);
    m_Edit->EnableWindow(selected && selected->IsUserDefined());
    m_Remove->EnableWindow(selected != nullptr);
    grid.Invalidate();
}

void CGeocsListDlg::SelectKey(const CString& key)
{
    const int at = m_Collection.Find(key);
    if (at >= 0)
        m_nSelected = at;
}

bool CGeocsListDlg::AddPredefined()
{
    CGeoPredefDlg picker(this);
    picker.SetExcludedSystems(&m_Collection.GetSystemsToDelete());
    if (picker.DoModal() != IDOK)
        return false;
    if (!m_Collection.AddSystem(picker.GetSelectedKey()))
        return false;
    SelectKey(picker.GetSelectedKey());
    return true;
}

void CGeocsListDlg::OnAdd()
{
    CMenu1Dlg page(this);
    page.SetTitle(CLoadStr(IDS_ADD_TITLE));
    page.AddItem(CString(CLoadStr(IDS_ADD_PREDEFINED)), ADD_PREDEFINED, 0, 0, 1);
    page.AddItem(CString(CLoadStr(IDS_ADD_NEW)), ADD_NEW, 0, 0, 1);
    page.AddItem(CString(CLoadStr(IDS_ADD_COPY)), ADD_COPY, 0, 0, 1);
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return;
    switch (page.GetSelectedAction()) {
    case ADD_PREDEFINED:
        AddPredefined();
        break;
    case ADD_NEW: {
        std::unique_ptr<CGeoCoordSys> made;
        int saved = 0;
        if (coordsys::RunDetails(nullptr, 0, 0, &made, &saved) == IDOK && made) {
            if (m_Collection.AddSystem(made->GetKeyName()))
                SelectKey(made->GetKeyName());
        }
        if (saved)
            m_nUserSystemsEdited = 1;
        break;
    }
    case ADD_COPY: {
        if (!AddPredefined())
            break;
        CGeoCoordSys* system = m_Collection.GetAt(m_nSelected);
        if (!system)
            break;
        if (!CGeoCoordSys::IsSupportedDatumType(system->GetDatumType()) ||
            !CGeoCoordSys::IsSupportedProjection(system->GetProjectionCode())) {
            CPrompt prompt(IDS_NOT_EDITABLE_TITLE, this, kPromptSound, 0);
            prompt.ShowOk(CString(CLoadStr(IDS_NOT_EDITABLE)), CString(), nullptr, kOkIcon, kOkDisabledIcon);
            break;
        }
        std::unique_ptr<CGeoCoordSys> edited;
        int saved = 0;
        if (coordsys::RunDetails(system, 0, 0, &edited, &saved) == IDOK && edited)
            m_Collection.ReplaceAt(m_nSelected, edited.release());
        // A copy saved as a user system belongs in the backup as much as a
        // new one.
        if (saved)
            m_nUserSystemsEdited = 1;
        break;
    }
    default:
        break;
    }
    FillGrid();
}

void CGeocsListDlg::OnEdit()
{
    CGeoCoordSys* system = m_Collection.GetAt(m_nSelected);
    if (!system)
        return;
    std::unique_ptr<CGeoCoordSys> edited;
    int saved = 0;
    if (coordsys::RunDetails(system, 0, 0, &edited, &saved) == IDOK && edited)
        m_Collection.ReplaceAt(m_nSelected, edited.release());
    if (saved)
        m_nUserSystemsEdited = 1;
    FillGrid();
}

void CGeocsListDlg::OnRemove()
{
    const CGeoCoordSys* system = m_Collection.GetAt(m_nSelected);
    int permanent = 0;
    if (system && system->IsUserDefined()) {
        CPrompt prompt(CString(CLoadStr(IDS_DELETE_TITLE)), this, kPromptSound, 0);
        permanent = prompt.AskTwoChoices(CString(CLoadStr(IDS_DELETE_QUESTION)), 0, CString()) == kYes ? 1 : 0;
    }
    if (!m_Collection.RemoveAt(m_nSelected, permanent)) {
        CPrompt prompt(IDS_REMOVE_FAILED, this, kPromptSound, 0);
        prompt.ShowOk(CString(CLoadStr(IDS_REMOVE_FAILED)), CString(), nullptr, kOkIcon, kOkDisabledIcon);
    }
    if (m_nSelected >= m_Collection.GetCount())
        m_nSelected = m_Collection.GetCount() - 1;
    FillGrid();
}

BOOL CGeocsListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_ADD:
            OnAdd();
            return TRUE;
        case IDC_EDIT:
            OnEdit();
            return TRUE;
        case IDC_REMOVE:
            OnRemove();
            return TRUE;
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CGeocsListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_GRID) && (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK)) {
        const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (nm->iRow >= 0 && nm->iRow < m_Grid->GetRowCount()) {
            m_nSelected = static_cast<int>(m_Grid->GetItemData(nm->iRow, 0));
            FillGrid();
            if (hdr->code == NM_DBLCLK)
                OnOK();
        }
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}
