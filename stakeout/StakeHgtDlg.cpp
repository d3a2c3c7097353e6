#include "StakeHgtDlg.h"

#include "LoadStr.h"

CStakeHgtDlg::CStakeHgtDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61831, 61832})
{
}

void CStakeHgtDlg::SetValue(double value)
{
    m_dValue = value;
    CString text;
    text.Format(L"%.3f", value);
    ClearRows();
    AddRow({CString(CLoadStr(61830)), text});
}
