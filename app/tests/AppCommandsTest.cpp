// The application's small commands: exit confirmation, scroll-bar width,
// group-code collections, the average-point report, the point-id range and
// the measuring worker with its busy flag.
#include "VeltranoApp.h"

#include "DocFrame.h"
#include "OpenProjectDoc.h"
#include "PersonInput.h"
#include "Encoding.h"
#include "FileBrowse.h"
#include "FileBrowseScript.h"
#include "GroupCodeCollectDlg.h"
#include "GroupCodeEngine.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoDoc.h"
#include "WinRegistry.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using namespace std::chrono_literals;

constexpr auto kTimeout = 10s;

class AppCommandsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.m_SaveSettingsOnExit = 0;
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }

    void OpenProject()
    {
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
    }

    CVeltranoApp m_app;
    OpenProjectDoc m_doc;
    DocFrame m_frame;
};

// ---- Exit confirmation ------------------------------------------------------------

TEST_F(AppCommandsTest, ConfirmExitAsksAndEndsOnlyOnYes)
{
    m_app.WriteRunningStatus(1);

    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_app.ConfirmExit(), 0);
    EXPECT_EQ(m_app.m_ConfirmedExit, 0);
    std::wstring status;
    ASSERT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano",
                                   L"StatusRunning", status));
    EXPECT_EQ(status, L"YES");
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& asked = CPrompt::Shown()[0];
    EXPECT_EQ(asked.title, CString(L"Veltrano"));
    EXPECT_EQ(asked.message, CString(L"Do you want to exit Veltrano?"));
    EXPECT_EQ(asked.soundKind, 4);
    EXPECT_EQ(asked.buttonMode, 3);

    // Yes: the flag is set and the exit routine runs (it records that the
    // program no longer runs).
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(m_app.ConfirmExit(), 1);
    EXPECT_EQ(m_app.m_ConfirmedExit, 1);
    ASSERT_TRUE(vl::reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano",
                                   L"StatusRunning", status));
    EXPECT_EQ(status, L"NO");
}

// ---- Scroll-bar width -------------------------------------------------------------

TEST_F(AppCommandsTest, ScrollbarWidthWritesTheDeviceMetricsOnChangeOnly)
{
    const wchar_t* names[] = {L"cyVScr", L"cxVScr", L"cyHScr", L"cxHScr"};
    auto read = [&](DWORD out[4]) {
        vl::reg::ReloadForTests();   // as the device reads them at its next start
        int found = 0;
        for (int i = 0; i < 4; ++i)
            found += vl::reg::GetDword(HKEY_LOCAL_MACHINE, L"System\\GWE", names[i], out[i]) ? 1 : 0;
        return found;
    };

    // The value it already has: nothing written, nothing shown.
    m_app.m_ScrollbarWidth = 0;
    m_app.SetScrollbarWidth(0);
    DWORD values[4] = {};
    EXPECT_EQ(read(values), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());

    struct Case {
        int mode;
        DWORD expected[4];
    } cases[] = {
        {2, {50, 50, 50, 50}},
        {1, {20, 13, 13, 13}},
        {2, {50, 50, 50, 50}},
        {7, {20, 13, 13, 13}},
        {0, {20, 13, 13, 13}},   // 0 differs from 7: written again
    };
    size_t prompts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_app.SetScrollbarWidth(c.mode);
        EXPECT_EQ(m_app.m_ScrollbarWidth, c.mode);
        ASSERT_EQ(read(values), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(values[i], c.expected[i]) << vl::enc::ToUtf8(names[i]);
        ASSERT_EQ(CPrompt::Shown().size(), ++prompts);
        const CPrompt::Record& told = CPrompt::Shown().back();
        EXPECT_EQ(told.title, CString(L"Veltrano"));
        EXPECT_EQ(told.message, CString(L"Please reboot the device to modify the scrollbar width."));
        EXPECT_EQ(told.soundKind, 4);
        EXPECT_EQ(told.icons[1], 594);
        EXPECT_EQ(told.disabledIcons[1], 628);
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"System\\GWE", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = sizeof(DWORD), value = 0;
    EXPECT_EQ(RegQueryValueEx(key, L"cxHScr", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    RegCloseKey(key);

    // The same value again: no second write, no prompt.
    vl::reg::SetDword(HKEY_LOCAL_MACHINE, L"System\\GWE", L"cyVScr", 99);
    m_app.SetScrollbarWidth(0);
    ASSERT_EQ(read(values), 4);
    EXPECT_EQ(values[0], 99u);
    EXPECT_EQ(CPrompt::Shown().size(), prompts);
}

// ---- Group-code editor ------------------------------------------------------------

class GroupCodeCommandTest : public AppCommandsTest {
protected:
    void SetUp() override
    {
        AppCommandsTest::SetUp();
        OpenProject();
        m_engine = m_doc.GetGroupCodeEngine();
        m_engine->Clear();
        CGroupCodeCollect& groups = m_engine->GetGroups();
        CGroupCodeGroup* road = nullptr;
        groups.AddGroup(L"Road", &road, nullptr, nullptr);
        for (const wchar_t* code : {L"EP", L"FL", L"CL"})
            road->AddItem(code, 1, nullptr, nullptr);
        CGroupCodeGroup* utilities = nullptr;
        groups.AddGroup(L"Utilities", &utilities, nullptr, nullptr);
        utilities->AddItem(L"MH", 0, nullptr, nullptr);
        groups.SetCurrentGroup(0);
        m_defaults = m_app.GetSettingsXML()->GetGroupCodeEngine();
        m_defaults->Clear();
        m_defaults->SetDefaults();
    }
    std::string IniPath() const { return vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"); }
    std::string SettingsPath() const { return vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml"); }

    // Runs the command; the editor, once open, gets the steps, then button.
    int RunEditor(std::function<void(CGroupCodeCollectDlg*)> steps, int button)
    {
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* wnd) {
                                auto* editor = dynamic_cast<CGroupCodeCollectDlg*>(wnd);
                                ASSERT_NE(editor, nullptr);
                                ASSERT_NE(editor->GetCollection(), &m_engine->GetGroups());   // a copy
                                steps(editor);
                            })
                            .Press(button));
        return m_app.EditGroupCodes();
    }
    static CString CodesOf(const CGroupCodeGroup* group)
    {
        CString codes;
        for (int i = 0; i < group->GetItemCount(); ++i)
            codes += group->GetItem(i)->GetName() + CString(L" ");
        return codes;
    }

    CGroupCodeEngine* m_engine = nullptr;
    CGroupCodeEngine* m_defaults = nullptr;
};

TEST_F(GroupCodeCommandTest, OkTakesTheEditsAndWritesTheProjectSettings)
{
    m_engine->m_MultiCode = 1;
    ASSERT_FALSE(std::filesystem::exists(IniPath()));
    const int result = RunEditor(
        [&](CGroupCodeCollectDlg* editor) {
            // The grid's columns: delete, up, down, line state, code.
            editor->OnGridTap(2, 1);   // CL up
            editor->OnGridTap(0, 3);   // EP's line state 1 -> 2
            CPrompt::ScriptAnswer(1);
            editor->OnGridTap(2, 0);   // FL deleted after the prompt
            EXPECT_EQ(editor->GetGrid().GetRowCount(), 2);
        },
        IDOK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(m_engine->m_MultiCode, 0);   // the application's command leaves multi-code mode
    const CGroupCodeGroup* road = m_engine->GetGroups().GetGroup(0);
    EXPECT_EQ(CodesOf(road), CString(L"EP CL "));
    EXPECT_EQ(road->GetItem(0)->GetLineToggle(), 2);
    const std::string ini = vl::test::ReadHostFile(IniPath());
    EXPECT_NE(ini.find("Item02=CL,1,0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("GroupCount=2"), std::string::npos) << ini;
}

TEST_F(GroupCodeCommandTest, CancelKeepsTheGroupsButNotTheStoreAllSwitch)
{
    m_engine->m_MultiCode = 0;
    const int result = RunEditor(
        [&](CGroupCodeCollectDlg* editor) {
            CGroupCodeGroup* added = nullptr;
            editor->GetCollection()->AddGroup(L"Bridges", &added, nullptr, nullptr);
            added->AddItem(L"ABUT", 1, nullptr, nullptr);
            editor->GetCollection()->SetCurrentGroup(0);
            editor->Refresh();
            editor->OnGridTap(0, 2);   // EP down
            CPrompt::ScriptAnswer(0);
            editor->OnGridTap(1, 0);   // delete cancelled: the row is current, the code stays
            EXPECT_EQ(editor->GetCollection()->GetGroup(0)->GetCurrentIndex(), 1);
            EXPECT_EQ(editor->GetCollection()->GetGroup(0)->GetItemCount(), 3);
            // The store-all switch (shown in multi-code mode) is on the
            // engine in force, at once.
            m_engine->m_MultiCode = 1;
            editor->Refresh();
            EXPECT_FALSE(editor->GetDlgItem(CGroupCodeCollectDlg::IDC_FORWARD)->IsWindowVisible());
            TapAsPerson(editor->GetDlgItem(CGroupCodeCollectDlg::IDC_STORE_ALL));
        },
        IDCANCEL);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(m_engine->GetGroups().GetGroupCount(), 2);
    EXPECT_EQ(CodesOf(m_engine->GetGroups().GetGroup(0)), CString(L"EP FL CL "));
    EXPECT_EQ(m_engine->m_StoreAll, 0);
    EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(GroupCodeCommandTest, DeletingAGroupAlsoFromTheDefaults)
{
    struct Case {
        const wchar_t* group;
        int ticked;
        int defaultsLeft;
        bool saved;
    };
    // Names compared without regard to case; the settings file is saved only
    // when a group was removed from the defaults.
    const Case cases[] = {{L"road-2lane", 1, 3, true}, {L"Kerb", 1, 4, false}, {L"ROAD-4LANE", 0, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(c.group));
        m_defaults->Clear();
        m_defaults->SetDefaults();
        m_engine->GetGroups().RemoveGroup(2);
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        std::filesystem::remove(SettingsPath());
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_engine->GetGroups().AddGroup(c.group, nullptr, nullptr, nullptr);
        RunEditor(
            [&](CGroupCodeCollectDlg* editor) {
                editor->GetCollection()->SetCurrentGroup(2);
                editor->Refresh();
                CPrompt::ScriptAnswer(1, nullptr, c.ticked);
                TapAsPerson(editor->GetDlgItem(CGroupCodeCollectDlg::IDC_DELETE_GROUP));
                EXPECT_EQ(editor->GetCollection()->GetGroupCount(), 2);
            },
            IDOK);
        EXPECT_EQ(m_engine->GetGroups().GetGroupCount(), 2);
        EXPECT_EQ(m_defaults->GetGroups().GetGroupCount(), c.defaultsLeft);
        EXPECT_EQ(std::filesystem::exists(SettingsPath()), c.saved);
    }
}

TEST_F(GroupCodeCommandTest, BackAndForthButtonShowsAndReversesTheDirection)
{
    RunEditor(
        [&](CGroupCodeCollectDlg* editor) {
            CGroupCodeGroup* road = editor->GetCollection()->GetGroup(0);
            road->SetCodePattern(0);
            editor->Refresh();
            CBtn& button = editor->GetBackAndForthButton();
            EXPECT_EQ(button.GetIconId(), CGroupCodeCollectDlg::kIconForth);
            TapAsPerson(&button);
            EXPECT_EQ(road->GetCodePattern(), 1);
            TapAsPerson(&button);
            EXPECT_EQ(road->GetCodePattern(), 2);
            EXPECT_EQ(button.GetIconId(), CGroupCodeCollectDlg::kIconBack);
            EXPECT_EQ(button.GetCheck(), BST_CHECKED);
            TapAsPerson(editor->GetDlgItem(CGroupCodeCollectDlg::IDC_FORWARD));
            EXPECT_EQ(road->GetCodePattern(), 3);
            EXPECT_EQ(button.GetCheck(), BST_UNCHECKED);
        },
        IDCANCEL);
}

TEST_F(GroupCodeCommandTest, NewGroupAndNewCodeDialogs)
{
    RunEditor(
        [&](CGroupCodeCollectDlg* editor) {
            // A refused name keeps the dialog open with the refusal shown;
            // a template gives its codes under the new name.
            AnswerNextModal(ModalScript()
                                .SetText(CGroupCodeGroupDlg::IDC_NAME, L"A.B")
                                .Run([](CWnd* dlg) {
                                    CPrompt::ScriptAnswer(0);
                                    dlg->SendMessage(WM_COMMAND, IDOK, 0);
                                    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(CGroupCodeGroupDlg::IDC_TEMPLATES));
                                    combo->SetCurSel(1);   // "Road (Job1)"
                                })
                                .SetText(CGroupCodeGroupDlg::IDC_NAME, L" Road B ")
                                .Press(IDOK));
            TapAsPerson(editor->GetDlgItem(CGroupCodeCollectDlg::IDC_NEW_GROUP));
            ASSERT_EQ(editor->GetCollection()->GetGroupCount(), 3);
            const CGroupCodeGroup* copied = editor->GetCollection()->GetCurrentGroup();
            EXPECT_EQ(copied->GetName(), CString(L"Road B"));
            EXPECT_EQ(CodesOf(copied), CString(L"EP FL CL "));

            AnswerNextModal(ModalScript()
                                .SetText(CGroupCodeItemDlg::IDC_CODE, L"C/L2")
                                .Press(CGroupCodeItemDlg::IDC_SPLINE)
                                .Press(IDOK));
            TapAsPerson(editor->GetDlgItem(CGroupCodeCollectDlg::IDC_ADD_CODE));
            ASSERT_EQ(copied->GetItemCount(), 4);
            EXPECT_EQ(copied->GetItem(3)->GetName(), CString(L"C/L2"));
            EXPECT_EQ(copied->GetItem(3)->GetLineToggle(), 3);
        },
        IDCANCEL);
    const auto& shown = CPrompt::Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().message, CString(CLoadStr(IDS_GC_GROUP_CHARS)));
}

TEST_F(GroupCodeCommandTest, RenderEditors)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    m_engine->Clear();
    m_engine->SetDefaults();
    const auto shot = [&dir](const std::string& name) {
        return [&dir, name](CWnd* wnd) { EXPECT_TRUE(vl::ui::RenderToPng(wnd, dir + "/" + name)); };
    };
    for (auto [w, h, suffix] : {std::tuple{480, 640, "480x640"}, std::tuple{640, 480, "640x480"}}) {
        vl::ui::SetScreenSize(w, h);
        m_app.SetScreenSize(w, h);
        const std::string tag = suffix;
        CGroupCodeEngine copy(*m_engine);
        copy.GetGroups().SetCurrentGroup(1);
        CGroupCodeCollectDlg editor;
        editor.SetCollection(&copy.GetGroups());
        AnswerNextModal(ModalScript()
                            .Run(shot("group_code_editor_" + tag + ".png"))
                            .Run([&](CWnd* wnd) {
                                AnswerNextModal(ModalScript()
                                                    .SetText(CGroupCodeGroupDlg::IDC_NAME, L"Road-6Lane")
                                                    .Run(shot("group_code_new_group_" + tag + ".png"))
                                                    .Press(IDCANCEL));
                                TapAsPerson(wnd->GetDlgItem(CGroupCodeCollectDlg::IDC_NEW_GROUP));
                                AnswerNextModal(ModalScript()
                                                    .SetText(CGroupCodeItemDlg::IDC_CODE, L"E/ASPH")
                                                    .Press(CGroupCodeItemDlg::IDC_STRAIGHT)
                                                    .Run(shot("group_code_new_code_" + tag + ".png"))
                                                    .Press(IDCANCEL));
                                TapAsPerson(wnd->GetDlgItem(CGroupCodeCollectDlg::IDC_ADD_CODE));
                            })
                            .Press(IDCANCEL));
        EXPECT_EQ(editor.DoModal(), IDCANCEL);
    }
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}

// ---- Average-point report ---------------------------------------------------------

TEST_F(AppCommandsTest, AveragePointReportWritesTheReportPage)
{
    OpenProject();
    AnswerNextModal(ChooseFileScript(L"average.html"));
    EXPECT_EQ(m_app.ExportAveragePointReport(), 1);

    ASSERT_EQ(CFileBrowse::Shown().size(), 1u);
    const CFileBrowse::Record& chooser = CFileBrowse::Shown()[0];
    EXPECT_EQ(chooser.title, CString(L"Export Average Point Report"));
    EXPECT_EQ(chooser.mode, 20u);
    EXPECT_EQ(chooser.patterns, CString(L"*.html"));
    EXPECT_EQ(chooser.fileTypes, CString(L" HTML (*.html)|*.html||"));
    EXPECT_EQ(chooser.initialPath, m_app.GetProjectFolder());
    EXPECT_EQ(chooser.initialPath, CString(L"\\VL Projects\\Job1\\"));

    // UTF-8 with its byte-order mark, lines ending in CR LF (text mode).
    const std::string page = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\average.html"));
    ASSERT_EQ(page.rfind("\xEF\xBB\xBF", 0), 0u);
    std::string text;
    for (const char c : page.substr(3))
        if (c != '\r')
            text += c;
    EXPECT_EQ(text.size() + 3, page.size() - std::count(page.begin(), page.end(), '\n'));
    const std::string version = vl::enc::ToUtf8(std::wstring(static_cast<LPCTSTR>(m_app.GetVersionText())));
    // The page frame around the report's header (no averaged points).
    const std::size_t body = text.find("<pre>\n\n--");
    ASSERT_NE(body, std::string::npos) << text;
    EXPECT_NE(text.find("\nProject:             Job1\n", body), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 30), "</pre>\n</div>\n</body>\n</html>\n");
    EXPECT_EQ(text.substr(0, body) + "<pre>\n</pre>\n</div>\n</body>\n</html>\n",
                    "<html>\n<head>\n<title>Average Point Report</title>\n"
                    "<style> html {min-width:800px;}\nhtml {min-width:800px;}\nbody {font-size:14px;}\n"
                    ".container {width:800px; margin:0 auto; position:relative; overflow:hidden;}</style>\n"
                    "</head>\n<body>\n"
                    "<div class='container'><h1><pre>Average Point Report<br><span style=\"font-size:60%\">"
                    "Tessarine Veltrano Version: " + version + "</span></pre></h1>\n"
                    "<pre>\n</pre>\n</div>\n</body>\n</html>\n");

    // The user is told which file was written.
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"The file was written:\n\\VL Projects\\Job1\\average.html"));
}

TEST_F(AppCommandsTest, AveragePointReportCancelWritesNothing)
{
    OpenProject();
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    EXPECT_EQ(m_app.ExportAveragePointReport(), 0);
    ASSERT_EQ(CFileBrowse::Shown().size(), 1u);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_TRUE(std::filesystem::is_empty(vl::test::HostPath(L"\\VL Projects\\Job1")));
}

TEST_F(AppCommandsTest, AveragePointReportThatCannotBeWrittenIsNotReportedWritten)
{
    OpenProject();
    // A folder of that name: the report file cannot be created.
    std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1\\blocked.html"));
    AnswerNextModal(ChooseFileScript(L"blocked.html"));
    CPrompt::ScriptAnswer(1);   // the chooser's question whether to replace it, if it asks
    EXPECT_EQ(m_app.ExportAveragePointReport(), 0);
    ASSERT_FALSE(CPrompt::Shown().empty());
    const CString told = CPrompt::Shown().back().message;
    EXPECT_EQ(told.Find(L"The file was written"), -1);
    EXPECT_NE(told.Find(L"could not be written"), -1);
    EXPECT_TRUE(std::filesystem::is_directory(vl::test::HostPath(L"\\VL Projects\\Job1\\blocked.html")));
}

// ---- Point-id range ---------------------------------------------------------------

TEST_F(AppCommandsTest, PointIdRange)
{
    struct Case {
        const wchar_t* minimum;
        const wchar_t* maximum;
        int taken;
    } cases[] = {
        {L"1", L"", 1},          // an empty maximum always takes the minimum
        {L"zz", L"", 1},
        {L"1", L"1000", 1},
        {L"9", L"10", 1},        // numbers by value, not by text
        {L"100", L"100", 0},     // equal: refused
        {L"200", L"100", 0},
        {L"A10", L"A9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vl::enc::ToUtf8(std::wstring(c.minimum) + L".." + c.maximum));
        m_app.m_PointIDRangeMin = L"5";
        m_app.m_PointIDRangeMax = L"50";
        CString error = L"old";
        EXPECT_EQ(m_app.SetPointIdRange(c.minimum, c.maximum, &error), c.taken);
        if (c.taken) {
            EXPECT_TRUE(error.IsEmpty());
            EXPECT_EQ(m_app.m_PointIDRangeMin, CString(c.minimum));
            EXPECT_EQ(m_app.m_PointIDRangeMax, CString(c.maximum));
        } else {
            EXPECT_EQ(error, CString(L"The minimum point ID must come before the maximum point ID."));
            EXPECT_EQ(m_app.m_PointIDRangeMin, CString(L"5"));
            EXPECT_EQ(m_app.m_PointIDRangeMax, CString(L"50"));
        }
    }
    EXPECT_EQ(m_app.SetPointIdRange(L"3", L"3"), 0);   // no error text asked for
}

// ---- Measuring worker -------------------------------------------------------------

// An application whose instrument bar measurement blocks until the test
// releases it, as a real measurement waits for the instrument.
class BlockingMeasureApp : public CVeltranoApp {
public:
    int MeasureWithInstrumentBar(CMainFrame* frame) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        ++m_measurements;
        m_frame = frame;
        m_entered.notify_all();
        if (m_throw)
            throw std::runtime_error("link lost");
        m_released.wait_for(lock, kTimeout, [&] { return m_release; });
        return 1;
    }
    bool WaitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_entered.wait_for(lock, kTimeout, [&] { return m_measurements >= count; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_release = true;
        m_released.notify_all();
    }
    int Measurements()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_measurements;
    }

    std::mutex m_lock;
    std::condition_variable m_entered, m_released;
    int m_measurements = 0;
    bool m_release = false;
    bool m_throw = false;
    CMainFrame* m_frame = nullptr;
};

class MeasureThreadTest : public ::testing::Test {
protected:
    void TearDown() override { m_app.m_pMainWnd = nullptr; }
    BlockingMeasureApp m_app;
    CMainFrame m_frame;
};

TEST_F(MeasureThreadTest, SecondWorkerReturnsTwoWhileOneMeasures)
{
    m_app.m_pMainWnd = &m_frame;
    std::future<int> first = std::async(std::launch::async, [&] { return CVeltranoApp::MeasureThreadProc(&m_app); });
    ASSERT_TRUE(m_app.WaitEntered(1));
    EXPECT_EQ(m_app.IsMeasureThreadBusy(), 1);
    EXPECT_EQ(m_app.m_frame, &m_frame);

    // While it measures, another worker (here and on a thread) returns at once.
    EXPECT_EQ(CVeltranoApp::MeasureThreadProc(&m_app), 2);
    std::future<int> second = std::async(std::launch::async, [&] { return CVeltranoApp::MeasureThreadProc(&m_app); });
    ASSERT_EQ(second.wait_for(kTimeout), std::future_status::ready);
    EXPECT_EQ(second.get(), 2);
    EXPECT_EQ(m_app.Measurements(), 1);

    m_app.Release();
    ASSERT_EQ(first.wait_for(kTimeout), std::future_status::ready);
    EXPECT_EQ(first.get(), 1);
    EXPECT_EQ(m_app.IsMeasureThreadBusy(), 0);
    // Free again: the next worker measures.
    EXPECT_EQ(CVeltranoApp::MeasureThreadProc(&m_app), 1);
    EXPECT_EQ(m_app.Measurements(), 2);
}

TEST_F(MeasureThreadTest, TwoWorkersStartedTogetherMeasureOnce)
{
    m_app.m_pMainWnd = &m_frame;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        {
            std::lock_guard<std::mutex> lock(m_app.m_lock);
            m_app.m_release = false;
        }
        const int before = m_app.Measurements();
        std::mutex lock;
        std::condition_variable done;
        std::vector<int> results;
        std::promise<void> go;
        std::shared_future<void> start = go.get_future().share();
        auto worker = [&] {
            start.wait();
            const int result = CVeltranoApp::MeasureThreadProc(&m_app);
            std::lock_guard<std::mutex> guard(lock);
            results.push_back(result);
            done.notify_all();
        };
        std::thread a(worker), b(worker);
        go.set_value();
        EXPECT_TRUE(m_app.WaitEntered(before + 1));
        // The one that lost the race returns 2 while the other still measures.
        {
            std::unique_lock<std::mutex> guard(lock);
            EXPECT_TRUE(done.wait_for(guard, kTimeout, [&] { return !results.empty(); }));
            EXPECT_EQ(results, std::vector<int>{2});
        }
        m_app.Release();
        a.join();
        b.join();
        EXPECT_EQ(results, (std::vector<int>{2, 1}));
        EXPECT_EQ(m_app.Measurements(), before + 1);
        EXPECT_EQ(m_app.IsMeasureThreadBusy(), 0);
    }
}

TEST_F(MeasureThreadTest, EveryWayOutGivesTheFlagBack)
{
    EXPECT_EQ(CVeltranoApp::MeasureThreadProc(nullptr), 0);

    // No main window: nothing measured, the program goes on, the flag is free.
    m_app.m_pMainWnd = nullptr;
    EXPECT_EQ(CVeltranoApp::MeasureThreadProc(&m_app), 0);
    EXPECT_EQ(m_app.Measurements(), 0);
    EXPECT_EQ(m_app.IsMeasureThreadBusy(), 0);

    // A measurement that fails by an exception.
    m_app.m_pMainWnd = &m_frame;
    m_app.m_throw = true;
    EXPECT_THROW(CVeltranoApp::MeasureThreadProc(&m_app), std::runtime_error);
    EXPECT_EQ(m_app.IsMeasureThreadBusy(), 0);
    m_app.m_throw = false;
    m_app.Release();
    EXPECT_EQ(CVeltranoApp::MeasureThreadProc(&m_app), 1);
    EXPECT_EQ(m_app.Measurements(), 2);
}

// The real bar: a frame without its bars measures nothing, and the worker
// still ends cleanly with 1.
TEST(MeasureThreadBarTest, FrameWithoutInstrumentBar)
{
    CVeltranoApp app;
    CMainFrame frame;
    app.m_pMainWnd = &frame;
    EXPECT_EQ(CVeltranoApp::MeasureThreadProc(&app), 1);
    EXPECT_EQ(app.IsMeasureThreadBusy(), 0);
    app.m_pMainWnd = nullptr;
}

} // namespace
