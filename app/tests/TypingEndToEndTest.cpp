// Typing in the running program, with keys and taps as the window system
// delivers them: the program starts from a fresh device root, the new
// project's name is typed in its dialog, the demo instrument is connected
// (so that the target keys 1 and 2 are live shortcuts), and the store
// dialog, opened by its shortcut key on the map, gets an id, a code and a
// coordinate typed. Every typed key reaches its box and no shortcut runs. A
// window opened while the store dialog runs can be used and closed.
#include "BackGndMgrDlg.h"
#include "ComboTestSupport.h"
#include "CgPoint.h"
#include "CgPointDBFDlg.h"
#include "DlgEditPnts.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "InstProfDlg.h"
#include "KWDialog.h"
#include "KeyRouting.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "OrientateSetupDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::KeyboardKey;
using vl::ui::test::KeyboardType;
using vl::ui::test::ModalScript;
using vl::ui::test::ProcessEvents;

constexpr int kDemoInstrumentTyping = 3;
// The main menu page's entry that connects an instrument.
constexpr int kConnectEntryTyping = 9;

CString TypedText(CWnd* dlg, int id)
{
    CString text;
    dlg->GetDlgItemText(id, text);
    return text;
}

// A tap on a control of a dialog, as the finger gives it.
void TapControlTyping(CWnd* dlg, int id)
{
    CWnd* control = dlg->GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    CRect rc;
    control->GetClientRect(&rc);
    ASSERT_TRUE(vl::ui::test::DesktopTap(control, rc.CenterPoint())) << id;
    ProcessEvents();
}

// A tap on the label of a dialog that reads the text given.
void TapLabelTyping(CWnd* dlg, const wchar_t* text)
{
    for (CWnd* child = dlg->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CString caption;
        child->GetWindowText(caption);
        if (caption != CString(text))
            continue;
        CRect rc;
        child->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(child, rc.CenterPoint()));
        ProcessEvents();
        return;
    }
    ADD_FAILURE() << "no label " << CStringA(text).GetString();
}

class TypingEndToEndTest : public FreshProgramTest {
protected:
    // First start: English, a new project from the start page, its name
    // typed key by key into the name dialog (a mistyped letter rubbed out
    // with Backspace); the demo instrument connected.
    void StartTyping(const std::wstring& keys)
    {
        AnswerNextModal(PersonStep([](CWnd* dlg) {
            auto* page = dynamic_cast<CMenu1Dlg*>(dlg);
            ASSERT_NE(page, nullptr);
            TapMenuEntry(page, page->GetItemAction(0));
        }));
        AnswerNextModal(PersonStep([](CWnd* dlg) { TapAsPerson(dlg->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                ProcessEvents();
                                const std::size_t modals = vl::ui::test::ModalLog().size();
                                TapControlTyping(dlg, CNewProjNameDlg::IDC_NAME);
                                KeyboardType(keys.substr(0, 2));
                                KeyboardKey(VK_BACK);
                                KeyboardType(keys.substr(2));
                                m_typedName = TypedText(dlg, CNewProjNameDlg::IDC_NAME);
                                m_modalsWhileTyping = vl::ui::test::ModalLog().size() - modals;
                                TapAsPerson(dlg->GetDlgItem(IDOK));
                            }));
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.IsProjectOpen() == 1; }, 10000))
            << "no project after the deferred start";
        m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        ASSERT_NO_FATAL_FAILURE(ConnectDemoTotalStation());
        ASSERT_EQ(m_app.GetInstrumentType(), kDemoInstrumentTyping);
        ASSERT_NE(m_app.GetT2(), nullptr);
        ASSERT_EQ(m_app.GetT2()->IsConnected(), 1);
        ProcessEvents();
    }

    // Menu, Connect: on the instrument dialog the demo choice, then its
    // total-station entry, then Connect.
    void ConnectDemoTotalStation()
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kConnectEntryTyping); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            auto* dialog = dynamic_cast<CInstProfDlg*>(w);
            ASSERT_NE(dialog, nullptr) << "the menu's connect entry opened no instrument dialog";
            TapAsPerson(dialog->GetDlgItem(CInstProfDlg::IDC_DEMO));
            vl::test::ChooseByData(dialog, CInstProfDlg::IDC_PROFILES, CInstProfDlg::TYPE_TS_DEMO);
            TapAsPerson(dialog->GetBottomButton(0));
        }));
        TapAsPerson(m_frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    }

    // The map has the keyboard, as after a tap on it.
    void FocusMap()
    {
        CWnd* view = m_frame->GetVeltranoView();
        ASSERT_NE(view, nullptr);
        m_frame->SetForegroundWindow();
        view->SetFocus();
        ProcessEvents();
    }

    void Finish()
    {
        m_app.ExitProgram();
        ProcessEvents();
        m_app.ExitInstance();
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    CString m_typedName;
    std::size_t m_modalsWhileTyping = 0;
};

} // namespace

// The name dialog keeps every letter, shortcut letters (F: calculator, W:
// store, L: figures) and Backspace (background layers) included; on the
// map the store key still opens the store dialog, whose point id (1 and 2:
// target keys with the instrument connected), code and coordinate boxes
// keep what is typed, Ctrl+A selecting the old text; the point is stored so.
TEST_F(TypingEndToEndTest, TypedKeysReachTheirBoxAndRunNoShortcut)
{
    ASSERT_NO_FATAL_FAILURE(StartTyping(L"GxgLlWwF"));
    EXPECT_EQ(m_typedName, CString(L"GgLlWwF"));
    EXPECT_EQ(m_modalsWhileTyping, 0u);
    ASSERT_NE(m_app.GetProjDoc(), nullptr);
    EXPECT_EQ(std::wstring(m_app.GetProjDoc()->GetProjectName()), L"GgLlWwF");

    struct Typed {
        CString id, code, east;
        std::size_t modals = 0;
        bool layersShown = false;
    } typed;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            ProcessEvents();
                            const std::size_t modals = vl::ui::test::ModalLog().size();
                            TapControlTyping(dlg, CDlgEditPnts::IDC_POINT_ID);
                            KeyboardKey('A', 0, true);
                            KeyboardType(L"12");
                            TapControlTyping(dlg, CDlgEditPnts::IDC_DESCRIPTION);
                            KeyboardType(L"FENCEX");
                            KeyboardKey(VK_BACK);
                            TapControlTyping(dlg, CDlgEditPnts::IDC_EAST);
                            KeyboardKey('A', 0, true);
                            KeyboardType(L"500");
                            typed.id = TypedText(dlg, CDlgEditPnts::IDC_POINT_ID);
                            typed.code = TypedText(dlg, CDlgEditPnts::IDC_DESCRIPTION);
                            typed.east = TypedText(dlg, CDlgEditPnts::IDC_EAST);
                            typed.modals = vl::ui::test::ModalLog().size() - modals;
                            CBackGndMgrDlg* layers = m_app.GetBackgroundMgrDlg();
                            typed.layersShown = layers && layers->GetSafeHwnd() && layers->IsWindowVisible();
                            TapAsPerson(dlg->GetDlgItem(IDOK));
                        }));
    AnswerNextModal(IDCANCEL);   // the store loop's next point: none
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    const std::size_t before = vl::ui::test::ModalLog().size();
    ASSERT_TRUE(KeyboardKey('W', L'w'));
    ProcessEvents();
    ASSERT_GE(vl::ui::test::ModalLog().size(), before + 1) << "the store key opened nothing";
    EXPECT_EQ(vl::ui::test::ModalLog()[before].templateId, static_cast<UINT>(CDlgEditPnts::IDD));
    EXPECT_EQ(typed.id, CString(L"12"));
    EXPECT_EQ(typed.code, CString(L"FENCE"));
    EXPECT_EQ(typed.east, CString(L"500"));
    EXPECT_EQ(typed.modals, 0u);
    EXPECT_FALSE(typed.layersShown);
    CgPoint* stored = m_app.GetPnts() ? m_app.GetPnts()->FindPoint(CString(L"12")) : nullptr;
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getDesc(), CString(L"FENCE"));
    EXPECT_DOUBLE_EQ(stored->getEasting(), 500.0);
    Finish();
}

// Over the store dialog the background layers window opens usable: Escape
// closes neither it nor the dialog, a tap on its Close closes it, and the
// store dialog takes taps and typing again. Backspace on a control of the
// dialog that takes no text opens no window over it.
TEST_F(TypingEndToEndTest, AWindowOverTheStoreDialogCanBeUsedAndClosed)
{
    ASSERT_NO_FATAL_FAILURE(StartTyping(L"LaYers"));
    struct Seen {
        bool layersByKey = true, shown = false, afterEscape = false, afterClose = true;
        CString code;
    } seen;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            ProcessEvents();
                            CBackGndMgrDlg* layers = m_app.GetBackgroundMgrDlg();
                            ASSERT_NE(layers, nullptr);
                            TapControlTyping(dlg, CDlgEditPnts::IDC_STORE_KIND);
                            KeyboardKey(VK_ESCAPE);   // the list closes
                            KeyboardKey(VK_BACK);
                            seen.layersByKey = layers->GetSafeHwnd() && layers->IsWindowVisible();
                            // The layers window opened by its command while the dialog runs.
                            m_app.ShowModeless(layers);
                            ProcessEvents();
                            seen.shown = layers->GetSafeHwnd() && layers->IsWindowVisible();
                            KeyboardKey(VK_ESCAPE);
                            seen.afterEscape = layers->IsWindowVisible() && dlg->IsWindowVisible();
                            CWnd* close = layers->GetBottomButton(1);
                            ASSERT_NE(close, nullptr);
                            CRect rc;
                            close->GetClientRect(&rc);
                            ASSERT_TRUE(vl::ui::test::DesktopTap(close, rc.CenterPoint()));
                            ProcessEvents();
                            seen.afterClose = layers->IsWindowVisible();
                            TapControlTyping(dlg, CDlgEditPnts::IDC_DESCRIPTION);
                            KeyboardType(L"WALL");
                            seen.code = TypedText(dlg, CDlgEditPnts::IDC_DESCRIPTION);
                            TapAsPerson(dlg->GetDlgItem(IDCANCEL));
                        }));
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    ASSERT_TRUE(KeyboardKey('W', L'w'));
    ProcessEvents();
    EXPECT_FALSE(seen.layersByKey);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.afterEscape);
    EXPECT_FALSE(seen.afterClose);
    EXPECT_EQ(seen.code, CString(L"WALL"));
    EXPECT_FALSE(vl::ui::ModalWindowOpen());
    Finish();
}

// Over the occupy dialog, shown over the map, the shortcut keys run
// nothing once its focus has left the text boxes (a tap on a read-only box
// or a label): Ctrl+A opens no angle offset, P no coordinate database,
// Backspace no background layers, and the dialog stays with its setup.
TEST_F(TypingEndToEndTest, ShortcutKeysRunNothingOverTheOccupyDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartTyping(L"OcCupy"));
    ASSERT_NO_FATAL_FAILURE(FocusMap());
    ASSERT_TRUE(KeyboardKey('O', L'o'));
    ProcessEvents();
    TraverseCtrl* traverse = m_app.GetTraverseCtrl();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return traverse->GetSetupDialog() != nullptr; }, 5000))
        << "the occupy key opened no occupy dialog";
    COrientateSetupDlg* occupy = traverse->GetSetupDialog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return occupy->IsWindowVisible() != 0; }, 5000));
    CT2DialogBar* bar = m_frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    const int mode = bar->GetMeasureMode();
    const std::size_t modals = vl::ui::test::ModalLog().size();
    const std::function<void()> focusOff[] = {
        [&] { TapControlTyping(occupy, COrientateSetupDlg::IDC_DISTANCE); },
        [&] { TapLabelTyping(occupy, L"Orientation:"); },
    };
    for (const auto& tap : focusOff) {
        ASSERT_NO_FATAL_FAILURE(tap());
        KeyboardKey('A', 0, true);
        KeyboardKey('P', L'p');
        KeyboardKey(VK_BACK);
        ProcessEvents();
        EXPECT_EQ(traverse->GetSetupDialog(), occupy) << "the setup was dropped";
        EXPECT_TRUE(occupy->IsWindowVisible());
        EXPECT_EQ(bar->GetMeasureMode(), mode);
        EXPECT_EQ(vl::ui::test::ModalLog().size(), modals);
        CCgPointDBFDlg* database = m_frame->GetPointDBFDlg();
        EXPECT_FALSE(database && database->GetSafeHwnd() && database->IsWindowVisible());
        CBackGndMgrDlg* layers = m_app.GetBackgroundMgrDlg();
        EXPECT_FALSE(layers && layers->GetSafeHwnd() && layers->IsWindowVisible());
    }
    Finish();
}
