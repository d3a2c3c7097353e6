// The keyboard shortcut map and its editor: which key runs which action in
// which frame mode, and how the editor changes the bindings.
#include "KeyMapDlg.h"

#include "LoadStr.h"
#include "MenuApp.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "AppDialogTest.h"
#include "ScriptedMenuServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class KeyMapDlgTest : public AppDialogTest {
protected:
    // The base set-up runs first because the menu application is used here. The raw pointer is
    // taken before the move, since the unique_ptr is empty afterwards; the menu application then
    // owns the services and m_svc only refers to them.
    void SetUp() override
    {
        AppDialogTest::SetUp();
        auto services = std::make_unique<ScriptedServices>(&m_app);
        m_svc = services.get();
        m_app.GetMenuApp()->SetServices(std::move(services));
    }

    // Returns a copy, so a list already taken does not change when the recorder is cleared.
    std::vector<CString> Calls() const { return m_svc->Calls(); }

    // A map of the test's own, separate from the application's. The test that checks the saved
    // settings uses the application's map instead.
    CKeyMapDlg m_map;
    ScriptedServices* m_svc = nullptr;
};

// RunKey, RunAction and IsActionKey over the live table, as one table of
// cases: the instrument, the frame mode, the key and what ran.
TEST_F(KeyMapDlgTest, KeysRunTheirActionsWhereTheyMayRun)
{
    // A row sets the instrument and bar mode, runs one key or action, and gives the expected
    // result. In these rows kind 2 is a total station and kind 4 a GNSS receiver.
    struct Case {
        const char* name;
        int kind;
        int barMode;
        int action;        // 0: RunKey with the key
        int key;
        int mode;
        // Checked separately from the calls, because an action can count as handled without
        // calling a service: the target 3 row expects 1 and an empty list.
        int handled;
        std::vector<CString> calls;
    };
    // The same key can lead to different commands: Enter gives BarCommand 2587 with kind 2 in mode
    // 3, BarCommand 2264 with kind 4 in mode 7, and nothing in mode 9.
    const std::vector<Case> cases = {
        {"Enter measures with the total station", 2, 2, 0, 13, 3, 1, {L"BarCommand 2587"}},
        {"Enter measures with a GNSS receiver", 4, 2, 0, 13, 7, 1, {L"BarCommand 2264"}},
        {"Enter outside the measuring modes", 2, 2, 0, 13, 9, 0, {}},
        {"GNSS refuses sideshot", 4, 2, 2, 'I', 3, 0, {}},
        {"GNSS refuses the offset modes", 4, 2, 5, 'E', 3, 0, {}},
        {"GNSS refuses resection", 4, 2, 8, 'R', 3, 0, {}},
        {"GNSS refuses occupy", 4, 2, 10, 'O', 3, 0, {}},
        {"GNSS refuses check backsight", 4, 2, 11, 'N', 3, 0, {}},
        {"sideshot auto", 2, 2, 0, 'I', 3, 1, {L"SetMeasureMode 1"}},
        {"busy bar refuses sideshot", 2, 5, 0, 'I', 3, 0, {}},
        {"distance offset mode", 2, 2, 0, 'E', 4, 1, {L"RunMeasurementMode 8 "}},
        {"occupy without a bar", 2, 2, 0, 'O', 28, 1, {L"DoSetupAction 0"}},
        {"point database", 2, 2, 0, 'P', 3, 1, {L"FrameCommand 1573"}},
        {"home", 2, 2, 0, 'H', 3, 1, {L"GoHome"}},
        {"history in mode 3", 2, 2, 0, 'V', 3, 1, {L"ShowCogoHistory"}},
        {"history in the inverse bar", 2, 2, 0, 'V', 20, 1, {L"ShowCogoHistory"}},
        {"history never in mode 28", 2, 2, 27, 'V', 28, 0, {}},
        {"history: a bearing letter in the intersection bar", 2, 2, 27, 'N', 9, 0, {}},
        {"history: a digit in the inverse bar", 2, 2, 27, '7', 20, 0, {}},
        {"target 3 with no usable target", 2, 2, 32, 0, 3, 1, {}},
        {"search prism", 2, 2, 56, 0, 7, 1, {L"BarCommand 3748"}},
        {"soft keyboard acts through IsActionKey only", 2, 2, 29, 0, 3, 0, {}},
        {"key 0 matches nothing", 2, 2, 0, 0, 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_svc->kind = c.kind;
        m_svc->barMode = c.barMode;
        // One recorder serves all rows, so it is emptied before each; otherwise the calls of
        // earlier rows would be compared too.
        m_svc->ClearCalls();
        // A non-zero action skips the key lookup. The first GNSS refusal runs RunAction(2, 'I',
        // 3), while the home row has action 0 and runs RunKey('H', 3).
        const int handled = c.action ? m_map.RunAction(c.action, c.key, c.mode) : m_map.RunKey(c.key, c.mode);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(Calls(), c.calls);
    }
}

TEST_F(KeyMapDlgTest, DuplicatesDisablingAndTheUserButton)
{
    // Two actions on one key: the earlier one in table order runs.
    m_map.m_LiveTable[3].key = 'I';   // TempObs, after Sideshot(Auto)
    // Entry 1 has 'I' by default and entry 3 was just given it as well. The single recorded call
    // shows that the lookup stops at the first match.
    m_map.RunKey('I', 3);
    EXPECT_EQ(Calls(), std::vector<CString>{L"SetMeasureMode 1"});

    // Key 0 binds nothing, in both lookups.
    m_map.m_LiveTable[27].key = 0;    // SIP
    // Asked with key 0, the cleared entry would match on plain equality. The lookup must reject 0
    // before it compares.
    EXPECT_EQ(m_map.IsActionKey(CKeyMapDlg::ACTION_SIP, 0), 0);
    // The three actions get real keys first, and two are shown to match. Otherwise the zeros
    // expected after disabling would prove nothing.
    m_map.m_LiveTable[27].key = VK_F2;
    m_map.m_LiveTable[47].key = VK_F3;   // Positive
    m_map.m_LiveTable[48].key = VK_F4;   // Negative
    EXPECT_EQ(m_map.IsActionKey(CKeyMapDlg::ACTION_SIP, VK_F2), 1);
    EXPECT_EQ(m_map.IsActionKey(CKeyMapDlg::ACTION_POSITIVE, VK_F3), 1);

    // Disabled: Enter, Positive, Negative and SIP stop; the user button runs.
    m_map.m_ShortcutsDisable = 1;
    // The list still holds the SetMeasureMode call from the first part of the test.
    m_svc->ClearCalls();
    EXPECT_EQ(m_map.RunKey(13, 3), 0);
    EXPECT_EQ(m_map.IsActionKey(CKeyMapDlg::ACTION_SIP, VK_F2), 0);
    EXPECT_EQ(m_map.IsActionKey(CKeyMapDlg::ACTION_POSITIVE, VK_F3), 0);
    EXPECT_EQ(m_map.IsActionKey(CKeyMapDlg::ACTION_NEGATIVE, VK_F4), 0);
    // The user button does not pass through the key lookup, so the disabled flag does not stop it.
    // Its action here is the one the point database key runs, FrameCommand 1573.
    EXPECT_EQ(m_map.RunUserButton(3), 1);
    EXPECT_EQ(Calls(), std::vector<CString>{L"FrameCommand 1573"});
}

TEST_F(KeyMapDlgTest, KeyNamesAndStoredKeys)
{
    EXPECT_EQ(CKeyMapDlg::GetKeyName(13), CString(CLoadStr(22567)));
    EXPECT_EQ(CKeyMapDlg::GetKeyName('Q'), CString(L"Q"));
    EXPECT_EQ(CKeyMapDlg::GetKeyName(115), CString(CLoadStr(22588)));
    EXPECT_EQ(CKeyMapDlg::GetKeyName(203), CString(CLoadStr(22597)));
    // A key with neither a name nor a printable form of its own is shown as its hexadecimal code.
    EXPECT_EQ(CKeyMapDlg::GetKeyName(0xBE), CString(L"0xBE"));
    int key = 5;
    // The stored form is hexadecimal text: 0x0D becomes 13. The return value tells whether the
    // text could be read, so 0x00 is a success that yields the unbound key 0.
    EXPECT_TRUE(CKeyMapDlg::ParseStoredKey(L"0x0D", key));
    EXPECT_EQ(key, 13);
    EXPECT_TRUE(CKeyMapDlg::ParseStoredKey(L"0x00", key));
    EXPECT_EQ(key, 0);
    // Set back to 5 so that the next check can show that a failed parse leaves the caller's value
    // alone.
    key = 5;
    EXPECT_FALSE(CKeyMapDlg::ParseStoredKey(L"0xZZ", key));
    EXPECT_EQ(key, 5);
    // Action ids are not table positions. The ids have gaps, such as 21, so 57 is a valid id
    // although the table has only 55 entries.
    EXPECT_TRUE(CKeyMapDlg::IsTableAction(57));
    EXPECT_FALSE(CKeyMapDlg::IsTableAction(21));
    EXPECT_FALSE(CKeyMapDlg::IsTableAction(9999));
}

// ---- Editor ----------------------------------------------------------------------

// Runs the editor with fn once it is shown and laid out; the dialog is then
// closed by pressing the button given (1 OK, 2 Cancel).
int RunEditor(CKeyMapDlg& map, std::function<void(CKeyMapDlg*)> fn, int close)
{
    // The script must be queued before DoModal, which does not return until the dialog closes. The
    // dialog handed to the script is the map itself, which is what makes the cast valid. An ASSERT
    // that fails inside fn leaves only fn, and the closing button is still pressed.
    AnswerNextModal(ModalScript()
                        .Run([fn](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            fn(static_cast<CKeyMapDlg*>(dlg));
                        })
                        .Press(close));
    return static_cast<int>(map.DoModal());
}

void SelectRow(CKeyMapDlg* dlg, int entry)
{
    // Grid row 0 is the header, so table entry n is grid row n + 1: entry 16 is row 17. Both
    // columns are selected.
    dlg->GetGrid().SetSelectedRange(entry + 1, 0, entry + 1, 1, TRUE, TRUE);
}

TEST_F(KeyMapDlgTest, EditorCapturesKeysAndCommitsOnOk)
{
    // The application's map is dereferenced below, so the managers are created first. This map is
    // used because OK must write its bindings to the program settings.
    m_app.CreateManagers();
    // The folder must exist for the settings file that is read back at the end.
    std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
    CKeyMapDlg& map = *m_app.GetKeyMap();
    // Prompts are counted below, first none and then exactly one, so the record has to start
    // empty.
    CPrompt::ResetTestHook();
    const int result = RunEditor(map, [](CKeyMapDlg* dlg) {
        // The rows: action name and key name; the user button row is marked.
        EXPECT_EQ(dlg->GetGrid().GetRowCount(), 56);
        EXPECT_EQ(dlg->GetGrid().GetItemText(1, 0), CString(CLoadStr(22604)));
        EXPECT_EQ(dlg->GetGrid().GetItemText(1, 1), CString(CLoadStr(22567)));
        EXPECT_EQ(dlg->GetGrid().GetItemImage(22, 0), CKeyMapDlg::IMAGE_USER_BUTTON);
        EXPECT_EQ(dlg->GetGrid().GetItemText(33, 0), CString(CLoadStr(22562)) + CString(CLoadStr(22561)));
        // Escape is captured as the key of a row, not a Cancel.
        SelectRow(dlg, 16);   // Calculator
        vl::ui::test::Tap(dlg->GetDlgItem(CKeyMapDlg::IDC_ASSIGN), POINT{10, 10});
        // The capture row is a table entry, not a grid row, and -1 means that no capture is
        // running.
        EXPECT_EQ(dlg->GetCaptureRow(), 16);
        // The first bottom button is off while a key is awaited and on again once the key is
        // taken.
        EXPECT_FALSE(dlg->GetBottomButton(0)->IsWindowEnabled());
        vl::ui::test::PressKey(dlg, VK_ESCAPE);
        EXPECT_EQ(dlg->GetCaptureRow(), -1);
        EXPECT_EQ(dlg->m_EditTable[16].key, VK_ESCAPE);
        EXPECT_TRUE(dlg->GetBottomButton(0)->IsWindowEnabled());
        EXPECT_TRUE(CPrompt::Shown().empty());
        // A key bound elsewhere too: one warning, both bindings kept.
        SelectRow(dlg, 0);
        // Sends the button's click notification directly. SendMessage returns after the handler
        // has run, so the capture is active when the key follows.
        dlg->SendMessage(WM_COMMAND, MAKELONG(CKeyMapDlg::IDC_ASSIGN, BN_CLICKED), 0);
        vl::ui::test::PressKey(dlg, 'J');
        // Entry 2 already has 'J'. The editor warns but does not take the key away from it.
        EXPECT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(dlg->m_EditTable[0].key, 'J');
        EXPECT_EQ(dlg->m_EditTable[2].key, 'J');
        // Cancel during a capture ends the capture only.
        SelectRow(dlg, 1);
        dlg->SendMessage(WM_COMMAND, MAKELONG(CKeyMapDlg::IDC_ASSIGN, BN_CLICKED), 0);
        dlg->SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0);
        EXPECT_EQ(dlg->GetCaptureRow(), -1);
        EXPECT_EQ(dlg->m_EditTable[1].key, 'I');
        EXPECT_TRUE(dlg->GetSafeHwnd() != nullptr);
        // The user button moves to the selected row.
        SelectRow(dlg, 15);   // StnOffset
        dlg->SendMessage(WM_COMMAND, MAKELONG(CKeyMapDlg::IDC_USER_BUTTON, BN_CLICKED), 0);
        // The editor keeps the action id and not the position: entry 15 carries action 17.
        EXPECT_EQ(dlg->GetEditUserButton(), 17);
        EXPECT_EQ(dlg->GetGrid().GetItemImage(16, 0), CKeyMapDlg::IMAGE_USER_BUTTON);
        // The mark moves and is not copied: the former row has no image, which is -1.
        EXPECT_EQ(dlg->GetGrid().GetItemImage(22, 0), -1);
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, vl::test::BuildDir() + "/shots/keymap_editor_480x640.png"));
    }, IDOK);
    EXPECT_EQ(result, IDOK);
    // The captured keys went to the edit table while the dialog was open; after OK they must be in
    // the live table, which the key lookups use.
    EXPECT_EQ(map.m_LiveTable[16].key, VK_ESCAPE);
    EXPECT_EQ(map.m_LiveTable[0].key, 'J');
    EXPECT_EQ(map.m_UserButton, 17);
    // OK saved the program settings with the new bindings.
    const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini"));
    // Escape is 27, written as 0x1B, the form ParseStoredKey reads. On failure the first 300
    // characters of the file are printed.
    EXPECT_NE(ini.find("Calculator=0x1B"), std::string::npos) << ini.substr(0, 300);
    EXPECT_NE(ini.find("UserButton=17"), std::string::npos);
}

TEST_F(KeyMapDlgTest, CancelDropsEditsButNotTheDisabledBox)
{
    // 'Q' differs from the default key 13, so restoring the defaults is visible in the edit table
    // and its cancellation in the live one.
    m_map.m_LiveTable[0].key = 'Q';
    // The answer is queued in advance because the defaults button asks before it acts.
    CPrompt::ScriptAnswer(1);   // restore the defaults: yes
    const int result = RunEditor(m_map, [](CKeyMapDlg* dlg) {
        dlg->SendMessage(WM_COMMAND, MAKELONG(CKeyMapDlg::IDC_DEFAULTS, BN_CLICKED), 0);
        EXPECT_EQ(dlg->m_EditTable[0].key, 13);
        EXPECT_EQ(dlg->GetGrid().GetItemText(1, 1), CString(CLoadStr(22567)));
        SelectRow(dlg, 3);
        dlg->SendMessage(WM_COMMAND, MAKELONG(CKeyMapDlg::IDC_CLEAR, BN_CLICKED), 0);
        // Entry 3 is grid row 4, and a cleared key is shown with a text of its own.
        EXPECT_EQ(dlg->GetGrid().GetItemText(4, 1), CString(CLoadStr(22566)));
        // The box takes effect at once.
        CButton* box = static_cast<CButton*>(dlg->GetDlgItem(CKeyMapDlg::IDC_DISABLE));
        ASSERT_NE(box, nullptr);
        vl::ui::test::Tap(box, POINT{8, 8});
        EXPECT_EQ(dlg->m_ShortcutsDisable, 1);
    }, IDCANCEL);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_map.m_LiveTable[0].key, 'Q');
    // The clearing touched only the edit table, so the live entry still has its 'K'. The disabled
    // flag below has no edit copy to drop and stays set.
    EXPECT_EQ(m_map.m_LiveTable[3].key, 'K');
    EXPECT_EQ(m_map.m_ShortcutsDisable, 1);
}

TEST_F(KeyMapDlgTest, EditorLooksFinishedOnALandscapeScreen)
{
    // The screen is changed before the editor opens, so its layout is made for the landscape size.
    Screen(640, 480);
    RunEditor(m_map, [](CKeyMapDlg* dlg) {
        CRect grid;
        dlg->GetGrid().GetWindowRect(&grid);
        // Both rectangles are moved into the dialog's client coordinates before they are compared.
        // The grid must start below the button and use more than 600 of the 640 units of width.
        dlg->ScreenToClient(&grid);
        CRect assign;
        dlg->GetDlgItem(CKeyMapDlg::IDC_ASSIGN)->GetWindowRect(&assign);
        dlg->ScreenToClient(&assign);
        EXPECT_GT(grid.top, assign.bottom);
        EXPECT_GT(grid.Width(), 600);
        CString label;
        dlg->GetDlgItem(CKeyMapDlg::IDC_ASSIGN)->GetWindowText(label);
        EXPECT_EQ(label, CString(CLoadStr(22555)));
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, vl::test::BuildDir() + "/shots/keymap_editor_640x480.png"));
    }, IDCANCEL);
}

} // namespace
