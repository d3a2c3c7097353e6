#include "FindDlg.h"

// The id row (label and field) lies between the header and the list.
CFindDlg::CFindDlg(CWnd*, UINT templateId)
    : CListPageDlg(templateId, IDS_TITLE, {61820, 61824}, 32)
{
}
