// Edit controls: change and focus notifications, the typing limit, the
// styles that filter typing, selections counted the Windows way and the cue
// banner.
#include "ControlsTestSupport.h"
#include "SysMetrics.h"
#include "TestSupport.h"

#include <QImage>

#include <filesystem>

namespace {

using vl::ui::test::PressKey;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Host;

// The base style for single-line edits. The tests OR further ES_ styles into it, and the
// multi-line edits spell out their own style instead.
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;

CString TextOf(const CWnd& w)
{
    CString s;
    w.GetWindowText(s);
    return s;
}

// Setting the text from the program notifies the parent for a single-line edit but not for a
// multi-line one, and neither is typing: the modified flag stays clear until a key is pressed.
TEST(ControlsEdit, ChangesAreReportedForSetTextOnlyOnSingleLineEdits)
{
    Host host;
    CEdit single, multi;
    ASSERT_TRUE(single.Create(kEdit, CRect(0, 0, 200, 24), &host, 2808));
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 40, 200, 140), &host, 2809));

    single.SetWindowText(L"12.5");
    multi.SetWindowText(L"line");
    // The order matters here: EN_UPDATE comes first and EN_CHANGE second.
    EXPECT_EQ(host.Codes(2808), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(host.Codes(2809).empty());
    EXPECT_FALSE(single.GetModify()) << "text set by the program is not a modification";

    host.log.clear();
    single.SetFocus();
    // With the caret at the end, the typed 7 is appended and "12.5" becomes "12.57". Had the text
    // been selected, the key would have replaced it.
    single.SetSel(-1, -1);   // caret stays at the end
    PressKey(&single, '7', L'7');
    EXPECT_EQ(TextOf(single), CString(L"12.57"));
    EXPECT_TRUE(single.GetModify());
    const auto codes = host.Codes(2808);
    // The log was cleared before SetFocus, so a focus notice may precede the typing. Only the last
    // two codes are compared, and the size check guards the index codes.size() - 2.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], EN_UPDATE);
    EXPECT_EQ(codes.back(), EN_CHANGE);
}

TEST(ControlsEdit, FocusMovesSendSetAndKillFocus)
{
    Host host;
    CEdit first, second;
    ASSERT_TRUE(first.Create(kEdit, CRect(0, 0, 200, 24), &host, 2863));
    ASSERT_TRUE(second.Create(kEdit, CRect(0, 30, 200, 54), &host, 772));
    // The host is made the active window before a child is given the focus, and each move is then
    // waited for, since the test does not take the focus to have moved as soon as SetFocus
    // returns.
    host.SetActiveWindow();
    first.SetFocus();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == &first; }, 2000));
    // Cleared once the first edit really has the focus, so that its own EN_SETFOCUS is not mixed
    // into the move being tested.
    host.log.clear();
    second.SetFocus();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == &second; }, 2000));
    std::vector<std::pair<UINT, UINT>> seen;
    for (const auto& n : host.log)
        seen.emplace_back(n.id, n.code);
    // The whole list is compared in order: the edit losing the focus reports before the one
    // gaining it.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT, UINT>>{{2863u, 0x200u}, {772u, EN_SETFOCUS}}));
}

TEST(ControlsEdit, LimitHoldsBackTypingButNotTheProgram)
{
    Host host;
    CEdit e;
    ASSERT_TRUE(e.Create(kEdit, CRect(0, 0, 200, 24), &host, 5));
    e.LimitText(3);
    EXPECT_EQ(e.GetLimitText(), 3u);
    e.SetWindowText(L"ab");
    e.SetFocus();
    // Puts the caret after "ab" with nothing selected, so the next key adds a character. The c
    // fills the limit of three and the d is the first key refused.
    e.SetSel(2, 2);
    PressKey(&e, 'C', L'c');
    host.log.clear();
    PressKey(&e, 'D', L'd');
    EXPECT_EQ(TextOf(e), CString(L"abc"));
    // The list holds EN_MAXTEXT and nothing else, so a refused key sends no EN_UPDATE or
    // EN_CHANGE.
    EXPECT_EQ(host.Codes(5), std::vector<UINT>{EN_MAXTEXT});
    // The limit is still three, yet all 17 characters are kept, because it applies to typing and
    // not to SetWindowText.
    e.SetWindowText(L"longer than three");
    EXPECT_EQ(TextOf(e), CString(L"longer than three"));
}

TEST(ControlsEdit, StylesFilterWhatIsTyped)
{
    // One typed character and the whole text expected afterwards. The edit starts empty, so an
    // empty result means that the key was refused.
    struct Row {
        DWORD style;
        wchar_t typed;
        const wchar_t* result;
    };
    const Row rows[] = {
        {ES_NUMBER, L'5', L"5"},
        {ES_NUMBER, L'x', L""},
        {ES_UPPERCASE, L'q', L"Q"},
        {ES_LOWERCASE, L'Q', L"q"},
        {ES_READONLY, L'a', L""},
        {ES_PASSWORD, L'a', L"a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "style " << row.style);
        Host host;
        CEdit e;
        ASSERT_TRUE(e.Create(kEdit | row.style, CRect(0, 0, 200, 24), &host, 9));
        e.SetFocus();
        // The key code is the capital letter whichever case is typed, as virtual keys have no
        // case; the character goes in separately. For a 5, towupper changes nothing.
        PressKey(&e, static_cast<UINT>(std::towupper(row.typed)), row.typed);
        // For the password row this compares the real text: the mask affects what is drawn, not
        // what GetWindowText returns.
        EXPECT_EQ(TextOf(e), CString(row.result));
    }
    Host host;
    CEdit e;
    ASSERT_TRUE(e.Create(kEdit | ES_PASSWORD, CRect(0, 0, 200, 24), &host, 9));
    EXPECT_EQ(e.GetPasswordChar(), L'*');
    EXPECT_TRUE(e.SetReadOnly(TRUE));
    // Read-only set after creation must show in the window style, just as if ES_READONLY had been
    // given to Create.
    EXPECT_TRUE(e.GetStyle() & ES_READONLY);
}

// Positions count a line break as the two characters \r\n, in selections as well as in line starts
// and the text length. A single-line edit is used first for the rules that do not depend on line
// breaks.
TEST(ControlsEdit, SelectionsCountLineBreaksAsTwoCharacters)
{
    Host host;
    CEdit single, multi;
    ASSERT_TRUE(single.Create(kEdit, CRect(0, 0, 200, 24), &host, 1));
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, CRect(0, 40, 300, 200), &host, 2));

    single.SetWindowText(L"Station 12");
    struct Row {
        int start, end;
        int wantStart, wantEnd;
    };
    // An end of -1 means the end of the text, so (0,-1) on the ten characters of "Station 12"
    // gives (0,10). A reversed pair is put in order: (10,4) reads back as (4,10).
    const Row rows[] = {{0, -1, 0, 10}, {8, 10, 8, 10}, {3, 3, 3, 3}, {10, 4, 4, 10}};
    for (const Row& r : rows) {
        single.SetSel(r.start, r.end);
        int s = -1, e = -1;
        single.GetSel(s, e);
        EXPECT_EQ(s, r.wantStart);
        EXPECT_EQ(e, r.wantEnd);
    }
    // Positions 8 to 10 cover the "12", which ReplaceSel swaps for "7".
    single.SetSel(8, 10);
    single.ReplaceSel(L"7");
    EXPECT_EQ(TextOf(single), CString(L"Station 7"));
    single.SetSel(-1, 0);
    int s = -1, e = -1;
    single.GetSel(s, e);
    EXPECT_EQ(s, e) << "a start of -1 removes the selection";

    multi.SetWindowText(L"ab\r\ncd\r\nef");
    // Three lines of two letters and two breaks of two characters make 10. The letters c and d are
    // at 4 and 5, e and f at 8 and 9, which gives the line starts checked next.
    EXPECT_EQ(multi.GetWindowTextLength(), 10);
    EXPECT_EQ(TextOf(multi), CString(L"ab\r\ncd\r\nef"));
    EXPECT_EQ(multi.GetLineCount(), 3);
    EXPECT_EQ(multi.LineIndex(1), 4);
    EXPECT_EQ(multi.LineIndex(2), 8);
    EXPECT_EQ(multi.LineFromChar(5), 1);
    // Position 10 lies behind the last character and still belongs to the last line.
    EXPECT_EQ(multi.LineFromChar(10), 2);
    // LineLength takes a character position, not a line number. Position 4 is in the second line,
    // whose length is 2 without its break.
    EXPECT_EQ(multi.LineLength(4), 2);
    multi.SetSel(4, 5);
    multi.ReplaceSel(L"X");
    EXPECT_EQ(TextOf(multi), CString(L"ab\r\nXd\r\nef"));
    // The end position must survive the round trip. With breaks counted as one character, the text
    // would end at 8.
    multi.SetSel(10, 10);
    multi.GetSel(s, e);
    EXPECT_EQ(s, 10);
    EXPECT_EQ(e, 10);
    // The buffer is zeroed and one element longer than the size passed. The text is then built
    // from the returned count, so the check does not depend on a terminator being written.
    wchar_t line[16] = {};
    EXPECT_EQ(multi.GetLine(1, line, 15), 2);
    EXPECT_EQ(std::wstring(line, 2), L"Xd");
}

// The class name reported is the one given at creation, even when the same C++ class stands behind
// both windows.
TEST(ControlsEdit, ClassNamesAnswerWhatTheWindowWasMadeAs)
{
    Host host;
    CEdit plain;
    ASSERT_TRUE(plain.Create(kEdit, CRect(0, 0, 100, 24), &host, 1));
    EXPECT_EQ(ClassOf(&plain), L"Edit");
    CEdit device;
    ASSERT_TRUE(device.CreateEx(0, L"WCE_EDIT", L"x", kEdit, CRect(0, 30, 100, 54), &host, 2));
    EXPECT_EQ(ClassOf(&device), L"WCE_EDIT");
    device.SetWindowText(L"typed");
    device.SetSel(0, -1);
    // The selection comes back packed in one value, start in the low word and end in the high
    // word: "typed" selected whole is 0 and 5.
    EXPECT_EQ(device.GetSel(), static_cast<DWORD>(MAKELONG(0, 5))) << "a WCE_EDIT window is an edit";
}

} // namespace

namespace {

// A disabled edit is drawn in the disabled colours (face background, grey
// text), enabled again in the field colours.
TEST(ControlsEdit, DisabledEditLooksDisabled)
{
    Host host;
    CEdit edit;
    ASSERT_TRUE(edit.Create(kEdit, CRect(10, 10, 210, 40), &host, 2810));
    edit.SetWindowText(L"WWWW");
    // Takes a new picture at each call and reads a point near the right edge at half height, away
    // from the text at the left. An empty picture gives COLORREF(-1), which no system colour
    // equals, so the comparison fails.
    const auto background = [&] {
        const vl::ui::test::Picture picture = vl::ui::test::ScreenPicture(&edit);
        return picture.width > 0 ? picture.At(picture.width - 4, picture.height / 2) : COLORREF(-1);
    };
    EXPECT_EQ(background(), GetSysColor(COLOR_WINDOW));
    edit.EnableWindow(FALSE);
    edit.Invalidate();
    EXPECT_EQ(background(), GetSysColor(COLOR_BTNFACE));
    edit.EnableWindow(TRUE);
    edit.Invalidate();
    EXPECT_EQ(background(), GetSysColor(COLOR_WINDOW));
}

} // namespace

namespace {

// Pixels inside the edit (its frame left out) darker than its background:
// the ink of what it shows.
int InkIn(CWnd& edit, const std::string& name)
{
    // The count goes through a PNG file kept under the build directory. A result of -1 means that
    // the picture could not be written or read back; a real count is zero or more.
    const std::string shot = vl::test::BuildDir() + "/shots/" + name;
    std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
    if (!vl::ui::RenderToPng(&edit, shot))
        return -1;
    QImage image;
    if (!image.load(QString::fromStdString(shot)))
        return -1;
    // The background is sampled rather than assumed, at the middle of the fifth row, just inside
    // the frame.
    const QRgb background = image.pixel(image.width() / 2, 4);
    int ink = 0;
    // Leaves four pixels out on each side for the frame. A pixel counts as ink when it is more
    // than 40 grey levels darker than the background: on white, 255, that means a grey below 215.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            ink += qGray(image.pixel(x, y)) + 40 < qGray(background) ? 1 : 0;
    return ink;
}

} // namespace

// The cue banner: the empty single-line edit shows it, hidden while the edit
// has the focus unless asked for then too, and not over typed text; a
// multi-line edit has none.
TEST(ControlsEdit, CueBannerShowsWhatAnEmptyEditTakes)
{
    Host host;
    CEdit hinted, other, multi;
    ASSERT_TRUE(hinted.Create(kEdit, CRect(0, 0, 300, 30), &host, 21));
    ASSERT_TRUE(other.Create(kEdit, CRect(0, 40, 300, 70), &host, 22));
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 80, 300, 140), &host, 23));
    host.SetActiveWindow();
    // The focus is parked in the other edit, so the hinted one is measured without a caret and in
    // the state where its cue may show.
    other.SetFocus();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == &other; }, 2000));
    EXPECT_EQ(InkIn(hinted, "cue_none.png"), 0);

    EXPECT_TRUE(hinted.SetCueBanner(L"Point measured to"));
    EXPECT_EQ(hinted.GetCueBanner(), CString(L"Point measured to"));
    // Five characters cannot hold the 17 of the cue. The buffer starts with an x so that the test
    // can tell that a failed call empties it and does not leave old content.
    wchar_t tooSmall[5] = {L'x'};
    EXPECT_FALSE(hinted.GetCueBanner(tooSmall, 5));
    EXPECT_EQ(tooSmall[0], L'\0');
    EXPECT_EQ(hinted.GetWindowTextLength(), 0) << "the cue is not the edit's text";
    EXPECT_GT(InkIn(hinted, "cue_shown.png"), 0) << "the empty edit does not show its cue";

    hinted.SetFocus();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == &hinted; }, 2000));
    // Measured while the cue has been set without the focus option, so this is the ink of a
    // focused edit with its cue hidden. It is the base for the next comparison.
    const int focusedInk = InkIn(hinted, "cue_focused.png");
    // The text is the same as before; the second argument alone asks for the cue to stay visible
    // with the focus.
    EXPECT_TRUE(hinted.SetCueBanner(L"Point measured to", TRUE));
    EXPECT_GT(InkIn(hinted, "cue_focused_kept.png"), focusedInk) << "the cue asked for with the focus is not shown";
    EXPECT_LE(focusedInk, 40) << "only the caret shows while the edit has the focus";

    // Moving the focus away again takes the caret out of both of the following counts, leaving cue
    // against text.
    other.SetFocus();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == &other; }, 2000));
    const int cueInk = InkIn(hinted, "cue_again.png");
    // One thin letter has less ink than the whole cue. If the cue were still drawn beneath it, the
    // count would go up and not down.
    hinted.SetWindowText(L"I");
    EXPECT_LT(InkIn(hinted, "cue_text.png"), cueInk) << "the cue is drawn over the text";

    // The multi-line edit refuses the banner and stores nothing, so reading it back gives an empty
    // string.
    EXPECT_FALSE(multi.SetCueBanner(L"Notes"));
    EXPECT_EQ(multi.GetCueBanner(), CString());
}
