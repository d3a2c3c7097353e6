// The scene's walls, floors and ceilings (reflectorless measurements) and
// the instrument's tilts.
#include "Scene.h"
#include "TsSim.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace tssim {
namespace {

bool ReadSurfaceNumber(const std::string& word, double& value)
{
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size() && std::isfinite(value);
}

constexpr double kArcSecond = std::numbers::pi / 180.0 / 3600.0;

} // namespace

bool ParseSurfaceStatement(const std::vector<std::string>& words, Scene& scene, std::string& why)
{
    if (words[0] == "floor" || words[0] == "ceiling") {
        double v[3] = {};
        bool read = words.size() == 2 || words.size() == 4;
        for (std::size_t i = 1; read && i < words.size(); ++i)
            read = ReadSurfaceNumber(words[i], v[i - 1]);
        if (!read) {
            why = "\"" + words[0] + "\" needs an elevation and optionally the grades north and east";
            return false;
        }
        scene.Planes.push_back({v[0], v[1], v[2], words[0] == "ceiling"});
        return true;
    }
    const bool wall = words[0] == "wall";
    const std::size_t count = wall ? 6 : 2;
    double v[6] = {};
    bool read = words.size() == count + 1;
    for (std::size_t i = 0; read && i < count; ++i)
        read = ReadSurfaceNumber(words[i + 1], v[i]);
    if (wall) {
        if (!read || v[5] <= v[4] || (v[0] == v[2] && v[1] == v[3])) {
            why = "\"wall\" needs two different ground points (northing, easting) and a bottom below the top";
            return false;
        }
        scene.Walls.push_back({v[0], v[1], v[2], v[3], v[4], v[5]});
        return true;
    }
    if (!read) {
        why = "\"tilt\" needs the cross and the length tilt in seconds";
        return false;
    }
    scene.Tilt = SceneTilt {v[0], v[1]};
    return true;
}

std::optional<double> WallDistance(const Scene& scene, double hz, double v, double orientation)
{
    const SceneDirection sight = LineOfSight(hz, v, orientation);
    // The unit vector of the line of sight: north, east, up.
    const double dn = std::sin(sight.Zenith) * std::cos(sight.Azimuth);
    const double de = std::sin(sight.Zenith) * std::sin(sight.Azimuth);
    const double du = std::cos(sight.Zenith);
    const double n0 = scene.StationNorth, e0 = scene.StationEast;
    const double h0 = scene.StationElevation + scene.InstrumentHeight;
    std::optional<double> nearest;
    for (const SceneWall& w : scene.Walls) {
        // Where the horizontal ray meets the wall's ground line: solve
        // p0 + t d = w1 + s (w2 - w1) for t (along the ray) and s (along the wall).
        const double wn = w.North2 - w.North1, we = w.East2 - w.East1;
        const double det = dn * (-we) - de * (-wn);
        if (std::fabs(det) < 1e-12)
            continue;
        const double rn = w.North1 - n0, re = w.East1 - e0;
        const double t = (rn * (-we) - re * (-wn)) / det;
        const double s = (dn * re - de * rn) / det;
        if (t <= 0.0 || s < 0.0 || s > 1.0)
            continue;
        const double height = h0 + t * du;
        if (height < w.Bottom || height > w.Top)
            continue;
        // t runs along the full (unit) line of sight, so it is the slope distance.
        if (!nearest || t < *nearest)
            nearest = t;
    }
    for (const ScenePlane& p : scene.Planes) {
        // h0 + t du = z0 + gn t dn + ge t de: the plane through the
        // elevation at the station's plan position.
        const double along = du - p.GradeNorth * dn - p.GradeEast * de;
        if (std::fabs(along) < 1e-12)
            continue;
        const double t = (p.Elevation - h0) / along;
        if (t > 0.0 && (!nearest || t < *nearest))
            nearest = t;
    }
    return nearest;
}

void PlaceTilt(const Scene& scene, InstrumentState& state)
{
    if (!scene.Tilt)
        return;
    state.CrossTilt = scene.Tilt->CrossSeconds * kArcSecond;
    state.LengthTilt = scene.Tilt->LengthSeconds * kArcSecond;
}

} // namespace tssim
