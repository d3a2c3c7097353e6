// The application object's life cycle pieces that run without the program:
// the running status in the registry, the exit routine, the settings reset,
// and the folders it derives from the program folder.
#include "App.h"
#include "Encoding.h"
#include "Frame.h"
#include "MenuApp.h"
#include "Mesaform.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WinRegistry.h"
#include "Sip.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace vl;

namespace {

constexpr wchar_t kProgramKey[] = L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano";

std::string ProgramFolder() { return test::DeviceRoot() + "/Programs/Veltrano"; }
bool Exists(const std::string& name) { return std::filesystem::exists(ProgramFolder() + "/" + name); }

std::wstring RegText(LPCTSTR name)
{
    std::wstring value;
    reg::GetString(HKEY_LOCAL_MACHINE, kProgramKey, name, value);
    return value;
}

class AppLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_library = res::ResourceLibrary::LoadHost(test::BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_library) << enc::ToUtf8(error);
        res::SetBase(m_library.get());
        ui::test::Reset();
        CPrompt::ResetTestHook();
        std::filesystem::create_directories(ProgramFolder());
    }
    void TearDown() override { res::SetBase(nullptr); }

    std::unique_ptr<res::ResourceLibrary> m_library;
};

} // namespace

TEST_F(AppLifecycleTest, InstallLocationIsTheFolderHoldingPrograms)
{
    const struct {
        const wchar_t* folder;
        const wchar_t* expected;
    } cases[] = {
        {L"\\Programs\\Veltrano", L"\\"},
        {L"\\Programs", L"\\"},
        {L"\\Storage Card\\Programs\\Veltrano\\", L"\\Storage Card\\"},
        {L"\\A\\Programs\\B\\Programs\\C", L"\\A\\"},
        {L"\\Program Files\\Veltrano", L""},
        {L"\\MyPrograms\\Veltrano", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(CVeltranoApp::InstallLocationOf(c.folder)), c.expected) << enc::ToUtf8(c.folder);
}

// The status and the install location; the shell's "on top" value is left
// at 0, and only touched when it exists.
TEST_F(AppLifecycleTest, RunningStatusInTheRegistry)
{
    CVeltranoApp app;
    EXPECT_EQ(app.WriteRunningStatus(1), 1);
    EXPECT_EQ(RegText(L"StatusRunning"), L"YES");
    EXPECT_EQ(RegText(L"InstallLoc"), L"\\");
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shell\\OnTop", 0, 0, &key), ERROR_SUCCESS);

    ASSERT_TRUE(reg::SetDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shell\\OnTop", nullptr, 7));
    app.SetExeDir(L"\\Program Files\\Veltrano");
    EXPECT_EQ(app.WriteRunningStatus(0), 1);
    EXPECT_EQ(RegText(L"StatusRunning"), L"NO");
    EXPECT_EQ(RegText(L"InstallLoc"), L"");
    DWORD onTop = 99;
    ASSERT_TRUE(reg::GetDword(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shell\\OnTop", nullptr, onTop));
    EXPECT_EQ(onTop, 0u);
    // The stored text counts its terminating zero.
    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProgramKey, 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, L"StatusRunning", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 3 * sizeof(wchar_t));
}

// The exit routine saves the settings once when asked to (and returns), not
// at all when not, and closes the main window with the exit confirmed.
TEST_F(AppLifecycleTest, ExitProgramSavesOnceAndClosesTheMainWindow)
{
    for (int save : {1, 0}) {
        SCOPED_TRACE(save);
        std::filesystem::remove(ProgramFolder() + "/Tessar.ini");
        CVeltranoApp app;
        app.m_SaveSettingsOnExit = save;
        app.m_RecentProject = L"Job 17";
        app.m_MapUpdatesEnabled = 1;
        auto* frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, L"Veltrano", WS_OVERLAPPED, CRect(0, 0, 480, 640)));
        app.m_pMainWnd = frame;
        const HWND hwnd = frame->m_hWnd;

        app.ExitProgram();
        EXPECT_EQ(app.m_MapUpdatesEnabled, 0);
        EXPECT_EQ(app.m_ConfirmedExit, 1);
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(RegText(L"StatusRunning"), L"NO");
        EXPECT_EQ(Exists("Tessar.ini"), save == 1);
        if (save == 1) {
            const std::string ini = test::ReadHostFile(ProgramFolder() + "/Tessar.ini");
            EXPECT_NE(ini.find("RecentProject=Job 17"), std::string::npos);
        }
        app.m_pMainWnd = nullptr;
    }
}

// The settings reset moves both files aside under the time-stamped names
// (replacing older copies of the same names), and the exit does not write
// them again; declining changes nothing.
TEST_F(AppLifecycleTest, SettingsResetMovesTheFilesAside)
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 2;
    vl::time::ScopedClockForTests clock(t);
    CString xmlName;
    CString iniName;
    CVeltranoApp::SettingsBackupNames(t, &xmlName, &iniName);
    EXPECT_EQ(std::wstring(xmlName), L"Settings_2026-03-07_090502.xml");
    EXPECT_EQ(std::wstring(iniName), L"Tessar_2026-03-07_090502.ini");

    test::WriteHostFile(ProgramFolder() + "/Settings.xml", "<TSettings Version=\"2.2\"/>");
    test::WriteHostFile(ProgramFolder() + "/Tessar.ini", "[SETTINGS]\nRecentProject=A\n");
    {
        CVeltranoApp app;
        CPrompt::ScriptAnswer(0);
        EXPECT_EQ(app.BackupSettingsFiles(), 1);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown().front().title, CString(L"Reset Settings"));
        EXPECT_NE(CPrompt::Shown().front().message.Find(L"\"Settings.xml\" and \"Tessar.ini\" will be kept as "
                                                        L"\"Settings_2026-03-07_090502.xml\" and "
                                                        L"\"Tessar_2026-03-07_090502.ini\""),
                  -1);
        EXPECT_TRUE(Exists("Settings.xml"));
        EXPECT_TRUE(Exists("Tessar.ini"));
        EXPECT_EQ(app.m_SaveSettingsOnExit, 1);
    }
    test::WriteHostFile(ProgramFolder() + "/Tessar_2026-03-07_090502.ini", "older copy");
    {
        CVeltranoApp app;
        CPrompt::ScriptAnswer(1);
        EXPECT_EQ(app.BackupSettingsFiles(), 1);
        EXPECT_EQ(app.m_SaveSettingsOnExit, 0);
        EXPECT_FALSE(Exists("Settings.xml"));
        EXPECT_FALSE(Exists("Tessar.ini"));
        EXPECT_EQ(test::ReadHostFile(ProgramFolder() + "/Settings_2026-03-07_090502.xml"),
                  "<TSettings Version=\"2.2\"/>");
        EXPECT_EQ(test::ReadHostFile(ProgramFolder() + "/Tessar_2026-03-07_090502.ini"),
                  "[SETTINGS]\nRecentProject=A\n");
    }
    // Nothing to move: the failure is told and the program keeps its
    // settings for the exit.
    {
        CVeltranoApp app;
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(1);
        EXPECT_EQ(app.BackupSettingsFiles(), 0);
        EXPECT_EQ(app.m_SaveSettingsOnExit, 1);
        ASSERT_EQ(CPrompt::Shown().size(), 2u);
        EXPECT_EQ(CPrompt::Shown().back().message, CString(L"The settings files could not be moved aside. Veltrano keeps running with its current settings."));
    }
}

TEST_F(AppLifecycleTest, FoldersDerivedFromTheProgramFolder)
{
    // The data folder, beside "\\Programs", until the start-up settles it.
    CVeltranoApp app;
    EXPECT_EQ(std::wstring(app.GetDefaultProjectsFolder()), L"\\VL Projects\\");
    app.m_DataPath = L"\\Storage\\Jobs";
    EXPECT_EQ(std::wstring(app.GetDefaultProjectsFolder()), L"\\Storage\\Jobs\\");
    app.m_DataPath = L"";
    app.SetExeDir(L"\\Storage\\Veltrano");
    EXPECT_EQ(std::wstring(app.GetDefaultProjectsFolder()), L"\\Storage\\Veltrano\\");
    app.SetExeDir(L"\\Programs\\Veltrano");
    CString path;
    app.GetAutomapTemplatePath(&path, 0);
    EXPECT_EQ(std::wstring(path), L"survey.csv");
    EXPECT_EQ(std::wstring(app.m_DefaultAutomap), L"\\VL Projects\\survey.csv");
    app.GetAutomapTemplatePath(&path, 1);
    EXPECT_EQ(std::wstring(path), L"\\VL Projects\\survey.csv");
    app.SetDefaultAutomapPath(L"\\Data\\Templates\\roads.csv");
    app.GetAutomapTemplatePath(&path, 0);
    EXPECT_EQ(std::wstring(path), L"roads.csv");

    CPtrArray list;
    int alignment = 0;
    EXPECT_EQ(app.CollectAlignments(&list, &alignment), -1);
    EXPECT_EQ(list.GetSize(), 0);
}

// The menu system is made with the application and again when missing; its
// loop shows no page while no project is open, and keeps the stack.
TEST_F(AppLifecycleTest, MenuSystemWaitsForAProject)
{
    CVeltranoApp app;
    CMenuApp* menu = app.GetMenuApp();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(app.GetMenuApp(), menu);
    menu->PushPage(4);
    menu->Resume();
    EXPECT_EQ(menu->IsRunning(), 1);
    EXPECT_EQ(menu->GetPassCount(), 0);
    EXPECT_EQ(menu->GetTopPage(), 4);
    menu->GoHome();
    EXPECT_EQ(menu->GetPages(), std::vector<int>{0});
    menu->PopPage();
    menu->PopPage();
    EXPECT_EQ(menu->GetTopPage(), -1);
}

// The deferred start-up (command 46) without a project: the input panel opens, the
// surface engine starts in the program folder, and the map is enabled; on
// the first start the language chooser comes first, and leaving it with
// Back ends the program.
TEST_F(AppLifecycleTest, DeferredStartup)
{
    setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
    {
        CVeltranoApp app;
        app.m_FirstLoadLanguage = 0;
        SIP_Close();
        // Command 46 of the application runs it.
        EXPECT_TRUE(app.OnCmdMsg(46, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(app.m_MapUpdatesEnabled, 1);
        EXPECT_EQ(SIP_GetState(), 1u);
        EXPECT_EQ(std::wstring(dfGetProgramFolder()), L"\\Programs\\Veltrano");
        EXPECT_TRUE(ui::test::ModalLog().empty());
    }
    {
        CVeltranoApp app;
        app.m_FirstLoadLanguage = 1;
        app.WriteRunningStatus(1);
        ui::test::AnswerNextModal(IDCANCEL);
        app.RunDeferredStartup();
        ASSERT_EQ(ui::test::ModalLog().size(), 1u);
        EXPECT_EQ(ui::test::ModalLog().front().templateId, 2811u);
        EXPECT_EQ(app.m_MapUpdatesEnabled, 0);
        EXPECT_EQ(app.m_FirstLoadLanguage, 1);
        EXPECT_EQ(RegText(L"StatusRunning"), L"NO");
    }
    unsetenv("VELTRANO_EXIT_WHEN_IDLE");
}
