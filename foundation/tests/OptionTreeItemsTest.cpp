// The option tree's item kinds: creation, value readers and writers, the
// drawn values, editing keys, commits and the check button.
#include "OptionTreeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using vl::test::SX;
using vl::test::SY;
using vl::test::TreeHost;

namespace {

// Puts real option tree controls in a real window for every test of the fixture, drives them with
// calls and window messages, and checks the result in the items and in what the host was told.
// SetUp builds from the outside in: the host window, the tree as its child, then one plain group;
// Add hangs an item of the wanted kind under that group. An item gets its control only when the
// test calls its own create method. Commits and deletions reach the host as notifications, which
// it records and the tests count. Two tests stand outside the fixture, since they need items
// without a tree or control over the order of teardown.
class OptionTreeItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host comes first because the tree is created as its child. A fatal failure in SetUp
        // keeps the test body from running, so the tests may use the tree and the group unchecked.
        ASSERT_TRUE(host.CreateEx(0, L"TreeHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 600), &host, OTS_NOTIFY, 1000));
        tree.SetNotify(TRUE, &host);
        group = tree.InsertItem(new COptionTreeItem, nullptr, L"Group");
    }

    // Inserts the item without a control; the test still has to call the kind's create method. The
    // tree takes the item over, so tests never delete it. The cast relies on InsertItem handing
    // back the very item it was given.
    template <class T>
    T* Add(LPCTSTR label)
    {
        return static_cast<T*>(tree.InsertItem(new T, group, label));
    }

    // Draws an item's value into a fresh bitmap and returns its pixels.
    std::vector<COLORREF> DrawValue(COptionTreeItem* item)
    {
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        // Made compatible with the screen, not with the memory DC: a new memory DC holds a
        // one-pixel monochrome bitmap, and a bitmap made from it would lose the colours.
        bitmap.CreateCompatibleBitmap(&screen, 200, SY(21));
        CBitmap* old = dc.SelectObject(&bitmap);
        const CRect rc(0, 0, 200, SY(21));
        // White is the ground Inked counts against, so each pixel left white counts as not drawn.
        dc.FillSolidRect(rc, RGB(255, 255, 255));
        item->DrawAttribute(&dc, rc);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); ++x)
                pixels.push_back(dc.GetPixel(x, y));
        // The bitmap is destroyed before the DC, being declared after it, and must not be selected
        // at that moment.
        dc.SelectObject(old);
        return pixels;
    }
    // Counts the pixels that are not white; 0 means the item left no visible mark.
    static int Inked(const std::vector<COLORREF>& pixels)
    {
        int n = 0;
        for (COLORREF p : pixels)
            n += p != RGB(255, 255, 255) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the tree goes before the host window it reports
    // to. The group is only borrowed from the tree.
    TreeHost host;
    COptionTree tree;
    COptionTreeItem* group = nullptr;
};

TEST(OptionTreeItemsAlone, CreateFailsOutsideATree)
{
    COptionTreeItemStatic s;
    COptionTreeItemCheckBox c;
    COptionTreeItemComboBox k;
    COptionTreeItemEdit e;
    EXPECT_FALSE(s.CreateStaticItem(0));
    EXPECT_FALSE(c.CreateCheckBoxItem(TRUE, OTI_CHECK_SHOWBOX));
    EXPECT_FALSE(k.CreateComboItem(0));
    EXPECT_FALSE(e.CreateEditItem(0, 0, 10));
    // Without a control, readers fail and writers do nothing.
    double d = 5;
    // Both start at 5, a value no reader would produce here, to show that a failed read leaves its
    // output alone.
    long l = 5;
    EXPECT_FALSE(e.ReadEditDouble(d));
    EXPECT_FALSE(e.ReadEditLong(l));
    EXPECT_EQ(d, 5);
    EXPECT_EQ(l, 5);
    // The Get forms answer 0 where the Read forms fail, so only the Read forms tell a missing
    // control from a value of 0.
    EXPECT_EQ(e.GetEditDouble(), 0);
    EXPECT_EQ(e.GetEditLong(), 0);
    e.SetEditLong(3);
    EXPECT_TRUE(e.GetEditText().IsEmpty());
    // Committing outside a tree notifies no one and does not crash.
    e.Activate();
    e.CommitChanges();
    EXPECT_FALSE(e.IsActivated());
}

// No create method is called here: an item must know its type before it has a control.
TEST_F(OptionTreeItemsTest, KindsHaveTheirTypes)
{
    EXPECT_EQ(group->GetItemType(), OTIT_PLAIN);
    EXPECT_EQ(Add<COptionTreeItemStatic>(L"s")->GetItemType(), OTIT_STATIC);
    EXPECT_EQ(Add<COptionTreeItemCheckBox>(L"c")->GetItemType(), OTIT_CHECKBOX);
    EXPECT_EQ(Add<COptionTreeItemComboBox>(L"k")->GetItemType(), OTIT_COMBOBOX);
    EXPECT_EQ(Add<COptionTreeItemEdit>(L"e")->GetItemType(), OTIT_EDIT);
}

TEST_F(OptionTreeItemsTest, CheckButtonIsMadeOnce)
{
    auto* check = Add<COptionTreeItemCheckBox>(L"Check");
    EXPECT_TRUE(check->CreateCheckBoxItem(TRUE, OTI_CHECK_SHOWBOX));
    // The refused second call asks for an unchecked button, so the check still being set
    // afterwards shows that the first button was left as it was.
    EXPECT_FALSE(check->CreateCheckBoxItem(FALSE, OTI_CHECK_SHOWBOX));
    EXPECT_TRUE(check->GetCheck());
    EXPECT_FALSE(check->IsWindowVisible());
    EXPECT_EQ(check->GetDlgCtrlID(), static_cast<int>(check->GetCtrlID()));
}

TEST_F(OptionTreeItemsTest, ComboSelectByData)
{
    auto* combo = Add<COptionTreeItemComboBox>(L"Combo");
    ASSERT_TRUE(combo->CreateComboItem(0));
    // Empty list: exact leaves nothing selected, nearest clears.
    EXPECT_EQ(combo->SelectByData(10, TRUE), CB_ERR);
    EXPECT_EQ(combo->SelectByData(10, FALSE), CB_ERR);
    // Gives the entries at index 0, 1 and 2 the data 10, 20 and 40, which the expected indices
    // below refer to.
    for (long data : {10L, 20L, 40L})
        combo->SetItemData(combo->AddString(L"x"), static_cast<DWORD_PTR>(data));
    struct Case {
        long value;
        BOOL exact;
        int expected;
    };
    // The cases run in order on one combo box, and the last depends on the one before: -100
    // selects index 0, and 99 finds no exact match and must leave it there. For 33 the distances
    // are 23, 13 and 7, so 40 at index 2 wins.
    const Case cases[] = {
        {20, TRUE, 1},
        {15, FALSE, 0},    // 10 and 20 are equally near: the first
        {33, FALSE, 2},
        {-100, FALSE, 0},
        {99, TRUE, 0},     // no match: the selection stays
    };
    combo->SetCurSel(0);
    for (const Case& c : cases) {
        combo->SelectByData(c.value, c.exact);
        EXPECT_EQ(combo->GetCurSel(), c.expected) << c.value;
    }
}

TEST_F(OptionTreeItemsTest, EditWritersAndReaders)
{
    auto* edit = Add<COptionTreeItemEdit>(L"Edit");
    ASSERT_TRUE(edit->CreateEditItem(0, 0, 0));
    struct Case {
        void (*write)(COptionTreeItemEdit*);
        const wchar_t* text;
    };
    // Reals are rounded to the given decimals: 2/3 with 3 gives 0.667. The tie 1234.5 with 0
    // decimals goes to the even neighbour, 1234, not up to 1235.
    const Case cases[] = {
        {[](COptionTreeItemEdit* e) { e->SetEditLongBlankZero(0); }, L""},
        {[](COptionTreeItemEdit* e) { e->SetEditLongBlankZero(7); }, L"7"},
        {[](COptionTreeItemEdit* e) { e->SetEditLong(-12); }, L"-12"},
        {[](COptionTreeItemEdit* e) { e->SetEditDouble(2.0 / 3.0, 3); }, L"0.667"},
        {[](COptionTreeItemEdit* e) { e->SetEditDouble(1234.5, 0); }, L"1234"},
    };
    for (const Case& c : cases) {
        c.write(edit);
        EXPECT_EQ(edit->GetEditText(), CString(c.text));
    }

    struct Read {
        const wchar_t* text;
        double d;
        long l;
    };
    // Readers take the leading number and ignore the rest: in "12.5 m" the real reader stops at
    // the blank, the integer reader already at the point. Text without a leading number reads as
    // 0.
    const Read reads[] = {
        {L"12.5 m", 12.5, 12},
        {L"  -3", -3, -3},
        {L"abc", 0, 0},
        {L"", 0, 0},
        {L"1,5", 1, 1},   // the C locale whatever the user's
    };
    for (const Read& r : reads) {
        edit->SetWindowText(r.text);
        EXPECT_EQ(edit->GetEditDouble(), r.d) << CString(r.text).GetString();
        EXPECT_EQ(edit->GetEditLong(), r.l) << CString(r.text).GetString();
        // Starts at 99 so that a written 0 can be seen. The read succeeds even for "abc" and empty
        // text: its result tells that there is a control, not that the text is a number.
        double d = 99;
        EXPECT_TRUE(edit->ReadEditDouble(d));
        EXPECT_EQ(d, r.d);
    }
}

TEST_F(OptionTreeItemsTest, EditOptionsShapeTheControl)
{
    auto* multi = Add<COptionTreeItemEdit>(L"Note");
    ASSERT_TRUE(multi->CreateEditItem(OTI_EDIT_MULTILINE | OTI_EDIT_READONLY, 0, 5));
    // A multi-line edit makes its row taller, 75 units before scaling against 21 for the
    // single-line PIN below.
    EXPECT_EQ(multi->GetHeight(), SY(75));
    EXPECT_TRUE(multi->IsReadOnly());
    EXPECT_TRUE(multi->GetStyle() & ES_READONLY);
    EXPECT_TRUE(multi->GetStyle() & ES_MULTILINE);
    EXPECT_EQ(multi->GetLimitText(), 5u);
    EXPECT_EQ(multi->GetKind(), static_cast<UINT>(EDK_TEXT));
    EXPECT_EQ(multi->GetCompanion(), &tree);
    EXPECT_FALSE(multi->IsWindowVisible());

    auto* pin = Add<COptionTreeItemEdit>(L"PIN");
    ASSERT_TRUE(pin->CreateEditItem(OTI_EDIT_PASSWORD | OTI_EDIT_NUMBER, 0, 0));
    EXPECT_TRUE(pin->GetStyle() & ES_PASSWORD);
    EXPECT_TRUE(pin->GetStyle() & ES_NUMBER);
    EXPECT_EQ(pin->GetHeight(), SY(21));

    // Made again: the old control goes, a new one with the new options comes.
    ASSERT_TRUE(pin->CreateEditItem(0, 0, 0));
    // Unlike the check button, an edit accepts a second create call. The new options replace the
    // old ones and are not added to them.
    EXPECT_FALSE(pin->GetStyle() & ES_PASSWORD);
}

TEST_F(OptionTreeItemsTest, TextSetBeyondTheLimitIsCutWhenDrawn)
{
    auto* edit = Add<COptionTreeItemEdit>(L"Code");
    ASSERT_TRUE(edit->CreateEditItem(0, 0, 4));
    edit->SetWindowText(L"ABCDEFGH");
    // Drawn for its side effect, the pixels are not used: SetWindowText is not held to the limit
    // of 4, and the draw must leave the control itself with the shortened text.
    DrawValue(edit);
    EXPECT_EQ(edit->GetEditText(), CString(L"ABCD"));
}

TEST_F(OptionTreeItemsTest, PasswordValueIsDrawnAsStars)
{
    auto* pin = Add<COptionTreeItemEdit>(L"PIN");
    ASSERT_TRUE(pin->CreateEditItem(OTI_EDIT_PASSWORD, 0, 0));
    pin->SetWindowText(L"abc");
    auto* stars = Add<COptionTreeItemEdit>(L"Stars");
    ASSERT_TRUE(stars->CreateEditItem(0, 0, 0));
    stars->SetWindowText(L"***");
    auto* plain = Add<COptionTreeItemEdit>(L"Plain");
    ASSERT_TRUE(plain->CreateEditItem(0, 0, 0));
    plain->SetWindowText(L"abc");

    // Compares pixels with an ordinary edit holding three stars, one for each character of "abc".
    // The ink check comes first because two blank pictures would be equal too.
    const auto drawnPin = DrawValue(pin);
    EXPECT_GT(Inked(drawnPin), 0);
    EXPECT_EQ(drawnPin, DrawValue(stars));
    EXPECT_NE(drawnPin, DrawValue(plain));
}

TEST_F(OptionTreeItemsTest, ActiveItemsDrawNothing)
{
    auto* edit = Add<COptionTreeItemEdit>(L"Edit");
    ASSERT_TRUE(edit->CreateEditItem(0, 0, 0));
    edit->SetWindowText(L"value");
    EXPECT_GT(Inked(DrawValue(edit)), 0);
    // Sets the state alone, without Activate. An activated item leaves its value area to the
    // control, so the same text that was just drawn now leaves no ink.
    edit->SetActivated(TRUE);
    EXPECT_EQ(Inked(DrawValue(edit)), 0);
}

TEST_F(OptionTreeItemsTest, EveryFocusLossOfAnEditCommits)
{
    auto* edit = Add<COptionTreeItemEdit>(L"Edit");
    ASSERT_TRUE(edit->CreateEditItem(0, 0, 0));
    tree.ExpandAllItems();
    // Two rounds show that an edit can be activated and committed again. The host's notes are not
    // cleared in between, so the count equals the round number.
    for (int round = 1; round <= 2; ++round) {
        edit->Activate();
        EXPECT_TRUE(edit->IsWindowVisible());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == edit; }));
        EXPECT_TRUE(edit->IsActive());
        // Moving the focus to the list is the only trigger; no commit is called. The wait that
        // follows lets the focus loss be handled before the results are read.
        tree.GetListWnd()->SetFocus();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !edit->IsActive(); }));
        EXPECT_FALSE(edit->IsActivated());
        EXPECT_FALSE(edit->IsWindowVisible());
        EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), round);
        EXPECT_EQ(host.Last(OTN_ITEMCOMMITTED)->item, edit);
    }
    // A second commit without a new activation sends nothing.
    edit->CommitChanges();
    EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), 2);
}

TEST_F(OptionTreeItemsTest, EditKeysAtTheEdgesMoveAlongTheRows)
{
    auto* first = Add<COptionTreeItemEdit>(L"First");
    ASSERT_TRUE(first->CreateEditItem(0, 0, 0));
    auto* locked = Add<COptionTreeItemEdit>(L"Locked");
    ASSERT_TRUE(locked->CreateEditItem(OTI_EDIT_READONLY, 0, 0));
    auto* second = Add<COptionTreeItemEdit>(L"Second");
    ASSERT_TRUE(second->CreateEditItem(0, 0, 0));
    tree.ExpandAllItems();
    // Two characters each: position 2 is the end of the text and position 1 lies inside it, which
    // decides whether an arrow key edits or leaves the row.
    first->SetWindowText(L"12");
    second->SetWindowText(L"34");

    tree.SetFocusedItem(first);
    first->Activate();
    // Caret inside the text: Right edits as usual.
    first->SetSel(1, 1);
    first->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(tree.GetFocusedItem(), first);
    // At the end: on to the next row that can be edited, which is activated.
    first->SetSel(2, 2);
    // Moving forward passes over the read-only row between the two, whereas Left and Up further
    // down stop on it without activating it.
    first->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(tree.GetFocusedItem(), second);
    EXPECT_TRUE(second->IsActivated());
    EXPECT_TRUE(second->IsWindowVisible());

    // Left at position 0 moves up, to the read-only row, which is not activated.
    second->SetSel(0, 0);
    second->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(tree.GetFocusedItem(), locked);
    EXPECT_FALSE(locked->IsActivated());

    // Enter of a single-line edit acts as Tab: next row, activated.
    tree.SetFocusedItem(first);
    first->Activate();
    first->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(tree.GetFocusedItem(), second);
    EXPECT_TRUE(second->IsActivated());
    // Up of a single-line edit always leaves the row.
    second->SetSel(1, 1);
    // The caret stands inside "34", where Left or Right would only move it; Up does not look at
    // the caret.
    second->SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(tree.GetFocusedItem(), locked);
}

TEST_F(OptionTreeItemsTest, TypingHonoursTheNoSpaceOption)
{
    auto* code = Add<COptionTreeItemEdit>(L"Code");
    ASSERT_TRUE(code->CreateEditItem(OTI_EDIT_NOSPACE, 0, 0));
    auto* note = Add<COptionTreeItemEdit>(L"Note");
    ASSERT_TRUE(note->CreateEditItem(0, 0, 0));
    tree.ExpandAllItems();
    for (COptionTreeItemEdit* edit : {code, note}) {
        edit->SetWindowText(L"AB");
        edit->Activate();
        // Puts the caret behind "AB" with nothing selected, so that typed characters are appended
        // and replace nothing.
        edit->SetSel(2, 2);
        vl::ui::test::PressKey(edit, VK_SPACE, L' ');
        vl::ui::test::PressKey(edit, 'C', L'C');
        vl::ui::test::PressKey(edit, VK_TAB, L'\t');   // never typed
    }
    EXPECT_EQ(code->GetEditText(), CString(L"ABC"));
    EXPECT_EQ(note->GetEditText(), CString(L"AB C"));
}

TEST_F(OptionTreeItemsTest, EditAsksForAllKeys)
{
    auto* edit = Add<COptionTreeItemEdit>(L"Edit");
    ASSERT_TRUE(edit->CreateEditItem(0, 0, 0));
    // Without this answer a dialog would keep Tab, Enter and the arrows for its own navigation,
    // and the edit could not use them to move along the rows.
    EXPECT_TRUE(edit->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
    EXPECT_TRUE(tree.GetListWnd()->SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS);
}

TEST_F(OptionTreeItemsTest, TapOnTheCheckBoxTogglesAndCommits)
{
    auto* check = Add<COptionTreeItemCheckBox>(L"Logging");
    ASSERT_TRUE(check->CreateCheckBoxItem(FALSE, OTI_CHECK_SHOWBOX | OTI_CHECK_SHOWTEXT));
    tree.ExpandAllItems();
    check->Activate();
    ASSERT_TRUE(check->IsWindowVisible());
    check->UpdateWindow();
    vl::ui::test::ProcessEvents();
    // Read only after the button has been painted. An empty rectangle would make the tap points
    // below meaningless, so the test stops there.
    const CRect box = check->GetCheckRect();
    ASSERT_FALSE(box.IsRectEmpty());
    const LPARAM inside = static_cast<LPARAM>(MAKELONG(box.left + 2, box.top + 2));
    // Only the release of the button is sent, with x in the low word and y in the high word of the
    // position. One tap toggles, commits and hides the control.
    check->SendMessage(WM_LBUTTONUP, 0, inside);
    EXPECT_TRUE(check->GetCheck());
    EXPECT_FALSE(check->IsWindowVisible());
    EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), 1);

    // Outside the tappable rectangle nothing changes.
    check->Activate();
    check->SendMessage(WM_LBUTTONUP, 0, static_cast<LPARAM>(MAKELONG(box.left, box.bottom + 30)));
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), 1);
}

TEST_F(OptionTreeItemsTest, ComboPickCommitsAndActivationOpensTheList)
{
    auto* combo = Add<COptionTreeItemComboBox>(L"Units");
    ASSERT_TRUE(combo->CreateComboItem(0));
    combo->SetItemData(combo->AddString(L"Metres"), 1);
    combo->SetItemData(combo->AddString(L"International feet and inches, fractions"), 3);
    tree.ExpandAllItems();
    combo->Activate();
    EXPECT_TRUE(combo->IsWindowVisible());
    // Widened to its widest entry when the value area is narrower.
    EXPECT_GT(combo->GetDroppedWidth(), 0);
    // The posted update opens the list.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return combo->GetDroppedState() != FALSE; }));

    // The user picks an entry: the change commits.
    combo->ShowDropDown(FALSE);
    // Selecting from code sends no CBN_SELCHANGE, so the message a user's pick would cause is sent
    // by hand, with the control's id in the low word and the notification in the high word.
    combo->SetCurSel(1);
    tree.GetListWnd()->SendMessage(WM_COMMAND, static_cast<WPARAM>(MAKELONG(combo->GetDlgCtrlID(), CBN_SELCHANGE)),
                                   reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), 1);
    EXPECT_FALSE(combo->IsActivated());
    EXPECT_FALSE(combo->IsWindowVisible());
}

TEST_F(OptionTreeItemsTest, DeletingAnActiveItemDestroysItsControlQuietly)
{
    auto* edit = Add<COptionTreeItemEdit>(L"Edit");
    ASSERT_TRUE(edit->CreateEditItem(0, 0, 0));
    tree.ExpandAllItems();
    edit->Activate();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == edit; }));
    // Kept aside because the item must not be touched once the tree has deleted it.
    const HWND h = edit->GetSafeHwnd();
    host.notes.clear();
    // The edit holds the focus, and losing it normally commits. Deletion must suppress that: the
    // host hears of one deletion and no commit.
    tree.DeleteItem(edit);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(host.Count(OTN_DELETINGITEM), 1);
    EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), 0);
}

TEST(OptionTreeItemsTeardown, ParentWindowClosedWhileEditing)
{
    // A dialog's window goes first (taking the tree's windows with it), the
    // tree object later.
    TreeHost host;
    ASSERT_TRUE(host.CreateEx(0, L"TreeHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
    // Held by pointer so that the tree object can outlive its window and be destroyed at a chosen
    // moment.
    auto tree = std::make_unique<COptionTree>();
    ASSERT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 600), &host, OTS_NOTIFY, 1000));
    tree->SetNotify(TRUE, &host);
    COptionTreeItem* group = tree->InsertItem(new COptionTreeItem, nullptr, L"Group");
    auto* edit = static_cast<COptionTreeItemEdit*>(tree->InsertItem(new COptionTreeItemEdit, group, L"Edit"));
    ASSERT_TRUE(edit->CreateEditItem(0, 0, 0));
    tree->ExpandAllItems();
    edit->Activate();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == edit; }));
    // Takes the focused edit's window down with the host's. The item object lives on in the tree
    // and must have let go of its handle.
    host.DestroyWindow();
    EXPECT_FALSE(::IsWindow(tree->GetSafeHwnd()));
    EXPECT_EQ(edit->GetSafeHwnd(), nullptr);
    tree.reset();
    // Runs messages still waiting after the tree is gone, so that one reaching for a deleted item
    // would show up within this test.
    vl::ui::test::ProcessEvents();
}

} // namespace
