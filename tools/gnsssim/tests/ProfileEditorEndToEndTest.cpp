// The GNSS profile editor through the real program, driven by taps: in a
// new project the surveyor opens the instrument screen from the program's
// menu, chooses the rover and its sample profile and opens the profile
// editor with Configure. On the receiver page the make and model of the
// simulator's OEM4 board are picked (the models named by the board
// generation they speak), COM6 (which the registry maps to the
// board's pseudo-terminal) and 9600 baud, and Connect connects it: the
// status line turns green and the editor closes. Then, from the GNSS task
// menu, the editor again: the antenna page sends the antenna to the board
// when it is chosen and on OK (a typed height alone sends nothing),
// the automatic recording page and the choice of the tolerance set in use
// are shown. Every page rendered at both screen sizes.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "AdminDlg.h"
#include "ControlsList.h"
#include "G2.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "NovatelSim.h"
#include "PageGPSCfgAnt.h"
#include "PageGPSCfgAuto.h"
#include "PageGPSCfgSen.h"
#include "PageGPSCfgTol.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TopoToolbar1.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kEditorCom = 6;
constexpr unsigned kEditorMake = 0x00800000;
constexpr unsigned kEditorModel = 0x00800004;
constexpr int kEditorAntenna = 100;
enum : int { kMenuConnectInstrument = 9, kMenuReceiver = 0, kMenuAntenna = 6, kMenuAutoRecord = 7, kMenuToleranceInUse = 4, kMenuFirstToleranceSet = 1, kTaskConfiguration = 9 };

// The menu page's Close button.
void EditorCloseMenu(CWnd* w)
{
    auto* menu = dynamic_cast<CMenu1Dlg*>(w);
    ASSERT_NE(menu, nullptr);
    TapAsPerson(menu->GetBottomButton(1));
}

size_t EditorCount(const std::vector<std::string>& sent, const std::string& part)
{
    return static_cast<size_t>(
        std::count_if(sent.begin(), sent.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; }));
}

class ProfileEditorDayTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Size() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
};

TEST_P(ProfileEditorDayTest, PickTheReceiverConnectAndSendTheAntenna)
{
    gnsssim::Simulator sim;
    auto board = std::make_shared<gnsssim::NovatelReceiver>();
    sim.SetPeripheral(board);
    const std::string link = vl::test::DeviceRoot() + "/COM6";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kEditorCom, link));

    CVeltranoApp app;
    const std::string size = Size();
    // The start page: the administrator lock opened and the access word
    // typed (the tolerance sets are edited in administrator mode), then a
    // new project.
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapAsPerson(w->GetDlgItem(CDlgStart::IDC_ADMIN_LOCK));
        TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT));
    }));
    int adminAfterWord = -1;
    AnswerNextModal(PersonStep([&app, &adminAfterWord, size](CWnd* w) {
        ASSERT_NE(dynamic_cast<CAdminDlg*>(w), nullptr);
        TypeAsPerson(w, CAdminDlg::IDC_PASSWORD, L"tundra");
        adminAfterWord = app.IsAdminMode(0);
        ReceiverShot(w, "editor_admin_" + size + ".png");
        TapAsPerson(static_cast<CKWDialog*>(w)->GetBottomButton(1));
    }));
    // The project's coordinate system is chosen with it: the board's first
    // fix then needs no question, whenever it comes.
    AnswerProjectNameInUtm32(L"Editor");
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    // The program's menu, Connect Instrument: the instrument screen, where
    // the rover and its sample profile are chosen and Configure tapped.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMenuConnectInstrument); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* chooser = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        TapAsPerson(chooser->GetDlgItem(CInstProfDlg::IDC_ROVER));
        EXPECT_EQ(chooser->GetDialogType(), CInstProfDlg::TYPE_ROVER);
        TapAsPerson(chooser->GetDlgItem(CInstProfDlg::IDC_CONFIGURE));
    }));
    // The editor's menu: the receiver entry.
    AnswerNextModal(PersonStep([size](CWnd* w) {
        ReceiverShot(w, "editor_menu_" + size + ".png");
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMenuReceiver);
    }));
    // The receiver page: make, model, port and rate, then Connect.
    COLORREF before = 0, after = 0;
    CString statusAfter, chosenModel;
    std::vector<CString> modelNames;
    AnswerNextModal(PersonStep([&, size](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgSen*>(w);
        ASSERT_NE(page, nullptr);
        before = page->GetStatusColour();
        ChooseDialogListEntry(page, CPageGPSCfgSen::IDC_MAKE, kEditorMake);
        ChooseDialogListEntry(page, CPageGPSCfgSen::IDC_MODEL, kEditorModel);
        // The make's models say the board generation each speaks.
        auto* models = dynamic_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgSen::IDC_MODEL));
        ASSERT_NE(models, nullptr);
        for (int i = 0; i < models->GetCount(); ++i) {
            CString text;
            models->GetLBText(i, text);
            modelNames.push_back(text);
        }
        models->GetLBText(models->GetCurSel(), chosenModel);
        ChooseDialogListEntry(page, CPageGPSCfgSen::IDC_PORT, kEditorCom);
        ChooseDialogListEntry(page, CPageGPSCfgSen::IDC_BAUD, 9600);
        ReceiverShot(page, "editor_receiver_" + size + ".png");
        TapAsPerson(page->GetBottomButton(0));
        after = page->GetStatusColour();
        statusAfter = page->GetStatusText();
        ReceiverShot(page, "editor_receiver_connected_" + size + ".png");
    }));
    // The wait window while the board is set up.
    AnswerNextModal(ModalScript()
                        .Run([&board](CWnd*) {
                            vl::ui::test::PumpUntil([&] { return board->Commands().size() >= 3; }, 20000);
                        })
                        .Keep());
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    EXPECT_EQ(before, CPageGPSCfgSen::kOffline);
    EXPECT_EQ(after, CPageGPSCfgSen::kOnline);
    EXPECT_EQ(statusAfter, CString(L"Connected"));
    EXPECT_EQ(chosenModel, CString(L"OEM4"));
    EXPECT_NE(std::find(modelNames.begin(), modelNames.end(), CString(L"OEM3")), modelNames.end());
    for (const CString& name : modelNames)
        EXPECT_EQ(name.Find(L"receiver"), -1) << CStringA(name).GetString() << ": no generation named";
    const structProfileG2& profile = *g2->GetConfig()->GetActiveProfile();
    EXPECT_EQ(profile.Model, kEditorModel);
    EXPECT_EQ(profile.Port.Port, kEditorCom);
    EXPECT_EQ(profile.Port.Baud, 9600);
    EXPECT_TRUE(board->WaitForCommand("log versiona once", 1, std::chrono::seconds(5)));

    // The task menu's configuration entry opens the editor again; with the
    // receiver online the antenna page sends what is chosen.
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    const size_t antennaBefore = EditorCount(board->Commands(), "rtkantenna");
    size_t antennaAfterChoice = 0;
    std::vector<int> menuActions;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kTaskConfiguration); }));
    AnswerNextModal(PersonStep([&menuActions](CWnd* w) {
        auto* menu = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(menu, nullptr);
        for (int e = 0; e < menu->GetItemCount(); ++e)
            menuActions.push_back(menu->GetItemAction(e));
        TapMenuEntry(menu, kMenuAntenna);
    }));
    AnswerNextModal(PersonStep([&, size](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgAnt*>(w);
        ASSERT_NE(page, nullptr);
        TypeAsPerson(page, CPageGPSCfgAnt::IDC_HEIGHT, L"1.800");
        // The board's one antenna is the user-defined one: its measuring
        // point is described, not listed.
        EXPECT_TRUE(page->GetDlgItem(CPageGPSCfgAnt::IDC_DESCRIPTION)->IsWindowVisible());
        ChooseDialogListEntry(page, CPageGPSCfgAnt::IDC_ANTENNA, kEditorAntenna);
        board->WaitForCommand("rtkantenna", static_cast<int>(antennaBefore) + 1, std::chrono::seconds(5));
        antennaAfterChoice = EditorCount(board->Commands(), "rtkantenna");
        ReceiverShot(page, "editor_antenna_" + size + ".png");
        TapAsPerson(page->GetBottomButton(0));
    }));
    // The first tolerance set, open in administrator mode: its page, left
    // with its button (checked and saved).
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMenuFirstToleranceSet); }));
    bool tolerancePage = false;
    AnswerNextModal(PersonStep([&tolerancePage, size](CWnd* w) {
        tolerancePage = dynamic_cast<CPageGPSCfgTol*>(w) != nullptr;
        ASSERT_TRUE(tolerancePage);
        ReceiverShot(w, "editor_tolerance_set_" + size + ".png");
        TapAsPerson(static_cast<CKWDialog*>(w)->GetBottomButton(0));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CMenu1Dlg*>(w), nullptr);
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMenuAutoRecord);
    }));
    AnswerNextModal(PersonStep([size](CWnd* w) {
        CString caption;
        w->GetWindowText(caption);
        ASSERT_NE(dynamic_cast<CPageGPSCfgAuto*>(w), nullptr) << typeid(*w).name() << " " << CStringA(caption).GetString();
        ReceiverShot(w, "editor_autorecord_" + size + ".png");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    // The quick choice of the tolerance set in use, left without a pick.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMenuToleranceInUse); }));
    AnswerNextModal(PersonStep([size](CWnd* w) {
        ReceiverShot(w, "editor_tolerance_choice_" + size + ".png");
        EditorCloseMenu(w);
    }));
    AnswerNextModal(PersonStep([](CWnd* w) { EditorCloseMenu(w); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    EXPECT_EQ(adminAfterWord, 1) << "the access word did not open administrator mode";
    EXPECT_TRUE(tolerancePage) << "the tolerance set entry opened no page";
    EXPECT_EQ(std::find(menuActions.begin(), menuActions.end(), kMenuReceiver), menuActions.end())
        << "the receiver entry is offered while the receiver is online";
    EXPECT_EQ(antennaAfterChoice, antennaBefore + 1) << "choosing the measuring point sent no antenna";
    EXPECT_TRUE(board->WaitForCommand("rtkantenna", static_cast<int>(antennaBefore) + 2, std::chrono::seconds(5)))
        << "OK sent no antenna";
    EXPECT_NEAR(profile.Antenna.Height, 1.8, 1e-9);
    EXPECT_EQ(profile.Antenna.Model, kEditorAntenna);
    EXPECT_EQ(profile.Antenna.ModelOffset, 0);

    // The disconnect from the task menu.
    ASSERT_TRUE(DisconnectByTaskMenu(bar, 5000));
    EXPECT_EQ(g2->IsConnected(), 0);
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProfileEditorDayTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
