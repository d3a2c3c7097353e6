// The GNSS task menu of a connected receiver: the items each model and
// profile gives, picked by taps as a person does, and the position-rate
// page.
#include "../../tests/G2ManagerTestSupport.h"
#include "G2DialogHostTestSupport.h"
#include "G2TaskMenu.h"
#include "GPSDlgDatumInfo.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the GNSS task menu at two levels: the item lists that CG2TaskMenu builds from profile,
// model and driver settings, and the whole menu run through ShowTaskMenu with scripted taps. The
// list tests compare action numbers in display order. The tap tests queue their modal answers
// first, because ShowTaskMenu returns only after the dialogs have ended, and then look at the
// modal log, the prompts and the fake driver. The settings are shared fixture state, so each case
// sets what it depends on before it builds or opens a menu.
class G2TaskMenuTest : public g2test::ManagerFixture<gnssdialogtest::HostedDialogs<g2test::ManagerServices>> {};

// Taps the task menu's button of the entry with the action, as a person
// picks it.
void TapTaskEntry(CMenu1Dlg* page, int action)
{
    // A fatal assertion here leaves only this helper; the calling test or script carries on.
    ASSERT_NE(page, nullptr);
    CMenu2Dlg* grid = page->GetGrid();
    ASSERT_NE(grid, nullptr);
    // The buttons are laid out before one is looked up, since the tap goes to the button of a slot
    // and not to an entry index.
    grid->LayoutButtons();
    for (int e = 0; e < page->GetItemCount(); ++e)
        if (page->GetItemAction(e) == action) {
            // SlotOfEntry translates the entry's index into its place in the grid; the two
            // numberings need not agree.
            vl::ui::test::Tap(grid->GetButton(grid->SlotOfEntry(e)), POINT{20, 10});
            return;
        }
    // Reached only when no entry carries the action. The failure is recorded without a tap, so the
    // page is left as it was.
    ADD_FAILURE() << "no task with action " << action;
}


// The task menu's items over model flags, kinds and the driver's answers.
TEST_F(G2TaskMenuTest, TaskMenuItemsFollowTheModel)
{
    Connect();
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<int> actions;
    };
    // Each setup changes only what differs from the plain rover, whose list is the baseline. The
    // captured references reach the live fixture, so a setup takes effect when it is called in the
    // loop, not when the table is built.
    const Case cases[] = {
        {"plain rover", [] {}, {9, 0, 1, 2, 3, 25, 11}},
        {"reference with RTK reset and services",
         [&] {
             // Mode 16 in place of the loop's 4 makes this a reference: actions 3 and 25 of the
             // plain rover are absent from the expected list.
             Profile().Mode = 16;
             Model().LinkModes = 0x200 | 0x1000;
             m_driver.canResetRtk = 1;
             m_driver.SetServiceFlag(1);
         },
         {9, 0, 1, 2, 11}},
        {"rover with RTK reset and L-band",
         [&] {
             Model().LinkModes = 0x200;
             m_driver.canResetRtk = 1;
             m_driver.SetServiceFlag(1);
             m_driver.configurable = 1;
         },
         {9, 0, 8, 1, 2, 3, 25, 12, 21, 14, 5, 11}},
        {"basic satellite service, static init",
         [&] {
             Profile().Model = 0x00800008;
             Model().LinkModes = 0x20;
             Profile().OmniSTAR.Mode = 4;
             m_driver.SetServiceFlag(1);
         },
         {9, 0, 1, 2, 3, 25, 35, 22, 5, 6, 11}},
        {"quick start known",
         [&] {
             // This case and the next share the link mode and the service flag and differ only in
             // the driver's quick start answer. With "2" the list has 16 and 17 after 15; without
             // an answer it has 5 there instead.
             Model().LinkModes = 0x800;
             m_driver.SetServiceFlag(1);
             m_driver.quickStart = L"2";
         },
         {9, 0, 1, 2, 3, 25, 36, 15, 16, 17, 11}},
        {"quick start unknown",
         [&] {
             Model().LinkModes = 0x800;
             m_driver.SetServiceFlag(1);
         },
         {9, 0, 1, 2, 3, 25, 36, 15, 5, 11}},
        {"model options and tools",
         [&] {
             // Together these settings add nine actions to the plain rover's: 4 between 3 and 25,
             // and 38, 29, 26, 18, 27, 24, 31 and 40 between 25 and 11.
             Profile().Model = 0x80010002;
             Model().LinkModes = 0x10000;
             Model().NmeaSentences = 1;
             Model().TerminalAvailable = 1;
             Model().LogFormats = 4;
             m_driver.tilt = 1;
         },
         {9, 0, 1, 2, 3, 4, 25, 38, 29, 26, 18, 27, 24, 31, 40, 11}},
        {"switch to total station", [&] { m_services.variant[0] = m_services.variant[1] = 1; }, {9, 0, 1, 2, 3, 25, 20}},
        {"demo kind without rates", [&] { Profile().Mode = 32; Model().UpdateRates = 0; }, {9, 0, 1, 2, 3, 11}},
    };
    for (const Case& c : cases) {
        // The order matters: the profile is reset first because the model entry is looked up by
        // its Model value, and the setup runs last so that its changes are not overwritten. A
        // setup that changes Profile().Model does not repeat the lookup; it sets the model fields
        // it needs itself.
        Profile() = structProfileG2();
        Profile().Mode = 4;
        Model() = CGPSConfig::LookupModel(Profile().Model);
        m_driver.ResetAnswers();
        m_services.variant[0] = m_services.variant[1] = 0;
        c.setup();
        std::vector<int> actions;
        for (const CG2TaskMenu::TaskItem& item : CG2TaskMenu(*m_g2).BuildTaskItems()) {
            actions.push_back(item.action);
            EXPECT_FALSE(item.text.IsEmpty()) << c.name << " action " << item.action;
        }
        // Comparing the vectors checks the order as well as the set of actions.
        EXPECT_EQ(actions, c.actions) << c.name;
    }
}

// The task menu as a person sees it at both screen sizes (rendered for a
// look), picked by taps: its disconnect item ends the connection; a silent
// receiver disconnects and opens the instrument dialog instead.
TEST_F(G2TaskMenuTest, TaskMenuByTaps)
{
    Model().LinkModes = 0x200;
    m_driver.canResetRtk = 1;
    m_driver.configurable = 1;
    m_driver.SetServiceFlag(1);
    Connect();
    // Set again because connecting selects the model entry anew. The list expected below is the
    // one of the "rover with RTK reset and L-band" case.
    Model().LinkModes = 0x200;
    for (const auto& [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(w, h);
        std::vector<int> shown;
        // The script is queued before the menu opens and runs while it is up. The init-captures
        // copy w and h because C++17 does not let a lambda capture structured bindings directly.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&, w = w, h = h](CWnd* wnd) {
            vl::ui::test::ProcessEvents();
            auto* page = dynamic_cast<CMenu1Dlg*>(wnd);
            ASSERT_NE(page, nullptr);
            for (int e = 0; e < page->GetItemCount(); ++e)
                shown.push_back(page->GetItemAction(e));
            const std::string dir = vl::test::BuildDir() + "/shots";
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(vl::ui::RenderToPng(wnd, dir + "/gnss_taskmenu_" + std::to_string(w) + "x" +
                                                     std::to_string(h) + ".png"));
            TapTaskEntry(page, 2);
        }));
        // Cleared just before the menu opens, so the last log entry afterwards is the dialog that
        // action 2 brought up.
        vl::ui::test::ClearModalLog();
        m_g2->ShowTaskMenu();
        EXPECT_EQ(shown, (std::vector<int>{9, 0, 8, 1, 2, 3, 25, 12, 21, 14, 5, 11}));
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, static_cast<UINT>(CGPSDlgDatumInfo::IDD))
            << "the position information opened";
    }
    vl::ui::SetScreenSize(480, 640);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([](CWnd* wnd) {
        vl::ui::test::ProcessEvents();
        TapTaskEntry(dynamic_cast<CMenu1Dlg*>(wnd), 11);
    }));
    m_g2->ShowTaskMenu();
    EXPECT_EQ(m_g2->IsConnected(), 0);
    EXPECT_EQ(m_driver.shutdowns, 1);

    // The menu's disconnect item has just ended the connection, so a new one is needed. No menu
    // answer is queued this time, as the silent receiver leads to the instrument dialog.
    Connect();
    m_driver.alive = 0;
    m_g2->ShowTaskMenu();
    EXPECT_EQ(m_g2->IsConnected(), 0);
    EXPECT_EQ(m_services.instrumentDialogs, 1);
}

// The position-rate page: the rates the model offers, the profile's rate
// marked. Picked by taps, "10 Hz" shows its staking-only notice while the
// old rate still holds, then the receiver's output restarts at 10 Hz; "5
// Hz" has its own notice and "1 Hz" none.
TEST_F(G2TaskMenuTest, PositionRatePage)
{
    // Each set bit offers the rate value equal to that bit: 0x5 is 1 + 4, so the page lists 1 and
    // 4. In the last row only 8 is offered while the profile holds 1, so nothing is marked.
    const struct {
        int bits, rate;
        std::vector<int> values;
        std::vector<int> marked;
    } cases[] = {
        {0xF, 8, {1, 2, 4, 8}, {8}},
        {0xF, 4, {1, 2, 4, 8}, {4}},
        {0x5, 1, {1, 4}, {1}},
        {0x8, 1, {8}, {}},
    };
    for (const auto& c : cases) {
        Model().UpdateRates = c.bits;
        Profile().PositionUpdateRate = c.rate;
        std::vector<int> values, marked;
        for (const CG2TaskMenu::TaskItem& item : CG2TaskMenu(*m_g2).BuildRateItems()) {
            values.push_back(item.action);
            // Icon 594 marks the profile's current rate; the other items must carry 561.
            if (item.icon == 594)
                marked.push_back(item.action);
            else
                EXPECT_EQ(item.icon, 561) << item.action;
        }
        EXPECT_EQ(values, c.values) << c.bits << " " << c.rate;
        EXPECT_EQ(marked, c.marked) << c.bits << " " << c.rate;
    }

    Connect();
    Model().UpdateRates = 0xF;   // the connection selects the profile's model entry anew
    const CString notice10 = L"The selection of the 10 Hz position update rate will only apply to staking "
                             L"information. Other position updates will occur at 1 Hz.";
    // The picks are the page's rate values and not hertz: 8 is the "10 Hz" item and 4 the "5 Hz"
    // one.
    const struct {
        int pick;
        CString notice;   // empty: none
    } picks[] = {{8, notice10}, {4, CString(CLoadStr(16553))}, {1, CString()}};
    for (const auto& p : picks) {
        // Starting from 2, which is none of the picks, makes each pick a real change, and clearing
        // restartedAt keeps an earlier pass from satisfying the check below.
        Profile().PositionUpdateRate = 2;
        m_driver.restartedAt = 0;
        // Answers are used in the order they are queued: the task menu, then the rate page, then
        // the notice if one is expected.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapTaskEntry(dynamic_cast<CMenu1Dlg*>(w), 25);
        }));
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapTaskEntry(dynamic_cast<CMenu1Dlg*>(w), p.pick);
        }));
        // Stays -1 if the notice script never runs, which fails the comparison with 2 below.
        int rateAtNotice = -1;
        if (!p.notice.IsEmpty())
            vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                              .Run([&](CWnd*) { rateAtNotice = Profile().PositionUpdateRate; })
                                              .End(IDOK));
        // The prompt list grows across passes, so the check is on the difference: one more with a
        // notice, none without.
        const size_t shownBefore = CPrompt::Shown().size();
        m_g2->ShowTaskMenu();
        // A leftover answer would mean that an expected dialog never opened, and it would be taken
        // by the next pass.
        EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u) << p.pick;
        if (p.notice.IsEmpty()) {
            EXPECT_EQ(CPrompt::Shown().size(), shownBefore) << p.pick;
        } else {
            ASSERT_EQ(CPrompt::Shown().size(), shownBefore + 1) << p.pick;
            EXPECT_EQ(CPrompt::Shown().back().message, p.notice);
            EXPECT_EQ(rateAtNotice, 2) << "the rate changed before the notice";
        }
        EXPECT_EQ(Profile().PositionUpdateRate, p.pick);
        EXPECT_EQ(m_driver.restartedAt.load(), p.pick);
    }
}

} // namespace
