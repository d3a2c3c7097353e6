// Who a key belongs to (typed text or a key command), and a window opened
// while a modal dialog runs: it takes taps and keys as the window system
// delivers them, and once closed it blocks nothing.
#include "Dialog.h"
#include "KeyRouting.h"
#include "UiTestHooks.h"
#include "WndTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vl::res::ControlKind;
using vl::ui::testing::Control;
using vl::ui::testing::TemplateLibrary;
namespace test = vl::ui::test;

enum : UINT {
    IDD_KR_FORM = 700,
    IDD_KR_TOOL = 701,
    IDC_KR_EDIT = 1101,
    IDC_KR_READONLY = 1102,
    IDC_KR_DISABLED = 1103,
    IDC_KR_MEMO = 1104,
    IDC_KR_LIST_COMBO = 1105,
    IDC_KR_EDIT_COMBO = 1106,
    IDC_KR_LABEL = 1107,
    IDC_KR_BUTTON = 1108,
    IDC_KR_TOOL_EDIT = 1201,
};

vl::res::LibraryContents KeyRoutingTemplates()
{
    vl::res::LibraryContents lib;
    vl::res::DialogTemplate form;
    form.id = IDD_KR_FORM;
    form.title = L"Form";
    form.style = WS_POPUP;
    form.width = 300;
    form.height = 260;
    form.controls = {
        Control(IDC_KR_EDIT, ControlKind::Edit, L"", 10, 10, 120, 22, WS_BORDER | WS_TABSTOP),
        Control(IDC_KR_READONLY, ControlKind::Edit, L"", 10, 36, 120, 22, WS_BORDER | ES_READONLY),
        Control(IDC_KR_DISABLED, ControlKind::Edit, L"", 10, 62, 120, 22, WS_BORDER | WS_DISABLED),
        Control(IDC_KR_MEMO, ControlKind::Edit, L"", 10, 88, 120, 44, WS_BORDER | ES_MULTILINE | ES_WANTRETURN),
        Control(IDC_KR_LIST_COMBO, ControlKind::Combo, L"", 140, 10, 120, 100, CBS_DROPDOWNLIST | WS_TABSTOP),
        Control(IDC_KR_EDIT_COMBO, ControlKind::Combo, L"", 140, 40, 120, 100, CBS_DROPDOWN | WS_TABSTOP),
        Control(IDC_KR_LABEL, ControlKind::Static, L"Label", 140, 70, 120, 20),
        Control(IDC_KR_BUTTON, ControlKind::Button, L"Tool", 140, 100, 80, 28, WS_TABSTOP),
        Control(IDOK, ControlKind::Button, L"OK", 10, 220, 80, 28, WS_TABSTOP),
        Control(IDCANCEL, ControlKind::Button, L"Cancel", 100, 220, 80, 28, WS_TABSTOP),
    };
    lib.templates[form.id] = form;
    vl::res::DialogTemplate tool;
    tool.id = IDD_KR_TOOL;
    tool.title = L"Tool";
    tool.style = WS_POPUP;
    tool.width = 200;
    tool.height = 100;
    tool.controls = {
        Control(IDC_KR_TOOL_EDIT, ControlKind::Edit, L"", 10, 10, 180, 22, WS_BORDER | WS_TABSTOP),
        Control(IDCANCEL, ControlKind::Button, L"Close", 110, 60, 80, 28, WS_TABSTOP),
    };
    lib.templates[tool.id] = tool;
    return lib;
}

// A tool window, opened modeless (as a key command or a button opens one);
// its Close button hides it.
class KeyRoutingTool : public CDialog {
public:
    KeyRoutingTool() : CDialog(IDD_KR_TOOL) {}
    int closes = 0;
    void OnCancel() override
    {
        ++closes;
        ShowWindow(SW_HIDE);
    }
};

// The form, run modally; its button opens the tool window.
class KeyRoutingForm : public CDialog {
public:
    KeyRoutingForm() : CDialog(IDD_KR_FORM) {}
    KeyRoutingTool* tool = nullptr;
    std::vector<std::string> calls;
    void OpenTool()
    {
        if (!tool->GetSafeHwnd())
            tool->Create(IDD_KR_TOOL, AfxGetMainWnd());   // owned by the main window, not the dialog
        tool->ShowWindow(SW_SHOW);
    }
    void OnOK() override
    {
        calls.push_back("ok");
        CDialog::OnOK();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyRoutingForm, CDialog)
    ON_BN_CLICKED(IDC_KR_BUTTON, &KeyRoutingForm::OpenTool)
END_MESSAGE_MAP()

CPoint CentreOf(CWnd* dlg, int id)
{
    CRect rc;
    dlg->GetDlgItem(id)->GetWindowRect(&rc);
    dlg->ScreenToClient(&rc);
    return rc.CenterPoint();
}

} // namespace

// Edit boxes, multi-line ones and combo boxes with an edit field take typed
// text; read-only or disabled ones, drop-down lists, labels and buttons do
// not. Keys that type or edit belong to such a box; Enter, Escape, Tab and
// the function keys do not, and Ctrl with any key does.
TEST(KeyRouting, TypedTextBelongsToTheBoxesThatTakeIt)
{
    TemplateLibrary lib(KeyRoutingTemplates());
    KeyRoutingForm form;
    ASSERT_TRUE(form.Create(IDD_KR_FORM));
    form.ShowWindow(SW_SHOW);
    test::ProcessEvents();
    const struct {
        int id;
        bool takesText;
    } boxes[] = {
        {IDC_KR_EDIT, true},         {IDC_KR_READONLY, false},   {IDC_KR_DISABLED, false},
        {IDC_KR_MEMO, true},         {IDC_KR_LIST_COMBO, false}, {IDC_KR_EDIT_COMBO, true},
        {IDC_KR_LABEL, false},       {IDC_KR_BUTTON, false},
    };
    for (const auto& box : boxes) {
        CWnd* control = form.GetDlgItem(box.id);
        ASSERT_NE(control, nullptr) << box.id;
        control->SetFocus();
        test::ProcessEvents();
        EXPECT_EQ(vl::ui::TakesTypedText(control->m_hWnd), box.takesText) << box.id;
        MSG msg{};
        msg.hwnd = control->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = 'F';
        EXPECT_EQ(vl::ui::KeyBelongsToText(msg), box.takesText) << box.id;
        msg.wParam = VK_F2;
        EXPECT_FALSE(vl::ui::KeyBelongsToText(msg)) << box.id;
    }
    const struct {
        UINT vk;
        bool edits;
    } keys[] = {
        {'A', true},       {'Z', true},         {'0', true},          {'9', true},         {VK_SPACE, true},
        {VK_BACK, true},   {VK_DELETE, true},   {VK_LEFT, true},      {VK_HOME, true},     {VK_END, true},
        {VK_NUMPAD1, true}, {VK_OEM_PERIOD, true}, {VK_OEM_MINUS, true}, {VK_RETURN, false}, {VK_ESCAPE, false},
        {VK_TAB, false},   {VK_F1, false},      {VK_F12, false},
    };
    for (const auto& key : keys)
        EXPECT_EQ(vl::ui::IsTextEditingKey(key.vk), key.edits) << key.vk;
    form.DestroyWindow();
}

// A tool window opened from a modal dialog is on top and usable: a tap on
// its Close button and keys typed into its edit reach it, while the dialog
// beneath takes no tap. Closed, it gives the dialog back; opened again after
// the dialog has ended, it holds nobody's input.
TEST(KeyRouting, AWindowOpenedOverAModalDialogIsUsableAndClosable)
{
    TemplateLibrary lib(KeyRoutingTemplates());
    KeyRoutingTool tool;
    KeyRoutingForm form;
    form.tool = &tool;
    CString typed;
    bool modalWhileOpen = false;
    test::AnswerNextModal(test::ModalScript()
                              .Run([&](CWnd* dlg) {
                                  test::ProcessEvents();
                                  // The dialog's own button opens the tool, as a tap does.
                                  ASSERT_TRUE(test::DesktopTap(dlg, CentreOf(dlg, IDC_KR_BUTTON)));
                                  ASSERT_TRUE(tool.IsWindowVisible());
                                  test::ProcessEvents();
                                  // Typing reaches the tool's edit.
                                  ASSERT_TRUE(test::DesktopTap(&tool, CentreOf(&tool, IDC_KR_TOOL_EDIT)));
                                  test::KeyboardType(L"Fence 2");
                                  tool.GetDlgItemText(IDC_KR_TOOL_EDIT, typed);
                                  // The dialog beneath is blocked: its OK does nothing now.
                                  test::DesktopTap(dlg, CentreOf(dlg, IDOK));
                                  modalWhileOpen = vl::ui::ModalWindowOpen();
                                  // The tool's Close closes it.
                                  ASSERT_TRUE(test::DesktopTap(&tool, CentreOf(&tool, IDCANCEL)));
                                  test::ProcessEvents();
                              })
                              .Run([&](CWnd* dlg) {
                                  // The dialog takes taps again.
                                  test::DesktopTap(dlg, CentreOf(dlg, IDOK));
                              })
                              .Keep());
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(typed, CString(L"Fence 2"));
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_EQ(tool.closes, 1);
    EXPECT_FALSE(tool.IsWindowVisible());
    EXPECT_EQ(form.calls, (std::vector<std::string>{"ok"}));
    // Opened again with no dialog running, the tool is an ordinary window.
    tool.ShowWindow(SW_SHOW);
    test::ProcessEvents();
    EXPECT_FALSE(vl::ui::ModalWindowOpen());
    tool.DestroyWindow();
}
