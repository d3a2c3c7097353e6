#include "SurfaceVolumeDlg.h"

#include "LoadStr.h"

CSurfaceVolumeDlg::CSurfaceVolumeDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61831, 61832})
{
    // First and second surface, cut, fill, net.
    for (UINT id = 61840; id <= 61844; ++id)
        AddRow({CString(CLoadStr(id)), CString()});
}
