// Dialogs from templates: missing templates, controls by id, data exchange,
// keyboard defaults, and modal loops answered by the test hook.
#include "App.h"
#include "Dc.h"
#include "Gdi.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "UiTestHooks.h"
#include "WndTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::res::ControlKind;
using vl::ui::testing::Control;
using vl::ui::testing::TemplateLibrary;
namespace test = vl::ui::test;

// Runs CDialog against two templates built in memory by Templates(), which most tests install
// through a TemplateLibrary. PointDlg moves its members to and from its controls in
// DoDataExchange, and its OnMore opens a ConfirmDlg and then a message box, so that one dialog can
// hold several modal loops. No loop waits for a user: answers queued with AnswerNextModal before
// the loop starts are taken one per loop, and ModalLog keeps a record of each loop for the checks
// afterwards.
enum : UINT {
    IDD_POINT = 500,
    IDD_CONFIRM = 501,
    IDC_NAME = 1001,
    IDC_COUNT = 1002,
    IDC_USE_HEIGHT = 1003,
    IDC_GRID = 1004,
    IDC_GROUND = 1005,
    IDC_AXIS = 1006,
    IDC_MORE = 1007,
    IDC_TABLE = 1008,
    IDC_HEIGHT = 1009,
    IDC_NOTE = 2001,
};

// Each template is stored under its own id, which is the key the dialogs ask for. Tests compare
// positions and sample pixels at fixed points, so moving a control here means changing their
// numbers: IDC_COUNT at 80, 38 with size 60 by 22 is expected as the rectangle 80, 38, 140, 60.
vl::res::LibraryContents Templates()
{
    vl::res::LibraryContents lib;
    vl::res::DialogTemplate point;
    point.id = IDD_POINT;
    point.title = L"Point";
    point.fontName = L"DejaVu Sans";
    point.fontSize = 9;
    point.style = WS_POPUP | WS_CAPTION;
    point.width = 240;
    point.height = 230;
    // The order and the WS_GROUP flags matter. IDC_GRID opens the radio group and the WS_GROUP on
    // IDC_AXIS closes it, so DDX_Radio counts Grid as 0 and Ground as 1. The labels share the id
    // -1 because nothing looks them up.
    point.controls = {
        Control(-1, ControlKind::Static, L"Name:", 10, 12, 60, 18),
        Control(IDC_NAME, ControlKind::Edit, L"", 80, 10, 120, 22, WS_BORDER | WS_TABSTOP),
        Control(-1, ControlKind::Static, L"Count:", 10, 40, 60, 18),
        Control(IDC_COUNT, ControlKind::Edit, L"", 80, 38, 60, 22, WS_BORDER | WS_TABSTOP),
        Control(-1, ControlKind::Static, L"Height:", 10, 68, 60, 18),
        Control(IDC_HEIGHT, ControlKind::Edit, L"", 80, 66, 80, 22, WS_BORDER | WS_TABSTOP),
        Control(IDC_USE_HEIGHT, ControlKind::CheckBox, L"Use height", 10, 96, 120, 20, WS_TABSTOP),
        Control(IDC_GRID, ControlKind::Radio, L"Grid", 10, 120, 80, 20, WS_GROUP | WS_TABSTOP),
        Control(IDC_GROUND, ControlKind::Radio, L"Ground", 100, 120, 80, 20),
        Control(IDC_AXIS, ControlKind::Combo, L"", 10, 146, 120, 120, CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP),
        Control(IDC_TABLE, ControlKind::Custom, L"", 140, 146, 90, 24, 0, L"MFCGridCtrl"),
        Control(IDC_MORE, ControlKind::Button, L"More...", 10, 190, 70, 28, WS_TABSTOP),
        Control(IDOK, ControlKind::Button, L"OK", 90, 190, 70, 28, WS_TABSTOP | BS_DEFPUSHBUTTON),
        Control(IDCANCEL, ControlKind::Button, L"Cancel", 165, 190, 70, 28, WS_TABSTOP),
    };
    lib.templates[point.id] = point;
    vl::res::DialogTemplate confirm;
    confirm.id = IDD_CONFIRM;
    confirm.title = L"Confirm";
    confirm.style = WS_POPUP;
    confirm.width = 200;
    confirm.height = 100;
    confirm.controls = {
        Control(IDC_NOTE, ControlKind::Edit, L"", 10, 10, 180, 22, WS_BORDER | WS_TABSTOP),
        Control(IDOK, ControlKind::Button, L"OK", 10, 60, 80, 28, WS_TABSTOP),
        Control(IDCANCEL, ControlKind::Button, L"Cancel", 110, 60, 80, 28, WS_TABSTOP),
    };
    lib.templates[confirm.id] = confirm;
    return lib;
}

// A dialog with a single text field. The base OnOK exchanges the data before it ends the dialog,
// so note holds the typed text once DoModal has returned IDOK.
class ConfirmDlg : public CDialog {
public:
    explicit ConfirmDlg(CWnd* parent) : CDialog(IDD_CONFIRM, parent) {}
    CString note;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NOTE, note); }
};

// The initial values of the members are what the tests expect to see in the controls after
// creation, and calls keeps the order in which OnOK and OnCancel ran. The id can be replaced to
// ask for a template that is not there.
class PointDlg : public CDialog {
public:
    explicit PointDlg(UINT id = IDD_POINT) : CDialog(id) {}
    CString name = L"PT1";
    int count = 3;
    double height = 12.5;
    int useHeight = 1;
    // A zero-based place in the radio group, not a control id: 1 means IDC_GROUND.
    int frame = 1;
    int axis = 2;
    CWnd table;
    CString nested;
    INT_PTR nestedResult = 0;
    int answer = 0;
    std::vector<std::string> calls;

    // The strings have to be in the combo box before the base call, because that call loads the
    // members into the controls. With an empty list, axis = 2 would have no third entry ("Up") to
    // select.
    BOOL OnInitDialog() override
    {
        for (const wchar_t* s : {L"North", L"East", L"Up"})
            SendDlgItemMessage(IDC_AXIS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        return CDialog::OnInitDialog();
    }
    // One routine serves both directions, chosen by pDX. While saving, a failed step shows its
    // message and throws, so the steps after it do not run and UpdateData returns FALSE.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, name);
        DDX_Text(pDX, IDC_COUNT, count);
        // Both limits are allowed values. The check comes after the parse of the same control, so
        // 500 parses and then gets the range message, while 4x2 already fails in the line before.
        // It must stay next to that line, since a failure puts the focus on the control exchanged
        // last.
        DDV_MinMaxInt(pDX, count, 0, 100);
        DDX_Text(pDX, IDC_HEIGHT, height);
        DDX_Check(pDX, IDC_USE_HEIGHT, useHeight);
        DDX_Radio(pDX, IDC_GRID, frame);
        DDX_CBIndex(pDX, IDC_AXIS, axis);
        // The first exchange, the one made by OnInitDialog, attaches table to the control's
        // window. Later exchanges find it attached and leave it alone.
        DDX_Control(pDX, IDC_TABLE, table);
    }
    void OnOK() override
    {
        // Recorded before the base call, so an OK whose data exchange fails is counted as well.
        calls.push_back("ok");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        calls.push_back("cancel");
        CDialog::OnCancel();
    }
    // Runs inside the loop of this dialog and starts two more, one after the other; the outer loop
    // goes on only when both have ended. The note is read after the nested window is gone, which
    // works because it is a plain member of d.
    void OnMore()
    {
        ConfirmDlg d(this);
        nestedResult = d.DoModal();
        nested = d.note;
        answer = AfxMessageBox(L"Keep the point?", MB_YESNO | MB_ICONQUESTION);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PointDlg, CDialog)
    ON_BN_CLICKED(IDC_MORE, &PointDlg::OnMore)
END_MESSAGE_MAP()

CString TextOfDialog(CWnd& dlg, int id)
{
    CString s;
    dlg.GetDlgItemText(id, s);
    return s;
}

// Makes the directory on demand; create_directories accepts one that already exists, so every
// caller can use this without checking.
std::string ShotPathDialog(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// The id 999 is in neither template. The result -1 tells a dialog that could not be made from one
// that was cancelled, and the empty log shows that no modal loop was entered.
TEST(Dialog, AMissingTemplateFailsWithoutAWindow)
{
    // Declared before the dialog, here and in the other tests, so that it is destroyed after it
    // and the templates outlast the windows made from them.
    TemplateLibrary lib(Templates());
    PointDlg dlg(999);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(999));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(test::ModalLog().empty());
}

TEST(Dialog, ModelessDialogExchangesDataWithItsControls)
{
    TemplateLibrary lib(Templates());
    PointDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_POINT));
    dlg.ShowWindow(SW_SHOW);

    // Controls by id, of the template's classes, at the template's places.
    wchar_t cls[64];
    GetClassName(dlg.GetDlgItem(IDC_NAME)->m_hWnd, cls, 64);
    EXPECT_STREQ(cls, L"Edit");
    GetClassName(dlg.GetDlgItem(IDC_TABLE)->m_hWnd, cls, 64);
    EXPECT_STREQ(cls, L"MFCGridCtrl");
    EXPECT_EQ(dlg.GetDlgItem(IDC_TABLE), &dlg.table);   // DDX_Control subclassed it
    CRect rc;
    // The rectangle arrives in screen coordinates and has to be converted before it can be
    // compared with the template: 80 + 60 = 140 and 38 + 22 = 60.
    dlg.GetDlgItem(IDC_COUNT)->GetWindowRect(&rc);
    dlg.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(80, 38, 140, 60));
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, CString(L"Point"));
    // The template's font, on the dialog and its controls.
    ASSERT_NE(dlg.GetFont(), nullptr);
    LOGFONT lf{};
    dlg.GetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, L"DejaVu Sans");
    // The negative sign asks for a character height instead of a cell height: 9 * 96 / 72 = 12.
    EXPECT_EQ(lf.lfHeight, -12);   // 9 points at 96 dots per inch
    // The handles are compared, not the CFont pointers, because two wrapper objects may stand for
    // one font.
    EXPECT_EQ(static_cast<HFONT>(*dlg.GetDlgItem(IDC_NAME)->GetFont()), static_cast<HFONT>(*dlg.GetFont()));

    // OnInitDialog loaded the members into the controls.
    EXPECT_EQ(TextOfDialog(dlg, IDC_NAME), CString(L"PT1"));
    EXPECT_EQ(TextOfDialog(dlg, IDC_COUNT), CString(L"3"));
    EXPECT_EQ(TextOfDialog(dlg, IDC_HEIGHT), CString(L"12.5"));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_USE_HEIGHT), 1u);
    // frame is 1, so the second button of the group is set and the first is clear.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_GRID), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_GROUND), 1u);
    EXPECT_EQ(dlg.SendDlgItemMessage(IDC_AXIS, CB_GETCURSEL), 2);
    EXPECT_TRUE(vl::ui::RenderToPng(&dlg, ShotPathDialog("dialog-point.png")));

    // The controls, changed, go back into the members.
    dlg.SetDlgItemText(IDC_NAME, L"PT2");
    // The blanks around the number are part of the test: parsing has to accept them and still give
    // 42.
    dlg.SetDlgItemText(IDC_COUNT, L" 42 ");
    dlg.SetDlgItemText(IDC_HEIGHT, L"-0.25");
    dlg.CheckDlgButton(IDC_USE_HEIGHT, BST_UNCHECKED);
    // Clears the buttons with ids from IDC_GRID to IDC_GROUND and then sets IDC_GRID, so the two
    // ids must stay next to each other. The exchange turns this into frame = 0.
    dlg.CheckRadioButton(IDC_GRID, IDC_GROUND, IDC_GRID);
    dlg.SendDlgItemMessage(IDC_AXIS, CB_SETCURSEL, 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.name, CString(L"PT2"));
    EXPECT_EQ(dlg.count, 42);
    // An exact comparison is fine here, since -0.25 has an exact binary form.
    EXPECT_EQ(dlg.height, -0.25);
    EXPECT_EQ(dlg.useHeight, 0);
    EXPECT_EQ(dlg.frame, 0);
    EXPECT_EQ(dlg.axis, 0);

    // A value that does not parse, or is out of range, fails with a message
    // and leaves the member as it was.
    struct Bad {
        const wchar_t* count;
        const wchar_t* height;
        const wchar_t* message;
    };
    // Each row spoils one field and keeps the other valid, so exactly one message is due: the
    // first fails in parsing, the second parses but exceeds 100, and the third gets past the count
    // and stops at the comma in the height.
    for (const Bad& b : {Bad{L"4x2", L"1", L"Enter a whole number."},
                         Bad{L"500", L"1", L"Enter a whole number from 0 to 100."},
                         Bad{L"5", L"1,5", L"Enter a number."}}) {
        // Cleared in every round, so that entry 0 and the size of 1 belong to this round's message
        // box. No answer is queued for it, so it ends by itself.
        test::ClearModalLog();
        dlg.SetDlgItemText(IDC_COUNT, b.count);
        dlg.SetDlgItemText(IDC_HEIGHT, b.height);
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(test::ModalLog().size(), 1u);
        EXPECT_EQ(test::ModalLog()[0].kind, L"messagebox");
        EXPECT_EQ(test::ModalLog()[0].text, b.message);
    }
    EXPECT_EQ(dlg.name, CString(L"PT2"));
    EXPECT_TRUE(dlg.DestroyWindow());
}

// All three answers are queued before the first loop starts and are used in the order in which the
// loops open. Press(IDC_MORE) does not return until the nested dialog and the message box have
// taken the second and third, and only then does Press(IDOK) end the outer dialog.
TEST(Dialog, NestedModalLoopsTakeTheScriptedAnswersInOrder)
{
    TemplateLibrary lib(Templates());
    test::AnswerNextModal(test::ModalScript().SetText(IDC_NAME, L"PT9").Press(IDC_MORE).Press(IDOK));
    test::AnswerNextModal(test::ModalScript().SetText(IDC_NOTE, L"nested note").Press(IDOK));
    test::AnswerNextModal(IDYES);
    PointDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_hWnd, nullptr);   // DoModal destroyed the window
    EXPECT_EQ(dlg.name, CString(L"PT9"));
    EXPECT_EQ(dlg.nestedResult, IDOK);
    EXPECT_EQ(dlg.nested, CString(L"nested note"));
    EXPECT_EQ(dlg.answer, IDYES);
    // One "ok" only: the OK pressed in the nested dialog must not reach the outer one.
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(test::PendingModalAnswers(), 0u);

    // The entries stand in the order of opening, not of ending: the outer dialog is entry 0
    // although it ends last.
    const auto& log = test::ModalLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].templateId, IDD_POINT);
    EXPECT_EQ(log[1].templateId, IDD_CONFIRM);
    EXPECT_EQ(log[2].kind, L"messagebox");
    EXPECT_EQ(log[2].text, L"Keep the point?");
    EXPECT_EQ(log[2].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(log[0].result, IDOK);
    EXPECT_EQ(log[1].result, IDOK);
    EXPECT_EQ(log[2].result, IDYES);
    for (const auto& r : log) {
        EXPECT_TRUE(r.answered);
        EXPECT_FALSE(r.leftOpen);
    }
}

// A scripted answer runs inside the dialog's own loop, so the window hides
// only after the answer returns: waiting there for the program to end the
// dialog means waiting for the end itself, and it is seen before the window
// hides. Nothing ending the dialog is a time-out, not a pass.
TEST(Dialog, AnAnswerSeesTheProgramEndItsDialogBeforeTheWindowHides)
{
    TemplateLibrary lib(Templates());
    bool ended = false;
    bool visibleAtTheEnd = false;
    // Starts with the failing value, as the other two flags do, so that a script that never runs
    // cannot pass the test.
    bool endedUnprompted = true;
    test::AnswerNextModal(test::ModalScript()
                              .Run([&](CWnd* w) {
                                  // A wait of zero checks that the dialog is still open before
                                  // anything has asked it to end.
                                  endedUnprompted = test::PumpUntilModalEnds(w, 0);
                                  // The program's own end of the dialog, as a posted command.
                                  w->PostMessage(WM_COMMAND, IDOK);
                                  // The command was posted, not sent, so it is this pump that
                                  // delivers it and brings the dialog to OnOK.
                                  ended = test::PumpUntilModalEnds(w, 10000);
                                  visibleAtTheEnd = w->IsWindowVisible() != 0;
                              })
                              .Keep());
    PointDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(endedUnprompted);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(visibleAtTheEnd);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"ok"}));
}

TEST(Dialog, UnansweredModalLoopsEndAsCancelAndAreRecorded)
{
    TemplateLibrary lib(Templates());
    PointDlg plain;
    EXPECT_EQ(plain.DoModal(), IDCANCEL);
    // Steps that leave the dialog open: it is cancelled and marked.
    test::AnswerNextModal(test::ModalScript().SetText(IDC_NAME, L"X"));
    PointDlg open;
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // Cancelling does not exchange data, so the "X" typed by the script is dropped and the member
    // keeps its first value.
    EXPECT_EQ(open.name, CString(L"PT1"));
    // A message box's unattended answer: its Cancel, else No, else OK.
    EXPECT_EQ(AfxMessageBox(L"Delete?", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox(L"Overwrite?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(L"Done."), IDOK);

    const auto& log = test::ModalLog();
    // Two dialogs and three message boxes. Entry 1 is both answered and leftOpen: a script was
    // taken for it, but none of its steps ended the dialog.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_FALSE(log[0].answered);
    EXPECT_TRUE(log[1].answered);
    EXPECT_TRUE(log[1].leftOpen);
    EXPECT_FALSE(log[2].answered);
}

TEST(Dialog, TheOwnerTakesTheKeyboardBackWhenItsWindowsClose)
{
    TemplateLibrary lib(Templates());
    PointDlg owner;
    ASSERT_TRUE(owner.Create(IDD_POINT));
    owner.ShowWindow(SW_SHOW);
    test::ProcessEvents();
    ASSERT_EQ(CWnd::GetActiveWindow(), &owner);
    // The key goes to whichever window has the keyboard, not to a named one, so text arriving in
    // the owner's field proves that the owner has it. The field is emptied first and each call
    // uses another letter, so earlier input cannot pass for new. An ASSERT in here leaves only the
    // lambda, not the test.
    const auto typesIntoOwner = [&](wchar_t key) {
        owner.GetDlgItem(IDC_NAME)->SetFocus();
        owner.SetDlgItemText(IDC_NAME, L"");
        EXPECT_EQ(CWnd::GetActiveWindow(), &owner);
        ASSERT_TRUE(test::KeyboardType(std::wstring(1, key))) << "no window takes the keyboard";
        EXPECT_EQ(TextOfDialog(owner, IDC_NAME), CString(std::wstring(1, key).c_str()));
    };
    // A modal dialog over it, and a message box.
    test::AnswerNextModal(test::ModalScript().Press(IDOK));
    ConfirmDlg modal(&owner);
    EXPECT_EQ(modal.DoModal(), IDOK);
    test::ProcessEvents();
    typesIntoOwner(L'a');
    EXPECT_EQ(owner.MessageBox(L"Done."), IDOK);
    test::ProcessEvents();
    typesIntoOwner(L'b');
    // A window it owns, shown and then hidden or destroyed.
    ConfirmDlg owned(&owner);
    ASSERT_TRUE(owned.Create(IDD_CONFIRM, &owner));
    owned.ShowWindow(SW_SHOW);
    test::ProcessEvents();
    EXPECT_EQ(CWnd::GetActiveWindow(), &owned);
    owned.ShowWindow(SW_HIDE);
    test::ProcessEvents();
    typesIntoOwner(L'c');
    // Shown again, so that the destruction below takes away a visible window and not one already
    // hidden.
    owned.ShowWindow(SW_SHOW);
    test::ProcessEvents();
    EXPECT_TRUE(owned.DestroyWindow());
    test::ProcessEvents();
    typesIntoOwner(L'd');
    EXPECT_TRUE(owner.DestroyWindow());
}

TEST(Dialog, EnterAndEscapeAreOkAndCancel)
{
    TemplateLibrary lib(Templates());
    PointDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_POINT));
    dlg.ShowWindow(SW_SHOW);
    CWnd* name = dlg.GetDlgItem(IDC_NAME);
    ASSERT_NE(name, nullptr);
    // Both keys go to the edit control, not to the dialog, which has to turn them into OK and
    // Cancel. The first one already ends the dialog, but its window still exists, so the second is
    // handled too.
    test::PressKey(name, VK_RETURN, L'\r');
    test::PressKey(name, VK_ESCAPE, 0x1B);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"ok", "cancel"}));
    // A modeless dialog ended with EndDialog is hidden, not destroyed.
    EXPECT_NE(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(dlg.IsWindowVisible());
    // A message box answered by its keys.
    test::AnswerNextModal(test::ModalScript().Run([](CWnd* box) {
        CWnd* no = box->GetDlgItem(IDNO);
        ASSERT_NE(no, nullptr);
        test::PressKey(no, VK_RETURN, L'\r');   // Enter presses the focused button
    }));
    EXPECT_EQ(AfxMessageBox(L"Replace?", MB_YESNO), IDNO);
    dlg.DestroyWindow();
}

// The dialog and its controls take the colours its OnCtlColor answers.
class ColouredDlg : public PointDlg {
public:
    // A member, because OnCtlColor hands out its handle and the brush must live as long as the
    // window paints with it.
    CBrush brush{RGB(10, 60, 120)};
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override
    {
        if (kind == CTLCOLOR_DLG)
            return brush;
        // Check boxes ask for their colours with the same kind as labels, so the control id is
        // needed to pick out this one.
        if (kind == CTLCOLOR_STATIC && wnd && wnd->GetDlgCtrlID() == IDC_USE_HEIGHT) {
            dc->SetTextColor(RGB(255, 255, 255));
            // Without this the text would be drawn on a box of the background colour instead of on
            // the brush.
            dc->SetBkMode(TRANSPARENT);
            return brush;
        }
        return CDialog::OnCtlColor(dc, wnd, kind);
    }
};

TEST(Dialog, ColourRequestsPaintTheDialogAndItsControls)
{
    TemplateLibrary lib(Templates());
    ColouredDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_POINT));
    dlg.ShowWindow(SW_SHOW);
    const test::Picture pic = test::ScreenPicture(&dlg);
    ASSERT_EQ(pic.width, 240);
    // The point lies to the right of the name field, which ends at x = 200. The next one is within
    // the check box, which covers x from 10 to 130 and y from 96 to 116.
    EXPECT_EQ(pic.At(225, 14), RGB(10, 60, 120));   // dialog background
    EXPECT_EQ(pic.At(126, 98), RGB(10, 60, 120));   // inside the check box, beside its text
    EXPECT_TRUE(vl::ui::RenderToPng(&dlg, ShotPathDialog("dialog-coloured.png")));
    dlg.DestroyWindow();
}

// A message box needs no template, so no library is installed. The buttons are looked up in the
// Run step because they exist only while the box is open; Press(IDYES) then ends it.
TEST(Dialog, MessageBoxLooksFinished)
{
    test::Reset();
    test::AnswerNextModal(test::ModalScript().Run([](CWnd* box) {
        EXPECT_TRUE(vl::ui::RenderToPng(box, ShotPathDialog("messagebox.png")));
        EXPECT_NE(box->GetDlgItem(IDYES), nullptr);
        EXPECT_NE(box->GetDlgItem(IDNO), nullptr);
        EXPECT_EQ(box->GetDlgItem(IDOK), nullptr);
    }).Press(IDYES));
    EXPECT_EQ(AfxMessageBox(L"The instrument is not levelled. Measure anyway?", MB_YESNO | MB_ICONEXCLAMATION), IDYES);
}

} // namespace
