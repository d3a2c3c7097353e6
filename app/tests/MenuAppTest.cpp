// The menu system: the run loop over the page stack, and each page builder's
// entries and hand-overs, with pages answered by a script and the
// instrument's state given by the test.
#include "MenuApp.h"

#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "MenuServices.h"
#include "VeltranoApp.h"
#include "ViewUpdateLock.h"
#include "Transform.h"
#include "TransformSettingsDlg.h"
#include "G2.h"
#include "T2.h"
#include "UiTestHooks.h"
#include "Mesaform.h"
#include "Prompt.h"
#include "StkManager.h"
#include "SurfaceSelectDlg.h"
#include "SurfacesVL.h"

#include "AppDialogTest.h"
#include "DocFrame.h"
#include "OpenProjectDoc.h"
#include "ScriptedMenuServices.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// A page as the builder filled it.
struct ShownPage {
    CString title;
    CString help;
    int buttonMode = 0;
    std::vector<CString> texts;
    std::vector<int> actions;
};

// The file name of a help page path ("...\Help\page.htm" -> "page.htm").
CString HelpName(const CString& path)
{
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Answers each page from a script: (result, action); an empty script ends
// the loop (the running flag is cleared and the page shown again later).
class ScriptedMenu : public CMenuApp {
public:
    struct Answer {
        int result;
        int action;
    };
    std::deque<Answer> script;
    std::vector<ShownPage> shown;

protected:
    int RunPage(CMenu1Dlg& page, int* action) override
    {
        ShownPage p;
        p.title = page.GetTitle();
        p.help = HelpName(page.GetHelpPage());
        p.buttonMode = page.GetButtonMode();
        for (int i = 0; i < page.GetItemCount(); ++i) {
            p.texts.push_back(page.GetItemText(i));
            p.actions.push_back(page.GetItemAction(i));
        }
        shown.push_back(p);
        if (script.empty()) {
            SetRunning(0);
            *action = -1;
            return 0;
        }
        const Answer a = script.front();
        script.pop_front();
        *action = a.action;
        return a.result;
    }
};

std::vector<CString> Texts(std::initializer_list<UINT> ids)
{
    std::vector<CString> texts;
    for (UINT id : ids)
        texts.emplace_back(CLoadStr(id));
    return texts;
}

class MenuAppTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
        auto services = std::make_unique<ScriptedServices>(&m_app);
        m_svc = services.get();
        m_svc->menu = &m_menu;
        m_menu.SetServices(std::move(services));
        ViewUpdateLock::SetMapRedraw([this] { ++m_redraws; });
        // The help pages the menu names, so that the pages keep them.
        const std::filesystem::path help = vl::test::HostPath(L"\\Programs\\Veltrano\\Help");
        std::filesystem::create_directories(help);
        for (const char* page : {"Main_Menu_Button.htm", "gps-measurement-modes-rover.htm",
                                 "Reference_Receiver_Position.htm", "measurement_modes.htm"})
            std::ofstream(help / page) << "<html></html>";
        m_app.m_MapUpdatesEnabled = 1;
    }
    void TearDown() override
    {
        ViewUpdateLock::SetMapRedraw(nullptr);
        m_app.m_pMainWnd = nullptr;
        AppDialogTest::TearDown();
    }

    // Runs the loop from the pages given with the answers given.
    void Run(std::vector<int> pages, std::vector<ScriptedMenu::Answer> answers)
    {
        m_menu.ClearPages();
        for (int p : pages)
            m_menu.PushPage(p);
        m_menu.script.assign(answers.begin(), answers.end());
        m_menu.shown.clear();
        m_svc->ClearCalls();
        m_menu.Resume();
    }
    std::vector<CString> Calls() const { return m_svc->Calls(); }

    OpenProjectDoc m_doc;
    DocFrame m_frame;
    ScriptedMenu m_menu;
    ScriptedServices* m_svc = nullptr;
    int m_redraws = 0;
};

constexpr int kBack = 2;
constexpr int kClose = 1;
constexpr int kPick = 8;

// ---- Run loop ----------------------------------------------------------------

TEST_F(MenuAppTest, RunLoopShowsTheTopPageWhileItMay)
{
    // Empty stack: nothing shown, at most one redraw.
    Run({}, {});
    EXPECT_TRUE(m_menu.shown.empty());
    EXPECT_LE(m_redraws, 1);

    // Suspended: nothing shown; cleared, the same top page comes back.
    m_menu.m_Suspend = 1;
    Run({0, 3}, {});
    EXPECT_TRUE(m_menu.shown.empty());
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 3}));
    m_menu.m_Suspend = 0;
    m_menu.script = {{kBack, -1}};
    m_menu.Resume();
    ASSERT_GE(m_menu.shown.size(), 1u);
    EXPECT_EQ(m_menu.shown[0].title, CString(CLoadStr(20342)));
    EXPECT_EQ(m_menu.GetTopPage(), 0);   // Back on the calculations page

    // GoHome clears a suspend flag left set and every page.
    m_menu.m_Suspend = 1;
    m_menu.PushPage(5);
    m_menu.script.clear();
    m_menu.shown.clear();
    m_menu.GoHome();
    EXPECT_EQ(m_menu.m_Suspend, 0);
    ASSERT_EQ(m_menu.shown.size(), 1u);
    EXPECT_EQ(m_menu.shown[0].title, CString(CString(CLoadStr(20332)) + L"Job1"));
    EXPECT_EQ(m_menu.GetPages(), std::vector<int>{0});

    // Back on the main page asks to leave and never pops page 0.
    m_svc->exitAnswer = 0;
    Run({0}, {{kBack, -1}});
    EXPECT_EQ(Calls(), std::vector<CString>{L"ConfirmExit"});
    EXPECT_EQ(m_menu.GetPages(), std::vector<int>{0});
    EXPECT_EQ(m_menu.shown.size(), 2u);   // shown again after "no"
    m_svc->exitAnswer = 1;
    Run({0}, {{kBack, -1}});
    EXPECT_TRUE(m_menu.GetPages().empty());
}

TEST_F(MenuAppTest, ClosingTheProjectFromAPageEndsTheLoopAndKeepsTheStack)
{
    // The survey page's history viewer closes the project while it runs.
    class Closing : public OpenProjectDoc {
    public:
        int open = 1;
        int IsProjectOpen() override { return open; }
    } doc;
    m_frame.m_pDoc = &doc;
    m_menu.script = {{kPick, 4}};
    m_menu.PushPage(0);
    m_menu.PushPage(2);
    doc.open = 1;
    // Closing the project as the pick runs: the loop stops at its next test.
    class CloseOnHistory : public ScriptedServices {
    public:
        Closing* doc = nullptr;
        void ShowCogoHistory() override { doc->open = 0; }
    };
    auto svc = std::make_unique<CloseOnHistory>();
    svc->doc = &doc;
    m_menu.SetServices(std::move(svc));
    m_menu.Resume();
    EXPECT_EQ(m_menu.shown.size(), 1u);
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 2}));
    m_frame.m_pDoc = &m_doc;
}

// ---- Main page and start pages ---------------------------------------------------

TEST_F(MenuAppTest, MainPageEntriesAndPicks)
{
    // Entries with a connected total station: Disconnect instead of Connect.
    Run({0}, {});
    ASSERT_EQ(m_menu.shown.size(), 1u);
    EXPECT_EQ(m_menu.shown[0].help, CString(L"Main_Menu_Button.htm"));
    EXPECT_EQ(m_menu.shown[0].buttonMode, 3);
    EXPECT_EQ(m_menu.shown[0].texts,
              Texts({20335, 20337, 15544, 20352, 20342, 19007, 20344, 20350, 20348, 20346}));
    m_svc->tsConnected = 0;
    Run({0}, {});
    EXPECT_EQ(m_menu.shown[0].actions, (std::vector<int>{0, 1, 2, 3, 4, 9, 5, 8, 7, 6}));

    struct Case {
        const char* name;
        int action;
        std::vector<int> pages;
        std::vector<CString> calls;
        int suspend;
    };
    const std::vector<Case> cases = {
        {"settings", 1, {0, 1}, {}, 0},
        {"measure", 2, {0, 8}, {}, 0},
        {"survey", 3, {0, 2}, {}, 0},
        {"calculations", 4, {0, 3}, {}, 0},
        {"staking", 5, {0, 4}, {}, 0},
        {"data", 7, {0, 5}, {}, 0},
        {"import/export", 8, {0, 6}, {}, 0},
        {"roads", 6, {0}, {L"FrameCommand 1748"}, 1},
        {"connect", 9, {}, {L"InstrumentProfileDialog"}, 0},
        {"disconnect", 10, {0}, {L"DisconnectInstrument"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_menu.m_Suspend = 0;
        m_menu.ClearPages();
        m_menu.PushPage(0);
        m_menu.script = {{kPick, c.action}};
        m_menu.shown.clear();
        m_svc->ClearCalls();
        m_menu.ShowPage(0);
        EXPECT_EQ(m_menu.GetPages(), c.pages);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(m_menu.m_Suspend, c.suspend);
    }
    m_menu.m_Suspend = 0;
}

TEST_F(MenuAppTest, OpeningAProjectFromTheMainPage)
{
    m_svc->openResult = 57601;
    // Assistant on with a connected total station: its page stays on top.
    m_svc->useAssistant = 1;
    m_menu.ClearPages();
    m_menu.PushPage(0);
    m_menu.script = {{kPick, 0}};
    m_menu.ShowPage(0);
    EXPECT_EQ(m_menu.GetPages(), std::vector<int>{18});
    EXPECT_EQ(m_svc->Calls(),
              (std::vector<CString>{L"RunNewOrOpenProject", L"ClearAssistantFlags", L"RunStartAssistant"}));
    // Assistant off: the flow runs and the main page is popped.
    m_svc->useAssistant = 0;
    m_svc->ClearCalls();
    m_menu.ClearPages();
    m_menu.PushPage(0);
    m_menu.script = {{kPick, 0}};
    m_menu.ShowPage(0);
    EXPECT_TRUE(m_menu.GetPages().empty());
    EXPECT_EQ(m_svc->Calls(), (std::vector<CString>{L"RunNewOrOpenProject", L"RunInstrumentConnectFlow 0 0 0"}));
}

TEST_F(MenuAppTest, StartPagesStartTheirModes)
{
    struct Case {
        int page;
        int result;
        int action;
        std::vector<CString> calls;
    };
    const std::vector<Case> cases = {
        {18, kPick, 3, {L"RunMeasurementMode 22 " + CString(CLoadStr(16583))}},
        {18, kPick, 2, {L"StoreAndOccupyPoint"}},
        {19, kPick, 21, {L"RunMeasurementMode 21 " + CString(CLoadStr(16492))}},
        {20, kClose, -1, {L"RunMeasurementMode 2 "}},
        {20, kPick, 0, {L"RunInstrumentConnectFlow 0 0 1"}},
        {21, kPick, 4, {L"RunMeasurementMode 4 " + CString(CLoadStr(16757))}},
        {22, kBack, -1, {L"MultiSetAction 12"}},
        {22, kPick, 1, {L"MultiSetAction 11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        m_svc->ClearCalls();
        m_menu.ClearPages();
        m_menu.PushPage(c.page);
        m_menu.script = {{c.result, c.action}};
        m_menu.ShowPage(c.page);
        EXPECT_TRUE(m_menu.GetPages().empty());
        std::vector<CString> calls = Calls();
        // StoreAndOccupyPoint of the real services: only the record is compared.
        EXPECT_EQ(calls, c.calls);
    }
}

// ---- Measurement-mode pages -----------------------------------------------------------

TEST_F(MenuAppTest, MeasurementModePageFitsTheInstrument)
{
    struct Case {
        const char* name;
        int kind;
        int recording;
        int advanced;
        int canTurn;
        std::vector<UINT> texts;
        const wchar_t* help;
    };
    const std::vector<Case> cases = {
        {"rover recording", 4, 1, 1, 0,
         {28441, 28443, 20344, 28444, 16411, 16823, 28459, 28454, 28462}, L"gps-measurement-modes-rover.htm"},
        {"rover, basic settings", 32, 0, 0, 0,
         {28441, 28442, 28443, 20344, 16411, 16823, 28459, 28454, 28462}, L"gps-measurement-modes-rover.htm"},
        {"reference receiver", 16, 0, 1, 0, {26477, 26478, 26479}, L"Reference_Receiver_Position.htm"},
        {"robotic total station", 2, 0, 1, 1,
         {16489, 28405, 28333, 28406, 16411, 16467, 28410, 20344, 20461, 16490, 28464, 16484},
         L"measurement_modes.htm"},
        {"manual total station", 2, 0, 1, 0,
         {16489, 28405, 28333, 28406, 16411, 16467, 28410, 20344, 20461, 16490, 16484}, L"measurement_modes.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_svc->kind = c.kind;
        m_svc->online = c.kind != 2;
        m_svc->tsConnected = c.kind == 2;
        m_svc->recording = c.recording;
        m_svc->advanced = c.advanced;
        m_svc->canTurn = c.canTurn;
        Run({0, 8}, {});
        ASSERT_EQ(m_menu.shown.size(), 1u);
        std::vector<CString> texts;
        for (UINT id : c.texts)
            texts.emplace_back(CLoadStr(id));
        EXPECT_EQ(m_menu.shown[0].texts, texts);
        EXPECT_EQ(m_menu.shown[0].help, CString(c.help));
    }
}

TEST_F(MenuAppTest, MeasurementModePicksAndPreconditions)
{
    // An unoriented total station gets page 9, with 28410 that opens page 21.
    m_svc->oriented = 0;
    Run({0, 8}, {});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 9}));
    ASSERT_EQ(m_menu.shown.size(), 1u);
    EXPECT_EQ(m_menu.shown[0].title, CString(CLoadStr(16489)));
    EXPECT_EQ(m_menu.shown[0].texts, Texts({16491, 16492, 28411, 28405, 28410, 28454, 28462, 65260}));
    Run({0, 9}, {{kPick, 1010}});
    EXPECT_EQ(m_menu.shown.size(), 2u);
    EXPECT_EQ(m_menu.shown[1].title, CString(CLoadStr(16758)));

    // No instrument and the profile dialog cancelled: back to the page below.
    m_svc->tsConnected = 0;
    Run({0, 8}, {});
    EXPECT_EQ(m_menu.GetPages(), std::vector<int>{0});
    EXPECT_EQ(Calls().front(), CString(L"InstrumentProfileDialog"));
    m_svc->tsConnected = 1;
    m_svc->oriented = 1;

    // A measurement mode empties the stack; sub-pages push.
    Run({0, 8}, {{kPick, 2}});
    EXPECT_TRUE(m_menu.GetPages().empty());
    EXPECT_EQ(Calls(), std::vector<CString>{L"RunMeasurementMode 2 "});
    Run({0, 8}, {{kPick, 1003}});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 8, 10}));
    Run({0, 8, 10}, {{kBack, -1}});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 8}));
    Run({0, 8, 9}, {{kPick, 21}});
    EXPECT_EQ(Calls(), std::vector<CString>{L"RunMeasurementMode 21 " + CString(CLoadStr(16492))});
    EXPECT_TRUE(m_menu.GetPages().empty());
    // The setup on a reference line, from the oriented station's page too.
    Run({0, 8, 9}, {{kPick, 32}});
    EXPECT_EQ(Calls(), std::vector<CString>{L"RunMeasurementMode 32 " + CString(CLoadStr(65260))});
}

// ---- Survey, staking, data pages -------------------------------------------------------

TEST_F(MenuAppTest, SurveyStakingAndDataPages)
{
    struct Case {
        const char* name;
        std::vector<int> pages;
        int action;
        std::vector<int> after;
        std::vector<CString> calls;
        int running;
    };
    const std::vector<Case> cases = {
        {"store points", {0, 2}, 0, {0, 2}, {L"StoreNewPoints"}, 1},
        {"raw file", {0, 2}, 3, {0, 2}, {L"ShowRawToolbar"}, 0},
        {"transformation", {0, 2}, 6, {0, 2, 7}, {}, 1},
        {"comment", {0, 2}, 8, {}, {L"AddRawComment"}, 1},
        {"stake points", {0, 4}, 0, {}, {L"ResetStakeMethod", L"StakePoint"}, 1},
        {"stake list", {0, 4}, 3, {}, {L"ClearStakeObjects", L"ShowStakeList"}, 1},
        {"stake elevation", {0, 4}, 11, {}, {L"ClearStakeObjects", L"ShowStakeElevation"}, 1},
        {"point database", {0, 5}, 0, {0, 5}, {L"FrameCommand 1573"}, 0},
        {"parcels", {0, 5}, 3, {0, 5}, {L"FrameCommand 1913"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_menu.ClearPages();
        for (int p : c.pages)
            m_menu.PushPage(p);
        m_menu.script = {{kPick, c.action}};
        m_menu.SetRunning(1);
        m_svc->ClearCalls();
        m_menu.ShowPage(c.pages.back());
        EXPECT_EQ(m_menu.GetPages(), c.after);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(m_menu.IsRunning(), c.running);
    }

    // Staking: a GNSS rover gets seven entries, a robotic station eleven
    // (the last is elevation staking).
    m_svc->kind = 4;
    m_svc->online = 1;
    Run({0, 4}, {});
    EXPECT_EQ(m_menu.shown[0].texts.size(), 7u);
    m_svc->kind = 2;
    m_svc->autoLocate = 1;
    Run({0, 4}, {});
    EXPECT_EQ(m_menu.shown[0].texts.size(), 11u);
    // An unoriented station replaces staking by page 9.
    m_svc->oriented = 0;
    Run({0, 4}, {});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 9}));
}

// ---- Calculations --------------------------------------------------------------------

TEST_F(MenuAppTest, CalculationsPages)
{
    // The inverse bar keeps page 3; the offset bar empties the stack.
    Run({0, 3}, {{kPick, 0}});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_menu.IsRunning(), 0);
    EXPECT_EQ(Calls(), std::vector<CString>{L"ShowInverseToolbar"});
    Run({0, 3}, {{kPick, 3}});
    EXPECT_TRUE(m_menu.GetPages().empty());
    // The baseline bar, which never resumes the menu, leaves no page to
    // come back later; the tape layout, which resumes on Cancel, keeps it.
    Run({0, 3}, {{kPick, 15}});
    EXPECT_TRUE(m_menu.GetPages().empty());
    EXPECT_EQ(Calls(), std::vector<CString>{L"ShowBaselineToolbar"});
    Run({0, 3}, {{kPick, 16}});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 3}));
    EXPECT_EQ(m_menu.IsRunning(), 0);
    // Calculators return to the page whatever their result.
    Run({0, 3}, {{kPick, 9}, {kPick, 8}});
    EXPECT_EQ(m_menu.shown.size(), 3u);
    EXPECT_EQ(Calls(), (std::vector<CString>{L"RunCalculator", L"RunGeoCalc"}));
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 3}));

    // Page 17: 23504 only with undo points; any close pops it.
    Run({0, 3}, {{kPick, 4}});
    ASSERT_EQ(m_menu.shown.size(), 2u);
    EXPECT_EQ(m_menu.shown[1].texts, Texts({20438, 20440}));
    EXPECT_EQ(m_menu.shown[1].help, CString());
    m_svc->undo = 1;
    Run({0, 3, 17}, {{0, -1}});
    EXPECT_EQ(m_menu.shown[0].texts, Texts({20438, 20440, 23504}));
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 3}));
    Run({0, 3, 17}, {{kPick, 2}});
    EXPECT_TRUE(m_menu.GetPages().empty());
    Run({0, 3, 17}, {{kPick, 1}});
    EXPECT_EQ(m_menu.m_Suspend, 1);
    EXPECT_EQ(Calls(), std::vector<CString>{L"ShowRtsControlDlg"});
    m_menu.m_Suspend = 0;
}

// ---- Import and export ---------------------------------------------------------------

TEST_F(MenuAppTest, ImportExportPages)
{
    Run({0, 6}, {{kPick, 1001}});
    EXPECT_EQ(m_menu.shown[0].texts, Texts({16486, 16487, 20373, 16488, 15475}));
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 6, 13}));
    EXPECT_EQ(m_menu.shown[1].texts,
              Texts({20428, 20417, 16327, 16328, 20486, 20423, 16342, 16357, 16377, 16519}));
    // A cancelled export keeps its group page; a finished one shows the map.
    m_svc->fileResult = 0;
    Run({0, 6, 13}, {{kPick, 5}});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 6, 13}));
    EXPECT_EQ(Calls(), std::vector<CString>{L"FileOperation 13 5"});
    m_svc->fileResult = 1;
    Run({0, 6, 15}, {{kPick, 2}});
    EXPECT_TRUE(m_menu.GetPages().empty());
    // The template-save bar keeps page 14 and ends the loop.
    Run({0, 6, 14}, {{kPick, 5}});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 6, 14}));
    EXPECT_EQ(m_menu.IsRunning(), 0);
    // The cut sheet report leaves page 6; Back walks down.
    Run({0, 6}, {{kPick, 1005}, {kBack, -1}, {kClose, -1}});
    EXPECT_EQ(Calls(), std::vector<CString>{L"ShowCutSheetReport"});
    EXPECT_TRUE(m_menu.GetPages().empty());
    ASSERT_EQ(m_menu.shown.size(), 3u);
    EXPECT_EQ(m_menu.shown[2].title, CString(CString(CLoadStr(20332)) + L"Job1"));
}

} // namespace

namespace {

// Shows each page for real (the page dialog) and renders it.
class RenderingMenu : public CMenuApp {
public:
    std::string file;

protected:
    int RunPage(CMenu1Dlg& page, int* action) override
    {
        const std::string path = file;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                          .Run([path](CWnd* w) {
                                              vl::ui::test::ProcessEvents();
                                              EXPECT_TRUE(vl::ui::RenderToPng(w, path));
                                          })
                                          .End(0));
        const int result = CMenuApp::RunPage(page, action);
        SetRunning(0);
        return result;
    }
};

TEST_F(MenuAppTest, EveryPageRendersOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots/menu";
    std::filesystem::create_directories(folder);
    struct Shot {
        int page;
        int kind;
        const char* name;
    };
    const std::vector<Shot> shots = {
        {0, 2, "main"},      {2, 2, "survey"},     {3, 2, "calculations"}, {4, 2, "staking"},
        {5, 2, "data"},      {6, 2, "importexport"}, {8, 2, "modes_ts"},   {8, 4, "modes_rover"},
        {8, 16, "modes_reference"}, {9, 2, "setup"}, {10, 2, "modes10"},  {11, 2, "modes11"},
        {12, 2, "modes12"},  {13, 2, "fileformats"}, {14, 2, "drawings"}, {15, 2, "gis"},
        {16, 2, "coordsysfiles"}, {17, 2, "rottrans"}, {18, 2, "start18"}, {19, 2, "start19"},
        {20, 2, "start20"},  {21, 2, "page21"},    {22, 2, "page22"},     {1, 2, "settings"},
        {7, 2, "transformation"},
    };
    for (const auto& screen : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(screen.first, screen.second);
        for (const Shot& s : shots) {
            SCOPED_TRACE(s.name);
            RenderingMenu menu;
            auto services = std::make_unique<ScriptedServices>(&m_app);
            services->kind = s.kind;
            services->online = s.kind != 2;
            services->canTurn = 1;
            services->oriented = s.page != 9;
            menu.SetServices(std::move(services));
            menu.file = folder + "/" + s.name + "_" + std::to_string(screen.first) + "x" +
                        std::to_string(screen.second) + ".png";
            menu.PushPage(0);
            if (s.page)
                menu.PushPage(s.page);
            menu.Resume();
            EXPECT_TRUE(std::filesystem::exists(menu.file));
        }
    }
}

} // namespace

namespace {

// A driver whose link the test sets.
class LinkT2 : public T2 {
public:
    void SetLink(int up) { LinkUp = up; }
};

class LinkReceiver : public G2Base {
public:
    int alive = 0;
    int IsLinkAlive() override { return alive; }
};

// The program's services decide "connected" by the instrument kind; the
// main page swaps Connect and Disconnect as the link comes and goes.
TEST_F(MenuAppTest, ConnectedFollowsTheInstrumentKind)
{
    m_app.CreateManagers();
    auto* t2 = new LinkT2;
    m_app.SetT2(t2);
    LinkReceiver receiver;
    m_app.GetG2()->SetDriver(&receiver);
    CMenuServices services(&m_app);
    struct Case {
        int kind;
        int tsLink;
        int receiverAlive;
        int connected;
    };
    const std::vector<Case> cases = {
        {2, 1, 0, 1}, {2, 0, 1, 0}, {256, 1, 0, 1}, {4, 1, 0, 0}, {4, 0, 1, 1},
        {16, 0, 1, 1}, {32, 0, 1, 1}, {64, 1, 1, 0}, {3, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_app.SetInstrumentType(c.kind);
        t2->SetLink(c.tsLink);
        receiver.alive = c.receiverAlive;
        EXPECT_EQ(services.IsInstrumentConnected(), c.connected);
    }
    m_app.GetG2()->SetDriver(nullptr);

    // The main page with the program's services: Connect, then Disconnect.
    class Menu : public ScriptedMenu {
    } menu;
    menu.SetServices(std::make_unique<CMenuServices>(&m_app));
    m_app.SetInstrumentType(2);
    t2->SetLink(0);
    menu.PushPage(0);
    menu.ShowPage(0);
    t2->SetLink(1);
    menu.ShowPage(0);
    ASSERT_EQ(menu.shown.size(), 2u);
    EXPECT_EQ(menu.shown[0].texts[5], CString(CLoadStr(19006)));
    EXPECT_EQ(menu.shown[1].texts[5], CString(CLoadStr(19007)));
}

} // namespace

// ---- Settings and transformation pages -------------------------------------------------

namespace {

// The settings page: its entries; each dialog pick keeps the page when the
// dialog is cancelled and returns to the map on OK; the program settings
// pick ends the loop with the page kept; Back pops it.
TEST_F(MenuAppTest, SettingsPageKeepsThePageOnCancelAndShowsTheMapOnOk)
{
    Run({0, 1}, {});
    ASSERT_EQ(m_menu.shown.size(), 1u);
    const ShownPage& page = m_menu.shown[0];
    EXPECT_EQ(page.title, CString(CLoadStr(20337)));
    EXPECT_EQ(page.buttonMode, 2);
    EXPECT_EQ(page.texts, Texts({20404, 20402, 20483, 20414, 28961, 16485, 16398, 20406, 16829}));
    EXPECT_EQ(page.actions, (std::vector<int>{0, 1, 3, 4, 6, 9, 7, 5, 10}));

    const std::pair<int, const wchar_t*> picks[] = {
        {1, L"RunUnitsDialog"},     {3, L"RunCoordSysSelect"},  {4, L"RunKeyMapEditor"},
        {5, L"RunJobInfo"},         {6, L"RunLanguageChooser"}, {7, L"RunGroupCodeEditor"},
        {9, L"RunAutomapLibrary"},  {10, L"RunSettingsReset"},
    };
    for (const auto& [action, call] : picks) {
        for (const int result : {0, 1}) {
            SCOPED_TRACE(std::wstring(call) + (result ? L" OK" : L" cancelled"));
            m_svc->dialogResult = result;
            m_menu.ClearPages();
            m_menu.PushPage(0);
            m_menu.PushPage(1);
            m_menu.script = {{kPick, action}};
            m_svc->ClearCalls();
            m_menu.ShowPage(1);
            EXPECT_EQ(Calls(), std::vector<CString>{call});
            EXPECT_EQ(m_menu.GetPages(), result ? std::vector<int>{} : (std::vector<int>{0, 1}));
        }
    }

    // Program settings: the loop stops with the page left on the stack.
    Run({0, 1}, {{kPick, 0}});
    EXPECT_EQ(Calls(), std::vector<CString>{L"OpenProgramSettings"});
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{0, 1}));
    EXPECT_EQ(m_menu.IsRunning(), 0);
    EXPECT_EQ(m_menu.shown.size(), 1u);

    // Back pops to the main page.
    Run({0, 1}, {{kBack, -1}});
    EXPECT_EQ(m_menu.GetTopPage(), 0);
}

// The transformation page: three entries without a localisation, five with
// the similarity method and both options on; the control-point dialog
// suspends the menu with the page kept; the other picks show it again.
TEST_F(MenuAppTest, TransformationPageOffersWhatTheLocalisationAllows)
{
    struct Case {
        int method, calculate, adjust;
        std::vector<UINT> texts;
    };
    const Case cases[] = {
        {0, 1, 1, {35605, 35608, 16578}},
        {2, 1, 1, {35605, 35606, 35607, 35608, 16578}},
        {2, 0, 1, {35605, 35607, 35608, 16578}},
        {3, 1, 0, {35605, 35608, 16578}},
        {3, 1, 1, {35605, 35607, 35608, 16578}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method * 100 + c.calculate * 10 + c.adjust);
        m_svc->locMethod = c.method;
        m_svc->locCalculate = c.calculate;
        m_svc->locAdjust = c.adjust;
        Run({2, 7}, {});
        ASSERT_EQ(m_menu.shown.size(), 1u);
        std::vector<CString> expected;
        for (UINT t : c.texts)
            expected.emplace_back(CLoadStr(t));
        EXPECT_EQ(m_menu.shown[0].texts, expected);
        EXPECT_EQ(m_menu.shown[0].title, CString(CLoadStr(20412)));
        EXPECT_EQ(Calls(), std::vector<CString>{L"SetupGnssCoordSys"});
    }

    m_svc->locMethod = 2;
    const std::pair<int, const wchar_t*> picks[] = {
        {0, L"RunLocalisationSettings"}, {2, L"AdjustGnssPoints"},
        {3, L"LoadLocalisationFile"},    {4, L"ResetLocalisation"},
    };
    for (const auto& [action, call] : picks) {
        SCOPED_TRACE(action);
        Run({2, 7}, {{kPick, action}});
        EXPECT_EQ(Calls(), (std::vector<CString>{L"SetupGnssCoordSys", call, L"SetupGnssCoordSys"}));
        EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{2, 7}));
        EXPECT_EQ(m_menu.shown.size(), 2u) << "the page is shown again";
    }
    Run({2, 7}, {{kPick, 1}});
    EXPECT_EQ(Calls(), (std::vector<CString>{L"SetupGnssCoordSys", L"ShowLocalisationControl"}));
    EXPECT_EQ(m_menu.m_Suspend, 1);
    EXPECT_EQ(m_menu.GetPages(), (std::vector<int>{2, 7}));
    EXPECT_EQ(m_menu.shown.size(), 1u);
    m_menu.m_Suspend = 0;
}

// The default services reach the localisation controller: a reset clears
// the method and switches both options on.
TEST_F(MenuAppTest, TransformationServicesReachTheLocalisation)
{
    CMenuServices svc(&m_app);
    m_app.CreateManagers();
    CTransform* loc = m_app.GetTransform();
    ASSERT_NE(loc, nullptr);
    loc->ApplyRawHorizontal(0, 0, 0, 0, 0, 1);
    loc->m_AllowPointAdjustment = 0;
    EXPECT_EQ(svc.LocalisationMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(svc.LocalisationAllowsAdjustment(), 0);
    // The reset asks first; confirmed, it clears the localisation.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    svc.ResetLocalisation();
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(20412)));
    EXPECT_EQ(svc.LocalisationMethod(), CTransform::METHOD_NONE);
    EXPECT_EQ(svc.LocalisationCalculate(), 1);
    EXPECT_EQ(svc.LocalisationAllowsAdjustment(), 1);
    // The settings entry runs the parameter page.
    vl::ui::test::ClearModalLog();
    vl::ui::test::AnswerNextModal(IDCANCEL);
    svc.RunLocalisationSettings();
    ASSERT_FALSE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, static_cast<UINT>(CTransformSettingsDlg::IDD_PORTRAIT));
    // Loading asks first; declined, nothing changes.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    svc.LoadLocalisationFile();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(35609)));
    EXPECT_EQ(svc.LocalisationMethod(), CTransform::METHOD_NONE);
}

} // namespace

namespace {

// Surface staking asks which surface to stake first; cancelled, nothing
// is staked.
TEST_F(MenuAppTest, SurfaceStakingAsksForTheSurfaceFirst)
{
    CMenuServices services(&m_app);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Press(IDCANCEL));
    EXPECT_EQ(services.RunSurfaceSelect(), 0);
    ASSERT_FALSE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, static_cast<UINT>(CSurfaceSelectDlg::IDD));
}

} // namespace

namespace {

// The tilt compensation the menu asks about is the active GNSS profile's.
TEST_F(MenuAppTest, TiltCompensationIsTheActiveProfiles)
{
    m_app.CreateManagers();
    CMenuServices services(&m_app);
    structProfileG2& profile = *m_app.GetG2()->GetConfig()->GetActiveProfile();
    profile.Tilt.TiltCompensated = 1;
    EXPECT_EQ(services.IsTiltCompensated(), 1);
    profile.Tilt.TiltCompensated = 0;
    EXPECT_EQ(services.IsTiltCompensated(), 0);
}

} // namespace
