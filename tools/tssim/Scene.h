// A surveyed scene around the simulated instrument: where it stands and how
// high, which way the zero of its horizontal circle points, and the prisms
// it can see. Readings come from the geometry alone: the line of sight given
// by the circle readings, the direction and distance to each prism's centre.
//
// Coordinates are northing, easting, elevation in metres; azimuths run
// clockwise from north; zenith angles from the vertical (90 degrees is
// level). Angles inside are radians.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tssim {

struct InstrumentState;

struct ScenePrism {
    std::string Id;
    double North = 0.0, East = 0.0, Elevation = 0.0;   // the ground point
    double Height = 0.0;                               // the prism centre above it
};

// Standard deviations of the noise on each reading, drawn from a generator
// seeded with `Seed`: the same requests give the same readings.
struct SceneNoise {
    unsigned Seed = 1;
    double AngleSeconds = 0.0;
    double DistanceMm = 0.0;
};

// Where the telescope points when the scene is loaded: at a prism, in face
// I or II.
struct SceneAim {
    std::string PrismId;
    int Face = 1;
};

// A vertical wall between two ground points, from its bottom to its top
// elevation: it answers a reflectorless measurement wherever the line of
// sight meets it and no prism is seen.
struct SceneWall {
    double North1 = 0.0, East1 = 0.0, North2 = 0.0, East2 = 0.0;
    double Bottom = 0.0, Top = 0.0;
};

// A floor or a ceiling: a plane through the elevation at the station's
// plan position, rising by the grades (metres per metre) north and east. It
// answers a reflectorless measurement wherever the line of sight meets it
// and no prism is seen.
struct ScenePlane {
    double Elevation = 0.0;
    double GradeNorth = 0.0, GradeEast = 0.0;
    bool Ceiling = false;
};

// The instrument's tilts (seconds of arc) that its level readings report.
struct SceneTilt {
    double CrossSeconds = 0.0;
    double LengthSeconds = 0.0;
};

struct Scene {
    double StationNorth = 0.0, StationEast = 0.0, StationElevation = 0.0;
    double InstrumentHeight = 0.0;
    double Orientation = 0.0;       // azimuth of circle reading 0
    std::vector<ScenePrism> Prisms;
    SceneNoise Noise;
    std::optional<SceneAim> Aim;
    std::vector<SceneWall> Walls;
    std::vector<ScenePlane> Planes;
    std::optional<SceneTilt> Tilt;
    int ScanRate = 10;              // per cent a scan grows at each progress request
    // "pole NAME ADDRESS": an automatic pole a radio search finds (the
    // instrument then offers the pole feature).
    std::vector<std::pair<std::string, std::string>> PoleDevices;

    const ScenePrism* FindPrism(const std::string& id) const;
};

// The angle in [0, 2 pi).
double Normalised(double angle);

// A prism is seen when the line of sight passes within this angle of its
// centre (30 seconds of arc).
inline constexpr double kSightTolerance = 30.0 / 3600.0 * 3.14159265358979323846 / 180.0;

// Automatic target recognition finds a prism whose centre lies within this
// angle of the line of sight (half a degree), the nearest by angle first.
inline constexpr double kRecognitionField = 0.5 * 3.14159265358979323846 / 180.0;

// The direction and distance from the instrument's centre (station plus
// instrument height) to a prism's centre (ground point plus prism height).
struct SceneDirection {
    double Azimuth = 0.0;   // [0, 2 pi)
    double Zenith = 0.0;    // [0, pi]
    double Slope = 0.0;
};
SceneDirection DirectionTo(const Scene& scene, const ScenePrism& prism);

// The line of sight of the circle readings: face I while the vertical
// reading is at most a half turn, face II above (the telescope transited,
// the horizontal reading a half turn from the face I one). `orientation`
// is the azimuth of circle reading 0.
SceneDirection LineOfSight(double hz, double v, double orientation);

// The circle readings that point the telescope in the direction, in face 1
// or 2.
void ReadingsFor(const SceneDirection& direction, double orientation, int face, double& hz, double& v);

// The angle between two directions (both from the instrument), in [0, pi].
double AngleBetween(const SceneDirection& a, const SceneDirection& b);

// What the EDM finds along the line of sight: the nearest prism whose
// centre lies within kSightTolerance of it, with its slope distance.
struct SceneHit {
    const ScenePrism* Prism = nullptr;
    double Slope = 0.0;
};
std::optional<SceneHit> Observe(const Scene& scene, double hz, double v, double orientation);

// The slope distance along the line of sight to the nearest wall, floor or
// ceiling it meets; empty when it meets none.
std::optional<double> WallDistance(const Scene& scene, double hz, double v, double orientation);
// The statements "wall", "floor", "ceiling" and "tilt" into the scene; false
// with the reason when their numbers do not read.
bool ParseSurfaceStatement(const std::vector<std::string>& words, Scene& scene, std::string& why);
// The scene's tilts (radians) into the instrument, when the scene sets them.
void PlaceTilt(const Scene& scene, InstrumentState& state);

// Scene text, one statement a line, "#" starts a comment:
//   station <north> <east> <elevation>
//   instrument-height <metres>
//   orientation <degrees>                  azimuth of circle reading 0
//   prism <id> <north> <east> <elevation> <height>
//   noise <seed> <angle seconds> <distance mm>
//   aim <prism id> [I|II]
//   wall <north1> <east1> <north2> <east2> <bottom> <top>   a vertical wall
//   floor <elevation> [<grade north> <grade east>]          a floor plane
//   ceiling <elevation> [<grade north> <grade east>]        a ceiling plane
//   tilt <cross seconds> <length seconds>                   the level's tilts
// Station is required; ids are unique; numbers are read in the C locale.
// False with a message naming the line on the first error.
bool ParseScene(const std::string& text, Scene& scene, std::string& error);

// The scene at work on the instrument: it turns circle readings into what
// the instrument reports. Not thread-safe; the simulator calls it under its
// state lock.
class SceneModel {
public:
    explicit SceneModel(Scene scene);
    const Scene& Get() const { return m_scene; }

    // Puts the instrument into the scene: its height and circle orientation,
    // and the telescope on the prism the scene aims at.
    void Place(InstrumentState& state) const;
    // The instrument set up elsewhere; the circle keeps its orientation.
    void MoveStation(double north, double east, double elevation);
    // Turns the telescope onto a prism's centre, face 1 or 2; false for an
    // unknown id.
    bool AimAt(InstrumentState& state, const std::string& prismId, int face) const;
    // Automatic target recognition: turns the telescope onto the prism
    // nearest to its line of sight within kRecognitionField, staying in the
    // face it is in, and measures to it; false (nothing moved) when no prism
    // lies in the field.
    bool Recognise(InstrumentState& state) const;

    // Before the instrument answers a request: its readings become the
    // aim's with noise, the distance that of the prism in the line of sight
    // (no target: the EDM fails). After it has answered: the noise is taken
    // off again, so that it never accumulates in the aim.
    void BeforeAnswer(InstrumentState& state);
    static void AfterAnswer(InstrumentState& state);

private:
    Scene m_scene;
    std::mt19937 m_random;
};

} // namespace tssim
