#include "LineModeGeometry.h"

#include "Cogo.h"

namespace linemode {

bool ElevationOnLine(const Pnt& p1, const Pnt& p2, const Pnt& at, double* elevation)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (!(lengthSquared > 1e-12))
        return false;
    if (!defined(p1.z) || !defined(p2.z)) {
        *elevation = Pnt::kUnset;
        return true;
    }
    const double t = ((at.x - p1.x) * dx + (at.y - p1.y) * dy) / lengthSquared;
    *elevation = p1.z + t * (p2.z - p1.z);
    return true;
}

bool AngleOffsetPoint(const Pnt& p1, const Pnt& p2, const Pnt& station, double sightAzimuth, Pnt& out)
{
    Pnt meet;
    if (!intersect(p1, azm(p1, p2), station, sightAzimuth, meet, 1))
        return false;
    if (!ElevationOnLine(p1, p2, meet, &meet.z))
        return false;
    out = meet;
    return true;
}

bool IntersectionPoint(const Pnt& p1, const Pnt& p2, const Pnt& p3, const Pnt& p4, Pnt& out)
{
    Pnt meet;
    if (!intersect(p1, azm(p1, p2), p4, azm(p4, p3), meet, 1))
        return false;
    double z1 = 0.0, z2 = 0.0;
    if (!ElevationOnLine(p1, p2, meet, &z1) || !ElevationOnLine(p3, p4, meet, &z2))
        return false;
    meet.z = defined(z1) && defined(z2) ? (z1 + z2) * 0.5 : Pnt::kUnset;
    out = meet;
    return true;
}

bool PerpendicularPoint(const Pnt& p1, const Pnt& p2, const Pnt& p3, Pnt& out)
{
    const double a = azm(p1, p2);
    Pnt meet;
    if (!intersect(p1, a, p3, normang(a + 90.0), meet, 1))
        return false;
    if (!ElevationOnLine(p1, p2, meet, &meet.z))
        return false;
    out = meet;
    return true;
}

void DistanceOffsetPoint(const Pnt& p1, const Pnt& p2, double reading1, double reading2, const Pnt& station,
                         const LineOffsets& offsets, Pnt& out)
{
    const bool reversed = difazm(reading1, reading2) < 0.0;
    const Pnt& a = reversed ? p2 : p1;
    const Pnt& b = reversed ? p1 : p2;
    const double azimuth = azm(a, b);
    const double vertical = CCogo::ComputeVerticalAngle(a.x, a.y, a.z, b.x, b.y, b.z);
    double mx = 0.0, my = 0.0, mz = 0.0;
    CCogo::Traverse3D(p1.x, p1.y, p1.z, azimuth, vertical, offsets.alongSign * offsets.along, &mx, &my, &mz);
    const int left = CCogo::IsLeft(a, b, station);
    const bool towardsLeft = (left == 0 && offsets.acrossSign > 0.0) || (left == 1 && offsets.acrossSign < 0.0);
    const double across = towardsLeft ? azimuth - 90.0 : azimuth + 90.0;
    double qx = 0.0, qy = 0.0, qz = 0.0;
    CCogo::Traverse3D(mx, my, mz, across, 90.0, offsets.across, &qx, &qy, &qz);
    out.x = qx;
    out.y = qy;
    out.z = defined(p1.z) ? qz + offsets.verticalSign * offsets.vertical : Pnt::kUnset;
}

} // namespace linemode
