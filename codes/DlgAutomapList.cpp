#include "DlgAutomapList.h"

CDlgAutomapList::CDlgAutomapList(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61825, 61824})
{
}

void CDlgAutomapList::AddCode(LPCTSTR code, LPCTSTR description)
{
    AddRow({CString(code ? code : L""), CString(description ? description : L"")});
}

int CDlgAutomapList::SelectCode(LPCTSTR preselect)
{
    const CString wanted = preselect ? preselect : L"";
    int row = -1;
    for (int i = 0; i < GetRowCount(); ++i) {
        if (GetRowText(i, 0).CompareNoCase(wanted) == 0) {
            row = i;
            break;
        }
    }
    SelectRow(row);
    if (DoModal() != IDOK)
        return 0;
    const int chosen = GetSelectedRow();
    if (chosen < 0)
        return 0;
    m_strChosen = GetRowText(chosen, 0);
    return 1;
}
