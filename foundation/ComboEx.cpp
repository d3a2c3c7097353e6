#include "ComboEx.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CComboEx, CComboBox)

CComboEx::CComboEx() = default;
CComboEx::~CComboEx() = default;

int CComboEx::AddStringWithData(LPCTSTR text, long data)
{
    const int index = AddString(text);
    if (index >= 0)
        SetItemData(index, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(data)));
    return index;
}

namespace {
long DataOf(const CComboBox& combo, int index) { return static_cast<long>(combo.GetItemData(index)); }
} // namespace

int CComboEx::SelectByData(long data, BOOL exact)
{
    const int count = GetCount();
    if (count == 1) {
        SetCurSel(0);
        // The dialog reacts as if the user had picked the only choice, once.
        if (!m_bSingleReported && GetSafeHwnd()) {
            m_bSingleReported = TRUE;
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(GetDlgCtrlID(), CBN_SELCHANGE)),
                                    reinterpret_cast<LPARAM>(GetSafeHwnd()));
        }
        return 0;
    }
    if (exact) {
        for (int i = 0; i < count; ++i)
            if (DataOf(*this, i) == data)
                return SetCurSel(i);
        return GetCurSel();
    }
    if (count <= 0) {
        SetCurSel(-1);
        return CB_ERR;
    }
    int best = 0;
    long long bestDiff = -1;
    for (int i = 0; i < count; ++i) {
        const long long diff = std::llabs(static_cast<long long>(DataOf(*this, i)) - data);
        if (bestDiff < 0 || diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    return SetCurSel(best);
}

int CComboEx::SelectByDataOrFirst(long data)
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (DataOf(*this, i) == data)
            return SetCurSel(i);
    return SetCurSel(0);
}

long CComboEx::GetSelectedData() const
{
    const int sel = GetCurSel();
    if (sel == CB_ERR)
        return CB_ERR;
    return DataOf(*this, sel);
}

CString CComboEx::GetSelectedText() const
{
    CString text;
    const int sel = GetCurSel();
    if (sel != CB_ERR)
        GetLBText(sel, text);
    return text;
}

BOOL CComboEx::MoveWithDropHeight(const CWnd* pWndInsertAfter, int x, int y, int cx, int, UINT nFlags)
{
    return SetWindowPos(pWndInsertAfter, x, y, cx, m_nDropHeight, nFlags);
}

void CComboEx::MoveToRect(CRect rect, BOOL bRepaint)
{
    rect.bottom = rect.top + m_nDropHeight;
    MoveWindow(rect, bRepaint);
}

void CComboEx::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    if (m_nDropHeight == 0 && GetSafeHwnd()) {
        CRect dropped;
        CRect window;
        GetDroppedControlRect(&dropped);
        GetWindowRect(&window);
        m_nDropHeight = dropped.Height() + window.Height();
    }
}

HBRUSH CComboEx::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The edit field of an editable combo box asks for its colours first
    // thing: it is handed to the edit part then.
    if (nCtlColor == CTLCOLOR_EDIT && pWnd && pWnd != this && !m_edit.GetSafeHwnd()) {
        m_edit.SubclassWindow(pWnd->GetSafeHwnd());
        m_edit.Init(EDK_TEXT, nullptr);
    }
    return CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CComboEx::OnDestroy()
{
    if (m_edit.GetSafeHwnd())
        m_edit.UnsubclassWindow();
    CComboBox::OnDestroy();
}

BOOL CComboEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN && m_nTopEntry >= 0)
        PostMessage(CB_SETTOPINDEX, static_cast<WPARAM>(m_nTopEntry));
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}
