// The option tree control: items and ids, notifications and vetoes, hit
// tests, keyboard moves, taps, the splitter, scrolling and label cutting.
#include "OptionTreeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using vl::test::SX;
using vl::test::SY;
using vl::test::TreeHost;

namespace {

// Counts how items leave the tree.
struct DeleteLog {
    // Labels in the order OnDeleteItem ran, kept apart from destroyed so that a test can check the
    // order of hooks and of destructors separately.
    std::vector<CString> hooks;
    std::vector<CString> destroyed;
};

// An item that writes its label to a log when its hook runs and again when it is destroyed. The
// log is borrowed and must outlive the item. The test keeps it as a local while the tree is a
// fixture member, so the logged items have to be deleted before the test body ends.
class LoggedItem : public COptionTreeItemStatic {
public:
    explicit LoggedItem(DeleteLog* log) : m_log(log) {}
    // Reading the label here works because a derived destructor runs before the base part that
    // holds the label is torn down.
    ~LoggedItem() override { m_log->destroyed.push_back(GetLabelText()); }
    void OnDeleteItem() override { m_log->hooks.push_back(GetLabelText()); }

private:
    DeleteLog* m_log;
};

// Packs x into the low word and y into the high word, the layout mouse messages use for their
// LPARAM. Each value is cut to 16 bits.
LPARAM Point(int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); }

// Gives each test its own visible host window with an empty tree in it. Tests drive the list
// window with messages and read the outcome from the tree, the items and the notes the host
// collected.
class OptionTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, L"TreeHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 600), &host, OTS_DESCRIPTIONPANE | OTS_NOTIFY,
                                1000));
        // The host is the receiver of notifications, which is how host.notes fills and how its
        // vetoCode and answerAll can influence the tree.
        tree.SetNotify(TRUE, &host);
    }

    // General            (heading)
    //   Name             edit
    //   Mode             static, read-only
    //   Logging          check box
    // Units              (heading)
    //   Distance         combo box
    //   Rounding         (heading below a heading)
    //     Decimals       edit
    void Fill()
    {
        general = tree.InsertItem(new COptionTreeItem, nullptr, L"General");
        name = tree.InsertItem(new COptionTreeItemEdit, general, L"Name");
        static_cast<COptionTreeItemEdit*>(name)->CreateEditItem(0, 0, 0);
        mode = tree.InsertItem(new COptionTreeItemStatic, general, L"Mode");
        static_cast<COptionTreeItemStatic*>(mode)->CreateStaticItem(0);
        mode->SetReadOnly(TRUE);
        logging = tree.InsertItem(new COptionTreeItemCheckBox, general, L"Logging");
        static_cast<COptionTreeItemCheckBox*>(logging)->CreateCheckBoxItem(FALSE, OTI_CHECK_SHOWBOX);
        units = tree.InsertItem(new COptionTreeItem, nullptr, L"Units");
        distance = tree.InsertItem(new COptionTreeItemComboBox, units, L"Distance");
        static_cast<COptionTreeItemComboBox*>(distance)->CreateComboItem(0);
        rounding = tree.InsertItem(new COptionTreeItem, units, L"Rounding");
        decimals = tree.InsertItem(new COptionTreeItemEdit, rounding, L"Decimals");
        static_cast<COptionTreeItemEdit*>(decimals)->CreateEditItem(0, 0, 0);
        // Opens the three headings so that all eight rows are drawn, which the row positions and
        // key sequences in the tests rely on.
        tree.ExpandAllItems();
        // Drops the notes caused by building the tree, so counts in a test start from zero after
        // Fill.
        host.notes.clear();
    }

    // SendMessage returns only after the key has been handled, so a test can check the result on
    // the next line without pumping messages.
    void Key(UINT vk) { tree.GetListWnd()->SendMessage(WM_KEYDOWN, vk, 0); }
    // Sends press and release at the same point. A drag needs different points, so the splitter
    // test sends its messages itself.
    void Tap(int x, int y)
    {
        tree.GetListWnd()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
        tree.GetListWnd()->SendMessage(WM_LBUTTONUP, 0, Point(x, y));
    }
    // The middle of an item's row, in list coordinates.
    int RowY(const COptionTreeItem* item) const
    {
        // An item's location counts from the top of all rows, so the scroll offset is taken off to
        // get a point in the window. Row at 210, offset 50, height 21: 210 - 50 + 10 = 170.
        return item->GetLocation().y - tree.GetScrollOffset() + item->GetHeight() / 2;
    }
    // Yields "-" when nothing has the focus, so tests can compare strings without a null check.
    CString Focused() const { return tree.GetFocusedItem() ? tree.GetFocusedItem()->GetLabelText() : CString(L"-"); }

    // Declared before the tree because members are destroyed in reverse order: the tree goes
    // first, while its parent and notification target still exists.
    TreeHost host;
    COptionTree tree;
    COptionTreeItem* general = nullptr;
    COptionTreeItem* name = nullptr;
    COptionTreeItem* mode = nullptr;
    COptionTreeItem* logging = nullptr;
    COptionTreeItem* units = nullptr;
    COptionTreeItem* distance = nullptr;
    COptionTreeItem* rounding = nullptr;
    COptionTreeItem* decimals = nullptr;
};

TEST_F(OptionTreeTest, InsertNumbersItemsAndDeleteRemovesWholeBranches)
{
    // Inserting null is refused: the result is null and no notification goes out.
    EXPECT_EQ(tree.InsertItem(nullptr), nullptr);
    EXPECT_TRUE(host.notes.empty());

    DeleteLog log;
    COptionTreeItem* a = tree.InsertItem(new LoggedItem(&log), nullptr, L"A");
    COptionTreeItem* b = tree.InsertItem(new LoggedItem(&log), a, L"B");
    COptionTreeItem* c = tree.InsertItem(new LoggedItem(&log), b, L"C");
    COptionTreeItem* d = tree.InsertItem(new LoggedItem(&log), a, L"D");
    EXPECT_EQ(a->GetCtrlID(), 1u);
    // Ids follow the order of insertion, not the place in the tree: D is a direct child of A but
    // came fourth, after the deeper C.
    EXPECT_EQ(d->GetCtrlID(), 4u);
    ASSERT_EQ(host.Count(OTN_ITEMINSERTED), 4);
    // The notes come in insertion order, so index 2 belongs to the third item, C.
    EXPECT_EQ(host.notes[2].item, c);
    EXPECT_EQ(a->GetChild(), b);
    EXPECT_EQ(b->GetNextSibling(), d);
    EXPECT_TRUE(b->IsRootLevel() == FALSE && a->IsRootLevel() == TRUE);

    host.notes.clear();
    // B has the child C, so this removes two items while A and D stay.
    tree.DeleteItem(b);
    // The item first, then what lies below it; each hook before its deletion.
    ASSERT_EQ(host.notes.size(), 2u);
    EXPECT_EQ(host.notes[0].code, OTN_DELETINGITEM);
    EXPECT_EQ(host.notes[0].item, b);
    EXPECT_EQ(host.notes[1].item, c);
    // Hooks and destructors run from the bottom up, C before its parent B, although the notes
    // above name B first.
    EXPECT_EQ(log.hooks, (std::vector<CString>{L"C", L"B"}));
    EXPECT_EQ(log.destroyed, (std::vector<CString>{L"C", L"B"}));
    // With B gone, its next sibling D moves up to be A's first child.
    EXPECT_EQ(a->GetChild(), d);

    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetRootItem()->GetChild(), nullptr);
    // B and C from the first deletion plus A and D from this one. It also means that no item still
    // points to the local log.
    EXPECT_EQ(log.destroyed.size(), 4u);
    // The counter restarts at 1: the next item gets 2.
    EXPECT_EQ(tree.InsertItem(new COptionTreeItem, nullptr, L"E")->GetCtrlID(), 2u);
}

TEST_F(OptionTreeTest, HitTestsByRowAndColumn)
{
    Fill();
    const int col = static_cast<int>(tree.GetColumn());
    // Inserted after Fill, so it becomes the last row and leaves the positions of the other rows
    // as they were.
    COptionTreeItem* shown = tree.InsertItem(new COptionTreeItemStatic, nullptr, L"Shown");
    // Without this a top-level row counts as label across its whole width, as the General case in
    // the table shows.
    shown->SetValueOnTopLevel(TRUE);
    // Brings the row positions up to date, since the loop below computes its test points from
    // them.
    tree.LayoutItems();
    struct Case {
        const char* what;
        int x;
        COptionTreeItem* row;
        int expected;
    };
    // The splitter zone includes both of its ends. With col at 200 and SX(5) equal to 5, x from
    // 195 to 205 is splitter, 194 is label and 206 is value. The left margin is an expand box only
    // on rows that have children; elsewhere it counts as label.
    const Case cases[] = {
        {"expand box of a top-level row", SX(16) / 2, general, OTHT_EXPANDBOX},
        {"label of a top-level row", 100, general, OTHT_LABEL},
        {"value column of a top-level row", col + 40, general, OTHT_LABEL},
        {"value of a top-level row that shows one", col + 40, shown, OTHT_VALUE},
        {"label of a child row", 40, name, OTHT_LABEL},
        {"on the splitter", col, name, OTHT_SPLITTER},
        {"5s left of the splitter", col - SX(5), name, OTHT_SPLITTER},
        {"5s right of the splitter", col + SX(5), name, OTHT_SPLITTER},
        {"just past the splitter zone", col + SX(5) + 1, name, OTHT_VALUE},
        {"just before the splitter zone", col - SX(5) - 1, name, OTHT_LABEL},
        {"expand box of a nested heading", SX(16) / 2, rounding, OTHT_EXPANDBOX},
        {"margin of a row without children", SX(16) / 2, name, OTHT_LABEL},
    };
    for (const Case& c : cases) {
        // The location is the top of the row, so the fixed amount added puts the point a little
        // way inside it.
        const CPoint pt(c.x, SY(5) + 4 + c.row->GetLocation().y);
        EXPECT_EQ(tree.HitTest(pt), c.expected) << c.what;
        EXPECT_EQ(tree.FindItem(pt), c.row) << c.what;
    }
    // A point below the last row belongs to no item.
    EXPECT_EQ(tree.HitTest(CPoint(100, 500)), OTHT_NOWHERE);
    EXPECT_EQ(tree.FindItem(CPoint(100, 500)), nullptr);
}

TEST_F(OptionTreeTest, DownSkipsReadOnlyAndHeadingsUpDoesNot)
{
    Fill();
    struct Step {
        UINT key;
        const wchar_t* focused;
    };
    // The steps run in one go, each starting from the focus the previous one left. The first Down
    // may land on the heading General because there is no focus yet; later Downs pass over
    // headings and read-only rows, while Up stops on both.
    const Step steps[] = {
        {VK_DOWN, L"General"},    // no focus: the first drawn row
        {VK_DOWN, L"Name"},
        {VK_DOWN, L"Logging"},    // Mode is read-only
        {VK_DOWN, L"Distance"},   // Units is a heading
        {VK_DOWN, L"Decimals"},   // Rounding is a heading
        {VK_DOWN, L"Decimals"},   // nothing further
        {VK_UP, L"Rounding"},
        {VK_UP, L"Distance"},
        {VK_UP, L"Units"},
        {VK_UP, L"Logging"},
        {VK_UP, L"Mode"},
        {VK_HOME, L"General"},
        {VK_UP, L"General"},      // nothing before
        {VK_END, L"Decimals"},
    };
    // Counts real changes only. Of the 14 keys, the Down at the end and the Up at the start leave
    // the focus alone, so 12 changes are expected.
    int changes = 0;
    CString before = L"-";
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(Focused(), CString(s.focused)) << "after key " << s.key << " expecting " << CString(s.focused).GetString();
        if (Focused() != before)
            ++changes;
        before = Focused();
        // Only the focused row is selected.
        for (COptionTreeItem* v = tree.GetVisibleList(); v; v = v->GetNextVisible())
            EXPECT_EQ(v->IsSelected() != FALSE, v == tree.GetFocusedItem()) << v->GetLabelText().GetString();
    }
    // Fails if a key that leaves the focus where it was still sends a notification, or if a move
    // sends more than one.
    EXPECT_EQ(host.Count(OTN_FOCUSCHANGED), changes);
}

TEST_F(OptionTreeTest, UpWithNoFocusTakesTheLastRow)
{
    Fill();
    // The counterpart of Down without a focus, which takes the first row.
    Key(VK_UP);
    EXPECT_EQ(Focused(), CString(L"Decimals"));
}

TEST_F(OptionTreeTest, LeftAndRightCollapseAndExpandOtherwiseMove)
{
    Fill();
    Key(VK_LEFT);                       // no focus: nothing happens
    EXPECT_EQ(Focused(), CString(L"-"));
    EXPECT_TRUE(host.notes.empty());

    Key(VK_HOME);                       // General, expanded
    Key(VK_LEFT);
    // Left on an expanded item closes it and keeps the focus there; its children are no longer
    // drawn.
    EXPECT_FALSE(general->IsExpanded());
    EXPECT_FALSE(tree.IsItemDrawn(name));
    EXPECT_EQ(Focused(), CString(L"General"));
    Key(VK_LEFT);                       // collapsed already: acts as Up (nothing before)
    EXPECT_EQ(Focused(), CString(L"General"));
    Key(VK_RIGHT);
    EXPECT_TRUE(general->IsExpanded());
    EXPECT_TRUE(tree.IsItemDrawn(name));
    Key(VK_RIGHT);                      // expanded already: acts as Down
    EXPECT_EQ(Focused(), CString(L"Name"));
    Key(VK_LEFT);                       // no children: acts as Up
    EXPECT_EQ(Focused(), CString(L"General"));
    // Five Left and Right presses are made with a focus, including those that end up as plain
    // moves. The check is a lower bound, so further notes do not fail it.
    EXPECT_GE(host.Count(OTN_EXPANDING), 5);
}

TEST_F(OptionTreeTest, VetoedExpandingMakesLeftActAsUp)
{
    Fill();
    Key(VK_END);
    // Three Ups from Decimals pass Rounding and Distance and reach Units.
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_UP);
    ASSERT_EQ(Focused(), CString(L"Units"));
    // Set only once the focus is on Units, so that the veto meets the Left key alone.
    host.vetoCode = OTN_EXPANDING;
    Key(VK_LEFT);
    EXPECT_TRUE(units->IsExpanded());
    // The refused collapse is not the end of the key: it falls back to Up, and Logging is the row
    // drawn just before Units.
    EXPECT_EQ(Focused(), CString(L"Logging"));
}

TEST_F(OptionTreeTest, WithoutNotifyOptionNothingIsSentOrVetoed)
{
    Fill();
    // Turned off after Fill has cleared the notes, so anything found in them at the end was sent
    // despite the setting.
    tree.SetNotify(FALSE, &host);
    host.answerAll = 1;   // would veto everything
    Key(VK_HOME);
    Key(VK_LEFT);
    EXPECT_FALSE(general->IsExpanded());
    // The point lies in the value column, but a heading that shows no value treats it as label, so
    // the tap toggles the branch.
    Tap(tree.GetColumn() + 30, RowY(units));   // a heading row: its label
    EXPECT_FALSE(units->IsExpanded());
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(OptionTreeTest, CollapsingTheParentOfTheFocusedItemDropsTheFocus)
{
    Fill();
    Key(VK_END);
    ASSERT_EQ(Focused(), CString(L"Decimals"));
    // Removes the note left by VK_END, so the focus note found below must come from the tap.
    host.notes.clear();
    Tap(40, RowY(units));    // the label of Units collapses it
    EXPECT_FALSE(units->IsExpanded());
    // Decimals lies two levels below Units, so hiding any descendant takes its focus away; the
    // focus does not move to the collapsed heading.
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_FALSE(decimals->IsSelected());
    const TreeHost::Note* note = host.Last(OTN_FOCUSCHANGED);
    ASSERT_NE(note, nullptr);
    // The note carries the newly focused item, which is null when the focus is dropped.
    EXPECT_EQ(note->item, nullptr);
}

TEST_F(OptionTreeTest, TapOnALabelWithoutChildrenDoesNothing)
{
    Fill();
    Tap(40, RowY(name));
    // Only taps on the value give a row the focus. A label tap can merely toggle children, and
    // Name has none.
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_TRUE(host.notes.empty());
}

TEST_F(OptionTreeTest, TapOnValueSelectsFocusesAndActivatesUnlessReadOnlyOrVetoed)
{
    Fill();
    // Far enough right of the column to miss the splitter zone, so the taps count as value taps.
    const int x = tree.GetColumn() + 40;
    Tap(x, RowY(mode));
    EXPECT_EQ(tree.GetFocusedItem(), mode);
    EXPECT_TRUE(mode->IsSelected());
    // Read-only stops the activation but not the selection, the focus or the tap notification.
    EXPECT_FALSE(mode->IsActivated());
    EXPECT_EQ(host.Count(OTN_ITEMTAPPED), 1);
    EXPECT_EQ(host.Count(OTN_FOCUSCHANGED), 1);

    host.vetoCode = OTN_ACTIVATING;
    Tap(x, RowY(name));
    // The veto on activating comes too late to hold back the focus, which has already left Mode.
    EXPECT_EQ(tree.GetFocusedItem(), name);
    EXPECT_FALSE(name->IsActivated());

    host.vetoCode = 0;
    // A check box flips on the one tap and commits at once; the next tap
    // flips it back.
    auto* box = static_cast<COptionTreeItemCheckBox*>(logging);
    const BOOL before = box->GetCheck();
    // Taken as a baseline, so that only commits caused by the two check box taps are counted.
    const int committed = host.Count(OTN_ITEMCOMMITTED);
    Tap(x, RowY(logging));
    EXPECT_EQ(tree.GetFocusedItem(), logging);
    EXPECT_NE(box->GetCheck(), before);
    // The flip is complete within the tap: the item does not stay active and leaves no window of
    // its own showing.
    EXPECT_FALSE(logging->IsActivated());
    EXPECT_FALSE(box->IsWindowVisible());
    EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), committed + 1);
    EXPECT_FALSE(mode->IsSelected());
    Tap(x, RowY(logging));
    EXPECT_EQ(box->GetCheck(), before);
    EXPECT_EQ(host.Count(OTN_ITEMCOMMITTED), committed + 2);
}

TEST_F(OptionTreeTest, EmptyTreeTapsHitNothingAndClearTheFocus)
{
    tree.LayoutItems();
    EXPECT_EQ(tree.HitTest(CPoint(100, 10)), OTHT_NOWHERE);
    Tap(100, 10);
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    // A tap on empty space reports a null focus even though nothing was focused before, unlike the
    // arrow keys, which stay silent when the focus does not change.
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].code, OTN_FOCUSCHANGED);
    EXPECT_EQ(host.notes[0].item, nullptr);
    // This checks that the picture could be produced, not what it looks like.
    EXPECT_TRUE(vl::ui::RenderToPng(&host, vl::test::ShotPath("OptionTreeEmpty.png")));
}

TEST_F(OptionTreeTest, SplitterLimits)
{
    Fill();
    // SetColumn keeps the column at least SX(16) from either edge. With SX(16) equal to 16, a
    // request for 0 gives 16 and one for 10000 gives 480 - 16 = 464.
    tree.SetColumn(0);
    EXPECT_EQ(tree.GetColumn(), SX(16));
    tree.SetColumn(10000);
    EXPECT_EQ(tree.GetColumn(), 480 - SX(16));
    // A known place within the limits, so the press at x = 200 below lands on the splitter.
    tree.SetColumn(200);

    // A drag dropped at x = 0 stops at 16s + 25s.
    CWnd* list = tree.GetListWnd();
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(200, RowY(name)));
    EXPECT_TRUE(tree.GetListWnd()->IsDraggingSplitter());
    list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(90, RowY(name)));
    // The release position decides, not the last move at 90. The lower limit of a drag is wider
    // than that of SetColumn: with unscaled sizes 16 + 25 = 41 instead of 16.
    list->SendMessage(WM_LBUTTONUP, 0, Point(0, RowY(name)));
    EXPECT_FALSE(tree.GetListWnd()->IsDraggingSplitter());
    EXPECT_EQ(tree.GetColumn(), SX(16) + SX(25));
    // One notification for the whole drag, although it consists of a press, a move and a release.
    EXPECT_EQ(host.Count(OTN_SPLITTERDRAG), 1);

    // Vetoed: no drag.
    host.vetoCode = OTN_SPLITTERDRAG;
    const long col = tree.GetColumn();
    // The press is on the splitter again, so only the veto can keep the column from following to
    // 300.
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(col, RowY(name)));
    list->SendMessage(WM_LBUTTONUP, 0, Point(300, RowY(name)));
    EXPECT_EQ(tree.GetColumn(), col);
}

TEST_F(OptionTreeTest, UpdateMessageSizesTheColumnFromLabelsOfItemsWithValues)
{
    Fill();
    // Makes a heading the widest label, so a column sized from all labels would come out visibly
    // too wide.
    general->SetLabelText(L"A heading far wider than any label with a value");
    PostOptionTreeUpdate(&tree);
    // The update is posted, not sent, so messages have to be pumped before the column can be
    // checked.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return tree.IsWindowVisible() != FALSE; }));
    vl::ui::test::ProcessEvents();
    long widest = 0;
    // The headings General, Units and Rounding are left out because they have no value beside
    // their label.
    for (COptionTreeItem* item : {name, mode, logging, distance, decimals})
        widest = std::max(widest, item->GetLabelExtent());
    // Left margin, a gap of SX(5) on both sides of the label, then the widest label. With unscaled
    // sizes and a widest label of 60: 16 + 10 + 60 = 86.
    EXPECT_EQ(tree.GetColumn(), SX(16) + 2 * SX(5) + widest);
    // The right side is the width the long heading would have asked for, so this proves that it
    // was ignored.
    EXPECT_LT(tree.GetColumn(), SX(26) + general->GetLabelExtent());
}

TEST_F(OptionTreeTest, ScrollingIsClampedAndEnsureVisibleMovesTheLeast)
{
    std::vector<COptionTreeItem*> rows;
    for (int i = 0; i < 60; ++i) {
        CString label;
        label.Format(L"Row %d", i);
        rows.push_back(tree.InsertItem(new COptionTreeItemStatic, nullptr, label));
    }
    // Rows are SY(21) high. Unscaled, 60 rows make 1260.
    const long total = 60 * SY(21);
    const long page = tree.GetPageHeight();
    ASSERT_EQ(tree.GetTotalHeight(), total);
    // The steps below need something to scroll; with all rows on one page every offset would be 0.
    ASSERT_GT(total, page);

    // Already at the top, so a line up stays at 0 instead of going negative.
    tree.ListVScroll(SB_LINEUP, 0);
    EXPECT_EQ(tree.GetScrollOffset(), 0);
    tree.ListVScroll(SB_LINEDOWN, 0);
    // One line is one row, and a page adds the full page height to that.
    EXPECT_EQ(tree.GetScrollOffset(), SY(21));
    tree.ListVScroll(SB_PAGEDOWN, 0);
    EXPECT_EQ(tree.GetScrollOffset(), SY(21) + page);
    tree.ListVScroll(SB_THUMBTRACK, 100000);
    // The largest offset is the one that puts the last row at the bottom of the page.
    EXPECT_EQ(tree.GetScrollOffset(), total - page);
    tree.ListVScroll(SB_THUMBTRACK, 50);
    // A thumb position within range is taken as it is, without rounding to a whole row: 50 lies
    // between the tops of rows 2 and 3 at 42 and 63.
    EXPECT_EQ(tree.GetScrollOffset(), 50);

    // Below the view: scrolled until its bottom shows.
    tree.EnsureVisible(rows[35]);
    CRect rc;
    tree.GetListWnd()->GetRowsRect(rc);
    // Row 35 ends at 36 row heights. Unscaled that is 756, so with 500 visible the offset becomes
    // 256, the smallest that shows the whole row.
    EXPECT_EQ(tree.GetScrollOffset(), 36 * SY(21) - rc.Height());
    // Above the view: scrolled to its top.
    tree.EnsureVisible(rows[2]);
    EXPECT_EQ(tree.GetScrollOffset(), 2 * SY(21));
    // Already shown: unchanged.
    tree.EnsureVisible(rows[5]);
    EXPECT_EQ(tree.GetScrollOffset(), 2 * SY(21));

    // Fewer rows than the page: back to the top.
    for (int i = 59; i >= 5; --i)
        tree.DeleteItem(rows[static_cast<std::size_t>(i)]);
    // Rows 0 to 4 remain and fit the page, so the offset of two rows left from before is pulled
    // back to 0 by the deletions themselves.
    EXPECT_EQ(tree.GetScrollOffset(), 0);
}

TEST_F(OptionTreeTest, EnsureVisibleExpandsTheAncestors)
{
    Fill();
    // Both levels are closed, so opening just the direct parent would not be enough to show
    // Decimals.
    units->Expand(FALSE);
    rounding->Expand(FALSE);
    tree.UpdateScrollBars();
    // Makes sure the item is hidden first; otherwise the checks after EnsureVisible would prove
    // nothing.
    ASSERT_FALSE(tree.IsItemDrawn(decimals));
    tree.EnsureVisible(decimals);
    EXPECT_TRUE(units->IsExpanded());
    EXPECT_TRUE(rounding->IsExpanded());
    EXPECT_TRUE(tree.IsItemDrawn(decimals));
}

TEST(OptionTreeLabel, LongLabelsAreCutWithDots)
{
    CClientDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    // The cut depends on measured text widths, so the font must be selected before any call to
    // FitLabel or GetTextExtent.
    dc.SelectObject(COptionTree::GetNormalFont());
    const CString shortText = L"Scale";
    // A label that fits comes back unchanged, without dots.
    EXPECT_EQ(COptionTreeItem::FitLabel(&dc, shortText, 200), shortText);

    struct Case {
        CString text;
        int width;
    };
    const Case cases[] = {
        {L"Atmospheric correction in parts per million", 80},
        {CString(L'W', 5000), 120},   // far longer than any fixed buffer
        {L"Temperature", 2},          // nothing fits: the dots alone
    };
    const int dots = dc.GetTextExtent(CString(L"...")).cx;
    for (const Case& c : cases) {
        const CString cut = COptionTreeItem::FitLabel(&dc, c.text, c.width);
        ASSERT_GE(cut.GetLength(), 3);
        EXPECT_EQ(cut.Right(3), CString(L"..."));
        const CString kept = cut.Left(cut.GetLength() - 3);
        // What stands before the dots must be an unbroken start of the original text.
        EXPECT_EQ(c.text.Left(kept.GetLength()), kept);
        // The dots are returned even when they are wider than the space, as with a width of 2, so
        // the limit is checked only if some text was kept.
        if (!kept.IsEmpty()) {
            EXPECT_LE(dc.GetTextExtent(kept).cx + dots + 1, c.width);
        }
        // One character more would not have fitted.
        const CString more = c.text.Left(kept.GetLength() + 1);
        // Together with the limit above this pins down the longest possible cut. With a width of
        // 80 and dots of 9, the kept text may measure up to 70 and one more character must take it
        // past 70.
        EXPECT_GT(dc.GetTextExtent(more).cx + dots + 1, c.width);
    }
}

// A settings page as dialogs fill it, rendered for a person to look at.
void FillSettingsPage(COptionTree& tree)
{
    COptionTreeItem* units = tree.InsertItem(new COptionTreeItem, nullptr, L"Units");
    units->SetInfoText(L"How distances and angles are shown and entered.");
    auto* dist = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, units, L"Distance"));
    dist->CreateComboItem(0);
    // AddString returns the position of the new entry, which is used at once to attach a number to
    // it. Metres is at position 0 but carries 1.
    dist->SetItemData(dist->AddString(L"Metres"), 1);
    dist->SetItemData(dist->AddString(L"US survey feet"), 4);
    // Selects by the attached number, not by position, so 1 means Metres here and not the second
    // entry.
    dist->SelectByData(1, TRUE);
    dist->SetInfoText(L"Unit of every distance the program shows.");
    auto* angle = static_cast<COptionTreeItemComboBox*>(tree.InsertItem(new COptionTreeItemComboBox, units, L"Angle"));
    angle->CreateComboItem(0);
    angle->SetItemData(angle->AddString(L"Degrees, minutes, seconds"), 8);
    angle->SelectByData(8, TRUE);
    auto* decimals = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, units, L"Decimal places"));
    decimals->CreateEditItem(OTI_EDIT_NUMBER, 0, 2);
    decimals->SetEditLong(3);
    auto* scale = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, units, L"Scale factor"));
    scale->CreateEditItem(0, 0, 0);
    scale->SetEditDouble(0.9996, 4);

    COptionTreeItem* display = tree.InsertItem(new COptionTreeItem, nullptr, L"Display");
    auto* grid = static_cast<COptionTreeItemCheckBox*>(tree.InsertItem(new COptionTreeItemCheckBox, display, L"Show grid"));
    // One box is ticked and the other is not, so the picture shows both states.
    grid->CreateCheckBoxItem(TRUE, OTI_CHECK_SHOWBOX | OTI_CHECK_SHOWTEXT);
    auto* large = static_cast<COptionTreeItemCheckBox*>(tree.InsertItem(new COptionTreeItemCheckBox, display, L"Large font"));
    large->CreateCheckBoxItem(FALSE, OTI_CHECK_SHOWBOX | OTI_CHECK_SHOWTEXT);
    auto* label = static_cast<COptionTreeItemStatic*>(
        tree.InsertItem(new COptionTreeItemStatic, display, L"Contour interval"));
    label->CreateStaticItem(0);
    label->SetStaticText(L"0.5 m");

    COptionTreeItem* instrument = tree.InsertItem(new COptionTreeItem, nullptr, L"Instrument");
    auto* model = static_cast<COptionTreeItemStatic*>(tree.InsertItem(new COptionTreeItemStatic, instrument, L"Model"));
    model->CreateStaticItem(0);
    model->SetStaticText(L"TS-16 R500");
    model->SetReadOnly(TRUE);
    auto* pin = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, instrument, L"PIN"));
    pin->CreateEditItem(OTI_EDIT_PASSWORD, 0, 8);
    pin->SetWindowText(L"4711");
    auto* test = static_cast<COptionTreeItemStatic*>(tree.InsertItem(new COptionTreeItemStatic, instrument, L"Self test"));
    test->CreateStaticItem(0);
    test->SetStaticText(L"Run");
    test->m_bButtonLook = TRUE;
    auto* note = static_cast<COptionTreeItemEdit*>(tree.InsertItem(new COptionTreeItemEdit, instrument, L"Note"));
    note->CreateEditItem(OTI_EDIT_MULTILINE, 0, 0);
    // Multi-line edit controls on Windows need both characters, \r\n, to break a line.
    note->SetWindowText(L"Checked against the pillar\r\non 3 March.");
    // Comes after the last insertion so that all three headings are opened and every row can
    // appear in the picture.
    tree.ExpandAllItems();
}

TEST(OptionTreeShot, SettingsPagePortraitAndLandscape)
{
    struct Size {
        int w;
        int h;
        const char* file;
    };
    for (const Size& s : {Size{480, 640, "OptionTree_480x640.png"}, Size{640, 480, "OptionTree_640x480.png"}}) {
        TreeHost host;
        ASSERT_TRUE(host.CreateEx(0, L"TreeHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, s.w, s.h), nullptr, 0));
        COptionTree tree;
        // Unlike in the fixture, WS_VISIBLE is absent, so the tree starts hidden. The wait after
        // the posted update ends once the tree has become visible.
        ASSERT_TRUE(tree.Create(WS_CHILD, CRect(0, 0, s.w, s.h), &host,
                                OTS_DESCRIPTIONPANE | OTS_NOTIFY | OTS_DEFAULTINFOTEXT | OTS_SHADEMARGIN | OTS_SHADETOPLEVEL
                                    | OTS_HIGHLIGHTSELECTED,
                                1000));
        tree.SetNotify(TRUE, &host);
        FillSettingsPage(tree);
        PostOptionTreeUpdate(&tree);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return tree.IsWindowVisible() != FALSE; }));
        // Focus a row so that the pane describes it.
        tree.GetListWnd()->SendMessage(WM_KEYDOWN, VK_HOME, 0);
        // Home focuses the heading Units and Down moves on to Distance, which has its own info
        // text for the pane.
        tree.GetListWnd()->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(&host, vl::test::ShotPath(s.file)));
        if (s.w == 480) {
            // Editing in place: the edit sits exactly over the value.
            tree.GetListWnd()->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
            // The two Downs go from Distance over Angle to Decimal places, an edit item, which
            // Return then opens for editing.
            tree.GetListWnd()->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
            tree.GetListWnd()->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&host, vl::test::ShotPath("OptionTree_480x640_editing.png")));
        }
        // The child window goes before its parent, while both objects are still in scope, and the
        // next size starts with a new pair.
        tree.DestroyWindow();
        host.DestroyWindow();
    }
}

} // namespace
