// The EDM pop-up list: the model's modes offered by kind, the current one
// marked, how it looks on both screens, and a tap that picks a mode.
#include "../../foundation/tests/FoundationTestApp.h"
#include "LangbaseTestSupport.h"
#include "Menu1Dlg.h"
#include "Controls.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2Host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Counts the calls of SaveSettings, so a test can tell a pick (one save) from a menu closed
// without one (no save).
class SavingHost : public T2Host {
public:
    void SaveSettings() override { ++saves; }
    int saves = 0;
};

class EdmModeMenu : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        Screen(480, 640);
        // SetT2Host hands back the host installed before, and TearDown puts it back. The host set
        // here is a member of the fixture and dies with it, so it must not stay installed.
        m_previousHost = SetT2Host(&m_host);
        m_t2.LoadResourceData(m_library.get());
        m_t2.ApplySelectedProfile(1);
        m_t2.AddProfile(L"Site");
        m_t2.SelectModel(0x10001, 1);
        m_t2.GetProfile()->Model = 0x10001;
    }
    void TearDown() override
    {
        SetT2Host(m_previousHost);
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    // The size is kept in two places, the UI layer and the app. Both change together here, or the
    // menu could be laid out for one screen and drawn for the other.
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    static CMenu1Dlg* Page(CWnd* dlg) { return static_cast<CMenu1Dlg*>(dlg); }
    // Takes the entry's index and maps it to a grid slot, as the two need not be equal. A failed
    // ASSERT leaves only this helper, not the test that called it.
    static void TapItem(CWnd* dlg, int entry)
    {
        vl::ui::test::ProcessEvents();
        CMenuButton* button = Page(dlg)->GetGrid()->GetButton(Page(dlg)->GetGrid()->SlotOfEntry(entry));
        ASSERT_NE(button, nullptr);
        CRect r;
        button->GetClientRect(&r);
        vl::ui::test::Tap(button, r.CenterPoint());
        vl::ui::test::ProcessEvents();
    }

    CFoundationTestApp m_app;
    SavingHost m_host;
    T2Host* m_previousHost = nullptr;
    // Declared last, so it is destroyed first, while the app and the host are still alive.
    T2 m_t2;
};

} // namespace

// Prism modes, reflectorless modes or both; the current mode carries the
// tick, the others the target icon.
TEST_F(EdmModeMenu, OffersTheModesOfTheKindsAsked)
{
    const InstrumentModelRecord& model = m_t2.GetModelRecord();
    m_t2.GetProfile()->EdmModeIndex = 2;
    for (int prism : {0, 1}) {
        for (int reflectorless : {0, 1}) {
            std::vector<int> expected;
            // The list ends at the first empty LongName or at kEdmModeCount. A mode follows the
            // reflectorless flag only when IsReflectorless is exactly 1; other values count as
            // prism. With both flags 0 the expected list is empty.
            for (int i = 0; i < kEdmModeCount && model.EdmModes[i].LongName[0] != 0; ++i)
                if (model.EdmModes[i].IsReflectorless == 1 ? reflectorless : prism)
                    expected.push_back(i);
            std::vector<int> offered;
            // The script has to be queued before ShowEdmModeMenu, because that call is modal and
            // the steps run inside it.
            AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
                for (int e = 0; e < Page(dlg)->GetItemCount(); ++e) {
                    // The action is the mode's index in EdmModes, not the row, so it stays right
                    // when one kind is filtered out and the rows move up.
                    const int action = Page(dlg)->GetItemAction(e);
                    offered.push_back(action);
                    EXPECT_EQ(Page(dlg)->GetItemText(e), CString(model.EdmModes[action].LongName));
                    EXPECT_EQ(Page(dlg)->GetItemIcon(e), action == 2 ? 594 : 561);
                }
                static_cast<CDialog*>(dlg)->EndDialog(CMenu1Dlg::RESULT_BACK);
            }));
            m_t2.ShowEdmModeMenu(prism, reflectorless);
            EXPECT_EQ(offered, expected) << prism << reflectorless;
        }
    }
    EXPECT_EQ(m_t2.GetProfile()->EdmModeIndex, 2);   // closed without a pick: nothing changes
    EXPECT_EQ(m_host.saves, 0);
}

TEST_F(EdmModeMenu, LooksFinishedOnBothScreensAndATapPicksAMode)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    struct Shot {
        int cx, cy;
        const char* suffix;
    };
    int saves = 0;
    for (const Shot& s : {Shot {480, 640, "480x640"}, Shot {640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        // Starts both passes from mode 0, so the pick has to change the index again on the second
        // screen.
        m_t2.GetProfile()->EdmModeIndex = 0;
        const std::string file = folder + "/ts_edm_mode_menu_" + s.suffix + ".png";
        int picked = -1;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, file));
            ASSERT_GE(Page(dlg)->GetItemCount(), 3);
            // Read before the tap, while the menu is certain to be open.
            picked = Page(dlg)->GetItemAction(2);
            TapItem(dlg, 2);
        }));
        m_t2.ShowEdmModeMenu(1, 1);
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(m_t2.GetEdmModeIndex(), picked);
        // The host is not reset between the passes, so the expected count climbs: 1 after the
        // first screen, 2 after the second.
        EXPECT_EQ(m_host.saves, ++saves);
    }
}
