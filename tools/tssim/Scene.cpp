#include "Scene.h"
#include "TsSim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>

namespace tssim {
namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;
constexpr double kSecondsToRadians = std::numbers::pi / 180.0 / 3600.0;

// East, north, up components of a unit vector in the direction.
void Unit(const SceneDirection& d, double out[3])
{
    out[0] = std::sin(d.Zenith) * std::sin(d.Azimuth);
    out[1] = std::sin(d.Zenith) * std::cos(d.Azimuth);
    out[2] = std::cos(d.Zenith);
}

bool ReadNumber(const std::string& word, double& value)
{
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size() && std::isfinite(value);
}

} // namespace

double Normalised(double angle)
{
    angle = std::fmod(angle, kTurn);
    if (angle < 0.0)
        angle += kTurn;
    // fmod of a value just below a whole turn can round up to it.
    return angle >= kTurn ? 0.0 : angle;
}

const ScenePrism* Scene::FindPrism(const std::string& id) const
{
    const auto found = std::find_if(Prisms.begin(), Prisms.end(), [&](const ScenePrism& p) { return p.Id == id; });
    return found == Prisms.end() ? nullptr : &*found;
}

SceneDirection DirectionTo(const Scene& scene, const ScenePrism& prism)
{
    const double dn = prism.North - scene.StationNorth;
    const double de = prism.East - scene.StationEast;
    const double dz = (prism.Elevation + prism.Height) - (scene.StationElevation + scene.InstrumentHeight);
    const double horizontal = std::hypot(dn, de);
    SceneDirection d;
    d.Azimuth = Normalised(std::atan2(de, dn));
    d.Zenith = std::atan2(horizontal, dz);
    d.Slope = std::hypot(horizontal, dz);
    return d;
}

SceneDirection LineOfSight(double hz, double v, double orientation)
{
    SceneDirection d;
    v = Normalised(v);
    if (v <= std::numbers::pi) {
        d.Azimuth = Normalised(hz + orientation);
        d.Zenith = v;
    } else {
        d.Azimuth = Normalised(hz + orientation - std::numbers::pi);
        d.Zenith = kTurn - v;
    }
    return d;
}

void ReadingsFor(const SceneDirection& direction, double orientation, int face, double& hz, double& v)
{
    if (face == 2) {
        hz = Normalised(direction.Azimuth - orientation + std::numbers::pi);
        v = kTurn - direction.Zenith;
    } else {
        hz = Normalised(direction.Azimuth - orientation);
        v = direction.Zenith;
    }
}

double AngleBetween(const SceneDirection& a, const SceneDirection& b)
{
    double u[3], w[3];
    Unit(a, u);
    Unit(b, w);
    const double cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    // atan2 keeps seconds of arc exact where acos of a dot product near 1
    // would not.
    return std::atan2(std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]), dot);
}

std::optional<SceneHit> Observe(const Scene& scene, double hz, double v, double orientation)
{
    const SceneDirection sight = LineOfSight(hz, v, orientation);
    std::optional<SceneHit> nearest;
    for (const ScenePrism& prism : scene.Prisms) {
        const SceneDirection to = DirectionTo(scene, prism);
        if (to.Slope <= 0.0 || AngleBetween(sight, to) > kSightTolerance)
            continue;
        if (!nearest || to.Slope < nearest->Slope)
            nearest = SceneHit {&prism, to.Slope};
    }
    return nearest;
}

bool ParseScene(const std::string& text, Scene& scene, std::string& error)
{
    Scene parsed;
    bool hasStation = false;
    std::set<std::string> ids;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        if (words.empty())
            continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        const std::string& what = words[0];
        // The numbers of a statement from word `from` on; all must read.
        auto numbers = [&](std::size_t from, std::size_t count, double* out) {
            if (words.size() != from + count)
                return false;
            for (std::size_t i = 0; i < count; ++i)
                if (!ReadNumber(words[from + i], out[i]))
                    return false;
            return true;
        };
        if (what == "station") {
            double v[3];
            if (!numbers(1, 3, v))
                return fail("\"station\" needs northing, easting and elevation");
            parsed.StationNorth = v[0];
            parsed.StationEast = v[1];
            parsed.StationElevation = v[2];
            hasStation = true;
        } else if (what == "instrument-height") {
            if (!numbers(1, 1, &parsed.InstrumentHeight))
                return fail("\"instrument-height\" needs a height in metres");
        } else if (what == "orientation") {
            double degrees = 0.0;
            if (!numbers(1, 1, &degrees))
                return fail("\"orientation\" needs an azimuth in degrees");
            parsed.Orientation = Normalised(degrees * std::numbers::pi / 180.0);
        } else if (what == "prism") {
            ScenePrism prism;
            double v[4];
            if (words.size() < 2 || !numbers(2, 4, v))
                return fail("\"prism\" needs an id, northing, easting, elevation and height");
            prism.Id = words[1];
            if (!ids.insert(prism.Id).second)
                return fail("prism \"" + prism.Id + "\" is named twice");
            prism.North = v[0];
            prism.East = v[1];
            prism.Elevation = v[2];
            prism.Height = v[3];
            parsed.Prisms.push_back(prism);
        } else if (what == "noise") {
            double v[3];
            if (!numbers(1, 3, v) || v[0] < 0.0 || v[0] > 4294967295.0 || v[0] != std::floor(v[0]) || v[1] < 0.0
                || v[2] < 0.0)
                return fail("\"noise\" needs a seed, angle seconds and distance millimetres, none negative");
            parsed.Noise.Seed = static_cast<unsigned>(v[0]);
            parsed.Noise.AngleSeconds = v[1];
            parsed.Noise.DistanceMm = v[2];
        } else if (what == "aim") {
            if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && words[2] != "I" && words[2] != "II"))
                return fail("\"aim\" needs a prism id and optionally the face, I or II");
            parsed.Aim = SceneAim {words[1], words.size() == 3 && words[2] == "II" ? 2 : 1};
        } else if (what == "scan-rate") {
            double rate = 0.0;
            if (!numbers(1, 1, &rate) || rate < 1.0 || rate > 100.0 || rate != std::floor(rate))
                return fail("\"scan-rate\" needs a whole per cent from 1 to 100");
            parsed.ScanRate = static_cast<int>(rate);
        } else if (what == "pole") {
            if (words.size() != 3)
                return fail("\"pole\" needs the pole's name and address");
            parsed.PoleDevices.emplace_back(words[1], words[2]);
        } else if (what == "wall" || what == "tilt" || what == "floor" || what == "ceiling") {
            std::string why;
            if (!ParseSurfaceStatement(words, parsed, why))
                return fail(why);
        } else
            return fail("unknown statement \"" + what + "\"");
    }
    if (!hasStation) {
        error = "the scene has no station";
        return false;
    }
    if (parsed.Aim && !parsed.FindPrism(parsed.Aim->PrismId)) {
        error = "\"aim\" names no prism of the scene: \"" + parsed.Aim->PrismId + "\"";
        return false;
    }
    scene = std::move(parsed);
    return true;
}

SceneModel::SceneModel(Scene scene) : m_scene(std::move(scene)), m_random(m_scene.Noise.Seed) {}

void SceneModel::Place(InstrumentState& state) const
{
    state.InstrumentHeight = m_scene.InstrumentHeight;
    state.Orientation = m_scene.Orientation;
    state.ScanRate = m_scene.ScanRate;
    if (!m_scene.PoleDevices.empty()) {
        state.PoleDevices = m_scene.PoleDevices;
        state.Features[46] = 1;
    }
    if (m_scene.Aim)
        AimAt(state, m_scene.Aim->PrismId, m_scene.Aim->Face);
    PlaceTilt(m_scene, state);
}

void SceneModel::MoveStation(double north, double east, double elevation)
{
    m_scene.StationNorth = north;
    m_scene.StationEast = east;
    m_scene.StationElevation = elevation;
}

bool SceneModel::AimAt(InstrumentState& state, const std::string& prismId, int face) const
{
    const ScenePrism* prism = m_scene.FindPrism(prismId);
    if (!prism)
        return false;
    double hz = 0.0, v = 0.0;
    ReadingsFor(DirectionTo(m_scene, *prism), state.Orientation, face, hz, v);
    state.TurnTo(hz, v);
    return true;
}

bool SceneModel::Recognise(InstrumentState& state) const
{
    const SceneDirection sight = LineOfSight(state.Hz, state.V, state.Orientation);
    const ScenePrism* found = nullptr;
    double nearest = kRecognitionField;
    for (const ScenePrism& prism : m_scene.Prisms) {
        const SceneDirection to = DirectionTo(m_scene, prism);
        const double off = AngleBetween(sight, to);
        if (to.Slope > 0.0 && off <= nearest) {
            nearest = off;
            found = &prism;
        }
    }
    if (!found)
        return false;
    const SceneDirection to = DirectionTo(m_scene, *found);
    double hz = 0.0, v = 0.0;
    ReadingsFor(to, state.Orientation, Normalised(state.V) > std::numbers::pi ? 2 : 1, hz, v);
    state.TurnTo(hz, v);
    state.TargetPresent = true;
    state.SlopeDistance = to.Slope;
    return true;
}

void SceneModel::BeforeAnswer(InstrumentState& state)
{
    const auto hit = Observe(m_scene, state.Hz, state.V, state.Orientation);
    const double angleSigma = m_scene.Noise.AngleSeconds * kSecondsToRadians;
    const double distanceSigma = m_scene.Noise.DistanceMm / 1000.0;
    auto draw = [this](double sigma) { return sigma > 0.0 ? std::normal_distribution<double>(0.0, sigma)(m_random) : 0.0; };
    state.NoiseHz = draw(angleSigma);
    state.NoiseV = draw(angleSigma);
    state.Hz = Normalised(state.Hz + state.NoiseHz);
    state.V = Normalised(state.V + state.NoiseV);
    state.TargetPresent = hit.has_value();
    if (hit)
        state.SlopeDistance = hit->Slope + draw(distanceSigma);
    else if (const auto wall = WallDistance(m_scene, state.Hz, state.V, state.Orientation)) {
        state.TargetPresent = true;
        state.SlopeDistance = *wall + draw(distanceSigma);
    }
}

void SceneModel::AfterAnswer(InstrumentState& state)
{
    state.Hz = Normalised(state.Hz - state.NoiseHz);
    state.V = Normalised(state.V - state.NoiseV);
    state.NoiseHz = state.NoiseV = 0.0;
}

} // namespace tssim
