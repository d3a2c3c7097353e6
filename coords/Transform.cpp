// The localisation model: control pairs, the similarity solve and step, the
// scale step, the time-dependent Helmert step and the published records.
#include "Transform.h"

#include "G2.h"
#include "G2Data.h"
#include "G2Time.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinTime.h"

#include <cmath>
#include <memory>

namespace {

const double kDaysToYears = 0.0027397260273972603;   // 1/365, also in leap years
const double kPi = 3.14159265358979323846;
const double kDegreesToRadians = kPi / 180.0;

enum : UINT { IDS_RESET_TITLE = 20412, IDS_RESET_QUESTION = 16579 };

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

double ToMetres(CSurveyUtility* util, double v)
{
    return util ? util->ConvertLength(v, 0, 1) : v;
}

double FromMetres(CSurveyUtility* util, double v)
{
    return util ? util->ConvertLength(v, 1, 0) : v;
}

CGPSPosition* OrJobConverter(CGPSPosition* converter)
{
    if (converter)
        return converter;
    CVLBaseApp* app = GetVLBaseApp();
    G2* manager = app ? app->GetG2() : nullptr;
    if (!manager)
        manager = G2::GetActive();
    return manager ? manager->GetPosition() : nullptr;
}

// Degrees into [0, 360).
double NormalizeDegrees(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    if (d >= 360.0)
        d = 0.0;
    return d;
}

struct SourcePoint {
    double x = 0.0, y = 0.0, z = 0.0;   // easting, northing, elevation (m)
};

// The grid source of a pair: kind 1 as stored, kind 0 through the converter.
bool SourceOf(const CCtrlPnt& pair, CGPSPosition* converter, SourcePoint& out)
{
    if (pair.Kind == CCtrlPnt::KIND_GRID) {
        out = {pair.Source_X, pair.Source_Y, pair.Source_Z};
        return true;
    }
    if (!converter)
        return false;
    double n = 0.0, e = 0.0, z = 0.0;
    if (converter->GeodeticToGrid(pair.Source_Y, pair.Source_X, pair.Source_Z, &n, &e, &z) == CGPSPosition::FAILED)
        return false;
    out = {e, n, z};
    return true;
}

} // namespace

// ---- Control pairs ---------------------------------------------------------------------

CCtrlPnt* CTransControl::GetAt(int index)
{
    return index >= 0 && index < GetCount() ? &m_Pairs[static_cast<size_t>(index)] : nullptr;
}

const CCtrlPnt* CTransControl::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? &m_Pairs[static_cast<size_t>(index)] : nullptr;
}

void CTransControl::AddCopy(CCtrlPnt* pair, int kind)
{
    if (!pair)
        return;
    pair->Kind = kind;
    m_Pairs.push_back(*pair);
}

void CTransControl::CopyFrom(const CTransControl* other)
{
    if (!other || other == this)
        return;
    m_Pairs = other->m_Pairs;
}

CCtrlPnt* CTransControl::FindById(const CString& id)
{
    for (CCtrlPnt& pair : m_Pairs)
        if (pair.ID == id)
            return &pair;
    return nullptr;
}

// ---- Similarity --------------------------------------------------------------------------

void CTransSimilarity::Reset(int kind)
{
    Calculate = 1;
    CalculateScale = kind == KIND_GNSS ? 1 : 0;
    OriginAtCentroid = kind == KIND_GNSS ? 1 : 0;
    CalculateSlope = 0;
    ResetParameters();
}

void CTransSimilarity::ResetParameters()
{
    OriginX = OriginY = 0.0;
    TransX = TransY = 0.0;
    Rotation = 0.0;
    Scale = 1.0;
    TransZ = 0.0;
    SlopeX = SlopeY = 0.0;
}

namespace {

// The similarity step with its scale k and the cosine and sine of -Rotation.
void Turn(const CTransSimilarity& m, double k, double c, double sn, double& x, double& y, double& z)
{
    CSurveyUtility* util = Util();
    const double dx = ToMetres(util, x) - m.OriginX;
    const double dy = ToMetres(util, y) - m.OriginY;
    x = FromMetres(util, k * (dx * c - dy * sn) + m.TransX);
    y = FromMetres(util, k * (dy * c + dx * sn) + m.TransY);
    if (z != Pnt::kUnset)
        z = FromMetres(util, ToMetres(util, z) + m.TransZ + m.SlopeX * dx + m.SlopeY * dy);
}

} // namespace

int CTransSimilarity::Apply(double& x, double& y, double& z, const CTransScale* scale) const
{
    const double theta = -Rotation * kDegreesToRadians;
    Turn(*this, scale ? Scale * scale->Combined() : Scale, std::cos(theta), std::sin(theta), x, y, z);
    return 0;
}

int CTransSimilarity::Solve(const CTransControl* list, CGPSPosition* converter)
{
    if (Calculate != 1 || !list || list->GetCount() < 1)
        return 0;
    ResetParameters();
    converter = OrJobConverter(converter);

    struct Pair {
        SourcePoint source;
        const CCtrlPnt* pair;
    };
    std::vector<Pair> pairs;
    pairs.reserve(static_cast<size_t>(list->GetCount()));
    for (int i = 0; i < list->GetCount(); ++i) {
        const CCtrlPnt* p = list->GetAt(i);
        Pair entry{{}, p};
        if (!SourceOf(*p, converter, entry.source)) {
            ResetParameters();
            return 1;
        }
        pairs.push_back(entry);
    }

    // Origin at the centroid of the horizontal sources.
    int a = 0;
    double sx = 0.0, sy = 0.0;
    for (const Pair& p : pairs) {
        if (p.pair->Use_Horizontal != 1)
            continue;
        ++a;
        sx += p.source.x;
        sy += p.source.y;
    }
    if (a > 0 && OriginAtCentroid == 1) {
        OriginX = sx / a;
        OriginY = sy / a;
    }

    // Vertical: mean shift or an inclined plane.
    int n = 0;
    double sdz = 0.0, sdx = 0.0, sdy = 0.0, sdx2 = 0.0, sdy2 = 0.0, sdxdy = 0.0, sdzdx = 0.0, sdzdy = 0.0;
    for (const Pair& p : pairs) {
        if (p.pair->Use_Vertical != 1)
            continue;
        ++n;
        const double dz = p.pair->Local_Z - p.source.z;
        const double dx = p.source.x - OriginX;
        const double dy = p.source.y - OriginY;
        sdz += dz;
        sdx += dx;
        sdy += dy;
        sdx2 += dx * dx;
        sdy2 += dy * dy;
        sdxdy += dx * dy;
        sdzdx += dz * dx;
        sdzdy += dz * dy;
    }
    if (n > 0) {
        TransZ = sdz / n;
        if (n >= 3 && CalculateSlope == 1) {
            const double u = 1.0 / sdx2;
            const double v = sdzdy - u * sdzdx * sdxdy;
            const double w = sdy2 - u * sdxdy * sdxdy;
            const double t = sdy - u * sdxdy * sdx;
            const double c = (sdz - u * sdzdx * sdx - t * v / w) / (n - u * sdx * sdx - t * t / w);
            const double slopeY = (v - c * t) / w;
            const double slopeX = u * (sdzdx - slopeY * sdxdy - c * sdx);
            // Sources on one line (w = 0) or on the origin's easting
            // (sum dx^2 = 0) leave the plane undetermined: mean shift.
            if (std::isfinite(c) && std::isfinite(slopeX) && std::isfinite(slopeY)) {
                TransZ = c;
                SlopeX = slopeX;
                SlopeY = slopeY;
            }
        }
    }

    // Horizontal: least squares in closed form about the centroid.
    if (a == 1) {
        for (const Pair& p : pairs) {
            if (p.pair->Use_Horizontal != 1)
                continue;
            TransX = p.pair->Local_X - (p.source.x - OriginX);
            TransY = p.pair->Local_Y - (p.source.y - OriginY);
        }
    } else if (a >= 2) {
        double px = 0.0, py = 0.0, qx = 0.0, qy = 0.0;
        for (const Pair& p : pairs) {
            if (p.pair->Use_Horizontal != 1)
                continue;
            px += p.source.x - OriginX;
            py += p.source.y - OriginY;
            qx += p.pair->Local_X;
            qy += p.pair->Local_Y;
        }
        px /= a, py /= a, qx /= a, qy /= a;
        double dot = 0.0, cross = 0.0, spp = 0.0;
        for (const Pair& p : pairs) {
            if (p.pair->Use_Horizontal != 1)
                continue;
            const double ux = p.source.x - OriginX - px, uy = p.source.y - OriginY - py;
            const double vx = p.pair->Local_X - qx, vy = p.pair->Local_Y - qy;
            dot += ux * vx + uy * vy;
            cross += ux * vy - uy * vx;
            spp += ux * ux + uy * uy;
        }
        // Sources closer together than a micrometre give no direction.
        if (!(spp > 1e-12 * a)) {
            ResetParameters();
            return 1;
        }
        const double theta = std::atan2(cross, dot);   // counter-clockwise
        double s = 1.0;
        if (CalculateScale == 1) {
            s = std::hypot(dot, cross) / spp;
            if (!(s > 0.0) || !std::isfinite(s)) {
                ResetParameters();
                return 1;
            }
        }
        const double c = std::cos(theta), sn = std::sin(theta);
        TransX = qx - s * (c * px - sn * py);
        TransY = qy - s * (sn * px + c * py);
        Rotation = NormalizeDegrees(-theta / kDegreesToRadians);
        Scale = s;
    }
    return 0;
}

// ---- Scale -----------------------------------------------------------------------------------

void CTransScale::ComputeFactors(CGPSPosition* converter)
{
    converter = OrJobConverter(converter);
    if (!converter)
        return;
    ScaleElev = converter->GetElevationFactor(Latitude, Longitude, Height);
    ScaleGrid = converter->GetInverseScaleFactor(Latitude, Longitude);
}

int CTransScale::EnsureBasePoint(CGPSPosition* converter)
{
    if (BasePointValid)
        return 1;
    converter = OrJobConverter(converter);
    double n = 0.0, e = 0.0, z = 0.0;
    if (!converter || converter->GeodeticToGrid(Latitude, Longitude, Height, &n, &e, &z) == CGPSPosition::FAILED) {
        BaseX = BaseY = BaseZ = 0.0;
        return 0;
    }
    BaseX = e;
    BaseY = n;
    BaseZ = z;
    BasePointValid = 1;
    return 1;
}

int CTransScale::Apply(double& x, double& y, double& z, CGPSPosition* converter)
{
    (void)z;
    const double k = Combined();
    if (k == 1.0)
        return 0;
    if (!EnsureBasePoint(converter))
        return 1;
    CSurveyUtility* util = Util();
    x = FromMetres(util, (ToMetres(util, x) - BaseX) * k + BaseX);
    y = FromMetres(util, (ToMetres(util, y) - BaseY) * k + BaseY);
    return 0;
}

// ---- Helmert ---------------------------------------------------------------------------------

double CTransHelmert::CurrentEpoch()
{
    COleDateTime when;
    bool haveFix = false;
    if (G2* manager = G2::GetActive()) {
        auto data = std::make_unique<G2Data>();
        if (manager->GetCurrentData(*data) == 1) {
            when = data->m_Position.GetTime();
            // A snapshot before the receiver's first dated fix holds the GPS
            // epoch (or no date): the clock's date then, not 1980 or year -1,
            // which would move the position by decades of rates.
            haveFix = when.GetStatus() == COleDateTime::valid && !(when == G2GpsEpoch());
        }
    }
    if (!haveFix)
        when = COleDateTime::GetCurrentTime();
    const int day = GetDayOfYear(when);
    const int year = day < 0 ? -1 : when.GetYear();
    return year + (day < 0 ? 0 : day) * kDaysToYears;
}

int CTransHelmert::Apply(double& latitude, double& longitude, double& height, int direction,
                         CGPSPosition& converter) const
{
    return ApplyAt(CurrentEpoch(), latitude, longitude, height, direction, converter);
}

int CTransHelmert::ApplyAt(double epoch, double& latitude, double& longitude, double& height, int direction,
                           CGPSPosition& converter) const
{
    double x = 0.0, y = 0.0, z = 0.0;
    if (converter.GeodeticToCartesian(latitude, longitude, height, &x, &y, &z) != CGPSPosition::CONVERTED)
        return 2;
    const double dt = epoch - ReferenceEpoch;
    const double w = direction == 1 ? -1.0 : 1.0;
    const double rx = (Rx + RateRx * dt) * w * kDegreesToRadians;
    const double ry = (Ry + RateRy * dt) * w * kDegreesToRadians;
    const double rz = (Rz + RateRz * dt) * w * kDegreesToRadians;
    const double k = (Scale + RateScale * dt) * w + 1.0;
    const double tx = (Tx + RateTx * dt) * w;
    const double ty = (Ty + RateTy * dt) * w;
    const double tz = (Tz + RateTz * dt) * w;
    // Coordinate-frame rotations.
    const double x2 = k * (x + rz * y - ry * z) + tx;
    const double y2 = k * (-rz * x + y + rx * z) + ty;
    const double z2 = k * (ry * x - rx * y + z) + tz;
    double la = 0.0, lo = 0.0, h = 0.0;
    if (converter.CartesianToGeodetic(x2, y2, z2, &la, &lo, &h) != CGPSPosition::CONVERTED)
        return 2;
    latitude = la;
    longitude = lo;
    height = h;
    return 0;
}

// ---- The localisation --------------------------------------------------------------------

CTransform::CTransform()
{
    Publish(Settings());
    m_RtsSimilarity.Reset(CTransSimilarity::KIND_RTS);
    ResetRecords();
}

CTransform::~CTransform() = default;

void CTransform::Publish(const Settings& settings)
{
    auto next = std::make_unique<Snapshot>();
    next->settings = settings;
    const double theta = -settings.Similarity.Rotation * kDegreesToRadians;
    next->cosine = std::cos(theta);
    next->sine = std::sin(theta);
    std::lock_guard<std::mutex> guard(m_WriteLock);
    m_Published.store(next.get(), std::memory_order_release);
    m_Snapshots.push_back(std::move(next));
}

CTransform::Settings CTransform::GetSettings() const
{
    return Current().settings;
}

int CTransform::GetMethod() const
{
    return Current().settings.Method;
}

CTransSimilarity CTransform::GetSimilarity() const
{
    return Current().settings.Similarity;
}

CTransHelmert CTransform::GetHelmert() const
{
    return Current().settings.Helmert;
}

CTransScale CTransform::GetScale() const
{
    return Current().settings.Scale;
}

void CTransform::SetSettings(const Settings& settings)
{
    Publish(settings);
}

void CTransform::SetMethod(int method)
{
    Settings s = GetSettings();
    s.Method = method;
    Publish(s);
}

void CTransform::SetSimilarity(const CTransSimilarity& similarity)
{
    Settings s = GetSettings();
    s.Similarity = similarity;
    Publish(s);
}

void CTransform::SetHelmert(const CTransHelmert& helmert)
{
    Settings s = GetSettings();
    s.Helmert = helmert;
    Publish(s);
}

void CTransform::SetScale(const CTransScale& scale)
{
    Settings s = GetSettings();
    s.Scale = scale;
    Publish(s);
}

bool CTransform::IsApplied() const
{
    const int method = GetMethod();
    return method == METHOD_SIMILARITY || method == METHOD_HELMERT;
}

int CTransform::TransformGrid(double& x, double& y, double& z, const CTransSimilarity* similarity,
                              const CTransScale* scale, CGPSPosition* converter)
{
    // One snapshot for the whole step, taken without waiting; the converter
    // is called without any lock of ours (it calls back into ApplyHelmert
    // under its own lock).
    const Snapshot& current = Current();
    const Settings& s = current.settings;
    switch (s.Method) {
    case METHOD_NONE:
    case METHOD_HELMERT: {
        const CTransScale& job = scale ? *scale : s.Scale;
        if (job.Combined() == 1.0)
            return TRANSFORM_DONE;
        CTransScale step = job;
        if (!step.BasePointValid) {
            if (!step.EnsureBasePoint(converter))
                return TRANSFORM_NO_BASE_POINT;
            // Keep the base point for later calls unless the job's records
            // were replaced meanwhile.
            if (!scale) {
                std::lock_guard<std::mutex> guard(m_WriteLock);
                if (m_Published.load(std::memory_order_relaxed) == &current) {
                    auto next = std::make_unique<Snapshot>(current);
                    next->settings.Scale = step;
                    m_Published.store(next.get(), std::memory_order_release);
                    m_Snapshots.push_back(std::move(next));
                }
            }
        }
        return step.Apply(x, y, z, converter) == 0 ? TRANSFORM_DONE : TRANSFORM_NO_BASE_POINT;
    }
    case METHOD_SIMILARITY: {
        if (similarity) {
            similarity->Apply(x, y, z, scale ? scale : &s.Scale);
            return TRANSFORM_DONE;
        }
        // The job's similarity with its turn worked out once per snapshot.
        const CTransSimilarity& m = s.Similarity;
        Turn(m, m.Scale * (scale ? scale->Combined() : s.Scale.Combined()), current.cosine, current.sine, x, y, z);
        return TRANSFORM_DONE;
    }
    default:
        return TRANSFORM_NOT_APPLICABLE;
    }
}

int CTransform::TransformGrid(Pnt& point)
{
    return TransformGrid(point.x, point.y, point.z);
}

int CTransform::ApplyHelmert(double& latitude, double& longitude, double& height, int direction,
                             CGPSPosition* converter) const
{
    const Settings& s = Current().settings;
    if (s.Method != METHOD_HELMERT)
        return 0;
    converter = OrJobConverter(converter);
    if (!converter)
        return 2;
    return s.Helmert.Apply(latitude, longitude, height, direction, *converter);
}

int CTransform::ComputeParameters(int method, CTransSimilarity* similarity, const CTransHelmert* helmert,
                                  const CTransControl* list, CGPSPosition* converter)
{
    (void)helmert;
    if (method == METHOD_OWN)
        method = GetMethod();
    switch (method) {
    case METHOD_NONE:
        return 0;
    case METHOD_SIMILARITY: {
        if (!list)
            list = &m_Control;
        if (similarity)
            return similarity->Solve(list, converter);
        CTransSimilarity solved = GetSimilarity();
        const int result = solved.Solve(list, converter);
        SetSimilarity(solved);
        return result;
    }
    case METHOD_HELMERT:
        return 4;
    default:
        return 3;
    }
}

void CTransform::ResetRecords()
{
    Settings fresh;
    fresh.Similarity.Reset(CTransSimilarity::KIND_GNSS);
    SetSettings(fresh);
    m_AllowPointAdjustment = 1;
    m_LoadedFromFile = 0;
    m_Control.DeleteAllListItems();
    m_RtsSimilarity.Reset(CTransSimilarity::KIND_RTS);
}

void CTransform::Reset(int ask, int write)
{
    bool reset = true;
    if (ask == 1) {
        CPrompt prompt(IDS_RESET_TITLE, nullptr, 4, 0);
        reset = prompt.AskTwoChoices(CString(CLoadStr(IDS_RESET_QUESTION)), 1, CString()) == 1;
    }
    if (reset) {
        ResetRecords();
        ++m_ResetCount;
    }
    if (write == 1)
        SaveJobFiles(1);
}

void CTransform::LocaliseOnPoint(const CString& id, const CString& description, double x, double y, double z,
                                 double latitude, double longitude, double height, int useScale, int useRotation)
{
    Reset(0, 0);
    CSurveyUtility* util = Util();
    CCtrlPnt pair;
    pair.ID = id;
    pair.Description = description;
    pair.Local_X = ToMetres(util, x);
    pair.Local_Y = ToMetres(util, y);
    pair.Local_Z = ToMetres(util, z);
    pair.Source_X = longitude;
    pair.Source_Y = latitude;
    pair.Source_Z = height;
    m_Control.AddCopy(&pair, CCtrlPnt::KIND_GEODETIC);

    CGPSPosition* converter = OrJobConverter(nullptr);
    Settings s = GetSettings();
    s.Similarity.Calculate = 1;
    s.Similarity.Solve(&m_Control, converter);
    if (useRotation == 1 && converter)
        s.Similarity.Rotation = NormalizeDegrees(converter->GetProjectConvergence(latitude, longitude));
    if (useScale == 1) {
        s.Scale.Latitude = latitude;
        s.Scale.Longitude = longitude;
        s.Scale.Height = height;
        s.Scale.Method = CTransScale::METHOD_MEASURED;
        s.Scale.BasePointValid = 0;
        s.Scale.ComputeFactors(converter);
    }
    s.Method = METHOD_SIMILARITY;
    SetSettings(s);
    m_AllowPointAdjustment = 0;
    SaveJobFiles(1);
}
