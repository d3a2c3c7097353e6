// The receiver console on a receiver behind a pseudo-terminal: a typed
// command and Enter reach the receiver and its reply appears in the pane;
// the port is borrowed in line mode and given back; the history survives a
// reopening; "reset" in any case ends the console and the session; a script
// is paced by the injected sleeper and still sends the lines after "reset";
// a command longer than the transmit buffer is refused whole; the pane
// keeps the last lines only; unprintable bytes show as spaces.
#include "ReceiverConsoleTestSupport.h"

#include "ControlsList.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Internet.h"
#include "GPSDlgTerminal.h"
#include "GPSSerial.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Counts the stop and start requests. Each override returns its new count, so the result is never
// zero, and the tests compare the two counters to see whether the port was borrowed and given
// back.
class ConsoleDriver : public G2Base {
public:
    int StopDataOutput() override { return ++stops; }
    int StartDataOutput() override { return ++starts; }
    int stops = 0, starts = 0;
};

class TerminalTest : public rxtoolstest::DriverDialogTest<ConsoleDriver> {
protected:
    void TearDown() override
    {
        // The sleeper is static and outlives the fixture. The script test installs a lambda that
        // refers to a local vector, so it has to be dropped before another test can call it.
        CGPSDlgTerminal::SetSleeper(nullptr);
        receiver.reset();
        driver.GetPort()->ClosePort();
        driver.StopReaderThread();
        DriverDialogTest::TearDown();
    }
    // A receiver on COM3 that answers each command with "<command> OK".
    void OpenReceiver()
    {
        receiver = std::make_unique<gnsstest::ScriptedReceiver>(
            pty, 9600, std::string(), [](const std::string& command, gnsstest::ScriptedReceiver&) {
                // The reply ends with CR LF, while the pane is expected to hold the bare text,
                // such as "log version OK".
                return command + " OK\r\n";
            });
        driver.StartReaderThread();
        ASSERT_EQ(driver.GetPort()->OpenPort(3, 9600, 8, 0, 0, 0, 1, 0), CGPSSerial::OPEN_OK);
        // Frame mode 1 is the state before borrowing: the console works in mode 2, and a normal
        // close has to bring 1 back.
        driver.GetPort()->SetFrameMode(1, 0);
    }
    INT_PTR Run(CGPSDlgTerminal& console, const std::function<void(CGPSDlgTerminal&)>& steps)
    {
        return rxtoolstest::RunModal(console, steps);
    }
    bool Shown(const CGPSDlgTerminal& console, const CString& line)
    {
        // The reply arrives asynchronously, so messages are pumped until some line equals the text
        // exactly or the limit runs out. The result is then false, which the caller has to check.
        return vl::ui::test::PumpUntil([&] {
            for (const CString& l : console.GetLines())
                if (l == line)
                    return true;
            return false;
        }, 30000);
    }
    std::vector<CString> Entries(CGPSDlgTerminal& console)
    {
        // Read from index 0 downwards, so a comparison checks the order of the history as well as
        // its content.
        std::vector<CString> entries;
        for (int i = 0; i < console.Combo().GetCount(); ++i) {
            CString e;
            console.Combo().GetLBText(i, e);
            entries.push_back(e);
        }
        return entries;
    }
    // A script file in the project folder; its device path.
    std::wstring WriteScript(const char* body)
    {
        const std::wstring path = std::wstring(kFolder) + L"script.txt";
        FILE* f = std::fopen(vl::test::HostPath(path).c_str(), "w");
        EXPECT_NE(f, nullptr);
        // EXPECT_NE lets the function go on after a failure, so a null file must still be kept
        // from fputs and fclose.
        if (f) {
            std::fputs(body, f);
            std::fclose(f);
        }
        return path;
    }

    // The 3 matches the port number given to OpenPort. Declared before the receiver that is built
    // on it, so it is also destroyed after it.
    vl::links::test::Pty pty{3};
    std::unique_ptr<gnsstest::ScriptedReceiver> receiver;
};

TEST_F(TerminalTest, TypedCommandIsAnsweredInThePaneAndThePortIsGivenBack)
{
    OpenReceiver();
    CGPSDlgTerminal console;
    const INT_PTR result = Run(console, [&](CGPSDlgTerminal& dlg) {
        CGPSSerial* port = driver.GetPort();
        EXPECT_EQ(port->GetFrameMode(), 2);
        EXPECT_EQ(port->InactivityNotices.load(), 0);
        EXPECT_EQ(driver.GetInternet()->IsPaused(), 1);
        EXPECT_EQ(driver.stops, 1);
        dlg.Combo().SetFocus();
        dlg.Combo().SetWindowText(L"log version");
        // Goes through the Enter key of the combo box, whereas the later commands call SendCommand
        // directly.
        vl::ui::test::PressKey(&dlg.Combo(), VK_RETURN);
        ASSERT_TRUE(Shown(dlg, L"log version OK"));
        EXPECT_EQ(dlg.GetLines().front(), CString(L"log version OK")) << "no line break before the first frame";
        EXPECT_EQ(dlg.Pane().GetCount(), 1);
        // The same command again: one entry, on top.
        dlg.SendCommand(L"freset");
        dlg.SendCommand(L"log version");
        EXPECT_EQ(Entries(dlg), (std::vector<CString>{L"log version", L"freset"}));
        dlg.OnCancel();
    });
    EXPECT_EQ(result, IDCANCEL);
    // The console writes a command without waiting for its reply: the last
    // two may still be in the port when the dialog has closed.
    vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 30000);
    // The repeated command is merged in the history only: the receiver still gets all three, in
    // the order sent.
    EXPECT_EQ(receiver->Commands(), (std::vector<std::string>{"log version", "freset", "log version"}));
    CGPSSerial* port = driver.GetPort();
    EXPECT_EQ(port->GetFrameMode(), 1);
    EXPECT_EQ(port->InactivityNotices.load(), 1);
    EXPECT_EQ(port->OwnerWindow.load(), nullptr);
    EXPECT_EQ(driver.GetInternet()->IsPaused(), 0);
    // One stop was already counted while the console was open, so the second belongs to what
    // follows. The reset test ends with no start at all, which shows that opening adds none.
    EXPECT_EQ(driver.stops, 2);
    EXPECT_EQ(driver.starts, 2) << "every stop has its start";
    // "freset" was sent as well: a command that merely contains "reset" does not count as one.
    EXPECT_EQ(console.WasReset(), 0);

    // Reopened: the same history in the same order.
    Run(console, [&](CGPSDlgTerminal& dlg) {
        EXPECT_EQ(Entries(dlg), (std::vector<CString>{L"log version", L"freset"}));
        dlg.OnCancel();
    });
}

TEST_F(TerminalTest, ResetInAnyCaseEndsTheConsoleAndKeepsThePortInLineMode)
{
    OpenReceiver();
    CGPSDlgTerminal console;
    // Queued before the dialog runs, because the reset notice comes up inside SendCommand.
    CPrompt::ScriptAnswer(1);
    // The steps do not call OnCancel; the command itself is expected to end the dialog.
    const INT_PTR result = Run(console, [&](CGPSDlgTerminal& dlg) { dlg.SendCommand(L"RESET"); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(console.WasReset(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    CString expected;
    expected.Format(CString(CLoadStr(CGPSDlgTerminal::IDS_RESET_NOTICE)), L"Veltrano", L"Veltrano");
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    // Still the console's mode 2, where a normal close would have restored 1.
    EXPECT_EQ(driver.GetPort()->GetFrameMode(), 2);
    EXPECT_EQ(driver.starts, 0) << "the port is not given back after a reset";
}

TEST_F(TerminalTest, ScriptIsPacedAndSendsTheLinesAfterReset)
{
    OpenReceiver();
    std::vector<DWORD> pauses;
    // Records the requested pauses instead of waiting, so the test can check the pacing without
    // spending the time.
    CGPSDlgTerminal::SetSleeper([&](DWORD ms) { pauses.push_back(ms); });
    const std::wstring path = WriteScript("log bestposa\n\nreset\nlog time\n");
    CGPSDlgTerminal console;
    CPrompt::ScriptAnswer(1);
    Run(console, [&](CGPSDlgTerminal& dlg) { dlg.RunScript(path.c_str()); });
    // As many pauses as the script has lines, four, although the blank line sends nothing and only
    // three commands reach the receiver.
    EXPECT_EQ(pauses, (std::vector<DWORD>{500, 500, 500, 500}));
    EXPECT_EQ(console.WasReset(), 1);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver->Commands().size() == 3; }, 30000));
    EXPECT_EQ(receiver->Commands(), (std::vector<std::string>{"log bestposa", "reset", "log time"}));
}

TEST_F(TerminalTest, CommandLongerThanTheTransmitBufferIsRefusedWhole)
{
    OpenReceiver();
    // Two characters short of the buffer size, a length that must still be accepted.
    const std::string longest(CGPSDlgTerminal::kTransmitBuffer - 2, 'A');
    CGPSDlgTerminal console;
    Run(console, [&](CGPSDlgTerminal& dlg) {
        CPrompt::ScriptAnswer(1);
        EXPECT_FALSE(dlg.SendCommand(CString(std::string(2001, 'B').c_str())));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_TRUE(dlg.SendCommand(CString(longest.c_str())));
        EXPECT_EQ(dlg.Combo().GetCount(), 1) << "a refused command is not kept";
        dlg.OnCancel();
    });
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !receiver->Commands().empty(); }, 30000));
    // Only the accepted command arrives, so not even a first part of the refused one was written
    // to the port.
    EXPECT_EQ(receiver->Commands(), std::vector<std::string>{longest});
}

TEST_F(TerminalTest, PaneKeepsTheLastLinesAndShowsUnprintableBytesAsSpaces)
{
    // The literal is split because a hex escape takes in every hex digit after it: "\x01C" would
    // be one character. The five bytes are A, B, 0x01, C and 0x7F; the second and the last of the
    // non-letters both turn into spaces, giving "AB C ".
    EXPECT_EQ(CGPSDlgTerminal::FrameText("AB\x01" "C\x7f", 5), CString(L"AB C "));
    CGPSDlgTerminal console;
    Run(console, [&](CGPSDlgTerminal& dlg) {
        for (int i = 0; i <= CGPSDlgTerminal::kKeptLines; ++i) {
            CString line;
            line.Format(L"line %d", i);
            dlg.AppendLine(line);
        }
        EXPECT_EQ(static_cast<int>(dlg.GetLines().size()), CGPSDlgTerminal::kKeptLines);
        EXPECT_EQ(dlg.GetLines().front(), CString(L"line 1"));
        // The stored lines and the list box have to be trimmed together, and OnClear below must
        // empty both.
        EXPECT_EQ(dlg.Pane().GetCount(), CGPSDlgTerminal::kKeptLines);
        CString first;
        dlg.Pane().GetText(0, first);
        EXPECT_EQ(first, CString(L"line 1"));
        dlg.OnClear();
        EXPECT_TRUE(dlg.GetLines().empty());
        EXPECT_EQ(dlg.Pane().GetCount(), 0);
        dlg.OnCancel();
    });
}

TEST_F(TerminalTest, RendersAtBothSizes)
{
    rxtoolstest::AtBothScreenSizes(m_app, [&](const std::string& shots, const std::string& suffix) {
        // A new console for each screen size, so it is created after that size has been set.
        CGPSDlgTerminal shown;
        Run(shown, [&](CGPSDlgTerminal& dlg) {
            for (const wchar_t* line : {L"<OK", L"[COM1]#BESTPOSA,COM1,0,72.5,FINESTEERING,2345,123456.000,02000000",
                                        L"SOL_COMPUTED NARROW_INT 51.11635910984 -114.03824650332 1064.9197"})
                dlg.AppendLine(line);
            // Only fills the input box for the picture; without Enter nothing is sent, and no
            // receiver is opened here.
            dlg.Combo().SetWindowText(L"log bestposa ontime 1");
            // Lets pending messages run before the dialog is drawn into the image.
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dlg, shots + "/terminal_" + suffix));
            dlg.OnCancel();
        });
    });
}

} // namespace
