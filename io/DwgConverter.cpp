#include "DwgConverter.h"

#include "LoadStr.h"

int CDwgConverter::ConvertToDxf(const CString& drawing, CString* dxfPath, CString* error)
{
    if (dxfPath)
        dxfPath->Empty();
    CString extension = drawing.Mid(drawing.ReverseFind(L'.') + 1);
    extension.MakeLower();
    const bool known = drawing.ReverseFind(L'.') >= 0 && (extension == L"dwg" || extension == L"dgn");
    if (error)
        *error = CString(CLoadStr(known ? IDS_NO_CONVERTER : IDS_NOT_A_DRAWING));
    return 0;
}
