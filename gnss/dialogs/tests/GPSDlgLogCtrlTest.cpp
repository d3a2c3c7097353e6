// Raw-data logging in the receiver, its file list and its recording tasks
// against a receiver of the test: memory sizes, the interval and format
// choices the model offers, the file-name checks in their order, the
// position-tagging question, the makes and models with rules of their own,
// the state the profile keeps, the raw file's notes; the file list's cells,
// deletes and refusals; the recording-task pages; every screen at both
// sizes.
#include "ReceiverToolsTestSupport.h"

#include "Btn.h"
#include "ControlsEdit.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgLogCtrlCHC.h"
#include "GPSDlgLogView.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "SysMetrics.h"

#include <filesystem>

namespace {

using rxtest::RxFile;
using rxtest::RxTask;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Loads a string by its id through the application's own loader, so expected prompt texts come
// from the resources and need no change here when the wording does.
CString LogMsg(UINT id)
{
    return CString(CLoadStr(id));
}

// A control that does not exist counts as hidden. An EXPECT_FALSE on this therefore passes for a
// missing control too, and only an EXPECT_TRUE proves that the control is there.
bool LogShown(CWnd* dialog, int id)
{
    CWnd* item = dialog->GetDlgItem(id);
    return item && item->IsWindowVisible();
}

// As with visibility, a missing control gives false, the same answer as a disabled one.
bool LogEnabled(CWnd* dialog, int id)
{
    CWnd* item = dialog->GetDlgItem(id);
    return item && item->IsWindowEnabled();
}

// Sends the click as a command straight to the dialog, with the notification code in the high word
// and the id in the low word. SendMessage returns after the handler has run, so results can be
// checked on the next line. No button takes part: a disabled button does not stop the command, and
// a check box is not toggled by it.
void LogPress(CWnd* dialog, int id)
{
    dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | (id & 0xFFFF)), 0);
    vl::ui::test::ProcessEvents();
}

class RawLoggingTest : public rxtest::RxToolsTest {
protected:
    void SetUp() override
    {
        RxToolsTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this test the
        // setup would carry on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // A receiver that takes names of up to 8 characters and lists its files.
        profile().Model = 0x00800001;
        // The formats are a bit mask: 7 offers formats 1, 2 and 4, where 1 is the native one.
        model().LogFormats = 7;
        CopyModelText(model().NativeFormatName, L"Native");
        model().LogFileNameLength = 8;
        // Intervals are a mask too, one bit for each value from 1 up to 1024. The value 16 stands
        // for 1000 ms, as the raw file's note shows further down.
        model().LogIntervals = 0x7FF;
        model().LogFileList = 1;
        model().LogFormatMemory = 1;
        model().LogDeleteOne = 1;
        model().LogDeleteAll = 1;
        profile().RawLogging.Rate = 16;
        // Tagging is off, so a start asks no question about the interval unless a test turns it
        // on.
        g2->m_GPSOnPOZTagging = 0;
    }
    // Runs the logging dialog; the steps work inside it.
    void RunLogging(std::function<void(CGPSDlgLogCtrl&)> steps)
    {
        // A new dialog is built for each call, so whatever survives from one call to the next was
        // kept in the profile, the model settings or the driver.
        CGPSDlgLogCtrl dialog;
        RunInside<CGPSDlgLogCtrl>(dialog, steps);
    }
    // Types a name and taps start.
    static void StartWith(CGPSDlgLogCtrl& d, const wchar_t* name)
    {
        d.SetDlgItemText(CGPSDlgLogCtrl::IDC_FILE_NAME, name);
        LogPress(&d, CGPSDlgLogCtrl::IDC_START_STOP);
    }
};

TEST_F(RawLoggingTest, MemoryIsShownInKilobytesMegabytesOrGigabytes)
{
    // The argument is in kilobytes. The unit changes at 1000 of the smaller one, but the value is
    // divided by 1024: 1000 / 1024 = 0.98 is shown as 1.0 MB, 1023999 / 1024 as 1000.0 MB, and
    // 1024000, which is exactly 1000 MB, becomes 0.98 GB and is shown as 1.0 GB.
    EXPECT_EQ(CGPSDlgLogCtrl::FormatMemory(999), L"999.0 kB");
    EXPECT_EQ(CGPSDlgLogCtrl::FormatMemory(1000), L"1.0 MB");
    EXPECT_EQ(CGPSDlgLogCtrl::FormatMemory(1023999), L"1000.0 MB");
    EXPECT_EQ(CGPSDlgLogCtrl::FormatMemory(1024000), L"1.0 GB");

    // A receiver that reports its total memory only: free memory stays hidden.
    driver.total = 2048;
    RunLogging([&](CGPSDlgLogCtrl& d) {
        EXPECT_FALSE(LogShown(&d, CGPSDlgLogCtrl::IDC_TOTAL)) << "hidden until the first poll";
        // The timer handler is called directly, so the test does not have to wait for a real tick
        // before the memory fields fill.
        d.OnTimer(CGPSDlgLogCtrl::kMemoryTimer);
        CString total;
        d.GetDlgItemText(CGPSDlgLogCtrl::IDC_TOTAL, total);
        EXPECT_EQ(total, L"2.0 MB");
        EXPECT_TRUE(LogShown(&d, CGPSDlgLogCtrl::IDC_TOTAL));
        EXPECT_TRUE(LogShown(&d, CGPSDlgLogCtrl::IDC_TOTAL_CAPTION));
        EXPECT_FALSE(LogShown(&d, CGPSDlgLogCtrl::IDC_FREE));
        EXPECT_FALSE(LogShown(&d, CGPSDlgLogCtrl::IDC_FREE_CAPTION));
    });
}

// Which interval and format the lists offer and select, and what a start
// passes to the receiver before anything is picked.
TEST_F(RawLoggingTest, IntervalAndFormatChoices)
{
    // A selection of -1 means that nothing is selected. The start text is name, interval and
    // format as the driver received them. In the second row 16 is not on offer, so 8 is selected
    // and passed while the profile keeps 16; in the fourth the only interval, 64, is also written
    // to the profile.
    const struct {
        const char* name;
        int formats, intervals, rate;
        bool formatShown;
        long intervalSelected, formatSelected;
        int rateAfterOpening;
        std::string start;
    } rows[] = {
        {"one format: no choice, format 1", 1, 0x7FF, 16, false, 16, -1, 16, "A|16|1"},
        {"16 between 8 and 32 selects 8, the rate stays", 7, 8 | 32, 16, true, 8, 1, 16, "A|8|1"},
        {"no native format: nothing selected, format 1 passed", 6, 0x7FF, 16, true, 16, -1, 16, "A|16|1"},
        {"a single interval is taken at once", 7, 64, 16, true, 64, 1, 64, "A|64|1"},
        {"a single format other than native is taken at once", 4, 0x7FF, 16, true, 16, 4, 16, "A|16|4"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        model().LogFormats = r.formats;
        model().LogIntervals = r.intervals;
        profile().RawLogging.Rate = r.rate;
        // A start can leave this flag set. A dialog that takes its state from the profile would
        // then open as recording, and the press meant as start would be a stop.
        profile().RawLogging.Active = 0;
        driver.starts.clear();
        RunLogging([&](CGPSDlgLogCtrl& d) {
            EXPECT_EQ(LogShown(&d, CGPSDlgLogCtrl::IDC_FORMAT), r.formatShown);
            EXPECT_EQ(LogShown(&d, CGPSDlgLogCtrl::IDC_FORMAT_CAPTION), r.formatShown);
            EXPECT_EQ(d.IntervalList().GetSelectedData(), r.intervalSelected);
            if (r.formatShown)
                EXPECT_EQ(d.FormatList().GetSelectedData(), r.formatSelected);
            // Read before the start, so that it shows what opening the dialog alone did to the
            // rate.
            EXPECT_EQ(profile().RawLogging.Rate, r.rateAfterOpening);
            StartWith(d, L"A");
        });
        // Comparing the whole list also proves that there was exactly one start.
        EXPECT_EQ(driver.starts, std::vector<std::string>{r.start});
    }
}

// The profile starts at 16, which this mask does not offer, so a rate of 32 at the end can only
// come from the pick.
TEST_F(RawLoggingTest, PickingAnIntervalSetsTheProfileRate)
{
    model().LogIntervals = 8 | 32;
    RunLogging([&](CGPSDlgLogCtrl& d) {
        d.IntervalList().SelectByData(32, TRUE);
        // A combo box does not announce a selection made by code, so the change notification is
        // sent by hand, with the list's window handle as a real one would carry.
        d.SendMessage(WM_COMMAND,
                      static_cast<WPARAM>((CBN_SELCHANGE << 16) | CGPSDlgLogCtrl::IDC_INTERVAL),
                      reinterpret_cast<LPARAM>(d.IntervalList().GetSafeHwnd()));
    });
    EXPECT_EQ(profile().RawLogging.Rate, 32);
}

// The checks of a typed name, in their order: the first failure is told and
// logging does not start; a bad character is selected in the field.
TEST_F(RawLoggingTest, FileNameChecksInOrder)
{
    // The rows below rely on names being compared without case and without the extension: "base01"
    // meets BASE01.T02 and "ROVER" meets rover.
    driver.files = {RxFile(L"BASE01.T02", 10, 2024), RxFile(L"rover", 5, 2024)};
    // An existing name is refused outright when the model cannot append. When it can, a question
    // is asked instead, and only answer 1 starts the logging. The limit is the 8 characters set in
    // SetUp, so the nine letters of ABCDEFGHI are one too many.
    const struct {
        const wchar_t* typed;
        int append;
        int answer;   // the append question's answer (-1: not asked)
        UINT message;
        int selected;
        bool starts;
    } rows[] = {
        {L"", 0, -1, CGPSDlgLogCtrl::IDS_NO_NAME, -1, false},
        {L"ABCDEFGHI", 0, -1, CGPSDlgLogCtrl::IDS_NAME_TOO_LONG, -1, false},
        {L"AB CD", 0, -1, CGPSDlgLogCtrl::IDS_BAD_CHARACTER, 2, false},
        {L"x\u00E9y", 0, -1, CGPSDlgLogCtrl::IDS_BAD_CHARACTER, 1, false},
        {L"a.b", 0, -1, CGPSDlgLogCtrl::IDS_BAD_CHARACTER, 1, false},
        {L"base01", 0, -1, CGPSDlgLogCtrl::IDS_NAME_EXISTS, -1, false},
        {L"ROVER", 1, 0, 0, -1, false},
        {L"ROVER", 1, 1, 0, -1, true},
        {L"New_1-a", 0, -1, 0, -1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(CString(r.typed).ToUtf8());
        model().LogAppend = r.append;
        profile().RawLogging.Active = 0;
        driver.starts.clear();
        CPrompt::ResetTestHook();
        // An answer is scripted only where a question is expected; a question in another row is
        // caught by the comparison of the prompt texts.
        if (r.answer >= 0)
            CPrompt::ScriptAnswer(r.answer);
        RunLogging([&](CGPSDlgLogCtrl& d) {
            StartWith(d, r.typed);
            // The selection has to be read while the dialog is still open, since the edit control
            // goes away with it.
            auto* edit = static_cast<CEdit*>(d.GetDlgItem(CGPSDlgLogCtrl::IDC_FILE_NAME));
            if (r.selected >= 0) {
                int from = -1, to = -1;
                edit->GetSel(from, to);
                EXPECT_EQ(from, r.selected);
                // The end of a selection is exclusive, so start + 1 means exactly one character:
                // for "AB CD" the range 2 to 3 covers the blank.
                EXPECT_EQ(to, r.selected + 1);
            }
        });
        std::vector<CString> expected;
        if (r.answer >= 0)
            expected.push_back(L"The file name already exists. Would you like to append the data?");
        if (r.message)
            expected.push_back(LogMsg(r.message));
        // An empty expected list matters as well: it proves that an accepted name brings up no
        // prompt at all.
        EXPECT_EQ(PromptTexts(), expected);
        EXPECT_EQ(driver.starts.size(), r.starts ? 1u : 0u);
    }
}

// With position tagging on, an interval over 1 s asks first; the first
// answer goes back to the dialog.
TEST_F(RawLoggingTest, PositionTaggingAsksAboveOneSecond)
{
    g2->m_GPSOnPOZTagging = 1;
    // A rate of 16 is exactly one second and passes without a question; 32 is above the limit and
    // asks.
    for (const auto& [rate, asked] : {std::pair{16, false}, std::pair{32, true}}) {
        profile().RawLogging.Rate = rate;
        profile().RawLogging.Active = 0;
        driver.starts.clear();
        CPrompt::ResetTestHook();
        // Answer 1 means going back here, so nothing starts, whereas the same answer to the append
        // question lets the start go on. With a rate of 16 the answer stays unused, and the reset
        // at the top of the loop clears it.
        CPrompt::ScriptAnswer(1);
        RunLogging([&](CGPSDlgLogCtrl& d) { StartWith(d, L"A"); });
        EXPECT_EQ(PromptTexts().size(), asked ? 1u : 0u) << rate;
        if (asked)
            EXPECT_EQ(PromptTexts().front(), LogMsg(CGPSDlgLogCtrl::IDS_TAGGING_INTERVAL));
        EXPECT_EQ(driver.starts.size(), asked ? 0u : 1u) << rate;
    }
}

// For this make DoModal shows a message and returns 0 without running its own screen. It is called
// directly, because there is no open dialog for steps to work in.
TEST_F(RawLoggingTest, RecordingTaskMakeGetsItsMessageInstead)
{
    profile().Model = 0x80080001;
    driver.statusName = L"TASK1";
    CGPSDlgLogCtrl dialog;
    EXPECT_EQ(dialog.DoModal(), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, LogMsg(CGPSDlgLogCtrl::IDS_TASK_RECEIVER));
    EXPECT_EQ(CPrompt::Shown()[0].labels[1], LogMsg(CGPSDlgLogCtrl::IDS_TASK_RECEIVER_BUTTON));
    EXPECT_EQ(driver.IsReceiverRecording(), 1) << "the cached state is kept";
    // The log of modal windows must not hold the dialog's template, which proves that the message
    // came in place of the screen and not on top of it.
    for (const auto& record : vl::ui::test::ModalLog())
        EXPECT_NE(record.templateId, static_cast<UINT>(CGPSDlgLogCtrl::IDD));
}

// The models with rules of their own, by what the receiver reports.
TEST_F(RawLoggingTest, ModelRules)
{
    // The flags tell which controls stay enabled. Where flash or card is missing all five are off;
    // while logging, only stop and the file list remain. For the orvent models an empty name gives
    // NO SD-CARD whether the status call succeeds or not, while a reported next name allows a
    // start even when that call returns 0.
    const struct {
        const char* name;
        unsigned model;
        int statusResult;
        const wchar_t* reported;
        int format;   // the format picked first (0: none)
        const wchar_t* text;
        bool startStop, files, nameEdit, interval, formatMemory;
    } rows[] = {
        {"medium model without flash", 0x00040001, 1, L"no flash", 0, L"NO FLASH", false, false, false, false, false},
        {"medium model without card", 0x00040001, 1, L"SD-Card missing", 0, L"NO SD-CARD", false, false, false, false,
         false},
        {"medium model logging", 0x00040001, 1, L"LOG01", 0, L"LOG01", true, true, false, false, false},
        {"orvent without a status", 0x20000001, 0, L"", 0, L"NO SD-CARD", false, false, false, false, false},
        {"orvent idle", 0x20000002, 1, L"", 0, L"NO SD-CARD", false, false, false, false, false},
        // The drive listed with no file being written: the receiver names
        // the next one, and logging can start.
        {"orvent drive without a current file", 0x20000001, 0, L"<auto-name>", 0, L"<auto-name>", true, true, false,
         true, true},
        {"orvent logging", 0x20000002, 1, L"F1", 0, L"F1", true, true, false, false, false},
        {"kestrin with RINEX 3", 0x80010002, 1, L"", 4, L"RINEX", true, true, false, true, true},
        {"kestrin native", 0x80010008, 1, L"", 1, L"", true, true, true, true, true},
    };
    // Makes the dialog take its state from the driver's status fields set in the loop, not from
    // the profile.
    model().LogStatusFromReceiver = 1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        profile().Model = r.model;
        driver.statusResult = r.statusResult;
        driver.statusName = r.reported;
        RunLogging([&](CGPSDlgLogCtrl& d) {
            // The format is picked before the fields are read because the pick changes them: for
            // the kestrin models shown, format 4 puts RINEX into a locked name field and format 1
            // leaves it empty and editable.
            if (r.format) {
                d.FormatList().SelectByData(r.format, TRUE);
                d.SendMessage(WM_COMMAND, static_cast<WPARAM>((CBN_SELCHANGE << 16) | CGPSDlgLogCtrl::IDC_FORMAT),
                              reinterpret_cast<LPARAM>(d.FormatList().GetSafeHwnd()));
            }
            CString text;
            d.GetDlgItemText(CGPSDlgLogCtrl::IDC_FILE_NAME, text);
            EXPECT_EQ(text, r.text);
            EXPECT_EQ(LogEnabled(&d, CGPSDlgLogCtrl::IDC_START_STOP), r.startStop);
            EXPECT_EQ(LogEnabled(&d, CGPSDlgLogCtrl::IDC_FILES), r.files);
            EXPECT_EQ(LogEnabled(&d, CGPSDlgLogCtrl::IDC_FILE_NAME), r.nameEdit);
            EXPECT_EQ(LogEnabled(&d, CGPSDlgLogCtrl::IDC_INTERVAL), r.interval);
            EXPECT_EQ(LogEnabled(&d, CGPSDlgLogCtrl::IDC_FORMAT_MEMORY), r.formatMemory);
        });
    }
    // A missing card reported in the status flags.
    profile().Model = 0x00800001;
    driver.statusResult = 1;
    driver.statusFlags = 1;
    driver.statusName = L"";
    RunLogging([&](CGPSDlgLogCtrl& d) {
        CString text;
        d.GetDlgItemText(CGPSDlgLogCtrl::IDC_FILE_NAME, text);
        EXPECT_EQ(text, L"NO SD-CARD");
        EXPECT_FALSE(LogEnabled(&d, CGPSDlgLogCtrl::IDC_START_STOP));
        // Unlike start, the format list stays usable when the card is missing.
        EXPECT_TRUE(LogEnabled(&d, CGPSDlgLogCtrl::IDC_FORMAT));
    });
}

// A model that does not report its state: the profile keeps it between
// openings, and the raw file notes each start and stop.
TEST_F(RawLoggingTest, StateKeptInTheProfileAndNotedInTheRawFile)
{
    model().LogStatusFromReceiver = 0;
    driver.statusResult = 0;
    RunLogging([&](CGPSDlgLogCtrl& d) {
        StartWith(d, L"DAY1");
        EXPECT_EQ(d.IsRecording(), 1);
        // Closing the dialog does not stop the logging: the profile is still active afterwards and
        // holds the name.
        LogPress(&d, IDCANCEL);
    });
    EXPECT_EQ(profile().RawLogging.Active, 1);
    EXPECT_STREQ(profile().RawLogging.Filename, "DAY1");
    // The rate of 16 and format 1 come from the setup, as nothing was picked in the dialog.
    EXPECT_EQ(driver.starts, std::vector<std::string>{"DAY1|16|1"});
    EXPECT_TRUE(pauses.empty()) << "no pause before a state the receiver does not report";
    EXPECT_GE(services.saves, 1) << "closing saves the settings";

    // This second dialog knows about the logging only through the profile, and has to open with
    // the name filled in and locked and the button reading stop.
    RunLogging([&](CGPSDlgLogCtrl& d) {
        EXPECT_EQ(d.IsRecording(), 1);
        CString text, caption;
        d.GetDlgItemText(CGPSDlgLogCtrl::IDC_FILE_NAME, text);
        EXPECT_EQ(text, L"DAY1");
        d.GetDlgItemText(CGPSDlgLogCtrl::IDC_START_STOP, caption);
        EXPECT_EQ(caption, LogMsg(CGPSDlgLogCtrl::IDS_STOP));
        EXPECT_FALSE(LogEnabled(&d, CGPSDlgLogCtrl::IDC_FILE_NAME));
        // The same press is tried twice. The refused stop must leave the dialog recording, so that
        // the second press is still taken as a stop and not as a new start.
        driver.stopResult = 0;
        LogPress(&d, CGPSDlgLogCtrl::IDC_START_STOP);
        EXPECT_EQ(d.IsRecording(), 1) << "a refused stop changes nothing";
        driver.stopResult = 1;
        LogPress(&d, CGPSDlgLogCtrl::IDC_START_STOP);
        EXPECT_EQ(d.IsRecording(), 0);
    });
    EXPECT_EQ(profile().RawLogging.Active, 0);
    // The name is emptied by the stop, yet the note checked below still carries DAY1, so the note
    // needs the name from before it is cleared.
    EXPECT_STREQ(profile().RawLogging.Filename, "");
    EXPECT_TRUE(PromptTexts().empty()) << "a refused stop is silent";
    const std::vector<std::string> lines = RawLines();
    // Searches for a part of a line, since the lines of the raw file may hold more than the text
    // of interest.
    auto has = [&lines](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    // Shows the unit of the rate: 16 in the profile is noted as 1000 ms, so one step is a
    // sixteenth of a second.
    EXPECT_TRUE(has("GNSS Raw Data Logging Started: File=DAY1,Rate=1000mSec"));
    EXPECT_TRUE(has("GNSS Raw Data Logging Stopped: File=DAY1"));
}

// A model that reports its state is asked again a second after a start;
// a refused start is told.
TEST_F(RawLoggingTest, ReceiverStateAfterStart)
{
    model().LogStatusFromReceiver = 1;
    RunLogging([&](CGPSDlgLogCtrl& d) {
        // The first start is refused by the driver, which must bring one message and leave the
        // dialog idle and ready for another try.
        driver.startResult = 0;
        StartWith(d, L"R1");
        EXPECT_EQ(PromptTexts(), std::vector<CString>{LogMsg(CGPSDlgLogCtrl::IDS_START_FAILED)});
        EXPECT_EQ(d.IsRecording(), 0);
        driver.startResult = 1;
        d.SetDlgItemText(CGPSDlgLogCtrl::IDC_FILE_NAME, L"R2");
        // Goes through the button itself here, not through a command sent to the dialog.
        rxtest::RxTap(d.GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_EQ(d.IsRecording(), 1);
        EXPECT_EQ(d.GetFileNameText(), L"R2");
    });
    // The exact list is compared, so any pause beyond these two over both attempts would fail the
    // test.
    EXPECT_EQ(pauses, (std::vector<DWORD>{1000, 1000}));
    EXPECT_EQ(profile().RawLogging.Active, 0) << "the profile keeps nothing for such a model";
}

TEST_F(RawLoggingTest, AutoStartAndFormattingTheMemory)
{
    // The box appears only for a model with this flag, and its first state is the value the driver
    // returns.
    model().LogAutoStart = 1;
    driver.autoStartResult = 1;
    driver.autoStart = 1;
    RunLogging([&](CGPSDlgLogCtrl& d) {
        EXPECT_TRUE(LogShown(&d, CGPSDlgLogCtrl::IDC_AUTO_START));
        EXPECT_EQ(d.IsDlgButtonChecked(CGPSDlgLogCtrl::IDC_AUTO_START), BST_CHECKED);
        // The box is cleared by hand first, because the command sent next does not toggle it; the
        // handler then reads the cleared state.
        d.CheckDlgButton(CGPSDlgLogCtrl::IDC_AUTO_START, BST_UNCHECKED);
        LogPress(&d, CGPSDlgLogCtrl::IDC_AUTO_START);
        // Answer 0 declines the formatting, so the question is shown but the driver's count stays
        // at 0.
        CPrompt::ScriptAnswer(0);
        LogPress(&d, CGPSDlgLogCtrl::IDC_FORMAT_MEMORY);
        EXPECT_EQ(driver.formats, 0);
    });
    // A single entry of 0 also proves that opening the dialog only reads the setting and does not
    // write it back.
    EXPECT_EQ(driver.autoStarts, std::vector<int>{0});
    EXPECT_EQ(PromptTexts(), std::vector<CString>{LogMsg(CGPSDlgLogCtrl::IDS_FORMAT_CARD)});

    // The driver would still report auto start here, so it is the model flag alone that hides the
    // box.
    model().LogAutoStart = 0;
    RunLogging([&](CGPSDlgLogCtrl& d) { EXPECT_FALSE(LogShown(&d, CGPSDlgLogCtrl::IDC_AUTO_START)); });
}

// ---- Receiver files ----

class ReceiverFilesTest : public RawLoggingTest {
protected:
    void RunFiles(std::function<void(CGPSDlgLogView&)> steps, bool expectShown = true)
    {
        CGPSDlgLogView dialog;
        RunInside<CGPSDlgLogView>(dialog, steps, expectShown);
    }
    // Returns a whole row as text for one comparison. Row 0 is the header, so the first file is in
    // row 1.
    static std::vector<CString> FileRow(CGPSDlgLogView& d, int row)
    {
        std::vector<CString> cells;
        for (int c = 0; c < d.Grid().GetColumnCount(); ++c)
            cells.push_back(d.Grid().GetItemText(row, c));
        return cells;
    }
    // Selects complete rows from first to last. The old range is dropped beforehand so that it
    // cannot add to the new one.
    static void SelectRows(CGPSDlgLogView& d, int first, int last)
    {
        d.Grid().ResetSelectedRange();
        d.Grid().SetSelectedRange(first, 0, last, d.Grid().GetColumnCount() - 1);
    }
};

TEST_F(ReceiverFilesTest, CellsByColumnMaskAndDate)
{
    // Covers the values that stand for unknown: a size of -1 leaves its cell empty, and the two
    // dates in 1980, one early and one in the last second of the year, leave both date and time
    // empty. The third file still shows its 7 kB, so the cells are blanked independently.
    driver.files = {RxFile(L"A.T02", 1200, 2024, 3, 9, 14, 5, 7), RxFile(L"B.T02", -1, 1980, 1, 6),
                    RxFile(L"C.T02", 7, 1980, 12, 31, 23, 59, 59)};
    RunFiles([&](CGPSDlgLogView& d) {
        ASSERT_EQ(d.Grid().GetColumnCount(), 4);
        EXPECT_EQ(FileRow(d, 0), (std::vector<CString>{L"File name", L"Size", L"Date", L"Time"}));
        EXPECT_EQ(FileRow(d, 1), (std::vector<CString>{L"A.T02", L"1200 kB", L"2024-03-09", L"14:05:07"}));
        EXPECT_EQ(FileRow(d, 2), (std::vector<CString>{L"B.T02", L"", L"", L""}));
        EXPECT_EQ(FileRow(d, 3), (std::vector<CString>{L"C.T02", L"7 kB", L"", L""}));
    });
    // The columns are a bit mask: 3 keeps the two lowest, name and size, where the first run had
    // four.
    driver.GetFileList().m_Columns = 3;
    RunFiles([&](CGPSDlgLogView& d) {
        ASSERT_EQ(d.Grid().GetColumnCount(), 2);
        EXPECT_EQ(FileRow(d, 1), (std::vector<CString>{L"A.T02", L"1200 kB"}));
    });
}

TEST_F(ReceiverFilesTest, DeletingOneFile)
{
    driver.files = {RxFile(L"A.T02", 1, 2024), RxFile(L"B.T02", 2, 2024)};
    RunFiles([&](CGPSDlgLogView& d) {
        // Pressed with nothing selected and then with two rows selected: both times the user is
        // told to select one file, and the driver is not called.
        LogPress(&d, IDOK);
        SelectRows(d, 1, 2);
        LogPress(&d, IDOK);
        EXPECT_TRUE(driver.deletes.empty());
        d.Grid().ResetSelectedRange();
        // The file is now chosen by a real tap in the grid. Row 2 is B.T02 because the header
        // takes row 0.
        CRect cell;
        ASSERT_TRUE(d.Grid().GetCellRect(2, 0, &cell));
        vl::ui::test::Tap(&d.Grid(), cell.CenterPoint());
        CPrompt::ScriptAnswer(1);
        // The user agrees but the receiver refuses, which has to bring the failure message after
        // the question.
        driver.deleteResult = 0;
        rxtest::RxTap(d.GetBottomButton(0));
    });
    const CString select = LogMsg(CGPSDlgLogView::IDS_SELECT_ONE);
    CString ask;
    ask.Format(LogMsg(CGPSDlgLogView::IDS_DELETE_ASK), L"B.T02");
    EXPECT_EQ(PromptTexts(), (std::vector<CString>{select, select, ask, LogMsg(CGPSDlgLogView::IDS_DELETE_FAILED)}));
    // The driver gets the name and the file's position counted from 0, so grid row 2 becomes index
    // 1.
    EXPECT_EQ(driver.deletes, std::vector<std::string>{"B.T02|1"});
    // One read on opening and one after the delete, although the delete failed.
    EXPECT_EQ(driver.lists, 2) << "the list is read again after the delete";

    // Without these abilities the two delete buttons are still there but disabled.
    model().LogDeleteOne = 0;
    model().LogDeleteAll = 0;
    RunFiles([&](CGPSDlgLogView& d) {
        EXPECT_FALSE(d.GetBottomButton(0)->IsWindowEnabled());
        EXPECT_FALSE(d.GetBottomButton(2)->IsWindowEnabled());
    });
}

// "Delete All" is refused while the profile believes the receiver logs,
// unless the receiver reports its own state.
TEST_F(ReceiverFilesTest, DeleteAllRefusedWhileTheProfileSaysLogging)
{
    driver.files = {RxFile(L"A.T02", 1, 2024)};
    profile().RawLogging.Active = 1;
    for (int fromReceiver : {0, 1}) {
        model().LogStatusFromReceiver = fromReceiver;
        CPrompt::ResetTestHook();
        driver.deletes.clear();
        // Scripted for both passes but needed only in the second; in the first the refusal comes
        // before any question.
        CPrompt::ScriptAnswer(1);
        RunFiles([&](CGPSDlgLogView& d) { LogPress(&d, CGPSDlgLogView::IDC_THIRD_BUTTON); });
        if (fromReceiver == 0) {
            EXPECT_EQ(PromptTexts(), std::vector<CString>{LogMsg(CGPSDlgLogView::IDS_LOGGING)});
            EXPECT_TRUE(driver.deletes.empty());
        } else {
            EXPECT_EQ(PromptTexts(), std::vector<CString>{LogMsg(CGPSDlgLogView::IDS_DELETE_ALL_ASK)});
            // Deleting all files reaches the driver as the name "*" with index -1 in place of a
            // file's position.
            EXPECT_EQ(driver.deletes, std::vector<std::string>{"*|-1"});
        }
    }
}

TEST_F(ReceiverFilesTest, AFailedListClosesTheDialog)
{
    // The dialog closes itself when the list cannot be read, so it is run directly and must return
    // as cancelled after a single message.
    driver.listResult = 0;
    CGPSDlgLogView dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(PromptTexts(), std::vector<CString>{LogMsg(CGPSDlgLogView::IDS_LIST_FAILED)});
}

// The file list opens from the logging dialog's button, with the memory
// poll stopped meanwhile.
TEST_F(ReceiverFilesTest, OpensFromTheLoggingDialog)
{
    driver.files = {RxFile(L"A.T02", 1, 2024)};
    // An assertion that fails inside the script leaves only the script. This flag tells the test
    // itself that the file list was opened and filled.
    bool listed = false;
    RunLogging([&](CGPSDlgLogCtrl& d) {
        // The script has to be in place before the press, because the press returns only after the
        // modal file list has closed.
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* files = dynamic_cast<CGPSDlgLogView*>(w);
            ASSERT_NE(files, nullptr);
            listed = files->Grid().GetItemText(1, 0) == L"A.T02";
        }));
        LogPress(&d, CGPSDlgLogCtrl::IDC_FILES);
    });
    EXPECT_TRUE(listed);
}

// ---- Recording tasks ----

class RecordingTasksTest : public rxtest::RxToolsTest {
protected:
    void RunTasks(std::function<void(CGPSDlgLogCtrlCHC&)> steps)
    {
        CGPSDlgLogCtrlCHC dialog;
        RunInside<CGPSDlgLogCtrlCHC>(dialog, [&](CGPSDlgLogCtrlCHC& d) {
            // The tasks are read after the dialog has opened, so the steps wait for the driver to
            // count a read and then let the pending events fill the page.
            vl::ui::test::PumpUntil([&] { return driver.taskReads > 0; });
            vl::ui::test::ProcessEvents();
            steps(d);
        });
    }
    // Gives an empty text both for a missing combo box and for one without a selection, which the
    // test with a state of 2 relies on.
    static CString ComboText(COptionTreeItemComboBox* combo)
    {
        CString text;
        const int index = combo ? combo->GetCurSel() : -1;
        if (index >= 0)
            combo->GetLBText(index, text);
        return text;
    }
};

TEST_F(RecordingTasksTest, TheBaseDriverLeavesAnEmptyList)
{
    // Takes the place of the test's driver for this test only. It must be swapped back before it
    // goes out of scope, or the receiver object would be left pointing at a destroyed driver.
    G2Base plain;
    plain.SetConfig(g2->GetConfig());
    g2->SetDriver(&plain);
    EXPECT_EQ(plain.ReadLogTasks(), 0);
    CGPSDlgLogCtrlCHC dialog;
    // The helper that waits for a task read cannot be used here, as this driver does not raise the
    // count it waits for.
    RunInside<CGPSDlgLogCtrlCHC>(dialog, [&](CGPSDlgLogCtrlCHC& d) {
        vl::ui::test::ProcessEvents();
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(d.GetPage(), CGPSDlgLogCtrlCHC::PAGE_LIST);
        EXPECT_EQ(d.Grid().GetRowCount(), 1) << "the header only";
        EXPECT_FALSE(d.GetBottomButton(0)->IsWindowEnabled());
        LogPress(&d, IDCANCEL);
    });
    EXPECT_EQ(vl::ui::test::ModalLog().back().result, IDCANCEL);
    g2->SetDriver(&driver);
}

TEST_F(RecordingTasksTest, OneTaskOpensItsSettings)
{
    driver.tasks = {RxTask(3, L"LONGTASKNAME_ABCDEFGH", 0, 2, 0x20, 1)};
    RunTasks([&](CGPSDlgLogCtrlCHC& d) {
        // With a single task the list page is skipped and the settings open at once.
        EXPECT_EQ(d.GetPage(), CGPSDlgLogCtrlCHC::PAGE_SETTINGS);
        EXPECT_EQ(ComboText(d.RecordingItem()), L"No");
        EXPECT_EQ(ComboText(d.FormatItem()), L"RINEX 2.11");
        EXPECT_EQ(ComboText(d.IntervalItem()), L"2 s");
        EXPECT_EQ(ComboText(d.AutoStartItem()), L"Yes");
        // The name has 21 characters, of which the field shows 19; the write checked below must
        // still carry all 21.
        EXPECT_EQ(d.NameItem()->GetEditText(), L"LONGTASKNAME_ABCDEF") << "19 characters shown";
        d.RecordingItem()->SelectByData(1, TRUE);
        d.IntervalItem()->SelectByData(0x400, TRUE);
        LogPress(&d, IDOK);
    });
    ASSERT_EQ(driver.taskWrites.size(), 1u);
    EXPECT_EQ(driver.taskWrites[0].m_Recording, 1);
    EXPECT_EQ(driver.taskWrites[0].m_Interval, 0x400);
    // Only recording and interval were changed, so the format of 2 must come back as it was read.
    EXPECT_EQ(driver.taskWrites[0].m_Format, 2);
    EXPECT_EQ(driver.taskWrites[0].m_Name, L"LONGTASKNAME_ABCDEFGH") << "the shown name is cut, the task's is not";
    EXPECT_EQ(vl::ui::test::ModalLog().back().result, IDOK) << "OK closes with one task";

    // Cancel must write nothing, so the earlier write is cleared before the list is checked for
    // being empty.
    driver.taskWrites.clear();
    RunTasks([&](CGPSDlgLogCtrlCHC& d) { LogPress(&d, IDCANCEL); });
    EXPECT_TRUE(driver.taskWrites.empty());
}

TEST_F(RecordingTasksTest, SeveralTasksReturnToTheList)
{
    driver.tasks = {RxTask(1, L"A", 1), RxTask(2, L"B", 2, 3, 0x80, 0)};
    RunTasks([&](CGPSDlgLogCtrlCHC& d) {
        ASSERT_EQ(d.GetPage(), CGPSDlgLogCtrlCHC::PAGE_LIST);
        // Two tasks and the header make three rows.
        ASSERT_EQ(d.Grid().GetRowCount(), 3);
        EXPECT_EQ(d.Grid().GetItemText(1, 2), LogMsg(16364));
        EXPECT_EQ(d.Grid().GetItemText(2, 2), LogMsg(16366)) << "a state of 2";
        // The button needs a selected task, so it is disabled until the tap below.
        EXPECT_FALSE(d.GetBottomButton(0)->IsWindowEnabled());
        CRect cell;
        ASSERT_TRUE(d.Grid().GetCellRect(2, 0, &cell));
        vl::ui::test::Tap(&d.Grid(), cell.CenterPoint());
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(d.GetBottomButton(0)->IsWindowEnabled());
        LogPress(&d, IDOK);
        ASSERT_EQ(d.GetPage(), CGPSDlgLogCtrlCHC::PAGE_SETTINGS);
        // The combo box offers nothing for 2 and so has no selection; saving must not turn that
        // into a value.
        EXPECT_EQ(ComboText(d.RecordingItem()), L"") << "no entry for a state of 2";
        d.AutoStartItem()->SelectByData(1, TRUE);
        LogPress(&d, IDOK);
        EXPECT_EQ(d.GetPage(), CGPSDlgLogCtrlCHC::PAGE_LIST);
        // Keeping the selection lets the next OK open the same task again without another tap.
        EXPECT_TRUE(d.Grid().IsCellSelected(2, 0)) << "the edited task stays selected";
        LogPress(&d, IDOK);
        LogPress(&d, IDCANCEL);
        EXPECT_EQ(d.GetPage(), CGPSDlgLogCtrlCHC::PAGE_LIST) << "Cancel on the settings goes back";
    });
    // The settings were opened twice but written once, which proves that Cancel wrote nothing.
    ASSERT_EQ(driver.taskWrites.size(), 1u);
    EXPECT_EQ(driver.taskWrites[0].m_Number, 2);
    EXPECT_EQ(driver.taskWrites[0].m_AutoStart, 1);
    // The combo box without a selection leaves the task's recording value alone, while the changed
    // auto start is written.
    EXPECT_EQ(driver.taskWrites[0].m_Recording, 2) << "an unknown state is kept";
}

// ---- Every screen at both sizes ----

TEST_F(RawLoggingTest, ScreensRenderAtBothSizes)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    // Creates missing parent directories too and accepts a directory that is already there, so the
    // test can be run repeatedly.
    std::filesystem::create_directories(shots);
    model().LogAutoStart = 1;
    driver.autoStartResult = 1;
    // In kilobytes, chosen so that the picture shows two units: 7800000 gives 7.4 GB and 512000
    // gives 500.0 MB.
    driver.total = 7800000;
    driver.free = 512000;
    driver.files = {RxFile(L"BASE0917.T02", 10240, 2024, 9, 17, 8, 30, 0), RxFile(L"ROVER01.T02", 800, 2024, 9, 17)};
    driver.tasks = {RxTask(1, L"Static", 1, 1, 0x10, 1), RxTask(2, L"Kinematic", 0, 3, 0x40, 0)};
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        // The window library and the application each hold a screen size, and both have to be set
        // before a dialog is built.
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        RunLogging([&](CGPSDlgLogCtrl& d) {
            // Without this poll the memory fields would still be hidden in the picture.
            d.OnTimer(CGPSDlgLogCtrl::kMemoryTimer);
            d.SetDlgItemText(CGPSDlgLogCtrl::IDC_FILE_NAME, L"DAY1");
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&d, shots + "/gnss_rawlogging_" + suffix));
        });
        CGPSDlgLogView files;
        RunInside<CGPSDlgLogView>(files, [&](CGPSDlgLogView& d) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&d, shots + "/gnss_receiverfiles_" + suffix));
        });
        CGPSDlgLogCtrlCHC tasks;
        RunInside<CGPSDlgLogCtrlCHC>(tasks, [&](CGPSDlgLogCtrlCHC& d) {
            // Waits for the header and both tasks, so that the picture does not show a list still
            // being filled.
            vl::ui::test::PumpUntil([&] { return d.Grid().GetRowCount() == 3; });
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&d, shots + "/gnss_recordingtasks_" + suffix));
            // Selects the first task so that OK opens its settings page, which gets a picture of
            // its own.
            d.OnRowClick(1);
            LogPress(&d, IDOK);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&d, shots + "/gnss_recordingtask_" + suffix));
        });
        driver.taskReads = 0;
    }
    // Puts the upright size back, so that the last size of the loop does not carry over into tests
    // that run later.
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}

} // namespace
