#include "TargetListDlg.h"

#include "Btn.h"
#include "ControlsList.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "TargetManager.h"
#include "TargetUnits.h"
#include "VLBaseApp.h"

using namespace vl::targets;

namespace {

constexpr int kButtonsCloseOnly = 2;
constexpr int kButtonsOkCancel = 3;
constexpr int kPromptSound = 4;
constexpr int kYes = 1;

enum : int { kColName, kColType, kColShape, kColConstant, kColAbsolute, kColAperture };

bool HidesAbsolute(int family)
{
    return !ShowsAbsoluteConstant(family) && family != 2 && family != 3;
}

bool HidesAperture(int family)
{
    return family != 7;
}

const wchar_t* ListHelp(int family)
{
    if (ShowsAbsoluteConstant(family))
        return L"screen_target_list_Leica.htm";
    return family == 2 || family == 3 ? L"screen_target_list_Kestrin.htm" : L"screen_target_list.htm";
}

const wchar_t* EditorHelp(int mode, int family)
{
    const bool edit = mode == CNewTargetDlg::kModeEdit;
    if (ShowsAbsoluteConstant(family))
        return edit ? L"Screen-EditTarget-Leica.htm" : L"Screen-TM-NewTarget-Leica.htm";
    if (IsKestrinFamily(family))
        return edit ? L"Screen-EditTarget-Kestrin.htm" : L"Screen-TM-NewTarget-Kestrin.htm";
    return edit ? L"Screen-EditTarget.htm" : L"Screen-TM-NewTarget.htm";
}

void Notice(CWnd* parent, UINT title, const CString& text)
{
    CPrompt prompt(CString(CLoadStr(title)), parent, kPromptSound, 0);
    prompt.ShowOk(text, CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

} // namespace

// ---- The target list -------------------------------------------------------------------

CTargetListDlg::CTargetListDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent),
      m_Grid(std::make_unique<CGridCtrl>())
{
    SetContentControl(m_Grid.get());
    SetContentFill(0);
}

CTargetListDlg::~CTargetListDlg() = default;

void CTargetListDlg::SetData(CTargetCollection* targets, int selected, int family)
{
    m_Targets = targets;
    m_Selected = selected;
    m_Family = family;
}

BOOL CTargetListDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(ListHelp(m_Family));
    SetButtonMode(kButtonsCloseOnly);
    SetCancelButton(CLoadStr(IDS_CLOSE));
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_NEW, CString(CLoadStr(IDS_NEW)));
    SetDlgItemText(IDC_EDIT, CString(CLoadStr(IDS_EDIT)));
    SetDlgItemText(IDC_COPY, CString(CLoadStr(IDS_COPY)));
    SetDlgItemText(IDC_DELETE, CString(CLoadStr(IDS_DELETE)));

    CGridCtrl& grid = *m_Grid;
    grid.ShowWindow(SW_SHOW);
    grid.SetEditable(FALSE);
    grid.SetRowCount((m_Targets ? m_Targets->GetCount() : 0) + 1);
    grid.SetColumnCount(kColumns);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    const UINT constantHeader = ShowsAbsoluteConstant(m_Family)      ? IDS_COLUMN_CONSTANT_LEICA
                                : m_Family == 2 || m_Family == 3 ? IDS_COLUMN_CONSTANT_KESTRIN
                                                                 : IDS_COLUMN_CONSTANT;
    const UINT headers[kColumns] = {IDS_COLUMN_NAME, IDS_COLUMN_TYPE, IDS_COLUMN_SHAPE,
                                    constantHeader,  IDS_COLUMN_ABSOLUTE, IDS_COLUMN_APERTURE};
    for (int c = 0; c < kColumns; ++c)
        grid.SetItemText(0, c, CString(CLoadStr(headers[c])));
    Refresh();
    return TRUE;
}

void CTargetListDlg::FillGrid()
{
    CGridCtrl& grid = *m_Grid;
    int row = 0;
    m_SelectedRow = -1;
    grid.SetRowCount((m_Targets ? m_Targets->GetCount() : 0) + 1);
    for (int i = 0; m_Targets && i < m_Targets->GetCount(); ++i) {
        const CTarget& t = *m_Targets->GetAt(i);
        if (!IsTargetListedInFamily(t, m_Family))
            continue;
        ++row;
        const CString cells[kColumns] = {t.GetName(),
                                         t.GetTypeText(),
                                         t.GetIconText(),
                                         FormatMillimetres(t.GetPrismConstant()),
                                         FormatMillimetres(t.GetAbsoluteConstant()),
                                         FormatMillimetres(t.GetPrismAperture())};
        for (int c = 0; c < kColumns; ++c) {
            grid.SetItemText(row, c, cells[c]);
            grid.SetItemData(row, c, i);
        }
        if (i == m_Selected)
            m_SelectedRow = row;
    }
    grid.SetRowCount(row + 1);
    grid.AutoSizeColumns();
    if (HidesAbsolute(m_Family))
        grid.SetColumnWidth(kColAbsolute, 0);
    if (HidesAperture(m_Family))
        grid.SetColumnWidth(kColAperture, 0);
    // The last shown column reaches the grid's edge; hidden ones stay hidden.
    CRect client;
    grid.GetClientRect(&client);
    int used = 0;
    int last = 0;
    for (int c = 0; c < kColumns; ++c) {
        used += grid.GetColumnWidth(c);
        if (grid.GetColumnWidth(c) > 0)
            last = c;
    }
    if (used < client.Width())
        grid.SetColumnWidth(last, grid.GetColumnWidth(last) + client.Width() - used);
    if (m_SelectedRow > 0) {
        grid.SetSelectedRange(m_SelectedRow, 0, m_SelectedRow, kColumns - 1, TRUE);
        grid.SetFocusCell(m_SelectedRow, 0);
        grid.EnsureVisible(m_SelectedRow, 0);
    }
    grid.Invalidate();
}

int CTargetListDlg::RowOfTarget(int index) const
{
    for (int row = 1; row < m_Grid->GetRowCount(); ++row)
        if (static_cast<int>(m_Grid->GetItemData(row, 0)) == index)
            return row;
    return -1;
}

void CTargetListDlg::Refresh()
{
    FillGrid();
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    const CTarget* first = m_Targets ? m_Targets->GetAt(0) : nullptr;
    const bool broken = !first || first->GetName().IsEmpty();
    if (broken && first)
        m_Targets->RemoveAt(0);
    const CTarget* selected = m_SelectedRow > 0 && m_Targets ? m_Targets->GetAt(m_Selected) : nullptr;
    const bool editable = selected && !selected->IsFactoryTarget();
    enable(IDC_EDIT, editable && !broken);
    enable(IDC_DELETE, editable && !broken);
    enable(IDC_COPY, selected && !broken);
    enable(IDC_NEW, true);
    if (m_Family == kFamilyLeicaSlots) {
        enable(IDC_NEW, false);
        enable(IDC_DELETE, false);
        enable(IDC_COPY, false);
    }
}

void CTargetListDlg::OnNew()
{
    CNewTargetDlg editor(this);
    if (editor.RunFor(CNewTargetDlg::kModeNew, m_Family, m_Targets, nullptr) == IDOK && m_Targets)
        m_Selected = m_Targets->GetCount() - 1;
    Refresh();
}

void CTargetListDlg::OnEdit()
{
    if (m_SelectedRow <= 0 || !m_Targets)
        return;
    CTarget working = *m_Targets->GetAt(m_Selected);
    CNewTargetDlg editor(this);
    if (editor.RunFor(CNewTargetDlg::kModeEdit, m_Family, m_Targets, &working) == IDOK &&
        !m_Targets->ReplaceAt(&working, m_Selected))
        Notice(this, IDS_EDIT_TITLE, CString());
    Refresh();
}

void CTargetListDlg::OnCopy()
{
    if (m_SelectedRow <= 0 || !m_Targets)
        return;
    CTarget working = *m_Targets->GetAt(m_Selected);
    if (m_Family != kFamilyGeneric)
        working.SetIcon(kIconUser);
    CNewTargetDlg editor(this);
    if (editor.RunFor(CNewTargetDlg::kModeCopy, m_Family, m_Targets, &working) != IDOK) {
        Refresh();
        return;
    }
    working.SetManufacturer(kFamilyGeneric);
    for (const CTarget& t : m_Targets->GetTargets()) {
        if (t.GetName() == working.GetName()) {
            CString text;
            text.Format(static_cast<LPCTSTR>(CLoadStr(IDS_NAME_EXISTS)), static_cast<LPCTSTR>(working.GetName()));
            Notice(this, IDS_NEW_TITLE, text);
            Refresh();
            return;
        }
    }
    if (!m_Targets->Merge(&working))
        Notice(this, IDS_COPY_TITLE, CString());
    m_Selected = m_Targets->GetCount() - 1;
    Refresh();
}

void CTargetListDlg::OnDelete()
{
    if (m_SelectedRow <= 0 || !m_Targets || m_Targets->GetAt(m_Selected)->IsFactoryTarget())
        return;
    CString question;
    question.Format(static_cast<LPCTSTR>(CLoadStr(IDS_DELETE_QUESTION)),
                    static_cast<LPCTSTR>(m_Targets->GetAt(m_Selected)->GetName()));
    CPrompt prompt(CString(CLoadStr(IDS_DELETE_TITLE)), this, kPromptSound, 0);
    if (prompt.AskTwoChoices(question, 0, CString()) != kYes)
        return;
    if (!m_Targets->RemoveAt(m_Selected))
        Notice(this, IDS_DELETE_TITLE, CString(CLoadStr(IDS_DELETE_FAILED)));
    if (m_Selected > 0)
        --m_Selected;
    Refresh();
}

BOOL CTargetListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_NEW: OnNew(); return TRUE;
        case IDC_EDIT: OnEdit(); return TRUE;
        case IDC_COPY: OnCopy(); return TRUE;
        case IDC_DELETE: OnDelete(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CTargetListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == static_cast<UINT_PTR>(IDC_GRID) && hdr->code == NM_CLICK) {
        const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (nm->iRow > 0 && nm->iRow < m_Grid->GetRowCount()) {
            m_Selected = static_cast<int>(m_Grid->GetItemData(nm->iRow, 0));
            Refresh();
        }
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CTargetListDlg::OnCancel()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (CSettingsXML* store = app ? app->GetSettingsXML() : nullptr)
        store->SaveTo(app->GetExeDir() + L"\\Settings.xml");
    CKWDialog::OnOK();
}

// ---- The target editor -----------------------------------------------------------------

CNewTargetDlg::CNewTargetDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
}

CNewTargetDlg::~CNewTargetDlg() = default;

int CNewTargetDlg::RunFor(int mode, int family, CTargetCollection* targets, CTarget* target)
{
    m_Mode = mode;
    m_Family = family;
    m_Targets = targets;
    m_Target = target ? target : &m_Own;
    return static_cast<int>(DoModal());
}

int CNewTargetDlg::SelectByData(int comboId, int code)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(comboId));
    if (!combo)
        return -1;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<int>(combo->GetItemData(i)) == code) {
            combo->SetCurSel(i);
            return i;
        }
    combo->SetCurSel(-1);
    return -1;
}

BOOL CNewTargetDlg::OnInitDialog()
{
    SetTitle(CLoadStr(m_Mode == kModeEdit ? IDS_EDIT_TITLE : IDS_NEW_TITLE));
    SetHelpTopic(EditorHelp(m_Mode, m_Family));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();

    auto* shape = static_cast<CComboBox*>(GetDlgItem(IDC_SHAPE));
    auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_TYPE));
    if (shape) {
        for (const int code : {kIcon360, kIconCircular, kIconReflectorless, kIconMini, kIconUser, kIcon360Mini,
                               kIconMiniZero}) {
            const int at = shape->AddString(CTarget(L"", 0, code, 0, 0.0, 0.0, 0).GetIconText());
            shape->SetItemData(at, static_cast<DWORD_PTR>(code));
        }
        SelectByData(IDC_SHAPE, kIconUser);
        shape->EnableWindow(m_Family == kFamilyGeneric ? TRUE : FALSE);
    }
    if (type) {
        auto add = [type](const wchar_t* text, int code) {
            type->SetItemData(type->AddString(text), static_cast<DWORD_PTR>(code));
        };
        add(L"Prism", kTypePrism);
        if (m_Family < 1 || m_Family > 6)
            add(L"RL", kTypeReflectorless);
        if (m_Family >= 1 && m_Family <= 3)
            add(L"Tape", kTypeTape);
        if (SelectByData(IDC_TYPE, m_Target->GetType()) < 0)
            type->SetCurSel(0);
    }
    if (ShowsAbsoluteConstant(m_Family))
        SetDlgItemText(IDC_FIRST_LABEL, CString(CLoadStr(IDS_FIRST_LEICA)));
    else if (IsKestrinFamily(m_Family))
        SetDlgItemText(IDC_FIRST_LABEL, CString(CLoadStr(IDS_FIRST_KESTRIN)));
    const bool second = ShowsAbsoluteConstant(m_Family) || m_Family == kFamilyRobotic;
    if (second)
        SetDlgItemText(IDC_SECOND_LABEL,
                       CString(CLoadStr(m_Family == kFamilyRobotic ? IDS_SECOND_APERTURE : IDS_SECOND_LEICA)));
    for (const int id : {IDC_SECOND_LABEL, IDC_SECOND})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(second ? SW_SHOW : SW_HIDE);
    if (m_Mode == kModeEdit) {
        SetDlgItemText(IDC_NAME, m_Target->GetName());
        if (CWnd* name = GetDlgItem(IDC_NAME))
            name->EnableWindow(FALSE);
        SelectByData(IDC_TYPE, m_Target->GetType());
        SelectByData(IDC_SHAPE, m_Target->GetIcon());
    } else if (m_Mode == kModeCopy) {
        SetDlgItemText(IDC_NAME, m_Target->GetName());
    }
    ShowValues();
    if (CWnd* name = GetDlgItem(IDC_NAME)) {
        name->SetFocus();
        if (m_Mode == kModeCopy)
            SendDlgItemMessage(IDC_NAME, EM_SETSEL, 0, -1);
    }
    return FALSE;
}

void CNewTargetDlg::ShowValues()
{
    SetDlgItemText(IDC_FIRST, FormatMillimetres(m_Target->GetPrismConstant()));
    if (ShowsAbsoluteConstant(m_Family))
        SetDlgItemText(IDC_SECOND, FormatMillimetres(m_Target->GetAbsoluteConstant()));
    else if (m_Family == kFamilyRobotic)
        SetDlgItemText(IDC_SECOND, FormatMillimetres(m_Target->GetPrismAperture()));
}

void CNewTargetDlg::LeaveFirst()
{
    CString text;
    GetDlgItemText(IDC_FIRST, text);
    double mm = 0.0;
    ParseMillimetres(text, &mm);
    m_Target->SetPrismConstant(mm);
    ShowValues();
}

void CNewTargetDlg::LeaveSecond()
{
    if (!ShowsAbsoluteConstant(m_Family) && m_Family != kFamilyRobotic)
        return;
    CString text;
    GetDlgItemText(IDC_SECOND, text);
    double mm = 0.0;
    ParseMillimetres(text, &mm);
    if (m_Family == kFamilyRobotic)
        m_Target->SetPrismAperture(mm);
    else
        m_Target->SetAbsoluteConstant(mm);
    ShowValues();
}

BOOL CNewTargetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == EN_KILLFOCUS) {
        if (LOWORD(wParam) == IDC_FIRST) {
            LeaveFirst();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_SECOND) {
            LeaveSecond();
            return TRUE;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CNewTargetDlg::OnOK()
{
    CString name, first, second;
    GetDlgItemText(IDC_NAME, name);
    GetDlgItemText(IDC_FIRST, first);
    GetDlgItemText(IDC_SECOND, second);
    double mm = 0.0;
    ParseMillimetres(first, &mm);
    m_Target->SetPrismConstant(mm);
    CString error;
    if (ShowsAbsoluteConstant(m_Family)) {
        ParseMillimetres(second, &mm);
        m_Target->SetAbsoluteConstant(mm);
    } else if (m_Family == kFamilyRobotic) {
        ParseMillimetres(second, &mm);
        m_Target->SetPrismAperture(mm);
        if (mm == 0.0)
            error = kApertureError;
    }
    auto complain = [this](const CString& text) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowOk(text, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    };
    if (!error.IsEmpty()) {
        complain(error);
        return;
    }
    const int unique = m_Mode == kModeEdit ? 0 : 1;
    if (!m_Target->SetNameChecked(name, &error, unique, unique, kNameMax)) {
        complain(error);
        if (CWnd* field = GetDlgItem(IDC_NAME))
            field->SetFocus();
        return;
    }
    if (auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_TYPE)); type && type->GetCurSel() >= 0)
        m_Target->SetType(static_cast<int>(type->GetItemData(type->GetCurSel())));
    if (m_Family == kFamilyGeneric) {
        if (auto* shape = static_cast<CComboBox*>(GetDlgItem(IDC_SHAPE)); shape && shape->GetCurSel() >= 0)
            m_Target->SetIcon(static_cast<int>(shape->GetItemData(shape->GetCurSel())));
    } else {
        m_Target->SetIcon(kIconUser);
    }
    if (m_Mode == kModeNew && (!m_Targets || !m_Targets->Merge(m_Target))) {
        CPrompt prompt(CString(CLoadStr(IDS_NEW_TITLE)), this, kPromptSound, 0);
        prompt.ShowOk(CString(CLoadStr(IDS_EXISTS)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
    }
    CKWDialog::OnOK();
}
