// The project files dialog: filling it from the project files and writing the
// choices back, the raw file name's ending and time stamp, the checks of OK,
// and how it looks on both screens.
#include "ProjFilesDlg.h"

#include "Encoding.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WinFile.h"
#include "WinTime.h"

#include "AppDialogTest.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Fixture for the dialog tests: a project Job1 on the device and m_files pointing at it. Tests
// that change the project files work on a copy, so m_files stays the plain starting state: project
// set, no raw name, template or feature list assigned.
class ProjFilesDlgTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would go on with an application that isn't ready.
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        // CreateDirectory makes one level at a time, so the parent comes first. It also fails on a
        // folder that already exists, so the device must start without "\VL Projects".
        ASSERT_TRUE(CreateDirectory(L"\\VL Projects", nullptr));
        ASSERT_TRUE(CreateDirectory(L"\\VL Projects\\Job1", nullptr));
        ASSERT_TRUE(m_files.SetProjectFile(L"\\VL Projects\\Job1"));
    }
    // The path is relative to the device root with forward slashes: "Data/old.raw" here is
    // "\Data\old.raw" to the program. The content is a bare placeholder, as the tests using it
    // depend on the file being there, not on what it holds.
    static void WriteDeviceFile(const std::string& relative)
    {
        vl::test::WriteHostFile(vl::test::DeviceRoot() + "/" + relative, "x\n");
    }
    // Reads the control rather than the dialog's member, so a test sees what the screen shows
    // while the dialog is still open.
    static CString ControlText(CWnd* dlg, int id)
    {
        CString text;
        dlg->GetDlgItemText(id, text);
        return text;
    }
    static int Checked(CWnd* dlg, int id) { return static_cast<int>(dlg->IsDlgButtonChecked(id)); }

    CProjectFiles m_files;
};

// The encipher check box follows the raw encryption kind; writing back gives
// kind 2 or 3, tells the application and the raw writer, and joins the bare
// names to the project folder.
TEST_F(ProjFilesDlgTest, FillsFromAndWritesBackTheProjectFiles)
{
    // kindIn is what the project files hold before the dialog is filled; the other three are
    // expectations. The kind need not survive the round trip: RAW_PLAIN goes in, the box is 0, and
    // RAW_PLAIN_NAMED comes out.
    struct Case {
        int kindIn;
        int encipher;   // expected
        int kindOut;
        const wchar_t* rawFull;
    };
    const Case cases[] = {
        {CProjectFiles::RAW_PLAIN, 0, CProjectFiles::RAW_PLAIN_NAMED, L"\\VL Projects\\Job1\\Job1.raw"},
        {CProjectFiles::RAW_ENCIPHERED, 1, CProjectFiles::RAW_ENCIPHERED, L"\\VL Projects\\Job1\\Job1.rae"},
        {CProjectFiles::RAW_PLAIN_NAMED, 0, CProjectFiles::RAW_PLAIN_NAMED, L"\\VL Projects\\Job1\\Job1.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindIn);
        CProjectFiles files = m_files;
        // Set before SetFrom, because the dialog takes its values from the project files at that
        // call.
        files.SetRawEncrypt(c.kindIn);
        files.SetAutomapTemplateFile(L"\\Templates\\roads.csv");
        files.SetFeatureFile(L"\\Lists\\roads.fea");
        CProjFilesDlg dlg;
        // The second argument is the mode: 1 for a new project, 0 for a review.
        dlg.SetFrom(&files, 1);
        EXPECT_EQ(dlg.m_nEncipher, c.encipher);
        EXPECT_EQ(dlg.m_strProjectPath, L"\\VL Projects\\Job1\\");
        EXPECT_EQ(dlg.m_strProjectName, L"Job1");
        EXPECT_EQ(dlg.m_strProjectDataFolder, L"\\VL Projects\\");
        EXPECT_EQ(dlg.m_strAutomapName, L"Job1_automap.csv");
        EXPECT_EQ(dlg.m_nUseTemplate, 1);

        // A fresh object with only the project set, so the values checked below can only have come
        // through ApplyTo. The project has to be set first, since the bare names are joined to its
        // folder.
        CProjectFiles out;
        out.SetProjectFile(L"\\VL Projects\\Job1");
        EXPECT_EQ(dlg.ApplyTo(&out), 1);
        EXPECT_EQ(out.GetRawEncrypt(), c.kindOut);
        // The application outlives the loop's cases. The expected kinds alternate between named
        // and enciphered, so a value left from the case before would not pass.
        EXPECT_EQ(m_app.GetDefaultRawEncrypt(), c.kindOut);
        EXPECT_EQ(m_app.GetZIRRaw()->m_Encipher, c.encipher);
        // Argument 1 asks for the full path; 0 gives the bare name, such as "Job1.raw".
        EXPECT_EQ(out.GetRawFile(1), c.rawFull);
        EXPECT_EQ(out.GetAutomapFile(1), L"\\VL Projects\\Job1\\Job1_automap.csv");
        EXPECT_EQ(out.GetUseTemplateFlag(), 1);
        // Template and feature list were given with their own folders and come back as they were,
        // not joined to the project folder.
        EXPECT_EQ(out.GetAutomapTemplateFile(1), L"\\Templates\\roads.csv");
        EXPECT_EQ(out.GetFeatureFile(1), L"\\Lists\\roads.fea");
    }
    // A review starts with the template off.
    CProjFilesDlg review;
    review.SetFrom(&m_files, 0);
    EXPECT_EQ(review.m_nUseTemplate, 0);
}

// Names the project files refuse never reach them: the raw and automap files
// fall back to their default names, the feature list is left out.
TEST_F(ProjFilesDlgTest, RefusedNamesFallBackToTheDefaults)
{
    CProjectFiles files = m_files;
    // An assigned name that differs from the default shows which fallback is used: after the
    // refusal the result is Job1.raw, not Old.raw.
    ASSERT_TRUE(files.SetRawFile(L"Old.raw"));
    CProjFilesDlg dlg;
    dlg.SetFrom(&files, 1);
    // The names go straight into the members and ValidateChoices is not called, so ApplyTo has to
    // cope with refused names by itself.
    dlg.m_strRawName = L"..\\..\\Windows\\evil.raw";
    dlg.m_strAutomapName = L"..\\x.csv";
    dlg.m_strFeatureFile = L"..\\lists\\x.fea";
    dlg.ApplyTo(&files);
    EXPECT_EQ(files.GetRawFile(1), L"\\VL Projects\\Job1\\Job1.raw");
    EXPECT_EQ(files.GetAutomapFile(1), L"\\VL Projects\\Job1\\Job1_automap.csv");
    EXPECT_EQ(files.GetFeatureFile(1), L"");
}

// A copy chosen earlier and turned off is not made.
TEST_F(ProjFilesDlgTest, CopyTurnedOffIsCleared)
{
    CProjectFiles files = m_files;
    files.SetCopyRawFile(L"\\Data\\old.raw");
    CProjFilesDlg dlg;
    dlg.SetFrom(&files, 1);
    EXPECT_EQ(dlg.m_nCopyRaw, 1);
    // Only the flag is cleared; the path taken over by SetFrom stays in the dialog. ApplyTo must
    // therefore go by the flag, not by whether a path is present.
    dlg.m_nCopyRaw = 0;
    dlg.ApplyTo(&files);
    EXPECT_EQ(files.IsCopyRawFile(), 0);
}

// Encipher on and off flips ".raw" and ".rae"; a name with neither stays;
// the new-name button stamps the local time zero-padded.
TEST_F(ProjFilesDlgTest, RawNameFollowsEncipherAndNewNameIsTimeStamped)
{
    // Month, day, hour, minute and second all have one digit, so missing padding would show:
    // 8:05:09 must become 080509.
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = 8;
    t.wMinute = 5;
    t.wSecond = 9;
    // Has to stay in scope until DoModal returns, because the new-name button asks for the time
    // while the dialog is running.
    vl::time::ScopedClockForTests clock(t);

    CProjectFiles files = m_files;
    CProjFilesDlg dlg;
    dlg.SetFrom(&files, 1);
    std::vector<CString> seen;
    // Queued before DoModal, which doesn't return until the dialog closes; the steps run inside
    // it. A name is noted after each change: box on, box off, "field" with the box on, then a new
    // name with the box on and another with it off.
    AnswerNextModal(ModalScript()
                        .Check(CProjFilesDlg::IDC_ENCIPHER, BST_CHECKED)
                        .Run([&](CWnd* w) { seen.push_back(ControlText(w, CProjFilesDlg::IDC_RAW_NAME)); })
                        .Check(CProjFilesDlg::IDC_ENCIPHER, BST_UNCHECKED)
                        .Run([&](CWnd* w) { seen.push_back(ControlText(w, CProjFilesDlg::IDC_RAW_NAME)); })
                        .SetText(CProjFilesDlg::IDC_RAW_NAME, L"field")
                        .Check(CProjFilesDlg::IDC_ENCIPHER, BST_CHECKED)
                        .Run([&](CWnd* w) { seen.push_back(ControlText(w, CProjFilesDlg::IDC_RAW_NAME)); })
                        .Press(CProjFilesDlg::IDC_NEW_RAW_NAME)
                        .Run([&](CWnd* w) { seen.push_back(ControlText(w, CProjFilesDlg::IDC_RAW_NAME)); })
                        .Check(CProjFilesDlg::IDC_ENCIPHER, BST_UNCHECKED)
                        .Press(CProjFilesDlg::IDC_NEW_RAW_NAME)
                        .Run([&](CWnd* w) { seen.push_back(ControlText(w, CProjFilesDlg::IDC_RAW_NAME)); })
                        .Press(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    const std::vector<CString> expected = {L"Job1.rae", L"Job1.raw", L"field", L"Job1_2026-03-07_080509.rae",
                                           L"Job1_2026-03-07_080509.raw"};
    // Comparing the whole list also checks that all five readings took place, in this order.
    EXPECT_EQ(seen, expected);
    // Cancelled: the project files are unchanged.
    EXPECT_EQ(files.GetRawFile(0), L"Job1.raw");
    // Job1.raw above is the default made from the project name; no raw name has been assigned.
    EXPECT_EQ(files.IsRawAssigned(), 0);
}

// Review mode: the encipher box cannot be changed. A cancelled raw browser
// turns the copy box back off.
TEST_F(ProjFilesDlgTest, ReviewLocksEncipherAndCancelledBrowserClearsCopy)
{
    CProjFilesDlg dlg;
    dlg.SetFrom(&m_files, 0);
    // The -1 is neither TRUE nor FALSE, so a step that never ran fails the checks after the dialog
    // closes.
    int encipherEnabled = -1;
    int copyChecked = -1;
    int rawEditEnabled = -1;
    CString title;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            // The state is copied out here because the controls are gone once
                            // DoModal has returned.
                            encipherEnabled = w->GetDlgItem(CProjFilesDlg::IDC_ENCIPHER)->IsWindowEnabled();
                            title = static_cast<CKWDialog*>(w)->GetTitle();
                        })
                        .Check(CProjFilesDlg::IDC_COPY_RAW, BST_CHECKED)   // the browser is cancelled
                        .Run([&](CWnd* w) {
                            copyChecked = Checked(w, CProjFilesDlg::IDC_COPY_RAW);
                            rawEditEnabled = w->GetDlgItem(CProjFilesDlg::IDC_RAW_NAME)->IsWindowEnabled();
                        })
                        .Press(IDCANCEL));
    dlg.DoModal();
    EXPECT_EQ(encipherEnabled, FALSE);
    EXPECT_EQ(copyChecked, 0);
    // A copy that is on locks the raw name, so an enabled edit shows that the cancelled browser
    // undid that too, not just the check mark.
    EXPECT_EQ(rawEditEnabled, TRUE);
    EXPECT_TRUE(dlg.m_strCopyRawFile.IsEmpty());
    EXPECT_EQ(title, CString(L"Project Files: Job1"));
}

// The checks of OK, each with the answers given to its questions.
TEST_F(ProjFilesDlgTest, OkChecks)
{
    // These three files are the ones the cases treat as existing. gone.raw and gone.fea are left
    // unwritten on purpose, so don't create them here.
    WriteDeviceFile("Data/old.raw");
    WriteDeviceFile("VL Projects/Job1/Job1_automap.csv");
    WriteDeviceFile("Lists/roads.fea");
    // One press of OK: setup changes a filled dialog, answers are fed to the prompts, and pass is
    // the expected result of ValidateChoices. The prompt count catches a question too many or too
    // few; check may be null when no member needs a look.
    struct Case {
        const char* name;
        std::function<void(CProjFilesDlg&)> setup;
        std::vector<int> answers;   // scripted prompt answers, in order
        int pass;
        int prompts;                // prompts shown
        std::function<void(const CProjFilesDlg&)> check;
    };
    const std::vector<Case> cases = {
        {"new project, encipher declined", [](CProjFilesDlg& d) { d.m_nEncipher = 1; d.m_strRawName = L"Job1.rae"; },
         {0}, 0, 1,
         [](const CProjFilesDlg& d) {
             // Declining does more than refuse: the box goes off and Job1.rae becomes Job1.raw,
             // while OK still returns 0.
             EXPECT_EQ(d.m_nEncipher, 0);
             EXPECT_EQ(d.m_strRawName, L"Job1.raw");
         }},
        {"new project, encipher confirmed", [](CProjFilesDlg& d) { d.m_nEncipher = 1; d.m_strRawName = L"Job1.rae"; },
         {1}, 1, 1, [](const CProjFilesDlg& d) { EXPECT_EQ(d.m_nEncipher, 1); }},
        {"review never asks about enciphering",
         [](CProjFilesDlg& d) { d.m_nModeFlag = 0; d.m_nUseTemplate = 0; d.m_nEncipher = 1; d.m_strRawName = L"Job1.rae"; },
         {}, 1, 0, nullptr},
        {"copy of a missing raw file",
         [](CProjFilesDlg& d) { d.m_nCopyRaw = 1; d.m_strCopyRawFile = L"\\Data\\gone.raw"; }, {0}, 0, 1, nullptr},
        {"copy, recompute and overwrite",
         [](CProjFilesDlg& d) { d.m_nCopyRaw = 1; d.m_strCopyRawFile = L"\\Data\\old.raw"; }, {1, 1}, 1, 2,
         [](const CProjFilesDlg& d) {
             EXPECT_EQ(d.m_nRecompute, 1);
             EXPECT_EQ(d.m_nOverwrite, 1);
         }},
        {"copy, recompute only",
         [](CProjFilesDlg& d) { d.m_nCopyRaw = 1; d.m_strCopyRawFile = L"\\Data\\old.raw"; }, {1, 0}, 1, 2,
         [](const CProjFilesDlg& d) {
             // The two answers are separate: the first, 1, sets m_nRecompute, and the second, 0,
             // leaves m_nOverwrite off.
             EXPECT_EQ(d.m_nRecompute, 1);
             EXPECT_EQ(d.m_nOverwrite, 0);
         }},
        {"copy without recomputing",
         [](CProjFilesDlg& d) { d.m_nCopyRaw = 1; d.m_strCopyRawFile = L"\\Data\\old.raw"; d.m_nOverwrite = 1; },
         {0}, 1, 1,
         [](const CProjFilesDlg& d) {
             // Setup turned m_nOverwrite on, so the 0 below proves a reset. With recomputing
             // declined the overwrite question is not asked, hence one prompt instead of two.
             EXPECT_EQ(d.m_nRecompute, 0);
             EXPECT_EQ(d.m_nOverwrite, 0);
         }},
        {"raw name with a folder", [](CProjFilesDlg& d) { d.m_strRawName = L"..\\evil.raw"; }, {0}, 0, 1, nullptr},
        {"raw name completed", [](CProjFilesDlg& d) { d.m_strRawName = L"field"; }, {}, 1, 0,
         [](const CProjFilesDlg& d) { EXPECT_EQ(d.m_strRawName, L"field.raw"); }},
        {"no project name: names not checked",
         [](CProjFilesDlg& d) { d.m_strProjectName.Empty(); d.m_strRawName = L"a\\b"; d.m_strAutomapName = L"c\\d"; },
         {}, 1, 0, nullptr},
        {"review, template over an existing automap file declined",
         [](CProjFilesDlg& d) { d.m_nModeFlag = 0; }, {0}, 0, 1, nullptr},
        {"review, template over an existing automap file confirmed",
         [](CProjFilesDlg& d) { d.m_nModeFlag = 0; }, {1}, 1, 1, nullptr},
        {"automap name with a folder", [](CProjFilesDlg& d) { d.m_nUseTemplate = 0; d.m_strAutomapName = L"x\\a.csv"; },
         {0}, 0, 1, nullptr},
        {"missing feature list left out", [](CProjFilesDlg& d) { d.m_strFeatureFile = L"\\Lists\\gone.fea"; }, {1},
         1, 1, [](const CProjFilesDlg& d) { EXPECT_TRUE(d.m_strFeatureFile.IsEmpty()); }},
        {"missing feature list kept", [](CProjFilesDlg& d) { d.m_strFeatureFile = L"\\Lists\\gone.fea"; }, {0}, 0, 1,
         [](const CProjFilesDlg& d) { EXPECT_EQ(d.m_strFeatureFile, L"\\Lists\\gone.fea"); }},
        {"existing feature list", [](CProjFilesDlg& d) { d.m_strFeatureFile = L"\\Lists\\roads.fea"; }, {}, 1, 0,
         nullptr},
        {"feature list outside by a relative path", [](CProjFilesDlg& d) { d.m_strFeatureFile = L"..\\x.fea"; }, {0},
         0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown() is counted per case, so prompts from the case before must be cleared first.
        CPrompt::ResetTestHook();
        CProjFilesDlg dlg;
        // All cases are filled as a new project, which leaves the template on. The review cases
        // then only switch m_nModeFlag, and those that want no template question turn
        // m_nUseTemplate off themselves.
        dlg.SetFrom(&m_files, 1);
        c.setup(dlg);
        // Answers must be queued before ValidateChoices, which asks its questions during the call.
        for (int a : c.answers)
            CPrompt::ScriptAnswer(a);
        EXPECT_EQ(dlg.ValidateChoices(), c.pass);
        EXPECT_EQ(static_cast<int>(CPrompt::Shown().size()), c.prompts);
        if (c.check)
            c.check(dlg);
    }
}

// Saves a picture of the dialog upright and sideways for a person to look at, and checks the
// locked name fields and the copy label at both sizes.
TEST_F(ProjFilesDlgTest, LooksFinishedOnBothScreens)
{
    const std::string dir = vl::test::BuildDir() + "/test-pictures";
    std::filesystem::create_directories(dir);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        // The screen size is set before the dialog is made, so the dialog opens on the screen it
        // is pictured on.
        Screen(size.first, size.second);
        CProjectFiles files = m_files;
        files.SetAutomapTemplateFile(L"\\VL Projects\\survey.csv");
        files.SetFeatureFile(L"\\Lists\\roads.fea");
        CProjFilesDlg dlg;
        dlg.SetFrom(&files, 1);
        // Set directly in the dialog. The file need not exist, since the script leaves with Cancel
        // and the checks of OK are not reached.
        dlg.m_strCopyRawFile = L"\\Data\\2025-11-02 site.raw";
        dlg.m_nCopyRaw = 1;
        bool rendered = false;
        const std::string path =
            dir + "/ProjFilesDlg_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                // Pending painting and events are finished first; otherwise the
                                // picture could show a half-drawn dialog.
                                w->UpdateWindow();
                                vl::ui::test::ProcessEvents();
                                rendered = vl::ui::RenderToPng(w, path);
                                // Copy and template on: both names come from the chosen files.
                                EXPECT_FALSE(w->GetDlgItem(CProjFilesDlg::IDC_RAW_NAME)->IsWindowEnabled());
                                EXPECT_FALSE(w->GetDlgItem(CProjFilesDlg::IDC_AUTOMAP_NAME)->IsWindowEnabled());
                                // The label shows the file name without its folder.
                                EXPECT_EQ(ControlText(w, CProjFilesDlg::IDC_COPY_RAW_LABEL), L"2025-11-02 site.raw");
                            })
                            .Press(IDCANCEL));
        dlg.DoModal();
        EXPECT_TRUE(rendered) << path;
    }
}

} // namespace
