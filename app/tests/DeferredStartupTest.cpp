// The new-or-open flow's data folder, the start assistant's decisions and the
// two set-up prompts.
#include "CgPoint.h"
#include "App.h"
#include "Encoding.h"
#include "FileBrowseScript.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr UINT kStartPageTemplate = 223;

int StartPagesShown()
{
    int count = 0;
    for (const auto& record : vl::ui::test::ModalLog())
        if (record.kind == L"dialog" && record.templateId == kStartPageTemplate)
            ++count;
    return count;
}

class DeferredStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_library) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_library.get());
        vl::ui::test::Reset();
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        vl::res::SetBase(nullptr);
    }
    std::unique_ptr<vl::res::ResourceLibrary> m_library;
};

// Where the projects go when DataPath names no folder: beside the
// "\Programs" folder the program lives in (created silently), else the
// program folder after telling the user; a program folder that does not
// exist ends the flow before the start page. The page (closed here) runs
// once, and the new folder is saved at once.
TEST_F(DeferredStartupTest, DataFolderWhenNoneIsSet)
{
    const struct {
        const wchar_t* programFolder;
        bool makeProgramFolder;
        const wchar_t* dataPath;
        const wchar_t* expected;   // DataPath afterwards
        bool told;                 // text 22025 shown
        int pages;                 // start pages shown
    } cases[] = {
        {L"\\Programs\\Veltrano", true, L"", L"\\VL Projects\\", false, 1},
        {L"\\Storage\\Programs", true, L"", L"\\Storage\\VL Projects\\", false, 1},
        {L"\\Disk\\PROGRAMS\\Veltrano", true, L"\\Disk\\Gone\\", L"\\Disk\\VL Projects\\", false, 1},
        {L"\\Apps\\Veltrano", true, L"", L"\\Apps\\Veltrano\\", true, 1},
        {L"\\MyPrograms\\Veltrano", true, L"", L"\\MyPrograms\\Veltrano\\", true, 1},
        {L"\\Nowhere\\Veltrano", false, L"", L"", true, 0},
        {L"\\Programs\\Veltrano", true, L"\\Jobs\\", L"\\Jobs\\", false, 1},
    };
    fs::create_directories(vl::test::HostPath(L"\\Jobs"));
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.programFolder) + " DataPath " + vl::enc::ToUtf8(c.dataPath));
        if (c.makeProgramFolder)
            fs::create_directories(vl::test::HostPath(c.programFolder));
        vl::ui::test::ClearModalLog();
        CPrompt::ResetTestHook();
        CVeltranoApp app;
        app.SetExeDir(c.programFolder);
        app.m_DataPath = c.dataPath;
        EXPECT_EQ(app.ChooseStartProject(0), 0);
        EXPECT_EQ(std::wstring(app.m_DataPath), c.expected);
        EXPECT_EQ(StartPagesShown(), c.pages);
        bool told = false;
        for (const CPrompt::Record& r : CPrompt::Shown())
            if (r.message == CString(CLoadStr(22025))) {
                told = true;
                EXPECT_EQ(r.title, CString(L"Veltrano"));
                EXPECT_EQ(r.icons[1], 594);
            }
        EXPECT_EQ(told, c.told);
        if (*c.expected) {
            EXPECT_TRUE(fs::is_directory(vl::test::HostPath(c.expected)));
            if (*c.dataPath == 0 || std::wstring(c.dataPath) != c.expected) {
                // Saved at once into the program folder's settings file.
                const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(std::wstring(c.programFolder) + L"\\Tessar.ini"));
                EXPECT_NE(ini.find("DataPath=" + vl::enc::ToUtf8(c.expected)), std::string::npos) << ini;
            }
        }
    }
}

// Open-remembered mode that fails (no such project) gives up at once
// instead of showing the page.
TEST_F(DeferredStartupTest, OpenRememberedFailureReturnsAtOnce)
{
    fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
    CVeltranoApp app;
    app.SetExeDir(L"\\Programs\\Veltrano");
    app.m_DataPath = L"";
    app.m_RecentProject = L"Missing";
    EXPECT_EQ(app.ChooseStartProject(1), 0);
    EXPECT_EQ(StartPagesShown(), 0);
    EXPECT_EQ(std::wstring(app.m_RecentProject), L"Missing");
}

// Only total-station users meet the assistant; with "UseAssistantOnOpen" 0
// it offers to store and occupy a point; storing is declined here.
TEST_F(DeferredStartupTest, AssistantOnlyForTotalStations)
{
    const struct {
        int type;
        int useAssistant;
        int setupDone;
        bool offered;
    } cases[] = {
        {4, 0, 0, false},  {16, 0, 1, false}, {32, 1, 0, false}, {64, 0, 0, false},
        {2, 0, 0, true},   {3, 0, 1, true},   {256, 1, 1, true},  {2, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " assistant " + std::to_string(c.useAssistant) +
                     " setup done " + std::to_string(c.setupDone));
        CPrompt::ResetTestHook();
        CVeltranoApp app;
        app.SetInstrumentType(c.type);
        app.GetTraverseCtrl()->SetUseAssistantOnOpen(c.useAssistant);
        app.m_SetupDone = c.setupDone;
        CPrompt::ScriptAnswer(0);
        app.RunStartAssistant();
        ASSERT_EQ(CPrompt::Shown().size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(21987)));
            EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Veltrano") + CString(CLoadStr(21986)));
            EXPECT_EQ(CPrompt::Shown()[0].soundKind, 4);
        }
        // No project holds a point database: no menu page is chosen.
        EXPECT_EQ(app.m_AssistantPage, 0);
        EXPECT_EQ(app.GetTraverseCtrl()->m_SetupAction, -1);
    }
    // A page already chosen keeps the assistant quiet.
    CPrompt::ResetTestHook();
    CVeltranoApp app;
    app.SetInstrumentType(2);
    app.m_AssistantPage = 18;
    app.RunStartAssistant();
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// The set-up prompts ask once per run (the set-up-done flag); declining the
// last set-up clears the orientation; the box ("Do not ask again") turns
// the question off.
TEST_F(DeferredStartupTest, SetupPromptsAskOnce)
{
    CVeltranoApp app;
    TraverseCtrl* traverse = app.GetTraverseCtrl();
    CgPoint kept(L"1", 1000.0, 2000.0, 100.0);
    traverse->GetOrientation()->SetStationPoint(&kept);
    CPrompt::ScriptAnswer(0, nullptr, BST_CHECKED);
    app.AskUseLastSetup();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(16674)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(32116)));
    EXPECT_EQ(CPrompt::Shown()[0].checkLabel, CString(CLoadStr(32119)));
    EXPECT_EQ(app.m_SetupDone, 1);
    EXPECT_EQ(traverse->m_ShowUseLastSetup, 0);
    EXPECT_EQ(traverse->GetOrientation()->HasStationPoint(), 0);

    app.AskUseLastSetup();
    app.AskResumeSetup();
    EXPECT_EQ(CPrompt::Shown().size(), 1u);

    CVeltranoApp second;
    second.GetTraverseCtrl()->GetOrientation()->SetStationPoint(&kept);
    CPrompt::ScriptAnswer(1);
    second.AskUseLastSetup();
    EXPECT_EQ(second.GetTraverseCtrl()->GetOrientation()->HasStationPoint(), 1);
    EXPECT_EQ(second.GetTraverseCtrl()->m_ShowUseLastSetup, 1);

    CVeltranoApp third;
    CPrompt::ScriptAnswer(1);
    third.AskResumeSetup();
    ASSERT_EQ(CPrompt::Shown().size(), 3u);
    EXPECT_EQ(CPrompt::Shown()[2].message, CString(CLoadStr(16660)));
    EXPECT_TRUE(CPrompt::Shown()[2].checkLabel.IsEmpty());
    EXPECT_EQ(third.m_SetupDone, 1);
}

} // namespace

// The recent coordinate systems are checked at start-up: repeats go, the
// systems the dictionary lacks are named in one question (at most four) and
// then leave the list whatever the answer; a clean list asks nothing.
TEST_F(DeferredStartupTest, RecentCoordSysCheckedAtStartUp)
{
    CVeltranoApp app;
    CStringArray* recent = app.GetCoordSysList();
    recent->RemoveAll();
    for (const wchar_t* key : {L"UTM83-11", L"", L"LL84", L"UTM83-11", L""})
        recent->Add(key);
    CPrompt::ScriptAnswer(0);
    app.CheckRecentCoordSys();

    ASSERT_EQ(recent->GetSize(), 2);
    EXPECT_EQ((*recent)[0], CString(L"UTM83-11"));
    EXPECT_EQ((*recent)[1], CString(L"LL84"));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& asked = CPrompt::Shown()[0];
    EXPECT_EQ(asked.title, CString(CLoadStr(15401)));
    EXPECT_EQ(asked.message, CString(CLoadStr(15402)) + L"\r\n" + CLoadStr(15403) +
                                 L"\\Programs\\Veltrano\\mapping\\BackupUserCoordSys.csmap?");

    CPrompt::ResetTestHook();
    app.CheckRecentCoordSys();
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(recent->GetSize(), 2);
}

// Restoring from the backup keeps the restored systems in the recent list;
// what the backup could not bring back still leaves it.
TEST_F(DeferredStartupTest, RestoredUserSystemsStayInTheRecentList)
{
    CVeltranoApp app;
    CGeoCoordSys site;
    ASSERT_TRUE(site.CreateUserDefined(L"SITE1", L"Site grid"));
    geoframe::SetText(site.SystemRecord(), geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, "TM");
    ASSERT_TRUE(site.WriteDefinitions());
    app.BackupUserCoordSys();
    CGeoCoordSys::ClearUserDictionary();

    CStringArray* recent = app.GetCoordSysList();
    recent->RemoveAll();
    for (const wchar_t* key : {L"UTM83-11", L"SITE1:", L"GONE:"})
        recent->Add(key);
    CPrompt::ScriptAnswer(1);                                      // restore from the backup
    vl::ui::test::AnswerNextModal(ChooseFileScript(L"BackupUserCoordSys.csmap"));
    CPrompt::ScriptAnswer(0);                                      // the count message
    app.CheckRecentCoordSys();

    ASSERT_EQ(recent->GetSize(), 2);
    EXPECT_EQ((*recent)[0], CString(L"UTM83-11"));
    EXPECT_EQ((*recent)[1], CString(L"SITE1:"));
    CGeoCoordSys::ClearUserDictionary();
}
