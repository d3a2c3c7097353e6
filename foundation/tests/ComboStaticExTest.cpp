// The program's combo box (selection by item data) and coloured static
// control (fonts, colours, measuring).
#include "ComboEx.h"
#include "Dc.h"
#include "StaticEx.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A parent that records the selection-change commands it receives.
class ComboHost : public CWnd {
public:
    // Filled in arrival order and not cleared by any test, so a count taken from it covers the
    // whole test up to that point.
    std::vector<std::pair<int, UINT>> commands;   // id, code
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND packs the control id in the low word and the notification code in the high
        // word. The pair is stored before the base class handles the message.
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

// googletest builds a new fixture for each test, so each starts with an empty combo box and an
// empty command record. A failed assertion in SetUp keeps the test body from running.
class ComboExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, L"ComboHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 200), &host, 1246));
    }
    // The text is made from the data, so 20 is listed as "Entry 20". Without CBS_SORT the entries
    // keep the order given, so positions in the list match positions in the braces.
    void Fill(std::initializer_list<long> data)
    {
        for (long d : data) {
            CString text;
            text.Format(L"Entry %ld", d);
            combo.AddStringWithData(text, d);
        }
    }
    // Counts selection changes of the fixture's combo box only; other notifications and other
    // control ids add nothing.
    int SelChanges() const
    {
        int n = 0;
        for (const auto& [id, code] : host.commands)
            n += (id == 1246 && code == CBN_SELCHANGE) ? 1 : 0;
        return n;
    }

    ComboHost host;
    CComboEx combo;
};

TEST_F(ComboExTest, SelectByDataExactAndNearest)
{
    struct Case {
        // The array behind each list lives as long as cases, because aggregate initialization
        // extends it. A Case copied out to live longer would be left with a dangling list.
        std::initializer_list<long> entries;
        long value;
        BOOL exact;
        int start;      // selection before
        int expected;   // selection after
    };
    const Case cases[] = {
        {{1, 4, 7}, 5, FALSE, -1, 1},     // 4 is 1 away, 7 is 2
        {{4, 6}, 5, FALSE, -1, 0},        // a tie: the first
        {{1, 4, 7}, 7, TRUE, 0, 2},
        {{1, 4, 7}, 5, TRUE, 1, 1},       // no match: unchanged
        {{1, 4, 7}, 5, TRUE, -1, CB_ERR},
        {{-20, 30}, -1000, FALSE, -1, 0},
    };
    for (const Case& c : cases) {
        combo.ResetContent();
        Fill(c.entries);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so setting up the start selection does not disturb
        // the count checked at the end.
        combo.SetCurSel(c.start);
        combo.SelectByData(c.value, c.exact);
        EXPECT_EQ(combo.GetCurSel(), c.expected) << c.value << (c.exact ? " exact" : " nearest");
    }
    combo.ResetContent();
    combo.SelectByData(3, TRUE);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    combo.SelectByData(3, FALSE);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // Covers the whole loop as well as the empty list: with several entries, SelectByData changes
    // the selection without notifying the parent.
    EXPECT_EQ(SelChanges(), 0);
}

TEST_F(ComboExTest, TheOnlyEntryIsSelectedAndReportedOnce)
{
    Fill({42});
    // 7 does not match 42, yet even an exact search takes a lone entry, and here the parent is
    // told.
    combo.SelectByData(7, TRUE);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(SelChanges(), 1);
    // Clears the selection so that the next call has to choose again; it does, but the count stays
    // at 1.
    combo.SetCurSel(-1);
    combo.SelectByData(7, FALSE);
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(SelChanges(), 1);
}

TEST_F(ComboExTest, SelectedDataAndTextAndFallBackToFirst)
{
    // CB_ERR is -1, so an entry whose data is -1 could not be told from no selection.
    EXPECT_EQ(combo.GetSelectedData(), CB_ERR);
    EXPECT_TRUE(combo.GetSelectedText().IsEmpty());
    combo.SelectByDataOrFirst(3);   // empty list: nothing to select
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    Fill({10, 20, 30});
    combo.SelectByDataOrFirst(20);
    EXPECT_EQ(combo.GetSelectedData(), 20);
    EXPECT_EQ(combo.GetSelectedText(), CString(L"Entry 20"));
    // The fallback is the first entry, not the nearest: 99 is closest to 30, but the result is 10.
    combo.SelectByDataOrFirst(99);
    EXPECT_EQ(combo.GetSelectedData(), 10);
}

TEST_F(ComboExTest, PositionedWithTheDropHeight)
{
    combo.m_nDropHeight = 150;
    // Only position and width are checked, since a drop-down combo box sets the height of its
    // closed field itself.
    combo.MoveToRect(CRect(20, 30, 220, 50));
    CRect rc;
    combo.GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(rc.Width(), 200);
    // SWP_NOZORDER makes the null insert-after window irrelevant.
    combo.MoveWithDropHeight(nullptr, 5, 6, 100, 20, SWP_NOZORDER);
    combo.GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 6);
    EXPECT_EQ(rc.Width(), 100);
}

// Records the scroll requests the combo box gets.
class TopIndexCombo : public CComboEx {
public:
    std::vector<WPARAM> requests;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CB_SETTOPINDEX)
            requests.push_back(wParam);
        return CComboEx::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ComboExTest, OpeningTheListAsksForTheTopEntry)
{
    TopIndexCombo list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 300, 200, 500), &host, 1400));
    for (long i = 0; i < 30; ++i)
        list.AddStringWithData(L"x", i);
    list.ShowDropDown(TRUE);          // no top entry: no request
    // The request may come after ShowDropDown has returned, so waiting events are run first;
    // otherwise the empty check could pass too early.
    vl::ui::test::ProcessEvents();
    list.ShowDropDown(FALSE);
    EXPECT_TRUE(list.requests.empty());
    list.m_nTopEntry = 12;
    list.ShowDropDown(TRUE);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !list.requests.empty(); }));
    EXPECT_EQ(list.requests, std::vector<WPARAM>{12});
    list.ShowDropDown(FALSE);
}

TEST_F(ComboExTest, AttachedToADialogControlItLearnsItsDropHeight)
{
    CComboBox plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 300, 200, 500), &host, 1300));
    CComboEx attached;
    ASSERT_TRUE(attached.SubclassDlgItem(1300, &host));
    CRect dropped;
    CRect window;
    attached.GetDroppedControlRect(&dropped);
    attached.GetWindowRect(&window);
    EXPECT_GT(attached.m_nDropHeight, 0);
    // The learned height covers the closed field and the list together.
    EXPECT_EQ(attached.m_nDropHeight, dropped.Height() + window.Height());
    attached.UnsubclassWindow();
}

class StaticExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, L"StaticHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
        ASSERT_TRUE(text.Create(L"Station 12+500", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 40), &host, 2000));
        // The size is in tenths of a point, so 90 is 9 points.
        font.CreatePointFont(90, L"Tahoma");
        text.SetFont(&font);
    }
    // Reads the font back from the control, so the tests see what was really applied.
    LOGFONT Current() const
    {
        LOGFONT lf{};
        text.GetFont()->GetLogFont(&lf);
        return lf;
    }

    CWnd host;
    // Declared before the control so that it is destroyed after it; the control refers to this
    // font without owning it.
    CFont font;
    CStaticEx text;
};

TEST_F(StaticExTest, FontHeightIsACharacterHeightWhateverTheSign)
{
    ASSERT_TRUE(text.SetFontHeight(-20));
    const LOGFONT negative = Current();
    ASSERT_TRUE(text.SetFontHeight(20));
    const LOGFONT positive = Current();
    // In a LOGFONT a negative height means character height and a positive one cell height, so
    // both calls must store -20.
    EXPECT_EQ(negative.lfHeight, -20);
    EXPECT_EQ(positive.lfHeight, -20);
    EXPECT_EQ(text.GetFontHeight(), 20);
}

TEST_F(StaticExTest, BoldOnAndOffAndFace)
{
    ASSERT_TRUE(text.SetBold(TRUE));
    EXPECT_EQ(Current().lfWeight, FW_BOLD);
    ASSERT_TRUE(text.SetBold(FALSE));
    EXPECT_EQ(Current().lfWeight, FW_NORMAL);
    ASSERT_TRUE(text.SetFontFace(L"Courier New"));
    EXPECT_EQ(CString(Current().lfFaceName), CString(L"Courier New"));
    EXPECT_EQ(Current().lfWeight, FW_NORMAL);
}

TEST(StaticExAlone, FontChangesFailWithoutAFont)
{
    CStaticEx unattached;
    EXPECT_FALSE(unattached.SetBold(TRUE));
    EXPECT_FALSE(unattached.SetFontHeight(12));
    EXPECT_FALSE(unattached.SetFontFace(L"Tahoma"));
    EXPECT_EQ(unattached.GetFontHeight(), 0);
    EXPECT_EQ(unattached.MeasureText(L""), CSize(0, 0));
}

TEST_F(StaticExTest, MeasuresInItsOwnFont)
{
    // An empty argument measures the window text, here "Station 12+500", so small and large
    // compare the same string in two font sizes.
    const CSize small = text.MeasureText(L"");   // the window text
    EXPECT_GT(small.cx, 0);
    EXPECT_GT(small.cy, 0);
    ASSERT_TRUE(text.SetFontHeight(40));
    const CSize large = text.MeasureText(L"Station 12+500");
    EXPECT_GT(large.cx, small.cx);
    EXPECT_GT(large.cy, small.cy);
    text.SetWindowText(L"");
    EXPECT_EQ(text.MeasureText(L""), CSize(0, 0));
}

TEST_F(StaticExTest, AnswersItsColourRequest)
{
    text.SetTextColor(RGB(200, 0, 0));
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    // The request goes to the parent, as Windows sends it, and must reach the control from there.
    // The answer is the brush; the colours are set in dc.
    auto brush = reinterpret_cast<HBRUSH>(host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                                           reinterpret_cast<LPARAM>(text.GetSafeHwnd())));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(dc.GetTextColor(), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), text.GetBackColor());
    LOGBRUSH lb{};
    CBrush::FromHandle(brush)->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, text.GetBackColor());
}

} // namespace
