// List controls: items and columns, state changes with their notices (and a
// refused one), taps, sorting by callback, check boxes.
#include "ControlsTestSupport.h"

namespace {

using vl::ui::test::Tap;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Host;
using vl::ui::testing::Notice;

// LVS_SHOWSELALWAYS keeps the selection visible when the list lacks the focus. Several items may
// be selected unless a test adds LVS_SINGLESEL.
constexpr DWORD kReport = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS;

// A report list of the file browser's kind: name, size, with item data.
void Fill(CListCtrl& list)
{
    // Columns come first, as the sizes are set as text of column 1. Their widths, 120 and 60, are
    // relied on by the test that taps the header.
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
    list.InsertColumn(1, L"Size", LVCFMT_RIGHT, 60);
    const wchar_t* names[] = {L"points.txt", L"Job1.raw", L"codes.csv"};
    const wchar_t* sizes[] = {L"2 KB", L"14 KB", L"512 bytes"};
    for (int i = 0; i < 3; ++i) {
        // The index returned by InsertItem is used for the rest of the row, since an item need not
        // land where it was asked to.
        const int at = list.InsertItem(i, names[i]);
        list.SetItemText(at, 1, sizes[i]);
        // The items carry 100, 101 and 102, values that differ from their indices. Tests can thus
        // tell an item from its position after sorting or deleting.
        list.SetItemData(at, static_cast<DWORD_PTR>(100 + i));
    }
}

// Lists the notices of one control in order of arrival as pairs of code and item. Plain WM_COMMAND
// messages are left out, as they carry no list data.
std::vector<std::pair<UINT, int>> ListNotices(const Host& host, UINT id)
{
    std::vector<std::pair<UINT, int>> out;
    for (const Notice& n : host.log)
        if (n.id == id && n.message == WM_NOTIFY)
            out.emplace_back(n.code, n.list.iItem);
    return out;
}

TEST(ControlsListCtrl, ItemsColumnsAndData)
{
    Host host;
    CListCtrl list;
    ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 300, 300), &host, 2825));
    Fill(list);
    EXPECT_EQ(ClassOf(&list), L"SysListView32");
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), CString(L"Job1.raw"));
    EXPECT_EQ(list.GetItemText(1, 1), CString(L"14 KB"));
    // An index past the end is no error and yields an empty string.
    EXPECT_EQ(list.GetItemText(7, 0), CString());
    EXPECT_EQ(list.GetItemData(2), 102u);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    list.SetColumnWidth(0, LVSCW_AUTOSIZE);
    // The width fitted to the contents depends on the font, so the test accepts a range and not
    // one value.
    EXPECT_GT(list.GetColumnWidth(0), 30);
    EXPECT_LT(list.GetColumnWidth(0), 200);

    // An item inserted past the end is appended; insertions are announced.
    host.log.clear();
    EXPECT_EQ(list.InsertItem(50, L"last.dxf"), 3);
    EXPECT_EQ(ListNotices(host, 2825), (std::vector<std::pair<UINT, int>>{{LVN_INSERTITEM, 3}}));

    LVFINDINFO find;
    find.flags = LVFI_PARAM;
    // Data 101 was given to the second item, so the search by value must return index 1.
    find.lParam = 101;
    EXPECT_EQ(list.FindItem(&find), 1);
    // The flags are replaced, so the value left in lParam no longer plays a part. A partial match
    // from the start, with letter case ignored, lets CODES find codes.csv.
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = L"CODES";
    EXPECT_EQ(list.FindItem(&find), 2);

    host.log.clear();
    EXPECT_TRUE(list.DeleteItem(0));
    // Index 9 does not exist, so the call returns FALSE and the list stays as it is.
    EXPECT_FALSE(list.DeleteItem(9));
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"Job1.raw"));
    const Notice* deleted = host.Last(LVN_DELETEITEM);
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->list.iItem, 0);
    // The notice still carries the data of the item being removed, 100 for points.txt, so a parent
    // can tell which item is going.
    EXPECT_EQ(deleted->list.lParam, 100);
    host.log.clear();
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    // Three items began the list, one was appended and one deleted, leaving three. They are
    // announced once as a whole and then one by one.
    EXPECT_EQ(host.Codes(2825), (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM, LVN_DELETEITEM}));
}

TEST(ControlsListCtrl, StateChangesAreAnnouncedAndCanBeRefused)
{
    Host host;
    CListCtrl list;
    ASSERT_TRUE(list.Create(kReport | LVS_SINGLESEL, CRect(0, 0, 300, 300), &host, 5));
    Fill(list);
    host.log.clear();

    // The second argument holds the new bits and the third says which bits are to be changed; bits
    // outside that mask keep their value.
    EXPECT_TRUE(list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    const Notice* changed = host.Last(LVN_ITEMCHANGED);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->list.iItem, 0);
    EXPECT_EQ(changed->list.uChanged, LVIF_STATE);
    // The old and new states are both in the notice, so a parent can see what was turned on
    // without asking the list.
    EXPECT_EQ(changed->list.uOldState & LVIS_SELECTED, 0u);
    EXPECT_EQ(changed->list.uNewState & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(changed->list.lParam, 100);

    // Single selection: the old item loses selection and focus before the
    // new one gains them.
    host.log.clear();
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Selection and focus change together, giving one pair of notices per item and not one per
    // bit: two for item 0, then two for item 2.
    EXPECT_EQ(ListNotices(host, 5), (std::vector<std::pair<UINT, int>>{
                                        {LVN_ITEMCHANGING, 0}, {LVN_ITEMCHANGED, 0},
                                        {LVN_ITEMCHANGING, 2}, {LVN_ITEMCHANGED, 2}}));
    // Entry 1 of the log is the LVN_ITEMCHANGED of item 0, whose new state must have neither bit
    // left.
    EXPECT_EQ(host.log[1].list.uNewState & (LVIS_SELECTED | LVIS_FOCUSED), 0u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);

    // From here the parent answers TRUE to LVN_ITEMCHANGING, which refuses the change about to be
    // made.
    host.answers[LVN_ITEMCHANGING] = TRUE;
    host.log.clear();
    EXPECT_FALSE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), LVIS_SELECTED) << "its deselection was refused too";
    // Two changes were asked about, deselecting item 2 and selecting item 1. Both were refused, so
    // no LVN_ITEMCHANGED follows either of them.
    EXPECT_EQ(host.Codes(5), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGING}));

    // Setting a text is announced as a change of the text.
    host.answers.clear();
    host.log.clear();
    list.SetItemText(1, 1, L"15 KB");
    changed = host.Last(LVN_ITEMCHANGED);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->list.uChanged, LVIF_TEXT);
}

TEST(ControlsListCtrl, TapsSelectThenReport)
{
    Host host;
    CListCtrl list;
    ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 300, 300), &host, 2825));
    // With full-row selection a tap anywhere along the row counts as on the item, which the tap at
    // the centre of its bounds depends on.
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    Fill(list);
    host.log.clear();

    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row, LVIR_BOUNDS));
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(row.CenterPoint(), &flags), 1);
    EXPECT_TRUE(flags & LVHT_ONITEM);
    Tap(&list, row.CenterPoint());
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    const auto notices = ListNotices(host, 2825);
    // Guards the call to back() on the next line, which is undefined for an empty vector.
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), (std::pair<UINT, int>{NM_CLICK, 1})) << "the tap is reported after the selection moved";
    // The selection notice may be anywhere in the list. Together with the check that NM_CLICK is
    // last, this shows that the parent can read the new selection while handling the click.
    EXPECT_NE(std::find(notices.begin(), notices.end(), std::pair<UINT, int>{LVN_ITEMCHANGED, 1}), notices.end());

    host.log.clear();
    Tap(&list, row.CenterPoint(), true);
    EXPECT_EQ(host.Codes(2825).back(), NM_DBLCLK);
    EXPECT_EQ(host.Last(NM_DBLCLK)->list.iItem, 1);

    // Below the items: nothing hit, the selection is cleared.
    host.log.clear();
    Tap(&list, POINT{150, 280});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // The tap is still reported when it hits no item, with -1 as the index, so a handler has to
    // test the index before using it.
    EXPECT_EQ(host.Last(NM_CLICK)->list.iItem, -1);
    EXPECT_EQ(list.HitTest(CPoint(150, 280), &flags), -1);
    EXPECT_TRUE(flags & LVHT_NOWHERE);
}

TEST(ControlsListCtrl, ColumnClickAndSortingByCallback)
{
    Host host;
    CListCtrl list;
    ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 300, 300), &host, 9));
    Fill(list);
    // Selects one item before sorting, to see that its state travels with it from index 0 to index
    // 2.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);   // points.txt, data 100
    // Sort by name, letter case ignored, as the file browser does: the item
    // data indexes a table of names.
    static const wchar_t* names[] = {L"points.txt", L"Job1.raw", L"codes.csv"};
    // The callback receives the items' data, not their indices, and the table as its third
    // argument. Subtracting 100 turns data 100 to 102 into table entries 0 to 2; data outside that
    // range would read past the table.
    auto byName = [](LPARAM a, LPARAM b, LPARAM table) -> int {
        auto** t = reinterpret_cast<const wchar_t**>(table);
        return vl::str::CompareNoCase(t[a - 100], t[b - 100]);
    };
    ASSERT_TRUE(list.SortItems(byName, reinterpret_cast<DWORD_PTR>(names)));
    // Ignoring case puts codes.csv before Job1.raw. A comparison by character code would put the
    // capital J first.
    EXPECT_EQ(list.GetItemText(0, 0), CString(L"codes.csv"));
    EXPECT_EQ(list.GetItemText(1, 0), CString(L"Job1.raw"));
    EXPECT_EQ(list.GetItemText(2, 0), CString(L"points.txt"));
    EXPECT_EQ(list.GetItemText(2, 1), CString(L"2 KB")) << "sub-items move with their items";
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2) << "the selection moves with its item";
    POSITION pos = list.GetFirstSelectedItemPosition();
    ASSERT_NE(pos, nullptr);
    // GetNextSelectedItem returns the item and moves the position on. With one item selected it
    // becomes null at once, which is how a loop over the selection ends.
    EXPECT_EQ(list.GetNextSelectedItem(pos), 2);
    EXPECT_EQ(pos, nullptr);

    host.log.clear();
    // Pending events are handled before the item's rectangle is read, since that rectangle decides
    // where the header is tapped.
    vl::ui::test::ProcessEvents();
    CRect item;
    list.GetItemRect(0, &item, LVIR_BOUNDS);
    // The header row lies above the first item; the second column starts at 120.
    Tap(&list, POINT{150, item.top / 2});
    const Notice* click = host.Last(LVN_COLUMNCLICK);
    ASSERT_NE(click, nullptr);
    // A header tap belongs to no item, hence -1; the column is passed in iSubItem. An x of 150
    // falls in column 1, which spans 120 to 180.
    EXPECT_EQ(click->list.iItem, -1);
    EXPECT_EQ(click->list.iSubItem, 1);
}

TEST(ControlsListCtrl, CheckBoxesAndIconView)
{
    Host host;
    CListCtrl list;
    ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 300, 300), &host, 4));
    // The check boxes are switched on before the items go in, and an item added afterwards starts
    // unchecked.
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    Fill(list);
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.SetCheck(1));
    EXPECT_TRUE(list.GetCheck(1));
    host.log.clear();
    CRect row;
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    // An x of -1 means that the box has not been found yet, and it is also what ends the search
    // loop once it is replaced.
    CPoint box(-1, row.CenterPoint().y);
    // Finds the box by hit testing along the middle of the row, so the test does not depend on its
    // exact place. The point used lies two pixels beyond the first hit, inside the box and off its
    // edge.
    for (int x = row.left; x < row.left + 40 && box.x < 0; ++x) {
        UINT flags = 0;
        if (list.HitTest(CPoint(x, box.y), &flags) == 0 && (flags & LVHT_ONITEMSTATEICON))
            box.x = x + 2;
    }
    ASSERT_GE(box.x, 0) << "the box lies at the left of the first column";
    Tap(&list, box);
    EXPECT_TRUE(list.GetCheck(0)) << "a tap on the box checks it";
    const Notice* changed = host.Last(LVN_ITEMCHANGED);
    ASSERT_NE(changed, nullptr);
    // The check mark is kept as a state image number in the item's state: 1 for unchecked, 2 for
    // checked. A parent recognises a tick by comparing these bits in the old and new state.
    EXPECT_EQ(changed->list.uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changed->list.uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));

    // The colour swatch list: an icon view of image-list images.
    CImageList images;
    // Declared before the list that uses it, so it outlives that list, which refers to this same
    // object, as GetImageList confirms.
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4));
    CListCtrl swatches;
    ASSERT_TRUE(swatches.Create(WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SINGLESEL, CRect(0, 310, 300, 600), &host, 2718));
    EXPECT_EQ(swatches.SetImageList(&images, LVSIL_NORMAL), nullptr);
    EXPECT_EQ(swatches.GetImageList(LVSIL_NORMAL), &images);
    for (int i = 0; i < 20; ++i)
        swatches.InsertItem(i, L"", i % 4);
    EXPECT_EQ(swatches.GetItemCount(), 20);
    CRect r;
    // Asks the list where item 5 lies and then hit-tests the centre of that place, so the two must
    // agree whatever the layout of the icons.
    ASSERT_TRUE(swatches.GetItemRect(5, &r, LVIR_BOUNDS));
    EXPECT_EQ(swatches.HitTest(r.CenterPoint()), 5);
    EXPECT_TRUE(swatches.EnsureVisible(19, FALSE));
}

} // namespace
