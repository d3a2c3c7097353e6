// Display scaling and the icon button.
#include "Btn.h"
#include "HiDpi.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include "Dialog.h"

#include <gtest/gtest.h>

namespace {

TEST(HiDpi, ScalesDistancesAndFontsSeparately)
{
    struct Case {
        int dpi;
        int value;
        int scaled;
    };
    // Rounded to the nearest pixel, halves away from zero, as the window
    // layer scales templates.
    const Case cases[] = {{96, 32, 32}, {192, 32, 64}, {192, 1, 2}, {144, 1, 2}, {144, 3, 5},
                          {120, 20, 25}, {144, -3, -5}, {0, 17, 17}};
    for (const Case& c : cases) {
        const CHiDpi dpi(c.dpi, c.dpi);
        EXPECT_EQ(dpi.ScaleX(c.value), c.scaled) << c.dpi << " " << c.value;
        EXPECT_EQ(dpi.ScaleY(c.value), c.scaled) << c.dpi << " " << c.value;
        // Font sizes follow only the font density.
        EXPECT_EQ(dpi.ScaleY2(c.value), c.value);
    }
    CHiDpi fonts;
    fonts.SetFontDensity(120, 144);
    EXPECT_EQ(fonts.ScaleX2(100), 125);
    EXPECT_EQ(fonts.ScaleY2(100), 150);
    EXPECT_EQ(fonts.ScaleX(100), 100);
    EXPECT_FALSE(CHiDpi().IsHighDensity());
    EXPECT_TRUE(CHiDpi(96, 192).IsHighDensity());

    vl::ui::SetLogicalDpi(192);
    CHiDpi screen;
    screen.InitScaling();
    EXPECT_EQ(screen.ScaleY(20), 40);
    vl::ui::SetLogicalDpi(96);
}

class BtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, L"TestParent", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
    }
    CWnd m_parent;
};

TEST_F(BtnTest, AddButtonMakesAnOwnerDrawnChild)
{
    CBtn btn;
    ASSERT_TRUE(btn.AddButton(&m_parent, 2624, 0, CRect(10, 600, 160, 632), 0, L"Shows the map", 0, 32, 1));
    EXPECT_EQ(btn.GetDlgCtrlID(), 2624);
    EXPECT_EQ(btn.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_TRUE(btn.IsWindowVisible());
    EXPECT_EQ(btn.GetTooltipText(), CString(L"Shows the map"));
    EXPECT_EQ(btn.GetIconId(), 0);
    EXPECT_FALSE(btn.HasIcon());
    // No image library: the icon number is kept, the picture is missing.
    EXPECT_EQ(btn.SetIcon(594, 32, 32), 1u);
    EXPECT_EQ(btn.GetIconId(), 594);

    CBtn noParent;
    EXPECT_FALSE(noParent.AddButton(nullptr, 1, 0, CRect(), 0, nullptr, 0, 32, 1));
}

// A button in check mode toggles its state with each click; the parent still
// hears the click.
TEST_F(BtnTest, CheckModeToggles)
{
    CButton templateButton;
    ASSERT_TRUE(templateButton.Create(L"Line", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &m_parent, 1739));
    CBtn btn;
    ASSERT_TRUE(btn.Initialize(&m_parent, 1739, 0, L"Line", 1, 24, 1));
    EXPECT_EQ(btn.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(btn.GetCheck(), BST_UNCHECKED);
    btn.Click();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(btn.GetCheck(), BST_CHECKED);
    btn.Click();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(btn.GetCheck(), BST_UNCHECKED);

    CBtn missing;
    EXPECT_FALSE(missing.Initialize(&m_parent, 4242, 0, L"", 0, 32, 1));
}

TEST_F(BtnTest, AlignmentAndFlatness)
{
    CBtn btn;
    ASSERT_TRUE(btn.AddButton(&m_parent, 1, 0, CRect(0, 0, 100, 32), 0, nullptr, 0, 32, 1));
    EXPECT_EQ(btn.GetAlign(), CCeButtonST::ST_ALIGN_HORIZ);
    btn.SetAlign(CCeButtonST::ST_ALIGN_VERT, TRUE);
    EXPECT_EQ(btn.GetAlign(), CCeButtonST::ST_ALIGN_VERT);
    btn.SetAlign(7, TRUE);   // unknown alignments are ignored
    EXPECT_EQ(btn.GetAlign(), CCeButtonST::ST_ALIGN_VERT);
    EXPECT_TRUE(btn.GetFlat());
    btn.SetFlat(FALSE, TRUE);
    EXPECT_FALSE(btn.GetFlat());
    btn.EnableLargeFont();
    EXPECT_TRUE(btn.IsLargeFont());
    EXPECT_NE(GetLargeButtonFont()->GetSafeHandle(), nullptr);
}

} // namespace
