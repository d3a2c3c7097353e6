// The new-project engine and the name dialog: starting the engine, the name
// rules in their order, the summary, the options menu working on a copy,
// committing into the program, and how the name dialog looks.
#include "NewProjEngine.h"

#include "AutomapFile.h"
#include "DocFrame.h"
#include "Encoding.h"
#include "Frame.h"
#include "GeoSelectDlg.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "NewProjNameDlg.h"
#include "PageSettingsMisc.h"
#include "ComboTestSupport.h"
#include "ProjFilesDlg.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "WinFile.h"

#include "AppDialogTest.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kProjectsNewProjEngine[] = L"\\VL Projects\\";

class NewProjEngineTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        fs::create_directories(vl::test::HostPath(L"\\VL Projects"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = kProjectsNewProjEngine;
        // The program's automap template exists unless a test removes it.
        m_app.SetDefaultAutomapPath(L"\\VL Projects\\survey.csv");
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\survey.csv"), "code\n");
    }
    void InitEngine(CNewProjEngine& engine)
    {
        CString error;
        ASSERT_EQ(engine.Init(kProjectsNewProjEngine, m_app.GetUtil(), m_app.GetJobInfo(), &error), 1)
            << vl::enc::ToUtf8(error.GetString());
    }

};

// A missing folder is reported with its path; no units, no message. A good
// start takes the program's default units (not the open project's), the job,
// the recent systems and the program's template.
TEST_F(NewProjEngineTest, InitStartsFromTheProgramDefaults)
{
    CNewProjEngine engine;
    CString error;
    EXPECT_EQ(engine.Init(L"\\Nowhere\\", m_app.GetUtil(), m_app.GetJobInfo(), &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(CNewProjEngine::IDS_FOLDER_MISSING)) + L" \\Nowhere\\.");
    error.Empty();
    EXPECT_EQ(engine.Init(kProjectsNewProjEngine, nullptr, m_app.GetJobInfo(), &error), 0);
    EXPECT_TRUE(error.IsEmpty());

    CSurveyUtility* util = m_app.GetUtil();
    util->SetUnitLen(1, 0);   // the open project: metres
    util->SetUnitLen(4, 1);   // the program default: US survey feet
    util->SetScale(0.9996, 1);
    m_app.GetJobInfo()->SetJobText(TscStat::JOB_CREW, L"Ann");
    m_app.SetDatumHorz(L"UTM83-10");
    InitEngine(engine);
    EXPECT_EQ(engine.GetUnits()->GetUnitLen(0), 4);
    EXPECT_DOUBLE_EQ(engine.GetUnits()->GetScale(0), 0.9996);
    EXPECT_EQ(util->GetUnitLen(0), 1);   // the program's units are untouched
    EXPECT_EQ(engine.GetJob()->GetJobText(TscStat::JOB_CREW), L"Ann");
    EXPECT_EQ(engine.GetProjectsFolder(), kProjectsNewProjEngine);
    EXPECT_GE(engine.GetRecentSystems()->GetSize(), 1);
    EXPECT_EQ(engine.GetProjectFiles()->GetAutomapTemplateFile(1), L"\\VL Projects\\survey.csv");
}

// The name rules, tested in their order (a name breaking two rules gets the
// first one's reason).
TEST_F(NewProjEngineTest, NameRulesInOrder)
{
    CNewProjEngine engine;
    InitEngine(engine);
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Taken"));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\notes"), "x");
    const CString badChars = CString(CLoadStr(CNewProjEngine::IDS_NAME_BAD_CHARS)) + L"? ' , * / | \\ . : ; \" < > ";
    const CString endsWithBlank = L"The project name provided ends with a space character. Please remove space "
                                  L"character(s) from end of project name.";
    CString exists;
    exists.Format(CLoadStr(CNewProjEngine::IDS_NAME_EXISTS), L"Taken");
    CString existsLower;
    existsLower.Format(CLoadStr(CNewProjEngine::IDS_NAME_EXISTS), L"taken");
    CString existsFile;
    existsFile.Format(CLoadStr(CNewProjEngine::IDS_NAME_EXISTS), L"notes");
    struct Case {
        const wchar_t* name;
        int usable;
        CString reason;
    };
    const Case cases[] = {
        {L"", 0, CString(CLoadStr(CNewProjEngine::IDS_NAME_EMPTY))},
        {L"Caf\u00E9 .", 0, CString(CLoadStr(CNewProjEngine::IDS_NAME_NOT_ASCII))},
        {L"Job.1 ", 0, badChars},
        {L"a|b", 0, badChars},
        {L"Job 1 ", 0, endsWithBlank},
        {L" Job 1", 1, L""},
        {L"Taken", 0, exists},
        {L"taken", 0, existsLower},   // names are found in any letter case
        {L"notes", 0, existsFile},
        {L"Fresh", 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.name));
        CString reason = L"unchanged";
        EXPECT_EQ(engine.ValidateName(c.name, &reason), c.usable);
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(engine.ValidateName(L"Fresh", nullptr), 1);
    // Without a projects folder every name is refused, without a reason.
    CNewProjEngine bare;
    CString reason = L"unchanged";
    EXPECT_EQ(bare.ValidateName(L"Fresh", &reason), 0);
    EXPECT_TRUE(reason.IsEmpty());
}

// The summary lists what differs from a plain new project.
TEST_F(NewProjEngineTest, SummaryListsOnlyWhatDiffers)
{
    CNewProjEngine engine;
    InitEngine(engine);
    engine.SetProjectName(L"Job1");
    CProjectFiles* files = engine.GetProjectFiles();
    const CString rawLine = CLoadStr(CNewProjEngine::IDS_SUM_RAW).Left(9);   // "Raw file:"
    struct Case {
        const wchar_t* raw;
        int encrypt;
        bool listed;
    };
    const Case cases[] = {
        {L"JOB1.RAW", CProjectFiles::RAW_PLAIN_NAMED, false},
        {L"job1.rae", CProjectFiles::RAW_ENCIPHERED, false},
        {L"Field.raw", CProjectFiles::RAW_PLAIN_NAMED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.raw));
        ASSERT_TRUE(files->SetRawFile(c.raw));
        files->SetRawEncrypt(c.encrypt);
        const CString summary = engine.BuildSummary();
        EXPECT_EQ(summary.Find(rawLine) >= 0, c.listed) << vl::enc::ToUtf8(summary.GetString());
        CString encrypt;
        encrypt.Format(CLoadStr(CNewProjEngine::IDS_SUM_ENCRYPT),
                       (LPCTSTR)CLoadStr(c.encrypt == 2 ? CNewProjEngine::IDS_SUM_ENCRYPT_YES
                                                        : CNewProjEngine::IDS_SUM_ENCRYPT_NO));
        EXPECT_GE(summary.Find(encrypt), 0);
    }
    // Length unit family, default automap name not listed, a named one listed.
    engine.GetUnits()->SetUnitLen(5, 0);
    CString summary = engine.BuildSummary();
    EXPECT_EQ(summary.Find(CLoadStr(CNewProjEngine::IDS_SUM_LENGTH_USFEET)), 0);
    EXPECT_LT(summary.Find(L"Automap:"), 0);
    ASSERT_TRUE(files->SetAutomapFile(L"roads.csv"));
    files->SetFeatureFile(L"\\Lists\\roads.fea");
    summary = engine.BuildSummary();
    EXPECT_GE(summary.Find(L"roads.csv"), 0);
    EXPECT_GE(summary.Find(L"roads.fea"), 0);
}

// A missing template is pointed out with the program's template path; the
// first choice makes it (the automap header line alone) where it can, else
// opens the project files step; the second goes on without a template.
TEST_F(NewProjEngineTest, MissingTemplateIsMadeOrLeftOut)
{
    struct Case {
        const char* name;
        const wchar_t* templateFile;
        int answer;
        bool made;             // the template file is there afterwards
        bool projectFiles;     // the project files step was opened
        int useTemplate;
    };
    const Case cases[] = {
        {"made in the projects folder", L"\\VL Projects\\fresh.csv", 1, true, false, 1},
        {"a folder that is not there", L"\\Gone\\survey.csv", 1, false, true, 1},
        {"go on without", L"\\VL Projects\\none.csv", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalLog();
        CNewProjEngine engine;
        InitEngine(engine);
        engine.GetProjectFiles()->SetAutomapTemplateFile(c.templateFile);
        engine.GetProjectFiles()->SetUseTemplateFlag(1);   // as the name dialog starts it
        m_app.SetDefaultAutomapPath(c.templateFile);
        CPrompt::ScriptAnswer(c.answer);
        if (c.projectFiles)
            AnswerNextModal(ModalScript().Press(IDCANCEL));   // the project files step
        EXPECT_EQ(engine.CheckProjectFiles(), 1);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        const CPrompt::Record& asked = CPrompt::Shown()[0];
        EXPECT_EQ(asked.title, CString(CLoadStr(CNewProjEngine::IDS_TEMPLATE_MISSING_TITLE)));
        EXPECT_EQ(asked.result, c.answer);
        EXPECT_EQ(asked.labels[0], CString(CLoadStr(CNewProjEngine::IDS_TEMPLATE_MAKE)));
        EXPECT_EQ(asked.labels[1], CString(CLoadStr(CNewProjEngine::IDS_TEMPLATE_GO_ON)));
        EXPECT_GE(asked.message.Find(CString(c.templateFile) + L"\r\n\r\n"), 0);
        const std::string file = vl::test::HostPath(c.templateFile);
        EXPECT_EQ(fs::exists(file), c.made);
        if (c.made) {
            EXPECT_EQ(vl::test::ReadHostFile(file), std::string(CEdFcfDoc::kHeader));
        }
        const bool opened = !vl::ui::test::ModalLog().empty() &&
                            vl::ui::test::ModalLog().back().templateId == static_cast<UINT>(CProjFilesDlg::IDD_PORTRAIT);
        EXPECT_EQ(opened, c.projectFiles);
        EXPECT_EQ(engine.GetProjectFiles()->GetUseTemplateFlag(), c.useTemplate);
    }
}

// OK with a bad name complains and stays; a good name is taken. Leaving the
// name box does not complain.
TEST_F(NewProjEngineTest, NameDialogTakesOnlyAValidName)
{
    CNewProjEngine engine;
    InitEngine(engine);
    CNewProjNameDlg dlg;
    dlg.SetEngine(&engine);
    EXPECT_EQ(engine.GetProjectFiles()->GetUseTemplateFlag(), 1);
    int promptsAfterKillFocus = -1;
    int promptsAfterBadOk = -1;
    AnswerNextModal(ModalScript()
                        .SetText(CNewProjNameDlg::IDC_NAME, L"Job 1.")
                        .Run([&](CWnd* w) {
                            static_cast<CNewProjNameDlg*>(w)->OnNameKillFocus();
                            promptsAfterKillFocus = static_cast<int>(CPrompt::Shown().size());
                        })
                        .Press(IDOK)
                        .Run([&](CWnd*) { promptsAfterBadOk = static_cast<int>(CPrompt::Shown().size()); })
                        .SetText(CNewProjNameDlg::IDC_NAME, L"Job 1")
                        .Press(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(promptsAfterKillFocus, 0);
    EXPECT_EQ(promptsAfterBadOk, 1);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(CNewProjNameDlg::IDS_BAD_NAME_TITLE)));
    EXPECT_EQ(engine.GetProjectName(), L"Job 1");
    EXPECT_EQ(engine.GetProjectFiles()->GetProjectFile(1), L"\\VL Projects\\Job 1\\");
}

// A name whose files would not fit the file system is refused before
// anything is made; the longest name that fits really gets its files.
TEST_F(NewProjEngineTest, NameTooLongForItsFilesIsRefused)
{
    CNewProjEngine engine;
    InitEngine(engine);
    const int longest = engine.LongestUsableName();
    ASSERT_GT(longest, 0);
    const std::wstring fits(static_cast<std::size_t>(longest), L'f');
    EXPECT_EQ(engine.ValidateName(fits.c_str(), nullptr), 1);
    const std::wstring folder = L"\\VL Projects\\" + fits;
    ASSERT_TRUE(fs::create_directories(vl::test::HostPath(folder)));
    vl::test::WriteHostFile(vl::test::HostPath(folder + L"\\" + fits + L"_automap.csv"), "x");
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(folder + L"\\" + fits + L"_automap.csv")));

    // Typed into the name dialog and confirmed: the prompt names the limit,
    // the dialog stays, and no folder or file appears.
    const std::wstring tooLong(250, L't');
    CString expected;
    expected.Format(CLoadStr(CNewProjEngine::IDS_NAME_TOO_LONG), longest);
    CNewProjNameDlg dlg;
    dlg.SetEngine(&engine);
    AnswerNextModal(ModalScript().SetText(CNewProjNameDlg::IDC_NAME, tooLong).Press(IDOK).Press(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    EXPECT_FALSE(fs::exists(vl::test::HostPath(L"\\VL Projects\\" + tooLong)));
}

// The options menu edits a copy: Cancel drops the change, OK keeps it.
TEST_F(NewProjEngineTest, OptionsMenuChangesTheEngineOnlyOnOk)
{
    CNewProjEngine engine;
    InitEngine(engine);
    engine.GetUnits()->SetUnitLen(1, 0);
    for (const int menuEnd : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(menuEnd);
        CNewProjNameDlg dlg;
        dlg.SetEngine(&engine);
        CString summary;
        AnswerNextModal(ModalScript()
                            .SetText(CNewProjNameDlg::IDC_NAME, L"Job1")
                            .Press(CKWDialog::IDC_THIRD_BUTTON)
                            .Run([&](CWnd* w) { w->GetDlgItemText(CNewProjNameDlg::IDC_SUMMARY, summary); })
                            .Press(IDCANCEL));
        // The menu: pick the units step, then end.
        AnswerNextModal(ModalScript().Run([](CWnd* w) { static_cast<CMenu1Dlg*>(w)->SelectItem(0); }));
        AnswerNextModal(ModalScript()
                            .Run([](CWnd* w) { vl::test::ChooseByData(w, CPageSettingsMisc::IDC_LEN_FAMILY, 4); })
                            .Press(IDOK));
        AnswerNextModal(ModalScript().Press(menuEnd));
        dlg.DoModal();
        const bool kept = menuEnd == IDOK;
        EXPECT_EQ(engine.GetUnits()->GetUnitLen(0), kept ? 4 : 1);
        EXPECT_EQ(summary.Find(CLoadStr(CNewProjEngine::IDS_SUM_LENGTH_USFEET)) >= 0, kept);
        EXPECT_EQ(engine.GetProjectName(), L"Job1");
    }
}

// The project files step run before a name is typed keeps the default file
// names, so that they follow the name given afterwards.
TEST_F(NewProjEngineTest, ProjectFilesStepBeforeTheNameKeepsDefaultNames)
{
    CNewProjEngine engine;
    InitEngine(engine);
    AnswerNextModal(ModalScript().Press(IDOK));
    engine.EditProjectFiles();
    engine.SetProjectName(L"Later");
    EXPECT_EQ(engine.GetProjectFiles()->GetRawFile(1), L"\\VL Projects\\Later\\Later.raw");
    EXPECT_EQ(engine.GetProjectFiles()->GetAutomapFile(1), L"\\VL Projects\\Later\\Later_automap.csv");
    EXPECT_EQ(engine.GetProjectFiles()->GetUseTemplateFlag(), 1);
}

// Commit puts the engine's units and job into the program, hands the files
// to the document and writes the settings file.
TEST_F(NewProjEngineTest, CommitWritesIntoTheProgramAndTheDocument)
{
    CNewProjEngine engine;
    EXPECT_EQ(engine.Commit(), 0);   // no document
    InitEngine(engine);
    auto doc = std::make_unique<CVeltranoDoc>();
    doc->m_bAutoDelete = FALSE;
    DocFrame frame;
    frame.m_pDoc = doc.get();
    m_app.m_pMainWnd = &frame;
    engine.SetProjectName(L"Fresh");
    engine.GetUnits()->SetUnitLen(2, 0);
    const wchar_t* job[] = {L"Ann, Bo", L"TS-15", L"SN 4411", L"21.5", L"1013", L"12", L"Bridge", L"North abutment"};
    for (int i = 0; i < 8; ++i)
        engine.GetJob()->SetJobText(i, job[i]);
    // The raw file of the project opened before gets none of the new job's records.
    CTDSRaw* raw = m_app.GetZIRRaw();
    ASSERT_NE(raw, nullptr);
    ASSERT_TRUE(fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Old")));
    ASSERT_EQ(raw->SetFile(L"\\VL Projects\\Old\\Old.raw", 1), 1);
    CString error;
    ASSERT_TRUE(engine.GetProjectFiles()->CreateProjectDirectory(error));
    EXPECT_EQ(engine.Commit(), 1);
    EXPECT_EQ(m_app.GetUtil()->GetUnitLen(0), 2);
    EXPECT_EQ(m_app.GetJobInfo()->GetJobText(TscStat::JOB_INSTRUMENT_NAME), L"TS-15");
    EXPECT_EQ(doc->GetProjectFiles()->GetProjectFile(0), L"Fresh");
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(L"\\VL Projects\\Fresh\\Fresh.ini")));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Old\\Old.raw")), "\xEF\xBB\xBF");

    // The project loads: its raw file is attached and gets its job header,
    // followed by the eight job records.
    ASSERT_EQ(raw->SetFile(doc->GetProjectFiles()->GetRawFile(1), 1), 1);
    ASSERT_EQ(raw->WriteJobHeader(1), 1);
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Fresh\\Fresh.raw"));
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 10u) << text;
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF--Veltrano v 11.5.0.692 (2023-03-17)");
    EXPECT_EQ(lines[1].rfind("JB,NMFresh,DT", 0), 0u);
    const std::vector<std::string> expected = {"--Crew: Ann, Bo", "--Instrument: TS-15", "--Instrument S/N: SN 4411",
                                               "--Temperature: 21.5", "--Pressure: 1013", "--PPM: 12",
                                               "--Note 1: Bridge", "--Note 2: North abutment"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected) << text;
    EXPECT_TRUE(raw->GetHeldComments().empty());
    m_app.m_pMainWnd = nullptr;
}

TEST_F(NewProjEngineTest, NameDialogLooksFinishedOnBothScreens)
{
    const std::string dir = vl::test::BuildDir() + "/test-pictures";
    fs::create_directories(dir);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        CNewProjEngine engine;
        InitEngine(engine);
        engine.SetProjectName(L"Bridge North");
        engine.GetProjectFiles()->SetFeatureFile(L"\\Lists\\roads.fea");
        CNewProjNameDlg dlg;
        dlg.SetEngine(&engine);
        dlg.m_strName = L"Bridge North";
        bool rendered = false;
        const std::string path =
            dir + "/NewProjNameDlg_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                w->UpdateWindow();
                                vl::ui::test::ProcessEvents();
                                rendered = vl::ui::RenderToPng(w, path);
                            })
                            .Press(IDCANCEL));
        dlg.DoModal();
        EXPECT_TRUE(rendered) << path;

        // Its options menu: every entry with its icon.
        bool menuRendered = false;
        const std::string menuPath =
            dir + "/NewProjOptions_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            w->UpdateWindow();
            vl::ui::test::ProcessEvents();
            menuRendered = vl::ui::RenderToPng(w, menuPath);
            vl::test::KeepRendering(menuPath);
        }));
        CNewProjNameDlg options;
        options.SetEngine(&engine);
        options.OnOptions();
        EXPECT_TRUE(menuRendered) << menuPath;
    }
}

} // namespace
