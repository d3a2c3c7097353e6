// Background images: a JPEG or TIFF picture placed on the map by its world
// file, drawn as one textured shell under the scene's "orthophoto" segment.
#include "BackGndMgrDlg.h"

int CBackGndMgrDlg::AddImage(const CString&, const CString&, LPCTSTR)
{
    return 0;
}

int CBackGndMgrDlg::LoadImageLayer(RecTree*, const CString&, const CString&)
{
    return 0;
}

void CBackGndMgrDlg::RemoveImageGraphics(RecTree*) {}
