// Minimal GNSS position converter until the coordinate systems subsystem is built.
#include "GPSPosition.h"

#include "ResourceLibrary.h"
#include "WinNumber.h"

namespace {

enum : UINT {
    IDS_VDATUM_ELLIPSOID = 27030,
    IDS_VDATUM_SYSTEM = 19029,
    IDS_VDATUM_UNKNOWN = 16535,
};

bool EndsWithNoCase(const CString& text, LPCTSTR suffix)
{
    int n = static_cast<int>(wcslen(suffix));
    return text.GetLength() >= n && text.Right(n).CompareNoCase(suffix) == 0;
}

} // namespace

bool CGPSPosition::DescribeVerticalDatum(int type, LPCTSTR geoidName, LPCTSTR /*coordSysKey*/, int withNumber,
                                         CString* text)
{
    CString described;
    bool known = true;
    switch (type) {
    case 0:
    case 1:
        described = vl::res::LoadText(IDS_VDATUM_ELLIPSOID).c_str();
        described += _T(" (WGS84)");
        break;
    case 3:
        described = geoidName ? geoidName : _T("");
        break;
    default:
        described = vl::res::LoadText(IDS_VDATUM_UNKNOWN).c_str();
        known = false;
        break;
    }
    if (withNumber) {
        CString prefix;
        prefix.Format(_T("%d:"), type);
        described = prefix + described;
    }
    if (text)
        *text = described;
    return known;
}

void CGPSPosition::ParseVerticalDatum(LPCTSTR text, int* type, CString* name)
{
    CString value = text ? text : _T("");
    int parsedType = 0;
    CString parsedName;
    int colon = value.Find(_T(':'));
    if (colon >= 0) {
        int number = _wtoi(value.Left(colon));
        if (number == 1)
            parsedType = 1;
        else if (number == 3) {
            parsedType = 3;
            parsedName = value.Mid(colon + 1);
        }
    } else if (!value.IsEmpty() && value == vl::res::LoadText(IDS_VDATUM_ELLIPSOID).c_str()) {
        parsedType = 0;
    } else if (!value.IsEmpty() && value == vl::res::LoadText(IDS_VDATUM_SYSTEM).c_str()) {
        parsedType = 1;
    } else if (EndsWithNoCase(value, _T(".GEO")) || EndsWithNoCase(value, _T(".BIN"))
               || EndsWithNoCase(value, _T(".BYN"))) {
        parsedType = 3;
        parsedName = value;
    }
    if (type)
        *type = parsedType;
    if (name)
        *name = parsedName;
}
