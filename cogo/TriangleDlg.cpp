#include "TriangleDlg.h"

#include "LoadStr.h"

CTriangleDlg::CTriangleDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61831, 61832})
{
    // Side a, b, c, angle A, B, C.
    for (UINT id = 61833; id <= 61838; ++id)
        AddRow({CString(CLoadStr(id)), CString()});
}
