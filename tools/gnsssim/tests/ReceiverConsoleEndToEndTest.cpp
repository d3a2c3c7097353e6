// The receiver console through the running program: the simulator's OEM4
// board sits behind a socat pseudo-terminal pair ("COM6:" is socat's end),
// the rover is connected from the instrument screen, the console is opened
// with the task menu's console action, a command is typed and sent with
// Enter and the board's reply shows in the pane, a three-line script chosen
// in the file chooser is paced by the injected sleeper, and closing gives
// the port back: its frame mode again and the position log streaming.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "ControlsList.h"
#include "FileBrowseVL.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Internet.h"
#include "GPSDlgTerminal.h"
#include "GPSSerial.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "NovatelSim.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawnp takes it so that socat inherits the
// test's environment.
extern char** environ;

namespace {

using vl::ui::test::AnswerNextModal;

// The port mapping and the rover profile must both use this number, or the program would look for
// the rover on a port that leads nowhere.
constexpr int kConsoleCom = 6;
constexpr unsigned kConsoleBoardModel = 0x00800004;

// socat joining the simulator's terminal to a pseudo-terminal of its own,
// which the program opens; stopped (and waited for) at the end.
class SocatPair {
public:
    // A failed ASSERT returns from the test body early, and this still ends the child process
    // then.
    ~SocatPair() { Stop(); }
    // True means the program's link exists within 5 s, not merely that the process was spawned.
    // After a timeout m_pid stays set, so Stop can still end the child.
    bool Start(const std::string& simulatorLink, const std::string& programLink)
    {
        // Raw mode passes the bytes through unaltered, and echo=0 keeps a terminal from sending
        // written commands back as if the board had said them.
        std::vector<std::string> args = {"socat", "FILE:" + simulatorLink + ",raw,echo=0,b9600",
                                         "PTY,link=" + programLink + ",raw,echo=0"};
        // These pointers refer into the strings of args, which must stay unchanged until
        // posix_spawnp returns.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // The argument array has to end in a null pointer.
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "socat", nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
            return false;
        }
        // exists follows the symbolic link, so a link whose target is gone does not count as
        // ready.
        return vl::ui::test::PumpUntil([&] { return std::filesystem::exists(programLink); }, 5000);
    }
    void Stop()
    {
        // The guard makes a second call harmless and keeps kill from 0 or -1, which would signal
        // the process group or every process it may reach.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        // Waiting reaps the child, so no zombie is left; its exit status is not examined.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

class ReceiverConsoleTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
    }
    void TearDown() override
    {
        // The sleeper is static and its lambda refers to a local vector of the test body, so it
        // must not outlive the test.
        CGPSDlgTerminal::SetSleeper(nullptr);
        FreshProgramTest::TearDown();
    }
};

TEST_F(ReceiverConsoleTest, TypeACommandRunAScriptAndGiveThePortBack)
{
    bool haveSocat = false;
    vl::test::RunCommand("command -v socat", haveSocat);
    ASSERT_TRUE(haveSocat) << "socat is missing";
    gnsssim::Simulator sim;
    auto board = std::make_shared<gnsssim::NovatelReceiver>();
    sim.SetPeripheral(board);
    const std::string boardLink = vl::test::DeviceRoot() + "/board";
    const std::string programLink = vl::test::DeviceRoot() + "/COM6";
    // The board's link has to exist before socat starts, since socat opens it as a file.
    ASSERT_TRUE(sim.StartPty(boardLink));
    SocatPair socat;
    ASSERT_TRUE(socat.Start(boardLink, programLink));
    ASSERT_TRUE(gnsssim::MapComPort(kConsoleCom, programLink));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kConsoleCom, error, kConsoleBoardModel, 9600)) << error;

    std::vector<DWORD> pauses;
    // The sleeper only records the requested pause, so the script runs without real delays.
    CGPSDlgTerminal::SetSleeper([&](DWORD ms) { pauses.push_back(ms); });

    CVeltranoApp app;
    // The answers are queued in the order the dialogs will appear, and before InitInstance, which
    // brings them up.
    AnswerNewProject(L"Console");
    AnswerOtherInstrument(CString(gnsssim::kSimulatorProfileName), "console_chooser_480x640.png");
    AnswerNextModal(vl::ui::test::ModalScript()
                        .Run([&board](CWnd*) {
                            vl::ui::test::PumpUntil([&] { return board->Commands().size() >= 3; }, 20000);
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    // The log must be streaming before the console opens, or the same check after closing would
    // prove nothing about its return.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return board->Streaming().count("bestposa") == 1; }, 10000));
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    // Kept as the reference for the mode that closing the console must restore.
    const int frameMode = driver->GetPort()->GetFrameMode();

    // The script beside the project's files.
    const std::wstring folder(app.GetProjectFolder().GetString());
    vl::test::WriteHostFile(vl::test::HostPath(folder + L"console.txt"),
                            "log rxstatusa once\r\nlog versiona once\r\nlog rxhwlevelsa once\r\n");

    std::vector<CString> lines;
    // Starts at a value that fails the later comparison with 2 if the console step never runs.
    int modeInConsole = -1;
    // The console from the GNSS task menu (the instrument bar's receiver button).
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 18); }));
    // Queued behind the menu's answer, before the tap that opens the menu; an ASSERT in here
    // leaves only this step, not the test.
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* console = dynamic_cast<CGPSDlgTerminal*>(w);
        ASSERT_NE(console, nullptr);
        modeInConsole = driver->GetPort()->GetFrameMode();
        EXPECT_EQ(driver->GetInternet()->IsPaused(), 1);
        TypeAsPerson(console, CGPSDlgTerminal::IDC_COMMAND, L"log versiona once");
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
        // Find is case-sensitive, so the typed "log versiona once" in the pane cannot pass for the
        // reply "#VERSIONA".
        const auto shows = [console](const wchar_t* text) {
            for (const CString& line : console->GetLines())
                if (line.Find(text) >= 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return shows(L"#VERSIONA"); }, 10000))
            << "the board's reply did not reach the pane";
        // The script: chosen in the file chooser, its lines paced.
        AnswerNextModal(PersonStep([](CWnd* chooser) {
            auto* dlg = dynamic_cast<CFileBrowseVL*>(chooser);
            ASSERT_NE(dlg, nullptr);
            CListCtrl& list = dlg->GetList();
            int row = -1;
            // The loop ends at the first match, because row is then no longer negative.
            for (int r = 0; r < list.GetItemCount() && row < 0; ++r)
                if (list.GetItemText(r, 0) == L"console.txt")
                    row = r;
            ASSERT_GE(row, 0) << "the script is not listed in the project's folder";
            CRect rc;
            ASSERT_TRUE(list.GetItemRect(row, &rc, LVIR_LABEL));
            vl::ui::test::Tap(&list, rc.CenterPoint());
            // Lets the list handle the tap on the row before OK is tapped.
            vl::ui::test::ProcessEvents();
            TapAsPerson(dlg->GetDlgItem(IDOK));
        }));
        TapAsPerson(console->GetBottomButton(0));
        // Checked without waiting: the tap is expected to return only after the whole script has
        // been sent.
        EXPECT_EQ(pauses.size(), 3u);
        // This is the script's last line, so its arrival shows that the board heard the script to
        // its end.
        EXPECT_TRUE(board->WaitForCommand("log rxhwlevelsa once", 1, std::chrono::seconds(5)));
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return shows(L"#RXHWLEVELSA"); }, 10000));
        vl::ui::test::ProcessEvents();
        ReceiverShot(console, "console_session_480x640.png");
        // Copied while the console is still open, so the later check does not touch a closed
        // dialog.
        lines.assign(console->GetLines().begin(), console->GetLines().end());
        TapAsPerson(console->GetBottomButton(1));   // close
    }));
    TapAsPerson(app.GetMainFrame()->GetT2Bar()->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_EQ(modeInConsole, 2) << "the console reads lines";
    // One 500 ms pause per script line, the last included: three lines give three entries.
    EXPECT_EQ(pauses, (std::vector<DWORD>{500, 500, 500}));
    EXPECT_FALSE(lines.empty());
    // Each command is looked for anywhere in the list, since the driver's own commands are
    // recorded there too.
    const std::vector<std::string> sent = board->Commands();
    for (const char* command : {"log versiona once", "log rxstatusa once", "log rxhwlevelsa once"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), std::string(command)), sent.end()) << command;
    // The port given back: the driver's frame mode and its outputs.
    EXPECT_EQ(driver->GetPort()->GetFrameMode(), frameMode);
    EXPECT_EQ(driver->GetPort()->OwnerWindow.load(), nullptr);
    EXPECT_EQ(driver->GetInternet()->IsPaused(), 0);
    // Polled rather than read once, as the log may need a moment to start again after the console
    // closes.
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return board->Streaming().count("bestposa") == 1; }, 10000))
        << "the position log did not stream again";
    EXPECT_EQ(g2->IsConnected(), 1);

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_TRUE(DisconnectByTaskMenu(frame->GetT2Bar(), 5000));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
    sim.Stop();
    socat.Stop();
}

} // namespace
