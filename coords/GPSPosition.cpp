// Minimal GNSS position converter until the coordinate systems subsystem is built.
#include "GPSPosition.h"

#include "ResourceLibrary.h"
#include "WinNumber.h"

#include <proj.h>

#include <cmath>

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

// ---- Earth-centred offsets ---------------------------------------------------------

namespace {

// PROJ's geodetic <-> earth-centred conversion on WGS84, one per thread
// (PROJ objects are not shared between threads).
class CartesianConverter {
public:
    CartesianConverter()
    {
        m_Context = proj_context_create();
        if (m_Context)
            m_Cart = proj_create(m_Context, "+proj=cart +ellps=WGS84");
    }
    ~CartesianConverter()
    {
        if (m_Cart)
            proj_destroy(m_Cart);
        if (m_Context)
            proj_context_destroy(m_Context);
    }
    CartesianConverter(const CartesianConverter&) = delete;
    CartesianConverter& operator=(const CartesianConverter&) = delete;

    // Degrees and metres in, metres out (or back with PJ_INV).
    bool Convert(PJ_DIRECTION direction, double& a, double& b, double& c)
    {
        if (!m_Cart)
            return false;
        PJ_COORD in = proj_coord(a, b, c, 0.0);
        if (direction == PJ_FWD) {
            in.lpzt.lam = proj_torad(a);
            in.lpzt.phi = proj_torad(b);
        }
        proj_errno_reset(m_Cart);
        const PJ_COORD out = proj_trans(m_Cart, direction, in);
        if (proj_errno(m_Cart) != 0 || !std::isfinite(out.v[0]) || !std::isfinite(out.v[1]) ||
            !std::isfinite(out.v[2]))
            return false;
        if (direction == PJ_FWD) {
            a = out.xyz.x;
            b = out.xyz.y;
            c = out.xyz.z;
        } else {
            a = proj_todeg(out.lpz.lam);
            b = proj_todeg(out.lpz.phi);
            c = out.lpz.z;
        }
        return true;
    }

private:
    PJ_CONTEXT* m_Context = nullptr;
    PJ* m_Cart = nullptr;
};

} // namespace

double CGPSPosition::Hypot(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

int CGPSPosition::OffsetGeodetic(double latitude, double longitude, double east, double north, double newHeight,
                                 double* outLatitude, double* outLongitude, double* outHeight)
{
    thread_local CartesianConverter converter;
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(east) || !std::isfinite(north) ||
        !std::isfinite(newHeight) || std::fabs(latitude) > 90.0)
        return 4;
    double x = longitude;
    double y = latitude;
    double z = newHeight;
    if (!converter.Convert(PJ_FWD, x, y, z))
        return 4;
    const double phi = proj_torad(latitude);
    const double lam = proj_torad(longitude);
    // East and north unit vectors of the local frame in earth-centred axes.
    x += -std::sin(lam) * east - std::sin(phi) * std::cos(lam) * north;
    y += std::cos(lam) * east - std::sin(phi) * std::sin(lam) * north;
    z += std::cos(phi) * north;
    if (!converter.Convert(PJ_INV, x, y, z))
        return 4;
    if (outLatitude)
        *outLatitude = y;
    if (outLongitude)
        *outLongitude = x;
    if (outHeight)
        *outHeight = newHeight;
    return 1;
}
