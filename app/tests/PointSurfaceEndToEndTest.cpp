// The project's point surface through the running program, on both screen
// shapes: points keyed in from the coordinate database, one of them at the
// place of an earlier one, and the surface's TIN shown on the map from the
// surface manager. The
// surface library keeps the points sorted by y, then x, without the repeat,
// and reports it; its message boxes come up with the library's caption.
#include "DfCommands.h"
#include "FieldDaySurfaceSteps.h"
#include "FreshProgramTest.h"
#include "ProgramStartSteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct PointSurfaceScreen {
    int cx, cy;
};

class PointSurfaceEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<PointSurfaceScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
    }
    void TearDown() override
    {
        vl::ui::SetScreenSize(480, 640);
        FreshProgramTest::TearDown();
    }
    std::string Shot(const std::string& name) const
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name + "_" + std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy) + ".png";
    }
};

} // namespace

TEST_P(PointSurfaceEndToEndTest, KeyedPointsBecomeASortedTinWithoutTheRepeat)
{
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithNewProject(app, L"Ground", true));
    CCgPointDBFDlg* database = SurfaceOpenPointDatabase(app);
    ASSERT_NE(database, nullptr);
    // Five points around a rise, then a sixth on the place of point 3.
    ASSERT_NO_FATAL_FAILURE(SurfaceKeyInPoints(database, {{L"1", L"", L"1000", L"2000", L"10"},
                                                          {L"2", L"", L"1000", L"2030", L"11"},
                                                          {L"3", L"", L"1025", L"2015", L"14"},
                                                          {L"4", L"", L"1040", L"2000", L"12"},
                                                          {L"5", L"", L"1040", L"2030", L"13"},
                                                          {L"6", L"", L"1025", L"2015", L"9"}}));
    EXPECT_EQ(database->GetGrid().GetRowCount(), 7);   // heading and six points

    // The database closed, Surfaces on the data page it goes back to; the
    // TIN and faces switched on in the manager.
    SurfaceTinRead tin;
    ASSERT_NO_FATAL_FAILURE(SurfaceShowPointTinFromDatabase(app, database, tin));
    ASSERT_EQ(tin.vertices.size(), 5u);
    ASSERT_NO_FATAL_FAILURE(SurfaceExpectSortedDistinct(tin.vertices));
    // Sorted by northing, then easting; the first point of the place kept.
    EXPECT_EQ(tin.vertices[0].x, 2000);
    EXPECT_EQ(tin.vertices[1].x, 2030);
    EXPECT_EQ(tin.vertices[2].y, 1025);
    EXPECT_EQ(tin.vertices[2].z, 14);
    EXPECT_EQ(tin.vertices[4].x, 2030);
    EXPECT_EQ(tin.triangles, 4u);   // the rise in the middle of a rectangle
    EXPECT_NE(vl::surf::engine_log().find("\n1 stacked point dropped,"), std::string::npos)
        << vl::surf::engine_log();
    EXPECT_TRUE(vl::ui::RenderToPng(app.GetMainFrame(), Shot("point_surface_tin")));

    // A surface name the library refuses is told in its own box.
    std::wstring caption;
    vl::ui::test::AnswerNextModal(PersonStep([&](CWnd* w) {
        CString c;
        w->GetWindowText(c);
        caption = c.GetString();
        EXPECT_TRUE(vl::ui::RenderToPng(w, Shot("surface_message_box")));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    EXPECT_STREQ(vl::surf::check_surface_name("NORTH.FIELD"), "Illegal character: <.>");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(caption, L"Tessarine");

    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Screens, PointSurfaceEndToEndTest,
                         ::testing::Values(PointSurfaceScreen{480, 640}, PointSurfaceScreen{640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });
