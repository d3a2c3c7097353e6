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
#include "ProgramStartSteps.h"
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

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// Whether the instrument bar's GNSS status starts with the text, waited
// for until it does (or for no time at all).
bool BarStatusStarts(CVeltranoApp& app, const wchar_t* text, int waitMs = 20000)
{
    CT2DialogBar* bar = app.GetMainFrame() ? app.GetMainFrame()->GetT2Bar() : nullptr;
    CWnd* status = bar ? bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS) : nullptr;
    if (!status)
        return false;
    auto shows = [&] {
        CString shown;
        status->GetWindowText(shown);
        return shown.Find(text) == 0 && status->IsWindowVisible();
    };
    return waitMs > 0 ? vl::ui::test::PumpUntil(shows, waitMs) : shows();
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

// Whether the simulator's terminal is free: a program that still has the
// port open holds its lock, so a second opening cannot take it.
bool TerminalIsFree(const std::string& device)
{
    if (device.empty())
        return false;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// The terminal the receiver simulator said it is on ("receiver on PATH at").
std::string ReceiverTerminal(const std::string& output)
{
    const std::string mark = "receiver on ";
    const std::size_t at = output.find(mark);
    const std::size_t end = at == std::string::npos ? at : output.find(" at ", at);
    return end == std::string::npos ? std::string() : output.substr(at + mark.size(), end - at - mark.size());
}

// The first day: the total station simulator connected to a new project,
// then the program ended.
void DayOneWithTheTotalStation()
{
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
}

// The program started again on the first day's project: the project picked
// on the start page, the reconnect question left without an instrument.
void StartAgainOnTheProject(CVeltranoApp& again)
{
    vl::reg::ReloadForTests();   // as a new start of the program reads them
    AnswerNextModal(PersonStep([](CWnd* w) { OpenFirstListedProject(w, L"Site1"); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        if (dynamic_cast<CDlgReconnect*>(w))
            IsTap(w, IDOK);   // carry on without an instrument
    }));
    CPrompt::ScriptAnswer(0);
    ASSERT_TRUE(again.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return again.IsProjectOpen() == 1; }, 20000));
    vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000);
    vl::ui::test::ClearModalAnswers();
}

// Menu, Connect: the rover, the simulator's profile, connect; the
// receiver's first fix asks for the project's coordinate system. Then the
// RTK fix on the instrument bar and Disconnect on the menu.
void ConnectTheRoverByTheMenu(CVeltranoApp& again)
{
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
    ASSERT_EQ(again.GetG2()->IsReceiverOnline(), 1);
    EXPECT_EQ(again.GetG2()->GetConfig()->GetActiveProfileName(), CString(L"Simulator (NMEA)"));
    EXPECT_TRUE(BarStatusStarts(again, L"RTK Fixed")) << "the instrument bar does not show the rover's fix";
    EXPECT_TRUE(Offers(MainMenuActions(again), 10)) << "the menu does not offer Disconnect with the rover up";
}

// Menu, Disconnect Instrument: the receiver let go (its terminal free, the
// bar's fix gone) and the menu offers Connect again.
void DisconnectByTheMenu(CVeltranoApp& again, const std::string& device)
{
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 10); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(0)); }));
    TapAsPerson(again.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    G2* g2 = again.GetG2();
    EXPECT_EQ(g2->IsReceiverOnline(), 0) << "the menu's Disconnect did not let the receiver go";
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_TRUE(TerminalIsFree(device)) << "the program still holds the receiver's port " << device;
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(BarStatusStarts(again, L"RTK Fixed", 0)) << "the instrument bar still shows the rover's fix";
    const std::vector<int> after = MainMenuActions(again);
    EXPECT_TRUE(Offers(after, 9)) << "the menu does not offer Connect again";
    EXPECT_FALSE(Offers(after, 10));
}

// "gnsssim --com 4" as a person starts it; its output.
void StartTheReceiverSimulator(SimulatorProcess& receiver, std::string& output)
{
    const std::string transcript = vl::test::DeviceRoot() + "/gnsssim-transcript.txt";
    ASSERT_TRUE(receiver.StartProgram("gnsssim", {"--com", "4", "--transcript", transcript}, transcript, output))
        << output;
}

// The program's end as a person ends it.
void EndTheProgram(CVeltranoApp& app)
{
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

// The program started again on the first day's project, and only then the
// receiver simulator.
void SimulatorStartedAfterTheProgram(CVeltranoApp& again, SimulatorProcess& receiver, std::string& output)
{
    ASSERT_NO_FATAL_FAILURE(StartAgainOnTheProject(again));
    ASSERT_NO_FATAL_FAILURE(StartTheReceiverSimulator(receiver, output));
}

TEST_F(InstrumentSwitchEndToEnd, MenuDisconnectLetsTheRoverGoInAProjectOfTheTotalStation)
{
    ASSERT_NO_FATAL_FAILURE(DayOneWithTheTotalStation());

    // The next day: the receiver simulator already running beside the
    // program when it starts.
    SimulatorProcess receiver;
    std::string receiverOutput;
    ASSERT_NO_FATAL_FAILURE(StartTheReceiverSimulator(receiver, receiverOutput));
    CVeltranoApp again;
    ASSERT_NO_FATAL_FAILURE(StartAgainOnTheProject(again));
    ASSERT_NO_FATAL_FAILURE(ConnectTheRoverByTheMenu(again));
    ASSERT_NO_FATAL_FAILURE(DisconnectByTheMenu(again, ReceiverTerminal(receiverOutput)));

    EndTheProgram(again);
}

// As above, with the receiver simulator started only after the program:
// the port it maps and the profile it adds reach the running program.
TEST_F(InstrumentSwitchEndToEnd, MenuDisconnectLetsTheRoverStartedAfterTheProgramGo)
{
    ASSERT_NO_FATAL_FAILURE(DayOneWithTheTotalStation());
    CVeltranoApp again;   // one program at a time: made after the first day's
    SimulatorProcess receiver;
    std::string receiverOutput;
    ASSERT_NO_FATAL_FAILURE(SimulatorStartedAfterTheProgram(again, receiver, receiverOutput));
    ASSERT_NO_FATAL_FAILURE(ConnectTheRoverByTheMenu(again));
    ASSERT_NO_FATAL_FAILURE(DisconnectByTheMenu(again, ReceiverTerminal(receiverOutput)));

    EndTheProgram(again);
    // The program's own changes are saved beside the simulator's profile and
    // port, which the next start finds again.
    const std::string settings = vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml"));
    EXPECT_NE(settings.find("<Description>Simulator (NMEA)</Description>"), std::string::npos);
    EXPECT_NE(vl::test::ReadHostFile(vl::reg::FilePath()).find(ReceiverTerminal(receiverOutput)), std::string::npos)
        << "the program's exit dropped the port the simulator mapped";
}

// A program that changes none of its settings leaves the settings file and
// the port map a simulator started after it wrote as the simulator left
// them when it ends.
TEST_F(InstrumentSwitchEndToEnd, ExitLeavesWhatASimulatorStartedAfterTheProgramWrote)
{
    ASSERT_NO_FATAL_FAILURE(DayOneWithTheTotalStation());
    CVeltranoApp again;   // one program at a time: made after the first day's
    SimulatorProcess receiver;
    std::string receiverOutput;
    ASSERT_NO_FATAL_FAILURE(SimulatorStartedAfterTheProgram(again, receiver, receiverOutput));
    const std::string settingsFile = vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml");
    const std::string written = vl::test::ReadHostFile(settingsFile);
    ASSERT_NE(written.find("<Description>Simulator (NMEA)</Description>"), std::string::npos);
    const std::string portMap = vl::test::ReadHostFile(vl::reg::FilePath());
    ASSERT_NE(portMap.find(ReceiverTerminal(receiverOutput)), std::string::npos);

    EndTheProgram(again);
    EXPECT_TRUE(vl::test::ReadHostFile(settingsFile) == written) << "the exit rewrote the simulator's settings";
    EXPECT_NE(vl::test::ReadHostFile(vl::reg::FilePath()).find(ReceiverTerminal(receiverOutput)), std::string::npos)
        << "the exit dropped the port the simulator mapped";
}

} // namespace
