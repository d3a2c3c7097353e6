#include "AreaCalcDlg.h"

CAreaCalcDlg::CAreaCalcDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61820, 61821, 61822})
{
}
