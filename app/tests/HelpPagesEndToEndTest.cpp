// The help pages as a surveyor opens them: the program folder laid out by
// scripts/program-folder as an installer would, then the point database's
// help image and the display bar's help menu, each opening the page the
// program folder's Help folder holds.
#include "PointsFrameFixture.h"

#include "DevicePath.h"
#include "KWHeader.h"
#include "LoadStr.h"
#include "Menu.h"
#include "PersonInput.h"
#include "PointDatabaseSteps.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

namespace {

constexpr const wchar_t* kHelpFolderOfProgram = L"\\Programs\\Veltrano\\Help\\";

class HelpPagesEndToEndTest : public PointsFrameTest {
protected:
    void SetUp() override
    {
        PointsFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::string build = vl::test::BuildDir();
        const std::string bin = build.empty() ? VL_BUILD_BIN_DIR : build + "/bin";
        bool ok = false;
        const std::string output = vl::test::RunCommand("'" + vl::test::SourceDir() + "/scripts/program-folder' '" + bin +
                                                            "' '" + vl::test::DeviceRoot() + "/Programs/Veltrano' 2>&1",
                                                        ok);
        ASSERT_TRUE(ok) << output;
        vl::ui::test::RecordShellOpens(true);
        vl::ui::test::ClearShellOpens();
    }

    // The one page opened since the last look: a page of the program
    // folder's Help folder, the same file as the written page of that name.
    static void ExpectOpenedPage(const wchar_t* page)
    {
        ASSERT_EQ(vl::ui::test::ShellOpens().size(), 1u);
        const std::wstring opened = vl::ui::test::ShellOpens()[0];
        EXPECT_EQ(opened, std::wstring(kHelpFolderOfProgram) + page);
        const std::string written =
            vl::test::ReadHostFile(vl::test::SourceDir() + "/res/help/" + vl::enc::ToUtf8(page));
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(vl::test::ReadHostFile(vl::path::ToHost(opened)), written);
        vl::ui::test::ClearShellOpens();
    }
};

// The help image in the point database's header opens its page.
TEST_F(HelpPagesEndToEndTest, ADialogsHelpImageOpensItsPage)
{
    MakeFrame(480, 640, {{L"1", L"CP"}, {L"2", L"CP"}});
    CCgPointDBFDlg* database = OpenPointDatabaseByTaps(m_frame);
    ASSERT_NE(database, nullptr);
    database->UpdateWindow();
    vl::ui::test::ProcessEvents();

    CKWHeader* header = database->GetHeader();
    ASSERT_NE(header, nullptr);
    CRect help;
    for (int i = 0; i < header->GetTapTargetCount(); ++i)
        if (header->GetTapTarget(i).flag == 2)
            help = header->GetTapTarget(i).rect;
    ASSERT_FALSE(help.IsRectEmpty()) << "the header shows no help image";
    CPoint at = help.CenterPoint();
    header->MapWindowPoints(database, &at, 1);
    ASSERT_TRUE(vl::ui::test::DesktopTap(database, at));
    vl::ui::test::ProcessEvents();
    ExpectOpenedPage(L"coordinate_database.htm");
}

// The display bar's help menu offers the bar's page and the survey tool's;
// the row picked opens that page.
TEST_F(HelpPagesEndToEndTest, TheDisplayBarsHelpMenuOpensThePagePicked)
{
    MakeFrame(480, 640, {{L"1", L"CP"}});
    CViewControlDlg* bar = m_frame->GetViewControlBar();
    ASSERT_NE(bar, nullptr);
    TapAsPerson(bar->GetDlgItem(CViewControlDlg::IDC_PAGE));   // the page with the help button
    const struct {
        UINT caption;
        const wchar_t* page;
    } rows[] = {{26275, L"display_toolbar.htm"}, {26277, L"Topo_Toolbar.htm"}};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        vl::ui::test::ClearPopupMenuLog();
        vl::ui::test::TapNextPopupMenuRow(row);
        TapAsPerson(bar->GetDlgItem(CViewControlDlg::IDC_HELP));
        ASSERT_EQ(vl::ui::test::PopupMenuLog().size(), 1u);
        const auto& items = vl::ui::test::PopupMenuLog()[0].items;
        ASSERT_EQ(items.size(), 3u);   // the bar, the survey tool, the program's line
        EXPECT_EQ(items[static_cast<std::size_t>(row)].text, CString(CLoadStr(rows[row].caption)));
        ExpectOpenedPage(rows[row].page);
    }
}

} // namespace
