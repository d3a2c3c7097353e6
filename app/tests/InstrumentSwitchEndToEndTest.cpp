// The instrument let go from the menu in a project whose total station was
// connected on an earlier day, through the running program against the
// simulators, by taps: the first day "tssim --com 3" connected to a new
// project; the next day the program started again on the project with
// "gnsssim --com 4" beside it, the rover connected from the instrument
// dialog, then Menu, Disconnect Instrument lets the receiver go and the menu
// offers Connect again.
#include "CoordSysByTaps.h"
#include "DictionaryTestSupport.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "G2.h"
#include "G2Base.h"
#include "GeoSelectDlg.h"
#include "GridCtrl.h"
#include "InstProfDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SimulatorProcess.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WinRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;

void IsTap(CWnd* dlg, int id)
{
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->GetDlgItem(id), nullptr);
    TapAsPerson(dlg->GetDlgItem(id));
}

// The main menu's entries by action, as the menu shows them.
std::vector<int> MainMenuActions(CVeltranoApp& app)
{
    std::vector<int> actions;
    AnswerNextModal(PersonStep([&actions](CWnd* w) {
        auto* menu = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < menu->GetItemCount(); ++i)
            actions.push_back(menu->GetItemAction(i));
        TapAsPerson(menu->GetBottomButton(0));   // close
    }));
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    EXPECT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    return actions;
}

std::string Shown()
{
    std::string all;
    for (const CPrompt::Record& r : CPrompt::Shown())
        all += "\nprompt: " + std::string(CStringA(r.message).GetString());
    for (const vl::ui::test::ModalRecord& m : vl::ui::test::ModalLog())
        all += "\nmodal " + std::string(CStringA(m.kind.c_str()).GetString()) + " \"" +
               std::string(CStringA(m.caption.c_str()).GetString()) + "\" " +
               std::string(CStringA(m.text.c_str()).GetString()) + " -> " + std::to_string(m.result);
    return all;
}

bool Offers(const std::vector<int>& actions, int action)
{
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

class InstrumentSwitchEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano");
    }
};

TEST_F(InstrumentSwitchEndToEnd, MenuDisconnectLetsTheRoverGoInAProjectOfTheTotalStation)
{
    // The first day: the total station simulator connected to a new project.
    SimulatorProcess station;
    const std::string stationTranscript = vl::test::DeviceRoot() + "/tssim-transcript.txt";
    const std::string scene = vl::test::DeviceRoot() + "/scene.txt";
    vl::test::WriteHostFile(scene, "station 5000 1000 100\nprism 2 5030 1040 101.25 0\n");
    std::string output;
    ASSERT_TRUE(station.Start(scene, stationTranscript, output)) << output;
    {
        CVeltranoApp first;
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([](CWnd* w) { IsTap(w, CDlgStart::IDC_NEW_PROJECT); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Site1");
            IsTap(w, IDOK);
        }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
            IsTap(w, CDlgReconnect::IDC_RECONNECT);
        }));
        CPrompt::ScriptAnswer(0);
        CPrompt::ScriptAnswer(0);
        CPrompt::ScriptAnswer(0);
        ASSERT_TRUE(first.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return first.IsProjectOpen() == 1; }, 20000));
        vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000);
        vl::ui::test::ClearModalAnswers();
        ASSERT_EQ(first.GetT2()->IsConnected(), 1) << "the total station did not connect on the first day";
        first.ExitProgram();
        vl::ui::test::ProcessEvents();
        first.ExitInstance();
    }
    station.Stop();
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();

    // The next day: the receiver simulator beside the program.
    SimulatorProcess receiver;
    const std::string receiverTranscript = vl::test::DeviceRoot() + "/gnsssim-transcript.txt";
    std::string receiverOutput;
    ASSERT_TRUE(receiver.StartProgram("gnsssim", {"--com", "4", "--transcript", receiverTranscript},
                                      receiverTranscript, receiverOutput))
        << receiverOutput;
    vl::reg::ReloadForTests();   // as a new start of the program reads them
    CVeltranoApp again;
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        if (dynamic_cast<CDlgReconnect*>(w))
            IsTap(w, IDOK);   // carry on without an instrument
    }));
    CPrompt::ScriptAnswer(0);
    ASSERT_TRUE(again.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return again.IsProjectOpen() == 1; }, 20000));
    vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000);
    vl::ui::test::ClearModalAnswers();

    // Menu, Connect: the rover, the simulator's profile, connect; the
    // receiver's first fix asks for the project's coordinate system.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 9); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* dialog = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        TapAsPerson(dialog->GetDlgItem(CInstProfDlg::IDC_ROVER));
        EXPECT_EQ(dialog->GetProfileText(dialog->GetProfileSelection()), CString(L"Simulator (NMEA)"));
        TapAsPerson(dialog->GetBottomButton(0));
    }));
    AnswerNextModal(vl::ui::test::ModalScript()
                        .Run([](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            if (dynamic_cast<CGeoSelectDlg*>(w)) {
                                PickCoordSysAsPerson(w, L"UTM zones on NAD83", L"UTM83-11", nullptr);
                                IsTap(w, IDOK);
                            } else if (CWnd* yes = w->GetDlgItem(IDYES)) {
                                TapAsPerson(yes);
                            }
                        })
                        .Keep());
    TapAsPerson(again.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return again.GetG2()->IsConnected() == 1; }, 60000)) << Shown();
    vl::ui::test::PumpUntil([&] { return again.GetProjectCoordSys() == CString(L"UTM83-11"); }, 20000);
    vl::ui::test::ClearModalAnswers();
    G2* g2 = again.GetG2();
    ASSERT_EQ(g2->IsReceiverOnline(), 1);
    EXPECT_TRUE(Offers(MainMenuActions(again), 10)) << "the menu does not offer Disconnect with the rover up";

    // Menu, Disconnect Instrument.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 10); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(0)); }));
    TapAsPerson(again.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(g2->IsReceiverOnline(), 0) << "the menu's Disconnect did not let the receiver go";
    EXPECT_EQ(g2->IsConnected(), 0);
    const std::vector<int> after = MainMenuActions(again);
    EXPECT_TRUE(Offers(after, 9)) << "the menu does not offer Connect again";
    EXPECT_FALSE(Offers(after, 10));

    again.ExitProgram();
    vl::ui::test::ProcessEvents();
    again.ExitInstance();
}

} // namespace
