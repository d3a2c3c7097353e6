// The raw file viewer and editor: loading, the edit modes, the order check,
// ask, write, apply; records appended while the editor was open; a person's
// taps and keys; and how it looks on both screens.
#include "ProjectRawTestSupport.h"
#include "../../../setup/tests/LentTraverseCtrl.h"

#include "LoadStr.h"
#include "Orientate.h"
#include "Prompt.h"
#include "RawToolbar.h"
#include "TraverseCtrlBase.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class RawToolbarTest : public ProjectRawTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        ProjectRawTest::SetUp();
        if (HasFatalFailure())
            return;
        Add(L"1", 1000.0, 2000.0, 100.0, L"STN");
        Add(L"2", 1100.0, 2000.0, 100.0, L"BS");
        Add(L"5", 1000.0, 2010.0, 99.7, L"shot");
    }
    std::vector<std::string> Sample(int count) const
    {
        std::vector<std::string> lines = {"JB,NMJob1,DT03-05-2024,TM07:08:09",
                                          "MO,AD0,UN1,SF1.00000000,EC0,EO0.0,AU0",
                                          "SP,PN1,N 1000.0000,E 2000.0000,EL100.0000,--STN",
                                          "SP,PN2,N 1100.0000,E 2000.0000,EL100.0000,--BS",
                                          "LS,HI1.500,HR1.800",
                                          "BK,OP1,BP2,BS0.00000,BC0.00000",
                                          "SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--shot"};
        for (int i = static_cast<int>(lines.size()); i < count; ++i)
            lines.push_back("--note " + std::to_string(i));
        return lines;
    }
    std::string Render(CRawToolbar& dlg, const char* name)
    {
        const std::string path = vl::test::HostPath(L"\\") + name;
        EXPECT_TRUE(vl::ui::RenderToPng(&dlg, path));
        vl::test::KeepRendering(path);
        return path;
    }
    void Select(CRawToolbar& dlg, int row)
    {
        dlg.GetGrid().SetFocusCell(row, 0);
        dlg.GetGrid().SetSelectedRange(row, 0, row, 0);
        dlg.ShowSelectedLine();
    }
};

TEST_F(RawToolbarTest, LoadsEveryLineAndSelectsTheLast)
{
    WriteRaw(Sample(100));
    CRawToolbar dlg;
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    dlg.LoadRawFile();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(dlg.GetLineCount(), 100);
    EXPECT_EQ(dlg.GetGrid().GetRowCount(), 100);
    EXPECT_EQ(dlg.GetSelectedRow(), 99);
    EXPECT_EQ(dlg.GetLine(6), L"SS,OP1,FP5,AR90.00000,ZE90.00000,SD10.0000,--shot");
    EXPECT_TRUE(dlg.GetLine(100).IsEmpty());
    EXPECT_EQ(dlg.GetGrid().GetItemBkColour(1, 0), RGB(245, 245, 255));
    EXPECT_TRUE(dlg.GetGrid().IsWindowVisible());
    Render(dlg, "raw_viewer_portrait_list.png");
    dlg.CloseModeless();
}

TEST_F(RawToolbarTest, EditingChecksAsksWritesAndAppliesInThatOrder)
{
    WriteRaw(Sample(7));
    CRawToolbar dlg;
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    dlg.LoadRawFile();
    COrientate* orientation = m_app.GetTraverseCtrlBase()->GetOrientation();
    orientation->Reset();

    // A refused record: no question, the edit stays open.
    Select(dlg, 5);
    dlg.OnEditLine();
    dlg.GetEdit().SetWindowText(L"BK,OP1,BP2,XX45.00000,BC0.00000");
    dlg.OnApplyEdit();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(24107)));
    EXPECT_TRUE(dlg.IsEditing());

    // A declined confirmation: the file and the orientation stay.
    dlg.GetEdit().SetWindowText(L"BK,OP1,BP2,BS45.00000,BC0.00000");
    CPrompt::ScriptAnswer(0);
    dlg.OnApplyEdit();
    EXPECT_GE(CPrompt::Shown().back().message.Find(L"line 6"), 0);
    EXPECT_EQ(orientation->m_AzimuthSet, 0);
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1_bak1.raw")));
    EXPECT_FALSE(dlg.IsEditing());

    // Confirmed: backup, the marker line and the record, then the orientation.
    const std::string original = ReadRaw();
    Select(dlg, 5);
    dlg.OnEditLine();
    dlg.GetEdit().SetWindowText(L"BK,OP1,BP2,BS45.00000,BC0.00000");
    CPrompt::ScriptAnswer(1);
    dlg.OnApplyEdit();
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1_bak1.raw")), original);
    const std::string edited = ReadRaw();
    EXPECT_NE(edited.find("--Edited, was: BK,OP1,BP2,BS0.00000,BC0.00000\r\nBK,OP1,BP2,BS45.00000,BC0.00000\r\n"),
              std::string::npos);
    EXPECT_EQ(dlg.GetLineCount(), 8);
    EXPECT_EQ(orientation->m_AzimuthSet, 1);
    EXPECT_DOUBLE_EQ(orientation->m_BacksightAzimuth, 45.0);
    EXPECT_EQ(dlg.IsModified(), 1);

    // Add: always a comment, and no reprocessing needed.
    dlg.OnReprocess();
    EXPECT_EQ(dlg.IsModified(), 0);
    dlg.OnAddLine();
    dlg.GetEdit().SetWindowText(L"PN\r\n5");   // a line break typed into the line
    CPrompt::ScriptAnswer(1);
    dlg.OnApplyEdit();
    EXPECT_EQ(dlg.GetLine(dlg.GetLineCount() - 1), L"--PN5");
    EXPECT_EQ(dlg.IsModified(), 0);

    // Insert LS: the nearest LS record above is offered.
    Select(dlg, 6);
    dlg.OnInsertLS();
    CString offered;
    dlg.GetEdit().GetWindowText(offered);
    EXPECT_EQ(offered, L"LS,HI1.500,HR1.800");
    dlg.OnCancelEdit();
    Select(dlg, 1);
    dlg.OnInsertLS();
    dlg.GetEdit().GetWindowText(offered);
    EXPECT_EQ(offered, L"LS,HI0.000,HR0.000");
    dlg.OnCancelEdit();

    // Editing a comment warns first that it is not read back, then opens.
    const std::size_t shown = CPrompt::Shown().size();
    Select(dlg, dlg.GetLineCount() - 1);
    dlg.OnEditLine();
    ASSERT_EQ(CPrompt::Shown().size(), shown + 1);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(24109)));
    EXPECT_TRUE(dlg.IsEditing());
    dlg.OnCancelEdit();
    dlg.CloseModeless();
}

TEST_F(RawToolbarTest, RecordsAppendedWhileEditingAreKept)
{
    WriteRaw(Sample(7));
    CRawToolbar dlg;
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    dlg.LoadRawFile();
    Select(dlg, 6);
    dlg.OnEditLine();
    dlg.GetEdit().SetWindowText(L"SS,OP1,FP5,AR91.00000,ZE90.00000,SD10.0000,--shot");
    // A shot stored meanwhile appends its record.
    m_raw->WriteCommentString(L"stored meanwhile");
    CPrompt::ScriptAnswer(1);   // write it?
    CPrompt::ScriptAnswer(0);   // the file was read again
    CPrompt::ScriptAnswer(1);   // write it? (asked again)
    dlg.OnApplyEdit();
    const std::string text = ReadRaw();
    EXPECT_NE(text.find("--stored meanwhile\r\n"), std::string::npos);
    EXPECT_NE(text.find("SS,OP1,FP5,AR91.00000"), std::string::npos);
    EXPECT_EQ(text.find("AR90.00000"), text.find("--Edited, was: SS") + 26);
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(62970)));
    dlg.CloseModeless();
}

TEST_F(RawToolbarTest, DrivenByTapsAndKeysAndSeenOnBothScreens)
{
    WriteRaw(Sample(30));
    for (int landscape : {0, 1}) {
        SCOPED_TRACE(landscape);
        vl::ui::SetScreenSize(landscape ? 640 : 480, landscape ? 480 : 640);
        m_app.SetScreenSize(landscape ? 640 : 480, landscape ? 480 : 640);
        CRawToolbar dlg;
        ASSERT_EQ(dlg.ShowModeless(1), 1);
        dlg.LoadRawFile();
        vl::ui::test::ScreenPicture(&dlg);   // the first paint lays it out
        // A tap on the SS row selects it and shows the line.
        CRect cell;
        dlg.GetGrid().EnsureVisible(6, 0);
        vl::ui::test::ProcessEvents();
        ASSERT_TRUE(dlg.GetGrid().GetCellRect(6, 0, &cell));
        // The column is wider than the grid: tap near the line's start.
        vl::ui::test::Tap(&dlg.GetGrid(), CPoint(cell.left + 40, cell.CenterPoint().y));
        EXPECT_EQ(dlg.GetSelectedRow(), 6);
        EXPECT_EQ(dlg.GetShownShot().GetIdTxt(), L"5");
        EXPECT_EQ(dlg.GetShownStation().GetIdTxt(), L"1");
        // Tapping Edit opens the line; typing and Apply write it.
        CRect button;
        dlg.GetDlgItem(CRawToolbar::IDC_EDIT_LINE)->GetClientRect(&button);
        vl::ui::test::Tap(dlg.GetDlgItem(CRawToolbar::IDC_EDIT_LINE), button.CenterPoint());
        ASSERT_TRUE(dlg.IsEditing());
        Render(dlg, landscape ? "raw_viewer_landscape_edit.png" : "raw_viewer_portrait_edit.png");
        vl::ui::test::PressKey(&dlg.GetEdit(), VK_BACK);
        vl::ui::test::PressKey(&dlg.GetEdit(), 'X', L'X');
        CPrompt::ScriptAnswer(1);
        dlg.GetDlgItem(CRawToolbar::IDC_APPLY)->GetClientRect(&button);
        vl::ui::test::Tap(dlg.GetDlgItem(CRawToolbar::IDC_APPLY), button.CenterPoint());
        EXPECT_FALSE(dlg.IsEditing());
        EXPECT_NE(ReadRaw().find("SD10.0000,--shoX\r\n"), std::string::npos);
        // The first bottom button shows the map of the selected line.
        Select(dlg, 7);
        ASSERT_EQ(dlg.GetShownShot().GetIdTxt(), L"5");
        CBtn* first = dlg.GetBottomButton(0);
        first->GetClientRect(&button);
        vl::ui::test::Tap(first, button.CenterPoint());
        EXPECT_EQ(dlg.IsMapMode(), 1);
        vl::ui::test::ScreenPicture(&dlg);
        Render(dlg, landscape ? "raw_viewer_landscape_map.png" : "raw_viewer_portrait_map.png");
        dlg.CloseModeless();
        WriteRaw(Sample(30));
    }
    vl::ui::SetScreenSize(480, 640);
}

} // namespace
