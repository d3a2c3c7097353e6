#include "SurfaceMgrDlg.h"

#include "VLBaseApp.h"

CSurfaceMgrDlg::CSurfaceMgrDlg(CWnd*)
    : CListPageDlg(IDD, IDS_TITLE, {61826, 61827, 61839})
{
}

void CSurfaceMgrDlg::Clear()
{
    ClearRows();
    m_nCurSel = -1;
}

void CSurfaceMgrDlg::AddLayer(LPCTSTR path, LPCTSTR name, LPCTSTR extension, LPCTSTR config)
{
    CString ext = extension ? extension : L"";
    ext.MakeUpper();
    // The full path rides along in a column that has no heading.
    AddRow({CString(name ? name : L""), ext, CString(config ? config : L""), CString(path ? path : L"")});
}

CString CSurfaceMgrDlg::GetLayerFile(int index) const
{
    const CString path = GetRowText(index, 3);
    CVLBaseApp* app = GetVLBaseApp();
    const CString folder = app ? app->GetProjectFolder() : CString();
    if (!folder.IsEmpty() && path.GetLength() > folder.GetLength() &&
        path.Left(folder.GetLength()).CompareNoCase(folder) == 0)
        return path.Mid(folder.GetLength());
    return path;
}
