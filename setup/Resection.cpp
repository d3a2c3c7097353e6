#include "Resection.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>
#include <vector>

namespace {

enum : UINT {
    IDS_TOO_FEW_EQUATIONS = 15055,
    IDS_SINGULAR = 15056,
    IDS_NOT_CONVERGED = 15057,
    IDS_PRECISION = 15058,
    IDS_NO_START = 65140,
};

// Degrees to radians as the adjustment has always used it: pi taken as
// 3.1415926535898, not the exact value, so stored results stay the same.
constexpr double kRad = 0.017453292519943334;
// One minute of arc, the a-priori standard deviation of a direction.
constexpr double kSigmaDirection = 0.00029088820866572223;
// The a-priori standard deviation of a distance, in metres.
constexpr double kSigmaDistanceMetres = 0.03;
constexpr int kMaxIterations = 20;
constexpr double kConverged = 0.0001;

bool IsSet(double value)
{
    return value != CResection::kUnset;
}

bool HasDistance(const structResectionObs* obs)
{
    return IsSet(obs->m_Shot.m_SlopeDist);
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

double IntoTurnSlow(double degrees)
{
    if (!std::isfinite(degrees))
        return degrees;
    // Readings and azimuths lie within a turn or two of the range.
    if (degrees >= -360.0 && degrees < 720.0) {
        if (degrees < 0.0)
            degrees += 360.0;
        else if (degrees >= 360.0)
            degrees -= 360.0;
        return degrees >= 360.0 ? degrees - 360.0 : degrees;
    }
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees >= 360.0 ? degrees - 360.0 : degrees;
}

// An angle within [0, 360): the common case, readings already in a turn,
// is only compared, so that it stays cheap in the adjustment's loops.
inline double IntoTurn(double degrees)
{
    return degrees >= 0.0 && degrees < 360.0 ? degrees : IntoTurnSlow(degrees);
}

// The turn from b back to a, within (-360, 0].
double Diff(double a, double b)
{
    a = IntoTurn(a);
    b = IntoTurn(b);
    if (a > b)
        a -= 360.0;
    return a - b;
}

// The horizontal reading turned to face I.
double FaceReduced(const Shot& shot)
{
    return shot.m_VAngle > 180.0 ? IntoTurn(shot.m_HzAngle + 180.0) : shot.m_HzAngle;
}

double Azimuth(double e0, double n0, double e, double n)
{
    return std::atan2(e - e0, n - n0) * 180.0 / M_PI;
}

// One observation as the adjustment sees it, fixed for the call: the
// reading turned back from the reference reading (directions), the
// azimuth from the final station, kept for the residuals, and the vertical
// distance (distances).
struct Row {
    const structResectionObs* obs;
    double e, n, reading, hd;
    double turned = 0.0;
    double azimuth = 0.0;
    double vd = 0.0;
};

} // namespace

CResection::CResection() = default;

CResection::~CResection()
{
    Clear();
}

POSITION CResection::AddObservation(CgPoint* point, Shot shot)
{
    auto* obs = new structResectionObs;
    obs->m_pPoint = point;
    if (point) {
        obs->m_Name = point->getName();
        obs->m_Easting = point->getEasting();
        obs->m_Northing = point->getNorthing();
        obs->m_Elevation = point->getElevation();
    }
    obs->m_Shot = shot;
    obs->m_Backsight = m_Observations.IsEmpty() ? 1 : 0;
    return m_Observations.AddTail(obs);
}

void CResection::Clear()
{
    while (!m_Observations.IsEmpty())
        delete m_Observations.RemoveHead();
    m_Cursor = nullptr;
}

structResectionObs* CResection::GetFirst()
{
    m_Cursor = m_Observations.GetHeadPosition();
    return GetNext();
}

structResectionObs* CResection::GetNext()
{
    return m_Cursor ? m_Observations.GetNext(m_Cursor) : nullptr;
}

structResectionObs* CResection::GetFirstDistinctUsed()
{
    m_Cursor = m_Observations.GetHeadPosition();
    return NextDistinctUsedFrom();
}

structResectionObs* CResection::GetNextDistinctUsed()
{
    return NextDistinctUsedFrom();
}

structResectionObs* CResection::NextDistinctUsedFrom()
{
    while (m_Cursor) {
        const POSITION here = m_Cursor;
        structResectionObs* obs = m_Observations.GetNext(m_Cursor);
        if (!obs->m_UseHorizontal && !obs->m_UseVertical)
            continue;
        bool seen = false;
        for (POSITION pos = m_Observations.GetHeadPosition(); pos && pos != here;) {
            const structResectionObs* earlier = m_Observations.GetNext(pos);
            if ((earlier->m_UseHorizontal || earlier->m_UseVertical) && earlier->m_pPoint == obs->m_pPoint) {
                seen = true;
                break;
            }
        }
        if (!seen)
            return obs;
    }
    return nullptr;
}

structResectionObs* CResection::FindBacksight()
{
    for (POSITION pos = m_Observations.GetHeadPosition(); pos;) {
        structResectionObs* obs = m_Observations.GetNext(pos);
        if (obs->m_Backsight)
            return obs;
    }
    return nullptr;
}

void CResection::ClearBacksight()
{
    for (POSITION pos = m_Observations.GetHeadPosition(); pos;)
        m_Observations.GetNext(pos)->m_Backsight = 0;
}

void CResection::ResetRows()
{
    for (POSITION pos = m_Observations.GetHeadPosition(); pos;)
        m_Observations.GetNext(pos)->m_Row = -1;
}

void CResection::GetStationPnt(Pnt& out) const
{
    out.x = m_StationEasting;
    out.y = m_StationNorthing;
    out.z = m_StationElevation;
}

int CResection::Fail(UINT textId)
{
    m_Message = CString(CLoadStr(textId));
    m_Result = 0;
    return 0;
}

int CResection::StartFromTwoDistances(double scale, double& e0, double& n0)
{
    const structResectionObs* first = nullptr;
    const structResectionObs* second = nullptr;
    for (POSITION pos = m_Observations.GetHeadPosition(); pos && !second;) {
        const structResectionObs* obs = m_Observations.GetNext(pos);
        if (!obs->m_UseHorizontal || !HasDistance(obs))
            continue;
        if (!first)
            first = obs;
        else if (obs->m_Name != first->m_Name)
            second = obs;
    }
    if (!second)
        return 0;
    auto shotOf = [scale](const structResectionObs* obs) {
        Shot shot = obs->m_Shot;
        if (shot.m_VAngle >= 180.0)
            shot.m_HzAngle += shot.m_HzAngle >= 180.0 ? -180.0 : 180.0;
        shot.m_SlopeDist *= scale;
        return shot;
    };
    const Pnt p1(L"", first->m_Easting, first->m_Northing, first->m_Elevation);
    const Pnt p2(L"", second->m_Easting, second->m_Northing, second->m_Elevation);
    Pnt station;
    if (!resect_twoPnt(station, nullptr, nullptr, nullptr, nullptr, shotOf(first), shotOf(second), p1, p2, 0, 0))
        return 0;
    e0 = station.x;
    n0 = station.y;
    return std::isfinite(e0) && std::isfinite(n0) ? 1 : 0;
}

int CResection::StartFromThreeDirections(double& e0, double& n0)
{
    const structResectionObs* p[3] = {};
    int found = 0;
    for (POSITION pos = m_Observations.GetHeadPosition(); pos && found < 3;) {
        const structResectionObs* obs = m_Observations.GetNext(pos);
        if (!obs->m_UseHorizontal)
            continue;
        bool distinct = true;
        for (int i = 0; i < found; ++i)
            distinct = distinct && obs->m_Name != p[i]->m_Name;
        if (distinct)
            p[found++] = obs;
    }
    if (found < 3)
        return 0;
    const double a = (p[1]->m_Shot.m_HzAngle - p[0]->m_Shot.m_HzAngle) * kRad;
    const double b = (p[2]->m_Shot.m_HzAngle - p[0]->m_Shot.m_HzAngle) * kRad;
    const double tanA = std::tan(a), tanB = std::tan(b);
    // Readings 0 or 180 degrees apart leave the formula without a solution.
    if (std::fabs(tanA) < 1e-12 || std::fabs(tanB) < 1e-12)
        return 0;
    const double de1 = p[1]->m_Easting - p[0]->m_Easting, dn1 = p[1]->m_Northing - p[0]->m_Northing;
    const double de2 = p[2]->m_Easting - p[0]->m_Easting, dn2 = p[2]->m_Northing - p[0]->m_Northing;
    const double u = dn1 - de1 / tanA;
    const double w = de1 + dn1 / tanA;
    const double t = de2 / tanB - dn2;
    const double below = w - de2 - dn2 / tanB;
    if (below == 0.0)
        return 0;
    const double k = (t + u) / below;
    const double c = u - k * w;
    e0 = p[0]->m_Easting - k * c / (1.0 + k * k);
    n0 = p[0]->m_Northing + c / (1.0 + k * k);
    return std::isfinite(e0) && std::isfinite(n0) ? 1 : 0;
}

int CResection::Compute()
{
    CSurveyUtility* util = Util();
    const double scale = util ? util->GetScale(0) : 1.0;
    const double sigmaDistance = util ? util->ConvertLength(kSigmaDistanceMetres, 1, 0) : kSigmaDistanceMetres;

    // The used observations, distances first then directions, each with
    // its weight: a diagonal, one value per equation.
    std::vector<Row> distances, directions;
    distances.reserve(static_cast<std::size_t>(m_Observations.GetCount()));
    directions.reserve(static_cast<std::size_t>(m_Observations.GetCount()));
    const structResectionObs* reference = nullptr;
    for (POSITION pos = m_Observations.GetHeadPosition(); pos;) {
        const structResectionObs* obs = m_Observations.GetNext(pos);
        if (!obs->m_UseHorizontal)
            continue;
        const double hd = HasDistance(obs) ? std::fabs(scale * obs->m_Shot.m_SlopeDist * std::sin(obs->m_Shot.m_VAngle * kRad))
                                           : kUnset;
        Row row{obs, obs->m_Easting, obs->m_Northing, FaceReduced(obs->m_Shot), hd};
        if (IsSet(hd)) {
            row.vd = scale * obs->m_Shot.m_SlopeDist * std::cos(obs->m_Shot.m_VAngle * kRad);
            distances.push_back(row);
            row.vd = 0.0;
        }
        if (!reference)
            reference = obs;
        else
            directions.push_back(row);
    }
    const int n = static_cast<int>(distances.size() + directions.size());
    if (n < 3)
        return Fail(IDS_TOO_FEW_EQUATIONS);

    double e0 = 0.0, n0 = 0.0;
    const int started = distances.size() < 2 ? StartFromThreeDirections(e0, n0) : StartFromTwoDistances(scale, e0, n0);
    if (!started)
        return Fail(IDS_NO_START);

    const double pd = 1.0 / (sigmaDistance * sigmaDistance);
    const double pa = 1.0 / (kSigmaDirection * kSigmaDirection);
    const Row refRow{reference, reference->m_Easting, reference->m_Northing, FaceReduced(reference->m_Shot), 0.0};
    // The turned readings do not move with the station: formed once.
    for (Row& r : directions)
        r.turned = Diff(r.reading, refRow.reading);

    // Accumulates the normal equations at the station (e0, n0). False when
    // a known point lies on the station.
    double q[3] = {};   // inverse of the normal matrix: q00, q01, q11
    auto normals = [&](double nm[3], double u[2]) {
        nm[0] = nm[1] = nm[2] = u[0] = u[1] = 0.0;
        for (const Row& r : distances) {
            const double de = r.e - e0, dn = r.n - n0, d = std::sqrt(de * de + dn * dn);
            if (d == 0.0)
                return false;
            const double a0 = -de / d, a1 = -dn / d, l = r.hd - d;
            nm[0] += pd * a0 * a0;
            nm[1] += pd * a0 * a1;
            nm[2] += pd * a1 * a1;
            u[0] += pd * a0 * l;
            u[1] += pd * a1 * l;
        }
        const double deq = refRow.e - e0, dnq = refRow.n - n0, dq2 = deq * deq + dnq * dnq;
        if (!directions.empty() && dq2 == 0.0)
            return false;
        const double azq = Azimuth(e0, n0, refRow.e, refRow.n);
        for (const Row& r : directions) {
            const double de = r.e - e0, dn = r.n - n0, d2 = de * de + dn * dn;
            if (d2 == 0.0)
                return false;
            const double a0 = dnq / dq2 - dn / d2, a1 = de / d2 - deq / dq2;
            const double l = (Diff(Azimuth(e0, n0, r.e, r.n), azq) - r.turned) * -kRad;
            nm[0] += pa * a0 * a0;
            nm[1] += pa * a0 * a1;
            nm[2] += pa * a1 * a1;
            u[0] += pa * a0 * l;
            u[1] += pa * a1 * l;
        }
        return true;
    };
    // vTPv at the final station, the same misclosures as the normals form,
    // each direction keeping its azimuth for the residuals.
    double finalAzq = 0.0;
    auto weightedSquares = [&](double& vpv) {
        double sum = 0.0;
        for (const Row& r : distances) {
            const double de = r.e - e0, dn = r.n - n0, d = std::sqrt(de * de + dn * dn);
            if (d == 0.0)
                return false;
            const double l = r.hd - d;
            sum += pd * l * l;
        }
        const double deq = refRow.e - e0, dnq = refRow.n - n0;
        if (!directions.empty() && deq * deq + dnq * dnq == 0.0)
            return false;
        finalAzq = Azimuth(e0, n0, refRow.e, refRow.n);
        for (Row& r : directions) {
            const double de = r.e - e0, dn = r.n - n0;
            if (de * de + dn * dn == 0.0)
                return false;
            r.azimuth = Azimuth(e0, n0, r.e, r.n);
            const double l = (Diff(r.azimuth, finalAzq) - r.turned) * -kRad;
            sum += pa * l * l;
        }
        vpv = sum;
        return true;
    };
    auto invert = [&](const double nm[3]) {
        const double size = std::max({std::fabs(nm[0]), std::fabs(nm[1]), std::fabs(nm[2])});
        const double det = nm[0] * nm[2] - nm[1] * nm[1];
        if (!(size > 0.0) || !std::isfinite(det) || std::fabs(det) <= 1e-14 * size * size)
            return false;
        q[0] = nm[2] / det;
        q[1] = -nm[1] / det;
        q[2] = nm[0] / det;
        return true;
    };

    bool converged = false;
    for (int iteration = 0; iteration < kMaxIterations && !converged; ++iteration) {
        double nm[3], u[2];
        if (!normals(nm, u) || !invert(nm))
            return Fail(IDS_SINGULAR);
        const double x0 = q[0] * u[0] + q[1] * u[1];
        const double x1 = q[1] * u[0] + q[2] * u[1];
        if (!std::isfinite(x0) || !std::isfinite(x1))
            return Fail(IDS_SINGULAR);
        e0 += x0;
        n0 += x1;
        converged = std::fabs(x0) < kConverged && std::fabs(x1) < kConverged;
    }

    // Precision at the final station: the residuals are the misclosures
    // with their sign turned, so vTPv is the same sum.
    double vpv = 0.0;
    if (!weightedSquares(vpv))
        return Fail(IDS_SINGULAR);
    const double variance = vpv / (n - 2);
    m_StationEasting = e0;
    m_StationNorthing = n0;
    m_EastingPrecision = 2.45 * std::sqrt(q[0] * variance);
    m_NorthingPrecision = 2.45 * std::sqrt(q[2] * variance);
    if (!converged)
        return Fail(IDS_NOT_CONVERGED);

    // Station elevation: the mean over the distance observations used
    // vertically whose known point has an elevation.
    // The distances in use horizontally, in list order, carry their
    // horizontal and vertical distances; the others are formed here.
    auto verticalOf = [&](std::vector<Row>::const_iterator& at, const structResectionObs* obs) {
        if (at != distances.cend() && at->obs == obs)
            return (at++)->vd;
        return scale * obs->m_Shot.m_SlopeDist * std::cos(obs->m_Shot.m_VAngle * kRad);
    };
    double sum = 0.0;
    int count = 0;
    auto distanceAt = distances.cbegin();
    for (POSITION pos = m_Observations.GetHeadPosition(); pos;) {
        const structResectionObs* obs = m_Observations.GetNext(pos);
        if (!HasDistance(obs))
            continue;
        const double vd = verticalOf(distanceAt, obs);
        if (!obs->m_UseVertical || !IsSet(obs->m_Elevation))
            continue;
        sum += obs->m_Elevation - vd + obs->m_Shot.m_TargetHeight - m_InstrumentHeight;
        ++count;
    }
    m_StationElevation = count ? sum / count : kUnset;

    // The directions in use, in list order, carry their reading and
    // azimuth from the final pass; the others are formed here.
    const double azq = finalAzq;
    auto direction = directions.cbegin();
    auto distance = distances.cbegin();
    for (POSITION pos = m_Observations.GetHeadPosition(); pos;) {
        structResectionObs* obs = m_Observations.GetNext(pos);
        obs->m_HzResidual = obs->m_DistResidual = obs->m_ElevResidual = kUnset;
        if (direction != directions.cend() && direction->obs == obs) {
            obs->m_HzResidual = direction->turned - Diff(direction->azimuth, azq);
            ++direction;
        } else if (obs != reference) {
            obs->m_HzResidual = Diff(FaceReduced(obs->m_Shot), refRow.reading) -
                                Diff(Azimuth(e0, n0, obs->m_Easting, obs->m_Northing), azq);
        }
        if (!HasDistance(obs))
            continue;
        const bool kept = distance != distances.cend() && distance->obs == obs;
        const double hd = kept ? distance->hd : std::fabs(scale * obs->m_Shot.m_SlopeDist * std::sin(obs->m_Shot.m_VAngle * kRad));
        const double vd = verticalOf(distance, obs);
        obs->m_DistResidual = std::hypot(obs->m_Easting - e0, obs->m_Northing - n0) - hd;
        if (IsSet(obs->m_Elevation) && IsSet(m_StationElevation))
            obs->m_ElevResidual = obs->m_Elevation - m_StationElevation - (vd - obs->m_Shot.m_TargetHeight + m_InstrumentHeight);
    }

    CString north, east;
    if (util) {
        north = util->FormatDistance(m_NorthingPrecision, DistanceFormat());
        east = util->FormatDistance(m_EastingPrecision, DistanceFormat());
    } else {
        north.Format(L"%.3f", m_NorthingPrecision);
        east.Format(L"%.3f", m_EastingPrecision);
    }
    m_Message.Format(CString(CLoadStr(IDS_PRECISION)), north.GetString(), east.GetString());
    m_Result = 1;
    return 1;
}
