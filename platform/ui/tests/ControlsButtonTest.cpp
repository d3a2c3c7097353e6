// Buttons and statics: what a tap does to each button type, radio groups,
// owner drawing through DrawItem, and statics coloured by their parent.
#include "ControlsTestSupport.h"

#include "Dc.h"
#include "Gdi.h"

namespace {

using vl::ui::test::ProcessEvents;
using vl::ui::test::Tap;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Host;

// Each row runs one tap on a new button, checking both the resulting check state and the single
// WM_COMMAND the parent receives. The notice is expected for every type in the table, including
// those whose state does not move.
TEST(ControlsButton, TapTogglesByButtonTypeAndTellsTheParent)
{
    struct Row {
        // The type is OR-ed into the window style at creation; before is put in with SetCheck and
        // after is what GetCheck must return following one tap.
        DWORD type;
        int before;
        int after;
    };
    // Only the AUTO types change themselves. The three-state box goes from checked to
    // indeterminate and then to unchecked, while an automatic radio button that is already checked
    // stays checked, so a tap cannot clear it.
    const Row rows[] = {
        {BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},          // the parent checks it itself
        {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
        {BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
        {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
        {BS_AUTO3STATE, BST_INDETERMINATE, BST_UNCHECKED},
        {BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},
        {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " from " << row.before);
        // The host is made anew for each row, so its log holds this row's messages alone and the
        // exact count of one below is meaningful.
        Host host;
        CButton b;
        ASSERT_TRUE(b.Create(L"Go", WS_CHILD | WS_VISIBLE | row.type, CRect(10, 10, 110, 40), &host, 1201));
        b.SetCheck(row.before);
        EXPECT_TRUE(host.log.empty()) << "SetCheck tells nobody";
        // The point is in the button's own coordinates, not the parent's.
        Tap(&b, POINT{20, 10});
        EXPECT_EQ(b.GetCheck(), row.after);
        // This has to be an ASSERT, because the lines after it index log[0].
        ASSERT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.log[0].message, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(host.log[0].id, 1201u);
        EXPECT_EQ(host.log[0].code, BN_CLICKED);
        EXPECT_EQ(host.log[0].from, b.m_hWnd);
    }
}

// A group runs from a button with WS_GROUP up to the next one that has it, in order of creation.
// Here that gives A, B, C and then X alone, so the order of the Create calls is part of the test.
TEST(ControlsButton, AutomaticRadioButtonsClearTheirGroupOnly)
{
    Host host;
    CButton r[4];
    const DWORD radio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    ASSERT_TRUE(r[0].Create(L"A", radio | WS_GROUP, CRect(0, 0, 80, 20), &host, 1));
    ASSERT_TRUE(r[1].Create(L"B", radio, CRect(0, 20, 80, 40), &host, 2));
    ASSERT_TRUE(r[2].Create(L"C", radio, CRect(0, 40, 80, 60), &host, 3));
    ASSERT_TRUE(r[3].Create(L"X", radio | WS_GROUP, CRect(0, 60, 80, 80), &host, 4));   // the next group
    r[0].SetCheck(BST_CHECKED);
    r[3].SetCheck(BST_CHECKED);

    // The tapped button is the last of its group and the checked one is the first, so clearing has
    // to reach back past B to the button that starts the group.
    Tap(&r[2], POINT{5, 5});
    EXPECT_EQ(r[0].GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(r[1].GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(r[2].GetCheck(), BST_CHECKED);
    EXPECT_EQ(r[3].GetCheck(), BST_CHECKED) << "another group";
    EXPECT_EQ(host.IsDlgButtonChecked(3), BST_CHECKED);
    // Codes(3) picks out the notices of control 3 and expects a single click from it.
    EXPECT_EQ(host.Codes(3), std::vector<UINT>{BN_CLICKED});
}

TEST(ControlsButton, MessagesWorkAsTheMembersDo)
{
    Host host;
    CButton b;
    ASSERT_TRUE(b.Create(L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 80, 20), &host, 7));
    // An automatic check box has two states, so the indeterminate value is taken as checked. The
    // BM_CLICK further down relies on that starting state.
    host.SendDlgItemMessage(7, BM_SETCHECK, BST_INDETERMINATE);
    EXPECT_EQ(b.GetCheck(), BST_CHECKED) << "only three-state boxes take the third state";
    // The pushed state is a bit of GetState apart from the check mark. Setting and clearing it
    // must not count as a click: the later BM_CLICK still finds the box checked and unchecks it.
    b.SetState(TRUE);
    EXPECT_TRUE(b.GetState() & BST_PUSHED);
    b.SetState(FALSE);
    EXPECT_FALSE(b.GetState() & BST_PUSHED);
    // The message does what a tap does: it toggles the box from checked to unchecked and tells the
    // parent.
    host.SendDlgItemMessage(7, BM_CLICK);
    EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(host.Codes(7), std::vector<UINT>{BN_CLICKED});
    b.EnableWindow(FALSE);
    b.Click();
    // The log is not cleared in between, so the one entry is the BN_CLICKED from BM_CLICK before
    // the button was disabled.
    EXPECT_EQ(host.Codes(7).size(), 1u) << "a disabled button takes no clicks";
    EXPECT_EQ(ClassOf(&b), L"Button");
}

// An owner-drawn button painting a red face.
class RedButton : public CButton {
public:
    // Holds a copy of the structure from each call, oldest first, so that the test can look at the
    // fields after painting is over. The device context in a copy belongs to its own DrawItem call
    // and is not used later.
    std::vector<DRAWITEMSTRUCT> draws;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        draws.push_back(*dis);
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
    }
};

TEST(ControlsButton, OwnerDrawnButtonPaintsThroughDrawItem)
{
    Host host;
    RedButton b;
    ASSERT_TRUE(b.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 30, 70, 60), &host, 2624));
    // The picture is taken before the draw list is examined, since it is painting that makes
    // DrawItem run.
    const auto picture = vl::ui::test::ScreenPicture(&host);
    ASSERT_FALSE(b.draws.empty());
    EXPECT_EQ(b.draws.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(b.draws.back().CtlID, 2624u);
    EXPECT_EQ(b.draws.back().hwndItem, b.m_hWnd);
    // The rectangle is relative to the button: placed from (20,30) to (70,60) in the parent, it is
    // 50 wide and 30 high and starts at (0,0).
    EXPECT_EQ(CRect(b.draws.back().rcItem), CRect(0, 0, 50, 30));
    // The picture is in the host's coordinates, so (45,45) is the middle of the button, while
    // (10,10) lies outside it and must not be red.
    EXPECT_EQ(picture.At(45, 45), RGB(255, 0, 0));
    EXPECT_NE(picture.At(10, 10), RGB(255, 0, 0));
}

// A parent that colours its statics, as the program's coloured statics ask.
class ColouringHost : public Host {
public:
    // The brush is a member so that its handle stays valid after OnCtlColor returns, when the
    // static uses it to fill its background.
    CBrush brush{RGB(0, 0, 160)};
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override
    {
        // Control 300 alone gets the colours. Other controls and other kinds go to the base class,
        // which is what leaves the static numbered 301 in its normal look.
        if (kind == CTLCOLOR_STATIC && wnd && wnd->GetDlgCtrlID() == 300) {
            dc->SetTextColor(RGB(255, 255, 0));
            // Without transparent mode the text would be drawn on boxes of the context's
            // background colour, covering the brush.
            dc->SetBkMode(TRANSPARENT);
            return brush;
        }
        return Host::OnCtlColor(dc, wnd, kind);
    }
};

TEST(ControlsStatic, ParentColoursTheStaticAndNotifyStyleReportsTaps)
{
    ColouringHost host;
    CStatic coloured, plain;
    // SS_NOTIFY is what makes a static report taps; without it the list of codes checked below
    // would stay empty.
    ASSERT_TRUE(coloured.Create(L"WWWW", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOTIFY, CRect(0, 0, 200, 40), &host, 300));
    ASSERT_TRUE(plain.Create(L"Label", WS_CHILD | WS_VISIBLE, CRect(0, 100, 200, 140), &host, 301));
    const auto picture = vl::ui::test::ScreenPicture(&host);
    EXPECT_EQ(picture.At(2, 2), RGB(0, 0, 160)) << "background from the parent's brush";
    bool yellowText = false;
    // The text is centred in a control 200 wide, so the search covers the middle, x from 60 to
    // 139. One pixel of exactly the text colour is enough; blended edge pixels do not count.
    for (int x = 60; x < 140 && !yellowText; ++x)
        for (int y = 5; y < 35 && !yellowText; ++y)
            yellowText = picture.At(x, y) == RGB(255, 255, 0);
    EXPECT_TRUE(yellowText) << "text in the parent's colour";
    EXPECT_NE(picture.At(2, 102), RGB(0, 0, 160));

    Tap(&coloured, POINT{10, 10});
    // The last argument makes this a double tap, which reports a click and then a double click.
    // With the single tap before it, that gives the three codes in order.
    Tap(&coloured, POINT{10, 10}, true);
    EXPECT_EQ(host.Codes(300), (std::vector<UINT>{STN_CLICKED, STN_CLICKED, STN_DBLCLK}));
    EXPECT_EQ(ClassOf(&plain), L"Static");

    coloured.SetWindowText(L"Other");
    CString text;
    coloured.GetWindowText(text);
    EXPECT_EQ(text, CString(L"Other"));
}

TEST(ControlsStatic, PictureStaticShowsTheBitmapItIsGiven)
{
    Host host;
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&mem, 20, 20));
    // The bitmap is selected just long enough to be filled with green, and the old one is put back
    // before the static gets it, as a bitmap can be selected into one context at a time.
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, 20, 20, RGB(0, 200, 0));
    mem.SelectObject(old);

    CStatic picture;
    ASSERT_TRUE(picture.Create(L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(100, 100, 140, 140), &host, 35653));
    // SetBitmap returns the bitmap it replaces: null the first time, and the green one when null
    // is set at the end.
    EXPECT_EQ(picture.SetBitmap(bitmap), nullptr);
    EXPECT_EQ(picture.GetBitmap(), static_cast<HBITMAP>(bitmap));
    const auto shown = vl::ui::test::ScreenPicture(&host);
    // The static covers (100,100) to (140,140) and the bitmap is 20 by 20. The point (110,110) is
    // therefore inside the picture, while (135,135) is inside the static but beyond the picture.
    EXPECT_EQ(shown.At(110, 110), RGB(0, 200, 0));
    EXPECT_NE(shown.At(135, 135), RGB(0, 200, 0)) << "drawn at its own size, at the top left";
    EXPECT_EQ(picture.SetBitmap(nullptr), static_cast<HBITMAP>(bitmap));
}

} // namespace
