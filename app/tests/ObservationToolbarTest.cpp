// The observation bar: its pages, stepping, the alignment page, values set
// from another thread, and the text size.
#include "BarTestSupport.h"

#include "ObservationToolbar.h"

#include <thread>

namespace {

using vl::test::BarTest;

class ObservationBarTest : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        ASSERT_TRUE(m_bar.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
    }
    void TearDown() override
    {
        m_bar.DestroyWindow();
        BarTest::TearDown();
    }
    CObservationToolbar m_bar;
};

TEST_F(ObservationBarTest, StepsThroughThePagesInRotation)
{
    EXPECT_EQ(m_bar.GetInstrumentMode(), CObservationToolbar::MODE_TS);
    EXPECT_EQ(m_bar.GetPageCount(), 4);
    m_bar.OnShow();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"HA"));
    EXPECT_EQ(m_bar.GetLabelText(3), CString(L"SD"));
    m_bar.OnNextPage();
    EXPECT_EQ(m_bar.GetLabelText(2), CString(L"HD"));
    m_bar.OnNextPage();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"North"));
    // The alignment page is out of rotation: the step wraps to the first.
    m_bar.OnNextPage();
    EXPECT_EQ(m_bar.GetCurrentPage(), 0);
    // With an alignment it is shown at once and taken into rotation.
    m_bar.SetAlignmentActive(1);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"Station"));
    m_bar.SetAlignmentActive(0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetCurrentPage(), 0);
    // A page index past the end shows the first page.
    m_bar.ShowPage(99);
    EXPECT_EQ(m_bar.GetCurrentPage(), 0);
}

TEST_F(ObservationBarTest, ThePageSetFollowsTheInstrumentPair)
{
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_GNSS);
    EXPECT_EQ(m_bar.GetPageCount(), 5);
    m_bar.Refresh();
    EXPECT_EQ(m_bar.GetLabelText(1), CString(L"Latitude"));
    m_bar.SetPageValues(1, 1, L"45.1", L"-75.2", L"88.0", 0, 0, 0, 0);
    // Staking within the pair keeps the pages and their values.
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_GNSS_STAKE);
    m_bar.Refresh();
    EXPECT_EQ(m_bar.GetValueText(1), CString(L"45.1"));
    m_bar.SetInstrumentMode(CObservationToolbar::MODE_TS);
    EXPECT_EQ(m_bar.GetPageCount(), 4);
    m_bar.Refresh();
    EXPECT_EQ(m_bar.GetValueText(1), CString());
}

TEST_F(ObservationBarTest, ValuesFromAnotherThreadArriveThroughTheUpdateMessage)
{
    m_bar.OnShow();
    std::thread producer([this] { m_bar.SetPageValues(1, 1, L"123.4500", L"90.0000", L"12.345", 0, 0, 0x0000FF, 1); });
    producer.join();
    ASSERT_TRUE(vl::ui::test::PumpUntil([this] { return m_bar.GetValueText(3) == CString(L"12.345"); }, 5000));
    EXPECT_EQ(m_bar.GetValueText(1), CString(L"123.4500"));
    // A page that does not exist takes nothing.
    m_bar.SetPageValues(3, 7, L"x", L"y", L"z", 0, 0, 0, 0);
    m_bar.Refresh();
    EXPECT_EQ(m_bar.GetValueText(1), CString(L"123.4500"));
}

TEST_F(ObservationBarTest, TextSizeStaysWithinItsLimits)
{
    const int start = m_bar.GetTextSize();
    CWnd* larger = m_bar.GetDlgItem(CObservationToolbar::IDC_LARGER);
    vl::ui::test::Tap(larger, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar.GetTextSize(), start + 1);
    for (int i = 0; i < 30; ++i)
        m_bar.ChangeFontSize(+1);
    EXPECT_EQ(m_bar.GetTextSize(), CObservationToolbar::kMaxTextSize);
    EXPECT_FALSE(larger->IsWindowEnabled());
    for (int i = 0; i < 30; ++i)
        m_bar.ChangeFontSize(-1);
    EXPECT_EQ(m_bar.GetTextSize(), CObservationToolbar::kMinTextSize);
    EXPECT_FALSE(m_bar.GetDlgItem(CObservationToolbar::IDC_SMALLER)->IsWindowEnabled());
    EXPECT_TRUE(larger->IsWindowEnabled());
}

} // namespace

namespace {

TEST_F(BarTest, AProducerAfterTheBarIsGoneChangesOnlyThePages)
{
    CObservationToolbar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP, CObservationToolbar::IDD));
    bar.DestroyWindow();
    std::thread producer([&bar] { bar.SetPageValues(1, 1, L"1", L"2", L"3", 0, 0, 0, 1); });
    producer.join();
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetPageCount(), 4);
}

} // namespace
