// The start page: which sub-folders are projects, the date column and its
// sort keys, sorting by header taps, the remembered project, the ways out
// (open, open through the project files, the open project again, mode 1),
// deleting projects (never "." or "..", never through a link), a refused new
// project, and how the page looks on both screens.
#include "Btn.h"
#include "DlgStart.h"

#include "DocFrame.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "MenuApp.h"
#include "NewProjEngine.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include "AppDialogTest.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kProjects[] = L"\\VL Projects\\";

// A document that holds an open project of the given name.
class OpenDoc : public CVeltranoDoc {
public:
    CString GetProjectName() override { return m_Name; }
    int IsProjectOpen() override { return m_Name.IsEmpty() ? 0 : 1; }
    CString m_Name;
};

class DlgStartTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = kProjects;
        fs::create_directories(vl::test::HostPath(kProjects));
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        AppDialogTest::TearDown();
    }

    // A project folder with its settings file, last changed at the local
    // time given as minutes after 2026-03-01 00:00 of the host's clock.
    static void MakeProject(const std::wstring& name, long minutes = 0)
    {
        const std::string folder = vl::test::HostPath(std::wstring(kProjects) + name);
        fs::create_directories(folder);
        const std::string ini = folder + "/" + vl::enc::ToUtf8(name) + ".ini";
        vl::test::WriteHostFile(ini, "[FILES]\n");
        SetChanged(ini, minutes);
    }
    static void SetChanged(const std::string& hostPath, long minutes)
    {
        // Local wall time: a fixed base plus minutes (and half a minute, so
        // that nothing sits on a minute's edge).
        std::tm base{};
        base.tm_year = 2026 - 1900;
        base.tm_mon = 2;
        base.tm_mday = 1;
        base.tm_min = static_cast<int>(minutes);
        base.tm_isdst = -1;
        const std::time_t t = std::mktime(&base) + 30;
        const struct timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0);
    }

    // Runs the page; fn sees it shown and laid out. The page is cancelled
    // afterwards unless fn ended it.
    int Run(CDlgStart& page, std::function<void(CDlgStart*)> fn, int mode = 0)
    {
        AnswerNextModal(ModalScript().Run([fn](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            fn(static_cast<CDlgStart*>(dlg));
        }));
        return page.Run(nullptr, mode);
    }

    static std::vector<CString> Names(CDlgStart* page)
    {
        std::vector<CString> names;
        for (int row = 1; row < page->GetList().GetRowCount(); ++row)
            names.push_back(page->GetList().GetItemText(row, CDlgStart::COL_NAME));
        return names;
    }

    OpenDoc m_doc;
    DocFrame m_frame;
};

// Only sub-folders with their own "<name>.ini" are projects; "." and ".."
// never are, also when a "..ini" file sits where ".." would make it look
// like one.
TEST_F(DlgStartTest, ListsOnlyFoldersWithTheirOwnSettingsFile)
{
    MakeProject(L"Alpha", 10);
    MakeProject(L"Beta", 20);
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\NoSettings"));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\NoSettings\\Other.ini"), "");
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Loose.ini"), "");
    vl::test::WriteHostFile(vl::test::HostPath(L"\\..ini"), "");
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\..ini"), "");
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Folder.ini"));   // a folder, not a settings file
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Shell\\Shell.ini"));

    EXPECT_EQ(CDlgStart::IsProjectFolder(kProjects, L"Alpha"), 1);
    EXPECT_EQ(CDlgStart::IsProjectFolder(kProjects, L"NoSettings"), 0);
    EXPECT_EQ(CDlgStart::IsProjectFolder(kProjects, L"Shell"), 0);
    EXPECT_EQ(CDlgStart::IsProjectFolder(kProjects, L".."), 0);
    EXPECT_EQ(CDlgStart::IsProjectFolder(kProjects, L"."), 0);
    EXPECT_EQ(CDlgStart::IsProjectFolder(kProjects, L"Alpha\\..\\Alpha"), 0);

    CDlgStart page;
    page.SetFolder(kProjects);
    Run(page, [&](CDlgStart* p) {
        EXPECT_EQ(Names(p), (std::vector<CString>{L"Beta", L"Alpha"}));
        EXPECT_EQ(p->GetList().GetItemImage(1, CDlgStart::COL_ICON), 15);
        EXPECT_TRUE(p->GetBottomButton(0)->IsWindowEnabled());
    });
}

// Newest first at the start; the name header sorts ascending, then
// descending; the date header then sorts ascending. Days decide before
// hours and minutes.
TEST_F(DlgStartTest, SortsByDateKeyAndByName)
{
    MakeProject(L"Bravo", 2 * 24 * 60 + 5);       // 3 March 00:05
    MakeProject(L"Alpha", 24 * 60 + 23 * 60);     // 2 March 23:00
    MakeProject(L"Charlie", 2 * 24 * 60 + 9 * 60); // 3 March 09:00
    MakeProject(L"Delta", 2 * 24 * 60 + 9 * 60 + 1);

    CDlgStart page;
    page.SetFolder(kProjects);
    Run(page, [&](CDlgStart* p) {
        EXPECT_EQ(Names(p), (std::vector<CString>{L"Delta", L"Charlie", L"Bravo", L"Alpha"}));
        EXPECT_EQ(p->GetList().GetItemData(2, CDlgStart::COL_DATE), 202603030900);
        EXPECT_EQ(p->GetList().GetItemText(2, CDlgStart::COL_DATE), CString(L"3/3/2026"));

        auto tapHeader = [p](int column) {
            NM_GRIDVIEW nm;
            nm.hdr.hwndFrom = p->GetList().GetSafeHwnd();
            nm.hdr.idFrom = CDlgStart::IDC_PROJECT_LIST;
            nm.hdr.code = NM_CLICK;
            nm.iRow = 0;
            nm.iColumn = column;
            p->SendMessage(WM_NOTIFY, CDlgStart::IDC_PROJECT_LIST, reinterpret_cast<LPARAM>(&nm));
        };
        tapHeader(CDlgStart::COL_NAME);
        EXPECT_EQ(Names(p), (std::vector<CString>{L"Alpha", L"Bravo", L"Charlie", L"Delta"}));
        tapHeader(CDlgStart::COL_NAME);
        EXPECT_EQ(Names(p), (std::vector<CString>{L"Delta", L"Charlie", L"Bravo", L"Alpha"}));
        tapHeader(CDlgStart::COL_DATE);
        EXPECT_EQ(p->GetSortColumn(), CDlgStart::SORT_BY_DATE);
        EXPECT_EQ(Names(p), (std::vector<CString>{L"Alpha", L"Bravo", L"Charlie", L"Delta"}));
    });
}

// A settings file whose status cannot be read (a dangling link) shows the
// "unknown" text and sorts as the oldest.
TEST_F(DlgStartTest, UnreadableDateShowsTheUnknownText)
{
    MakeProject(L"Alpha", 10);
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Ghost"));
    fs::create_symlink(vl::test::HostPath(L"\\nowhere.ini"), vl::test::HostPath(L"\\VL Projects\\Ghost\\Ghost.ini"));
    CDlgStart page;
    page.SetFolder(kProjects);
    Run(page, [&](CDlgStart* p) {
        const int row = p->FindRow(L"Ghost");
        if (row < 0)
            GTEST_SKIP() << "the platform does not list a dangling link";
        EXPECT_EQ(p->GetList().GetItemText(row, CDlgStart::COL_DATE), CString(CLoadStr(21727)));
        EXPECT_EQ(p->GetList().GetItemData(row, CDlgStart::COL_DATE), 0);
        EXPECT_EQ(Names(p).back(), CString(L"Ghost"));
    });
}

// The remembered project is selected and OK opens it; the project files
// button opens with the review request; a remembered name with a "\" or
// one not listed leaves nothing selected, and OK then does nothing.
TEST_F(DlgStartTest, RememberedProjectAndTheWaysToOpen)
{
    MakeProject(L"Alpha", 10);
    MakeProject(L"Beta", 20);
    struct Case {
        const wchar_t* remembered;
        int button;            // 0: nothing pressed (OK checked by hand)
        int result;
        const wchar_t* chosen;
        int review;
    } cases[] = {
        {L"Alpha", IDOK, CDlgStart::RESULT_OPEN, L"Alpha", 0},
        {L"Beta", CDlgStart::IDC_PROJECT_FILES, CDlgStart::RESULT_OPEN, L"Beta", 1},
        {L"X\\Alpha", IDOK, IDCANCEL, L"", 0},
        {L"Gamma", IDOK, IDCANCEL, L"Gamma", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.remembered));
        m_app.m_ReviewProjectFiles = 7;
        CDlgStart page;
        page.SetFolder(L"\\VL Projects");   // the trailing "\" is added
        page.SetProjectName(c.remembered);
        AnswerNextModal(ModalScript().Run([](CWnd*) { vl::ui::test::ProcessEvents(); }).Press(c.button));
        EXPECT_EQ(page.Run(nullptr, 0), c.result);
        EXPECT_EQ(page.GetProjectName(), CString(c.chosen));
        if (c.result == CDlgStart::RESULT_OPEN) {
            EXPECT_EQ(page.GetProjectPath(), CString(kProjects) + c.chosen + L"\\");
            EXPECT_EQ(m_app.m_ReviewProjectFiles, c.review);
        } else {
            EXPECT_EQ(page.GetProjectPath(), CString());
            EXPECT_EQ(m_app.m_ReviewProjectFiles, 7);
        }
    }
}

// Mode 1 answers the open command with the remembered project's path at
// once, also for a project that does not exist.
TEST_F(DlgStartTest, ModeOneOpensTheRememberedProjectWithoutShowing)
{
    CDlgStart page;
    page.SetFolder(kProjects);
    page.SetProjectName(L"Missing");
    EXPECT_EQ(page.Run(nullptr, CDlgStart::MODE_OPEN_REMEMBERED), CDlgStart::RESULT_OPEN);
    EXPECT_EQ(page.GetProjectPath(), CString(L"\\VL Projects\\Missing\\"));
    EXPECT_TRUE(vl::ui::test::ModalLog().empty());
}

// OK on the project that is already open ends the page as cancelled and
// empties the menu page stack.
TEST_F(DlgStartTest, OkOnTheOpenProjectCancelsAndClearsTheMenuPages)
{
    MakeProject(L"Alpha", 10);
    m_doc.m_Name = L"Alpha";
    m_app.GetMenuApp()->PushPage(18);
    CDlgStart page;
    page.SetFolder(kProjects);
    page.SetProjectName(L"Alpha");
    AnswerNextModal(ModalScript().Press(IDOK));
    EXPECT_EQ(page.Run(nullptr, 0), IDCANCEL);
    EXPECT_TRUE(m_app.GetMenuApp()->GetPages().empty());
    EXPECT_EQ(page.GetProjectPath(), CString());
}

// A tap on the icon of a row asks and deletes the project with everything
// in it; a link inside it is removed, its target stays. The open project is
// refused, and "No" keeps the project.
TEST_F(DlgStartTest, DeletesProjectsButNeverTheOpenOneOrWhatLinksPointTo)
{
    MakeProject(L"Alpha", 10);
    MakeProject(L"Beta", 20);
    MakeProject(L"Open", 30);
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Alpha\\Sub"));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Alpha\\Sub\\a.txt"), "x");
    fs::create_directories(vl::test::HostPath(L"\\Keep"));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Keep\\precious.txt"), "keep");
    fs::create_directory_symlink(vl::test::HostPath(L"\\Keep"), vl::test::HostPath(L"\\VL Projects\\Alpha\\Sub\\link"));
    m_doc.m_Name = L"Open";

    auto tapIcon = [](CDlgStart* p, const wchar_t* name) {
        NM_GRIDVIEW nm;
        nm.hdr.idFrom = CDlgStart::IDC_PROJECT_LIST;
        nm.hdr.code = NM_CLICK;
        nm.iRow = p->FindRow(name);
        nm.iColumn = CDlgStart::COL_ICON;
        ASSERT_GT(nm.iRow, 0);
        p->SendMessage(WM_NOTIFY, CDlgStart::IDC_PROJECT_LIST, reinterpret_cast<LPARAM>(&nm));
    };
    CDlgStart page;
    page.SetFolder(kProjects);
    CPrompt::ScriptAnswer(0);   // Beta: No
    CPrompt::ScriptAnswer(0);   // Open: refused (one button)
    CPrompt::ScriptAnswer(1);   // Alpha: Yes
    Run(page, [&](CDlgStart* p) {
        // A first tap on a row's icon chooses the row and asks nothing; the
        // icon of the row chosen asks.
        tapIcon(p, L"Beta");
        EXPECT_TRUE(CPrompt::Shown().empty()) << "a tap meant for the row asked to delete it";
        EXPECT_EQ(p->GetList().GetItemText(p->GetList().GetSelectedCellRange().GetMinRow(), CDlgStart::COL_NAME),
                  CString(L"Beta"));
        tapIcon(p, L"Beta");
        for (const wchar_t* name : {L"Open", L"Alpha"}) {
            tapIcon(p, name);
            tapIcon(p, name);
        }
        EXPECT_EQ(Names(p), (std::vector<CString>{L"Open", L"Beta"}));
    });
    const auto& shown = CPrompt::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].message, CString(CLoadStr(21730)) + L"Beta'?");
    EXPECT_EQ(shown[1].message, CString(CLoadStr(21733)));
    EXPECT_EQ(shown[1].buttonMode, 2);
    EXPECT_TRUE(fs::exists(vl::test::HostPath(L"\\VL Projects\\Beta\\Beta.ini")));
    EXPECT_TRUE(fs::exists(vl::test::HostPath(L"\\VL Projects\\Open\\Open.ini")));
    EXPECT_FALSE(fs::exists(vl::test::HostPath(L"\\VL Projects\\Alpha")));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\Keep\\precious.txt")), "keep");
}

// The tree deletion refuses "." and ".." and anything that is not a folder.
TEST_F(DlgStartTest, TreeDeletionRefusesDotNames)
{
    MakeProject(L"Alpha", 10);
    EXPECT_EQ(CDlgStart::DeleteFolderTree(L"\\VL Projects\\.."), 0);
    EXPECT_EQ(CDlgStart::DeleteFolderTree(L"\\VL Projects\\.\\"), 0);
    EXPECT_EQ(CDlgStart::DeleteFolderTree(L"\\VL Projects\\Alpha\\Alpha.ini"), 0);
    EXPECT_EQ(CDlgStart::DeleteFolderTree(L""), 0);
    EXPECT_TRUE(fs::exists(vl::test::HostPath(L"\\VL Projects\\Alpha\\Alpha.ini")));
    EXPECT_EQ(CDlgStart::DeleteFolderTree(L"\\VL Projects\\Alpha\\"), 1);
    EXPECT_FALSE(fs::exists(vl::test::HostPath(L"\\VL Projects\\Alpha")));
    EXPECT_TRUE(fs::exists(vl::test::HostPath(kProjects)));
}

// A missing data folder is reported with the folder in the text; the list
// stays empty and OK does nothing.
TEST_F(DlgStartTest, MissingFolderAsksForAnotherOne)
{
    CDlgStart page;
    page.SetFolder(L"\\Nowhere\\");
    CPrompt::ScriptAnswer(0);
    Run(page, [&](CDlgStart* p) {
        EXPECT_EQ(p->GetList().GetRowCount(), 1);
        EXPECT_FALSE(p->GetBottomButton(0)->IsWindowEnabled());
        p->OnOK();
        EXPECT_TRUE(p->GetSafeHwnd() != nullptr);
    });
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(21724)));
    EXPECT_EQ(CPrompt::Shown()[0].message,
              CString(CLoadStr(21725)) + L" \\Nowhere\\. " + CString(CLoadStr(21726)));
}

// Yes to the missing-folder question: the folder chosen in the browser is
// listed and its projects can be opened.
TEST_F(DlgStartTest, MissingFolderReplacedByTheChosenOne)
{
    CDlgStart page;
    page.SetFolder(L"\\Later\\");
    int rows = 0;
    BOOL okEnabled = FALSE;
    // The question: the folder appears meanwhile; then Yes.
    AnswerNextModal(ModalScript()
                        .Run([](CWnd*) {
                            fs::create_directories(vl::test::HostPath(L"\\Later\\Alpha"));
                            vl::test::WriteHostFile(vl::test::HostPath(L"\\Later\\Alpha\\Alpha.ini"), "");
                        })
                        .Press(IDOK));
    // The browser, started in that folder: Select.
    AnswerNextModal(ModalScript().Press(IDOK));
    // The page itself (its window is made, and the question asked, before
    // its own loop takes an answer).
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        auto* p = static_cast<CDlgStart*>(dlg);
        rows = p->GetList().GetRowCount();
        okEnabled = p->GetBottomButton(0)->IsWindowEnabled();
    }));
    EXPECT_EQ(page.Run(nullptr, 0), IDCANCEL);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(page.GetFolder(), CString(L"\\Later\\"));
}

// A new project whose engine cannot start shows the engine's error; a
// cancelled name dialog turns Cancel into "Back"; a confirmed one ends the
// page with the new command.
TEST_F(DlgStartTest, NewProjectRefusedOrCancelled)
{
    CNewProjEngine engine;
    CDlgStart page;
    page.SetFolder(L"\\Nowhere\\");
    CPrompt::ScriptAnswer(0);   // missing folder: do not choose another
    CPrompt::ScriptAnswer(0);   // the engine's error
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        static_cast<CDlgStart*>(dlg)->OnNewProject();
    }));
    EXPECT_EQ(page.Run(&engine, 0), IDCANCEL);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[1].title, CString(CLoadStr(21706)));
    EXPECT_FALSE(CPrompt::Shown()[1].message.IsEmpty());

    CDlgStart page2;
    page2.SetFolder(kProjects);
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        auto* p = static_cast<CDlgStart*>(dlg);
        AnswerNextModal(IDCANCEL);   // the name dialog
        p->OnNewProject();
        EXPECT_EQ(p->GetButtonLabel(1), CString(CLoadStr(15026)));
    }));
    EXPECT_EQ(page2.Run(&engine, 0), IDCANCEL);

    // Confirmed: the page ends with the new command and the new project's
    // name and path.
    CDlgStart page3;
    page3.SetFolder(kProjects);
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        AnswerNextModal(ModalScript().SetText(744, L"Job2").Press(IDOK));   // the name dialog
        static_cast<CDlgStart*>(dlg)->OnNewProject();
    }));
    EXPECT_EQ(page3.Run(&engine, 0), CDlgStart::RESULT_NEW);
    EXPECT_EQ(engine.GetProjectsFolder(), CString(kProjects));
    EXPECT_EQ(page3.GetProjectName(), CString(L"Job2"));
    EXPECT_EQ(page3.GetProjectPath(), CString(L"\\VL Projects\\Job2\\"));
}

// Another data folder comes from the file browser: an ASCII folder is taken
// (the button shows it, the list is filled from it); a folder with other
// characters is refused with its message and the folder stays.
TEST_F(DlgStartTest, ChangeFolderTakesOnlyAsciiFolders)
{
    MakeProject(L"Alpha", 10);
    fs::create_directories(vl::test::HostPath(L"\\Other"));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Other\\Beta.ini"), "");   // not a project: no folder
    fs::create_directories(vl::test::HostPath(L"\\Other\\Gamma"));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Other\\Gamma\\Gamma.ini"), "");
    const std::wstring accented = L"\\Proj\u00E8tes";
    fs::create_directories(vl::test::DeviceRoot() + vl::enc::ToUtf8(L"/Proj\u00E8tes"));

    CDlgStart page;
    page.SetFolder(kProjects);
    Run(page, [&](CDlgStart* p) {
        // The browser starts in the folder given; its Select takes it.
        p->SetFolder(L"\\Other\\");
        AnswerNextModal(ModalScript().Press(IDOK));
        p->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | CDlgStart::IDC_FOLDER), 0);
        EXPECT_EQ(p->GetFolder(), CString(L"\\Other\\"));
        EXPECT_EQ(Names(p), std::vector<CString>{L"Gamma"});
        CString label;
        p->GetDlgItem(CDlgStart::IDC_FOLDER)->GetWindowText(label);
        EXPECT_EQ(label, CString(L"\\Other\\"));

        p->SetFolder((accented + L"\\").c_str());
        CPrompt::ScriptAnswer(0);
        AnswerNextModal(ModalScript().Press(IDOK));
        p->OnChangeFolder();
        EXPECT_EQ(p->GetFolder(), CString((accented + L"\\").c_str()));
        EXPECT_EQ(Names(p), std::vector<CString>{L"Gamma"});
    });
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(16205)));
}

// How the page looks on both screens, with and without an open project.
TEST_F(DlgStartTest, LooksFinishedOnBothScreens)
{
    MakeProject(L"Boundary_North", 10);
    MakeProject(L"Road_Widening_A12", 24 * 60 + 600);
    MakeProject(L"Site_Survey_2026", 3 * 24 * 60 + 45);
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    struct Shot {
        int cx, cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, "480x640"}, Shot{640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        CDlgStart page;
        page.SetFolder(kProjects);
        page.SetProjectName(L"Road_Widening_A12");
        Run(page, [&](CDlgStart* p) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(p, folder + "/start_" + s.suffix + ".png"));
            // Bottom bar: OK, project files, new project, Cancel, left to right.
            CRect ok, files, make, cancel;
            p->GetBottomButton(0)->GetWindowRect(&ok);
            p->GetDlgItem(CDlgStart::IDC_PROJECT_FILES)->GetWindowRect(&files);
            p->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)->GetWindowRect(&make);
            p->GetBottomButton(1)->GetWindowRect(&cancel);
            EXPECT_LT(ok.right, files.left + 1);
            EXPECT_LT(files.right, make.left + 1);
            EXPECT_LT(make.right, cancel.left + 1);
            EXPECT_EQ(ok.top, cancel.top);
            // The administrator lock: square, right of the folder button.
            CWnd* lock = p->GetDlgItem(CDlgStart::IDC_ADMIN_LOCK);
            EXPECT_TRUE(lock->IsWindowVisible());
            CRect lockRect, folderRect;
            lock->GetWindowRect(&lockRect);
            p->GetDlgItem(CDlgStart::IDC_FOLDER)->GetWindowRect(&folderRect);
            EXPECT_EQ(lockRect.top, folderRect.top);
            EXPECT_LT(folderRect.right, lockRect.left + 1);
            EXPECT_EQ(lockRect.Width(), lockRect.Height());
            // New shows its icon on both screens.
            auto* newButton = dynamic_cast<CBtn*>(p->GetDlgItem(CDlgStart::IDC_NEW_PROJECT));
            ASSERT_NE(newButton, nullptr);
            EXPECT_TRUE(newButton->HasIcon()) << s.suffix;
        });
    }
}

} // namespace
