// The stake bar keeps what it stakes and the observations handed to it.
#include "BarTestSupport.h"

#include "CgPoint.h"
#include "StakeBar.h"
#include "Subject.h"

namespace {

using vl::test::BarTest;

TEST_F(BarTest, TheStakeBarHoldsItsTargetAndTheLatestObservation)
{
    CStakeBar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CStakeBar::IDD, CBRS_BOTTOM | WS_VISIBLE, CStakeBar::IDD));
    CgPoint point;
    Object object;
    bar.StakePoint(&point);
    EXPECT_EQ(bar.GetStakeKind(), CStakeBar::STAKE_POINT);
    EXPECT_EQ(bar.GetPoint(), &point);
    bar.StakeObject(&object, 3);
    EXPECT_EQ(bar.GetStakeKind(), CStakeBar::STAKE_OBJECT);
    EXPECT_EQ(bar.GetObject(), &object);
    EXPECT_EQ(bar.GetOption(), 3);
    EXPECT_EQ(bar.GetPoint(), nullptr);
    // A target needs a target object or a point.
    EXPECT_EQ(bar.StakeTarget(nullptr, nullptr, 0), 0);
    EXPECT_EQ(bar.StakeTarget(nullptr, &point, 2), 1);
    EXPECT_EQ(bar.GetStakeKind(), CStakeBar::STAKE_TARGET);
    bar.StakeList();
    EXPECT_EQ(bar.GetStakeKind(), CStakeBar::STAKE_LIST);
    bar.StakeValue(2.25);
    EXPECT_EQ(bar.GetValue(), 2.25);
    EXPECT_EQ(bar.GetCaption(), CString(L"Stake 2.250"));
    EXPECT_EQ(bar.GetPrompt(), CString(L"Stake 2.250"));

    // Observations arrive by value: changing the sender's copy afterwards
    // changes nothing in the bar.
    Shot shot;
    shot.m_HzAngle = 10.0;
    shot.m_VAngle = 91.0;
    shot.m_SlopeDist = 25.0;
    shot.m_TargetHeight = 1.5;
    bar.UpdateObservation(shot);
    shot.m_SlopeDist = 99.0;
    EXPECT_EQ(bar.GetLastShot().m_SlopeDist, 25.0);
    EXPECT_EQ(bar.GetLastShot().m_TargetHeight, 1.5);
    EXPECT_EQ(bar.GetShotCount(), 1);
    bar.OnShot(shot);
    EXPECT_EQ(bar.GetLastShot().m_SlopeDist, 99.0);
    EXPECT_EQ(bar.GetShotCount(), 2);
}

} // namespace
