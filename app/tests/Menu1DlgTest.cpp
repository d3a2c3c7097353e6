// The menu page dialog: which entry each button shows, the results of the
// ways out, key shortcuts, scrolling, shrinking to fit, and how it looks.
#include "Menu1Dlg.h"

#include "App.h"
#include "Encoding.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "AppDialogTest.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

DWORD g_ticks = 0;
DWORD PinnedTicks() { return g_ticks; }

class Menu1DlgTest : public AppDialogTest {
protected:

    static CMenu1Dlg* Page(CWnd* dlg) { return static_cast<CMenu1Dlg*>(dlg); }

    // Runs the page with fn called once it is shown and laid out; the
    // script then ends the page with Back unless fn ended it.
    static int Run(CMenu1Dlg& page, int keep, std::function<void(CMenu1Dlg*)> fn)
    {
        AnswerNextModal(ModalScript().Run([fn](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            fn(Page(dlg));
        }));
        return page.ShowMenu(keep);
    }

    static void AddEntries(CMenu1Dlg& page, int count)
    {
        for (int i = 0; i < count; ++i)
            page.AddItem(CString(L"Entry ") + CString(std::to_wstring(i + 1).c_str()), 100 + i, 594, i % 3 == 0,
                         1);
    }

};

// The two-column order, row-by-row order and one column; key labels follow
// the entry, not the slot.
TEST_F(Menu1DlgTest, SlotsShowEntriesInTheirOrder)
{
    struct Case {
        const char* name;
        int count;
        int twoColumnOrder;
        int screenHeight;
        int columns;
        std::vector<int> entries;   // entry of each slot
    };
    const std::vector<Case> cases = {
        {"two-column order", 7, 1, 320, 2, {0, 4, 1, 5, 2, 6, 3}},
        {"row by row", 7, 0, 320, 2, {0, 1, 2, 3, 4, 5, 6}},
        {"one column", 5, 1, 640, 1, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen(c.screenHeight == 640 ? 480 : 640, c.screenHeight);
        CMenu1Dlg page;
        AddEntries(page, c.count);
        page.m_TwoColumnOrder = c.twoColumnOrder;
        page.m_KeyShortcuts = 1;
        // Too little height for one column of 7 on a low screen with the
        // taller buttons of the large font.
        if (c.count == 7)
            m_app.m_LargeFont = 1;
        Run(page, 0, [&](CMenu1Dlg* p) {
            CMenu2Dlg* grid = p->GetGrid();
            ASSERT_NE(grid, nullptr);
            grid->LayoutButtons();
            // Two columns put slot 1 beside slot 0, one column under it.
            CRect r0;
            CRect r1;
            grid->GetButton(0)->GetWindowRect(&r0);
            grid->GetButton(1)->GetWindowRect(&r1);
            EXPECT_EQ(r1.left > r0.left ? 2 : 1, c.columns);
            for (int slot = 0; slot < c.count; ++slot) {
                EXPECT_EQ(grid->EntryOfSlot(slot), c.entries[slot]) << "slot " << slot;
                CMenuButton* b = grid->GetButton(slot);
                ASSERT_NE(b, nullptr);
                CString text;
                b->GetWindowText(text);
                EXPECT_EQ(text, p->GetItemText(c.entries[slot]));
                EXPECT_EQ(b->GetKeyLabel(), CString(std::wstring(1, L'1' + c.entries[slot]).c_str()));
            }
        });
        m_app.m_LargeFont = 0;
    }
}

// Keys pick entries through the page; a key beyond the entries and digits
// without the shortcut option do nothing; Escape is Back, F1 is OK.
TEST_F(Menu1DlgTest, KeysPickEntriesOrEndThePage)
{
    struct Case {
        const char* name;
        int count;
        int shortcuts;
        UINT key;
        int result;
        int action;
    };
    const std::vector<Case> cases = {
        {"key 5 picks entry 4", 7, 1, '5', CMenu1Dlg::RESULT_PICKED, 104},
        {"key B picks entry 10", 12, 1, 'B', CMenu1Dlg::RESULT_PICKED, 110},
        {"key 7 beyond five entries", 5, 1, '7', CMenu1Dlg::RESULT_BACK, -1},
        {"digits without shortcuts", 5, 0, '2', CMenu1Dlg::RESULT_BACK, -1},
        {"escape", 3, 1, VK_ESCAPE, CMenu1Dlg::RESULT_BACK, -1},
        {"F1", 3, 1, VK_F1, CMenu1Dlg::RESULT_OK, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenu1Dlg page;
        AddEntries(page, c.count);
        page.m_TwoColumnOrder = 1;
        page.m_KeyShortcuts = c.shortcuts;
        const int result = Run(page, 1, [&](CMenu1Dlg* p) {
            CMenu2Dlg* grid = p->GetGrid();
            ASSERT_NE(grid, nullptr);
            CWnd* target = grid->GetButton(0);
            ASSERT_NE(target, nullptr);
            target->SetFocus();
            vl::ui::test::PressKey(target, c.key);
            vl::ui::test::ProcessEvents();
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(page.GetSelectedAction(), c.action);
    }
}

// A tap on a button picks its entry; the third bottom button gives 99; with
// the keep flag 0 only Back is offered whatever mode the caller set.
TEST_F(Menu1DlgTest, ButtonsAndBottomButtons)
{
    {
        CMenu1Dlg page;
        AddEntries(page, 4);
        page.SetButtonMode(6);
        const int result = Run(page, 0, [](CMenu1Dlg* p) {
            EXPECT_EQ(p->GetButtonMode(), 2);
            ASSERT_NE(p->GetBottomButton(1), nullptr);
            EXPECT_TRUE(p->GetBottomButton(1)->IsWindowVisible());
            CBtn* first = p->GetBottomButton(0);
            EXPECT_TRUE(first == nullptr || !first->IsWindowVisible());
            CMenuButton* b = p->GetGrid()->GetButton(2);
            CRect r;
            b->GetClientRect(&r);
            vl::ui::test::Tap(b, r.CenterPoint());
            vl::ui::test::ProcessEvents();
        });
        EXPECT_EQ(result, CMenu1Dlg::RESULT_PICKED);
        EXPECT_EQ(page.GetSelectedAction(), 102);
        EXPECT_EQ(page.GetGrid(), nullptr);
    }
    {
        CMenu1Dlg page;
        AddEntries(page, 2);
        page.SetButtonMode(4);
        page.SetThirdButton(L"More");
        AnswerNextModal(ModalScript().Press(CKWDialog::IDC_THIRD_BUTTON));
        EXPECT_EQ(page.ShowMenu(1), CMenu1Dlg::RESULT_PICKED);
        EXPECT_EQ(page.GetSelectedAction(), CMenu1Dlg::SELECTION_THIRD_BUTTON);
    }
    {
        // No entries: only the bottom buttons end the page.
        CMenu1Dlg page;
        AnswerNextModal(ModalScript().Press(IDCANCEL));
        EXPECT_EQ(page.ShowMenu(0), CMenu1Dlg::RESULT_BACK);
        EXPECT_EQ(page.GetSelectedAction(), -1);
    }
    {
        CMenu1Dlg page;
        AddEntries(page, CMenu1Dlg::MAX_ITEMS);
        EXPECT_EQ(page.AddItem(L"one too many", 1, 594, 0, 1), -1);
        EXPECT_EQ(page.GetItemCount(), CMenu1Dlg::MAX_ITEMS);
    }
}

// Fifty entries scroll; thumb tracking follows at most every 121 ms; with
// shrink-to-fit the buttons get smaller instead, down to a finger's height.
TEST_F(Menu1DlgTest, ScrollsOrShrinks)
{
    {
        CMenu1Dlg page;
        AddEntries(page, 50);
        Run(page, 0, [](CMenu1Dlg* p) {
            CMenu2Dlg* grid = p->GetGrid();
            grid->LayoutButtons();
            EXPECT_TRUE(grid->IsScrollBarShown());
            grid->SetTickSource(&PinnedTicks);
            g_ticks = 10000;
            grid->OnVScroll(SB_THUMBTRACK, 200, nullptr);
            EXPECT_EQ(grid->GetScrollPosition(), 200);
            g_ticks += 60;
            grid->OnVScroll(SB_THUMBTRACK, 300, nullptr);
            EXPECT_EQ(grid->GetScrollPosition(), 200);   // too soon: ignored
            g_ticks += 121;
            grid->OnVScroll(SB_THUMBTRACK, 300, nullptr);
            EXPECT_EQ(grid->GetScrollPosition(), 300);
            grid->OnVScroll(SB_LINEDOWN, 0, nullptr);
            EXPECT_EQ(grid->GetScrollPosition(), 300 + grid->GetButtonHeight() + 1);
            grid->OnVScroll(SB_THUMBPOSITION, 0, nullptr);
            EXPECT_EQ(grid->GetScrollPosition(), 0);
            // The first button sits at the top, the scroll bar at the right.
            CRect r;
            grid->GetButton(0)->GetWindowRect(&r);
            grid->ScreenToClient(&r);
            EXPECT_EQ(r.top, 1);
        });
    }
    {
        CMenu1Dlg page;
        AddEntries(page, 30);
        page.m_ShrinkToFit = 1;
        Run(page, 0, [](CMenu1Dlg* p) {
            CMenu2Dlg* grid = p->GetGrid();
            grid->LayoutButtons();
            EXPECT_FALSE(grid->IsScrollBarShown());
            EXPECT_LT(grid->GetButtonHeight(), 40);
            CRect last;
            grid->GetButton(29)->GetWindowRect(&last);
            grid->ScreenToClient(&last);
            CRect client;
            grid->GetClientRect(&client);
            EXPECT_LE(last.bottom, client.bottom);
        });
    }
}

// Screens to look at: the language chooser's page in portrait and landscape,
// and a page of entries with sub-menu arrows and key labels.
TEST_F(Menu1DlgTest, RendersAsHandheldScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    const wchar_t* languages[] = {L"English (Default)", L"Chinese Simplified ", L"Chinese Traditional", L"Czech",
                                  L"Dutch", L"French", L"German", L"Greek", L"Hungarian", L"Italian", L"Japanese",
                                  L"Korean", L"Polish", L"Portuguese", L"Russian", L"Slovak", L"Spanish",
                                  L"Swedish", L"Turkish", L"Select a Language Resource File"};
    struct Shot {
        int cx;
        int cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, "480x640"}, Shot{640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        {
            CMenu1Dlg page;
            page.SetTitle(L"Select Language");
            page.SetCancelButton(L"Back", 595, 3153);
            page.m_ShrinkToFit = 1;
            int icon = 3537;
            for (const wchar_t* text : languages)
                page.AddItem(text, 0, icon++ > 3554 ? 3555 : 3537, 0, 1);
            Run(page, 0, [&](CMenu1Dlg* p) {
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(p, folder + "/menu_language_" + s.suffix + ".png"));
            });
        }
        {
            CMenu1Dlg page;
            page.SetTitle(L"Main Menu: Job 2024-117");
            page.SetButtonMode(3);
            page.SetWideFirstButton(1);
            page.SetOkButton(L"Close");
            page.SetCancelButton(L"Back", 595, 3153);
            page.m_TwoColumnOrder = 1;
            page.m_KeyShortcuts = 1;
            const wchar_t* entries[] = {L"Map", L"Settings", L"Survey", L"Calculations", L"Staking",
                                        L"Data", L"Import / Export", L"Connect"};
            int i = 0;
            for (const wchar_t* text : entries) {
                page.AddItem(text, i, i % 2 ? 594 : 595, i > 0 && i < 7, i != 7);
                ++i;
            }
            Run(page, 1, [&](CMenu1Dlg* p) {
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(p, folder + "/menu_page_" + s.suffix + ".png"));
            });
        }
    }
}

} // namespace
