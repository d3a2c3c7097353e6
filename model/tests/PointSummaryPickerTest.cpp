// The point database summary (count, extent, used and free numeric names)
// and the point picker.
#include "AlignmentTestSupport.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "Encoding.h"
#include "GridCtrl.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Checks the text that CgPointsVL builds about its points, and the dialog that lets a user choose
// one. Points go in as records written directly to the database, and are then unloaded and loaded
// again so that the code under test sees them. Expected text is put together from the same string
// resources, so the checks do not depend on the wording. Dialog answers are queued before the call
// that opens the dialog, because that call returns only once the dialog has closed.
constexpr double kUnsetSummary = -99999999.0;
const wchar_t* const kSummaryPath = L"\\VL Projects\\Job1\\Job1.dbf";

class PointSummaryPickerTest : public ::testing::Test {
protected:
    // The old database file is removed before opening, so records from an earlier test cannot
    // change counts or ranges.
    void SetUp() override
    {
        vl::ui::SetScreenSize(480, 640);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"), "");
        std::filesystem::remove(vl::test::HostPath(kSummaryPath));
        ASSERT_EQ(points.OpenDatabase(kSummaryPath), 1);
    }
    // An answer left over from a failed test would otherwise go to the next dialog, and the picker
    // test leaves the screen in landscape.
    void TearDown() override
    {
        vl::ui::test::ClearModalAnswers();
        vl::ui::SetScreenSize(480, 640);
    }
    // Positions restart with every call: the first name gets east 100 and north 200, the second
    // 110 and 220. Two calls can therefore put points at the same place. A failed assertion leaves
    // only this helper, not the test that called it.
    void Store(std::initializer_list<const wchar_t*> names, double z = 10.0)
    {
        double e = 100.0;
        for (const wchar_t* name : names) {
            CgPointRecord r;
            r.name = name;
            r.east = e;
            r.north = 2 * e;
            r.elev = z;
            e += 10.0;
            ASSERT_EQ(points.GetDatabase()->RecAdd(r, 0), 1);
        }
    }
    CString Summary()
    {
        points.CacheUnload();
        // EXPECT rather than ASSERT, since the fatal form needs a function returning void.
        EXPECT_EQ(points.LoadPoints(), 1);
        // Filled beforehand so that a result which merely appends to the old text fails the
        // checks.
        CString text = L"old";
        return points.BuildSummary(text);
    }
    static CString Format(UINT id, const CString& value)
    {
        CString out;
        out.Format(CString(CLoadStr(id)).GetString(), value.GetString());
        return out;
    }

    // Declared before points, so the application object is built first and destroyed last.
    AlignmentTestApp app;
    CgPointsVL points;
};

TEST_F(PointSummaryPickerTest, EmptyProjectGivesTheEmptyText)
{
    EXPECT_EQ(Summary(), CString(CLoadStr(27614)));
}

TEST_F(PointSummaryPickerTest, UsedAndFreeNumbers)
{
    struct Case {
        std::vector<const wchar_t*> names;
        const wchar_t* used;
        const wchar_t* free;
    };
    // Runs join neighbouring numbers, and a lone number has no dash. For 1, 2, 3, 7, 8 the used
    // runs are 1-3 and 7-8; the free ones are the gap 4-6 and the open end 9-. Free numbers start
    // at 1, so 2 and 4 leave 1 free as well.
    const std::vector<Case> cases = {
        {{L"1", L"2", L"3", L"7", L"8"}, L"  1-3,\r\n  7-8", L"  4-6,\r\n  9-"},
        {{L"2", L"4"}, L"  2,\r\n  4", L"  1,\r\n  3,\r\n  5-"},
        // Not numeric: leading zero, letters; they count but make no entries.
        {{L"5", L"012", L"12A", L"A12", L"6"}, L"  5-6", L"  1-4,\r\n  7-"},
        // 64-bit names; a digit string beyond 64 bits is not numeric.
        {{L"99999999999", L"100000000000", L"123456789012345678901234567890"}, L"  99999999999-100000000000",
         L"  1-99999999998,\r\n  100000000001-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(std::wstring(c.used)));
        std::filesystem::remove(vl::test::HostPath(kSummaryPath));
        points.CloseDatabase();
        ASSERT_EQ(points.OpenDatabase(kSummaryPath), 1);
        for (const wchar_t* name : c.names)
            Store({name});
        const CString text = Summary();
        CString count;
        count.Format(CString(CLoadStr(27615)).GetString(), static_cast<int>(c.names.size()));
        // The count line must open the text, while the two range lists may stand anywhere after
        // it.
        EXPECT_EQ(text.Find(count), 0) << vl::enc::ToUtf8(std::wstring(text.GetString()));
        EXPECT_NE(text.Find(Format(27618, c.used)), -1) << vl::enc::ToUtf8(std::wstring(text.GetString()));
        EXPECT_NE(text.Find(Format(27621, c.free)), -1) << vl::enc::ToUtf8(std::wstring(text.GetString()));
    }
}

TEST_F(PointSummaryPickerTest, ExtentSkipsUnsetElevations)
{
    Store({L"1", L"2"}, 10.0);
    // Taken as a real height, this value would become the minimum elevation; the expected minimum
    // stays 10.
    Store({L"3"}, kUnsetSummary);
    const CString text = Summary();
    CSurveyUtilityBase* util = app.UtilBase();
    // North comes first: the lowest point has east 100 and north 200. The values must be set
    // before the labels and values are read back below.
    util->SetCoordValue(200.0, 100.0, 10.0);
    CString minimum;
    minimum.Format(CString(CLoadStr(27616)).GetString(), util->GetCoordLabel(0, 1, 1, 10, 0).GetString(),
                   util->GetCoordValue(0).GetString(), util->GetCoordLabel(1, 1, 1, 10, 0).GetString(),
                   util->GetCoordValue(1).GetString(), util->GetCoordLabel(2, 1, 1, 10, 0).GetString(),
                   util->GetCoordValue(2).GetString());
    EXPECT_NE(text.Find(minimum), -1) << vl::enc::ToUtf8(std::wstring(text.GetString()));
}

TEST_F(PointSummaryPickerTest, PickerListsSortsAndReturnsThePick)
{
    // Stored in neither numeric nor text order (1, 10, 2), so only a numeric sort gives the rows
    // expected below.
    Store({L"10", L"2", L"1"});
    points.CacheUnload();
    ASSERT_EQ(points.LoadPoints(), 1);
    // Only this point gets geodetic values, which leaves the geodetic list at the end with a
    // single entry.
    points.FindByName(L"2")->SetGeodetic(45.5, 7.25, 400.0, 0.01, 0.01, 0.02);

    // Cancel leaves the pointer as it was; the given point's row is selected.
    CgPoint* point = points.FindByName(L"1");
    CgPoint* given = point;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            auto* grid = static_cast<CGridCtrl*>(w->GetDlgItem(1150));
                            ASSERT_NE(grid, nullptr);
                            EXPECT_EQ(grid->GetColumnCount(), 5);
                            // The heading row plus three points; point rows start at 1.
                            EXPECT_EQ(grid->GetRowCount(), 4);
                            // Numeric order of the names.
                            EXPECT_EQ(grid->GetItemText(1, 0), CString(L"1"));
                            EXPECT_EQ(grid->GetItemText(2, 0), CString(L"2"));
                            EXPECT_EQ(grid->GetItemText(3, 0), CString(L"10"));
                            EXPECT_EQ(grid->GetSelectedCellRange().GetMinRow(), 1);
                        })
                        .Press(IDCANCEL));
    EXPECT_EQ(points.PickPoint(point, 0, L""), 0);
    EXPECT_EQ(point, given);

    // A tap on a row and the pick button choose its point.
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* grid = static_cast<CGridCtrl*>(w->GetDlgItem(1150));
                            CRect cell;
                            ASSERT_TRUE(grid->GetCellRect(3, 1, &cell));
                            // Row 3 holds point 10. The tap lands in column 1, beside the name,
                            // and must still select the row.
                            vl::ui::test::Tap(grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y});
                            // Lets the tap take effect before the script presses the button.
                            vl::ui::test::ProcessEvents();
                            EXPECT_EQ(static_cast<CKWDialog*>(w)->GetTitle(), CString(CLoadStr(27609)));
                            EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/point_picker_480x640.png"));
                        })
                        .Press(IDOK));
    EXPECT_EQ(points.PickPoint(point, 0, L""), 1);
    EXPECT_EQ(point, points.FindByName(L"10"));

    // Geodetic: only points with geodetic values, in 11 columns.
    vl::ui::SetScreenSize(640, 480);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            auto* grid = static_cast<CGridCtrl*>(w->GetDlgItem(1150));
                            EXPECT_EQ(grid->GetColumnCount(), 11);
                            EXPECT_EQ(grid->GetRowCount(), 2);
                            EXPECT_EQ(grid->GetItemText(1, 0), CString(L"2"));
                            EXPECT_EQ(grid->GetItemText(0, 5), CString(CLoadStr(27603)));
                            EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/point_picker_640x480.png"));
                        })
                        .Press(IDCANCEL));
    EXPECT_EQ(points.PickPoint(point, 1, L"Geodetic points"), 0);
    // Cancelling keeps the earlier pick, even though point 10 is not in the geodetic list.
    EXPECT_EQ(point, points.FindByName(L"10"));
}

} // namespace
