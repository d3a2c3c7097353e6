// The order of point ids in the lists a surveyor reads: numbers by value
// (1, 2, 3, 20, 27), then ids with letters, their numbers by value too
// (A2 before A10), whatever order the points were stored in.
#include "PointsFrameFixture.h"

#include "GridCtrl.h"
#include "PointDatabaseSteps.h"

#include <gtest/gtest.h>

namespace {

using PointOrderEndToEndTest = PointsFrameTest;

// The point database opened from the menu lists the ids as they are read;
// a tap on the id header turns the order round.
TEST_F(PointOrderEndToEndTest, PointDatabaseListsIdsByTheirNumbers)
{
    MakeFrame(480, 640,
              {{L"27", L"CP"}, {L"A10", L"CP"}, {L"3", L"CP"}, {L"1", L"CP"}, {L"20", L"CP"}, {L"A2", L"CP"},
               {L"2", L"CP"}});
    CCgPointDBFDlg* database = OpenPointDatabaseByTaps(m_frame);
    ASSERT_NE(database, nullptr);
    CGridCtrl& grid = database->GetGrid();
    const auto ids = [&grid] {
        std::vector<CString> shown;
        for (int r = 1; r < grid.GetRowCount(); ++r)
            shown.push_back(grid.GetItemText(r, 0));
        return shown;
    };
    const std::vector<CString> read = {L"1", L"2", L"3", L"20", L"27", L"A2", L"A10"};
    EXPECT_EQ(ids(), read);

    CRect header;
    ASSERT_TRUE(grid.GetCellRect(0, 0, &header));
    vl::ui::test::Tap(&grid, header.CenterPoint());
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(ids(), std::vector<CString>(read.rbegin(), read.rend()));
}

} // namespace
