// The dialogs of the GNSS manager's measuring commands, held by its dialog
// host: each command opens its dialog, the reference dialogs stay open
// modeless and the averaging one is fed fixes.
#include "../../tests/G2ManagerTestSupport.h"
#include "G2DialogHost.h"
#include "G2DialogHostTestSupport.h"
#include "GPSDlgRefAuto.h"
#include "GPSDlgRefKnown.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class G2CommandDialogsTest
    : public g2test::ManagerFixture<gnssdialogtest::HostedDialogs<g2test::ManagerServices>> {
protected:
    CG2DialogHost& Host() { return CG2DialogHost::Of(*m_g2); }
};

// Each measure mode opens its dialog (nobody answers the modal ones, which
// end as cancelled); unknown modes do nothing; without a connection nothing
// runs and the result is 1.
TEST_F(G2CommandDialogsTest, CommandsOpenTheirDialogs)
{
    vl::ui::test::ClearModalLog();
    EXPECT_EQ(m_g2->ExecuteCommand(16), 1);
    EXPECT_TRUE(NoModalOpened());
    Connect();
    struct Case {
        int mode;
        const char* dialog;   // "measure", "offset": the measuring or offset dialog
        int result;
    };
    const Case cases[] = {
        {16, "measure", 0}, {33, "measure", 0}, {41, "measure", 0},
        {36, "offset", 0},  {37, nullptr, 1}, {42, "known", 1},
        {43, "averaged", 1}, {44, "averaged", 1},   {99, nullptr, 1},
    };
    for (const Case& c : cases) {
        vl::ui::test::ClearModalLog();
        EXPECT_EQ(m_g2->ExecuteCommand(c.mode), c.result) << c.mode;
        if (c.dialog && (std::string(c.dialog) == "measure" || std::string(c.dialog) == "offset")) {
            // Nobody answers the measuring or offset dialog: it ends as cancelled.
            const bool offset = std::string(c.dialog) == "offset";
            ASSERT_FALSE(vl::ui::test::ModalLog().empty()) << c.mode;
            const UINT shown = vl::ui::test::ModalLog().back().templateId;
            EXPECT_TRUE(shown == (offset ? 3233u : 3038u) || shown == (offset ? 3473u : 3039u))
                << c.mode << " " << shown;
        } else if (c.dialog && std::string(c.dialog) == "known") {
            // The reference dialogs run without a modal loop and stay.
            ASSERT_NE(Host().GetReferenceKnownDialog(), nullptr);
            EXPECT_TRUE(Host().GetReferenceKnownDialog()->IsWindowVisible());
        } else if (c.dialog) {
            ASSERT_NE(Host().GetReferenceAutoDialog(), nullptr) << c.mode;
            EXPECT_TRUE(Host().GetReferenceAutoDialog()->IsWindowVisible());
            EXPECT_EQ(Host().GetReferenceAutoDialog()->GetVariant(), c.mode == 44 ? 1 : 0);
            EXPECT_EQ(m_g2->m_ReferenceDialogFeed.load(), 1) << "averaging runs";
        } else {
            EXPECT_TRUE(NoModalOpened()) << c.mode;
        }
        EXPECT_EQ(m_g2->m_MeasurementRunning.load(), 0) << c.mode;
    }
    // Mode 27 without a picked point starts picking and measures nothing.
    vl::ui::test::ClearModalLog();
    EXPECT_EQ(m_g2->ExecuteCommand(27), 1);
    EXPECT_TRUE(NoModalOpened());
}

} // namespace
