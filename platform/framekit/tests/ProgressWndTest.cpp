// The progress window: position and step, cancel through the button or
// Escape, and how it looks.
#include "ProgressWnd.h"

#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ProgressWndTest, PositionStaysInTheRange)
{
    CProgressWnd progress(nullptr, L"Loading Points", FALSE, FALSE);
    ASSERT_NE(progress.GetSafeHwnd(), nullptr);
    progress.SetRange(0, 14, 1);
    struct Step {
        const char* what;
        int (*act)(CProgressWnd&);
        int pos;
    };
    // The rows run in order on one window, so each expected position starts from the row above: 0
    // steps to 1, an offset of 5 gives 6, SetPos(20) stops at 14, SetPos(-3) stops at 0, and a
    // step of 5 then gives 5. Moving a row changes the numbers of those after it.
    const Step steps[] = {
        {"step", [](CProgressWnd& p) { return p.StepIt(); }, 1},
        {"offset", [](CProgressWnd& p) { return p.OffsetPos(5); }, 6},
        {"past the end", [](CProgressWnd& p) { return p.SetPos(20); }, 14},
        {"step at the end", [](CProgressWnd& p) { return p.StepIt(); }, 14},
        {"before the start", [](CProgressWnd& p) { return p.SetPos(-3); }, 0},
        {"step of 5", [](CProgressWnd& p) {
             p.SetStep(5);
             return p.StepIt();
         },
         5},
    };
    for (const Step& s : steps) {
        s.act(progress);
        EXPECT_EQ(progress.GetPos(), s.pos) << s.what;
        // The bar control holds a position of its own, so it is read next to the window's: a value
        // limited in one but not in the other would show here.
        auto* bar = static_cast<CProgressCtrl*>(progress.GetDlgItem(CProgressWnd::IDC_PROGRESS_BAR));
        EXPECT_EQ(bar->GetPos(), s.pos) << s.what;
    }
    progress.SetText(L"Reading %d records", 42);
    EXPECT_EQ(progress.GetText(), CString(L"Reading 42 records"));
    progress.Clear();
    EXPECT_EQ(progress.GetPos(), 0);
    EXPECT_TRUE(progress.GetText().IsEmpty());
}

// PeekAndPump answers 1 once the Cancel button was tapped or Escape pressed,
// and only when the window offers Cancel.
TEST(ProgressWndTest, CancelByButtonOrEscape)
{
    struct Case {
        const char* name;
        BOOL offerCancel;
        UINT message;   // WM_COMMAND: the button; WM_KEYDOWN: Escape
        BOOL escapeCancels;
        int expected;
    };
    const Case cases[] = {
        {"button", TRUE, WM_COMMAND, TRUE, 1},
        {"escape", TRUE, WM_KEYDOWN, TRUE, 1},
        {"escape not allowed", TRUE, WM_KEYDOWN, FALSE, 0},
        {"no cancel offered", FALSE, WM_KEYDOWN, TRUE, 0},
    };
    for (const Case& t : cases) {
        CProgressWnd progress(nullptr, L"Deleting Points", FALSE, t.offerCancel);
        // Asked before any input is posted, so that a 1 further down can only come from the posted
        // message.
        EXPECT_EQ(progress.PeekAndPump(t.escapeCancels), 0) << t.name;
        CWnd* button = progress.GetDlgItem(CProgressWnd::IDC_PROGRESS_CANCEL);
        EXPECT_EQ(button->IsWindowVisible() != FALSE, t.offerCancel != FALSE) << t.name;
        // Posted, not sent: the message waits in the queue until PeekAndPump takes it out. For the
        // button it is built as a click would build it, with the control id in the low word,
        // BN_CLICKED in the high word and the button's handle in lParam.
        if (t.message == WM_COMMAND)
            progress.PostMessage(WM_COMMAND, MAKELONG(CProgressWnd::IDC_PROGRESS_CANCEL, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
        else
            progress.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(progress.PeekAndPump(t.escapeCancels), t.expected) << t.name;
        EXPECT_EQ(progress.Cancelled(), t.expected) << t.name;
        // Clear must also drop a cancel, or the two rows that expect 1 would still answer 1 in the
        // next call.
        progress.Clear();
        EXPECT_EQ(progress.PeekAndPump(t.escapeCancels), 0) << t.name;
    }
}

TEST(ProgressWndTest, RendersOverTheScreen)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    CProgressWnd progress(nullptr, L"Processing Raw File", TRUE, TRUE);
    progress.SetRange(0, 100, 5);
    progress.SetPos(45);
    progress.SetText(L"Recomputing points from %d raw records", 1250);
    progress.PeekAndPump();
    progress.UpdateWindow();
    // The picture is written but compared with nothing; the test only checks that rendering and
    // saving succeed.
    EXPECT_TRUE(vl::ui::RenderToPng(&progress, folder + "/progress.png"));
}

} // namespace
