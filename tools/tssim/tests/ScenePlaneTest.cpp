// The scene's floors and ceilings: a reflectorless reading answers the
// nearest plane along the line of sight (or a nearer wall), with the
// plane's grades north and east.
#include "Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPlaneDeg = std::numbers::pi / 180.0;

// The telescope 1.5 m over (0, 0, 100); a floor at 100 at the station
// rising 2 % to the east, a ceiling at 103.5, a wall 20 m north.
tssim::Scene PlaneScene()
{
    tssim::Scene scene;
    std::string error;
    EXPECT_TRUE(tssim::ParseScene("station 0 0 100\ninstrument-height 1.5\norientation 0\n"
                                  "floor 100 0 0.02\nceiling 103.5\nwall 20 -50 20 50 90 110\n",
                                  scene, error))
        << error;
    return scene;
}

TEST(ScenePlane, TheLineOfSightMeetsTheNearestSurface)
{
    const tssim::Scene scene = PlaneScene();
    ASSERT_EQ(scene.Planes.size(), 2u);
    EXPECT_TRUE(scene.Planes[1].Ceiling);
    const double down45 = 1.5 / (std::cos(45 * kPlaneDeg) + 0.02 * std::sin(45 * kPlaneDeg));
    const struct {
        const char* name;
        double hz, v, slope;   // -1: nothing met
    } rows[] = {
        {"straight down", 0, 180, 1.5},
        {"45 down to the east: the floor rises towards it", 90, 135, down45},
        {"45 down to the west: the floor falls away", 270, 135, 1.5 / (std::cos(45 * kPlaneDeg) - 0.02 * std::sin(45 * kPlaneDeg))},
        {"straight up", 0, 0, 2.0},
        {"level north: the wall", 0, 90, 20.0},
        {"level south: nothing", 180, 90, -1},
        {"60 up to the north: the ceiling before the wall", 0, 30, 2.0 / std::cos(30 * kPlaneDeg)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto d = tssim::WallDistance(scene, r.hz * kPlaneDeg, r.v * kPlaneDeg, scene.Orientation);
        if (r.slope < 0) {
            EXPECT_FALSE(d.has_value());
            continue;
        }
        ASSERT_TRUE(d.has_value());
        EXPECT_NEAR(*d, r.slope, 1e-9);
    }
}

TEST(ScenePlane, StatementErrors)
{
    for (const char* text : {"floor\n", "floor 100 0.02\n", "ceiling x\n", "ceiling 103 0 0 1\n"}) {
        SCOPED_TRACE(text);
        tssim::Scene scene;
        std::string error;
        EXPECT_FALSE(tssim::ParseScene(std::string("station 0 0 100\n") + text, scene, error));
        EXPECT_NE(error.find("needs an elevation"), std::string::npos) << error;
    }
}

} // namespace
