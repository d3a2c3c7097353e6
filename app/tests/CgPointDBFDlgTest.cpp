// The coordinate database dialog on an open project: button states by the
// grid's selection, the pages, pick mode, delete, localise, both screen
// sizes, and one run driven by taps.
#include "CgPointDBFDlg.h"
#include "PointsFrameFixture.h"

#include "CgPoint.h"
#include "CgPointDB.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TraverseCtrl.h"

#include <gtest/gtest.h>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::ProcessEvents;

namespace {

using Dlg = CCgPointDBFDlg;

// Each test builds a project with MakeProject, opens the dialog on it and compares three things:
// the dialog's own state, the point database and the records of the raw file. The static helpers
// either set the grid's selection directly or send real taps. Row 0 of the grid is the header, so
// with ascending names point "n" stands in row n.
class PointDBFDlgTest : public PointsFrameTest {
protected:
    // A project of n points "1".."n" with codes.
    void MakeProject(int n, int w = 480, int h = 640)
    {
        // Codes go by i % 3, so point "1" gets FENCE, "2" MH and "3" TREE. With n = 0 the list
        // stays empty and the project opens without points.
        std::vector<std::pair<CString, CString>> points;
        const wchar_t* codes[] = {L"TREE", L"FENCE", L"MH"};
        for (int i = 1; i <= n; ++i) {
            CString name;
            name.Format(L"%d", i);
            points.emplace_back(name, codes[i % 3]);
        }
        MakeFrame(w, h, points);
    }
    // The ASSERT leaves only this helper when it fails; the calling test carries on. SetMode
    // follows ShowModeless, and the events are run last so that the grid is painted and laid out
    // before a test taps it.
    void ShowBrowse(Dlg& dlg)
    {
        ASSERT_EQ(dlg.ShowModeless(1), 1);
        dlg.SetMode(Dlg::MODE_BROWSE, 0);
        dlg.UpdateWindow();
        ProcessEvents();
    }
    // Both row numbers are inclusive and count from the header's 0. The range is set by code
    // rather than by a tap, so the button states are refreshed explicitly before a test reads
    // them.
    static void SelectRows(Dlg& dlg, int first, int last)
    {
        CGridCtrl& grid = dlg.GetGrid();
        grid.SetSelectedRange(first, 0, last, grid.GetColumnCount() - 1);
        dlg.UpdateEnableStates();
    }
    // A button that does not exist counts as disabled, so a false result alone does not prove that
    // the button is there.
    static bool Enabled(Dlg& dlg, UINT id)
    {
        CBtn* b = dlg.GetToolButton(id);
        return b && b->IsWindowEnabled();
    }
    // Reads the button's own style bit, so the answer does not depend on whether the dialog around
    // it is shown.
    static bool Visible(Dlg& dlg, UINT id)
    {
        CBtn* b = dlg.GetToolButton(id);
        return b && (b->GetStyle() & WS_VISIBLE);
    }
    // Taps the middle of the cell, in the grid's client coordinates; row 0 taps a column header.
    // The events are run before returning, so the caller can check the outcome at once.
    static void TapCell(CGridCtrl& grid, int row, int col, bool twice = false)
    {
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
        vl::ui::test::Tap(&grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y}, twice);
        ProcessEvents();
    }
    static void TapButton(CWnd* button)
    {
        ASSERT_NE(button, nullptr);
        CRect rc;
        button->GetClientRect(&rc);
        vl::ui::test::Tap(button, POINT{rc.CenterPoint().x, rc.CenterPoint().y});
        ProcessEvents();
    }
};

TEST_F(PointDBFDlgTest, ButtonStatesFollowTheSelectedRows)
{
    MakeProject(9);
    Dlg dlg;
    ShowBrowse(dlg);
    ASSERT_EQ(dlg.GetGrid().GetRowCount(), 10);
    // Edit needs exactly one row, the buttons under "many" at least one, and average at least two.
    // Rows 3 to 7 are five rows: edit is off, the other two are on.
    struct Case {
        int first, last;   // 0: no selection
        bool edit, many, average;
    } cases[] = {
        {0, 0, false, false, false},
        {4, 4, true, true, false},
        {3, 7, false, true, true},
        {1, 2, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 10 + c.last);
        if (c.first)
            SelectRows(dlg, c.first, c.last);
        else {
            // Clearing the range goes the same way as SelectRows: change the grid, then refresh
            // the buttons.
            dlg.GetGrid().ResetSelectedRange();
            dlg.UpdateEnableStates();
        }
        EXPECT_EQ(dlg.GetSelectedRowCount(), c.first ? c.last - c.first + 1 : 0);
        EXPECT_EQ(Enabled(dlg, Dlg::IDC_EDIT), c.edit);
        for (UINT id : {Dlg::IDC_DELETE, Dlg::IDC_TRANSFORM, Dlg::IDC_LOCALISE})
            EXPECT_EQ(Enabled(dlg, id), c.many) << id;
        EXPECT_EQ(Enabled(dlg, Dlg::IDC_AVERAGE), c.average);
        for (UINT id : {Dlg::IDC_ADD, Dlg::IDC_FIND, Dlg::IDC_SUMMARY, Dlg::IDC_MAP, Dlg::IDC_PAGE})
            EXPECT_TRUE(Enabled(dlg, id)) << id;
    }
    // Showing it again resets the order to ascending names and the page.
    dlg.GetGridModel()->OnGridHeaderClick(&dlg.GetGrid(), 0, 0);
    // The sign of the sort field is the direction: 1 is the name column ascending, -1 the same
    // column descending. One click on the header of the sorted column turns it round.
    EXPECT_EQ(dlg.GetGridModel()->GetSortField(), -1);
    dlg.SetMode(Dlg::MODE_BROWSE, 0);
    EXPECT_EQ(dlg.GetGridModel()->GetSortField(), 1);
    EXPECT_EQ(dlg.GetGrid().GetItemText(1, 0), CString(L"1"));
    // The last case left rows 1 and 2 selected, so this also shows that SetMode drops the
    // selection.
    EXPECT_EQ(dlg.GetSelectedRowCount(), 0);
    dlg.CloseModeless();
}

TEST_F(PointDBFDlgTest, AnEmptyDatabaseShowsOnlyTheHeaderAndDisablesWhatNeedsARow)
{
    MakeProject(0);
    Dlg dlg;
    // The script is queued before DoModalPick, because that call does not return until the dialog
    // has ended. No step picks a point, hence the result 0 and the null point below.
    AnswerNextModal(ModalScript().Run([](CWnd* wnd) {
        auto* d = static_cast<Dlg*>(wnd);
        EXPECT_EQ(d->GetGrid().GetRowCount(), 1);
        EXPECT_FALSE(d->GetBottomButton(0)->IsWindowEnabled());
        // No tool button is visible in pick mode, and the page button does nothing.
        for (UINT id : {Dlg::IDC_PAGE, Dlg::IDC_EDIT, Dlg::IDC_ADD, Dlg::IDC_FIND})
            EXPECT_FALSE(d->GetToolButton(id)->GetStyle() & WS_VISIBLE) << id;
        // The command is sent directly because the hidden page button cannot be tapped. The page
        // must stay 0.
        d->SendMessage(WM_COMMAND, MAKELONG(Dlg::IDC_PAGE, BN_CLICKED), 0);
        EXPECT_EQ(d->GetPage(), 0);
        // OK without a row chooses nothing and keeps the dialog open.
        d->SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(d->IsWindowVisible());
    }));
    EXPECT_EQ(dlg.DoModalPick(Dlg::MODE_PICK, 0), 0);
    EXPECT_EQ(dlg.GetPickedPoint(), nullptr);
}

TEST_F(PointDBFDlgTest, PickModeHandsBackTheTappedRowsPoint)
{
    MakeProject(5);
    Dlg dlg;
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* wnd) {
                            auto* d = static_cast<Dlg*>(wnd);
                            d->UpdateWindow();
                            ProcessEvents();
                            EXPECT_EQ(d->GetBottomButton(0)->GetStyle() & WS_VISIBLE, WS_VISIBLE);
                            // Row 3 holds point "3" under the ascending order, which is the name
                            // expected after OK.
                            TapCell(d->GetGrid(), 3, 1);
                            EXPECT_TRUE(d->GetBottomButton(0)->IsWindowEnabled());
                        })
                        .Press(IDOK));
    ASSERT_EQ(dlg.DoModalPick(Dlg::MODE_PICK, 0), 1);
    ASSERT_NE(dlg.GetPickedPoint(), nullptr);
    EXPECT_EQ(dlg.GetPickedPoint()->getName(), CString(L"3"));
}

TEST_F(PointDBFDlgTest, DeleteAsksFirstAndWritesADeletedRecordForEachRow)
{
    MakeProject(6);
    Dlg dlg;
    ShowBrowse(dlg);
    SelectRows(dlg, 2, 4);
    // The answer is queued before the command, as the prompt comes up while SendMessage is still
    // running. 0 declines: points, rows and raw file must be unchanged.
    CPrompt::ScriptAnswer(0);
    dlg.SendMessage(WM_COMMAND, MAKELONG(Dlg::IDC_DELETE, BN_CLICKED), 0);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Delete the selected points?"));
    EXPECT_EQ(Points()->GetPointCount(), 6);
    EXPECT_EQ(dlg.GetGrid().GetRowCount(), 7);
    EXPECT_TRUE(RawRecords("DP").empty());

    // Declining keeps the selection, so the same three rows are deleted now without selecting them
    // again.
    CPrompt::ScriptAnswer(1);
    dlg.SendMessage(WM_COMMAND, MAKELONG(Dlg::IDC_DELETE, BN_CLICKED), 0);
    EXPECT_EQ(Points()->GetPointCount(), 3);
    for (const wchar_t* gone : {L"2", L"3", L"4"})
        EXPECT_EQ(Points()->FindByName(gone), nullptr) << vl::enc::ToUtf8(gone);
    EXPECT_EQ(dlg.GetGrid().GetRowCount(), 4);
    // Points "1", "5" and "6" are left, so row 2 moves on to "5" and the grid has three rows plus
    // the header.
    EXPECT_EQ(dlg.GetGrid().GetItemText(2, 0), CString(L"5"));
    EXPECT_EQ(RawRecords("DP").size(), 3u);
    // The selection must be empty after the delete; otherwise the rows that moved up would be
    // selected and a second delete would take them.
    EXPECT_EQ(dlg.GetSelectedRowCount(), 0);
    dlg.CloseModeless();
}

TEST_F(PointDBFDlgTest, LocalisingSkipsThePointsTheLocalisationDoesNotTransformAndSaysHowMany)
{
    // No localisation is set: none of the selected points can be moved.
    MakeProject(5);
    Dlg dlg;
    ShowBrowse(dlg);
    SelectRows(dlg, 1, 3);
    // Localise is on the second page, so the page is turned before its visibility is checked.
    dlg.SendMessage(WM_COMMAND, MAKELONG(Dlg::IDC_PAGE, BN_CLICKED), 0);
    ASSERT_TRUE(Visible(dlg, Dlg::IDC_LOCALISE));
    const double east = Points()->FindByName(L"2")->getEasting();
    // Two prompts are expected: 1 accepts the question, 0 closes the result message.
    CPrompt::ScriptAnswer(1);
    CPrompt::ScriptAnswer(0);
    // The prompt log keeps growing, so the new entries are found by their offset from this count.
    const std::size_t before = CPrompt::Shown().size();
    dlg.SendMessage(WM_COMMAND, MAKELONG(Dlg::IDC_LOCALISE, BN_CLICKED), 0);
    ASSERT_EQ(CPrompt::Shown().size(), before + 2);
    EXPECT_EQ(CPrompt::Shown()[before].message, CString(L"Apply the job's localisation to the selected points?"));
    const CString result = CPrompt::Shown()[before + 1].message;
    CString skipped;
    // Rows 1 to 3 are selected and none can be moved, so the count in the message is 3.
    skipped.Format(CLoadStr(CSvPnts::IDS_TRANSFORM_SKIPPED), 3);
    EXPECT_NE(result.Find(skipped), -1) << vl::enc::ToUtf8(std::wstring(result.GetString()));
    EXPECT_TRUE(RawRecords("AP").empty());
    EXPECT_DOUBLE_EQ(Points()->FindByName(L"2")->getEasting(), east);

    // Declined: no result message.
    CPrompt::ScriptAnswer(0);
    dlg.SendMessage(WM_COMMAND, MAKELONG(Dlg::IDC_LOCALISE, BN_CLICKED), 0);
    EXPECT_EQ(CPrompt::Shown().size(), before + 3);
    dlg.CloseModeless();
}

TEST_F(PointDBFDlgTest, AverageByTapStoresTheMeanOfTheSelectedPointsAsANewPoint)
{
    MakeProject(5);
    Dlg dlg;
    ShowBrowse(dlg);
    // Rows 2 and 3 (points "2" and "3"); the average page by two taps.
    SelectRows(dlg, 2, 3);
    TapButton(dlg.GetToolButton(Dlg::IDC_PAGE));
    TapButton(dlg.GetToolButton(Dlg::IDC_PAGE));
    ASSERT_TRUE(Visible(dlg, Dlg::IDC_AVERAGE));
    ASSERT_TRUE(Enabled(dlg, Dlg::IDC_AVERAGE));
    // The store dialog offers the next point id.
    m_app.GetTraverseCtrl()->SetPointId(L"50", 0, 1);
    // Declared outside the script because the lambda fills it by reference and the checks read it
    // after the store dialog has closed.
    CString offeredId;
    // The two answers are used in the order they are queued: first the averaging dialog, then the
    // store dialog. Both must be in place before the tap, which opens the dialogs.
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* wnd) {
                            // The averaging dialog lists both points as user observations.
                            auto* averager = dynamic_cast<CKWDialog*>(wnd);
                            ASSERT_NE(averager, nullptr);
                            EXPECT_EQ(averager->GetTitle(), CString(L"Point Averaging"));
                        })
                        .Press(IDOK));
    AnswerNextModal(ModalScript()
                        .Run([&offeredId](CWnd* wnd) { wnd->GetDlgItemText(1282, offeredId); })
                        .Press(IDOK));
    const int rows = dlg.GetGrid().GetRowCount();
    TapButton(dlg.GetToolButton(Dlg::IDC_AVERAGE));
    // An answer left over would mean that one of the two dialogs did not open.
    ASSERT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_EQ(offeredId, CString(L"50"));
    CgPoint* mean = Points()->FindByName(offeredId);
    ASSERT_NE(mean, nullptr) << vl::enc::ToUtf8(std::wstring(offeredId.GetString()));
    EXPECT_EQ(Points()->GetPointCount(), 6);
    EXPECT_NEAR(mean->getEasting(), kEast + 15.0, 1e-6);
    EXPECT_NEAR(mean->getNorthing(), kNorth + 15.0, 1e-6);
    EXPECT_NEAR(mean->getElevation(), 101.5, 1e-6);
    // The raw file: the averaging note naming both observations, then the SP.
    const std::vector<std::string> sp = RawRecords("SP");
    ASSERT_FALSE(sp.empty());
    // rfind with position 0 tests only the start of the record. The comma after the id keeps "50"
    // from matching an id such as "501".
    EXPECT_EQ(sp.back().rfind("SP,PN" + vl::enc::ToUtf8(std::wstring(offeredId.GetString())) + ",", 0), 0u)
        << sp.back();
    const std::string raw = vl::test::ReadHostFile(
        vl::test::HostPath(std::wstring(m_app.GetZIRRaw()->GetFileName().GetString())));
    EXPECT_NE(raw.find("--Coordinate Averaging (Method:Standard)"), std::string::npos);
    EXPECT_NE(raw.find("--Observed 2,"), std::string::npos);
    EXPECT_NE(raw.find("--Observed 3,"), std::string::npos);
    // The search for SP runs from the end, so the record compared is the last one, whatever SP
    // records stand before the note.
    EXPECT_LT(raw.find("--Coordinate Averaging"), raw.rfind("SP,PN"));
    // The grid has the new row, and the dialog is back.
    EXPECT_EQ(dlg.GetGrid().GetRowCount(), rows + 1);
    EXPECT_TRUE(dlg.IsWindowVisible());

    // Cancelled averaging stores nothing.
    SelectRows(dlg, 1, 2);
    // One answer is enough, as cancelling the averaging must not lead on to the store dialog. The
    // dialog is still on the average page, so the button can be tapped directly.
    AnswerNextModal(IDCANCEL);
    TapButton(dlg.GetToolButton(Dlg::IDC_AVERAGE));
    EXPECT_EQ(Points()->GetPointCount(), 6);
    dlg.CloseModeless();
}

TEST_F(PointDBFDlgTest, TheDialogIsDrivenByTapsAndRenderedAtBothSizes)
{
    for (const auto& [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(w);
        MakeProject(25, w, h);
        {
            // The inner block destroys the dialog before the frame is destroyed at the end of the
            // pass.
            Dlg dlg;
            ShowBrowse(dlg);
            CGridCtrl& grid = dlg.GetGrid();
            // Portrait screens take the shorter labels.
            CString label;
            dlg.GetToolButton(Dlg::IDC_SUMMARY)->GetWindowText(label);
            EXPECT_EQ(label, CString(CLoadStr(w < h ? Dlg::IDS_SUMMARY_SHORT : Dlg::IDS_SUMMARY)));
            // The tool buttons share the bottom row with the close button.
            CRect page, cancel, client;
            dlg.GetClientRect(&client);
            dlg.GetToolButton(Dlg::IDC_PAGE)->GetWindowRect(&page);
            dlg.GetBottomButton(1)->GetWindowRect(&cancel);
            // GetWindowRect gives screen coordinates; both rectangles are brought into the
            // dialog's client area before they are compared with its width.
            dlg.ScreenToClient(&page);
            dlg.ScreenToClient(&cancel);
            // Six slots with a gap of one pixel, each at most 100 wide. A client width of 480
            // gives 480 / 6 - 1 = 79, and the close button starts at 1 + 5 * 80 = 401. For 640 the
            // 105 is cut to 100 and it starts at 506. The close button takes the rest of the row
            // up to one pixel from the edge.
            const int slot = std::min(client.Width() / 6 - 1, 100);
            EXPECT_EQ(page.Width(), slot);
            EXPECT_EQ(page.top, cancel.top);
            EXPECT_EQ(cancel.left, 1 + 5 * (slot + 1));
            EXPECT_EQ(cancel.right, client.right - 1);
            EXPECT_TRUE(grid.IsWindowVisible());

            // A tap on a row enables edit; a tap on the name header sorts.
            TapCell(grid, 2, 1);
            EXPECT_EQ(dlg.GetSelectedRowCount(), 1);
            EXPECT_TRUE(Enabled(dlg, Dlg::IDC_EDIT));
            EXPECT_TRUE(vl::ui::RenderToPng(&dlg, ShotPath("point_database_" + std::to_string(w) + "x" +
                                                           std::to_string(h) + ".png")));
            TapCell(grid, 0, 0);
            // Sorted as text, "9" would come first; by number it is "25".
            EXPECT_EQ(dlg.GetGridModel()->GetSortField(), -1);
            EXPECT_EQ(grid.GetItemText(1, 0), CString(L"25"));   // ids by their numbers, highest first

            // The page button turns the pages: transform, localise, summary, map; then average.
            TapButton(dlg.GetToolButton(Dlg::IDC_PAGE));
            EXPECT_EQ(dlg.GetPage(), 1);
            EXPECT_TRUE(Visible(dlg, Dlg::IDC_MAP));
            EXPECT_FALSE(Visible(dlg, Dlg::IDC_EDIT));
            TapButton(dlg.GetToolButton(Dlg::IDC_PAGE));
            EXPECT_TRUE(Visible(dlg, Dlg::IDC_AVERAGE));
            EXPECT_FALSE(Visible(dlg, Dlg::IDC_MAP));
            if (w == 640) {
                EXPECT_TRUE(vl::ui::RenderToPng(&dlg, ShotPath("point_database_average_page_640x480.png")));
            }
            // The third tap wraps from the average page back to page 0.
            TapButton(dlg.GetToolButton(Dlg::IDC_PAGE));
            EXPECT_EQ(dlg.GetPage(), 0);

            // Summary opens the text viewer over the dialog.
            AnswerNextModal(IDCANCEL);
            TapButton(dlg.GetToolButton(Dlg::IDC_PAGE));
            TapButton(dlg.GetToolButton(Dlg::IDC_SUMMARY));
            ASSERT_FALSE(vl::ui::test::ModalLog().empty());
            EXPECT_EQ(vl::ui::test::ModalLog().back().kind, L"dialog");

            // The close button hides the browse dialog.
            TapButton(dlg.GetBottomButton(1));
            // Hidden is not closed: the window still exists, so CloseModeless follows.
            EXPECT_FALSE(dlg.IsWindowVisible());
            dlg.CloseModeless();
        }
        // The frame goes before the next pass builds one of the other size. Both pointers are
        // cleared so that nothing later uses the destroyed window.
        m_frame->DestroyWindow();
        m_frame = nullptr;
        m_app.m_pMainWnd = nullptr;
    }
}

} // namespace
