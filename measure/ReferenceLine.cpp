#include "ReferenceLine.h"

#include "CgPoint.h"

#include <cmath>

namespace refline {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLineX = 5000.0, kLineY = 5000.0, kLineZ = 100.0;
constexpr double kStationX = 1000.0, kStationY = 1000.0, kStationZ = 100.0;

bool IsSet(double v)
{
    return v != kUnset;
}

Pnt At(double x, double y, double z)
{
    Pnt p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// The point a plan distance along an azimuth from p, at elevation z.
Pnt Along(const Pnt& p, double azimuth, double distance, double z)
{
    CgPoint from(nullptr, p.x, p.y, p.z), to;
    from.CalcTraverse(to, distance, azimuth);
    return At(to.getEasting(), to.getNorthing(), z);
}

// The point a shot reaches from p: the slope distance split by the zenith
// angle, the horizontal reading taken as the azimuth, the instrument above
// p and the target below the point.
Pnt Observed(const Pnt& p, const Shot& shot, double height)
{
    CgPoint from(nullptr, p.x, p.y, p.z), to;
    from.CalcTraverse(to, shot.m_SlopeDist, shot.m_HzAngle, shot.m_VAngle);
    return At(to.getEasting(), to.getNorthing(), to.getElevation() + height - shot.m_TargetHeight);
}

double Plan(const Pnt& a, const Pnt& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

double AngleAtA(double dSA, double dAB, double dSB)
{
    if (!(dSA > 0.0) || !(dAB > 0.0))
        return -1.0;
    double c = (dSA * dSA + dAB * dAB - dSB * dSB) / (2.0 * dSA * dAB);
    // Rounding may carry a straight triangle a hair past 1.
    if (c > 1.0 && c < 1.0 + 1e-12)
        c = 1.0;
    if (c < -1.0 && c > -1.0 - 1e-12)
        c = -1.0;
    if (!(c >= -1.0 && c <= 1.0))
        return -1.0;
    return std::acos(c) * 180.0 / kPi;
}

double TurnBetween(double a, double b)
{
    double t = std::fmod(b - a, 360.0);
    if (t > 180.0)
        t -= 360.0;
    if (t <= -180.0)
        t += 360.0;
    return t;
}

Solution Solve(const Input& in)
{
    Solution out;
    auto length = [](double d) { return IsSet(d) && d != 0.0; };
    if (!length(in.d1) || !length(in.d2) || !length(in.d3) || !IsSet(in.azimuth))
        return out;
    const double typed = in.d1 + in.d2 + in.d3;
    const Pnt A = At(kLineX, kLineY, kLineZ);
    out.A = A;
    // C and D take their elevations on the straight grade from A to B.
    auto lineFrom = [&](double dAB, double zB) {
        out.B = Along(A, in.azimuth, dAB, zB);
        const double grade = dAB != 0.0 ? (zB - kLineZ) / dAB : 0.0;
        out.C = Along(A, in.azimuth, in.d1, kLineZ + grade * in.d1);
        out.D = Along(A, in.azimuth, in.d1 + in.d2, kLineZ + grade * (in.d1 + in.d2));
        out.computed = 1;
    };
    if (in.received1 && in.received2 && IsSet(in.height)) {
        const Pnt S = At(kStationX, kStationY, kStationZ);
        const Pnt a = Observed(S, in.shot1, in.height);
        const Pnt b = Observed(S, in.shot2, in.height);
        const double dSA = Plan(S, a), dSB = Plan(S, b), dAB = Plan(a, b);
        const double theta = AngleAtA(dSA, dAB, dSB);
        if (theta >= 0.0) {
            lineFrom(dAB, kLineZ + (b.z - a.z));
            out.misclosure = typed - dAB;
            // B clockwise of A as seen from the station puts the station on
            // the right of A->B, counter-clockwise on the left.
            const double side = TurnBetween(in.shot1.m_HzAngle, in.shot2.m_HzAngle) >= 0.0 ? 1.0 : -1.0;
            out.S = Along(A, in.azimuth + side * theta, dSA, kLineZ + (S.z - a.z));
            out.station = 1;
            return out;
        }
    }
    lineFrom(typed, kLineZ);
    return out;
}

} // namespace refline
