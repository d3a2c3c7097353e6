// The view control bar: its map tool and 3D flag, the two pages on narrow
// screens, the colour lock, and the keys while a tool is on.
#include "BarTestSupport.h"

#include "ViewControlDlg.h"

namespace {

using vl::test::BarTest;

class ViewControlTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CViewControlDlg::IDD, CBRS_TOP | WS_VISIBLE, CViewControlDlg::IDD));
        m_bar.Init();
        m_frame->RecalcLayout();
        m_bar.LayoutNow();
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        BarTest::TearDown();
    }
    void Click(UINT id)
    {
        vl::ui::test::Tap(m_bar.GetDlgItem(static_cast<int>(id)), POINT{4, 4});
        vl::ui::test::ProcessEvents();
    }
    int Checked(UINT id) { auto* b = dynamic_cast<CCeButtonST*>(m_bar.GetDlgItem(static_cast<int>(id)));
        return b ? b->GetCheck() : -1; }
    CViewControlDlg m_bar;
};

TEST_F(ViewControlTest, TheToolButtonsSwitchTheMapTool)
{
    EXPECT_EQ(CViewControlDlg::GetInstance(), &m_bar);
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_NONE);
    Click(CViewControlDlg::IDC_ZOOM);
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_ZOOM);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_ZOOM), BST_CHECKED);
    // Pan while zoom is on: pan takes over, zoom shows released.
    Click(CViewControlDlg::IDC_PAN);
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_PAN);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_PAN), BST_CHECKED);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_ZOOM), BST_UNCHECKED);
    // Tapping the current tool again switches it off.
    Click(CViewControlDlg::IDC_PAN);
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_NONE);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_PAN), BST_UNCHECKED);
    Click(CViewControlDlg::IDC_ZOOMWINDOW);
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_ZOOMWINDOW);
    // The frame clears the tool when a selection mode is set; the 3D bar sets
    // orbiting.
    m_bar.SetMapTool(CViewControlDlg::TOOL_NONE);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_ZOOMWINDOW), BST_UNCHECKED);
    m_bar.SetMapTool(CViewControlDlg::TOOL_ORBIT);
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_ORBIT);
    // The tool buttons are the bar's own: nothing reached the frame.
    EXPECT_TRUE(m_frame->m_Commands.empty());
}

TEST_F(ViewControlTest, TopViewClearsTheToolAndThe3DFlag)
{
    m_bar.Set3DFlag(1);
    EXPECT_EQ(m_bar.Get3DFlag(), 1);
    m_bar.SetPage(1);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_3D), BST_CHECKED);
    m_bar.SetPage(0);
    Click(CViewControlDlg::IDC_ZOOM);
    Click(CViewControlDlg::IDC_TOPVIEW);
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_NONE);
    EXPECT_EQ(m_bar.Get3DFlag(), 0);
}

TEST_F(ViewControlTest, ThePageButtonSwapsTheSixButtonsInTheSamePlaces)
{
    EXPECT_EQ(m_bar.IsCompact(), 1);
    const UINT page0[6] = {CViewControlDlg::IDC_OBSBAR, CViewControlDlg::IDC_TOPVIEW, CViewControlDlg::IDC_ZOOM,
                           CViewControlDlg::IDC_ZOOMWINDOW, CViewControlDlg::IDC_PAN, CViewControlDlg::IDC_PREVIOUS};
    const UINT page1[6] = {CViewControlDlg::IDC_COLOURLOCK, CViewControlDlg::IDC_3D, CViewControlDlg::IDC_LAYERS,
                           CViewControlDlg::IDC_SURFACES, CViewControlDlg::IDC_SETTINGS, CViewControlDlg::IDC_HELP};
    CRect slots[6];
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(IsShown(&m_bar, page0[i]));
        EXPECT_FALSE(IsShown(&m_bar, page1[i]));
        slots[i] = ControlRect(&m_bar, page0[i]);
    }
    EXPECT_FALSE(IsShown(&m_bar, CViewControlDlg::IDC_LOOKAT));
    EXPECT_FALSE(IsShown(&m_bar, CViewControlDlg::IDC_HOME));
    Click(CViewControlDlg::IDC_PAGE);
    EXPECT_EQ(m_bar.GetPage(), 1);
    m_bar.LayoutNow();
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(IsShown(&m_bar, page0[i]));
        EXPECT_TRUE(IsShown(&m_bar, page1[i]));
        EXPECT_EQ(ControlRect(&m_bar, page1[i]), slots[i]) << i;
    }
    // Seven slots sharing the width, the last reaching the right edge and no
    // more than a few pixels wider than the others.
    CRect client;
    m_bar.GetClientRect(&client);
    const int width = ControlRect(&m_bar, CViewControlDlg::IDC_PAGE).Width();
    EXPECT_EQ(ControlRect(&m_bar, CViewControlDlg::IDC_PAGE).left, 1);
    EXPECT_EQ(width, (client.Width() - 9) / 7);
    EXPECT_EQ(slots[5].right, client.right - 1);
    EXPECT_LE(slots[5].Width(), width + 7);
    Render("viewcontrol_page1_480x640.png");
}

TEST_F(ViewControlTest, TheColourLockFollowsTheHighlightMode)
{
    EXPECT_EQ(m_bar.GetHighlightMode(), 1);
    m_bar.SetHighlightMode(0);
    EXPECT_EQ(m_bar.GetHighlightMode(), 0);
    m_bar.SetPage(1);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_COLOURLOCK), BST_CHECKED);
    Click(CViewControlDlg::IDC_COLOURLOCK);
    EXPECT_EQ(m_bar.GetHighlightMode(), 1);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_COLOURLOCK), BST_UNCHECKED);
    m_bar.SetHighlightMode(5);   // any non-zero value is normal drawing
    EXPECT_EQ(m_bar.GetHighlightMode(), 1);
}

TEST_F(ViewControlTest, KeysAreConsumedWhileAToolIsOnAndEscapeEndsIt)
{
    MSG msg{};
    msg.hwnd = m_bar.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_LEFT;
    // No tool: keys go their normal way.
    EXPECT_FALSE(m_bar.PreTranslateMessage(&msg));
    Click(CViewControlDlg::IDC_ZOOM);
    EXPECT_TRUE(m_bar.PreTranslateMessage(&msg));   // even with no map to move
    msg.wParam = 'A';
    EXPECT_TRUE(m_bar.PreTranslateMessage(&msg));
    msg.wParam = VK_ESCAPE;
    EXPECT_TRUE(m_bar.PreTranslateMessage(&msg));
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_NONE);
    EXPECT_EQ(Checked(CViewControlDlg::IDC_ZOOM), BST_UNCHECKED);
    // Escape does not end orbiting (the 3D bar's tool).
    m_bar.SetMapTool(CViewControlDlg::TOOL_ORBIT);
    EXPECT_TRUE(m_bar.PreTranslateMessage(&msg));
    EXPECT_EQ(m_bar.GetMapTool(), CViewControlDlg::TOOL_ORBIT);
}

TEST_F(BarTest, TheWideBarShowsTheFullRowWhenFourteenColumnsFit)
{
    MakeFrame(640, 480);
    CViewControlDlg bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CViewControlDlg::IDD_WIDE, CBRS_TOP | WS_VISIBLE, CViewControlDlg::IDD_WIDE));
    bar.Init();
    m_frame->RecalcLayout();
    bar.LayoutNow();
    // 640 / 14 - 1 = 44 >= 33: the full row, every button but page and home.
    EXPECT_EQ(bar.IsCompact(), 0);
    EXPECT_FALSE(IsShown(&bar, CViewControlDlg::IDC_PAGE));
    EXPECT_TRUE(IsShown(&bar, CViewControlDlg::IDC_LOOKAT));
    EXPECT_TRUE(IsShown(&bar, CViewControlDlg::IDC_HELP));
    EXPECT_TRUE(IsShown(&bar, CViewControlDlg::IDC_ZOOM));
    EXPECT_FALSE(IsShown(&bar, CViewControlDlg::IDC_HOME));
    Render("viewcontrol_wide_640x480.png");
    bar.DestroyWindow();
}

} // namespace
