// The stack calculator: key sequences and what they leave on the stack, the
// stack file as a peer reads it (Python's struct), damaged and short files,
// the stack kept from one use to the next, the result handed back, taps on
// the key grid, and the dialog rendered in both orientations.
#include "CalculatorDlg.h"
#include "ControlsListCtrl.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "CogoCalcShots.h"
#include "KeypadControl.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

using S = CalcStack;

// A stack row: the level, no-break spaces up to 22 characters, the value.
CString RowOf(const wchar_t* head, const wchar_t* value)
{
    std::wstring text(head);
    // For "1:" and "8" this adds 22 - 2 - 1 = 19 spaces. Head and value together must not exceed
    // 22 characters, since the unsigned count would wrap round.
    text.append(22 - text.size() - std::wcslen(value), L'\u00A0');
    return CString((text + value).c_str());
}

// Each test begins without a stack file. Within a test the file stays, so a later Open can show
// what an earlier dialog saved.
class CalculatorDlgTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        m_app.GetUtil()->SetUnitLen(1);
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        // Removing a file that does not exist is no error, so this also serves the first run.
        std::filesystem::remove(vl::test::HostPath(kFile));
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->CloseModeless();
        m_dlg.reset();
        ScreenDialogTest::TearDown();
    }
    // Replaces the dialog by a new one, as a second use of the calculator would. The stack's
    // folder is set before the dialog is shown, so that the stack can be read as it opens.
    void Open()
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->CloseModeless();
        m_dlg = std::make_unique<CCalculatorDlg>();
        m_dlg->SetStackFile(1, L"\\Programs\\Veltrano");
        ASSERT_EQ(m_dlg->ShowModeless(1), 1);
    }
    // Keys by label: digits and "." type; the others by their code.
    void Keys(std::initializer_list<std::pair<int, const wchar_t*>> keys)
    {
        for (const auto& [code, label] : keys)
            m_dlg->RunCode(code, label ? CString(label) : CString());
    }
    // Sends one typing key per character, so a sign or an exponent, as in -1e300, goes the same
    // way as the digits.
    void Type(const wchar_t* number)
    {
        for (const wchar_t* c = number; *c; ++c)
            m_dlg->RunCode(CCalculatorDlg::KEY_TYPE, CString(*c));
    }
    void Enter() { m_dlg->RunCode(CCalculatorDlg::KEY_ENTER, CString()); }
    void Key(int code) { m_dlg->RunCode(code, CString()); }
    // Index 0 is level 1, the foot of the stack; level n is at index n - 1.
    double X() { return m_dlg->Stack().value[0]; }

    // Has to lie in the folder that Open passes to SetStackFile, or the tests would look at
    // another file than the dialog uses.
    static constexpr const wchar_t* kFile = L"\\Programs\\Veltrano\\CalcStack.bin";
    std::unique_ptr<CCalculatorDlg> m_dlg;
};

// Refused operations must leave their operand, with its unit, in place: 90 Tan still shows 90.
// P->R puts 100 * sin 30 = 50 on level 1 and 100 * cos 30 = 86.6 on level 2, and R->P reads its
// operands in that order. Angles in DMS are written D.MMSS, so 12.3 is 12 degrees 30 minutes, or
// 12.5 degrees, and 10.5959 plus 0.0001 carries to 11.
TEST_F(CalculatorDlgTest, KeySequences)
{
    struct Row {
        const char* what;
        std::vector<const wchar_t*> steps;   // numbers typed, or "#code"
        double x;
        int xTag;
        double y;       // NAN: level 2 empty
        int message;    // the last notice, 0 none
        const wchar_t* row19;
    } rows[] = {
        {"5 Enter 3 +", {L"5", L"#4", L"3", L"#282"}, 8, S::PLAIN, NAN, 0, L"8"},
        {"10 Feet Meter", {L"10", L"#257", L"#256"}, 3.048, S::METRES, NAN, 0, nullptr},
        {"1 Meter Deg refused", {L"1", L"#256", L"#259"}, 1, S::METRES, NAN, S::MSG_UNITS, nullptr},
        {"90 Sin", {L"90", L"#266"}, 1, S::PLAIN, NAN, 0, nullptr},
        {"180 Sin is exactly 0", {L"180", L"#266"}, 0, S::PLAIN, NAN, 0, nullptr},
        {"90 Tan refused", {L"90", L"#268"}, 90, S::PLAIN, NAN, S::MSG_INFINITE, nullptr},
        {"P->R", {L"100", L"#4", L"30", L"#262"}, 50, S::PLAIN, 86.602540378, 0, nullptr},
        {"R->P", {L"3", L"#4", L"4", L"#291"}, 53.130102354, S::DEGREES, 5, 0, nullptr},
        {"DMS->", {L"12.3", L"#292"}, 12.5, S::DEGREES, NAN, 0, nullptr},
        {"->DMS", {L"12.5", L"#263"}, 12.3, S::PLAIN, NAN, 0, nullptr},
        {"DMS+", {L"10.5959", L"#4", L"0.0001", L"#264"}, 11, S::PLAIN, NAN, 0, nullptr},
        {"Enter duplicates X", {L"7", L"#4", L"#4"}, 7, S::PLAIN, 7, 0, nullptr},
        {"1/0 is infinite", {L"0", L"#271"}, 0, S::PLAIN, NAN, S::MSG_INFINITE, nullptr},
        {"too few values", {L"2", L"#282"}, 2, S::PLAIN, NAN, S::MSG_TOO_FEW, nullptr},
        {"square root of -1", {L"1", L"#276", L"#272"}, -1, S::PLAIN, NAN, S::MSG_NAN, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Open();
        Key(S::KEY_CLEAR);
        // Reset after the clear, so that the notices counted below come from the row's own keys.
        CPrompt::ResetTestHook();
        for (const wchar_t* step : row.steps) {
            if (step[0] == L'#')
                Key(std::stoi(std::wstring(step + 1)));
            else
                Type(step);
        }
        Enter();   // closes an open entry (none after an operation: then it duplicates)
        // Every row ends with a key that leaves no entry open, so Enter pushes a copy of level 1
        // and this takes it off again: 8 becomes 8, 8 and then 8. The result is thus also shown to
        // be a normal stack value.
        Key(S::KEY_DROP);
        const CalcStack& st = m_dlg->Stack();
        EXPECT_NEAR(st.value[0], row.x, 1e-8);
        // The sine of pi in floating point is about 1.2e-16, which the tolerance above would
        // accept; 180 Sin has to give a true zero.
        if (row.x == 0 && !row.message)
            EXPECT_EQ(st.value[0], 0.0);   // exactly
        EXPECT_EQ(st.tag[0], row.xTag);
        // NAN marks an empty level 2 in the table; it needs isnan because NAN never compares
        // equal, even to itself.
        if (std::isnan(row.y))
            EXPECT_EQ(st.tag[1], S::EMPTY);
        else
            EXPECT_NEAR(st.value[1], row.y, 1e-8);
        if (row.message) {
            // Stops the test here when there was no notice, as back() on an empty list is
            // undefined.
            ASSERT_FALSE(CPrompt::Shown().empty());
            EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(static_cast<UINT>(row.message))));
        } else {
            EXPECT_TRUE(CPrompt::Shown().empty());
        }
        // The list shows the highest level at the top, so row 19 of its 20 rows is level 1.
        if (row.row19)
            EXPECT_EQ(m_dlg->GetRowText(19), RowOf(L"1:", row.row19));
    }
}

TEST_F(CalculatorDlgTest, SuffixesPushesAndTheResultText)
{
    Open();
    Key(S::KEY_CLEAR);
    Enter();   // nothing typed, empty stack: nothing happens
    EXPECT_EQ(m_dlg->Stack().tag[0], S::EMPTY);
    m_dlg->SetResultFlag(1);
    EXPECT_EQ(m_dlg->GetResultText(), CString());
    // One push more than the 20 levels hold. Index i ends up with 21 - i, so the last level holds
    // 2 and the 1 has fallen off.
    for (int i = 1; i <= 21; ++i) {
        Type(std::to_wstring(i).c_str());
        Enter();
    }
    EXPECT_EQ(X(), 21);
    EXPECT_EQ(m_dlg->Stack().value[19], 2);   // the first push is gone
    Type(L"12.5");
    // Pressed with 12.5 still being typed: the unit key closes the entry itself and marks the
    // value as feet, without an Enter.
    Key(S::KEY_FEET);
    EXPECT_EQ(m_dlg->GetResultText(), CString(L"12.5_ft"));
    EXPECT_EQ(m_dlg->GetRowText(19), RowOf(L"1:", L"12.5_ft"));
    // The stack still holds 12.5 feet; the flag alone decides whether a result is handed back.
    m_dlg->SetResultFlag(0);
    EXPECT_EQ(m_dlg->GetResultText(), CString());
}

TEST_F(CalculatorDlgTest, TheStackFileAsPythonReadsIt)
{
    Open();
    Key(S::KEY_CLEAR);
    Type(L"2.5");
    Key(S::KEY_DEG);
    // Far beyond the range of a 4-byte float, so the value survives only if all 8 bytes of the
    // double are stored. Pushing it moves the 2.5 degrees to level 2.
    Type(L"-1e300");
    Enter();
    Key(CCalculatorDlg::KEY_OK);
    const std::string host = vl::test::HostPath(kFile);
    ASSERT_TRUE(std::filesystem::exists(host));
    // 20 levels of 12 bytes, an 8-byte double and a 4-byte tag; empty levels are written too. This
    // is checked before Python is needed.
    EXPECT_EQ(std::filesystem::file_size(host), 240u);
    if (std::system("python3 -c 'import struct' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    // The "<" in the format means little-endian without padding, so record i starts at byte 12 *
    // i. The expected line shows tag 1 for a plain number, 6 for degrees and 0 for an empty level.
    const std::string cmd = "python3 -c \"import struct,sys; d=open(sys.argv[1],'rb').read(); "
                            "r=[struct.unpack_from('<di', d, 12*i) for i in range(20)]; "
                            "print(len(d), r[0][0], r[0][1], r[1][0], r[1][1], r[2][1])\" '" + host + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::string(line), "240 -1e+300 1 2.5 6 0\n");

    // Reopening shows the stack the last OK left.
    Open();
    EXPECT_EQ(X(), -1e300);
    EXPECT_EQ(m_dlg->Stack().tag[1], S::DEGREES);
}

// Keys write nothing; the stack reaches its file when the calculator
// closes, or at once when the device is about to suspend (the open entry
// left out); with the calculator closed a suspend writes nothing.
TEST_F(CalculatorDlgTest, TheStackIsWrittenOnCloseAndOnSuspendNotPerKey)
{
    const std::string host = vl::test::HostPath(kFile);
    Open();
    Type(L"12.5");
    Enter();
    Key(S::KEY_FEET);
    // Left open on purpose: had it been saved, it would be on level 1 and the 12.5 feet on level
    // 2.
    Type(L"3");
    EXPECT_FALSE(std::filesystem::exists(host));
    CCalculatorDlg::SaveOpenStack();
    CalcStack saved;
    ASSERT_TRUE(saved.Read(CString(kFile)));
    EXPECT_EQ(saved.value[0], 12.5);
    EXPECT_EQ(saved.tag[0], S::FEET);
    EXPECT_EQ(saved.tag[1], S::EMPTY);
    Key(CCalculatorDlg::KEY_CANCEL);
    // Succeeds only if there was a file to remove. Cancel closed the calculator just before, and
    // with the file gone the next call would show any further write.
    ASSERT_TRUE(std::filesystem::remove(host));
    CCalculatorDlg::SaveOpenStack();
    EXPECT_FALSE(std::filesystem::exists(host));
}

TEST_F(CalculatorDlgTest, DamagedShortAndMissingFiles)
{
    // Builds one level as the file holds it, the value in bytes 0 to 7 and the tag in bytes 8 to
    // 11.
    auto record = [](double v, int t) {
        std::string r(12, '\0');
        std::memcpy(r.data(), &v, 8);
        std::memcpy(r.data() + 8, &t, 4);
        return r;
    };
    const std::string host = vl::test::HostPath(kFile);
    // A tag outside 0-7 and a value that is not finite leave their levels
    // empty; the third record is cut short and ignored.
    vl::test::WriteHostFile(host, record(4.5, 2) + record(1.0, 99) + record(NAN, 1) + record(INFINITY, 1) +
                                      record(7.0, 6) + std::string(5, '\x01'));
    Open();
    const CalcStack& st = m_dlg->Stack();
    EXPECT_EQ(st.value[0], 4.5);
    EXPECT_EQ(st.tag[0], S::METRES);
    EXPECT_EQ(st.tag[1], S::EMPTY);
    EXPECT_EQ(st.tag[2], S::EMPTY);
    EXPECT_EQ(st.tag[3], S::EMPTY);
    // The fifth record is still on level 5: bad records leave gaps and do not move the later ones
    // down.
    EXPECT_EQ(st.value[4], 7.0);
    // The five stray bytes stand where the sixth record would be and are too few for one.
    EXPECT_EQ(st.tag[5], S::EMPTY);

    std::filesystem::remove(host);
    // The previous dialog is still open when the file is removed, and Open closes it through
    // CloseModeless. The empty stack expected next holds only because that way of closing writes
    // no file, unlike OK and Cancel.
    Open();
    EXPECT_EQ(m_dlg->Stack().tag[0], S::EMPTY);
    // Cancel writes the stack without the open entry and hands nothing back.
    Type(L"3");
    Enter();
    Type(L"9");
    // Set so that the empty result below is due to Cancel and not to the flag.
    m_dlg->SetResultFlag(1);
    Key(CCalculatorDlg::KEY_CANCEL);
    EXPECT_EQ(m_dlg->GetResultText(), CString());
    Open();
    EXPECT_EQ(X(), 3);
    EXPECT_EQ(m_dlg->Stack().tag[1], S::EMPTY);
}

// dc also works in reverse Polish notation, so each key sequence has a direct counterpart. The "10
// k" sets ten decimals; without it dc would divide 1 by 8 to 0 instead of 0.125.
TEST_F(CalculatorDlgTest, ArithmeticAgreesWithDc)
{
    if (std::system("dc --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU dc is not installed";
    struct Row {
        std::vector<const wchar_t*> steps;
        const char* dc;
    } rows[] = {
        {{L"5", L"#4", L"3", L"#282"}, "5 3 + p"},
        {{L"7.25", L"#4", L"2", L"#279", L"3", L"#274"}, "7.25 2 - 3 * p"},
        {{L"1", L"#4", L"8", L"#269"}, "10 k 1 8 / p"},
        {{L"2", L"#4", L"10", L"#289"}, "2 10 ^ p"},
        {{L"144", L"#272"}, "10 k 144 v p"},
    };
    for (const Row& row : rows) {
        Open();
        Key(S::KEY_CLEAR);
        for (const wchar_t* step : row.steps) {
            if (step[0] == L'#')
                Key(std::stoi(std::wstring(step + 1)));
            else
                Type(step);
        }
        FILE* pipe = popen((std::string("dc -e '") + row.dc + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        double expected = 0;
        ASSERT_EQ(std::fscanf(pipe, "%lf", &expected), 1);
        pclose(pipe);
        EXPECT_NEAR(X(), expected, 1e-9) << row.dc;
    }
}

TEST_F(CalculatorDlgTest, TapsOnTheGridAndRendering)
{
    for (bool landscape : {false, true}) {
        Screen(landscape ? 640 : 480, landscape ? 480 : 640);
        Open();
        // It opens on the stack's foot: register 1, where results come.
        auto* stack = static_cast<CListCtrl*>(m_dlg->GetDlgItem(CCalculatorDlg::IDC_STACK));
        ASSERT_NE(stack, nullptr);
        // Pending events are handled first, so that the list's position is read after the dialog
        // has settled.
        vl::ui::test::ProcessEvents();
        // (The foot's row may show only in part below the full rows.)
        EXPECT_GE(stack->GetTopIndex() + stack->GetCountPerPage(), CalcStack::kLevels - 1)
            << "opened on register " << CalcStack::kLevels - stack->GetTopIndex();
        Key(S::KEY_CLEAR);
        CKeypadControl* pad = m_dlg->GetKeypad();
        // Looks a key up by its label and taps the middle of its rectangle, so the key grid's own
        // mapping from position to code is tested, which RunCode passes by.
        auto tap = [&](const wchar_t* label) {
            for (int i = 0; i < pad->GetKeyCount(); ++i)
                if (pad->GetKeyLabel(i) == label) {
                    vl::ui::test::Tap(pad, pad->GetKey(i).rect.CenterPoint());
                    vl::ui::test::ProcessEvents();
                    return;
                }
            ADD_FAILURE() << "no key " << vl::enc::ToUtf8(label);
        };
        // 12.5 Enter 3 × leaves 37.5, and Feet then marks that value without converting it.
        for (const wchar_t* label : {L"1", L"2", L".", L"5", L"Enter", L"3", L"\u00D7", L"Feet"})
            tap(label);
        EXPECT_EQ(X(), 37.5);
        EXPECT_EQ(m_dlg->Stack().tag[0], S::FEET);
        EXPECT_TRUE(cogocalc_test::Shoot(m_dlg.get(), landscape ? "calculator_640x480.png" : "calculator_480x640.png"));
    }
}

} // namespace
