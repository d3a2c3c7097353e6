// Tab controls and tooltips.
#include "ControlsTestSupport.h"

namespace {

using vl::ui::test::PressKey;
using vl::ui::test::Tap;
using vl::ui::testing::ClassOf;
using vl::ui::testing::Host;

TEST(ControlsTab, TapsAskBeforeChangingTheTab)
{
    Host host;
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 400, 300), &host, 1150));
    EXPECT_EQ(ClassOf(&tabs), L"SysTabControl32");
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_EQ(tabs.InsertItem(0, L"Points"), 0);
    EXPECT_EQ(tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, L"Lines", -1, 77), 1);
    EXPECT_EQ(tabs.InsertItem(9, L"Areas"), 2) << "past the end: appended";
    EXPECT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(tabs.SetCurSel(2), 0);
    EXPECT_EQ(tabs.SetCurSel(0), 2);
    EXPECT_TRUE(host.log.empty()) << "SetCurSel tells nobody";

    TCITEM item;
    wchar_t text[32] = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 32;
    ASSERT_TRUE(tabs.GetItem(1, &item));
    EXPECT_EQ(std::wstring(text), L"Lines");
    EXPECT_EQ(item.lParam, 77);

    CRect second;
    ASSERT_TRUE(tabs.GetItemRect(1, &second));
    TCHITTESTINFO hit;
    hit.pt = second.CenterPoint();
    EXPECT_EQ(tabs.HitTest(&hit), 1);

    host.answers[TCN_SELCHANGING] = TRUE;
    Tap(&tabs, second.CenterPoint());
    EXPECT_EQ(tabs.GetCurSel(), 0) << "the parent kept the tab";
    host.answers.clear();
    host.log.clear();
    Tap(&tabs, second.CenterPoint());
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(host.Codes(1150), (std::vector<UINT>{NM_CLICK, TCN_SELCHANGING, TCN_SELCHANGE}));

    host.log.clear();
    tabs.SetFocus();
    PressKey(&tabs, VK_RIGHT);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(host.Codes(1150), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));

    // The display area lies inside the control, below the tabs.
    CRect area(0, 0, 400, 300);
    tabs.AdjustRect(FALSE, &area);
    EXPECT_GT(area.top, second.bottom - 1);
    EXPECT_GT(area.left, 0);
    EXPECT_LT(area.right, 400);
    tabs.AdjustRect(TRUE, &area);
    EXPECT_EQ(area, CRect(0, 0, 400, 300));

    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_FALSE(tabs.DeleteItem(5));
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(tabs.GetItemCount(), 0);
}

TEST(ControlsToolTip, ToolsKeepTheirTexts)
{
    Host host;
    CButton button;
    ASSERT_TRUE(button.Create(L"Height", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 30), &host, 1158));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host));
    EXPECT_EQ(ClassOf(&tips), L"tooltips_class32");
    EXPECT_FALSE(tips.IsWindowVisible());
    EXPECT_TRUE(tips.AddTool(&button, L"Default height"));
    const CRect corner(0, 0, 10, 10);
    EXPECT_TRUE(tips.AddTool(&host, L"Corner", &corner, 5));
    EXPECT_EQ(tips.GetToolCount(), 2);
    CString text;
    tips.GetText(text, &button);
    EXPECT_EQ(text, CString(L"Default height"));
    tips.UpdateTipText(L"Prism height", &button);
    tips.GetText(text, &button);
    EXPECT_EQ(text, CString(L"Prism height"));
    EXPECT_TRUE(tips.AddTool(&button, L"Again"));
    EXPECT_EQ(tips.GetToolCount(), 2) << "a tool is named by window and id";
    tips.DelTool(&host, 5);
    EXPECT_EQ(tips.GetToolCount(), 1);
    tips.Activate(FALSE);
    tips.Activate(TRUE);
}

} // namespace
