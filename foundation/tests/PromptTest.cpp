// The prompt dialog: results of the show operations, text entry, the check
// box, auto-close, the message area's layout, and how it looks.
#include "Prompt.h"

#include "App.h"
#include "Btn.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "FoundationTestApp.h"
#include "Encoding.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class PromptTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::test::ClearModalLog();
        vl::ui::test::ClearSoundLog();
    }
    void TearDown() override
    {
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    static CPrompt* AsPrompt(CWnd* dlg) { return static_cast<CPrompt*>(dlg); }

    CFoundationTestApp m_app;
};

// The message area in a content rectangle: plain, with a check box, and in
// text entry (where the message takes at most a third and sits on the field).
TEST_F(PromptTest, ContentLayout)
{
    const CHiDpi standard;
    const CHiDpi dense(192, 192);
    const CRect c(0, 20, 240, 288);   // 240 wide, 268 high
    struct Case {
        const char* name;
        const CHiDpi* dpi;
        int flags;
        int measured;
        CRect message;
        CRect check;
        CRect input;
    };
    const Case cases[] = {
        {"plain", &standard, 0, 0, {5, 25, 235, 283}, {}, {}},
        // hc = 258, hb = 13 + 10: the check box takes the bottom 23 pixels.
        {"check box", &standard, CPrompt::MODE_CHECK, 13, {5, 25, 235, 260}, {5, 260, 235, 283}, {}},
        // m = 13 + 20 = 33 below a third (89): the message ends where the field starts.
        {"short entry", &standard, CPrompt::MODE_TEXT, 13, {5, 81, 235, 114}, {}, {5, 114, 235, 138}},
        // A long message is held to a third of the area.
        {"long entry", &standard, CPrompt::MODE_TEXT, 200, {5, 25, 235, 114}, {}, {5, 114, 235, 138}},
        // Dense screen: margins and the measured height are scaled.
        {"dense entry", &dense, CPrompt::MODE_TEXT, 13, {10, 53, 230, 119}, {}, {10, 119, 230, 143}},
    };
    for (const Case& t : cases) {
        const CPrompt::Layout layout = CPrompt::ComputeLayout(c, t.flags, t.measured, 24, *t.dpi);
        EXPECT_EQ(layout.message, t.message) << t.name;
        EXPECT_EQ(layout.showCheck, !t.check.IsRectEmpty()) << t.name;
        if (layout.showCheck) {
            EXPECT_EQ(layout.check, t.check) << t.name;
        }
        EXPECT_EQ(layout.showInput, !t.input.IsRectEmpty()) << t.name;
        if (layout.showInput) {
            EXPECT_EQ(layout.input, t.input) << t.name;
        }
    }
    EXPECT_EQ(CPrompt::MeasureRect(c, standard), CRect(0, 0, 205, 460));
}

// Which button answers what: the one-button forms use the second button and
// so answer 0; closing without an answer is Cancel (0).
TEST_F(PromptTest, ShowOperationsAnswer)
{
    struct Case {
        const char* name;
        int answer;   // scripted button result, -1: no answer
        int expected;
        int (*show)(CPrompt&);
    };
    const Case cases[] = {
        {"ShowOk tapped", 0, 0, [](CPrompt& p) { return p.ShowOk(L"Done.", L"", nullptr, 594, 628); }},
        {"ShowSingleButton tapped", 0, 0,
         [](CPrompt& p) { return p.ShowSingleButton(L"Stored.", L"", L"Close", 594, 628); }},
        {"AskTwoChoices first", 1, 1, [](CPrompt& p) { return p.AskTwoChoices(L"Go on?", 1, L""); }},
        {"AskTwoChoices second", 0, 0, [](CPrompt& p) { return p.AskTwoChoices(L"Go on?", 1, L""); }},
        {"ShowOkCancel first", 1, 1, [](CPrompt& p) { return p.ShowOkCancel(L"Apply?", 0, L""); }},
        {"ShowThreeButtons third", 2624, 2624,
         [](CPrompt& p) {
             p.SetThirdButton(L"Skip");
             return p.ShowThreeButtons(L"Overwrite?", 1, L"");
         }},
        {"unanswered", -1, 0, [](CPrompt& p) { return p.AskTwoChoices(L"Delete?", 1, L""); }},
    };
    for (const Case& t : cases) {
        if (t.answer >= 0)
            CPrompt::ScriptAnswer(t.answer);
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(t.show(prompt), t.expected) << t.name;
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().result, t.expected) << t.name;
    }

    const auto& shown = CPrompt::Shown();
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0].buttonMode, 2);
    EXPECT_EQ(shown[0].labels[1], CString(L"OK"));
    EXPECT_EQ(shown[1].labels[1], CString(L"Close"));
    EXPECT_EQ(shown[2].buttonMode, 3);
    EXPECT_EQ(shown[2].labels[0], CString(L"Yes"));
    EXPECT_EQ(shown[2].labels[1], CString(L"No"));
    EXPECT_EQ(shown[2].icons[0], 594);
    EXPECT_EQ(shown[2].disabledIcons[0], 628);
    EXPECT_EQ(shown[2].icons[1], 595);
    EXPECT_EQ(shown[2].disabledIcons[1], 3153);
    EXPECT_EQ(shown[4].labels[0], CString(L"OK"));
    EXPECT_EQ(shown[5].buttonMode, 4);
    EXPECT_EQ(shown[5].labels[2], CString(L"Skip"));
    EXPECT_EQ(shown[6].soundKind, 4);
    // The prompt asks the application to play its sound kind (which WAV
    // resource that is, the application decides).
    EXPECT_NE(std::find(m_app.m_EventSounds.begin(), m_app.m_EventSounds.end(), 4), m_app.m_EventSounds.end());
}

// The initial focus: the first button with firstDefault 1, else the second;
// one-button prompts always the second.
TEST_F(PromptTest, InitialFocus)
{
    struct Case {
        int firstDefault;
        bool single;
        int focusedId;
    };
    const Case cases[] = {{1, false, 1}, {0, false, 2}, {1, true, 2}};
    for (const Case& t : cases) {
        int focused = 0;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd*) {
                                vl::ui::test::ProcessEvents();
                                CWnd* f = CWnd::GetFocus();
                                focused = f ? f->GetDlgCtrlID() : 0;
                            })
                            .Press(IDCANCEL));
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        if (t.single)
            prompt.ShowSingleButton(L"Done.", L"", nullptr, 594, 628);
        else
            prompt.AskTwoChoices(L"Go on?", t.firstDefault, L"");
        EXPECT_EQ(focused, t.focusedId) << t.firstDefault << t.single;
    }
}

// Text entry: OK (or Enter) hands back the typed text, held to the maximum
// length; Cancel keeps the initial text; Escape does nothing.
TEST_F(PromptTest, TextEntry)
{
    {
        CPrompt::ScriptAnswer(1, L"Job12345678");
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.AskText(L"Name:", L"Job", 10), 1);
        EXPECT_EQ(prompt.GetInputText(), CString(L"Job1234567"));
    }
    {
        CPrompt::ScriptAnswer(1, L"A rather long project name that goes on");
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.AskText(L"Name:", L"", 0), 1);
        EXPECT_EQ(prompt.GetInputText(), CString(L"A rather long project name that goes on"));
    }
    {
        CPrompt::ScriptAnswer(0, L"ignored");
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.AskText(L"Name:", L"Job", 0), 0);
        EXPECT_EQ(prompt.GetInputText(), CString(L"Job"));
    }
    {
        // The initial text is selected whole; Escape leaves the prompt open,
        // Enter accepts what was typed.
        int selStart = -1;
        int selEnd = -1;
        bool openAfterEscape = false;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                vl::ui::test::ProcessEvents();
                                auto* input = static_cast<CEdit*>(dlg->GetDlgItem(CPrompt::IDC_INPUT));
                                input->GetSel(selStart, selEnd);
                                input->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
                                vl::ui::test::ProcessEvents();
                                openAfterEscape = dlg->ContinueModal() != FALSE;
                                input->SetWindowText(L"Stn 4");
                                input->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
                            })
                            .Keep());
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.AskText(L"Name:", L"Stn 3", 0), 1);
        EXPECT_EQ(prompt.GetInputText(), CString(L"Stn 4"));
        EXPECT_EQ(selStart, 0);
        EXPECT_EQ(selEnd, 5);
        EXPECT_TRUE(openAfterEscape);
    }
}

// A secret is typed into a field that shows dots, and is read back as typed.
TEST_F(PromptTest, SecretEntryIsMasked)
{
    TCHAR shownAs = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            auto* input = static_cast<CEdit*>(dlg->GetDlgItem(CPrompt::IDC_INPUT));
                            shownAs = input->GetPasswordChar();
                            input->SetWindowText(L"wpa-key");
                            input->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
                        })
                        .Keep());
    CPrompt prompt(L"Veltrano", nullptr, 4, 0);
    EXPECT_EQ(prompt.AskSecret(L"Password:", 0), 1);
    EXPECT_EQ(prompt.GetInputText(), CString(L"wpa-key"));
    EXPECT_NE(shownAs, 0) << "the secret was shown in clear";
}

// In text entry the message sits directly on the input field, which keeps
// its template height, within the top third of the content area.
TEST_F(PromptTest, TextEntryLayoutOnScreen)
{
    CPrompt::Layout layout;
    int templateHeight = 0;
    CRect content;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            auto* input = dlg->GetDlgItem(CPrompt::IDC_INPUT);
                            CRect r;
                            input->GetWindowRect(&r);
                            templateHeight = r.Height();
                            vl::ui::test::ProcessEvents();
                            layout = AsPrompt(dlg)->GetLastLayout();
                            CRect client;
                            dlg->GetClientRect(&client);
                            content = CKWDialog::ComputeContentRect(client, AsPrompt(dlg)->GetButtonMode(),
                                                                    *GetVLBaseApp()->GetHiDpi());
                        })
                        .Press(IDCANCEL));
    CPrompt prompt(L"Veltrano", nullptr, 4, 0);
    prompt.AskText(L"Enter the name of the new project:", L"", 0);
    ASSERT_TRUE(layout.showInput);
    EXPECT_EQ(layout.message.bottom, layout.input.top);
    EXPECT_EQ(layout.input.Height(), templateHeight);
    EXPECT_LE(layout.message.Height(), content.Height() / 3);
    EXPECT_GE(layout.message.top, content.top);
}

// A short message shows as plain text; one longer than the area moves into
// the scrollable field, shown from its first line.
TEST_F(PromptTest, LongMessageMovesIntoTheField)
{
    CString longMessage;
    for (int i = 1; i <= 120; ++i)
        longMessage.AppendFormat(L"Line %d of a long report\n", i);
    struct Case {
        const char* name;
        CString message;
        bool field;
    };
    const Case cases[] = {
        {"three lines", L"First line\nSecond line\nThird line", false},
        {"long report", longMessage, true},
    };
    for (const Case& t : cases) {
        bool fieldShown = false;
        bool fieldVisible = false;
        bool textVisible = false;
        int firstLine = -1;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                vl::ui::test::ProcessEvents();
                                fieldShown = AsPrompt(dlg)->IsMessageFieldShown();
                                auto* field = static_cast<CEdit*>(dlg->GetDlgItem(CPrompt::IDC_MESSAGE_FIELD));
                                fieldVisible = field->IsWindowVisible() != FALSE;
                                firstLine = field->GetFirstVisibleLine();
                                textVisible = dlg->GetDlgItem(CPrompt::IDC_MESSAGE_TEXT)->IsWindowVisible() != FALSE;
                            })
                            .Press(IDCANCEL));
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        prompt.ShowOk(t.message, L"", nullptr, 594, 628);
        EXPECT_EQ(fieldShown, t.field) << t.name;
        EXPECT_EQ(fieldVisible, t.field) << t.name;
        EXPECT_EQ(textVisible, !t.field) << t.name;
        if (t.field) {
            EXPECT_EQ(firstLine, 0) << t.name;
        }
    }
}

// A check label puts the check box under the message; its state is read
// after any ending, and starts as the caller set it.
TEST_F(PromptTest, CheckBox)
{
    {
        CPrompt::ScriptAnswer(0, nullptr, 1);
        CPrompt prompt(L"Veltrano", nullptr, 4, 0);
        EXPECT_EQ(prompt.Show(L"Sure?", 1, L"Do not ask again"), 0);
        EXPECT_EQ(prompt.GetCheckState(), 1);
    }
    {
        bool checkVisible = false;
        int checkTop = 0;
        int messageBottom = 0;
        int initial = -1;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                vl::ui::test::ProcessEvents();
                                CWnd* check = dlg->GetDlgItem(CPrompt::IDC_CHECK);
                                checkVisible = check->IsWindowVisible() != FALSE;
                                initial = static_cast<int>(dlg->IsDlgButtonChecked(CPrompt::IDC_CHECK));
                                checkTop = AsPrompt(dlg)->GetLastLayout().check.top;
                                messageBottom = AsPrompt(dlg)->GetLastLayout().message.bottom;
                            })
                            .Check(CPrompt::IDC_CHECK, BST_UNCHECKED)
                            .Press(IDCANCEL));   // the only button
        CPrompt prompt(L"Low memory", nullptr, 4, 0);
        prompt.SetCheckState(1);
        EXPECT_EQ(prompt.ShowOk(L"Memory is low.", L"Check memory during long work", nullptr, 594, 628), 0);
        EXPECT_TRUE(checkVisible);
        EXPECT_EQ(initial, 1);
        EXPECT_EQ(checkTop, messageBottom);
        EXPECT_EQ(prompt.GetCheckState(), 0);
    }
}

// The auto-close timer ends the prompt as Cancel does.
TEST_F(PromptTest, AutoCloseEndsWithZero)
{
    AnswerNextModal(ModalScript().Keep());
    CPrompt prompt(L"Veltrano", nullptr, 4, 40);
    EXPECT_EQ(prompt.AskTwoChoices(L"Closing by itself", 1, L""), 0);
    ASSERT_FALSE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, 555u);
    EXPECT_EQ(CPrompt::Shown().back().autoCloseMs, 40);
}

// Screens to look at: a question, a text entry and a long message with a
// check box, in portrait and in landscape.
// An ampersand in a message is shown as itself, not taken for a mnemonic
// mark: a message ending in "&" draws differently from the same message
// without it. The point-id refusal with its list of characters and a
// receiver's refusal of a command text are rendered for a look.
TEST_F(PromptTest, AmpersandsInAMessageAreShown)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    auto render = [&](const CString& message, const std::string& name, LPCTSTR title = L"Store Point") {
        const std::string path = folder + "/prompt_" + name + ".png";
        AnswerNextModal(ModalScript()
                            .Run([=](CWnd* dlg) {
                                vl::ui::test::ProcessEvents();
                                EXPECT_TRUE(vl::ui::RenderToPng(dlg, path));
                            })
                            .Press(IDCANCEL));
        CPrompt prompt(title, nullptr, 4, 0);
        prompt.ShowOk(message, L"", nullptr, 594, 628);
        return vl::test::ReadHostFile(path);
    };
    const std::string with = render(L"Refused: ^ &", "ampersand");
    const std::string without = render(L"Refused: ^ ", "no_ampersand");
    ASSERT_FALSE(with.empty());
    EXPECT_NE(with, without);
    render(CString(CLoadStr(15085)), "point_id_characters");
    CString apn;
    apn.Format(CString(CLoadStr(77007)), static_cast<LPCTSTR>(CString(CLoadStr(77005))));
    render(apn, "refused_access_point_name", L"Connect Data Link");
}

TEST_F(PromptTest, RendersAsHandheldScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    struct Screen {
        int cx;
        int cy;
        const char* suffix;
    };
    const Screen screens[] = {{480, 640, "480x640"}, {640, 480, "640x480"}};
    CString report;
    for (int i = 1; i <= 40; ++i)
        report.AppendFormat(L"Point %d: N 5021%03d.412  E 4312%03d.118  Z 102.%03d\n", i, i * 7, i * 3, i * 11);
    for (const Screen& s : screens) {
        vl::ui::SetScreenSize(s.cx, s.cy);
        m_app.SetScreenSize(s.cx, s.cy);
        auto shoot = [&](const char* name) {
            return ModalScript()
                .Run([=](CWnd* dlg) {
                    vl::ui::test::ProcessEvents();
                    EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/prompt_" + name + "_" + s.suffix + ".png"));
                })
                .Press(IDCANCEL);
        };
        {
            AnswerNextModal(shoot("question"));
            CPrompt prompt(L"Delete Points", nullptr, 4, 0);
            prompt.AskTwoChoices(L"Delete the 12 selected points from the project?\n\nThis cannot be undone.", 0,
                                 L"");
        }
        {
            AnswerNextModal(shoot("text"));
            CPrompt prompt(L"New Project", nullptr, 4, 0);
            prompt.AskText(L"Enter the name of the new project:", L"Job 2024-117", 32);
        }
        {
            AnswerNextModal(shoot("long"));
            CPrompt prompt(L"Calculation Report", nullptr, 4, 0);
            prompt.ShowOk(report, L"Show this report after every calculation", nullptr, 594, 628);
        }
    }
}

} // namespace
