// The local east/north/up frame of a WGS84 base point: a point's vector in
// it and the point at a vector from it.
#include "GPSPosition.h"

#include <cmath>

namespace {

constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;

} // namespace

// ---- The local frame --------------------------------------------------------------------

void CGPSPosition::RotationMatrix3(double t, char axis, double out[3][3])
{
    // The x and z matrices turn the axes rather than the point: z with t = 90 degrees takes (0, 1,
    // 0) to (1, 0, 0). The callers below rely on that sense for their signs.
    const double c = std::cos(t), s = std::sin(t);
    const double x[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    const double y[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    const double z[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    // A letter other than x or y, in either case, gives the z matrix.
    const double(*pick)[3] = axis == 'x' || axis == 'X' ? x : axis == 'y' || axis == 'Y' ? y : z;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            out[r][k] = pick[r][k];
}

// out must be a different array from a and b, since they are still read while out is being filled.
void CGPSPosition::MultiplyMatrix3(const double a[3][3], const double b[3][3], double out[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

// out must not be v: each row needs all three original components.
void CGPSPosition::MultiplyMatrixVector3(const double m[3][3], const double v[3], double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

// Both points go to earth-centred metres, and their difference is turned into the base's axes.
// Null outputs are skipped, and no output is written on failure.
int CGPSPosition::GetLocalVector(double baseLatitude, double baseLongitude, double latitude, double longitude,
                                 double height, double* east, double* north, double* up)
{
    // WgsGeocentric works in place and takes longitude first, then latitude, then height.
    double bx = baseLongitude, by = baseLatitude, bz = 0.0;
    double px = longitude, py = latitude, pz = height;
    if (std::fabs(baseLatitude) > 90.0 || std::fabs(latitude) > 90.0 || WgsGeocentric(true, bx, by, bz) != 1 ||
        WgsGeocentric(true, px, py, pz) != 1)
        return FAILED;
    double rx[3][3], rz[3][3], r[3][3];
    // The z turn brings the first axis to east, then the x turn tips the third axis to up, so the
    // product must be rx * rz. At base 0, 0 the rows pick d[1] as east, d[2] as north and d[0] as
    // up.
    RotationMatrix3((90.0 - baseLatitude) * kRadPerDeg, 'x', rx);
    RotationMatrix3((baseLongitude + 90.0) * kRadPerDeg, 'z', rz);
    MultiplyMatrix3(rx, rz, r);
    const double d[3] = {px - bx, py - by, pz - bz};
    double enu[3];
    MultiplyMatrixVector3(r, d, enu);
    if (east)
        *east = enu[0];
    if (north)
        *north = enu[1];
    if (up)
        *up = enu[2];
    return CONVERTED;
}

int CGPSPosition::OffsetGeodetic(double baseLatitude, double baseLongitude, double east, double north, double up,
                                 double* latitude, double* longitude, double* height)
{
    double bx = baseLongitude, by = baseLatitude, bz = 0.0;
    if (std::fabs(baseLatitude) > 90.0 || !std::isfinite(east) || !std::isfinite(north) || !std::isfinite(up) ||
        WgsGeocentric(true, bx, by, bz) != 1)
        return FAILED;
    double rz[3][3], rx[3][3], r[3][3];
    // Negated angles in reversed order give the transpose of GetLocalVector's matrix, which is its
    // inverse. Change both methods together or a round trip no longer returns to its start.
    RotationMatrix3((-90.0 - baseLongitude) * kRadPerDeg, 'z', rz);
    RotationMatrix3((baseLatitude - 90.0) * kRadPerDeg, 'x', rx);
    MultiplyMatrix3(rz, rx, r);
    const double enu[3] = {east, north, up};
    double d[3];
    MultiplyMatrixVector3(r, enu, d);
    double a = bx + d[0], b = by + d[1], c = bz + d[2];
    if (WgsGeocentric(false, a, b, c) != 1)
        return FAILED;
    // The in-place result keeps the longitude-first order, so b is the latitude and a the
    // longitude.
    if (latitude)
        *latitude = b;
    if (longitude)
        *longitude = a;
    if (height)
        *height = c;
    return CONVERTED;
}
