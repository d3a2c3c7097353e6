#include "SettingsDlg.h"

#include "LoadStr.h"

CSettingsDlg::CSettingsDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61828})
{
    for (int page = 0; page < kPageCount; ++page)
        AddRow({CString(CLoadStr(61850 + static_cast<UINT>(page)))});
}

BOOL CSettingsDlg::OnInitDialog()
{
    m_nSelected = (m_nPage >= 0 && m_nPage < kPageCount) ? m_nPage : 0;
    return CListPageDlg::OnInitDialog();
}
