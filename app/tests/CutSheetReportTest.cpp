// The staking manager's cut-sheet report by taps on its dialog: the kind
// chosen reaches the raw file's report and the written file opens in the
// CSV viewer; a file that cannot be written is told and the dialog stays
// open; an existing file is shown by the third button. Rendered on both
// screens.
#include "PointsFrameFixture.h"

#include "CSVViewerDlg.h"
#include "CutSheetRpt.h"
#include "FileBrowseScript.h"
#include "LoadStr.h"
#include "StkManager.h"

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class CutSheetReportTest : public PointsFrameTest {
protected:
    // A tap on a control of the dialog.
    static void TapControl(CWnd* dlg, int id)
    {
        CWnd* control = dlg->GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        vl::ui::test::Tap(control, POINT{6, 6});
        vl::ui::test::ProcessEvents();
    }
    // The viewer's answer: its file and first row are taken, then it closes.
    static ModalScript ViewerScript(CString& path, CString& firstCell)
    {
        return ModalScript()
            .Run([&path, &firstCell](CWnd* wnd) {
                auto* viewer = dynamic_cast<CCSVViewerDlg*>(wnd);
                ASSERT_NE(viewer, nullptr) << "not the CSV viewer";
                path = viewer->GetPath();
                firstCell = viewer->GetGrid().GetItemText(0, 0);
            })
            .Press(IDCANCEL);
    }
    CString ProjectPath(const wchar_t* name)
    {
        CString folder = m_app.GetProjectFolder();
        if (folder.Right(1) != L"\\")
            folder += L"\\";
        return folder + name;
    }
    std::string ProjectFile(const wchar_t* name) { return vl::test::HostPath(ProjectPath(name).GetString()); }
};

// Write without touching a radio button writes kind 1 (the points' header);
// the last button writes kind 24 (the reference line's header). Each
// report opens in the viewer and the dialog stays open until Close.
TEST_F(CutSheetReportTest, KindsReachTheReportAndTheViewerShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame(480, 640, {}));
    CString firstPath, firstCell, secondPath, secondCell;
    int kindAfterLast = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            EXPECT_EQ(dlg->IsDlgButtonChecked(CCutSheetRpt::IDC_POINTS), 1u);
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotPath("cut_sheet_480x640.png")));
                            TapControl(dlg, IDOK);
                            EXPECT_TRUE(dlg->IsWindowVisible());
                            TapControl(dlg, CCutSheetRpt::IDC_REF_LINE);
                            kindAfterLast = static_cast<CCutSheetRpt*>(dlg)->GetKind();
                            TapControl(dlg, IDOK);
                            EXPECT_TRUE(dlg->IsWindowVisible());
                        })
                        .Press(IDCANCEL));
    AnswerNextModal(ChooseFileScript(L"points.csv"));
    AnswerNextModal(ViewerScript(firstPath, firstCell));
    AnswerNextModal(ChooseFileScript(L"refline.csv"));
    AnswerNextModal(ViewerScript(secondPath, secondCell));
    m_app.GetStakeManager()->ShowCutSheetReport();

    EXPECT_EQ(kindAfterLast, 24);
    EXPECT_EQ(firstPath, ProjectPath(L"points.csv"));
    EXPECT_EQ(firstCell, CString(L"DESIGN"));
    EXPECT_EQ(vl::test::ReadHostFile(ProjectFile(L"points.csv")).rfind("DESIGN,STAKED,", 0), 0u);
    EXPECT_EQ(secondCell, CString(L"Stored Station"));
    EXPECT_EQ(vl::test::ReadHostFile(ProjectFile(L"refline.csv")).rfind("Stored Station, Design Station,", 0), 0u);
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
}

// A file that cannot be written (a folder stands under its name) is told
// with no viewer, the dialog staying open; a cancelled chooser changes
// nothing; View File shows an existing file. Landscape.
TEST_F(CutSheetReportTest, FailureCancelAndViewFile)
{
    ASSERT_NO_FATAL_FAILURE(MakeFrame(640, 480, {}));
    std::filesystem::create_directories(ProjectFile(L"taken.csv"));
    vl::test::WriteHostFile(ProjectFile(L"old.csv"), "A,B\n1,2\n");
    CString viewed, cell;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotPath("cut_sheet_640x480.png")));
                            TapControl(dlg, IDOK);   // cancelled chooser
                            EXPECT_TRUE(CPrompt::Shown().empty());
                            CPrompt::ScriptAnswer(1);   // yes, replace "taken.csv"
                            CPrompt::ScriptAnswer(0);   // the failure's notice
                            TapControl(dlg, IDOK);
                            ASSERT_FALSE(CPrompt::Shown().empty());
                            EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CCutSheetRpt::IDS_FAILED)));
                            EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(CCutSheetRpt::IDS_TITLE)));
                            EXPECT_TRUE(dlg->IsWindowVisible());
                            TapControl(dlg, CCutSheetRpt::IDC_VIEW_FILE);
                        })
                        .Press(IDCANCEL));
    AnswerNextModal(IDCANCEL);
    AnswerNextModal(ChooseFileScript(L"taken.csv"));
    AnswerNextModal(ChooseFileScript(L"old.csv"));
    AnswerNextModal(ViewerScript(viewed, cell));
    m_app.GetStakeManager()->ShowCutSheetReport();
    EXPECT_EQ(viewed, ProjectPath(L"old.csv"));
    EXPECT_EQ(cell, CString(L"A"));
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
}

} // namespace
