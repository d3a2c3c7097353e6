// The topo bars: the full bar's entries, linework toggles and focus report,
// the compact bar's check buttons, and the look of the full bar.
#include "BarTestSupport.h"

#include "LoadStr.h"
#include "TopoToolbar1.h"
#include "TopoToolbar2.h"
#include "TopoToolbar3.h"

namespace {

using vl::test::BarTest;

class TopoBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CTopoToolbar1::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar1::IDD));
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        BarTest::TearDown();
    }
    CTopoToolbar1 m_bar;
};

TEST_F(TopoBarTest, InitLoadsTheEntriesAndMarksTheBarInitialised)
{
    EXPECT_EQ(m_bar.IsInitialised(), 0);
    m_bar.Init();
    EXPECT_EQ(m_bar.IsInitialised(), 1);
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_POINT_ID), CString(L"1"));
    // No code yet: the placeholder shows and the point reads the value text.
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_CODE), CString(CLoadStr(CTopoToolbar1::IDS_NO_CODE)));
    CString description;
    m_bar.GetDescription(description);
    EXPECT_EQ(description, CString(CLoadStr(CTopoToolbar1::IDS_NO_CODE_VALUE)));
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_FIGURE), CString(CLoadStr(CTopoToolbar1::IDS_NO_FIGURE)));

    m_bar.SetDescription(L"EP");
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_CODE), CString(L"EP"));
    m_bar.GetDescription(description);
    EXPECT_EQ(description, CString(L"EP"));
    m_bar.SetDescription(L" ");   // a blank is no code
    EXPECT_EQ(m_bar.GetDescriptionText(), CString(CLoadStr(CTopoToolbar1::IDS_NO_CODE)));
    m_bar.SetPointId(L"2001");
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_POINT_ID), CString(L"2001"));
    // A later Init (a project opened) keeps what the bar holds.
    m_bar.Init();
    EXPECT_EQ(m_bar.GetPointId(), CString(L"2001"));
}

TEST_F(TopoBarTest, TogglesSwitchTheLineworkStateAndTheFigureText)
{
    m_bar.Init();
    CWnd* straight = m_bar.GetDlgItem(CTopoToolbar1::IDC_STRAIGHT);
    CWnd* smooth = m_bar.GetDlgItem(CTopoToolbar1::IDC_SMOOTH);
    ASSERT_NE(straight, nullptr);
    vl::ui::test::Tap(straight, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    EXPECT_EQ(static_cast<CCeButtonST*>(straight)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_bar.GetFigureText(), CString(CLoadStr(CTopoToolbar1::IDS_NEW_FIGURE)));
    // Another toggle takes over; only one is checked.
    vl::ui::test::Tap(smooth, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_SMOOTH);
    EXPECT_EQ(static_cast<CCeButtonST*>(straight)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(static_cast<CCeButtonST*>(smooth)->GetCheck(), BST_CHECKED);
    // Tapping the checked toggle ends linework: no figure is followed.
    m_bar.SetFigureName(L"EP 3");
    EXPECT_EQ(m_bar.GetFigureText(), CString(L"EP 3"));
    vl::ui::test::Tap(smooth, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_NONE);
    EXPECT_EQ(static_cast<CCeButtonST*>(smooth)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_bar.GetFigureText(), CString(CLoadStr(CTopoToolbar1::IDS_NO_FIGURE)));
    // The toggles are the bar's own: none reached the frame.
    for (UINT id : m_frame->m_Commands)
        EXPECT_TRUE(id != CTopoToolbar1::IDC_STRAIGHT && id != CTopoToolbar1::IDC_SMOOTH &&
                    id != CTopoToolbar1::IDC_ARCPOINT)
            << id;
    // Unknown states are no linework.
    m_bar.SetLineToggle(1234);
    EXPECT_EQ(m_bar.GetLineToggle(), CTopoToolbar1::LINE_NONE);
}

TEST_F(TopoBarTest, TheEntryReportsItsFocusAndTakesTheTypedId)
{
    m_bar.Init();
    EXPECT_EQ(m_bar.EntryHasFocus(), 0);
    CWnd* entry = m_bar.GetDlgItem(CTopoToolbar1::IDC_POINT_ID);
    ASSERT_NE(entry, nullptr);
    entry->SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.EntryHasFocus(), 1);
    EXPECT_TRUE(m_bar.IsPointIdFocused());
    entry->SetWindowText(L"  A17 ");
    m_frame->SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.EntryHasFocus(), 0);
    EXPECT_EQ(m_bar.GetPointId(), CString(L"A17"));
    // An emptied entry keeps the id the bar had.
    entry->SetFocus();
    entry->SetWindowText(L"");
    m_frame->SetFocus();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetPointId(), CString(L"A17"));
    EXPECT_EQ(TextOf(&m_bar, CTopoToolbar1::IDC_POINT_ID), CString(L"A17"));
}

TEST_F(TopoBarTest, MenuCompactAndSideShotGoToTheFrame)
{
    m_bar.Init();
    for (UINT id : {CTopoToolbar1::IDC_MENU, CTopoToolbar1::IDC_COMPACT, CTopoToolbar1::IDC_SIDESHOT,
                    CTopoToolbar1::IDC_CODE, CTopoToolbar1::IDC_FIGURE}) {
        m_frame->m_Commands.clear();
        vl::ui::test::Tap(m_bar.GetDlgItem(static_cast<int>(id)), POINT{4, 4});
        vl::ui::test::ProcessEvents();
        ASSERT_EQ(m_frame->m_Commands.size(), 1u) << id;
        EXPECT_EQ(m_frame->m_Commands[0], id);
    }
}

TEST_F(TopoBarTest, LayoutFollowsTheBarsWidth)
{
    m_bar.Init();
    m_frame->RecalcLayout();
    m_bar.LayoutNow();
    CRect client;
    m_bar.GetClientRect(&client);
    const CRect menu = ControlRect(&m_bar, CTopoToolbar1::IDC_MENU);
    const CRect figure = ControlRect(&m_bar, CTopoToolbar1::IDC_FIGURE);
    const CRect code = ControlRect(&m_bar, CTopoToolbar1::IDC_CODE);
    const CRect entry = ControlRect(&m_bar, CTopoToolbar1::IDC_POINT_ID);
    EXPECT_EQ(menu.Width(), 58);
    EXPECT_EQ(figure.right, client.right - 1);
    EXPECT_EQ(code.right, client.right - 1);
    EXPECT_EQ(entry.Height(), 18);
    EXPECT_EQ(entry.top, client.bottom - 20);
    EXPECT_LT(figure.bottom, code.top + 1);
}

TEST_F(BarTest, CompactBarChecksFollowTheFramesFlags)
{
    CTopoToolbar2 bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CTopoToolbar2::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar2::IDD));
    EXPECT_EQ(bar.GetViewControlCheck(), 1);
    EXPECT_EQ(bar.GetInstrumentCheck(), 1);
    bar.Init(0, 1);
    EXPECT_EQ(bar.GetViewControlCheck(), 0);
    EXPECT_EQ(bar.GetInstrumentCheck(), 1);
    // A tap toggles the check and tells the frame, which reads it back.
    vl::ui::test::Tap(bar.GetDlgItem(CTopoToolbar2::IDC_INSTRUMENT), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetInstrumentCheck(), 0);
    ASSERT_FALSE(m_frame->m_Commands.empty());
    EXPECT_EQ(m_frame->m_Commands.back(), static_cast<UINT>(CTopoToolbar2::IDC_INSTRUMENT));
    EXPECT_EQ(TextOf(&bar, CTopoToolbar2::IDC_MENU), CString(L"Veltrano menu"));
    // At most 400 pixels wide.
    m_frame->RecalcLayout();
    bar.LayoutNow();
    EXPECT_LE(ControlRect(&bar, CTopoToolbar2::IDC_INSTRUMENT).right, 402);

    CTopoToolbar3 third;
    ASSERT_TRUE(third.CreateBar(m_frame, CTopoToolbar3::IDD, CBRS_BOTTOM, CTopoToolbar3::IDD));
    EXPECT_EQ(third.IsInitialised(), 0);
    third.Init();
    EXPECT_EQ(third.IsInitialised(), 1);
}

} // namespace
