// The dialog base: the button-bar arithmetic of every button mode, the
// frame it lays out, keys (Escape, Enter, the shortcut actions), the header
// strip's images and taps, help pages, the battery image, modeless use, map
// redraws around a modal run, and how a dialog on the base looks.
#include "KWDialog.h"

#include "App.h"
#include "Btn.h"
#include "HiDpi.h"
#include "../../foundation/tests/KWDialogTestSupport.h"
#include "KWHeader.h"
#include "KeyMapDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Sip.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "ViewUpdateLock.h"
#include "WinFile.h"

#include <gtest/gtest.h>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Test templates: a small form (portrait and landscape) with two edits, a
// check box and the content placeholder 1150.
const char kTestTemplates[] = R"(
template 9001 "Form" font "Tahoma" 8 size 480 640 style 0x80000000 {
    control -1   static   "Point name:"   10  36 140 20
    control 101  edit     "PT100"        160  32 310 24 style 0x00800080
    control -1   static   "Description:"  10  68 140 20
    control 102  edit     "Fence corner" 160  64 310 24 style 0x00800080
    control -1   static   "Height:"       10  100 140 20
    control 103  edit     "1.650"        160  96 120 24 style 0x00802080
    control 104  checkbox "Store with the current time" 10 132 400 22
    control 1150 static   ""              0   0  10 10
}
template 9002 "Form" font "Tahoma" 8 size 640 480 style 0x80000000 {
    control -1   static   "Point name:"   10  36 140 20
    control 101  edit     "PT100"        160  32 470 24 style 0x00800080
    control -1   static   "Description:"  10  68 140 20
    control 102  edit     "Fence corner" 160  64 470 24 style 0x00800080
    control -1   static   "Height:"       10  100 140 20
    control 103  edit     "1.650"        160  96 120 24 style 0x00802080
    control 104  checkbox "Store with the current time" 10 132 400 22
    control 1150 static   ""              0   0  10 10
}
template 9003 "Fixed" font "Courier New" 9 size 480 640 style 0x80000000 {
    control 101  edit     "PT100"        160  32 310 24 style 0x00800080
}
)";

class KWDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = vl::test::LoadLangbase();
        ASSERT_TRUE(m_base);
        m_templates = vl::test::CompileTestLibrary(kTestTemplates);
        ASSERT_TRUE(m_templates);
        vl::res::SetBase(m_base.get());
        vl::res::SetCurrent(m_templates.get());
        vl::ui::test::ClearModalLog();
        vl::ui::test::ClearModalAnswers();
        vl::ui::test::ClearShellOpens();
        SIP_SetState(0);
    }
    void TearDown() override
    {
        vl::ui::test::ClearModalAnswers();
        vl::ui::SetScreenSize(480, 640);
        ViewUpdateLock::SetMapRedraw(nullptr);
        SIP_SetState(0);
        vl::res::SetCurrent(nullptr);
        vl::res::SetBase(nullptr);
    }

    // Key assigned to a shortcut action (the key map is made on demand).
    void AssignKey(int action, int key)
    {
        m_app.CreateManagers();
        CKeyMapDlg* keyMap = m_app.GetKeyMap();
        ASSERT_NE(keyMap, nullptr);
        for (KeyMapEntry& e : keyMap->m_LiveTable) {
            if (e.action == action) {
                e.key = key;
                return;
            }
        }
        FAIL() << "no action " << action;
    }

    // Posts a key-down to a window, as the keyboard would, and handles it
    // (after the focus set before it has arrived).
    static void PressKey(CWnd* target, UINT key)
    {
        ASSERT_NE(target, nullptr);
        vl::ui::test::ProcessEvents();
        ::PostMessage(target->GetSafeHwnd(), WM_KEYDOWN, key, 0);
        vl::ui::test::ProcessEvents();
        vl::ui::test::ProcessEvents();
    }

    // Makes "Help\<page>" in the program folder.
    static void MakeHelpPage(const char* page)
    {
        vl::test::WriteHostFile(vl::test::DeviceRoot() + "/Programs/Veltrano/Help/" + page, "<html></html>");
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_base;
    std::unique_ptr<vl::res::ResourceLibrary> m_templates;
    CVeltranoApp m_app;
};

// ---- The button bar ------------------------------------------------------------

struct SlotWant {
    bool show = false;
    bool hide = false;
    bool place = false;
    int left = 0;
    int width = 0;
};

TEST(KWDialogLayout, ButtonModes)
{
    const CHiDpi standard;
    const CHiDpi dense(192, 192);
    struct Case {
        const char* name;
        int width;
        int mode;
        int wideFirst;
        int variant;
        int landscape;
        bool third;
        bool fourth;
        const CHiDpi* dpi;
        // first, second, third, fourth
        SlotWant want[4];
    };
    const Case cases[] = {
        {"mode 0 hides everything", 240, 0, 0, 1, 0, true, true, &standard,
         {{false, true}, {false, true}, {false, true}, {false, true}}},
        {"mode 1: first across the bar", 240, 1, 0, 1, 0, true, true, &standard,
         {{false, false, true, 1, 238}, {false, true}, {false, true}, {false, true}}},
        {"mode 2: second across the bar", 240, 2, 0, 1, 0, true, true, &standard,
         {{false, true}, {false, false, true, 1, 238}, {false, true}, {false, true}}},
        // u = 40: the first is 3 x 40 - 1 wide, the second starts at x0 + 120.
        {"mode 3 at width 240", 240, 3, 0, 1, 0, true, true, &standard,
         {{false, false, true, 1, 119}, {false, false, true, 121, 118}, {false, true}, {false, true}}},
        {"mode 3 wide first", 240, 3, 1, 1, 0, true, true, &standard,
         {{false, false, true, 1, 159}, {false, false, true, 161, 78}, {false, true}, {false, true}}},
        {"mode 3 dense", 480, 3, 0, 1, 0, true, true, &dense,
         {{false, false, true, 2, 239}, {false, false, true, 242, 236}, {false, true}, {false, true}}},
        {"mode 4 with a third button", 240, 4, 0, 1, 0, true, true, &standard,
         {{false, false, true, 1, 79}, {false, false, true, 161, 78}, {true, false, true, 81, 79}, {false, true}}},
        // Without a third button the second follows the first at x0 + 2u.
        {"mode 4 without a third button", 240, 4, 0, 1, 0, false, false, &standard,
         {{false, false, true, 1, 79}, {false, false, true, 81, 158}, {}, {}}},
        // 40 % (96), 20 % (48), the rest; x1 = x0 + s + 96.
        {"mode 5", 240, 5, 0, 1, 0, true, true, &standard,
         {{false, false, true, 1, 96}, {false, false, true, 147, 92}, {true, false, true, 98, 48}, {false, true}}},
        {"mode 5 without a third button", 240, 5, 0, 1, 0, false, true, &standard,
         {{false, false, true, 1, 96}, {false, false, true, 98, 141}, {}, {false, true}}},
        // Landscape: 29 %, 23 %, 17 % of 640 (185, 147, 108) and the rest.
        {"mode 6 landscape", 640, 6, 0, 1, 1, true, true, &standard,
         {{false, false, true, 1, 185}, {false, false, true, 444, 195}, {true, false, true, 187, 147},
          {true, false, true, 335, 108}}},
        // Portrait: 14 %, 30 %, 20 % of 480 (67, 144, 96).
        {"mode 6 portrait", 480, 6, 0, 1, 0, true, true, &standard,
         {{false, false, true, 1, 67}, {false, false, true, 311, 168}, {true, false, true, 69, 144},
          {true, false, true, 214, 96}}},
        {"mode 6 portrait without a fourth button", 480, 6, 0, 1, 0, true, false, &standard,
         {{false, false, true, 1, 67}, {false, false, true, 214, 265}, {true, false, true, 69, 144}, {}}},
        // Three thirds (0.33 of 240 = 79) when the four-button variant is off.
        {"mode 6 three buttons", 240, 6, 0, 0, 0, true, true, &standard,
         {{false, false, true, 1, 79}, {false, false, true, 161, 78}, {true, false, true, 81, 79}, {false, true}}},
        {"unknown mode leaves the buttons", 240, 9, 0, 1, 0, true, true, &standard, {{}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        const CRect client(0, 0, c.width, 320);
        KWButtonSlot slots[4];
        slots[0].exists = slots[1].exists = true;
        slots[2].exists = c.third;
        slots[3].exists = c.fourth;
        CKWDialog::ComputeButtonLayout(client, c.mode, c.wideFirst, c.variant, c.landscape, *c.dpi, slots);
        const int h = c.dpi->ScaleY(32);
        const int y = 320 - c.dpi->ScaleY(1) - h;
        for (int i = 0; i < 4; ++i) {
            const SlotWant& w = c.want[i];
            SCOPED_TRACE(std::string(c.name) + ", button " + std::to_string(i + 1));
            EXPECT_EQ(slots[i].show, w.show);
            EXPECT_EQ(slots[i].hide, w.hide);
            EXPECT_EQ(slots[i].place, w.place);
            if (w.place) {
                EXPECT_EQ(slots[i].rect, CRect(w.left, y, w.left + w.width, y + h));
            }
        }
    }
}

TEST(KWDialogLayout, ContentArea)
{
    const CHiDpi standard;
    const CHiDpi dense(192, 192);
    const CRect client(0, 0, 240, 320);
    // The header's 20 pixels are kept at the top even without a header; the
    // bar's 32 come off the bottom unless the mode shows no buttons.
    EXPECT_EQ(CKWDialog::ComputeContentRect(client, 3, standard), CRect(0, 20, 240, 288));
    EXPECT_EQ(CKWDialog::ComputeContentRect(client, 0, standard), CRect(0, 20, 240, 320));
    EXPECT_EQ(CKWDialog::ComputeContentRect(client, 3, dense), CRect(0, 40, 240, 256));
}

TEST(KWDialogLayout, FloatingWindowIsCentred)
{
    // Halves truncate toward zero on their own.
    EXPECT_EQ(CKWDialog::CentreOn(CRect(0, 0, 481, 641), 486, 671), CRect(-3, -15, 483, 656));
    EXPECT_EQ(CKWDialog::CentreOn(CRect(10, 20, 330, 260), 100, 50), CRect(120, 115, 220, 165));
}

// ---- The live frame --------------------------------------------------------------

// A dialog on the base, laid out on the screen in both orientations: header,
// buttons and content area where the arithmetic puts them.
TEST_F(KWDialogTest, LaysOutHeaderAndButtonsOnTheScreen)
{
    struct Case {
        int w, h;
        UINT templateId;
    };
    for (const Case c : {Case{480, 640, 9001}, Case{640, 480, 9002}}) {
        vl::ui::SetScreenSize(c.w, c.h);
        m_app.SetScreenSize(c.w, c.h);
        CKWDialog dlg(c.templateId);
        dlg.SetTitle(L"Point details");
        dlg.SetButtonMode(4);
        dlg.SetThirdButton(L"Map", 0, 0);
        ASSERT_EQ(dlg.ShowModeless(1), 1);
        dlg.UpdateWindow();
        vl::ui::test::ProcessEvents();

        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(client, CRect(0, 0, c.w, c.h));
        CRect header;
        dlg.GetHeader()->GetWindowRect(&header);
        dlg.ScreenToClient(&header);
        EXPECT_EQ(header, CRect(0, 0, c.w, 20));

        const int u = c.w / 6;
        const int y = c.h - 1 - 32;
        const struct {
            int index;
            bool visible;
            CRect rect;
        } want[] = {
            {0, true, CRect(1, y, 1 + 2 * u - 1, y + 32)},
            {2, true, CRect(1 + 2 * u, y, 1 + 4 * u - 1, y + 32)},
            {1, true, CRect(1 + 4 * u, y, c.w - 1, y + 32)},
            {3, false, CRect()},
        };
        for (const auto& w : want) {
            CBtn* b = dlg.GetBottomButton(w.index);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->IsWindowVisible() != FALSE, w.visible) << "button " << w.index + 1;
            if (w.visible) {
                CRect r;
                b->GetWindowRect(&r);
                dlg.ScreenToClient(&r);
                EXPECT_EQ(r, w.rect) << "button " << w.index + 1;
            }
        }
        EXPECT_EQ(dlg.GetBottomButton(0)->GetDlgCtrlID(), 1);
        EXPECT_EQ(dlg.GetBottomButton(1)->GetDlgCtrlID(), 2);
        EXPECT_EQ(dlg.GetBottomButton(2)->GetDlgCtrlID(), 2624);
        EXPECT_EQ(dlg.GetBottomButton(3)->GetDlgCtrlID(), 3764);
        // No content control: the placeholder 1150 is hidden.
        EXPECT_FALSE(dlg.GetDlgItem(CKWDialog::IDC_CONTENT)->IsWindowVisible());
        dlg.CloseModeless();
    }
}

// The window is named by the title its header shows (the template has
// none), from its first showing and after the title changes.
TEST_F(KWDialogTest, WindowIsNamedByItsTitle)
{
    CKWDialog dlg(9001);
    dlg.SetTitle(L"Point details");
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    CString name;
    dlg.GetWindowText(name);
    EXPECT_EQ(name, CString(L"Point details"));
    dlg.SetTitle(L"Occupy Point");
    dlg.GetWindowText(name);
    EXPECT_EQ(name, CString(L"Occupy Point"));
    dlg.CloseModeless();
}

TEST_F(KWDialogTest, ContentControlFillsTheArea)
{
    CKWDialog dlg(9001);
    CWnd content;
    dlg.SetContentControl(&content);
    dlg.SetContentTop(20);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    ASSERT_TRUE(content.GetSafeHwnd());
    EXPECT_EQ(content.GetDlgCtrlID(), CKWDialog::IDC_CONTENT);
    CRect r;
    content.GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    // (1, content top), window width - 3, window height - top - 6 - 32.
    EXPECT_EQ(r, CRect(1, 20, 1 + 477, 20 + 582));
    dlg.CloseModeless();
}

// Labels and icons reach the buttons; an empty label centres the icon.
TEST_F(KWDialogTest, ButtonsTakeLabelsAndIcons)
{
    CKWDialog dlg(9001);
    dlg.SetOkButton(L"Store", -1, -1);
    dlg.SetCancelButton(L"", 595, 3153);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    CBtn* first = dlg.GetBottomButton(0);
    CBtn* second = dlg.GetBottomButton(1);
    CString text;
    first->GetWindowText(text);
    EXPECT_EQ(text, CString(L"Store"));
    EXPECT_EQ(first->GetAlign(), 0);
    EXPECT_EQ(first->GetIconId(), 594);
    EXPECT_EQ(first->GetDisabledIconId(), 628);
    EXPECT_TRUE(first->HasIcon());
    EXPECT_TRUE(first->IsLargeFont());
    EXPECT_FALSE(first->GetFlat());
    EXPECT_EQ(second->GetAlign(), 1);
    EXPECT_EQ(second->GetIconId(), 595);

    // Setters change existing buttons only through RefreshButtons.
    dlg.SetOkButton(L"", 595, -1);
    first->GetWindowText(text);
    EXPECT_EQ(text, CString(L"Store"));
    dlg.SetThirdButtonTooltip(L"Shows the map");
    dlg.RefreshButtons();
    first->GetWindowText(text);
    EXPECT_EQ(text, CString(L""));
    EXPECT_EQ(first->GetAlign(), 1);
    EXPECT_EQ(first->GetIconId(), 595);
    EXPECT_EQ(first->GetDisabledIconId(), 628);
    EXPECT_EQ(dlg.GetBottomButton(2)->GetTooltipText(), CString(L"Shows the map"));
    dlg.CloseModeless();
}

TEST_F(KWDialogTest, InitialValues)
{
    CKWDialog dlg(9001);
    EXPECT_EQ(dlg.GetTitle(), CString(L"Veltrano"));
    EXPECT_EQ(dlg.GetButtonMode(), 3);
    EXPECT_EQ(dlg.GetButtonLabel(0), CString(CLoadStr(2629)));
    EXPECT_EQ(dlg.GetButtonLabel(1), CString(CLoadStr(26291)));
    EXPECT_EQ(dlg.GetStockCaption26296(), CString(CLoadStr(26296)));
    EXPECT_EQ(dlg.GetStockCaption26297(), CString(CLoadStr(26297)));
    EXPECT_FALSE(CString(CLoadStr(26296)).IsEmpty());
    EXPECT_EQ(dlg.GetHeaderHeight(), 20);
    EXPECT_EQ(dlg.GetButtonBarHeight(), 32);
}

// ---- Keys -----------------------------------------------------------------------

// Escape does nothing; Enter moves to the next field; Enter on a bottom
// button presses it; the shortcut actions OK and Cancel close the dialog.
TEST_F(KWDialogTest, Keys)
{
    AssignKey(CKWDialog::ACTION_OK, VK_F6);
    AssignKey(CKWDialog::ACTION_CANCEL, VK_F7);

    // Escape in a field: still open; Enter: the next field has the focus.
    bool stillOpen = false;
    int focusAfterEnter = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            CWnd* first = w->GetDlgItem(101);
                            first->SetFocus();
                            PressKey(first, VK_ESCAPE);
                            stillOpen = IsWindow(w->GetSafeHwnd()) && w->ContinueModal();
                            PressKey(first, VK_RETURN);
                            CWnd* focus = CWnd::GetFocus();
                            focusAfterEnter = focus ? focus->GetDlgCtrlID() : 0;
                        })
                        .End(77));
    {
        CKWDialog dlg(9001);
        EXPECT_EQ(dlg.DoModal(), 77);
    }
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focusAfterEnter, 102);

    struct Case {
        const char* name;
        std::function<CWnd*(CKWDialog*)> focus;
        UINT key;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Enter on the first button", [](CKWDialog* d) { return static_cast<CWnd*>(d->GetBottomButton(0)); }, VK_RETURN, IDOK},
        {"Enter on the second button", [](CKWDialog* d) { return static_cast<CWnd*>(d->GetBottomButton(1)); }, VK_RETURN, IDCANCEL},
        {"OK action key", [](CKWDialog* d) { return d->GetDlgItem(102); }, VK_F6, IDOK},
        {"Cancel action key", [](CKWDialog* d) { return d->GetDlgItem(102); }, VK_F7, IDCANCEL},
    };
    for (const Case& c : cases) {
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            CWnd* target = c.focus(static_cast<CKWDialog*>(w));
            target->SetFocus();
            PressKey(target, c.key);
        }));
        CKWDialog dlg(9001);
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_FALSE(vl::ui::test::ModalLog().back().leftOpen) << c.name;
    }
}

// The soft-keyboard action and the keyboard image toggle the system input
// panel for keyboard kinds 2 and 3, and open the program's keypad for kind 1.
TEST_F(KWDialogTest, SoftKeyboard)
{
    AssignKey(CKWDialog::ACTION_KEYBOARD, VK_F8);
    m_app.m_SIPType = 2;
    {
        CKWDialog dlg(9001);
        ASSERT_EQ(dlg.ShowModeless(1), 1);
        CWnd* edit = dlg.GetDlgItem(101);
        edit->SetFocus();
        PressKey(edit, VK_F8);
        EXPECT_EQ(SIP_GetState(), 1u);
        PressKey(edit, VK_F8);
        EXPECT_EQ(SIP_GetState(), 0u);
        dlg.CloseModeless();
    }

    // Kind 1: the keypad opens for the focused edit, in its numeric layout
    // for a number-only edit, and OK hands the typed text back.
    m_app.m_SIPType = 1;
    int keypadTemplate = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            keypadTemplate = static_cast<int>(static_cast<CDialog*>(w)->GetTemplateId());
                            w->GetDlgItem(2888)->SetWindowText(L"2.125");
                        })
                        .Press(IDOK));
    CKWDialog dlg(9001);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    CWnd* height = dlg.GetDlgItem(103);
    height->SetFocus();
    PressKey(height, VK_F8);
    EXPECT_EQ(keypadTemplate, 2870);
    CString text;
    height->GetWindowText(text);
    EXPECT_EQ(text, CString(L"2.125"));
    EXPECT_EQ(dlg.GetKeyboardTarget(), nullptr);
    EXPECT_EQ(SIP_GetState(), 0u);

    // Without the keyboard image option the key is swallowed and nothing opens.
    const std::size_t before = vl::ui::test::ModalLog().size();
    CKWDialog quiet(9001);
    quiet.SetHeaderImages(1, 0, 0, 1, 0);
    ASSERT_EQ(quiet.ShowModeless(1), 1);
    quiet.GetDlgItem(101)->SetFocus();
    PressKey(quiet.GetDlgItem(101), VK_F8);
    EXPECT_EQ(vl::ui::test::ModalLog().size(), before);
    quiet.CloseModeless();
    dlg.CloseModeless();
}

// Edits that lose the focus, and WM_USER with a control id, name the
// keyboard's target.
TEST_F(KWDialogTest, KeyboardTarget)
{
    CKWDialog dlg(9001);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    dlg.SendMessage(WM_COMMAND, MAKELONG(102, 0x200), reinterpret_cast<LPARAM>(dlg.GetDlgItem(102)->GetSafeHwnd()));
    EXPECT_EQ(dlg.GetKeyboardTarget(), dlg.GetDlgItem(102));
    dlg.SendMessage(WM_USER, 103, 0);
    EXPECT_EQ(dlg.GetKeyboardTarget(), dlg.GetDlgItem(103));
    dlg.CloseModeless();
}

// ---- Header strip -------------------------------------------------------------------

TEST_F(KWDialogTest, HelpTopic)
{
    MakeHelpPage("traverse_report.htm");
    const CString folder = m_app.GetHelpFolder();
    ASSERT_EQ(folder, CString(L"\\Programs\\Veltrano\\Help\\"));
    struct Case {
        const wchar_t* topic;
        const wchar_t* page;
    };
    const Case cases[] = {
        {L"traverse_report.htm", L"\\Programs\\Veltrano\\Help\\traverse_report.htm"},
        // A path that already holds the folder is not prefixed again.
        {L"\\Programs\\Veltrano\\Help\\traverse_report.htm", L"\\Programs\\Veltrano\\Help\\traverse_report.htm"},
        {L"missing_page.htm", L""},
    };
    for (const Case& c : cases) {
        CKWDialog dlg(9001);
        dlg.SetHelpTopic(c.topic);
        EXPECT_EQ(dlg.GetHelpPage(), CString(c.page)) << vl::enc::ToUtf8(c.topic);
    }
}

// The images shown, where they are drawn from the right edge, and what a tap
// on each does.
TEST_F(KWDialogTest, HeaderImagesAndTaps)
{
    MakeHelpPage("inverse.htm");
    m_app.m_SIPType = 3;
    CKWDialog dlg(9001);
    dlg.SetHelpTopic(L"inverse.htm");
    dlg.SetHeaderImages(1, 1, 1, 1, 1);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    CKWHeader* header = dlg.GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetImageFlags(), 2 | 4 | 8 | 16 | 32);
    dlg.UpdateWindow();   // lays the frame out
    vl::ui::test::ProcessEvents();
    header->Invalidate();
    header->UpdateWindow();
    vl::ui::test::ProcessEvents();
    // Help, calculator, start menu, keyboard, battery from the right edge,
    // 17 pixels apart, 16 by 16 at y = 2.
    const int order[] = {2, 4, 8, 16, 32};
    ASSERT_EQ(header->GetTapTargetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const int left = 480 - 17 * (i + 1);
        EXPECT_EQ(header->GetTapTarget(i).flag, order[i]);
        EXPECT_EQ(header->GetTapTarget(i).rect, CRect(left, 2, left + 16, 18));
        // Edges count as hits.
        EXPECT_EQ(header->HitTest(CPoint(left + 16, 18)), order[i]);
    }
    EXPECT_EQ(header->HitTest(CPoint(10, 10)), 0);

    // Help: the page opens through the shell.
    dlg.OnLButtonDown(MK_LBUTTON, CPoint(480 - 17 + 5, 8));
    ASSERT_EQ(vl::ui::test::ShellOpens().size(), 1u);
    EXPECT_NE(vl::ui::test::ShellOpens()[0].find(L"inverse.htm"), std::wstring::npos);
    // Calculator: the calculator runs modally.
    AnswerNextModal(IDCANCEL);
    dlg.OnLButtonDown(MK_LBUTTON, CPoint(480 - 34 + 5, 8));
    ASSERT_FALSE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, 2664u);
    // Keyboard: the input panel (kind 3) opens.
    dlg.OnLButtonDown(MK_LBUTTON, CPoint(480 - 68 + 5, 8));
    EXPECT_EQ(SIP_GetState(), 1u);
    // Battery: a prompt with the battery status.
    const std::size_t before = vl::ui::test::ModalLog().size();
    AnswerNextModal(IDCANCEL);
    dlg.OnLButtonDown(MK_LBUTTON, CPoint(480 - 85 + 5, 8));
    EXPECT_EQ(vl::ui::test::ModalLog().size(), before + 1);
    // Start menu: there is no shell tray here; nothing happens.
    dlg.OnLButtonDown(MK_LBUTTON, CPoint(480 - 51 + 5, 8));
    dlg.CloseModeless();
}

// A page that disappears after it was set is reported when help is asked for.
TEST_F(KWDialogTest, MissingHelpPageIsReported)
{
    MakeHelpPage("gone.htm");
    CKWDialog dlg(9001);
    dlg.SetHelpTopic(L"gone.htm");
    ASSERT_FALSE(dlg.GetHelpPage().IsEmpty());
    std::filesystem::remove(vl::test::DeviceRoot() + "/Programs/Veltrano/Help/gone.htm");
    AnswerNextModal(IDCANCEL);
    dlg.ShowHelp();
    EXPECT_TRUE(vl::ui::test::ShellOpens().empty());
    ASSERT_EQ(vl::ui::test::ModalLog().size(), 1u);
    EXPECT_EQ(vl::ui::test::ModalLog().back().kind, L"dialog");
}

TEST_F(KWDialogTest, BatteryImage)
{
    const struct {
        int state;
        int image;
    } cases[] = {{1, 2796}, {2, 3214}, {8, 3216}, {4, 3215}, {128, 3215}, {255, 3215}, {0, 3215}};
    for (const auto& c : cases)
        EXPECT_EQ(CKWHeader::BatteryImageFor(c.state), c.image) << c.state;

    // The timer runs while the dialog shows; it takes the application's state.
    m_app.SetPowerStatus(2, 15);
    CKWDialog dlg(9001);
    dlg.SetHeaderImages(1, 1, 0, 1, 1);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    EXPECT_NE(dlg.GetBatteryTimer(), 0u);
    EXPECT_EQ(dlg.GetHeader()->GetBatteryImage(), 3214);
    m_app.SetPowerStatus(8, 60);
    dlg.OnTimer(dlg.GetBatteryTimer());
    EXPECT_EQ(dlg.GetHeader()->GetBatteryImage(), 3216);
    dlg.HideModeless();
    EXPECT_EQ(dlg.GetBatteryTimer(), 0u);
    dlg.CloseModeless();
}

// ---- Modal and modeless use ------------------------------------------------------------

TEST_F(KWDialogTest, ModelessLife)
{
    CKWDialog dlg(9001);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    const HWND first = dlg.GetSafeHwnd();
    ASSERT_TRUE(first);
    EXPECT_EQ(dlg.IsModelessCreated(), 1);
    EXPECT_EQ(dlg.IsInitialised(), 1);
    dlg.GetDlgItem(101)->SetWindowText(L"PT7");

    // OK hides it; its window and state stay; showing again reuses them.
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_FALSE(dlg.IsWindowVisible());
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    EXPECT_EQ(dlg.GetSafeHwnd(), first);
    EXPECT_TRUE(dlg.IsWindowVisible());
    CString text;
    dlg.GetDlgItem(101)->GetWindowText(text);
    EXPECT_EQ(text, CString(L"PT7"));

    dlg.CloseModeless();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(dlg.IsModelessCreated(), 0);
    EXPECT_EQ(dlg.GetBottomButton(0), nullptr);
}

TEST_F(KWDialogTest, ModalRunSuspendsMapRedraws)
{
    int redraws = 0;
    ViewUpdateLock::SetMapRedraw([&] { ++redraws; });
    m_app.m_MapUpdatesEnabled = 1;
    int enabledInside = -1;
    int runningInside = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            enabledInside = m_app.m_MapUpdatesEnabled;
                            runningInside = static_cast<CKWDialog*>(w)->IsModalRunning();
                        })
                        .Press(IDOK));
    CKWDialog dlg(9001);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(enabledInside, 0);
    EXPECT_EQ(runningInside, 1);
    EXPECT_EQ(dlg.IsModalRunning(), 0);
    EXPECT_EQ(m_app.m_MapUpdatesEnabled, 1);
    EXPECT_EQ(redraws, 1);
}

// On a dense screen the template's font becomes Tahoma at the scaled size;
// a template that is missing there fails the run.
TEST_F(KWDialogTest, DenseScreen)
{
    m_app.GetHiDpi()->SetDensity(192, 192);
    CKWDialog missing(9999);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_EQ(missing.ShowModeless(1), 1);
    EXPECT_EQ(missing.IsModelessCreated(), 0);

    CKWDialog fixed(9003);
    ASSERT_EQ(fixed.ShowModeless(1), 1);
    for (CWnd* w : {static_cast<CWnd*>(&fixed), fixed.GetDlgItem(101)}) {
        LOGFONT lf{};
        ASSERT_NE(w->GetFont(), nullptr);
        w->GetFont()->GetLogFont(&lf);
        EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
    }
    // The bar and the header follow the density.
    EXPECT_EQ(fixed.GetHeaderHeight(), 40);
    EXPECT_EQ(fixed.GetButtonBarHeight(), 64);
    fixed.CloseModeless();
}

// Device type 1947: the dialog floats, centred over the main window.
TEST_F(KWDialogTest, FloatsOnDevice1947)
{
    CWinApp winApp(L"Veltrano");
    CMainFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640)));
    winApp.m_pMainWnd = &frame;
    m_app.SetDeviceType(1947);
    m_app.SetScreenSize(240, 320);
    ASSERT_EQ(m_app.FindMainFrame(), &frame);
    CKWDialog dlg(9001);
    ASSERT_EQ(dlg.ShowModeless(1), 1);
    CRect main;
    frame.GetClientRect(&main);
    frame.ClientToScreen(&main);
    const int w = 240 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int h = 320 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    EXPECT_EQ(dlg.GetWindowRectangle(), CKWDialog::CentreOn(main, w, h));
    // Hiding re-applies the frame's rectangle.
    dlg.HideModeless();
    dlg.CloseModeless();
    winApp.m_pMainWnd = nullptr;
}

// ---- How it looks -------------------------------------------------------------------------

TEST_F(KWDialogTest, RendersAsAHandheldScreen)
{
    m_app.SetPowerStatus(1, 90);
    MakeHelpPage("point_details.htm");
    struct Case {
        int w, h;
        UINT templateId;
        const char* file;
    };
    for (const Case c : {Case{480, 640, 9001, "kwdialog_480x640.png"}, Case{640, 480, 9002, "kwdialog_640x480.png"}}) {
        vl::ui::SetScreenSize(c.w, c.h);
        m_app.SetScreenSize(c.w, c.h);
        CKWDialog dlg(c.templateId);
        dlg.SetTitle(L"Point Details");
        dlg.SetHelpTopic(L"point_details.htm");
        dlg.SetHeaderImages(1, 1, 0, 1, 1);
        dlg.SetButtonMode(4);
        dlg.SetOkButton(L"Store");
        dlg.SetThirdButton(L"Map", 0, 0);
        ASSERT_EQ(dlg.ShowModeless(1), 1);
        dlg.UpdateWindow();
        vl::ui::test::ProcessEvents();
        const std::string path = vl::test::DeviceRoot() + "/" + c.file;
        ASSERT_TRUE(vl::ui::RenderToPng(&dlg, path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        vl::test::KeepRendering(path);
        dlg.CloseModeless();
    }
}

} // namespace
