// Minimal GNSS position converter until the coordinate systems subsystem is built.
#include "GPSPosition.h"

#include "CoordsServices.h"
#include "G2Data.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <proj.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>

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

// ---- Conversion to the project grid ------------------------------------------------

// One PROJ conversion from WGS84 to a projected or geographic system, with
// the system's area of use.
struct CGPSPosition::Conversion {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;
    int epsg = 0;
    bool haveArea = false;
    double west = -180.0, south = -90.0, east = 180.0, north = 90.0;

    ~Conversion()
    {
        if (transform)
            proj_destroy(transform);
        if (context)
            proj_context_destroy(context);
    }
};

int CGPSPosition::ParseEpsgKey(LPCTSTR key)
{
    CString text = key ? key : L"";
    text.Trim();
    if (text.GetLength() < 5 || text.Left(4).CompareNoCase(L"EPSG") != 0)
        return 0;
    int at = 4;
    if (text[at] == L':' || text[at] == L'-')
        ++at;
    if (at >= text.GetLength() || text.GetLength() - at > 6)
        return 0;
    int code = 0;
    for (int i = at; i < text.GetLength(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return 0;
        code = code * 10 + (text[i] - L'0');
    }
    return code;
}

bool CGPSPosition::IsKnownEpsgCode(int code)
{
    if (code <= 0)
        return false;
    static std::mutex lock;
    static std::map<int, bool> known;
    std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find(code);
    if (found != known.end())
        return found->second;
    bool crs = false;
    if (PJ_CONTEXT* context = proj_context_create()) {
        proj_log_level(context, PJ_LOG_NONE);   // an unknown code is an answer, not an error
        const std::string name = "EPSG:" + std::to_string(code);
        if (PJ* object = proj_create(context, name.c_str())) {
            const PJ_TYPE type = proj_get_type(object);
            crs = type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS ||
                  type == PJ_TYPE_GEOCENTRIC_CRS || type == PJ_TYPE_PROJECTED_CRS || type == PJ_TYPE_COMPOUND_CRS;
            proj_destroy(object);
        }
        proj_context_destroy(context);
    }
    known[code] = crs;
    return crs;
}

int CGPSPosition::SetupCoordinateSystem(int askUser, int silent)
{
    (void)askUser;
    (void)silent;
    ++m_Setups;
    const int code = ParseEpsgKey(CoordsServices::Get().GetProjectCoordSys());
    std::lock_guard<std::timed_mutex> guard(m_ConvertMutex);
    if (m_Conversion && m_Conversion->epsg == code)
        return 1;
    m_Conversion.reset();
    m_ErrorText.Empty();
    if (code == 0)
        return 1;
    auto conversion = std::make_shared<Conversion>();
    conversion->epsg = code;
    conversion->context = proj_context_create();
    const std::string target = "EPSG:" + std::to_string(code);
    PJ* raw = conversion->context
                  ? proj_create_crs_to_crs(conversion->context, "EPSG:4326", target.c_str(), nullptr)
                  : nullptr;
    if (raw) {
        conversion->transform = proj_normalize_for_visualization(conversion->context, raw);
        proj_destroy(raw);
    }
    if (!conversion->transform) {
        m_ErrorText.Format(L"The coordinate system EPSG:%d is not known to the coordinate library.", code);
        return 1;
    }
    if (PJ* crs = proj_create(conversion->context, target.c_str())) {
        conversion->haveArea = proj_get_area_of_use(conversion->context, crs, &conversion->west, &conversion->south,
                                                    &conversion->east, &conversion->north, nullptr) != 0;
        proj_destroy(crs);
    }
    m_Conversion = std::move(conversion);
    return 1;
}

int CGPSPosition::GeodeticToGrid(double lat, double lon, double height, double* north, double* east, double* elev)
{
    if (m_Converter)
        return m_Converter(lat, lon, height, north, east, elev);
    std::unique_lock<std::timed_mutex> guard(m_ConvertMutex, std::chrono::milliseconds(200));
    if (!guard.owns_lock())
        return 4;
    if (!m_Conversion)
        return 4;   // the error text says why when a set-up failed
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(height) || std::fabs(lat) > 90.0) {
        m_ErrorText = L"The position is not valid.";
        return 4;
    }
    PJ* transform = m_Conversion->transform;
    proj_errno_reset(transform);
    const PJ_COORD out = proj_trans(transform, PJ_FWD, proj_coord(lon, lat, height, 0.0));
    if (proj_errno(transform) != 0 || !std::isfinite(out.v[0]) || !std::isfinite(out.v[1])) {
        m_ErrorText = CString(proj_errno_string(proj_errno(transform)));
        return 4;
    }
    if (east)
        *east = out.xyz.x;
    if (north)
        *north = out.xyz.y;
    if (elev)
        *elev = std::isfinite(out.v[2]) ? out.xyz.z : height;
    const Conversion& c = *m_Conversion;
    const bool inside = !c.haveArea || (lat >= c.south && lat <= c.north &&
                                        (c.west <= c.east ? lon >= c.west && lon <= c.east
                                                          : lon >= c.west || lon <= c.east));
    return inside ? 1 : 2;
}

CString CGPSPosition::GetErrorText() const
{
    std::lock_guard<std::timed_mutex> guard(m_ConvertMutex);
    return m_ErrorText;
}

int CGPSPosition::GetEpsgCode() const
{
    std::lock_guard<std::timed_mutex> guard(m_ConvertMutex);
    return m_Conversion ? m_Conversion->epsg : 0;
}

// ---- Automatic recording's acceptance test ---------------------------------------------

int CGPSPosition::GetLastAutoStoreRejection()
{
    std::lock_guard<std::mutex> guard(m_AutoStoreLock);
    return m_AutoStore.lastRejection;
}

void CGPSPosition::SetAutoStore(int minSolution, int minSatellites, double maxPdop, double maxHorizontal,
                                double maxVertical, int intervalMode, double seconds, double metres, int stationId)
{
    std::lock_guard<std::mutex> guard(m_AutoStoreLock);
    m_AutoStore = AutoStore();
    m_AutoStore.minSolution = minSolution;
    m_AutoStore.minSatellites = minSatellites;
    m_AutoStore.maxPdop = maxPdop;
    m_AutoStore.maxHorizontal = maxHorizontal;
    m_AutoStore.maxVertical = maxVertical;
    m_AutoStore.intervalMode = intervalMode;
    m_AutoStore.seconds = seconds;
    m_AutoStore.metres = metres;
    m_AutoStore.stationId = stationId;
}

int CGPSPosition::AcceptAutoStoreEpoch(const G2Data& data, double* north, double* east, double* elev)
{
    enum : int { kAccept = 1, kReject = 4 };
    const G2DataPosition& p = data.m_Position;
    std::lock_guard<std::mutex> guard(m_AutoStoreLock);
    const AutoStore& a = m_AutoStore;
    const auto reject = [this](int reason) {
        m_AutoStore.lastRejection = reason;
        return kReject;
    };
    if (data.m_Satellites.m_UsedCount < a.minSatellites)
        return reject(AUTOSTORE_SATELLITES);
    if (p.m_Position.m_SigmaLatitude > a.maxHorizontal || p.m_Position.m_SigmaLongitude > a.maxHorizontal ||
        p.m_Position.m_SigmaHeight > a.maxVertical)
        return reject(AUTOSTORE_PRECISION);
    const CString& stationText = data.m_Correction.m_StationId;
    if (a.stationId != -1 && !stationText.IsEmpty()) {
        const int received = data.m_Correction.GetStationIdNumber();
        const bool tolerated = p.m_SolutionType == G2_SOLUTION_AUTONOMOUS || p.m_SolutionType == G2_SOLUTION_SBAS;
        if (received != a.stationId && !tolerated)
            return reject(AUTOSTORE_STATION);
    }
    if (p.m_SolutionType < a.minSolution)
        return reject(AUTOSTORE_SOLUTION);
    if (data.m_Satellites.m_Pdop > a.maxPdop)
        return reject(AUTOSTORE_PDOP);
    if (p.m_Grid.m_Status == G2_GRID_NOT_CONVERTED)
        return reject(AUTOSTORE_NO_GRID);
    m_AutoStore.lastRejection = AUTOSTORE_ACCEPTED;
    AutoStore& last = m_AutoStore;
    if (a.intervalMode == 1) {
        CVLBaseApp* app = GetVLBaseApp();
        CSurveyUtility* util = app ? app->GetUtil() : nullptr;
        const double interval = util ? util->ConvertLength(a.metres, 1, 0) : a.metres;
        if (last.haveLast && Hypot(p.m_Grid.m_Y - last.lastNorth, p.m_Grid.m_X - last.lastEast) < interval)
            return kReject;
        last.lastNorth = p.m_Grid.m_Y;
        last.lastEast = p.m_Grid.m_X;
    } else {
        const DWORD now = m_Ticks ? m_Ticks() : GetTickCount();
        if (last.haveLast && static_cast<double>(now - last.lastTick) * 0.001 < a.seconds)
            return kReject;
        last.lastTick = now;
    }
    last.haveLast = true;
    if (north)
        *north = p.m_Grid.m_Y;
    if (east)
        *east = p.m_Grid.m_X;
    if (elev)
        *elev = p.m_Grid.m_Z;
    return kAccept;
}
