// Progress bar, slider, up-down buttons and scroll bar: ranges and
// positions, and the scroll messages their parents get.
#include "ControlsTestSupport.h"

namespace {

using vl::ui::test::PressKey;
using vl::ui::test::Tap;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Host;
using vl::ui::testing::Notice;

std::vector<std::pair<UINT, int>> Scrolls(const Host& host, UINT message)
{
    std::vector<std::pair<UINT, int>> out;
    for (const Notice& n : host.log)
        if (n.message == message)
            out.emplace_back(n.code, n.pos);
    return out;
}

TEST(ControlsProgress, PositionsStayInTheRangeAndStepsWrap)
{
    Host host;
    CProgressCtrl p;
    ASSERT_TRUE(p.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 1));
    EXPECT_EQ(ClassOf(&p), L"msctls_progress32");
    int lo = -1, hi = -1;
    p.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);

    p.SetRange32(0, 14);
    struct Row {
        const char* what;
        int (*op)(CProgressCtrl&);
        int previous;
        int now;
    };
    const Row rows[] = {
        {"set 5", [](CProgressCtrl& c) { return c.SetPos(5); }, 0, 5},
        {"set past the end", [](CProgressCtrl& c) { return c.SetPos(99); }, 5, 14},
        {"offset back", [](CProgressCtrl& c) { return c.OffsetPos(-4); }, 14, 10},
        {"step 1", [](CProgressCtrl& c) { c.SetStep(1); return c.StepIt(); }, 10, 11},
        {"step past the end wraps", [](CProgressCtrl& c) { c.SetPos(14); return c.StepIt(); }, 14, 1},
        {"set below", [](CProgressCtrl& c) { return c.SetPos(-3); }, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.op(p), r.previous);
        EXPECT_EQ(p.GetPos(), r.now);
    }
    EXPECT_EQ(p.SetBarColor(RGB(0, 128, 0)), static_cast<COLORREF>(CLR_DEFAULT));
    EXPECT_EQ(p.SetBarColor(CLR_DEFAULT), RGB(0, 128, 0));
}

TEST(ControlsSlider, KeysMoveThenTellTheParentAndSetPosIsSilent)
{
    Host host;
    CSliderCtrl s;
    ASSERT_TRUE(s.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(0, 0, 300, 30), &host, 2617));
    EXPECT_EQ(ClassOf(&s), L"msctls_trackbar32");
    s.SetRange(1000, 1250);
    s.SetPos(1100);
    EXPECT_EQ(s.GetPos(), 1100);
    s.SetPos(5000);
    EXPECT_EQ(s.GetPos(), 1250) << "clamped";
    s.SetPos(1100);
    EXPECT_TRUE(host.log.empty());

    s.SetFocus();
    host.log.clear();
    PressKey(&s, VK_RIGHT);
    EXPECT_EQ(s.GetPos(), 1101);
    EXPECT_EQ(Scrolls(host, WM_HSCROLL), (std::vector<std::pair<UINT, int>>{{TB_LINEDOWN, 1101}, {TB_ENDTRACK, 1101}}));
    EXPECT_EQ(host.log[0].from, s.m_hWnd);
    EXPECT_EQ(host.log[0].id, 2617u);
    host.log.clear();
    PressKey(&s, VK_END);
    EXPECT_EQ(Scrolls(host, WM_HSCROLL), (std::vector<std::pair<UINT, int>>{{TB_BOTTOM, 1250}, {TB_ENDTRACK, 1250}}));

    CSliderCtrl v;
    ASSERT_TRUE(v.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, CRect(0, 40, 30, 240), &host, 2));
    v.SetRange(0, 10);
    v.SetFocus();
    host.log.clear();
    PressKey(&v, VK_DOWN);
    EXPECT_EQ(v.GetPos(), 1) << "the minimum of a vertical slider is at the top";
    EXPECT_EQ(Scrolls(host, WM_VSCROLL), (std::vector<std::pair<UINT, int>>{{TB_LINEDOWN, 1}, {TB_ENDTRACK, 1}}));
}

TEST(ControlsSpin, ArrowsStepTheBuddyAndAskFirst)
{
    Host host;
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 34), &host, 2847));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY,
                            CRect(0, 0, 20, 24), &host, 1085));
    EXPECT_EQ(ClassOf(&spin), L"msctls_updown32");
    EXPECT_EQ(spin.GetBuddy(), &buddy);
    CRect b, sr;
    buddy.GetWindowRect(&b);
    spin.GetWindowRect(&sr);
    EXPECT_EQ(sr.left, b.right) << "aligned to the right of the buddy, which gave up the room";
    EXPECT_EQ(sr.right, 110);

    int lo = 0, hi = 0;
    spin.GetRange(lo, hi);
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 0);
    spin.SetRange(0, 100);
    EXPECT_EQ(spin.SetPos(99), 0);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString(L"99"));

    const CPoint up(sr.Width() / 2, 3), down(sr.Width() / 2, sr.Height() - 3);
    host.log.clear();
    Tap(&spin, up);
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString(L"100"));
    const Notice* delta = host.Last(UDN_DELTAPOS);
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->updown.iPos, 99);
    EXPECT_EQ(delta->updown.iDelta, 1);
    EXPECT_EQ(Scrolls(host, WM_VSCROLL), (std::vector<std::pair<UINT, int>>{{SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 100}}));
    Tap(&spin, up);
    EXPECT_EQ(LOWORD(spin.GetPos()), 100) << "clamped at the upper end";

    // A typed value is where the next step starts; the parent may refuse a step.
    buddy.SetWindowText(L"42");
    EXPECT_EQ(spin.GetPos(), 42);
    host.answers[UDN_DELTAPOS] = TRUE;
    Tap(&spin, down);
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString(L"42"));
    host.answers.clear();
    Tap(&spin, down);
    buddy.GetWindowText(text);
    EXPECT_EQ(text, CString(L"41"));
    buddy.SetWindowText(L"abc");
    EXPECT_NE(HIWORD(static_cast<DWORD>(spin.GetPos())), 0) << "a buddy that shows no number is an error";

    CSpinButtonCtrl wrap;
    ASSERT_TRUE(wrap.Create(WS_CHILD | WS_VISIBLE | UDS_WRAP, CRect(200, 0, 220, 40), &host, 9));
    wrap.SetRange32(1, 3);
    wrap.SetPos32(3);
    Tap(&wrap, CPoint(10, 3));
    EXPECT_EQ(wrap.GetPos32(), 1);
}

TEST(ControlsScrollBar, TapsAskTheParentWhichMovesTheBar)
{
    Host host;
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(460, 0, 480, 400), &host, 1008));
    EXPECT_EQ(ClassOf(&bar), L"ScrollBar");
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 999;
    si.nPage = 200;
    si.nPos = 900;
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollPos(), 800) << "the position stops a page before the end";
    EXPECT_EQ(bar.GetScrollLimit(), 800);
    SCROLLINFO back;
    ASSERT_TRUE(bar.GetScrollInfo(&back));
    EXPECT_EQ(back.nMax, 999);
    EXPECT_EQ(back.nPage, 200u);

    bar.SetScrollPos(100);
    host.log.clear();
    Tap(&bar, CPoint(10, 395));   // the down arrow
    EXPECT_EQ(Scrolls(host, WM_VSCROLL), (std::vector<std::pair<UINT, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(host.log[0].from, bar.m_hWnd);
    EXPECT_EQ(bar.GetScrollPos(), 100) << "the bar waits for its parent";
    bar.SetScrollPos(101);
    EXPECT_EQ(bar.GetScrollPos(), 101);

    int lo = -1, hi = -1;
    bar.SetScrollRange(0, 49);
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 49);
}

} // namespace
