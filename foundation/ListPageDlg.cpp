#include "ListPageDlg.h"

#include "HiDpi.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

CListPageDlg::CListPageDlg(UINT templateId, UINT titleId, std::initializer_list<UINT> columns, int rowsTop)
    : CKWDialog(templateId, nullptr)
    , m_Columns(columns)
    , m_nRowsTop(rowsTop)
{
    SetTitle(CLoadStr(titleId));
    SetContentControl(&m_List);
}

CListPageDlg::~CListPageDlg() = default;

BOOL CListPageDlg::OnInitDialog()
{
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    SetContentTop(GetHeaderHeight() + dpi.ScaleY(m_nRowsTop) + dpi.ScaleY(2));
    CKWDialog::OnInitDialog();
    m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    CRect rc;
    m_List.GetClientRect(&rc);
    const int count = static_cast<int>(m_Columns.size());
    const int width = count ? (rc.Width() - dpi.ScaleX(4)) / count : 0;
    for (int i = 0; i < count; ++i)
        m_List.InsertColumn(i, CString(CLoadStr(m_Columns[static_cast<std::size_t>(i)])), LVCFMT_LEFT, width);
    FillList();
    return FALSE;
}

void CListPageDlg::OnOK()
{
    if (m_List.GetSafeHwnd())
        m_nSelected = m_List.GetNextItem(-1, LVNI_SELECTED);
    CKWDialog::OnOK();
}

void CListPageDlg::FillList()
{
    if (!m_List.GetSafeHwnd())
        return;
    m_List.DeleteAllItems();
    for (std::size_t r = 0; r < m_Rows.size(); ++r) {
        const auto& row = m_Rows[r];
        const int item = m_List.InsertItem(static_cast<int>(r), row.empty() ? L"" : static_cast<LPCTSTR>(row[0]));
        // Texts past the last heading are kept but not shown.
        for (std::size_t c = 1; c < row.size() && c < m_Columns.size(); ++c)
            m_List.SetItemText(item, static_cast<int>(c), row[c]);
    }
    if (m_nSelected >= 0 && m_nSelected < static_cast<int>(m_Rows.size()))
        m_List.SetItemState(m_nSelected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CListPageDlg::AddRow(std::vector<CString> texts)
{
    m_Rows.push_back(std::move(texts));
    FillList();
}

void CListPageDlg::ClearRows()
{
    m_Rows.clear();
    m_nSelected = -1;
    FillList();
}

CString CListPageDlg::GetRowText(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_Rows.size()))
        return CString();
    const auto& texts = m_Rows[static_cast<std::size_t>(row)];
    if (column < 0 || column >= static_cast<int>(texts.size()))
        return CString();
    return texts[static_cast<std::size_t>(column)];
}

int CListPageDlg::GetSelectedRow() const
{
    if (m_List.GetSafeHwnd())
        return m_List.GetNextItem(-1, LVNI_SELECTED);
    return m_nSelected;
}

void CListPageDlg::SelectRow(int row)
{
    m_nSelected = row;
    FillList();
}
