// Tree controls: building and walking, selection and expansion with their
// notices (the lazily filled folder tree of the file browser), hit tests,
// taps, deletion.
#include "ControlsTestSupport.h"

namespace {

using vl::ui::test::Tap;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Host;
using vl::ui::testing::Notice;

constexpr DWORD kTree = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

std::vector<CString> Children(const CTreeCtrl& t, HTREEITEM parent)
{
    std::vector<CString> out;
    for (HTREEITEM h = t.GetChildItem(parent); h; h = t.GetNextSiblingItem(h))
        out.push_back(t.GetItemText(h));
    return out;
}

TEST(ControlsTree, InsertPlacesAndWalking)
{
    Host host;
    CTreeCtrl t;
    ASSERT_TRUE(t.Create(kTree, CRect(0, 0, 300, 300), &host, 2824));
    EXPECT_EQ(ClassOf(&t), L"SysTreeView32");
    const HTREEITEM root = t.InsertItem(L"\\");
    const HTREEITEM b = t.InsertItem(L"Beta", root);
    t.InsertItem(L"Alpha", root, TVI_FIRST);
    t.InsertItem(L"Delta", root);
    t.InsertItem(L"charlie", root, TVI_SORT);
    t.InsertItem(L"After beta", root, b);
    EXPECT_EQ(Children(t, root), (std::vector<CString>{L"Alpha", L"Beta", L"After beta", L"charlie", L"Delta"}));
    EXPECT_EQ(t.GetRootItem(), root);
    EXPECT_EQ(t.GetParentItem(b), root);
    EXPECT_EQ(t.GetParentItem(root), nullptr);
    EXPECT_EQ(t.GetCount(), 6u);
    EXPECT_TRUE(t.ItemHasChildren(root));
    EXPECT_FALSE(t.ItemHasChildren(b));
    EXPECT_EQ(t.InsertItem(L"x", reinterpret_cast<HTREEITEM>(&t)), nullptr) << "a parent that is no item";

    EXPECT_TRUE(t.SetItemData(b, 2));
    EXPECT_EQ(t.GetItemData(b), 2u);
    EXPECT_TRUE(t.SetItemImage(b, 1, 2));
    int image = 0, selected = 0;
    EXPECT_TRUE(t.GetItemImage(b, image, selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 2);
    TVITEM item;
    item.mask = TVIF_CHILDREN;
    item.hItem = b;
    item.cChildren = 1;
    t.SetItem(&item);
    EXPECT_TRUE(t.ItemHasChildren(b)) << "an item may show a button before it has children";

    EXPECT_TRUE(t.SortChildren(root));
    EXPECT_EQ(Children(t, root), (std::vector<CString>{L"After beta", L"Alpha", L"Beta", L"charlie", L"Delta"}));
}

// The folder tree of the file browser: a placeholder child ("More") stands
// for subfolders not read yet, replaced when the folder first opens.
class FolderHost : public Host {
public:
    CTreeCtrl tree;
    std::vector<CString> opened;
    FolderHost()
    {
        onNotify = [this](const Notice& n) {
            if (n.code != TVN_ITEMEXPANDING || n.tree.action != TVE_EXPAND)
                return;
            const HTREEITEM item = n.tree.itemNew.hItem;
            opened.push_back(tree.GetItemText(item));
            if (tree.GetItemData(item) == 2) {
                tree.DeleteItem(tree.GetChildItem(item));
                tree.InsertItem(L"Sub", item);
                tree.SetItemData(item, 1);
            }
        };
    }
};

TEST(ControlsTree, FirstOpeningIsAnnouncedAndCanFillTheItem)
{
    FolderHost host;
    CTreeCtrl& t = host.tree;
    ASSERT_TRUE(t.Create(kTree, CRect(0, 0, 300, 300), &host, 2824));
    const HTREEITEM root = t.InsertItem(L"\\");
    const HTREEITEM folder = t.InsertItem(L"Jobs", root);
    t.SetItemData(folder, 2);
    t.InsertItem(L"More", folder);

    EXPECT_TRUE(t.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(t.Expand(folder, TVE_EXPAND));
    EXPECT_EQ(Children(t, folder), std::vector<CString>{L"Sub"});
    EXPECT_TRUE(t.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
    const auto codes = host.Codes(2824);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), TVN_ITEMEXPANDING), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), TVN_ITEMEXPANDED), 2);

    // Later openings by the program are not announced.
    host.log.clear();
    t.Expand(folder, TVE_COLLAPSE);
    t.Expand(folder, TVE_EXPAND);
    EXPECT_TRUE(host.log.empty());

    // The user's are, and the parent may refuse them.
    t.Expand(folder, TVE_COLLAPSE);
    host.answers[TVN_ITEMEXPANDING] = TRUE;
    CRect r;
    ASSERT_TRUE(t.GetItemRect(folder, &r, TRUE));
    UINT flags = 0;
    CPoint button(r.left - 10, r.CenterPoint().y);
    ASSERT_EQ(t.HitTest(button, &flags), folder);
    ASSERT_EQ(flags, TVHT_ONITEMBUTTON);
    Tap(&t, button);
    EXPECT_FALSE(t.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
    host.answers.clear();
    host.log.clear();
    Tap(&t, button);
    EXPECT_TRUE(t.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(host.Codes(2824), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(host.log[0].tree.action, TVE_EXPAND);
    EXPECT_EQ(host.log[0].tree.itemNew.hItem, folder);
}

TEST(ControlsTree, SelectionIsAnnouncedWithOldAndNewItems)
{
    Host host;
    CTreeCtrl t;
    ASSERT_TRUE(t.Create(kTree, CRect(0, 0, 300, 300), &host, 1375));
    const HTREEITEM root = t.InsertItem(L"Layers");
    const HTREEITEM a = t.InsertItem(L"Points", root);
    const HTREEITEM b = t.InsertItem(L"Lines", root);
    t.SetItemData(a, 11);
    t.SetItemData(b, 12);

    EXPECT_TRUE(t.SelectItem(a));
    EXPECT_EQ(t.GetSelectedItem(), a);
    EXPECT_TRUE(t.GetItemState(root, TVIS_EXPANDED)) << "selecting shows the item";
    const Notice* changed = host.Last(TVN_SELCHANGED);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->tree.action, TVC_UNKNOWN);
    EXPECT_EQ(changed->tree.itemOld.hItem, nullptr);
    EXPECT_EQ(changed->tree.itemNew.hItem, a);
    EXPECT_EQ(changed->tree.itemNew.lParam, 11);

    host.answers[TVN_SELCHANGING] = TRUE;
    EXPECT_FALSE(t.SelectItem(b));
    EXPECT_EQ(t.GetSelectedItem(), a);
    host.answers.clear();

    // A tap: the parent hears NM_CLICK while the old item is still selected,
    // then the selection moves (by mouse).
    host.log.clear();
    HTREEITEM seenAtClick = nullptr;
    host.onNotify = [&](const Notice& n) {
        if (n.code == NM_CLICK)
            seenAtClick = t.GetSelectedItem();
    };
    CRect r;
    ASSERT_TRUE(t.GetItemRect(b, &r, TRUE));
    UINT flags = 0;
    EXPECT_EQ(t.HitTest(r.CenterPoint(), &flags), b);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    Tap(&t, r.CenterPoint());
    EXPECT_EQ(seenAtClick, a);
    EXPECT_EQ(t.GetSelectedItem(), b);
    EXPECT_EQ(host.Codes(1375), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}));
    EXPECT_EQ(host.Last(NM_CLICK)->tree.itemNew.hItem, b) << "the notice names the item tapped";
    EXPECT_EQ(host.Last(TVN_SELCHANGED)->tree.action, TVC_BYMOUSE);
    EXPECT_EQ(host.Last(TVN_SELCHANGED)->tree.itemOld.hItem, a);
    // A double tap on the selected row is reported as such.
    host.log.clear();
    Tap(&t, r.CenterPoint(), true);
    EXPECT_EQ(host.Codes(1375).back(), static_cast<UINT>(NM_DBLCLK));
    EXPECT_EQ(t.GetSelectedItem(), b);

    // Beside the items nothing is hit.
    EXPECT_EQ(t.HitTest(CPoint(150, 290), &flags), nullptr);
    EXPECT_TRUE(flags & TVHT_NOWHERE);
    // Right of the label: the row, but not the item.
    EXPECT_EQ(t.HitTest(CPoint(r.right + 30, r.CenterPoint().y), &flags), b);
    EXPECT_EQ(flags, TVHT_ONITEMRIGHT);
}

TEST(ControlsTree, ImagesShiftTheLabelAndHitTheIcon)
{
    Host host;
    CTreeCtrl t;
    ASSERT_TRUE(t.Create(kTree, CRect(0, 0, 300, 300), &host, 3));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 1));
    EXPECT_EQ(t.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(t.GetImageList(TVSIL_NORMAL), &images);
    const HTREEITEM item = t.InsertItem(L"Folder", 1, 2);
    CRect label, row;
    ASSERT_TRUE(t.GetItemRect(item, &label, TRUE));
    ASSERT_TRUE(t.GetItemRect(item, &row, FALSE));
    EXPECT_LE(row.left, label.left - 16);
    UINT flags = 0;
    EXPECT_EQ(t.HitTest(CPoint(label.left - 8, label.CenterPoint().y), &flags), item);
    EXPECT_EQ(flags, TVHT_ONITEMICON);
}

TEST(ControlsTree, DeletingTellsTheParentOfEveryItem)
{
    Host host;
    CTreeCtrl t;
    ASSERT_TRUE(t.Create(kTree, CRect(0, 0, 300, 300), &host, 4));
    const HTREEITEM root = t.InsertItem(L"root");
    const HTREEITEM child = t.InsertItem(L"child", root);
    const HTREEITEM grandchild = t.InsertItem(L"grandchild", child);
    const HTREEITEM other = t.InsertItem(L"other");
    t.SetItemData(grandchild, 7);
    t.SelectItem(grandchild);
    host.log.clear();

    EXPECT_TRUE(t.DeleteItem(child));
    std::vector<HTREEITEM> gone;
    for (const Notice& n : host.log)
        if (n.code == TVN_DELETEITEM)
            gone.push_back(n.tree.itemOld.hItem);
    EXPECT_EQ(gone, (std::vector<HTREEITEM>{child, grandchild}));
    EXPECT_EQ(host.Last(TVN_DELETEITEM)->tree.itemOld.lParam, 7);
    EXPECT_EQ(t.GetSelectedItem(), nullptr);
    EXPECT_EQ(t.GetCount(), 2u);
    EXPECT_FALSE(t.DeleteItem(grandchild)) << "a handle of a deleted item is refused";
    EXPECT_EQ(t.GetItemText(grandchild), CString());
    EXPECT_EQ(t.GetChildItem(root), nullptr);

    host.log.clear();
    EXPECT_TRUE(t.DeleteAllItems());
    EXPECT_EQ(t.GetCount(), 0u);
    EXPECT_EQ(host.Codes(4).size(), 2u);
    EXPECT_EQ(t.GetItemText(other), CString());
}

} // namespace
