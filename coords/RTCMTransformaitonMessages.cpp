#include "RTCMTransformaitonMessages.h"

#include "LoadStr.h"
#include "ProjLibrary.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr BYTE kPreamble = 0xD3;
constexpr int kHeader = 3;
constexpr int kCrc = 3;

// Texts of the correction-link information.
enum : UINT {
    kTextHelmertPositionVector = 69800,
    kTextHelmertCoordinateFrame = 69801,
    kTextMolodenskyBadekas = 69802,
    kTextMolodenskyBadekasTen = 69803,
    kTextTransverseMercator = 69804,
    kTextLambertOneParallel = 69805,
    kTextLambertTwoParallels = 69806,
    kTextObliqueMercator = 69807,
    kTextResidualGrid = 16645,
    kTextNone = 16646,
    kTextNotReceived = 69810,
};

std::wstring Text(UINT id)
{
    return CLoadStr(id).wstr();
}

std::array<DWORD, 256> MakeCrcTable()
{
    std::array<DWORD, 256> table{};
    for (DWORD i = 0; i < 256; ++i) {
        DWORD crc = i << 16;
        for (int k = 0; k < 8; ++k) {
            crc <<= 1;
            if (crc & 0x1000000)
                crc ^= 0x1864CFB;
        }
        table[i] = crc & 0xFFFFFF;
    }
    return table;
}

const std::array<DWORD, 256> kCrcTable = MakeCrcTable();

std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Reads the fields of one message, refusing every read past its length.
class FieldReader {
public:
    FieldReader(const BYTE* buffer, std::int64_t position, std::int64_t limitBits)
        : m_Buffer(buffer), m_Position(position), m_Limit(limitBits)
    {
    }
    bool Ok() const { return m_Ok; }
    std::int64_t Bits(int count, bool isSigned = false)
    {
        if (!m_Ok || m_Position + count > m_Limit) {
            m_Ok = false;
            return 0;
        }
        return CRTCMTransformaitonMessages::ReadBits(m_Buffer, m_Position, count, isSigned);
    }
    double U(int count, double scale = 1.0) { return static_cast<double>(Bits(count)) * scale; }
    double S(int count, double scale = 1.0) { return static_cast<double>(Bits(count, true)) * scale; }
    int Int(int count) { return static_cast<int>(Bits(count)); }
    std::wstring Name()
    {
        const int characters = Int(5);
        if (!m_Ok || m_Position + 8 * characters > m_Limit) {
            m_Ok = false;
            return {};
        }
        return CRTCMTransformaitonMessages::ReadString(m_Buffer, m_Position, 8 * characters, characters);
    }

private:
    const BYTE* m_Buffer;
    std::int64_t m_Position;
    std::int64_t m_Limit;
    bool m_Ok = true;
};

bool ReadDatum(FieldReader& r, bool badekas, RtcmDatumFields& f)
{
    f.SourceName = r.Name();
    f.TargetName = r.Name();
    f.SystemId = r.Int(8);
    const int utilized = r.Int(10);
    f.UtilizedMessages = 0;
    for (int bit = 0; bit < 5; ++bit)
        if (utilized & (1 << bit))
            f.UtilizedMessages |= kRtcm1023 << bit;
    f.PlateNumber = r.Int(5);
    f.ComputationIndicator = r.Int(4);
    f.HeightIndicator = r.Int(2);
    f.LatitudeV = r.S(19, 2);
    f.LongitudeV = r.S(20, 2);
    f.ExtentLatitudeV = r.U(14, 2);
    f.ExtentLongitudeV = r.U(14, 2);
    f.dX = r.S(23, 0.001);
    f.dY = r.S(23, 0.001);
    f.dZ = r.S(23, 0.001);
    f.R1 = r.S(32, 0.00002);
    f.R2 = r.S(32, 0.00002);
    f.R3 = r.S(32, 0.00002);
    f.dS = r.S(25, 0.00001);
    if (badekas) {
        f.XP = r.S(35, 0.001);
        f.YP = r.S(35, 0.001);
        f.ZP = r.S(35, 0.001);
    }
    f.SourceA = r.U(24, 0.001) + 6370000.0;
    f.SourceB = r.U(25, 0.001) + 6350000.0;
    f.TargetA = r.U(24, 0.001) + 6370000.0;
    f.TargetB = r.U(25, 0.001) + 6350000.0;
    f.HorizontalQuality = r.Int(3);
    f.VerticalQuality = r.Int(3);
    return r.Ok();
}

bool ReadResiduals(FieldReader& r, bool plane, RtcmResidualFields& f)
{
    f.SystemId = r.Int(8);
    f.HorizontalShift = r.Int(1);
    f.VerticalShift = r.Int(1);
    if (plane) {
        f.Origin1 = r.S(25, 10);
        f.Origin2 = r.U(26, 10);
        f.Spacing1 = r.U(12, 10);
        f.Spacing2 = r.U(12, 10);
        f.MeanShift1 = r.S(10, 0.01);
        f.MeanShift2 = r.S(10, 0.01);
    } else {
        f.Origin1 = r.S(21, 0.5);
        f.Origin2 = r.S(22, 0.5);
        f.Spacing1 = r.U(12, 0.5);
        f.Spacing2 = r.U(12, 0.5);
        f.MeanShift1 = r.S(8, 0.001);
        f.MeanShift2 = r.S(8, 0.001);
    }
    f.MeanHeightShift = r.S(15, 0.01);
    const double horizontalScale = plane ? 0.001 : 0.00003;
    f.Residuals1.resize(16);
    f.Residuals2.resize(16);
    f.HeightResiduals.resize(16);
    for (int i = 0; i < 16; ++i) {
        f.Residuals1[i] = r.S(9, horizontalScale);
        f.Residuals2[i] = r.S(9, horizontalScale);
        f.HeightResiduals[i] = r.S(9, 0.001);
    }
    f.HorizontalMethod = r.Int(2);
    f.VerticalMethod = r.Int(2);
    f.HorizontalQuality = r.Int(3);
    f.VerticalQuality = r.Int(3);
    f.Trailing = r.Int(6);
    return r.Ok();
}

bool ReadProjection(FieldReader& r, int message, RtcmProjectionFields& f)
{
    constexpr double kAngle = 1.1e-8;
    f.SystemId = r.Int(8);
    f.ProjectionType = r.Int(6);
    if (message == 1027)
        f.Rectification = r.Int(1);
    f.Latitude = r.S(34, kAngle);
    f.Longitude = r.S(35, kAngle);
    if (message == 1025) {
        f.Scale = (r.U(30, 0.00001) + 993000.0) * 0.000001;
    } else if (message == 1026) {
        f.Parallel1 = r.S(34, kAngle);
        f.Parallel2 = r.S(34, kAngle);
    } else {
        f.Azimuth = r.U(35, kAngle);
        f.SkewAngle = r.S(26, kAngle);
        f.Scale = r.U(30, 0.00001) + 993000.0;
    }
    f.Easting = r.U(36, 0.001);
    f.Northing = r.S(35, 0.001);
    return r.Ok();
}

} // namespace

// Hotine oblique Mercator by its projection centre and the azimuth of the
// initial line, grid origin at the centre, grid axes rotated by the azimuth
// (the rectified grid). The usual constants take the longitude of the
// natural origin from asin(G tan(gamma0)), whose argument tends to 1 as the
// azimuth tends to 90 degrees: there a rounding of 1e-16 in the argument
// moves that longitude by 1e-8 rad and every easting by a decimetre. Here
// the same angle comes from atan2(G sin(alpha), D |cos(alpha)|), its exact
// equivalent, which keeps full precision at any azimuth, 90 degrees included;
// the distance of the centre along the initial line likewise from
// atan2(sqrt(D^2 - 1), |cos(alpha)|).
class CRtcmObliqueMercator {
public:
    // Centre latitude, longitude and azimuth in degrees; ellipsoid a (metres)
    // and e; scale on the initial line; false easting and northing.
    CRtcmObliqueMercator(double latitude, double longitude, double azimuth, double scale, double a, double e,
                         double falseEasting, double falseNorthing)
        : m_E(e), m_FalseEasting(falseEasting), m_FalseNorthing(falseNorthing)
    {
        const double phiC = latitude * kRadians;
        const double alpha = azimuth * kRadians;
        const double es = e * e;
        const double sinPhi = std::sin(phiC), cosPhi = std::cos(phiC);
        const double con = 1.0 - es * sinPhi * sinPhi;
        m_B = std::sqrt(1.0 + es * std::pow(cosPhi, 4) / (1.0 - es));
        m_A = a * m_B * scale * std::sqrt(1.0 - es) / con;
        const double d = std::max(1.0, m_B * std::sqrt(1.0 - es) / (cosPhi * std::sqrt(con)));
        const double sign = phiC < 0.0 ? -1.0 : 1.0;
        const double root = std::sqrt(d * d - 1.0);        // sqrt(D^2 - 1)
        const double f = d + sign * root;                   // F
        const double g = sign * root;                       // G = (F - 1/F) / 2
        m_H = f * std::pow(Ts(phiC, sinPhi), m_B);
        const double sinAlpha = std::sin(alpha), cosAlpha = std::fabs(std::cos(alpha));
        m_SinGamma0 = sinAlpha / d;
        m_CosGamma0 = std::sqrt(std::max(0.0, d * d - sinAlpha * sinAlpha)) / d;
        m_Lambda0 = longitude * kRadians - std::atan2(g * sinAlpha, d * cosAlpha) / m_B;
        m_Uc = sign * (m_A / m_B) * std::atan2(root, cosAlpha);
        m_SinRotation = sinAlpha;
        m_CosRotation = std::cos(alpha);
    }

    // Latitude and longitude in degrees to easting and northing; false, and
    // both HUGE_VAL, for a point the projection cannot take (a pole, or on
    // the line 90 degrees from the initial line).
    bool Forward(double latitude, double longitude, double& easting, double& northing) const
    {
        easting = northing = HUGE_VAL;
        const double phi = latitude * kRadians;
        if (!(std::fabs(phi) < kHalfPi - 1e-10) || !std::isfinite(longitude))
            return false;
        const double q = m_H / std::pow(Ts(phi, std::sin(phi)), m_B);
        const double s = 0.5 * (q - 1.0 / q), t = 0.5 * (q + 1.0 / q);
        const double lambda = m_B * (longitude * kRadians - m_Lambda0);
        const double v = std::sin(lambda);
        const double uu = (s * m_SinGamma0 - v * m_CosGamma0) / t;
        if (!(std::fabs(uu) < 1.0))
            return false;
        const double vGrid = 0.5 * (m_A / m_B) * std::log((1.0 - uu) / (1.0 + uu));
        const double uGrid = (m_A / m_B) * std::atan2(s * m_CosGamma0 + v * m_SinGamma0, std::cos(lambda)) - m_Uc;
        easting = vGrid * m_CosRotation + uGrid * m_SinRotation + m_FalseEasting;
        northing = uGrid * m_CosRotation - vGrid * m_SinRotation + m_FalseNorthing;
        return std::isfinite(easting) && std::isfinite(northing);
    }

private:
    static constexpr double kHalfPi = 1.57079632679489661923;
    static constexpr double kRadians = kHalfPi / 90.0;

    // t of the conformal latitude: tan(pi/4 - phi/2) / ((1 - e sin phi) / (1 + e sin phi))^(e/2)
    double Ts(double phi, double sinPhi) const
    {
        const double es = m_E * sinPhi;
        return std::tan(0.5 * (kHalfPi - phi)) / std::pow((1.0 - es) / (1.0 + es), 0.5 * m_E);
    }

    double m_E;
    double m_FalseEasting, m_FalseNorthing;
    double m_A = 0, m_B = 0, m_H = 0;
    double m_SinGamma0 = 0, m_CosGamma0 = 1;
    double m_Lambda0 = 0, m_Uc = 0;
    double m_SinRotation = 0, m_CosRotation = 1;
};

// A PROJ operation made once with its own context and used under a lock:
// a PJ and its context serve one thread at a time.
class CRtcmLibraryOperation {
public:
    // The 1027 projection, computed here rather than by PROJ.
    explicit CRtcmLibraryOperation(std::unique_ptr<CRtcmObliqueMercator> oblique)
        : m_Library(nullptr), m_Context(nullptr), m_Operation(nullptr), m_Oblique(std::move(oblique))
    {
    }
    static std::unique_ptr<CRtcmLibraryOperation> Create(const std::string& definition)
    {
        const geoframe::ProjFunctions* library = geoframe::Proj();
        if (!library)
            return nullptr;
        PJ_CONTEXT* context = library->context_create();
        if (!context)
            return nullptr;
        library->log_level(context, PJ_LOG_NONE);
        PJ* operation = library->create(context, definition.c_str());
        if (!operation) {
            library->context_destroy(context);
            return nullptr;
        }
        return std::unique_ptr<CRtcmLibraryOperation>(new CRtcmLibraryOperation(library, context, operation));
    }
    ~CRtcmLibraryOperation()
    {
        if (m_Operation)
            m_Library->destroy(m_Operation);
        if (m_Context)
            m_Library->context_destroy(m_Context);
    }
    // x, y, z in and out; false when the operation failed (the output is
    // what PROJ gave, HUGE_VAL for a point it cannot convert).
    bool Forward(double& x, double& y, double& z) const
    {
        if (m_Oblique)   // longitude, latitude in; easting, northing out
            return m_Oblique->Forward(y, x, x, y);
        std::lock_guard<std::mutex> lock(m_Lock);
        PJ_COORD in = geoframe::ProjCoord(x, y, z, 0);
        m_Library->errno_reset(m_Operation);
        const PJ_COORD out = m_Library->trans(m_Operation, PJ_FWD, in);
        x = out.xyzt.x;
        y = out.xyzt.y;
        z = out.xyzt.z;
        return m_Library->errno_of(m_Operation) == 0 && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
    }

private:
    CRtcmLibraryOperation(const geoframe::ProjFunctions* library, PJ_CONTEXT* context, PJ* operation)
        : m_Library(library), m_Context(context), m_Operation(operation)
    {
    }
    const geoframe::ProjFunctions* m_Library;
    PJ_CONTEXT* m_Context;
    PJ* m_Operation;
    std::unique_ptr<CRtcmObliqueMercator> m_Oblique;
    mutable std::mutex m_Lock;
};

// ---------------------------------------------------------------- 1021/1022

CRTCM1021::CRTCM1021() = default;
CRTCM1021::~CRTCM1021() = default;

void CRTCM1021::Reset()
{
    m_Valid = 0;
    m_TransformationText.clear();
    m_Fields = RtcmDatumFields{};
    m_Transformation.reset();
}

int CRTCM1021::Setup(const RtcmDatumFields& fields)
{
    Reset();
    m_Fields = fields;
    const int indicator = fields.ComputationIndicator;
    if (!KnowsIndicator(indicator))
        return 0;
    static constexpr UINT kTexts[] = {kTextHelmertPositionVector, kTextHelmertCoordinateFrame, kTextMolodenskyBadekas,
                                      kTextMolodenskyBadekasTen};
    m_TransformationText = Text(kTexts[indicator]);
    // Geodetic (degrees) on the source ellipsoid, earth-centred, the broadcast
    // parameters forward, back to geodetic on the target ellipsoid.
    std::string shift = " +x=" + Number(fields.dX) + " +y=" + Number(fields.dY) + " +z=" + Number(fields.dZ) +
                        " +rx=" + Number(fields.R1) + " +ry=" + Number(fields.R2) + " +rz=" + Number(fields.R3) +
                        " +s=" + Number(fields.dS);
    std::string step;
    if (indicator == 0)
        step = "+proj=helmert" + shift + " +convention=position_vector";
    else if (indicator == 1)
        step = "+proj=helmert" + shift + " +convention=coordinate_frame";
    else
        step = "+proj=molobadekas" + shift + " +px=" + Number(fields.XP) + " +py=" + Number(fields.YP) +
               " +pz=" + Number(fields.ZP) + " +convention=coordinate_frame";
    const std::string definition = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad"
                                   " +step +proj=cart +a=" + Number(fields.SourceA) + " +b=" + Number(fields.SourceB) +
                                   " +step " + step + " +step +inv +proj=cart +a=" + Number(fields.TargetA) +
                                   " +b=" + Number(fields.TargetB) +
                                   " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
    m_Transformation = CRtcmLibraryOperation::Create(definition);
    m_Valid = m_Transformation ? 1 : 0;
    return m_Valid;
}

int CRTCM1021::Transform(double& latitude, double& longitude, double& height, double& targetA, double& targetB,
                         int& heightIndicator) const
{
    if (!m_Valid || !m_Transformation)
        return 0;
    heightIndicator = m_Fields.HeightIndicator;
    targetA = m_Fields.TargetA;
    targetB = m_Fields.TargetB;
    double x = longitude, y = latitude, z = height;
    const bool done = m_Transformation->Forward(x, y, z);
    longitude = x;
    latitude = y;
    height = z;
    return done ? 1 : 0;
}

// ---------------------------------------------------------------- 1023/1024

void CRTCM1023::Reset()
{
    m_Valid = 0;
    m_Fields = RtcmResidualFields{};
    m_Grid.SetGrid(0, 0, 0, 0);
}

int CRTCM1023::Setup(const RtcmResidualFields& fields)
{
    Reset();
    m_Fields = fields;
    m_Grid.SetGrid(fields.Origin2, fields.Origin1, fields.Spacing2, fields.Spacing1);
    m_Valid = 1;
    return 1;
}

int CRTCM1023::Interpolate(double first, double second, double& horizontal1, double& horizontal2,
                           double& vertical) const
{
    // x east, y north: arc seconds for the ellipsoidal grid, metres for the plane one.
    const double x = m_Plane ? second : 3600.0 * second;
    const double y = m_Plane ? first : 3600.0 * first;
    int result = 1;
    if (m_Fields.HorizontalShift == 1) {
        double v1 = 0, v2 = 0;
        if (!m_Grid.Interpolate(m_Fields.HorizontalMethod, x, y, m_Fields.Residuals1, v1) ||
            !m_Grid.Interpolate(m_Fields.HorizontalMethod, x, y, m_Fields.Residuals2, v2))
            return 0;
        v1 += m_Fields.MeanShift1;
        v2 += m_Fields.MeanShift2;
        if (!m_Plane) {
            v1 /= 3600.0;
            v2 /= 3600.0;
        }
        horizontal1 = v1;
        horizontal2 = v2;
    }
    if (m_Fields.VerticalShift == 1) {
        double v = 0;
        result = m_Grid.Interpolate(m_Fields.VerticalMethod, x, y, m_Fields.HeightResiduals, v);
        if (result)
            vertical = v + m_Fields.MeanHeightShift;
    }
    return result;
}

// ---------------------------------------------------------------- 1025-1027

CRTCM1025::CRTCM1025(int message) : m_Message(message) {}
CRTCM1025::~CRTCM1025() = default;

void CRTCM1025::Reset()
{
    m_Valid = 0;
    m_ProjectionText.clear();
    m_Fields = RtcmProjectionFields{};
    std::lock_guard<std::mutex> lock(m_CacheLock);
    m_Projection.reset();
    m_CachedE = -1;
}

int CRTCM1025::Setup(const RtcmProjectionFields& fields)
{
    Reset();
    m_Fields = fields;
    const int type = fields.ProjectionType;
    if (m_Message == 1025 && type == 1)
        m_ProjectionText = Text(kTextTransverseMercator);
    else if (m_Message == 1026 && type == 3)
        m_ProjectionText = Text(kTextLambertOneParallel);
    else if (m_Message == 1026 && type == 4)
        m_ProjectionText = Text(kTextLambertTwoParallels);
    else if (m_Message == 1027 && type == 7)
        m_ProjectionText = Text(kTextObliqueMercator);
    else
        return 0;
    m_Valid = 1;
    return 1;
}

int CRTCM1025::Project(double latitude, double longitude, double a, double e, double& northing,
                       double& easting) const
{
    if (!m_Valid)
        return 0;
    const RtcmProjectionFields& f = m_Fields;
    std::lock_guard<std::mutex> lock(m_CacheLock);
    if (!m_Projection || m_CachedA != a || m_CachedE != e) {
        std::string p;
        if (m_Message == 1027)
            m_Projection = std::make_unique<CRtcmLibraryOperation>(std::make_unique<CRtcmObliqueMercator>(
                f.Latitude, f.Longitude, f.Azimuth, f.Scale / 1000000.0, a, e, f.Easting, f.Northing));
        else if (m_Message == 1025)
            p = "+proj=tmerc +lat_0=" + Number(f.Latitude) + " +lon_0=" + Number(f.Longitude) +
                " +k_0=" + Number(f.Scale);
        else if (f.ProjectionType == 4)
            p = "+proj=lcc +lat_1=" + Number(f.Parallel1) + " +lat_2=" + Number(f.Parallel2) +
                " +lat_0=" + Number(f.Latitude) + " +lon_0=" + Number(f.Longitude);
        else   // one standard parallel through the false origin, scale 1
            p = "+proj=lcc +lat_1=" + Number(f.Latitude) + " +lat_0=" + Number(f.Latitude) +
                " +lon_0=" + Number(f.Longitude) + " +k_0=1";
        if (m_Message != 1027)
            m_Projection = CRtcmLibraryOperation::Create("+proj=pipeline +step +proj=unitconvert +xy_in=deg "
                                                         "+xy_out=rad +step " + p + " +x_0=" + Number(f.Easting) +
                                                         " +y_0=" + Number(f.Northing) + " +a=" + Number(a) +
                                                         " +e=" + Number(e));
        m_CachedA = a;
        m_CachedE = e;
        if (!m_Projection)
            return 0;
    }
    double x = longitude, y = latitude, z = 0;
    const bool done = m_Projection->Forward(x, y, z);
    easting = x;
    northing = y;
    return done ? 1 : 0;
}

// ---------------------------------------------------------------- container

CRTCMTransformaitonMessages::CRTCMTransformaitonMessages() : m_Held(std::make_shared<const Held>()) {}

CRTCMTransformaitonMessages::~CRTCMTransformaitonMessages() = default;

DWORD CRTCMTransformaitonMessages::Crc24Q(const BYTE* bytes, int length)
{
    DWORD crc = 0;
    for (int i = 0; i < length; ++i)
        crc = ((crc << 8) & 0xFFFFFF) ^ kCrcTable[((crc >> 16) ^ bytes[i]) & 0xFF];
    return crc;
}

std::int64_t CRTCMTransformaitonMessages::ReadBits(const BYTE* buffer, std::int64_t& position, int bitCount,
                                                   bool isSigned)
{
    std::uint64_t value = 0;
    std::int64_t p = position;
    int left = bitCount;
    while (left > 0) {
        const int inByte = 8 - static_cast<int>(p & 7);
        const int take = std::min(inByte, left);
        const unsigned byte = buffer[p >> 3];
        value = (value << take) | ((byte >> (inByte - take)) & ((1u << take) - 1));
        p += take;
        left -= take;
    }
    position = p;
    if (isSigned && bitCount > 0 && (value >> (bitCount - 1)) & 1)
        return static_cast<std::int64_t>(value) - (std::int64_t{1} << bitCount);
    return static_cast<std::int64_t>(value);
}

std::wstring CRTCMTransformaitonMessages::ReadString(const BYTE* buffer, std::int64_t& position, int bitCount,
                                                     int characters)
{
    std::wstring text;
    text.reserve(static_cast<std::size_t>(std::max(characters, 0)));
    for (int i = 0; i < characters && 8 * i < bitCount; ++i)
        text.push_back(static_cast<wchar_t>(ReadBits(buffer, position, 8, false)));   // Latin-1
    return text;
}

int CRTCMTransformaitonMessages::AddData(const BYTE* bytes, int count)
{
    if (!bytes || count <= 0)
        return 1;
    std::lock_guard<std::mutex> lock(m_BufferLock);
    if (count >= kBufferSize) {
        std::memcpy(m_Buffer, bytes + count - kBufferSize, kBufferSize);
        m_Count = kBufferSize;
    } else {
        if (m_Count + count > kBufferSize) {
            const int drop = m_Count + count - kBufferSize;
            std::memmove(m_Buffer, m_Buffer + drop, static_cast<std::size_t>(m_Count - drop));
            m_Count -= drop;
        }
        std::memcpy(m_Buffer + m_Count, bytes, static_cast<std::size_t>(count));
        m_Count += count;
    }
    int result = 1;
    int at = 0;
    while (at < m_Count) {
        if (m_Buffer[at] != kPreamble) {
            // Not a frame start: drop up to the next preamble.
            const BYTE* next = static_cast<const BYTE*>(std::memchr(m_Buffer + at, kPreamble, m_Count - at));
            at = next ? static_cast<int>(next - m_Buffer) : m_Count;
            result = 0;
            continue;
        }
        if (m_Count - at < kHeader)
            break;
        const int length = ((m_Buffer[at + 1] & 0x03) << 8) | m_Buffer[at + 2];
        const int frame = kHeader + length + kCrc;
        if (m_Count - at < frame)
            break;   // wait for the rest
        const BYTE* p = m_Buffer + at;
        const DWORD crc = (static_cast<DWORD>(p[kHeader + length]) << 16) |
                          (static_cast<DWORD>(p[kHeader + length + 1]) << 8) | p[kHeader + length + 2];
        if (Crc24Q(p, kHeader + length) != crc) {
            // A damaged frame or a preamble byte inside other data.
            ++at;
            result = 0;
            continue;
        }
        ++m_Frames;
        const int type = length >= 2 ? (p[kHeader] << 4) | (p[kHeader + 1] >> 4) : 0;
        if (OnFrame)
            OnFrame(type, p, frame);
        if (type >= 1021 && type <= 1027)
            DecodeMessage(type, 36, p, kHeader + length);
        at += frame;
    }
    if (at > 0) {
        std::memmove(m_Buffer, m_Buffer + at, static_cast<std::size_t>(m_Count - at));
        m_Count -= at;
    }
    return result;
}

int CRTCMTransformaitonMessages::DecodeMessage(int messageNumber, std::int64_t startBit, const BYTE* buffer,
                                               int length)
{
    if (messageNumber < 1021 || messageNumber > 1027)
        return 1;
    if (!buffer || length <= 0)
        return 0;
    const int index = messageNumber - 1021;
    std::lock_guard<std::mutex> decode(m_DecodeLock);
    // The same bytes as the last message of this type decoded: nothing to change.
    std::vector<BYTE>& last = m_LastBody[index];
    if (m_LastStart[index] == startBit && last.size() == static_cast<std::size_t>(length) &&
        std::memcmp(last.data(), buffer, last.size()) == 0)
        return 1;

    FieldReader reader(buffer, startBit, std::int64_t{length} * 8);
    const std::shared_ptr<const Held> current = Snapshot();
    std::shared_ptr<Held> next;
    int valid = 0;
    // A valid message of the same system id stays; anything else is built
    // apart and replaces it in a copy of the held set.
    auto accept = [&](auto member, const auto& fields, auto make) {
        const auto& held = (*current).*member;
        if (held && held->m_Valid && held->m_Fields.SystemId == fields.SystemId)
            return;
        auto fresh = make();
        valid = fresh->Setup(fields);
        next = std::make_shared<Held>(*current);
        (*next).*member = std::move(fresh);
    };
    switch (messageNumber) {
    case 1021:
    case 1022: {
        RtcmDatumFields f;
        if (!ReadDatum(reader, messageNumber == 1022, f))
            return 0;
        if (messageNumber == 1021)
            accept(&Held::M1021, f, [] { return std::make_shared<CRTCM1021>(); });
        else
            accept(&Held::M1022, f, [] { return std::make_shared<CRTCM1022>(); });
        break;
    }
    case 1023:
    case 1024: {
        RtcmResidualFields f;
        if (!ReadResiduals(reader, messageNumber == 1024, f))
            return 0;
        if (messageNumber == 1023)
            accept(&Held::M1023, f, [] { return std::make_shared<CRTCM1023>(); });
        else
            accept(&Held::M1024, f, [] { return std::make_shared<CRTCM1024>(); });
        break;
    }
    default: {
        RtcmProjectionFields f;
        if (!ReadProjection(reader, messageNumber, f))
            return 0;
        if (messageNumber == 1025)
            accept(&Held::M1025, f, [] { return std::make_shared<CRTCM1025>(); });
        else if (messageNumber == 1026)
            accept(&Held::M1026, f, [] { return std::make_shared<CRTCM1026>(); });
        else
            accept(&Held::M1027, f, [] { return std::make_shared<CRTCM1027>(); });
        break;
    }
    }
    last.assign(buffer, buffer + length);
    m_LastStart[index] = startBit;
    if (next) {
        if (valid)
            next->Presence |= DWORD{1} << index;
        Publish(std::move(next));
    }
    return 1;
}

void CRTCMTransformaitonMessages::Reset()
{
    std::lock_guard<std::mutex> decode(m_DecodeLock);
    for (auto& body : m_LastBody)
        body.clear();
    Publish(std::make_shared<const Held>());
}

void CRTCMTransformaitonMessages::Publish(std::shared_ptr<const Held> held)
{
    std::shared_ptr<const Held> old;
    {
        std::lock_guard<std::mutex> lock(m_HeldLock);
        old = std::move(m_Held);
        m_Held = std::move(held);
    }
    // The replaced set goes when its last reader lets go, outside the lock.
}

std::shared_ptr<const CRTCMTransformaitonMessages::Held> CRTCMTransformaitonMessages::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_HeldLock);
    return m_Held;
}

int CRTCMTransformaitonMessages::GetFrameCount() const
{
    std::lock_guard<std::mutex> lock(m_BufferLock);
    return m_Frames;
}

int CRTCMTransformaitonMessages::GetBufferedCount() const
{
    std::lock_guard<std::mutex> lock(m_BufferLock);
    return m_Count;
}

// ---------------------------------------------------------------- texts

namespace {

using Held = CRTCMTransformaitonMessages::Held;

template <typename T>
bool IsHeld(const Held& held, DWORD bit, const std::shared_ptr<const T>& message)
{
    return (held.Presence & bit) && message && message->m_Valid == 1;
}

// The held datum message: the 1021, else the 1022.
const CRTCM1021* HeldDatum(const Held& held)
{
    if (IsHeld(held, kRtcm1021, held.M1021))
        return held.M1021.get();
    if (IsHeld(held, kRtcm1022, held.M1022))
        return held.M1022.get();
    return nullptr;
}

bool Utilized(const Held& held, DWORD flags)
{
    const CRTCM1021* datum = HeldDatum(held);
    return datum && datum->m_Fields.UtilizedMessages != 0 &&
           (static_cast<DWORD>(datum->m_Fields.UtilizedMessages) & flags) == flags;
}

std::wstring ResidualText(const Held& held, bool vertical)
{
    auto describe = [&](const CRTCM1023& grid, const wchar_t* tag) {
        const int shift = vertical ? grid.m_Fields.VerticalShift : grid.m_Fields.HorizontalShift;
        return shift == 1 ? Text(kTextResidualGrid) + tag : Text(kTextNone);
    };
    if (IsHeld(held, kRtcm1023, held.M1023))
        return describe(*held.M1023, L" (1023)");
    if (IsHeld(held, kRtcm1024, held.M1024))
        return describe(*held.M1024, L" (1024)");
    if (HeldDatum(held) && !Utilized(held, kRtcm1023) && !Utilized(held, kRtcm1024))
        return Text(kTextNone);
    return Text(kTextNotReceived);
}

} // namespace

bool CRTCMTransformaitonMessages::IsMessageUtilized(DWORD flags) const
{
    return Utilized(*Snapshot(), flags);
}

std::wstring CRTCMTransformaitonMessages::GetTargetName() const
{
    const auto held = Snapshot();
    const CRTCM1021* datum = HeldDatum(*held);
    return datum ? datum->m_Fields.TargetName : Text(kTextNotReceived);
}

std::wstring CRTCMTransformaitonMessages::GetDatumText() const
{
    const auto held = Snapshot();
    if (IsHeld(*held, kRtcm1021, held->M1021))
        return held->M1021->m_TransformationText + L" (1021)";
    if (IsHeld(*held, kRtcm1022, held->M1022))
        return held->M1022->m_TransformationText + L" (1022)";
    return Text(kTextNotReceived);
}

std::wstring CRTCMTransformaitonMessages::GetHorizontalResidualText() const
{
    return ResidualText(*Snapshot(), false);
}

std::wstring CRTCMTransformaitonMessages::GetVerticalResidualText() const
{
    return ResidualText(*Snapshot(), true);
}

std::wstring CRTCMTransformaitonMessages::GetProjectionText() const
{
    const auto held = Snapshot();
    if (IsHeld(*held, kRtcm1025, held->M1025))
        return held->M1025->m_ProjectionText + L" (1025)";
    if (IsHeld(*held, kRtcm1026, held->M1026))
        return held->M1026->m_ProjectionText + L" (1026)";
    if (IsHeld(*held, kRtcm1027, held->M1027))
        return held->M1027->m_ProjectionText + L" (1027)";
    if (HeldDatum(*held) && !Utilized(*held, kRtcm1025) && !Utilized(*held, kRtcm1026) &&
        !Utilized(*held, kRtcm1027))
        return Text(kTextNone);
    return Text(kTextNotReceived);
}

bool CRTCMTransformaitonMessages::IsAvailable(const RtcmSwitches& switches) const
{
    const auto held = Snapshot();
    const bool datum = HeldDatum(*held) != nullptr;
    if ((switches.UseTransformation || switches.UseProjection) && !datum)
        return false;
    if (switches.UseProjection && !IsHeld(*held, kRtcm1025, held->M1025) &&
        !IsHeld(*held, kRtcm1026, held->M1026) && !IsHeld(*held, kRtcm1027, held->M1027))
        return false;
    if (switches.UseGeoid) {
        const bool heights = (IsHeld(*held, kRtcm1023, held->M1023) && held->M1023->m_Fields.VerticalShift == 1) ||
                             (IsHeld(*held, kRtcm1024, held->M1024) && held->M1024->m_Fields.VerticalShift == 1);
        if (!heights)
            return false;
    }
    return switches.UseTransformation || switches.UseProjection || switches.UseGeoid;
}

// ---------------------------------------------------------------- the six steps

double CRTCMTransformaitonMessages::GetEccentricity(double a, double b)
{
    const double f = 1.0 - b / a;
    return std::sqrt(2.0 * f - f * f);
}

int CRTCMTransformaitonMessages::ApplyDatum(const Held& held, double& latitude, double& longitude, double& height)
{
    const double inputHeight = height;
    const CRTCM1021* datum = (held.Presence & kRtcm1021) ? held.M1021.get()
                             : (held.Presence & kRtcm1022) ? static_cast<const CRTCM1021*>(held.M1022.get())
                                                           : nullptr;
    if (!datum)
        return 0;
    double a = 0, b = 0;
    int heightIndicator = 0;
    if (!datum->Transform(latitude, longitude, height, a, b, heightIndicator))
        return 0;
    if (heightIndicator == 0 || heightIndicator == 2)
        height = inputHeight;
    return 1;
}

int CRTCMTransformaitonMessages::ApplyEllipsoidalResiduals(const Held& held, double& latitude, double& longitude)
{
    if (!(held.Presence & kRtcm1023) || !held.M1023)
        return 1;
    double dLatitude = 0, dLongitude = 0, vertical = 0;
    if (!held.M1023->m_Valid || !held.M1023->Interpolate(latitude, longitude, dLatitude, dLongitude, vertical))
        return 0;
    latitude += dLatitude;
    longitude += dLongitude;
    return 1;
}

int CRTCMTransformaitonMessages::ApplyProjection(const Held& held, double latitude, double longitude,
                                                 double& northing, double& easting)
{
    const CRTCM1021* datum = (held.Presence & kRtcm1021) ? held.M1021.get()
                             : (held.Presence & kRtcm1022) ? static_cast<const CRTCM1021*>(held.M1022.get())
                                                           : nullptr;
    if (!datum)
        return 0;
    const double a = datum->m_Fields.TargetA;
    const double e = GetEccentricity(a, datum->m_Fields.TargetB);
    const CRTCM1025* projection = (held.Presence & kRtcm1025)   ? held.M1025.get()
                                  : (held.Presence & kRtcm1026) ? static_cast<const CRTCM1025*>(held.M1026.get())
                                  : (held.Presence & kRtcm1027) ? static_cast<const CRTCM1025*>(held.M1027.get())
                                                                : nullptr;
    if (!projection)
        return 0;
    return projection->Project(latitude, longitude, a, e, northing, easting);
}

int CRTCMTransformaitonMessages::ApplyPlaneResiduals(const Held& held, double& northing, double& easting)
{
    if (!(held.Presence & kRtcm1024) || !held.M1024)
        return 1;
    double dNorthing = 0, dEasting = 0, vertical = 0;
    if (!held.M1024->m_Valid || !held.M1024->Interpolate(northing, easting, dNorthing, dEasting, vertical))
        return 0;
    northing += dNorthing;
    easting += dEasting;
    return 1;
}

namespace {

int HeightResidual(const Held& held, DWORD bit, const CRTCM1023* grid, double first, double second, double& value)
{
    if (!(held.Presence & bit) || !grid || !grid->m_Valid || grid->m_Fields.VerticalShift != 1)
        return 0;
    double h1 = 0, h2 = 0, vertical = 0;
    if (!grid->Interpolate(first, second, h1, h2, vertical))
        return 0;
    value = vertical;
    return 1;
}

} // namespace

int CRTCMTransformaitonMessages::GetEllipsoidalHeightResidual(const Held& held, double latitude, double longitude,
                                                              double& value)
{
    return HeightResidual(held, kRtcm1023, held.M1023.get(), latitude, longitude, value);
}

int CRTCMTransformaitonMessages::GetPlaneHeightResidual(const Held& held, double northing, double easting,
                                                        double& value)
{
    return HeightResidual(held, kRtcm1024, held.M1024.get(), northing, easting, value);
}

int CRTCMTransformaitonMessages::ConvertToGrid(const Held& held, double latitude, double longitude, double height,
                                               const RtcmSwitches& switches, const RtcmLibraryConversion& library,
                                               RtcmGrid& grid)
{
    grid = RtcmGrid{};
    auto fail = [&](RtcmFailure failure) {
        grid.Failure = failure;
        return 0;
    };
    if (switches.UseTransformation) {
        if (ApplyDatum(held, latitude, longitude, height) != 1)
            return fail(RtcmFailure::Datum);
        if (!ApplyEllipsoidalResiduals(held, latitude, longitude))
            return fail(RtcmFailure::HorizontalShift);
    }
    double northing = 0, easting = 0;
    if (switches.UseProjection) {
        if (ApplyProjection(held, latitude, longitude, northing, easting) != 1)
            return fail(RtcmFailure::Projection);
    } else if (!library || !library(latitude, longitude, height, northing, easting)) {
        return fail(library ? RtcmFailure::Library : RtcmFailure::Projection);
    }
    if (switches.UseTransformation && !ApplyPlaneResiduals(held, northing, easting))
        return fail(RtcmFailure::HorizontalShift);
    grid.Latitude = latitude;
    grid.Longitude = longitude;
    grid.Height = height;
    grid.Northing = northing;
    grid.Easting = easting;
    if (switches.UseGeoid) {
        double first = 0, second = 0;
        const int ellipsoidal = GetEllipsoidalHeightResidual(held, latitude, longitude, first);
        const int plane = GetPlaneHeightResidual(held, northing, easting, second);
        if (!PickUndulation(ellipsoidal, first, plane, second, grid.Undulation))
            return fail(RtcmFailure::Undulation);
        grid.HasUndulation = true;
    }
    grid.Elevation = grid.Height - grid.Undulation;
    return 1;
}

bool CRTCMTransformaitonMessages::PickUndulation(int ellipsoidal, double first, int plane, double second,
                                                 double& undulation)
{
    if (ellipsoidal == 0 && plane == 0)
        return false;
    undulation = ellipsoidal == 1 ? first : plane == 1 ? second : 0.0;
    return true;
}

int CRTCMTransformaitonMessages::ApplyDatum(double& latitude, double& longitude, double& height) const
{
    return ApplyDatum(*Snapshot(), latitude, longitude, height);
}

int CRTCMTransformaitonMessages::ApplyEllipsoidalResiduals(double& latitude, double& longitude) const
{
    return ApplyEllipsoidalResiduals(*Snapshot(), latitude, longitude);
}

int CRTCMTransformaitonMessages::ApplyProjection(double latitude, double longitude, double& northing,
                                                 double& easting) const
{
    return ApplyProjection(*Snapshot(), latitude, longitude, northing, easting);
}

int CRTCMTransformaitonMessages::ApplyPlaneResiduals(double& northing, double& easting) const
{
    return ApplyPlaneResiduals(*Snapshot(), northing, easting);
}

int CRTCMTransformaitonMessages::GetEllipsoidalHeightResidual(double latitude, double longitude,
                                                              double& value) const
{
    return GetEllipsoidalHeightResidual(*Snapshot(), latitude, longitude, value);
}

int CRTCMTransformaitonMessages::GetPlaneHeightResidual(double northing, double easting, double& value) const
{
    return GetPlaneHeightResidual(*Snapshot(), northing, easting, value);
}

int CRTCMTransformaitonMessages::ConvertToGrid(double latitude, double longitude, double height,
                                               const RtcmSwitches& switches, const RtcmLibraryConversion& library,
                                               RtcmGrid& grid) const
{
    return ConvertToGrid(*Snapshot(), latitude, longitude, height, switches, library, grid);
}
