// The localisation model: control pairs, the similarity solve and step, the
// scale step, the time-dependent Helmert step and the published records.
#include "Transform.h"

#include "CoordsServices.h"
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

// Without an application or its utility object the value comes back unchanged, so lengths then
// count as metres already.
double ToMetres(CSurveyUtility* util, double v)
{
    return util ? util->ConvertLength(v, 0, 1) : v;
}

double FromMetres(CSurveyUtility* util, double v)
{
    return util ? util->ConvertLength(v, 1, 0) : v;
}

// The active converter stands in when the caller passes none. The result can still be null, so
// callers that dereference it test it first.
CGPSPosition* OrJobConverter(CGPSPosition* converter)
{
    return converter ? converter : CGPSPosition::GetActive();
}

// Degrees into [0, 360).
double NormalizeDegrees(double degrees)
{
    // fmod keeps the sign of its argument: -90 stays -90 here and becomes 270 below.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0)
        d += 360.0;
    // Adding 360 to a tiny negative remainder such as -1e-20 rounds to exactly 360.0, which is
    // outside the half-open range.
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
    // A geodetic pair holds its longitude in Source_X and its latitude in Source_Y, so the
    // arguments are passed Y first. The converter answers northing before easting, and the two are
    // swapped again on storing.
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

// The kind is written to the caller's pair before the copy is taken, so the caller's object
// changes too. Duplicate IDs are accepted.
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

// With duplicate IDs the first pair added wins. The pointer leads into the list itself, so changes
// through it change the stored pair.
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
    // For GNSS the solve finds a scale and turns about the centroid of the sources. Otherwise the
    // scale stays 1 and the origin stays at 0, 0.
    CalculateScale = kind == KIND_GNSS ? 1 : 0;
    OriginAtCentroid = kind == KIND_GNSS ? 1 : 0;
    CalculateSlope = 0;
    ResetParameters();
}

// Sets the identity step: with these values Turn gives back its input. The Calculate switches are
// left alone, so Solve can call this without losing the caller's choices.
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

// The similarity step with its scale k and the cosine and sine of -Rotation
// (inlined: the grid step runs for every GNSS position).
[[gnu::always_inline]] inline void Turn(const CTransSimilarity& m, double k, double c, double sn, double& x,
                                        double& y, double& z)
{
    // Lengths are proportional: one factor each way for the project unit.
    CSurveyUtility* util = Util();
    const double toMetres = util ? util->ConvertLength(1.0, 0, 1) : 1.0;
    const double fromMetres = util ? util->ConvertLength(1.0, 1, 0) : 1.0;
    // The offsets are in metres from the origin, whatever the project unit. They are also what the
    // slopes below are multiplied by, before any turn or scale.
    const double dx = x * toMetres - m.OriginX;
    const double dy = y * toMetres - m.OriginY;
    // A positive Rotation turns clockwise, since c and sn belong to -Rotation. With Rotation 90, c
    // = 0 and sn = -1, so the offset (0, 1) to the north becomes (1, 0) to the east. The origin is
    // not added back: a point on it lands on (TransX, TransY).
    const double x2 = k * (dx * c - dy * sn) + m.TransX;
    const double y2 = k * (dy * c + dx * sn) + m.TransY;
    x = x2 * fromMetres;
    y = y2 * fromMetres;
    // An unset height must stay recognisable as unset, so it is not shifted. The scale k does not
    // act on heights.
    if (z != Pnt::kUnset)
        z = (z * toMetres + m.TransZ + m.SlopeX * dx + m.SlopeY * dy) * fromMetres;
}

} // namespace

int CTransSimilarity::Apply(double& x, double& y, double& z, const CTransScale* scale) const
{
    const double theta = -Rotation * kDegreesToRadians;
    Turn(*this, scale ? Scale * scale->Combined() : Scale, std::cos(theta), std::sin(theta), x, y, z);
    return 0;
}

// Fits the parameters to the pairs. With Calculate off or no pairs it returns 0 and leaves the old
// parameters standing. A failed source conversion (1) and SOLVE_COINCIDENT leave the identity
// step, whereas SOLVE_ON_ONE_LINE still delivers the horizontal solution and a mean height shift.
int CTransSimilarity::Solve(const CTransControl* list, CGPSPosition* converter)
{
    if (Calculate != 1 || !list || list->GetCount() < 1)
        return 0;
    ResetParameters();
    converter = OrJobConverter(converter);

    // One pass over the pairs. The sums are taken about the first source (a
    // point of the job, so that no sum loses digits to the size of grid
    // coordinates) and moved to the origin afterwards.
    const int count = list->GetCount();
    bool haveReference = false;
    double rx = 0.0, ry = 0.0;
    int a = 0, n = 0;
    // Horizontal: sums of source offsets u, w, local points l, m and products.
    double su = 0.0, sw = 0.0, sl = 0.0, sm = 0.0, suu = 0.0, sww = 0.0, sul = 0.0, swm = 0.0, sum_ = 0.0, swl = 0.0;
    // Vertical: dz and its products with the offsets.
    double vz = 0.0, vu = 0.0, vw = 0.0, vuu = 0.0, vww = 0.0, vuw = 0.0, vzu = 0.0, vzw = 0.0;
    for (int i = 0; i < count; ++i) {
        const CCtrlPnt* p = list->GetAt(i);
        SourcePoint source;
        // One pair that cannot be converted ends the whole solve, even if it is used neither
        // horizontally nor vertically, because the conversion comes before the use flags are
        // looked at.
        if (!SourceOf(*p, converter, source)) {
            ResetParameters();
            return 1;
        }
        if (!haveReference) {
            rx = source.x, ry = source.y;
            haveReference = true;
        }
        // Offsets from the first source stay small, while squares of full grid coordinates in the
        // millions would use up most digits of a double.
        const double u = source.x - rx, w = source.y - ry;
        if (p->Use_Horizontal == 1) {
            const double l = p->Local_X, m = p->Local_Y;
            ++a;
            su += u, sw += w, sl += l, sm += m;
            suu += u * u, sww += w * w;
            sul += u * l, swm += w * m, sum_ += u * m, swl += w * l;
        }
        if (p->Use_Vertical == 1) {
            // Local minus source, so that the solved shift is added to a source height in Turn.
            const double dz = p->Local_Z - source.z;
            ++n;
            vz += dz, vu += u, vw += w;
            vuu += u * u, vww += w * w, vuw += u * w;
            vzu += dz * u, vzw += dz * w;
        }
    }
    // With the origin at the centroid, px and py below become 0 apart from rounding and the
    // translation is simply the mean local point. Otherwise the origin stays at 0, 0 and px, py
    // are the mean grid coordinates of the sources.
    if (a > 0 && OriginAtCentroid == 1) {
        OriginX = rx + su / a;
        OriginY = ry + sw / a;
    }
    // The origin seen from the reference point.
    const double ox = OriginX - rx, oy = OriginY - ry;
    // Means of the horizontal pairs: sources about the origin, local points.
    const double px = a > 0 ? su / a - ox : 0.0, py = a > 0 ? sw / a - oy : 0.0;
    const double qx = a > 0 ? sl / a : 0.0, qy = a > 0 ? sm / a : 0.0;
    // Centred sums of the horizontal pairs.
    const double mu = a > 0 ? su / a : 0.0, mw = a > 0 ? sw / a : 0.0;
    // Uses sum (u - mean)^2 = sum u^2 - a * mean^2. For u = 0 and 2: 4 - 2 * 1 = 2, the same as 1
    // + 1. The mixed sums below follow the same identity.
    const double cuu = suu - a * mu * mu, cww = sww - a * mw * mw;
    const double cul = sul - a * mu * qx, cwm = swm - a * mw * qy;
    const double cum = sum_ - a * mu * qy, cwl = swl - a * mw * qx;
    // dot and cross add up the scalar and cross products of the centred source and local vectors.
    // Their ratio gives the angle, and their length divided by spp, the squared spread of the
    // sources, gives the scale.
    const double dot = cul + cwm, cross = cum - cwl, spp = cuu + cww;
    // Vertical sums about the origin.
    const double sdz = vz, sdx = vu - n * ox, sdy = vw - n * oy;
    // Moves the sums from the reference point to the origin by expanding (u - ox)^2, without a
    // second pass over the pairs. The slopes must refer to the origin because Turn applies them to
    // offsets from it.
    const double sdx2 = vuu - 2.0 * ox * vu + n * ox * ox, sdy2 = vww - 2.0 * oy * vw + n * oy * oy;
    const double sdxdy = vuw - ox * vw - oy * vu + n * ox * oy;
    const double sdzdx = vzu - ox * vz, sdzdy = vzw - oy * vz;

    // Vertical: mean shift or an inclined plane.
    int result = 0;
    if (n > 0) {
        // The mean shift is the result for one or two pairs and the fallback when no plane can be
        // found. A plane has three unknowns, hence the three pairs asked for next.
        TransZ = sdz / n;
        if (n >= 3 && CalculateSlope == 1) {
            // Solves the normal equations for shift c and both slopes by elimination: slopeX
            // first, then slopeY, then back. Offsets (0,0), (10,0), (0,10) with dz 0, 1, 2 give u
            // = 0.01, v = 20, w = 100, t = 10, den = 1, so c = 0, slopeY = 0.2 and slopeX = 0.1.
            // If sdx2 is 0, u is infinite, and the pivot test below rejects the result.
            const double u = 1.0 / sdx2;
            const double v = sdzdy - u * sdzdx * sdxdy;
            const double w = sdy2 - u * sdxdy * sdxdy;
            const double t = sdy - u * sdxdy * sdx;
            const double den = n - u * sdx * sdx - t * t / w;
            const double c = (sdz - u * sdzdx * sdx - t * v / w) / den;
            const double slopeY = (v - c * t) / w;
            const double slopeX = u * (sdzdx - slopeY * sdxdy - c * sdx);
            // Sources on one line (w = 0) or on the origin's easting
            // (sum dx^2 = 0) leave the plane undetermined: the mean shift.
            // The pivots are compared with the spread of the sources, since
            // rounding leaves a trace where exact arithmetic gives 0.
            const double spread = sdx2 + sdy2;
            // Comparisons with NaN are false, so pivots spoiled by a division by zero also count
            // as undetermined.
            const bool determined = sdx2 > 1e-12 * spread && w > 1e-12 * spread && den > 1e-12 * n;
            if (determined && std::isfinite(c) && std::isfinite(slopeX) && std::isfinite(slopeY)) {
                TransZ = c;
                SlopeX = slopeX;
                SlopeY = slopeY;
            } else {
                // Not an early return: the mean shift stays in TransZ and the horizontal solution
                // still follows.
                result = SOLVE_ON_ONE_LINE;
            }
        }
    }

    // Horizontal: least squares in closed form about the centroid.
    if (a == 1) {
        // The one pair maps exactly.
        TransX = qx - px;
        TransY = qy - py;
    } else if (a >= 2) {
        // Sources closer together than a micrometre give no direction.
        if (!(spp > 1e-12 * a)) {
            // The reset also drops the height shift and slopes found above, so the caller gets no
            // half-solved step. The negated comparison also catches a NaN spread.
            ResetParameters();
            return SOLVE_COINCIDENT;
        }
        // Sources (0,0), (10,0) with local points (0,0), (0,10) give dot = 0, cross = 50 and spp =
        // 50: a quarter turn counter-clockwise with scale 1, stored as Rotation 270.
        const double theta = std::atan2(cross, dot);   // counter-clockwise
        double scale = 1.0;
        if (CalculateScale == 1) {
            scale = std::sqrt(dot * dot + cross * cross) / spp;
            // Local points that coincide give no scale.
            if (!(scale > 0.0) || !std::isfinite(scale)) {
                ResetParameters();
                return SOLVE_COINCIDENT;
            }
        }
        const double c = std::cos(theta), sn = std::sin(theta);
        // The translation is chosen so that the mean source lands on the mean local point. It
        // depends on the final scale and angle, so it must come after both.
        TransX = qx - scale * (c * px - sn * py);
        TransY = qy - scale * (sn * px + c * py);
        // Stored with the opposite sign, as Turn works with -Rotation.
        Rotation = NormalizeDegrees(-theta / kDegreesToRadians);
        Scale = scale;
    }
    return result;
}

// ---- Scale -----------------------------------------------------------------------------------

void CTransScale::ComputeFactors(CGPSPosition* converter)
{
    converter = OrJobConverter(converter);
    // Without a converter the factors keep their earlier values.
    if (!converter)
        return;
    ScaleElev = converter->GetElevationFactor(Latitude, Longitude, Height);
    ScaleGrid = converter->GetInverseScaleFactor(Latitude, Longitude);
}

// Works out the grid position of the base point once and keeps it. Returns 1 when the point is
// usable, the reverse of Apply, where 0 means done. Whoever changes Latitude, Longitude or Height
// must clear BasePointValid, or the old point stays in use. After a failure the flag stays 0 and
// the next call tries again.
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
    // A factor of exactly 1 changes nothing, so it needs neither a base point nor a converter.
    if (k == 1.0)
        return 0;
    if (!EnsureBasePoint(converter))
        return 1;
    CSurveyUtility* util = Util();
    // Scales about the base point, which itself stays fixed. With BaseX = 1000 and k = 1.0001, x =
    // 2000 m becomes 1000 * 1.0001 + 1000 = 2000.1 m.
    x = FromMetres(util, (ToMetres(util, x) - BaseX) * k + BaseX);
    y = FromMetres(util, (ToMetres(util, y) - BaseY) * k + BaseY);
    return 0;
}

// ---- Helmert ---------------------------------------------------------------------------------

double CTransHelmert::CurrentEpoch()
{
    COleDateTime when;
    bool haveFix = false;
    auto data = std::make_unique<G2Data>();
    if (CoordsServices::Get().GetCurrentFix(data.get()) == 1) {
        when = data->m_Position.GetTime();
        // A snapshot before the receiver's first dated fix holds the GPS
        // epoch (or no date): the clock's date then, not 1980 or year -1,
        // which would move the position by decades of rates.
        haveFix = when.GetStatus() == COleDateTime::valid && !(when == G2GpsEpoch());
    }
    if (!haveFix) {
        // The controller's clock, read once without a date object.
        SYSTEMTIME st;
        GetLocalTime(&st);
        static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
        const int year = st.wYear;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        // A month outside 1 to 12 is taken as January, which keeps the table index in range.
        const int month = st.wMonth >= 1 && st.wMonth <= 12 ? st.wMonth : 1;
        // The day of the year counts from 1, and the leap day is added from March on. 1 March 2024
        // gives 59 + 1 + 1 = 61, so the epoch is 2024 + 61/365, about 2024.167.
        const int day = kDaysBefore[month - 1] + st.wDay + (leap && month > 2 ? 1 : 0);
        return year + day * kDaysToYears;
    }
    const int day = GetDayOfYear(when);
    const int year = day < 0 ? -1 : when.GetYear();
    return year + (day < 0 ? 0 : day) * kDaysToYears;
}

int CTransHelmert::Apply(double& latitude, double& longitude, double& height, int direction,
                         CGPSPosition& converter) const
{
    return ApplyAt(CurrentEpoch(), latitude, longitude, height, direction, converter);
}

// Carries the parameters to the epoch by their yearly rates and applies them to cartesian
// coordinates. Returns 0 when done and 2 when a conversion fails; the position is then unchanged,
// because the results are written only after both conversions have succeeded.
int CTransHelmert::ApplyAt(double epoch, double& latitude, double& longitude, double& height, int direction,
                           CGPSPosition& converter) const
{
    double x = 0.0, y = 0.0, z = 0.0;
    if (converter.GeodeticToCartesian(latitude, longitude, height, &x, &y, &z) != CGPSPosition::CONVERTED)
        return 2;
    const double dt = epoch - ReferenceEpoch;
    // Direction 1 goes back by negating all seven parameters. This matches the true inverse to
    // first order: a scale of 1e-6 there and back leaves 1e-12, about 6 micrometres at the earth's
    // radius.
    const double w = direction == 1 ? -1.0 : 1.0;
    const double rx = (Rx + RateRx * dt) * w * kDegreesToRadians;
    const double ry = (Ry + RateRy * dt) * w * kDegreesToRadians;
    const double rz = (Rz + RateRz * dt) * w * kDegreesToRadians;
    // Scale is a plain ratio added to 1, not parts per million. The rotations above are held in
    // degrees.
    const double k = (Scale + RateScale * dt) * w + 1.0;
    const double tx = (Tx + RateTx * dt) * w;
    const double ty = (Ty + RateTy * dt) * w;
    const double tz = (Tz + RateTz * dt) * w;
    // Coordinate-frame rotations.
    const double x2 = k * (x + rz * y - ry * z) + tx;
    // The matrix takes the cosine of each angle as 1 and the sine as the angle itself, so it holds
    // only for very small rotations.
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
    // A first snapshot is published before anything else, so that Current has settings to return.
    Publish(Settings());
    m_RtsSimilarity.Reset(CTransSimilarity::KIND_RTS);
    ResetRecords();
}

CTransform::~CTransform()
{
    // The screens' dialogs still open when the program ends refer to this
    // localisation: they go first, while everything they refer to exists.
    m_Attachment.reset();
}

// Builds a complete snapshot and then swaps the pointer to it. The sine and cosine are computed
// here so that they match the Rotation beside them. The replaced snapshot stays in m_Snapshots,
// because a reader may still hold a reference to it without a lock.
void CTransform::Publish(const Settings& settings)
{
    auto next = std::make_unique<Snapshot>();
    next->settings = settings;
    const double theta = -settings.Similarity.Rotation * kDegreesToRadians;
    next->cosine = std::cos(theta);
    next->sine = std::sin(theta);
    std::lock_guard<std::mutex> guard(m_WriteLock);
    // The release order makes the finished contents visible to a reader that loads this pointer
    // with acquire.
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

// Like the other single setters, this copies the current settings, changes one part and publishes
// the whole set. To change several parts together, use SetSettings once, or readers can meet a
// state in between.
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

// False for METHOD_NONE, although TransformGrid still applies the scale step under that method.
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
        // Helmert shares this branch because its own step works on latitude and longitude in
        // ApplyHelmert, leaving only the scale for the grid.
        const CTransScale& job = scale ? *scale : s.Scale;
        if (job.Combined() == 1.0)
            return TRANSFORM_DONE;
        // The published snapshot must not change, so the base point is worked out on a copy.
        CTransScale step = job;
        if (!step.BasePointValid) {
            if (!step.EnsureBasePoint(converter))
                return TRANSFORM_NO_BASE_POINT;
            // Keep the base point for later calls unless the job's records
            // were replaced meanwhile.
            if (!scale) {
                std::lock_guard<std::mutex> guard(m_WriteLock);
                // The same pointer means that nobody has published since this call began.
                // Otherwise storing would bring back old settings. Relaxed order is enough because
                // the stores are made under this lock.
                if (m_Published.load(std::memory_order_relaxed) == &current) {
                    // Copying the whole snapshot keeps its sine and cosine, which stay right as
                    // the rotation does not change.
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
        // A similarity passed by the caller has no prepared sine and cosine, so Apply computes
        // them. Here the scale factor works about the similarity's origin, and no base point is
        // needed.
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

CGPSPosition* CTransform::ConverterOr(CGPSPosition* converter)
{
    return OrJobConverter(converter);
}

int CTransform::TransformGrid(Pnt& point)
{
    return TransformGrid(point.x, point.y, point.z);
}

int CTransform::ApplyHelmert(double& latitude, double& longitude, double& height, int direction,
                             CGPSPosition* converter) const
{
    const Settings& s = Current().settings;
    // Under any other method the position stays as it is and 0 is returned, so a converter can
    // call this without asking for the method first.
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
        // A similarity passed in is solved in place and not published. Without one, the job's own
        // is solved on a copy and published whatever the result, so a failed solve can leave the
        // identity step in force.
        if (similarity)
            return similarity->Solve(list, converter);
        CTransSimilarity solved = GetSimilarity();
        const int result = solved.Solve(list, converter);
        SetSimilarity(solved);
        return result;
    }
    // Helmert parameters are not computed from pairs; the code 4 tells this apart from an unknown
    // method, 3.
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
        // Counts resets carried out, not questions that were declined. Saving below depends on
        // write alone, so it also happens after a refusal.
        ++m_ResetCount;
    }
    if (write == 1)
        SaveJobFiles(1);
}

void CTransform::LocaliseOnPoint(const CString& id, const CString& description, double x, double y, double z,
                                 double latitude, double longitude, double height, int useScale, int useRotation)
{
    // Neither asks nor writes: the files are saved once at the end, when the new localisation is
    // complete.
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
    // Must follow Solve, which clears the rotation. After the reset the origin is the centroid,
    // here the one point itself, so its offsets are 0 and a later rotation or scale leaves it on
    // its local coordinates.
    if (useRotation == 1 && converter)
        s.Similarity.Rotation = NormalizeDegrees(converter->GetProjectConvergence(latitude, longitude));
    if (useScale == 1) {
        s.Scale.Latitude = latitude;
        s.Scale.Longitude = longitude;
        s.Scale.Height = height;
        s.Scale.Method = CTransScale::METHOD_MEASURED;
        // The scale's position has just changed, so a base point from before no longer belongs to
        // it.
        s.Scale.BasePointValid = 0;
        s.Scale.ComputeFactors(converter);
    }
    s.Method = METHOD_SIMILARITY;
    // Method, similarity and scale go out in one snapshot, so no reader sees the new method with
    // old parameters.
    SetSettings(s);
    // Has to come after the reset above, which sets this to 1.
    m_AllowPointAdjustment = 0;
    SaveJobFiles(1);
}
