// The point-pattern editor on the program's frame: filling the grid from a
// file, offsets typed into the grid by taps and keys, deleting a row, the
// preview's extents, saving (and a save that fails), the close question, and
// both screen sizes rendered.
#include "PatternDlg.h"
#include "PointsFrameFixture.h"

#include "FileBrowse.h"
#include "FileBrowseScript.h"
#include "LoadStr.h"
#include "../../points/tests/PointDlgShots.h"
#include "Prompt.h"

#include <gtest/gtest.h>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ProcessEvents;

namespace {

class PatternDlgTest : public PointsFrameTest {
protected:
    CString Folder() { return m_app.GetProjectFolder(); }
    std::string Host(const CString& device) { return vl::test::HostPath(std::wstring(device.GetString())); }
    void WritePattern(const wchar_t* name, const std::string& text)
    {
        vl::test::WriteHostFile(Host(Folder() + name), text);
    }
    static void Show(CPatternDlg& dlg)
    {
        ASSERT_EQ(dlg.ShowModeless(1), 1);
        dlg.UpdateWindow();
        ProcessEvents();
    }
    // Taps a grid cell (twice: starts the in-place edit).
    static void TapCell(CGridCtrl& grid, int row, int col, bool twice = false)
    {
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
        vl::ui::test::Tap(&grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y}, twice);
        ProcessEvents();
    }
    // Types into the cell by a double tap, keys and Enter.
    static void TypeIntoCell(CGridCtrl& grid, int row, int col, const wchar_t* text)
    {
        TapCell(grid, row, col, true);
        CWnd* editor = grid.GetEditWnd();
        ASSERT_NE(editor, nullptr) << row << "," << col;
        editor->SetWindowText(L"");
        pointdlg_test::TypeKeys(editor, text);
        vl::ui::test::PressKey(editor, VK_RETURN);
        ProcessEvents();
    }
    void EditByTapsAndKeys(int w, int h);
    static void TapBottom(CPatternDlg& dlg, int index)
    {
        CBtn* button = dlg.GetBottomButton(index);
        ASSERT_NE(button, nullptr);
        CRect rc;
        button->GetClientRect(&rc);
        vl::ui::test::Tap(button, rc.CenterPoint());
        ProcessEvents();
    }
};

// One screen size a run: the program shows one screen for its whole life.
void PatternDlgTest::EditByTapsAndKeys(int w, int h)
{
    {
        MakeFrame(w, h, {});
        WritePattern(L"base.pattern", "Point pattern version=1\n10,0\n0,5\n-4,-2.5\n");
        {
            CPatternDlg dlg;
            Show(dlg);
            dlg.LoadPattern(Folder() + L"base.pattern");
            CGridCtrl& grid = dlg.GetGrid();
            // Header, three points and the empty row for a new point.
            ASSERT_EQ(grid.GetRowCount(), 5);
            EXPECT_EQ(grid.GetItemText(0, 0), CString(L"X"));
            EXPECT_EQ(grid.GetItemText(1, 0), CString(L"10.000m"));
            EXPECT_EQ(grid.GetItemText(3, 1), CString(L"-2.500m"));
            EXPECT_TRUE(grid.GetItemText(4, 0).IsEmpty());
            EXPECT_EQ(dlg.IsModified(), 0);
            double ex = 0, ey = 0;
            dlg.GetPreviewExtents(&ex, &ey);
            EXPECT_DOUBLE_EQ(ex, 10);
            EXPECT_DOUBLE_EQ(ey, 5);

            // The grid and the preview share the page: side by side on a
            // landscape screen, one above the other on a portrait one.
            CRect g, p;
            grid.GetWindowRect(&g);
            dlg.GetPreview().GetWindowRect(&p);
            if (w > h)
                EXPECT_GE(p.left, g.right);
            else
                EXPECT_GE(p.top, g.bottom);
            EXPECT_GT(p.Width(), 100);
            EXPECT_GT(p.Height(), 100);
            EXPECT_TRUE(pointdlg_test::Shoot(&dlg, "PatternDlg_" + std::to_string(w) + "x" + std::to_string(h) + ".png"));

            // X typed into the empty row starts a point that is not complete:
            // shown, not drawn, no new row yet; Y completes it and adds the row.
            TypeIntoCell(grid, 4, 0, L"7.5");
            ASSERT_EQ(dlg.GetPoints().size(), 4u);
            EXPECT_FALSE(dlg.GetPoints()[3].IsComplete());
            EXPECT_EQ(grid.GetRowCount(), 5);
            EXPECT_EQ(grid.GetItemText(4, 0), CString(L"7.500m"));
            EXPECT_EQ(dlg.IsModified(), 1);
            TypeIntoCell(grid, 4, 1, L"20");
            EXPECT_TRUE(dlg.GetPoints()[3].IsComplete());
            EXPECT_DOUBLE_EQ(dlg.GetPoints()[3].y, 20);
            EXPECT_EQ(grid.GetRowCount(), 6);
            dlg.GetPreviewExtents(&ex, &ey);
            EXPECT_DOUBLE_EQ(ey, 20);

            // A tap on the second row and on the delete button removes that point.
            TapCell(grid, 2, 0);
            pointdlg_test::TapItem(&dlg, CPatternDlg::IDC_DELETE_ROW);
            ASSERT_EQ(dlg.GetPoints().size(), 3u);
            EXPECT_DOUBLE_EQ(dlg.GetPoints()[1].x, -4);
            EXPECT_EQ(grid.GetRowCount(), 5);
            // The header row and the empty last row delete nothing.
            TapCell(grid, 4, 0);
            dlg.DeleteSelectedRow();
            EXPECT_EQ(dlg.GetPoints().size(), 3u);

            // Save: the chooser runs in the project folder; the file is written.
            AnswerNextModal(ChooseFileScript(L"edited.pattern"));
            TapBottom(dlg, 2);
            ASSERT_FALSE(CFileBrowse::Shown().empty());
            EXPECT_EQ(CFileBrowse::Shown().back().title, CString(CLoadStr(CPatternDlg::IDS_SAVE_TITLE)));
            EXPECT_EQ(vl::test::ReadHostFile(Host(Folder() + L"edited.pattern")),
                      "Point pattern version=1\n10.000,0.000\n-4.000,-2.500\n7.500,20.000\n");
            EXPECT_EQ(dlg.IsModified(), 0);
            EXPECT_EQ(dlg.GetPath(), Folder() + L"edited.pattern");

            // Open through the first button reads the chosen file.
            AnswerNextModal(ChooseFileScript(L"base.pattern"));
            TapBottom(dlg, 0);
            EXPECT_EQ(dlg.GetPoints().size(), 3u);
            EXPECT_DOUBLE_EQ(dlg.GetPoints()[1].y, 5);

            // Closing an unchanged pattern just hides the editor.
            TapBottom(dlg, 1);
            EXPECT_FALSE(dlg.IsWindowVisible());
            dlg.CloseModeless();
        }
    }
}

TEST_F(PatternDlgTest, OffsetsTypedByTapsAndKeysMakeThePatternThatIsSavedPortrait) { EditByTapsAndKeys(480, 640); }

TEST_F(PatternDlgTest, OffsetsTypedByTapsAndKeysMakeThePatternThatIsSavedLandscape) { EditByTapsAndKeys(640, 480); }

TEST_F(PatternDlgTest, AFailedSaveIsReportedAndKeepsThePatternMarkedAsChanged)
{
    MakeFrame(480, 640, {});
    WritePattern(L"keep.pattern", "Point pattern version=1\n1.000,2.000\n");
    CPatternDlg dlg;
    Show(dlg);
    dlg.LoadPattern(Folder() + L"keep.pattern");
    dlg.EndCellEdit(1, 0, L"3");
    ASSERT_EQ(dlg.IsModified(), 1);
    // A folder stands where the file would go: it cannot be replaced.
    std::filesystem::create_directories(Host(Folder() + L"dir.pattern"));
    const std::size_t shown = CPrompt::Shown().size();
    EXPECT_EQ(dlg.SavePattern(Folder() + L"dir.pattern"), 0);
    ASSERT_EQ(CPrompt::Shown().size(), shown + 1);
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"could not be saved"), -1);
    EXPECT_EQ(dlg.IsModified(), 1);
    EXPECT_EQ(dlg.GetPath(), Folder() + L"keep.pattern");

    // Closing the changed pattern asks; no keeps the editor open.
    CPrompt::ScriptAnswer(0);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CPatternDlg::IDS_ASK_CLOSE)));
    EXPECT_TRUE(dlg.IsWindowVisible());
    CPrompt::ScriptAnswer(1);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Hidden, the editor keeps its pattern and flag.
    EXPECT_EQ(dlg.IsModified(), 1);
    EXPECT_DOUBLE_EQ(dlg.GetPoints()[0].x, 3);
    EXPECT_EQ(vl::test::ReadHostFile(Host(Folder() + L"keep.pattern")), "Point pattern version=1\n1.000,2.000\n");
    // The bar's Edit shows the file again: unchanged, it closes without a
    // question.
    dlg.ShowModeless(1);
    dlg.LoadPattern(Folder() + L"keep.pattern");
    EXPECT_EQ(dlg.IsModified(), 0);
    EXPECT_DOUBLE_EQ(dlg.GetPoints()[0].x, 1);
    const std::size_t asked = CPrompt::Shown().size();
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(CPrompt::Shown().size(), asked);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.CloseModeless();
}

TEST_F(PatternDlgTest, PreviewExtentsFollowTheCompletePoints)
{
    MakeFrame(480, 640, {});
    struct Case {
        const char* text;
        double ex, ey;
    };
    const Case cases[] = {
        {"h\n", 1, 1},                 // empty pattern
        {"h\n0,0\n", 1, 1},            // only the origin
        {"h\n3,0\n-6,0\n", 6, 6},      // all on the X axis: X extent both ways
        {"h\n0,-2\n", 2, 2},
        {"h\n4,1\n-1,-3\n", 4, 3},
    };
    CPatternDlg dlg;
    Show(dlg);
    for (const Case& c : cases) {
        WritePattern(L"x.pattern", c.text);
        dlg.LoadPattern(Folder() + L"x.pattern");
        double ex = 0, ey = 0;
        dlg.GetPreviewExtents(&ex, &ey);
        EXPECT_DOUBLE_EQ(ex, c.ex) << c.text;
        EXPECT_DOUBLE_EQ(ey, c.ey) << c.text;
    }
    // A point with only X entered is not drawn.
    dlg.EndCellEdit(3, 0, L"50");
    double ex = 0, ey = 0;
    dlg.GetPreviewExtents(&ex, &ey);
    EXPECT_DOUBLE_EQ(ex, 4);
    dlg.CloseModeless();
}

} // namespace
