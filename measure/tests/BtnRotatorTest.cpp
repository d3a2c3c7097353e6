// The rotator buttons in a host window: a press asks for a slow turn in the
// button's direction, a double tap for the fastest, and every end of the
// press asks the rotator to stop, read back from the rotator's requests.
#include "BtnRotator.h"

#include "MeasureDialogTest.h"
#include "Rotator.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

class BtnRotatorTest : public MeasureDialogTest {
protected:
    void SetUp() override
    {
        MeasureDialogTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, L"RotatorHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
        ASSERT_TRUE(m_button.AddButton(&m_host, 4101, 0, CRect(40, 40, 200, 120), 0, L"Left", 0, 32, 1));
        vl::ui::test::ProcessEvents();
    }
    void TearDown() override
    {
        m_button.DestroyWindow();
        m_host.DestroyWindow();
        MeasureDialogTest::TearDown();
    }
    void Send(UINT message, int x, int y, WPARAM wParam = MK_LBUTTON)
    {
        m_button.SendMessage(message, wParam, static_cast<LPARAM>((y << 16) | (x & 0xFFFF)));
    }
    // A pending stop leaves the rotator active with no steps; a start has at
    // least one.
    bool StopRequested() const { return m_rotator.IsActive() && m_rotator.GetSteps() == 0; }

    CRotator m_rotator{nullptr};
    CWnd m_host;
    CBtnRotator m_button{&m_rotator, CRotator::kLeft};
};

TEST_F(BtnRotatorTest, PressTurnsSlowlyAndReleaseStops)
{
    Send(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(m_rotator.GetDirection(), CRotator::kLeft);
    EXPECT_EQ(m_rotator.GetSteps(), 1u);
    EXPECT_TRUE(m_button.IsTurning());
    Send(WM_LBUTTONUP, 20, 20, 0);
    EXPECT_TRUE(StopRequested());
    EXPECT_FALSE(m_button.IsTurning());
}

TEST_F(BtnRotatorTest, DoubleTapTurnsFastUntilReleased)
{
    Send(WM_LBUTTONDOWN, 20, 20);
    Send(WM_LBUTTONUP, 20, 20, 0);
    m_rotator.Clear();
    Send(WM_LBUTTONDBLCLK, 20, 20);
    EXPECT_EQ(m_rotator.GetSteps(), 100u);
    Send(WM_LBUTTONUP, 20, 20, 0);
    EXPECT_TRUE(StopRequested());
}

// A tap as a person gives it ends stopped, a double tap too.
TEST_F(BtnRotatorTest, TapsEndWithAStop)
{
    for (bool twice : {false, true}) {
        m_rotator.Clear();
        vl::ui::test::Tap(&m_button, CPoint(30, 30), twice);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(StopRequested()) << "double: " << twice;
    }
}

// Every way the press ends without a release over the button stops the
// rotator: dragged off, capture taken, the button hidden or disabled.
TEST_F(BtnRotatorTest, EveryEndOfThePressStops)
{
    struct Ending {
        const char* name;
        UINT message;
        WPARAM wParam;
        int x, y;
    };
    for (const Ending& e : {Ending{"dragged off", WM_MOUSEMOVE, MK_LBUTTON, 400, 20},
                            Ending{"capture lost", WM_CAPTURECHANGED, 0, 0, 0},
                            Ending{"hidden", WM_SHOWWINDOW, 0, 0, 0},
                            Ending{"disabled", WM_ENABLE, 0, 0, 0},
                            Ending{"focus lost", WM_KILLFOCUS, 0, 0, 0}}) {
        m_rotator.Clear();
        Send(WM_LBUTTONDOWN, 20, 20);
        ASSERT_EQ(m_rotator.GetSteps(), 1u) << e.name;
        Send(e.message, e.x, e.y, e.wParam);
        EXPECT_TRUE(StopRequested()) << e.name;
        EXPECT_FALSE(m_button.IsTurning()) << e.name;
        m_button.EnableWindow(TRUE);
        m_button.ShowWindow(SW_SHOW);
    }
    // Moving within the button keeps it turning.
    m_rotator.Clear();
    Send(WM_LBUTTONDOWN, 20, 20);
    Send(WM_MOUSEMOVE, 60, 30);
    EXPECT_EQ(m_rotator.GetSteps(), 1u);
    EXPECT_TRUE(m_button.IsTurning());
    Send(WM_LBUTTONUP, 60, 30, 0);
}

} // namespace
