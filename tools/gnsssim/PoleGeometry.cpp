// The leaning pole: the antenna above its tip, the tip below its antenna
// and the receiver's attitude.
#include "PoleGeometry.h"

#include <algorithm>
#include <cmath>

namespace gnsssim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
constexpr double kE2 = kF * (2.0 - kF);

// The unit vectors east, north and up of the level frame at a place, in
// geocentric axes.
void LevelFrame(double latitude, double longitude, double east[3], double north[3], double up[3])
{
    const double sp = std::sin(latitude * kDeg), cp = std::cos(latitude * kDeg);
    const double sl = std::sin(longitude * kDeg), cl = std::cos(longitude * kDeg);
    east[0] = -sl, east[1] = cl, east[2] = 0.0;
    north[0] = -sp * cl, north[1] = -sp * sl, north[2] = cp;
    up[0] = cp * cl, up[1] = cp * sl, up[2] = sp;
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}   // namespace

void GeodeticToGeocentric(double latitude, double longitude, double height, double xyz[3])
{
    const double phi = latitude * kDeg, lambda = longitude * kDeg;
    const double n = kA / std::sqrt(1.0 - kE2 * std::sin(phi) * std::sin(phi));
    xyz[0] = (n + height) * std::cos(phi) * std::cos(lambda);
    xyz[1] = (n + height) * std::cos(phi) * std::sin(lambda);
    xyz[2] = (n * (1.0 - kE2) + height) * std::sin(phi);
}

void GeocentricToGeodetic(const double xyz[3], double& latitude, double& longitude, double& height)
{
    // Fixed-point iteration on the latitude; far below a micrometre after
    // ten rounds anywhere near the Earth's surface.
    const double p = std::hypot(xyz[0], xyz[1]);
    double phi = std::atan2(xyz[2], p * (1.0 - kE2));
    double h = 0.0;
    for (int i = 0; i < 10; ++i) {
        const double n = kA / std::sqrt(1.0 - kE2 * std::sin(phi) * std::sin(phi));
        h = p / std::cos(phi) - n;
        phi = std::atan2(xyz[2], p * (1.0 - kE2 * n / (n + h)));
    }
    latitude = phi / kDeg;
    longitude = std::atan2(xyz[1], xyz[0]) / kDeg;
    height = h;
}

void LeaningPole::Antenna(double& latitude, double& longitude, double& height) const
{
    double tip[3], east[3], north[3], up[3];
    GeodeticToGeocentric(TipLatitude, TipLongitude, TipHeight, tip);
    LevelFrame(TipLatitude, TipLongitude, east, north, up);
    const double across = Length * std::sin(Lean * kDeg);
    const double e = across * std::sin(LeanDirection * kDeg), n = across * std::cos(LeanDirection * kDeg);
    const double u = Length * std::cos(Lean * kDeg);
    double antenna[3];
    for (int i = 0; i < 3; ++i)
        antenna[i] = tip[i] + e * east[i] + n * north[i] + u * up[i];
    GeocentricToGeodetic(antenna, latitude, longitude, height);
}

void LeaningPole::TipOffsets(double& north, double& east, double& up) const
{
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    Antenna(latitude, longitude, height);
    double tip[3], antenna[3], e[3], n[3], u[3];
    GeodeticToGeocentric(TipLatitude, TipLongitude, TipHeight, tip);
    GeodeticToGeocentric(latitude, longitude, height, antenna);
    LevelFrame(latitude, longitude, e, n, u);
    const double d[3] = {tip[0] - antenna[0], tip[1] - antenna[1], tip[2] - antenna[2]};
    north = Dot(d, n);
    east = Dot(d, e);
    up = Dot(d, u);
}

void LeaningPole::PitchRoll(double& pitch, double& roll) const
{
    // The pole's top, seen from the receiver (front, right, up), is the
    // receiver's up axis after the pitch and the roll:
    // (-cos roll sin pitch, sin roll, cos roll cos pitch).
    const double relative = (LeanDirection - Heading) * kDeg;
    const double front = std::sin(Lean * kDeg) * std::cos(relative);
    const double right = std::sin(Lean * kDeg) * std::sin(relative);
    const double r = std::asin(right);
    pitch = std::asin(std::clamp(-front / std::cos(r), -1.0, 1.0)) / kDeg;
    roll = r / kDeg;
}

}   // namespace gnsssim
