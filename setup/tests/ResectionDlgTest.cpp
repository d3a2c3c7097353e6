// The resection's point list driven by taps on its check cells: switching
// observations off recomputes and refills the residuals until too few
// equations remain, the backsight mark moves and can be removed, and the
// list looks finished on both screens.
#include "SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "GridCtrl.h"
#include "GridCtrlCells.h"
#include "Resection.h"
#include "ResectionDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace resectiondlgtest {

using setupdlgtest::SetupDlgTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr double kListRad = 0.017453292519943334;

class ResectionDlgTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        // Three points with distances and one direction only, from a
        // station at E 500, N 800, a little noise on the last reading.
        const double rows[4][3] = {{560, 880, 1}, {430, 870, 1}, {470, 720, 1}, {590, 760, 0}};
        for (int i = 0; i < 4; ++i) {
            m_points.push_back(std::make_unique<CgPoint>(CString(std::to_wstring(i + 1).c_str()), rows[i][0], rows[i][1], 10.0));
            const double de = rows[i][0] - 500.0, dn = rows[i][1] - 800.0;
            Shot shot;
            shot.m_HzAngle = std::fmod(std::atan2(de, dn) / kListRad + 360.0 + (i == 3 ? 0.004 : 0.0), 360.0);
            shot.m_VAngle = 90.0;
            shot.m_SlopeDist = rows[i][2] ? std::hypot(de, dn) + 0.002 * i : CResection::kUnset;
            m_resection.AddObservation(m_points.back().get(), shot);
        }
    }
    // A tap on the check box of a cell.
    static void TapCheck(CResectionDlg* dlg, int row, int col)
    {
        CGridCtrl* grid = dlg->GetGrid();
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(row, col, &cell));
        vl::ui::test::Tap(grid, CPoint(cell.left + std::min(cell.Height(), cell.Width()) / 2, cell.CenterPoint().y));
        vl::ui::test::ProcessEvents();
    }
    static bool Checked(CResectionDlg* dlg, int row, int col)
    {
        auto* cell = dynamic_cast<CGridCellCheck*>(dlg->GetGrid()->GetCell(row, col));
        return cell && cell->GetCheck();
    }
    void Run(std::function<void(CResectionDlg*)> steps)
    {
        CResectionDlg dlg;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            steps(dynamic_cast<CResectionDlg*>(w));
        }).End(IDCANCEL));
        dlg.DoModalFor(&m_resection);
    }

    CResection m_resection;
    std::vector<std::unique_ptr<CgPoint>> m_points;
};

} // namespace resectiondlgtest

using resectiondlgtest::ResectionDlgTest;

TEST_F(ResectionDlgTest, SwitchingOffRecomputesUntilTooFewEquations)
{
    Run([&](CResectionDlg* dlg) {
        ASSERT_NE(dlg, nullptr);
        CGridCtrl* grid = dlg->GetGrid();
        ASSERT_EQ(grid->GetRowCount(), 5);
        EXPECT_EQ(grid->GetItemText(1, 0), CString(L"1"));
        EXPECT_EQ(dlg->GetStatusText(), Text(15067) + m_resection.GetMessage());
        EXPECT_FALSE(grid->GetItemText(2, 4).IsEmpty());
        EXPECT_FALSE(grid->GetItemText(1, 5).IsEmpty());
        EXPECT_TRUE(grid->GetItemText(4, 5).IsEmpty()) << "a direction has no distance residual";
        const CString before = grid->GetItemText(2, 4);

        // The last direction off: still solved, and the row switched off
        // keeps its residuals.
        TapCheck(dlg, 4, CResectionDlg::COL_HORIZONTAL);
        EXPECT_FALSE(Checked(dlg, 4, CResectionDlg::COL_HORIZONTAL));
        EXPECT_EQ(m_resection.GetFirst()->m_UseHorizontal, 1);
        EXPECT_EQ(m_resection.m_Result, 1);
        EXPECT_FALSE(grid->GetItemText(4, 4).IsEmpty());
        EXPECT_NE(grid->GetItemText(2, 4), before) << "the residuals were not recomputed";

        // Two more off: one distance and no direction left.
        TapCheck(dlg, 3, CResectionDlg::COL_HORIZONTAL);
        TapCheck(dlg, 2, CResectionDlg::COL_HORIZONTAL);
        EXPECT_EQ(m_resection.m_Result, 0);
        EXPECT_EQ(dlg->GetStatusText(), Text(15068) + Text(15055));
        CString shown;
        dlg->GetDlgItemText(CResectionDlg::IDC_STATUS, shown);
        EXPECT_EQ(shown, dlg->GetStatusText());
        for (int row = 1; row < grid->GetRowCount(); ++row)
            for (int col = 4; col < 7; ++col)
                EXPECT_TRUE(grid->GetItemText(row, col).IsEmpty()) << row << "," << col;
    });
}

TEST_F(ResectionDlgTest, TheBacksightMarkMovesAndCanBeRemoved)
{
    Run([&](CResectionDlg* dlg) {
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(Checked(dlg, 1, CResectionDlg::COL_BACKSIGHT));
        TapCheck(dlg, 3, CResectionDlg::COL_BACKSIGHT);
        EXPECT_FALSE(Checked(dlg, 1, CResectionDlg::COL_BACKSIGHT));
        EXPECT_TRUE(Checked(dlg, 3, CResectionDlg::COL_BACKSIGHT));
        ASSERT_NE(m_resection.FindBacksight(), nullptr);
        EXPECT_EQ(m_resection.FindBacksight()->m_Name, CString(L"3"));
        TapCheck(dlg, 3, CResectionDlg::COL_BACKSIGHT);
        EXPECT_EQ(m_resection.FindBacksight(), nullptr);
        // The vertical use: off leaves the position, changes the elevation.
        TapCheck(dlg, 1, CResectionDlg::COL_VERTICAL);
        EXPECT_EQ(m_resection.GetFirst()->m_UseVertical, 0);
        EXPECT_EQ(m_resection.m_Result, 1);
    });
    // A new opening lists the observations measured since.
    Shot again = m_resection.GetFirst()->m_Shot;
    m_resection.AddObservation(m_points[0].get(), again);
    Run([&](CResectionDlg* dlg) { EXPECT_EQ(dlg->GetGrid()->GetRowCount(), 6); });
}

TEST_F(ResectionDlgTest, LooksFinishedOnBothScreens)
{
    for (const auto& [cx, cy, name] : {std::tuple{480, 640, "resection_list_480x640"},
                                       std::tuple{640, 480, "resection_list_640x480"}}) {
        SCOPED_TRACE(name);
        Screen(cx, cy);
        const std::string png = ShotFolder() + "/" + name + ".png";
        Run([&](CResectionDlg* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, png));
        });
    }
}
