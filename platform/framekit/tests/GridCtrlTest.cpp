// The grid control: structure and cell attributes, sorting, virtual mode,
// geometry and scrolling, taps and keys, in-place editing, check and combo
// cells, and column sizing.
#include "GridCtrl.h"
#include "GridCtrlCells.h"

#include "ControlsList.h"
#include "Dc.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using vl::ui::test::PressKey;
using vl::ui::test::Tap;

// A window that holds a grid and records what the grid tells it.
class GridHost : public CWnd {
public:
    explicit GridHost(CRect gridRect = CRect(0, 0, 300, 200))
    {
        EXPECT_TRUE(CreateEx(0, nullptr, L"Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
        EXPECT_TRUE(grid.Create(gridRect, this, 1150));
    }
    ~GridHost() override
    {
        if (grid.GetSafeHwnd())
            grid.DestroyWindow();
        if (m_hWnd)
            DestroyWindow();
    }

    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NM_GRIDVIEW*>(lParam);
        if (nm->hdr.code == GVN_GETDISPINFO)
            return FALSE;
        heard.push_back({nm->hdr.code, nm->iRow, nm->iColumn, grid.GetItemText(nm->iRow, nm->iColumn)});
        auto it = answers.find(nm->hdr.code);
        *pResult = it != answers.end() ? it->second : 0;
        return TRUE;
    }

    struct Heard {
        UINT code;
        int row;
        int col;
        CString textThen;
    };
    const Heard* Last(UINT code) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (const Heard& h : heard)
            n += h.code == code ? 1 : 0;
        return n;
    }

    CGridCtrl grid;
    std::vector<Heard> heard;
    std::map<UINT, LRESULT> answers;
};

std::vector<CString> Column(const CGridCtrl& grid, int col)
{
    std::vector<CString> texts;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        texts.push_back(grid.GetItemText(r, col));
    return texts;
}

CPoint CentreOf(const CGridCtrl& grid, int row, int col)
{
    CRect rc;
    grid.GetCellRect(row, col, &rc);
    return rc.CenterPoint();
}

// Sizes, fixed rows and columns, cell attributes and the state bits the
// grid adds; rows inserted and deleted carry their texts, the focus and
// the selection with them.
TEST(GridCtrl, StructureAttributesAndStates)
{
    CGridCtrl grid(5, 3, 1, 1);
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetItemText(r, c, CString(std::to_wstring(r * 10 + c)));

    EXPECT_EQ(grid.GetItemState(0, 1) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), GVIS_FIXED | GVIS_FIXEDROW);
    EXPECT_EQ(grid.GetItemState(2, 0) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), GVIS_FIXED | GVIS_FIXEDCOL);
    EXPECT_EQ(grid.GetItemState(2, 2) & GVIS_FIXED, 0u);
    // The fixed bits follow the grid, whatever a caller passes.
    grid.SetItemState(2, 2, GVIS_READONLY | GVIS_FIXED | GVIS_SORTASC);
    EXPECT_EQ(grid.GetItemState(2, 2), GVIS_READONLY | GVIS_SORTASC);

    grid.SetItemData(3, 1, 4711);
    grid.SetItemImage(3, 1, 5);
    grid.SetItemBkColour(3, 1, RGB(230, 230, 230));
    grid.SetItemFgColour(3, 1, RGB(200, 0, 0));
    grid.SetItemFormat(3, 1, DT_RIGHT | DT_SINGLELINE);
    GV_ITEM item;
    item.row = 3;
    item.col = 1;
    item.mask = GVIF_ALL;
    ASSERT_TRUE(grid.GetItem(&item));
    EXPECT_EQ(item.strText, L"31");
    EXPECT_EQ(item.lParam, 4711);
    EXPECT_EQ(item.iImage, 5);
    EXPECT_EQ(item.crBkClr, RGB(230, 230, 230));
    EXPECT_EQ(item.crFgClr, RGB(200, 0, 0));
    EXPECT_EQ(item.nFormat, static_cast<UINT>(DT_RIGHT | DT_SINGLELINE));
    EXPECT_EQ(grid.GetItemBkColour(3, 2), CLR_DEFAULT);

    // Selection and focus show in the state.
    grid.SetSelectedRange(3, 1, 4, 2);
    grid.SetFocusCell(3, 1);
    EXPECT_TRUE(grid.GetItemState(4, 2) & GVIS_SELECTED);
    EXPECT_TRUE(grid.GetItemState(3, 1) & GVIS_FOCUSED);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 1, 4, 2));

    // A row inserted above moves them down; deleting it moves them back.
    EXPECT_EQ(grid.InsertRow(L"new", 2), 2);
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetItemText(2, 0), L"new");
    EXPECT_EQ(grid.GetItemText(4, 1), L"31");
    EXPECT_EQ(grid.GetItemData(4, 1), 4711);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(4, 1, 5, 2));
    EXPECT_TRUE(grid.DeleteRow(4));   // the focus row itself
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(4, 1, 4, 2));
    EXPECT_EQ(Column(grid, 1), (std::vector<CString>{L"1", L"11", L"", L"21", L"41"}));

    // Fixed rows grow the grid when needed; deleting columns keeps the rest.
    EXPECT_TRUE(grid.DeleteColumn(0));
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    EXPECT_EQ(grid.GetItemText(1, 0), L"11");
    grid.SetFixedRowCount(7);
    EXPECT_EQ(grid.GetRowCount(), 7);
    EXPECT_TRUE(grid.DeleteAllItems());
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetItemText(0, 0), L"");
    EXPECT_FALSE(grid.SetItemText(0, 0, L"x"));
}

// Sorting keeps the header rows, moves whole rows (item data and selection
// with them) and uses the compare function asked for.
TEST(GridCtrl, SortsRowsByCompareFunction)
{
    struct Case {
        const char* name;
        PFNLVCOMPARE compare;
        BOOL ascending;
        std::vector<const wchar_t*> texts;
        std::vector<LPARAM> data;
        std::vector<const wchar_t*> expected;
    };
    const Case cases[] = {
        {"text ignores case", CGridCtrl::pfnCellTextCompare, TRUE, {L"b", L"A", L"c"}, {0, 0, 0}, {L"A", L"b", L"c"}},
        {"text descending", CGridCtrl::pfnCellTextCompare, FALSE, {L"b", L"A", L"c"}, {0, 0, 0}, {L"c", L"b", L"A"}},
        {"text with case", CGridCtrl::pfnCellTextCaseCompare, TRUE, {L"b", L"a", L"B"}, {0, 0, 0}, {L"B", L"a", L"b"}},
        {"numbers", CGridCtrl::pfnCellNumericCompare, TRUE, {L"10", L"9", L"-1.5"}, {0, 0, 0}, {L"-1.5", L"9", L"10"}},
        {"item data", CGridCtrl::pfnCellItemCompare, TRUE, {L"x", L"y", L"z"}, {30, -2, 7}, {L"y", L"z", L"x"}},
        {"digits as numbers", CGridCtrl::pfnCellAlphaNumCompare, TRUE, {L"P10", L"p1", L"P2"}, {0, 0, 0},
         {L"p1", L"P2", L"P10"}},
    };
    for (const Case& t : cases) {
        CGridCtrl grid(4, 2, 1, 0);
        grid.SetItemText(0, 0, L"Head");
        for (int i = 0; i < 3; ++i) {
            grid.SetItemText(i + 1, 0, t.texts[i]);
            grid.SetItemText(i + 1, 1, CString(t.texts[i]) + L"!");
            grid.SetItemData(i + 1, 0, t.data[i]);
        }
        // The first data row is selected and focused before the sort.
        grid.SetSelectedRange(1, 0, 1, 1);
        grid.SetFocusCell(1, 1);
        ASSERT_TRUE(grid.SortItems(t.compare, 0, t.ascending)) << t.name;
        EXPECT_EQ(grid.GetItemText(0, 0), L"Head") << t.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(grid.GetItemText(i + 1, 0), t.expected[i]) << t.name << " row " << i + 1;
            EXPECT_EQ(grid.GetItemText(i + 1, 1), CString(t.expected[i]) + L"!") << t.name;
        }
        const int moved = grid.GetFocusCell().row;
        EXPECT_EQ(grid.GetItemText(moved, 0), t.texts[0]) << t.name;
        EXPECT_TRUE(grid.IsCellSelected(moved, 0)) << t.name;
        EXPECT_EQ(grid.GetSelectedCount(), 2) << t.name;
        EXPECT_EQ(grid.GetSortColumn(), 0);
    }
}

// Virtual mode: every cell comes from the callback, which receives the
// defaults; the grid stores nothing itself.
TEST(GridCtrl, VirtualModeAsksTheCallback)
{
    struct Seen {
        int calls = 0;
        UINT fixedState = 0;
        int image = 0;
        COLORREF bk = 0;
    };
    static Seen seen;
    seen = Seen();
    CGridCtrl grid;
    grid.SetVirtualMode(TRUE);
    grid.SetCallbackFunc(
        [](GV_DISPINFO* info, LPARAM lParam) -> BOOL {
            ++seen.calls;
            if (info->item.row == 0 && info->item.col == 1) {
                seen.fixedState = info->item.nState;
                seen.image = info->item.iImage;
                seen.bk = info->item.crBkClr;
            }
            info->item.strText.Format(L"r%d c%d", info->item.row, info->item.col);
            if (info->item.row == 0 && info->item.col == 1)
                info->item.nState |= GVIS_SORTDESC;
            if (info->item.row > 0 && info->item.row % 2 == 1)
                info->item.crBkClr = RGB(240, 240, 240);
            info->item.lParam = lParam;
            return TRUE;
        },
        99);
    grid.SetRowCount(1000);
    grid.SetColumnCount(4);
    grid.SetFixedRowCount(1);
    EXPECT_EQ(grid.GetItemText(500, 3), L"r500 c3");
    EXPECT_EQ(grid.GetItemData(7, 2), 99);
    EXPECT_EQ(grid.GetItemBkColour(1, 1), RGB(240, 240, 240));
    EXPECT_EQ(grid.GetItemBkColour(2, 1), CLR_DEFAULT);
    EXPECT_EQ(grid.GetItemState(0, 1), GVIS_FIXED | GVIS_FIXEDROW | GVIS_SORTDESC);
    EXPECT_EQ(seen.fixedState, GVIS_FIXED | GVIS_FIXEDROW);
    EXPECT_EQ(seen.image, -1);
    EXPECT_EQ(seen.bk, CLR_DEFAULT);
    EXPECT_FALSE(grid.SetItemText(3, 3, L"x"));
    EXPECT_FALSE(grid.SetCellType(3, 3, RUNTIME_CLASS(CGridCellCheck)));
    // The owner sorts a virtual grid; the grid only records the request.
    EXPECT_TRUE(grid.SortItems(2, FALSE));
    EXPECT_EQ(grid.GetSortColumn(), 2);
    EXPECT_FALSE(grid.GetSortAscending());
    EXPECT_EQ(grid.GetItemText(1, 2), L"r1 c2");
    // Selection is the grid's own, also in virtual mode.
    grid.SetSelectedRange(10, 0, 10, 3);
    EXPECT_TRUE(grid.GetItemState(10, 2) & GVIS_SELECTED);
}

// Cell rectangles, hit testing and scrolling: fixed rows and columns stay
// in place, EnsureVisible brings a far cell into the cell area.
TEST(GridCtrl, GeometryAndScrolling)
{
    GridHost host(CRect(0, 0, 200, 150));
    CGridCtrl& grid = host.grid;
    grid.SetRowCount(20);
    grid.SetColumnCount(6);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int c = 0; c < 6; ++c)
        grid.SetColumnWidth(c, 60);
    for (int r = 0; r < 20; ++r)
        grid.SetRowHeight(r, 20);

    CRect rc;
    EXPECT_TRUE(grid.GetCellRect(0, 0, &rc));
    EXPECT_EQ(rc, CRect(0, 0, 60, 20));
    EXPECT_TRUE(grid.GetCellRect(2, 1, &rc));
    EXPECT_EQ(rc, CRect(60, 40, 120, 60));
    EXPECT_EQ(grid.GetCellFromPt(CPoint(65, 45)), CCellID(2, 1));
    EXPECT_EQ(grid.GetCellFromPt(CPoint(5, 5)), CCellID(0, 0));

    // Both scroll bars are needed; the cell area leaves them out.
    const CRect area = grid.GetCellArea();
    EXPECT_FALSE(grid.GetVScrollBarRect().IsRectEmpty());
    EXPECT_FALSE(grid.GetHScrollBarRect().IsRectEmpty());
    EXPECT_LT(area.Width(), 200);
    EXPECT_LT(area.Height(), 150);
    EXPECT_FALSE(grid.IsCellVisible(19, 5));

    grid.EnsureVisible(19, 5);
    EXPECT_TRUE(grid.GetCellRect(19, 5, &rc));
    EXPECT_EQ(rc.right, area.right);
    EXPECT_EQ(rc.bottom, area.bottom);
    EXPECT_EQ(grid.GetCellFromPt(rc.CenterPoint()), CCellID(19, 5));
    // Headings stay; the first data row scrolled away under them.
    EXPECT_TRUE(grid.GetCellRect(0, 5, &rc));
    EXPECT_EQ(rc.top, 0);
    EXPECT_TRUE(grid.GetCellRect(19, 0, &rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_FALSE(grid.IsCellVisible(1, 1));
    EXPECT_EQ(grid.GetVisibleNonFixedCellRange().GetMaxRow(), 19);

    grid.EnsureVisible(1, 1);
    EXPECT_EQ(grid.GetScrollPosX(), 0);
    EXPECT_EQ(grid.GetScrollPosY(), 0);
    // Scrolling never passes the ends.
    grid.SetScrollPos(-50, 100000);
    EXPECT_EQ(grid.GetScrollPosX(), 0);
    EXPECT_EQ(grid.GetScrollPosY(), 20 * 20 - area.Height());
}

// Taps select cells (whole rows in list mode), tell the parent, and sort
// on a heading; keys move the focus over the non-fixed cells.
TEST(GridCtrl, TapsKeysAndHeaderSort)
{
    GridHost host;
    CGridCtrl& grid = host.grid;
    grid.SetRowCount(5);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    const wchar_t* names[] = {L"Name", L"P3", L"P1", L"P4", L"P2"};
    for (int r = 0; r < 5; ++r) {
        grid.SetItemText(r, 0, names[r]);
        grid.SetItemText(r, 1, CString(names[r]) + L" x");
    }
    grid.SetListMode(TRUE);
    grid.SetHeaderSort(TRUE);

    Tap(&grid, CentreOf(grid, 2, 1));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 0, 2, 2));
    ASSERT_NE(host.Last(NM_CLICK), nullptr);
    EXPECT_EQ(host.Last(NM_CLICK)->row, 2);
    EXPECT_EQ(host.Count(GVN_SELCHANGED), 1);

    // A tap on the heading sorts; a second tap turns the order round. The
    // selected row travels with its cells.
    Tap(&grid, CentreOf(grid, 0, 0));
    EXPECT_EQ(Column(grid, 0), (std::vector<CString>{L"Name", L"P1", L"P2", L"P3", L"P4"}));
    EXPECT_EQ(grid.GetFocusCell().row, 1);
    EXPECT_TRUE(grid.IsCellSelected(1, 2));
    ASSERT_NE(host.Last(GVN_COLUMNCLICK), nullptr);
    Tap(&grid, CentreOf(grid, 0, 0));
    EXPECT_EQ(Column(grid, 0), (std::vector<CString>{L"Name", L"P4", L"P3", L"P2", L"P1"}));
    EXPECT_FALSE(grid.GetSortAscending());

    // Keys: down and up stay off the heading; End goes to the last column.
    grid.SetFocusCell(1, 1);
    grid.SetFocus();
    PressKey(&grid, VK_UP);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
    PressKey(&grid, VK_DOWN);
    PressKey(&grid, VK_DOWN);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 0, 3, 2));
    PressKey(&grid, VK_END);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));

    // With selection off a tap only moves the focus.
    grid.EnableSelection(FALSE);
    Tap(&grid, CentreOf(grid, 4, 0));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 0));
    EXPECT_EQ(grid.GetSelectedCount(), 0);
}

// In-place editing: which cells may be edited, keeping and dropping the
// edit, and the parent refusing a new text.
TEST(GridCtrl, EditsCellsInPlace)
{
    GridHost host;
    CGridCtrl& grid = host.grid;
    grid.SetRowCount(4);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetItemText(1, 1, L"10.0");
    grid.SetItemText(2, 1, L"derived");
    grid.SetItemState(2, 1, GVIS_READONLY);

    EXPECT_TRUE(grid.IsCellEditable(1, 1));
    EXPECT_FALSE(grid.IsCellEditable(2, 1));   // read-only
    EXPECT_FALSE(grid.IsCellEditable(1, 0));   // fixed
    EXPECT_FALSE(grid.EditCell(2, 1));
    EXPECT_EQ(grid.GetEditWnd(), nullptr);
    grid.SetEditable(FALSE);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
    grid.SetEditable(TRUE);

    // Enter keeps the typed text and tells the parent.
    ASSERT_TRUE(grid.EditCell(1, 1));
    CWnd* editor = grid.GetEditWnd();
    ASSERT_NE(editor, nullptr);
    CString shown;
    editor->GetWindowText(shown);
    EXPECT_EQ(shown, L"10.0");
    EXPECT_EQ(host.Count(GVN_BEGINLABELEDIT), 1);
    editor->SetWindowText(L"12.5");
    PressKey(editor, VK_RETURN);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(1, 1), L"12.5");
    EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_MODIFIED);
    ASSERT_NE(host.Last(GVN_ENDLABELEDIT), nullptr);
    EXPECT_EQ(host.Last(GVN_ENDLABELEDIT)->textThen, L"12.5");

    // Escape drops the edit, in the editor or sent to the grid.
    ASSERT_TRUE(grid.EditCell(1, 1));
    grid.GetEditWnd()->SetWindowText(L"99");
    PressKey(grid.GetEditWnd(), VK_ESCAPE);
    EXPECT_EQ(grid.GetItemText(1, 1), L"12.5");
    grid.SetFocusCell(1, 1);
    grid.SendMessage(WM_KEYDOWN, VK_F2, 0);
    ASSERT_TRUE(grid.IsEditing());
    grid.GetEditWnd()->SetWindowText(L"98");
    grid.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(1, 1), L"12.5");

    // The parent refuses the new text with -1; refusing to begin stops the edit.
    host.answers[GVN_ENDLABELEDIT] = -1;
    ASSERT_TRUE(grid.EditCell(1, 1));
    grid.GetEditWnd()->SetWindowText(L"bad");
    grid.EndEditing(TRUE);
    EXPECT_EQ(grid.GetItemText(1, 1), L"12.5");
    host.answers[GVN_BEGINLABELEDIT] = 1;
    EXPECT_FALSE(grid.EditCell(1, 1));
    EXPECT_FALSE(grid.IsEditing());

    // A virtual grid keeps nothing: its parent takes the edited text.
    host.answers.clear();
    grid.SetVirtualMode(TRUE);
    grid.SetCallbackFunc(
        [](GV_DISPINFO* info, LPARAM) -> BOOL {
            info->item.strText = L"from the owner";
            return TRUE;
        },
        0);
    ASSERT_TRUE(grid.EditCell(2, 1));
    grid.GetEditWnd()->SetWindowText(L"typed");
    grid.EndEditing(TRUE);
    ASSERT_NE(host.Last(GVN_ENDLABELEDIT), nullptr);
    EXPECT_EQ(host.Last(GVN_ENDLABELEDIT)->row, 2);
    EXPECT_EQ(grid.GetEditText(), L"typed");
    EXPECT_EQ(grid.GetItemText(2, 1), L"from the owner");
    vl::ui::test::ProcessEvents();
}

// Check cells toggle on a tap on the box (not when read-only); combo cells
// show an option picked by data and take one picked in their list.
TEST(GridCtrl, CheckAndComboCells)
{
    GridHost host;
    CGridCtrl& grid = host.grid;
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    for (int r = 0; r < 3; ++r)
        grid.SetRowHeight(r, 24);
    ASSERT_TRUE(grid.SetCellType(1, 0, RUNTIME_CLASS(CGridCellCheck)));
    ASSERT_TRUE(grid.SetCellType(2, 0, RUNTIME_CLASS(CGridCellCheck)));
    grid.SetItemState(2, 0, GVIS_READONLY);
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(1, 0));
    ASSERT_NE(check, nullptr);

    CRect cell;
    grid.GetCellRect(1, 0, &cell);
    Tap(&grid, check->GetCheckBoxRect(cell).CenterPoint());
    EXPECT_TRUE(check->GetCheck());
    EXPECT_EQ(host.Count(GVN_CHECKCHANGED), 1);
    grid.SetFocusCell(1, 0);
    grid.SetFocus();
    PressKey(&grid, VK_SPACE);
    EXPECT_FALSE(check->GetCheck());
    auto* locked = dynamic_cast<CGridCellCheck*>(grid.GetCell(2, 0));
    grid.GetCellRect(2, 0, &cell);
    Tap(&grid, locked->GetCheckBoxRect(cell).CenterPoint());
    EXPECT_FALSE(locked->GetCheck());
    EXPECT_EQ(host.Count(GVN_CHECKCHANGED), 2);

    ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(CGridCellCombo)));
    auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(1, 1));
    ASSERT_NE(combo, nullptr);
    combo->AddOption(L"", 0);
    combo->AddOption(L"Northing", 3);
    combo->AddOption(L"Easting", 4);
    EXPECT_TRUE(combo->SelectByData(4));
    EXPECT_EQ(grid.GetItemText(1, 1), L"Easting");
    EXPECT_EQ(combo->GetSelectedData(), 4u);
    EXPECT_FALSE(combo->SelectByData(61));

    ASSERT_TRUE(grid.EditCell(1, 1));
    auto* box = dynamic_cast<CComboBox*>(grid.GetEditWnd());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCount(), 3);
    EXPECT_EQ(box->GetCurSel(), 2);
    box->SetCurSel(1);
    grid.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(box->GetDlgCtrlID()), CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(1, 1), L"Northing");
    EXPECT_EQ(combo->GetSelectedData(), 3u);
    vl::ui::test::ProcessEvents();
}

// A combo cell's list opens from taps: the first tap focuses the cell, the
// second opens the list, and a tap on an entry of the open list keeps it.
TEST(GridCtrl, ComboCellPickedByTaps)
{
    GridHost host;
    CGridCtrl& grid = host.grid;
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    for (int r = 0; r < 3; ++r)
        grid.SetRowHeight(r, 24);
    ASSERT_TRUE(grid.SetCellType(2, 1, RUNTIME_CLASS(CGridCellCombo)));
    auto* combo = dynamic_cast<CGridCellCombo*>(grid.GetCell(2, 1));
    ASSERT_NE(combo, nullptr);
    combo->AddOption(L"", 0);
    combo->AddOption(L"Northing", 3);
    combo->AddOption(L"Easting", 4);
    combo->SelectByData(4);

    CRect cell;
    grid.GetCellRect(2, 1, &cell);
    Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(grid.IsEditing()) << "a tap on another cell only focuses it";
    Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(grid.IsEditing());
    auto* box = dynamic_cast<CComboBox*>(grid.GetEditWnd());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->GetDroppedState());
    ASSERT_TRUE(vl::ui::test::TapDroppedEntry(box, 1));
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(2, 1), L"Northing");
    EXPECT_EQ(combo->GetSelectedData(), 3u);
    EXPECT_EQ(host.Count(GVN_ENDLABELEDIT), 1);
}

// Column sizing: auto-size by header, data or both; spare width shared
// over the columns or given to the last one; nothing ever narrows.
TEST(GridCtrl, SizesColumns)
{
    GridHost host(CRect(0, 0, 400, 200));
    CGridCtrl& grid = host.grid;
    grid.SetRowCount(3);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.SetItemText(0, 0, L"A very long heading text");
    grid.SetItemText(1, 0, L"ab");
    grid.SetItemText(2, 0, L"abcdef");

    grid.AutoSizeColumn(0, GVS_DATA);
    const int data = grid.GetColumnWidth(0);
    grid.AutoSizeColumn(0, GVS_HEADER);
    const int header = grid.GetColumnWidth(0);
    grid.AutoSizeColumn(0, GVS_BOTH);
    EXPECT_GT(header, data);
    EXPECT_EQ(grid.GetColumnWidth(0), header);
    {
        CClientDC dc(&grid);
        CFont* font = grid.GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        const int text = dc.GetTextExtent(CString(L"abcdef")).cx;
        if (old)
            dc.SelectObject(old);
        EXPECT_EQ(data, text + 2 * static_cast<int>(grid.GetDefCellMargin()));
    }

    for (int c = 0; c < 3; ++c)
        grid.SetColumnWidth(c, 50);
    grid.ExpandLastColumn();
    const int areaWidth = grid.GetCellArea().Width();
    EXPECT_EQ(grid.GetColumnWidth(0), 50);
    EXPECT_EQ(grid.GetColumnWidth(2), areaWidth - 100);

    for (int c = 0; c < 3; ++c)
        grid.SetColumnWidth(c, 50);
    grid.ExpandColumnsToFit();
    EXPECT_EQ(grid.GetVirtualWidth(), areaWidth);
    EXPECT_EQ(grid.GetColumnWidth(0), 50 + (areaWidth - 150) / 3);

    grid.SetColumnWidth(0, areaWidth);
    grid.ExpandColumnsToFit();
    EXPECT_EQ(grid.GetColumnWidth(0), areaWidth);
    EXPECT_EQ(grid.GetColumnWidth(1), 50 + (areaWidth - 150) / 3);
}

} // namespace

namespace {

// A grid with headings, a selected row, check and combo cells, a read-only
// cell and scroll bars, to look at.
TEST(GridCtrl, RendersCellsToLookAt)
{
    GridHost host(CRect(0, 0, 320, 220));
    CGridCtrl& grid = host.grid;
    grid.SetRowCount(12);
    grid.SetColumnCount(5);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetHeaderSort(TRUE);
    const wchar_t* heads[] = {L"#", L"Point", L"Use", L"Field", L"Note"};
    for (int c = 0; c < 5; ++c)
        grid.SetItemText(0, c, heads[c]);
    for (int r = 1; r < 12; ++r) {
        grid.SetItemText(r, 0, CString(std::to_wstring(r)));
        grid.SetItemText(r, 1, CString(L"P") + CString(std::to_wstring(100 + r)));
        grid.SetCellType(r, 2, RUNTIME_CLASS(CGridCellCheck));
        static_cast<CGridCellCheck*>(grid.GetCell(r, 2))->SetCheck(r % 3 != 0);
        grid.SetCellType(r, 3, RUNTIME_CLASS(CGridCellCombo));
        auto* combo = static_cast<CGridCellCombo*>(grid.GetCell(r, 3));
        combo->AddOption(L"Northing", 1);
        combo->AddOption(L"Easting", 2);
        combo->SelectByData(r % 2 ? 1 : 2);
        grid.SetItemText(r, 4, r == 4 ? L"derived" : L"");
    }
    grid.SetItemState(4, 4, GVIS_READONLY);
    grid.SetItemBkColour(4, 4, RGB(0xE6, 0xE6, 0xE6));
    grid.AutoSizeColumns(GVS_BOTH);
    grid.SetSortColumn(1);
    grid.SetListMode(TRUE);
    grid.SetSelectedRange(3, 1, 3, 4);
    grid.SetFocusCell(3, 1);
    vl::ui::test::ProcessEvents();
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    host.Invalidate(TRUE);
    host.UpdateWindow();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(&host, folder + "/grid_cells.png"));
}

} // namespace
