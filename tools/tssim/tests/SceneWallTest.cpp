// The scene's walls and tilts, and the instrument's own settings in the
// slash and path-text dialogues: a wall answers a reflectorless
// measurement where the line of sight meets it, the level reports the
// scene's tilts, and the settings requests read back what was set.
#include "Scene.h"
#include "TextFamilies.h"
#include "TsSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kWallDeg = std::numbers::pi / 180.0;

// The instrument 1.5 m over (0, 0, 100); a wall 10 m north of it, from
// 10 m west to 10 m east, 95 to 105 m high.
tssim::Scene WallScene(const std::string& extra = std::string())
{
    tssim::Scene scene;
    std::string error;
    EXPECT_TRUE(tssim::ParseScene("station 0 0 100\ninstrument-height 1.5\norientation 0\n"
                                  "wall 10 -10 10 10 95 105\n" + extra,
                                  scene, error))
        << error;
    return scene;
}

TEST(SceneWall, TheLineOfSightMeetsTheWall)
{
    const tssim::Scene scene = WallScene();
    const struct {
        double hz, v;
        double slope;   // -1: no wall met
    } rows[] = {
        {0, 90, 10.0},                          // level, due north
        {36.86989764584402, 90, 12.5},          // the 3-4-5 line to the east: 10 / 0.8
        {0, 60, -1},                            // up: meets the plane at 107.3 m, above the top
        {180, 90, -1},                          // behind the instrument
        {60, 90, -1},                           // past the wall's east end (17.3 m east)
        {0, 120, 20.0 / std::sqrt(3.0)},        // down: 10 m north, 5.77 m below, 95.7 m
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hz << " " << r.v);
        const auto d = tssim::WallDistance(scene, r.hz * kWallDeg, r.v * kWallDeg, scene.Orientation);
        if (r.slope < 0) {
            EXPECT_FALSE(d.has_value());
            continue;
        }
        ASSERT_TRUE(d.has_value());
        EXPECT_NEAR(*d, r.slope, 1e-9);
    }
}

TEST(SceneWall, StatementsAndTheirErrors)
{
    const tssim::Scene scene = WallScene("tilt 20 -10\n");
    ASSERT_EQ(scene.Walls.size(), 1u);
    ASSERT_TRUE(scene.Tilt.has_value());
    tssim::InstrumentState state;
    tssim::PlaceTilt(scene, state);
    EXPECT_NEAR(state.CrossTilt, 20.0 / 3600.0 * kWallDeg, 1e-15);
    EXPECT_NEAR(state.LengthTilt, -10.0 / 3600.0 * kWallDeg, 1e-15);
    for (const char* bad : {"wall 1 2 3 4 5\n", "wall 1 2 1 2 0 5\n", "wall 1 2 3 4 5 5\n", "tilt 20\n",
                            "tilt x 1\n"}) {
        tssim::Scene parsed;
        std::string error;
        EXPECT_FALSE(tssim::ParseScene(std::string("station 0 0 0\n") + bad, parsed, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// A prism in front of the wall is measured; elsewhere the wall answers.
TEST(SceneWall, ReadingsOfTheScene)
{
    tssim::Scene scene = WallScene("prism P 5 0 100 1.5\n");
    tssim::SceneModel model(scene);
    tssim::InstrumentState state;
    model.Place(state);
    state.TurnTo(0.0, 90.0 * kWallDeg);
    model.BeforeAnswer(state);
    EXPECT_TRUE(state.TargetPresent);
    EXPECT_NEAR(state.SlopeDistance, 5.0, 1e-9);
    tssim::SceneModel::AfterAnswer(state);
    state.TurnTo(10.0 * kWallDeg, 90.0 * kWallDeg);
    model.BeforeAnswer(state);
    EXPECT_TRUE(state.TargetPresent);
    EXPECT_NEAR(state.SlopeDistance, 10.0 / std::cos(10.0 * kWallDeg), 1e-9);
    tssim::SceneModel::AfterAnswer(state);
    state.TurnTo(90.0 * kWallDeg, 90.0 * kWallDeg);
    model.BeforeAnswer(state);
    EXPECT_FALSE(state.TargetPresent);
}

TEST(InstrumentOwnSettings, SlashAndPathTextReadBackWhatWasSet)
{
    tssim::InstrumentState state;
    EXPECT_EQ(tssim::AnswerSlashSettings("/De 0.000,0.000,25,980", state), std::string("\x06"));
    EXPECT_EQ(tssim::AnswerSlashSettings("De", state), std::string("De,0,0,25,980,0\r"));
    EXPECT_EQ(tssim::AnswerSlashSettings("/Dn 3,4", state), std::string("\x06"));
    EXPECT_EQ(tssim::AnswerSlashSettings("/Dm 3", state), std::string("Dm,3,0,0,4\r"));
    EXPECT_EQ(tssim::AnswerSlashSettings("/Do 6,2", state), std::string("\x06"));
    EXPECT_EQ(tssim::AnswerSlashSettings("/Dp 6", state), std::string("Dp,6,2\r"));
    EXPECT_EQ(tssim::AnswerSlashSettings("/Do 4,0", state), std::string("\x06"));
    EXPECT_EQ(state.Compensator, 0);
    EXPECT_EQ(tssim::AnswerSlashSettings("/Do 9,1", state), std::nullopt);
    EXPECT_EQ(tssim::AnswerSlashSettings("Ea", state), std::nullopt);

    EXPECT_EQ(tssim::AnswerPathTextSettings("set/temp_pressure/12.5,990.0", state), std::string("?\r"));
    EXPECT_EQ(tssim::AnswerPathTextSettings("get/temp_pressure", state), std::string("12.5,990.0\r"));
    tssim::AnswerPathTextSettings("set/ppm/-3.250000", state);
    EXPECT_EQ(tssim::AnswerPathTextSettings("get/ppm", state), std::string("-3.250000\r"));
    tssim::AnswerPathTextSettings("set/display_illumination/5", state);
    EXPECT_EQ(tssim::AnswerPathTextSettings("get/display_illumination", state), std::string("5\r"));
    EXPECT_EQ(tssim::AnswerPathTextSettings("get/SN", state), std::nullopt);
}

} // namespace
