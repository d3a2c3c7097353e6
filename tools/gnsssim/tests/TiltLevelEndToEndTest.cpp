// The tilt settings of a rover with a tilt sensor, through the real program
// only: the simulator's Qelmor tilt model on a pseudo-terminal, connected on
// the instrument screen; the GNSS task menu's level entry opens the tilt and
// level dialog on its bubble page, whose settings page is edited by taps and
// keys (tilt rejection on, its limit typed) and closed, which saves the
// settings file and returns to the bubble page; both pages rendered.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/OptionTreeTaps.h"
#include "G2.h"
#include "GPSConfig.h"
#include "KWDialog.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "QelmorSim.h"
#include "SysMetrics.h"
#include "TiltDialogPause.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "QelmorRoverSteps.h"
#include "ReceiverProjectSteps.h"
#include "TiltPauseLayoutTest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kTiltLevelCom = 8;
constexpr int kLevelTaskAction = 40;
// The tilt and level dialog as a person sees it: its templates, the
// settings button of the bubble page and the settings page's tree.
enum : UINT { kLevelTemplate = 3041, kLevelTemplateLandscape = 140 };
enum : int { kLevelSettingsButton = 1151, kLevelTree = 2578 };

COptionTreeItem* TiltRowLabelled(COptionTree& tree, LPCTSTR label)
{
    COptionTreeItem* group = tree.GetRootItem()->GetChild();
    for (COptionTreeItem* row = group ? group->GetChild() : nullptr; row; row = row->GetNextSibling())
        if (row->GetLabelText() == CString(label))
            return row;
    return nullptr;
}

class TiltLevelDayTest : public TiltPauseLayoutTest {};

TEST_P(TiltLevelDayTest, LevelEntryOpensTheDialogAndTheSettingsAreSaved)
{
    gnsssim::Simulator sim;
    std::shared_ptr<gnsssim::QelmorReceiver> receiver;
    ASSERT_NO_FATAL_FAILURE(PlugQelmorRover(sim, kTiltLevelCom, gnsssim::QelmorReceiver::Family::Packet, true,
                                            gnsssim::kQelmorTiltModelId, &receiver));

    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"Tilt");
    AnswerOtherInstrument(gnsssim::kQelmorProfileName, "tilt_level_chooser_" + Size() + ".png");
    AnswerNextModal(ModalScript()
                        .Run([&receiver](CWnd*) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    ASSERT_EQ(g2->GetDriver()->IsTiltAvailable(), 1) << "the profile is not the tilt model's";
    g2->GetConfig()->ChangeActiveProfile([](structProfileG2& p) {
        p.Tilt.TiltReject = 0;
        p.Tilt.TiltRejectValue = 0.5;
    });

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    bool backOnBubble = false;
    bool opened = false;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kLevelTaskAction, L"Level Bubble"); }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CKWDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        opened = true;
        CWnd* settingsButton = dialog->GetDlgItem(kLevelSettingsButton);
        auto* tree = dynamic_cast<COptionTree*>(dialog->GetDlgItem(kLevelTree));
        ASSERT_NE(settingsButton, nullptr) << "not the tilt and level dialog";
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(settingsButton->IsWindowVisible()) << "the tilt model calibrates: the bubble page first";
        EXPECT_FALSE(tree->IsWindowVisible());
        ReceiverShot(dialog, "tilt_level_day_bubble_" + Size() + ".png");
        TapAsPerson(settingsButton);
        vl::ui::test::ProcessEvents();
        ASSERT_TRUE(tree->IsWindowVisible());
        EXPECT_FALSE(settingsButton->IsWindowVisible());

        // Tilt Rejection: its box ticked by a tap.
        auto* reject = dynamic_cast<COptionTreeItemCheckBox*>(TiltRowLabelled(*tree, L"Tilt Rejection"));
        ASSERT_FALSE(reject->GetCheck());
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(*tree, reject));
        ASSERT_TRUE(reject->GetCheck());
        // The ticked box opens the limit.
        auto* limit = dynamic_cast<COptionTreeItemEdit*>(TiltRowLabelled(*tree, L"Tilt Rejection (Deg)"));
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(*tree, limit));
        EXPECT_FALSE(limit->IsReadOnly()) << "rejection on opens its limit";
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(*tree, limit, L"1.5"));
        ReceiverShot(dialog, "tilt_level_day_settings_" + Size() + ".png");
        TapAsPerson(dialog->GetBottomButton(1));
        backOnBubble = settingsButton->IsWindowVisible() && !tree->IsWindowVisible();
        if (dialog->IsWindowVisible())
            TapAsPerson(dialog->GetBottomButton(1));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(backOnBubble) << "saved and back on the bubble page";
    const std::vector<vl::ui::test::ModalRecord>& log = vl::ui::test::ModalLog();
    // The dialog of the screen's orientation was run. The project is in
    // UTM 32, where the simulator stands, so the first fix brings no
    // coordinate-system notice that could come before the menu's dialog.
    const UINT expected = GetParam().first > GetParam().second ? kLevelTemplateLandscape : kLevelTemplate;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [expected](const vl::ui::test::ModalRecord& r) { return r.templateId == expected; }));
    EXPECT_EQ(g2->GetConfig()->GetActiveProfile()->Tilt.TiltReject, 1);
    EXPECT_DOUBLE_EQ(g2->GetConfig()->GetActiveProfile()->Tilt.TiltRejectValue, 1.5);
    std::ifstream settingsFile(vl::test::DeviceRoot() + "/Programs/Veltrano/Settings.xml");
    const std::string settings((std::istreambuf_iterator<char>(settingsFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("<TiltRejectValue>1.500000000000</TiltRejectValue>"), std::string::npos)
        << "the settings file keeps the limit";

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiltLevelDayTest,
                         ::testing::Values(std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}));

} // namespace
