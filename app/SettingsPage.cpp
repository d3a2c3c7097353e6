/*
 * Builds the rows of a settings page and reads them back. AddTo inserts the title row first, then
 * has the derived page add its rows through the makers, which hang each row under that title and
 * fill it once its window exists. The readers do the reverse and take the owner's present value as
 * a fallback, so a missing row leaves its setting alone. The tree, the application and the opening
 * page are reached through the dialog or the global application object.
 */
#include "SettingsPage.h"

#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "SettingsDlg.h"
#include "VeltranoApp.h"

#include <cstdlib>

void SettingsInvalid::Report(COptionTreeItem* row, UINT textId)
{
    Report(row, CString(CLoadStr(textId)));
}

void SettingsInvalid::Report(COptionTreeItem* row, const CString& message)
{
    item = row;
    text = message;
}

// Drops the top byte, then shows the rest as six hex digits. A COLORREF keeps red in its low byte,
// so pure red reads 0x0000FF.
void CSettingsColourItem::SetColour(COLORREF colour)
{
    m_Colour = colour & 0x00FFFFFF;
    CString text;
    text.Format(L"0x%06X", static_cast<unsigned>(m_Colour));
    SetStaticText(text);
}

// In a row 20 high with a margin of 3 the swatch side is 14 and the text starts 20 from the left.
// A row too low for a swatch still gets its text.
void CSettingsColourItem::DrawAttribute(CDC* pDC, const RECT& rcRect)
{
    // A swatch as high as the row less a margin, then the value's text.
    const CRect rc(rcRect);
    const int margin = COptionTree::ScaleY(3);
    const int side = rc.Height() - 2 * margin;
    if (side > 0) {
        const CRect swatch(rc.left + margin, rc.top + margin, rc.left + margin + side, rc.top + margin + side);
        CBrush fill(m_Colour);
        pDC->FillRect(&swatch, &fill);
        CBrush frame(ValueTextColour());
        pDC->FrameRect(&swatch, &frame);
    }
    CRect text(rc);
    text.left += side + 2 * margin;
    pDC->SetTextColor(ValueTextColour());
    pDC->SetBkMode(TRANSPARENT);
    CFont* old = pDC->SelectObject(COptionTree::GetNormalFont());
    pDC->DrawText(GetStaticText(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    // The shared font must not stay selected in the caller's device context.
    pDC->SelectObject(old);
}

CSettingsPage::CSettingsPage(CSettingsDlg& dlg, SettingsPageId id, UINT titleText)
    : m_Dlg(dlg), m_Id(id), m_TitleText(titleText)
{
}

CSettingsPage::~CSettingsPage() = default;

bool CSettingsPage::OnItemChanged(COptionTreeItem*)
{
    return false;
}

bool CSettingsPage::OnItemClicked(COptionTreeItem*)
{
    return false;
}

void CSettingsPage::AddTo(COptionTree& tree)
{
    // The makers pass m_pRoot as parent, so it must be set before AddItems runs.
    m_pRoot = tree.InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(m_TitleText)));
    AddItems();
}

// Dereferences the dialog's tree pointer, so call it only once the tree exists.
COptionTree& CSettingsPage::Tree()
{
    return m_Dlg.GetTree();
}

CVeltranoApp& CSettingsPage::App()
{
    return *GetVeltranoApp();
}

int CSettingsPage::OpenPage() const
{
    return m_Dlg.GetOpenPage();
}

COptionTreeItemComboBox* CSettingsPage::AddCombo(UINT label, std::initializer_list<SettingsChoice> choices, long value)
{
    return AddCombo(CString(CLoadStr(label)), choices, value);
}

// Selects by data after all entries are in. The row is returned even when its window failed;
// Selected then falls back to the old value.
COptionTreeItemComboBox* CSettingsPage::AddCombo(LPCTSTR label, std::initializer_list<SettingsChoice> choices,
                                                 long value)
{
    auto* combo = static_cast<COptionTreeItemComboBox*>(Tree().InsertItem(new COptionTreeItemComboBox, m_pRoot, label));
    if (combo->CreateComboItem(0)) {
        for (const SettingsChoice& choice : choices)
            AddChoice(combo, CString(CLoadStr(choice.text)), choice.data);
        combo->SelectByData(value);
    }
    return combo;
}

// The window may have failed here, so callers test GetSafeHwnd before adding entries.
COptionTreeItemComboBox* CSettingsPage::AddComboRow(UINT label)
{
    auto* combo = static_cast<COptionTreeItemComboBox*>(
        Tree().InsertItem(new COptionTreeItemComboBox, m_pRoot, CString(CLoadStr(label))));
    combo->CreateComboItem(0);
    return combo;
}

COptionTreeItemCheckBox* CSettingsPage::AddCheck(UINT label, int value)
{
    auto* check = static_cast<COptionTreeItemCheckBox*>(
        Tree().InsertItem(new COptionTreeItemCheckBox, m_pRoot, CString(CLoadStr(label))));
    if (check->CreateCheckBoxItem(FALSE, OTI_CHECK_SHOWBOX))
        check->SetCheck(value ? TRUE : FALSE);
    return check;
}

COptionTreeItemEdit* CSettingsPage::AddEdit(UINT label, DWORD options, const CString& text)
{
    auto* edit = static_cast<COptionTreeItemEdit*>(
        Tree().InsertItem(new COptionTreeItemEdit, m_pRoot, CString(CLoadStr(label))));
    if (edit->CreateEditItem(options, 0, 0))
        edit->SetWindowText(text);
    return edit;
}

COptionTreeItemEdit* CSettingsPage::AddIntEdit(UINT label, DWORD options, long value)
{
    CString text;
    text.Format(L"%ld", value);
    return AddEdit(label, options, text);
}

CSettingsColourItem* CSettingsPage::AddColour(UINT label, COLORREF colour)
{
    auto* item = static_cast<CSettingsColourItem*>(
        Tree().InsertItem(new CSettingsColourItem, m_pRoot, CString(CLoadStr(label))));
    if (item->CreateStaticItem(0))
        item->SetColour(colour);
    return item;
}

// Returns the entry's data, not its position: an entry at position 2 with data 4 gives 4. A
// negative index means nothing is selected.
long CSettingsPage::Selected(const COptionTreeItemComboBox* combo, long old)
{
    if (!combo || !combo->GetSafeHwnd())
        return old;
    const int index = combo->GetCurSel();
    return index < 0 ? old : static_cast<long>(combo->GetItemData(index));
}

// A live check box gives exactly 0 or 1; the fallback is returned unchanged.
int CSettingsPage::Checked(const COptionTreeItemCheckBox* check, int old)
{
    if (!check || !check->GetSafeHwnd())
        return old;
    return check->GetCheck() ? 1 : 0;
}

long CSettingsPage::EditLong(const COptionTreeItemEdit* edit, long old)
{
    long value = old;
    if (edit)
        edit->ReadEditLong(value);
    return value;
}

// An emptied edit counts as a value, so the old text returns only for a row without a window.
CString CSettingsPage::EditText(const COptionTreeItemEdit* edit, const CString& old)
{
    if (!edit || !edit->GetSafeHwnd())
        return old;
    return edit->GetEditText();
}

// Data goes to the index AddString reports, which need not be the last one in a sorted list.
int CSettingsPage::AddChoice(COptionTreeItemComboBox* combo, LPCTSTR text, long data)
{
    const int index = combo->AddString(text);
    combo->SetItemData(index, static_cast<DWORD_PTR>(data));
    return index;
}

void CSettingsPage::RepaintList()
{
    Tree().UpdateScrollBars();
    if (Tree().GetListWnd()->GetSafeHwnd())
        Tree().GetListWnd()->Invalidate();
}
