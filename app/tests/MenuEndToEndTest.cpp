// The menus, shortcuts and keypad through the real main frame: walking the
// menu pages from Home, a shortcut rebound in the editor that still works
// after the settings are loaded by a new application object, and the
// soft-keyboard key that opens the keypad for a focused edit box.
#include "KeyMapDlg.h"
#include "KeyPadDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuApp.h"
#include "MenuTapSupport.h"
#include "InstProfDlg.h"
#include "ComboTestSupport.h"
#include "PersonInput.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include "G2.h"
#include "GPSPosition.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class ProjectDocMenuEndToEnd : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

void TapEntry(CMenu1Dlg* page, int action)
{
    TapMenuEntry(page, action);
}

// A modal answer for a menu page: checks its title, then runs step.
ModalScript Page(UINT titleId, std::function<void(CMenu1Dlg*)> step, std::vector<CString>* titles)
{
    return ModalScript().Run([=](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = static_cast<CMenu1Dlg*>(w);
        titles->push_back(page->GetTitle());
        if (titleId) {
            EXPECT_EQ(page->GetTitle().Find(CString(CLoadStr(titleId))), 0);
        }
        step(page);
    }).Keep();
}

void PressBottom(CMenu1Dlg* page, int index)
{
    CWnd* button = page->GetBottomButton(index);
    ASSERT_NE(button, nullptr);
    vl::ui::test::Tap(button, POINT{20, 10});
}

class MenuEndToEndTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
    }
    void TearDown() override
    {
        if (m_frame && IsWindow(m_frameHwnd))
            m_frame->DestroyWindow();
        m_frame = nullptr;
        if (m_app)
            m_app->m_pMainWnd = nullptr;
        m_app.reset();
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    void NewApp()
    {
        m_app = std::make_unique<CVeltranoApp>();
        m_app->m_FirstLoadLanguage = 0;
        m_app->SetInstrumentType(2);
        m_app->SetScreenSize(480, 640);
        m_app->CreateManagers();
        // The project has its coordinate system, which the transformation
        // page sets the GNSS converter to.
        m_app->SetProjectCoordSys(L"UTM83-11");
        if (G2* g2 = m_app->GetG2())
            g2->GetPosition()->OpenCoordSysDictionaries(0);
    }

    CMainFrame* MakeFrame()
    {
        vl::ui::SetScreenSize(480, 640);
        auto* doc = new ProjectDocMenuEndToEnd;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        auto* frame = new CMainFrame;
        EXPECT_TRUE(frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr,
                                  nullptr, 0, &ctx));
        m_app->m_pMainWnd = frame;
        m_frame = frame;
        m_frameHwnd = frame->GetSafeHwnd();
        vl::ui::test::ProcessEvents();
        return frame;
    }

    std::unique_ptr<CVeltranoApp> m_app;
    CMainFrame* m_frame = nullptr;
    HWND m_frameHwnd = nullptr;
};

// The settings and transformation pages reached by touch: main page ->
// Settings -> Back; main page -> Survey -> Transformation -> Back, Back; the
// main page closed.
TEST_F(MenuEndToEndTest, SettingsAndTransformationPagesByTouch)
{
    NewApp();
    CMainFrame* frame = MakeFrame();
    std::vector<CString> titles;
    int settingsEntries = 0;
    int transformEntries = 0;
    AnswerNextModal(Page(20332, [](CMenu1Dlg* p) { TapEntry(p, 1); }, &titles));   // Settings
    AnswerNextModal(Page(20337, [&](CMenu1Dlg* p) {
        settingsEntries = p->GetItemCount();
        PressBottom(p, 1);                                                          // Back
    }, &titles));
    AnswerNextModal(Page(20332, [](CMenu1Dlg* p) { TapEntry(p, 3); }, &titles));   // Survey
    AnswerNextModal(Page(20352, [](CMenu1Dlg* p) { TapEntry(p, 6); }, &titles));   // Transformation
    AnswerNextModal(Page(20412, [&](CMenu1Dlg* p) {
        transformEntries = p->GetItemCount();
        PressBottom(p, 1);                                                          // Back
    }, &titles));
    AnswerNextModal(Page(20352, [](CMenu1Dlg* p) { PressBottom(p, 1); }, &titles)); // Back
    AnswerNextModal(Page(20332, [](CMenu1Dlg* p) { PressBottom(p, 0); }, &titles)); // Close
    frame->SendMessage(WM_COMMAND, 35652, 0);
    EXPECT_EQ(titles.size(), 7u);
    EXPECT_EQ(settingsEntries, 9);
    EXPECT_EQ(transformEntries, 3); // no localisation method yet: three entries
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_TRUE(m_app->GetMenuApp()->GetPages().empty());
}

TEST_F(MenuEndToEndTest, HomeWalksThePagesAndACancelledExportKeepsItsGroup)
{
    NewApp();
    CMainFrame* frame = MakeFrame();
    std::vector<CString> titles;
    AnswerNextModal(Page(20332, [](CMenu1Dlg* p) { TapEntry(p, 8); }, &titles));       // import/export
    AnswerNextModal(Page(20350, [](CMenu1Dlg* p) { TapEntry(p, 1001); }, &titles));    // file formats
    AnswerNextModal(Page(16486, [](CMenu1Dlg* p) { TapEntry(p, 5); }, &titles));       // field book export
    AnswerNextModal(ModalScript().Press(IDCANCEL));                                     // its chooser
    AnswerNextModal(Page(16486, [](CMenu1Dlg* p) { PressBottom(p, 1); }, &titles));    // same group; Back
    AnswerNextModal(Page(20350, [](CMenu1Dlg* p) { PressBottom(p, 1); }, &titles));    // Back
    AnswerNextModal(Page(20332, [](CMenu1Dlg* p) {
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(p, vl::test::BuildDir() + "/shots/menu_main_480x640.png"));
        PressBottom(p, 0);                                                              // Close
    }, &titles));
    // Home: the view control bar's menu button reaches the frame.
    frame->SendMessage(WM_COMMAND, 35652, 0);
    EXPECT_EQ(titles.size(), 6u);
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_TRUE(m_app->GetMenuApp()->GetPages().empty());
}

// Menu, Connect Instrument: the instrument dialog, then the chosen instrument
// (the demo choice and its total-station entry) connected and the instrument
// bar bound to it.
TEST_F(MenuEndToEndTest, ConnectInstrumentConnectsTheChosenInstrument)
{
    NewApp();
    m_app->m_AutoReconnect = 1;
    T2* t2 = m_app->GetT2();
    ASSERT_NE(t2, nullptr);
    ASSERT_EQ(t2->LoadResourceData(m_library.get()), 1);
    CMainFrame* frame = MakeFrame();
    std::vector<CString> titles;
    AnswerNextModal(Page(20332, [](CMenu1Dlg* p) { TapEntry(p, 9); }, &titles));
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* page = static_cast<CInstProfDlg*>(w);
                            // The demo choice, then its total-station entry.
                            TapAsPerson(page->GetDlgItem(CInstProfDlg::IDC_DEMO));
                            vl::test::ChooseByData(page, CInstProfDlg::IDC_PROFILES, 3);
                        })
                        .Press(IDOK));
    frame->SendMessage(WM_COMMAND, 35652, 0);
    EXPECT_EQ(m_app->GetInstrumentType(), 3);
    EXPECT_EQ(t2->IsConnected(), 1);
    EXPECT_EQ(frame->GetT2Bar()->GetLinkState(), CT2DialogBar::LINK_TOTALSTATION);
    t2->Disconnect(1);
}

TEST_F(MenuEndToEndTest, AReboundKeyWorksAfterANewApplicationLoadsTheSettings)
{
    // Rebind Home (MenuHome) to F5 in the editor; OK saves "Tessar.ini".
    NewApp();
    CKeyMapDlg* map = m_app->GetKeyMap();
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* dlg = static_cast<CKeyMapDlg*>(w);
                            dlg->GetGrid().SetSelectedRange(26, 0, 26, 1, TRUE, TRUE);   // MenuHome
                            vl::ui::test::Tap(dlg->GetDlgItem(CKeyMapDlg::IDC_ASSIGN), POINT{10, 10});
                            vl::ui::test::PressKey(dlg, VK_F5);
                        })
                        .Press(IDOK));
    ASSERT_EQ(map->DoModal(), IDOK);
    m_app.reset();

    // A new application object loads the settings; F5 in the frame goes home.
    NewApp();
    m_app->LoadProgramSettings();
    EXPECT_EQ(m_app->GetKeyMap()->m_LiveTable[25].key, VK_F5);
    CMainFrame* frame = MakeFrame();
    ASSERT_EQ(frame->GetCurrentMode(), 3);
    std::vector<CString> titles;
    AnswerNextModal(Page(20332, [](CMenu1Dlg* p) { PressBottom(p, 0); }, &titles));
    vl::ui::test::PressKey(frame, VK_F5);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(titles.size(), 1u);
}

TEST_F(MenuEndToEndTest, SoftKeyboardKeyOpensTheKeypadForTheFocusedEdit)
{
    NewApp();
    m_app->m_SIPType = 1;
    m_app->GetKeyMap()->m_LiveTable[27].key = VK_F6;   // SIP
    CMainFrame* frame = MakeFrame();
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 30, 200, 60), frame, 4001));
    edit.SetFocus();
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* keypad = static_cast<CKeyPadDlg*>(w);
                            CKeypadControl& pad = keypad->GetKeypad();
                            auto tap = [&](const wchar_t* label) {
                                for (int i = 0; i < pad.GetKeyCount(); ++i) {
                                    if (pad.GetKeyLabel(i) == CString(label)) {
                                        const CRect rc = pad.GetKey(i).rect;
                                        vl::ui::test::Tap(&pad, POINT{rc.CenterPoint().x, rc.CenterPoint().y});
                                        vl::ui::test::ProcessEvents();
                                        return;
                                    }
                                }
                                ADD_FAILURE() << "no key";
                            };
                            for (const wchar_t* k : {L"Num", L"1", L"2", L"+", L"3", L"0", L"="})
                                tap(k);
                            EXPECT_EQ(keypad->GetEditText(), CString(L"42"));
                            tap(L"OK");
                        })
                        .Keep());
    vl::ui::test::PressKey(&edit, VK_F6);
    vl::ui::test::ProcessEvents();
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"42"));
    edit.DestroyWindow();
}

} // namespace
