// The simulator in a scene: readings worked out from the geometry of
// station, instrument height, circle orientation and prisms, on layouts
// whose answers are exact (3-4-5 triangles), and read back over the wire in
// GeoCOM.
#include "Scene.h"
#include "TsSim.h"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <numbers>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kSceneDeg = std::numbers::pi / 180.0;
constexpr double kSceneSec = kSceneDeg / 3600.0;
// The 3-4-5 angle, atan(3/4), in degrees.
const double kSceneA345 = std::atan2(3.0, 4.0) / kSceneDeg;

// Station 1000 N, 2000 E, 100; instrument height 1.5. Prism "E" lies level
// 3 east and 4 north (5 m); "U" 3 north and 4 up from the instrument's
// centre (5 m); "SW" level 4 south and 3 west; "far" beyond "E" on the
// same line (10 m).
const char kSceneText[] = "# a 3-4-5 scene\n"
                          "station 1000 2000 100\n"
                          "instrument-height 1.5\n"
                          "orientation 0\n"
                          "prism E 1004 2003 100 1.5     # level: ground 100 + 1.5\n"
                          "prism U 1003 2000 104.0 1.5\n"
                          "prism SW 996 1997 99.0 2.5\n"
                          "prism far 1008 2006 100 1.5\n";

tssim::Scene SceneOf(const std::string& text)
{
    tssim::Scene scene;
    std::string error;
    EXPECT_TRUE(tssim::ParseScene(text, scene, error)) << error;
    return scene;
}

// A client on the simulator's terminal that asks one GeoCOM request and
// reads the answer's values.
class SceneClient {
public:
    explicit SceneClient(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw {};
        ::tcgetattr(m_fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_fd, TCSANOW, &raw);
    }
    ~SceneClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    // The answer line without its CR LF; empty after 2 s without one.
    std::string Ask(const std::string& request)
    {
        const std::string line = request + "\r\n";
        if (::write(m_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return {};
        std::string answer;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (answer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p {m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[256];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0)
                answer.append(buf, static_cast<std::size_t>(n));
        }
        const auto cr = answer.find('\r');
        return cr == std::string::npos ? std::string() : answer.substr(0, cr);
    }
    // The return code and values of a measure request (2108).
    struct Reading {
        int Code = -1;
        double Hz = 0.0, V = 0.0, Slope = 0.0;
    };
    Reading Measure()
    {
        const std::string answer = Ask("%R1Q,2108,2108:30000,1");
        Reading r;
        const auto colon = answer.find(':');
        if (answer.rfind("%R1P,0,2108:", 0) != 0 || colon == std::string::npos)
            return r;
        double values[4] = {};
        const char* at = answer.data() + colon + 1;
        const char* end = answer.data() + answer.size();
        for (int i = 0; i < 4 && at < end; ++i) {
            at = std::from_chars(at, end, values[i]).ptr;
            if (at < end && *at == ',')
                ++at;
        }
        r.Code = static_cast<int>(values[0]);
        r.Hz = values[1];
        r.V = values[2];
        r.Slope = values[3];
        return r;
    }

private:
    int m_fd = -1;
};

double Seconds(double radians)
{
    return radians / kSceneSec;
}

// The difference of two angles in seconds of arc, across the zero.
double SecondsApart(double a, double b)
{
    return Seconds(std::remainder(a - b, 2.0 * std::numbers::pi));
}

} // namespace

TEST(TsSimScene, TrueAnglesAndDistancesOnExactLayouts)
{
    const tssim::Scene scene = SceneOf(kSceneText);
    const struct {
        const char* prism;
        double orientation;   // degrees
        int face;
        double hz, v, slope;  // expected: degrees, metres
    } rows[] = {
        {"E", 0.0, 1, kSceneA345, 90.0, 5.0},
        {"E", 0.0, 2, 180.0 + kSceneA345, 270.0, 5.0},
        {"E", 90.0, 1, 360.0 - 90.0 + kSceneA345, 90.0, 5.0},       // circle zero points east
        {"E", kSceneA345, 1, 0.0, 90.0, 5.0},                       // circle zero on the prism
        {"U", 0.0, 1, 0.0, kSceneA345, 5.0},                         // 4 up, 3 out: zenith atan(3/4)
        {"U", 0.0, 2, 180.0, 360.0 - kSceneA345, 5.0},
        {"SW", 0.0, 1, 180.0 + kSceneA345, 90.0, 5.0},               // azimuth 216.87
        {"SW", 300.0, 2, 180.0 + kSceneA345 - 300.0 + 180.0 + 360.0, 270.0, 5.0},
        {"far", 0.0, 1, kSceneA345, 90.0, 10.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.prism) + " face " + std::to_string(row.face) + " orientation "
                     + std::to_string(row.orientation));
        const tssim::ScenePrism* prism = scene.FindPrism(row.prism);
        ASSERT_NE(prism, nullptr);
        const tssim::SceneDirection to = tssim::DirectionTo(scene, *prism);
        EXPECT_NEAR(to.Slope, row.slope, 1e-9);
        double hz = 0, v = 0;
        tssim::ReadingsFor(to, row.orientation * kSceneDeg, row.face, hz, v);
        EXPECT_NEAR(SecondsApart(hz, std::fmod(row.hz, 360.0) * kSceneDeg), 0.0, 1e-6);
        EXPECT_NEAR(Seconds(v - row.v * kSceneDeg), 0.0, 1e-6);
        // The readings look at the prism again; "E" hides "far" behind it.
        const auto hit = tssim::Observe(scene, hz, v, row.orientation * kSceneDeg);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->Prism->Id, std::string(row.prism) == "far" ? "E" : row.prism);
    }
}

TEST(TsSimScene, APrismIsSeenWithinThirtySecondsOfTheLineOfSight)
{
    const tssim::Scene scene = SceneOf(kSceneText);
    double hz = 0, v = 0;
    tssim::ReadingsFor(tssim::DirectionTo(scene, *scene.FindPrism("E")), 0.0, 1, hz, v);
    // Prism "E" is level, so seconds off in Hz or V are seconds off the line
    // of sight.
    const struct {
        double dHz, dV;   // seconds
        bool seen;
    } rows[] = {
        {0.0, 0.0, true},   {29.9, 0.0, true},  {30.1, 0.0, false}, {-29.9, 0.0, true}, {-30.1, 0.0, false},
        {0.0, 29.9, true},  {0.0, -30.1, false}, {21.0, 21.0, true}, {21.3, 21.3, false},   // 29.7 and 30.1 apart
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.dHz) + "\" " + std::to_string(row.dV) + "\"");
        const auto hit = tssim::Observe(scene, hz + row.dHz * kSceneSec, v + row.dV * kSceneSec, 0.0);
        EXPECT_EQ(hit.has_value(), row.seen);
        if (hit) {
            EXPECT_NEAR(hit->Slope, 5.0, 1e-9);
        }
    }
}

TEST(TsSimScene, SceneTextAndItsErrors)
{
    tssim::Scene scene = SceneOf(std::string(kSceneText) + "noise 42 1.5 2\naim SW II\n");
    EXPECT_DOUBLE_EQ(scene.StationNorth, 1000.0);
    EXPECT_DOUBLE_EQ(scene.StationEast, 2000.0);
    EXPECT_DOUBLE_EQ(scene.StationElevation, 100.0);
    EXPECT_DOUBLE_EQ(scene.InstrumentHeight, 1.5);
    ASSERT_EQ(scene.Prisms.size(), 4u);
    EXPECT_DOUBLE_EQ(scene.Prisms[2].Height, 2.5);
    EXPECT_EQ(scene.Noise.Seed, 42u);
    EXPECT_DOUBLE_EQ(scene.Noise.AngleSeconds, 1.5);
    EXPECT_DOUBLE_EQ(scene.Noise.DistanceMm, 2.0);
    ASSERT_TRUE(scene.Aim.has_value());
    EXPECT_EQ(scene.Aim->PrismId, "SW");
    EXPECT_EQ(scene.Aim->Face, 2);
    EXPECT_NEAR(SceneOf("station 0 0 0\norientation -90\n").Orientation, 270.0 * kSceneDeg, 1e-12);

    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"instrument-height 1.5\n", "the scene has no station"},
        {"station 1 2\n", "line 1: \"station\" needs northing, easting and elevation"},
        {"station 1 2 3\nprism P 1 2 3\n", "line 2: \"prism\" needs an id, northing, easting, elevation and height"},
        {"station 1 2 3\nprism P 1 2 3 1,5\n", "line 2: \"prism\" needs an id, northing, easting, elevation and height"},
        {"station 1 2 3\nprism P 1 2 3 0\nprism P 4 5 6 0\n", "line 3: prism \"P\" is named twice"},
        {"station 1 2 3\norientation east\n", "line 2: \"orientation\" needs an azimuth in degrees"},
        {"station 1 2 3\nnoise 1 -1 0\n", "line 2: \"noise\" needs a seed, angle seconds and distance millimetres, none negative"},
        {"station 1 2 3\nnoise 1.5 1 0\n", "line 2: \"noise\" needs a seed, angle seconds and distance millimetres, none negative"},
        {"station 1 2 3\naim Q\n", "\"aim\" names no prism of the scene: \"Q\""},
        {"station 1 2 3\nprism Q 1 2 3 0\naim Q III\n", "line 3: \"aim\" needs a prism id and optionally the face, I or II"},
        {"station 1 2 3\nstaton 1 2 3\n", "line 2: unknown statement \"staton\""},
        {"station nan 2 3\n", "line 1: \"station\" needs northing, easting and elevation"},
        {"station 1 2 3\nscan-rate 0\n", "line 2: \"scan-rate\" needs a whole per cent from 1 to 100"},
        {"station 1 2 3\nscan-rate 2.5\n", "line 2: \"scan-rate\" needs a whole per cent from 1 to 100"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        tssim::Scene untouched = scene;
        std::string error;
        EXPECT_FALSE(tssim::ParseScene(row.text, untouched, error));
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(untouched.Prisms.size(), 4u) << "a failed parse leaves the scene as it was";
    }
}

// Over the wire: the aim, turning, a face change, setting the circle and a
// moved station, each followed by a measurement.
TEST(TsSimScene, TheInstrumentMeasuresTheScene)
{
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    sim.SetScene(SceneOf(std::string(kSceneText) + "aim E\n"));
    EXPECT_DOUBLE_EQ(sim.GetState().InstrumentHeight, 1.5) << "the instrument measures the scene's height";
    ASSERT_TRUE(sim.StartPty());
    SceneClient client(sim.DevicePath());
    ASSERT_TRUE(client.IsOpen());
    auto turn = [&](double hzDeg, double vDeg) {
        char request[96];
        std::snprintf(request, sizeof request, "%%R1Q,9027,9027:%.10f,%.10f,0,0,0", hzDeg * kSceneDeg,
                      vDeg * kSceneDeg);
        return client.Ask(request);
    };
    const struct {
        const char* step;
        std::function<void()> act;
        int code;               // 0 measured, 1285 angles only
        double hz, v, slope;    // degrees, metres
    } rows[] = {
        {"aimed at E", [] {}, 0, kSceneA345, 90.0, 5.0},
        {"turned to U", [&] { EXPECT_EQ(turn(0.0, kSceneA345), "%R1P,0,9027:0"); }, 0, 0.0, kSceneA345, 5.0},
        {"turned 10\" past U", [&] { turn(10.0 / 3600.0, kSceneA345); }, 0, 10.0 / 3600.0, kSceneA345, 5.0},
        // Steep sights: seconds of Hz are fewer seconds off the line of
        // sight (times the sine of the zenith angle, 0.6 here).
        {"turned 45\" past U", [&] { turn(45.0 / 3600.0, kSceneA345); }, 0, 45.0 / 3600.0, kSceneA345, 5.0},
        {"turned 55\" past U", [&] { turn(55.0 / 3600.0, kSceneA345); }, 1285, 55.0 / 3600.0, kSceneA345, 0.0},
        {"face II on U", [&] {
             turn(0.0, kSceneA345);
             EXPECT_EQ(client.Ask("%R1Q,9028,9028:0,0,0"), "%R1P,0,9028:0");
         }, 0, 180.0, 360.0 - kSceneA345, 5.0},
        {"back to face I", [&] { client.Ask("%R1Q,9028,9028:0,0,0"); }, 0, 0.0, kSceneA345, 5.0},
        {"circle set to 100 on U", [&] { EXPECT_EQ(client.Ask("%R1Q,2113,2113:1.7453292520"), "%R1P,0,2113:0"); },
         0, 100.0, kSceneA345, 5.0},
        // Circle zero now points 100 degrees left of north: E at Hz 100 + 36.87.
        {"turned to E on the new circle", [&] { turn(100.0 + kSceneA345, 90.0); }, 0, 100.0 + kSceneA345, 90.0, 5.0},
        {"turned to nothing", [&] { turn(300.0, 90.0); }, 1285, 300.0, 90.0, 0.0},
        // Set up 4 south and 3 west: E and "far" lie on the same line, 10
        // and 15 m off.
        {"station moved", [&] {
             EXPECT_TRUE(sim.MoveStation(996.0, 1997.0, 100.0));
             turn(100.0 + kSceneA345, 90.0);
         }, 0, 100.0 + kSceneA345, 90.0, 10.0},
        // Back on the first station, turned by hand onto SW in face II: the
        // opposite of E, so the same circle reading with V in face II.
        {"aimed at SW by hand, face II", [&] {
             sim.MoveStation(1000.0, 2000.0, 100.0);
             EXPECT_TRUE(sim.AimAt("SW", 2));
         }, 0, 100.0 + kSceneA345, 270.0, 5.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        row.act();
        const SceneClient::Reading r = client.Measure();
        EXPECT_EQ(r.Code, row.code);
        EXPECT_NEAR(r.Slope, row.slope, 1e-6);
        EXPECT_NEAR(SecondsApart(r.Hz, row.hz * kSceneDeg), 0.0, 0.01);
        EXPECT_NEAR(Seconds(r.V - row.v * kSceneDeg), 0.0, 0.01);
    }
    EXPECT_FALSE(sim.AimAt("nowhere"));
    sim.Stop();
}

// Automatic target recognition: with it on, a turn, a fine adjustment, a
// lock or a distance started near a prism ends on the prism's centre in the
// face the telescope is in; with it off, or with no prism in the field, the
// telescope stays where it was sent.
TEST(TsSimScene, RecognitionFindsThePrismNearTheAim)
{
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    sim.SetScene(SceneOf(std::string(kSceneText) + "aim E\n"));
    ASSERT_TRUE(sim.StartPty());
    SceneClient client(sim.DevicePath());
    ASSERT_TRUE(client.IsOpen());
    auto request = [](int id, double hzDeg, double vDeg) {
        char text[96];
        std::snprintf(text, sizeof text, "%%R1Q,%d,%d:%.10f,%.10f,0,0,0", id, id, hzDeg * kSceneDeg, vDeg * kSceneDeg);
        return std::string(text);
    };
    // 0.3 degrees right of E and a little high, in either face.
    const double offHz = kSceneA345 + 0.3, offV = 89.8;
    const struct {
        const char* step;
        int atr;
        std::vector<std::string> asks;   // the last one's answer is checked
        std::string answer;
        int code;                        // of the measurement after it
        double hz, v, slope;
    } rows[] = {
        {"turn near E, recognition off", 0, {request(9027, offHz, offV)}, "%R1P,0,9027:0", 1285, offHz, offV, 0.0},
        {"turn near E, recognition on", 1, {request(9027, offHz, offV)}, "%R1P,0,9027:0", 0, kSceneA345, 90.0, 5.0},
        {"turn near E in face II", 1, {request(9027, offHz + 180.0, 360.0 - offV)}, "%R1P,0,9027:0", 0,
         kSceneA345 + 180.0, 270.0, 5.0},
        {"turn to an empty sky", 1, {request(9027, 200.0, 60.0)}, "%R1P,0,9027:8710", 1285, 200.0, 60.0, 0.0},
        {"fine adjust onto E", 0, {request(9027, offHz, offV), "%R1Q,9037,9037:0.07,0.07,0"}, "%R1P,0,9037:0", 0,
         kSceneA345, 90.0, 5.0},
        {"fine adjust with nothing near", 0, {request(9027, 200.0, 60.0), "%R1Q,9037,9037:0.07,0.07,0"},
         "%R1P,0,9037:8710", 1285, 200.0, 60.0, 0.0},
        {"lock onto E", 0, {request(9027, offHz, offV), "%R1Q,9013,9013:"}, "%R1P,0,9013:0", 0, kSceneA345, 90.0,
         5.0},
        {"distance started near E, recognition on (older switch)", 0,
         {request(9027, offHz, offV), "%R1Q,9018,9018:1", "%R1Q,2008,2008:1,1"}, "%R1P,0,2008:0", 0, kSceneA345,
         90.0, 5.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        client.Ask("%R1Q,18005,18005:" + std::to_string(row.atr));
        std::string answer;
        for (const std::string& ask : row.asks)
            answer = client.Ask(ask);
        EXPECT_EQ(answer, row.answer);
        const SceneClient::Reading r = client.Measure();
        EXPECT_EQ(r.Code, row.code);
        EXPECT_NEAR(r.Slope, row.slope, 1e-6);
        EXPECT_NEAR(SecondsApart(r.Hz, row.hz * kSceneDeg), 0.0, 0.01);
        EXPECT_NEAR(Seconds(r.V - row.v * kSceneDeg), 0.0, 0.01);
    }
    EXPECT_EQ(client.Ask("%R1Q,9019,9019:"), "%R1P,0,9019:0,1");
    sim.Stop();
}

// Seeded noise: the same seed gives the same readings, they scatter about
// the true values by about the stated deviation, and the aim does not
// wander from reading to reading.
TEST(TsSimScene, NoiseIsSeededAndLeavesTheAimAlone)
{
    auto readings = [](unsigned seed) {
        tssim::Simulator sim(tssim::MakeFamily("geocom"));
        sim.SetScene(SceneOf(std::string(kSceneText) + "aim E\nnoise " + std::to_string(seed) + " 2 1\n"));
        const tssim::InstrumentState before = sim.GetState();
        EXPECT_TRUE(sim.StartPty());
        SceneClient client(sim.DevicePath());
        std::vector<SceneClient::Reading> out;
        for (int i = 0; i < 200; ++i)
            out.push_back(client.Measure());
        EXPECT_EQ(sim.GetState().Hz, before.Hz);
        EXPECT_EQ(sim.GetState().V, before.V);
        sim.Stop();
        return out;
    };
    const auto first = readings(7), again = readings(7), other = readings(8);
    ASSERT_EQ(first.size(), 200u);
    double sumHz = 0, sumSqHz = 0, sumSqSlope = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].Code, 0);
        EXPECT_EQ(first[i].Hz, again[i].Hz);
        EXPECT_EQ(first[i].Slope, again[i].Slope);
        const double dHz = SecondsApart(first[i].Hz, kSceneA345 * kSceneDeg);
        sumHz += dHz;
        sumSqHz += dHz * dHz;
        const double dSlope = (first[i].Slope - 5.0) * 1000.0;
        sumSqSlope += dSlope * dSlope;
    }
    EXPECT_NE(first[0].Hz, other[0].Hz) << "another seed, other readings";
    const double n = static_cast<double>(first.size());
    EXPECT_NEAR(sumHz / n, 0.0, 0.5);                    // mean within 3.5 standard errors
    EXPECT_NEAR(std::sqrt(sumSqHz / n), 2.0, 0.4);       // seconds
    EXPECT_NEAR(std::sqrt(sumSqSlope / n), 1.0, 0.2);    // millimetres
}
