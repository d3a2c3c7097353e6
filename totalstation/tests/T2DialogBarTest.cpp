// The instrument bar: its mode codes, the binding to the instrument, the
// link-change message and the observation readout.
#include "../../app/tests/BarTestSupport.h"

#include "T2DialogBar.h"

#include <vector>

namespace {

using vl::test::BarTest;

// An instrument bar whose link and orientation the test decides.
class ScriptedT2Bar : public CT2DialogBar {
public:
    int m_Link = LINK_NONE;
    int m_Oriented = 0;
    int QueryLinkState() const override { return m_Link; }
    int IsStationOriented() const override { return m_Oriented; }
    int MeasureWithDriver(int kind) override
    {
        m_MeasuredKinds.push_back(kind);
        return m_DriverResult;
    }
    std::vector<int> m_MeasuredKinds;
    int m_DriverResult = 1;
};

TEST(T2DialogBarModes, TargetKindMeasureKindAndWorkflowModes)
{
    struct Row {
        int code, target, measure, workflow;
    };
    const Row rows[] = {
        {0, 1, 1, 0}, {2, 1, 1, 0}, {5, 1, 3, 1}, {12, 1, 3, 1}, {18, 1, 2, 1}, {19, 2, 2, 1},
        {21, 2, 2, 1}, {22, 1, 4, 1}, {25, 1, 3, 1}, {26, 2, 4, 1}, {28, 1, 4, 1}, {33, 0, 1, 0},
        {42, 0, 1, 0}, {45, 1, 1, 0}, {47, 0, 1, 0}, {49, 1, 1, 0}, {-1, 0, 1, 0}, {50, 0, 1, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CT2DialogBar::TargetKindForMode(r.code), r.target) << r.code;
        EXPECT_EQ(CT2DialogBar::MeasureKindForMode(r.code), r.measure) << r.code;
        EXPECT_EQ(CT2DialogBar::IsWorkflowMode(r.code), r.workflow) << r.code;
    }
    // Multi-set modes aim where the instrument was last aimed.
    EXPECT_EQ(CT2DialogBar::TargetKindForMode(3, 2), 2);
    EXPECT_EQ(CT2DialogBar::TargetKindForMode(4, 1), 1);
}

TEST_F(BarTest, OnlyPrimaryModesAreRestored)
{
    m_app.SetInstrumentType(2);
    CT2DialogBar bar;
    EXPECT_EQ(bar.GetMeasureMode(), 2);
    bar.SetMeasureMode(1);
    bar.SetMeasureMode(19);   // a workflow: backsight
    EXPECT_EQ(bar.GetMeasureMode(), 19);
    EXPECT_EQ(bar.GetLastPrimaryMode(), 1);
    bar.RestoreMeasureMode();
    EXPECT_EQ(bar.GetMeasureMode(), 1);
    // A GNSS instrument always goes back to the GNSS point mode.
    m_app.SetInstrumentType(4);
    bar.SetMeasureMode(36);
    bar.RestoreMeasureMode();
    EXPECT_EQ(bar.GetMeasureMode(), 33);
    m_app.SetInstrumentType(64);
}

TEST_F(BarTest, BindingPicksTheModeForTheInstrumentAndTheButtonSetForTheLink)
{
    ScriptedT2Bar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
    struct Row {
        int type, oriented, mode;
    };
    // Total stations: no mode until oriented, then the default; GNSS rover
    // and demo the point mode, a reference the base mode, others none.
    const Row rows[] = {{2, 0, 49}, {2, 1, 2}, {256, 1, 2}, {4, 0, 33}, {32, 0, 33}, {16, 0, 42}, {64, 0, 49}, {1, 0, 49}};
    for (const Row& r : rows) {
        m_app.SetInstrumentType(r.type);
        bar.m_Oriented = r.oriented;
        bar.InitForInstrument(0);
        EXPECT_EQ(bar.GetMeasureMode(), r.mode) << r.type;
    }
    // Nothing linked: the instrument menu and connect fill the bar.
    m_app.SetInstrumentType(2);
    bar.InitForInstrument(nullptr);
    m_frame->RecalcLayout();
    bar.LayoutNow();
    EXPECT_EQ(bar.GetButtonSet(), 1);
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_NOINST_MENU));
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_NOINST_CONNECT));
    EXPECT_FALSE(IsShown(&bar, CT2DialogBar::IDC_MEASURE));
    CRect client;
    bar.GetClientRect(&client);
    // Two buttons of two rows at the top, however tall the bar is.
    EXPECT_EQ(ControlRect(&bar, CT2DialogBar::IDC_NOINST_MENU).Height(), 63);
    EXPECT_EQ(ControlRect(&bar, CT2DialogBar::IDC_NOINST_CONNECT).top,
              ControlRect(&bar, CT2DialogBar::IDC_NOINST_MENU).bottom + 1);
    EXPECT_LT(ControlRect(&bar, CT2DialogBar::IDC_NOINST_CONNECT).bottom, client.Height() / 2);
    // Linked: the instrument buttons, the measure button filling the rest.
    bar.m_Link = CT2DialogBar::LINK_TOTALSTATION;
    bar.m_Oriented = 1;
    bar.InitForInstrument(nullptr);
    bar.LayoutNow();
    EXPECT_EQ(bar.GetButtonSet(), 2);
    EXPECT_FALSE(IsShown(&bar, CT2DialogBar::IDC_NOINST_MENU));
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_MEASURE));
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_MODE));
    EXPECT_FALSE(IsShown(&bar, CT2DialogBar::IDC_STAKE));
    EXPECT_EQ(TextOf(&bar, CT2DialogBar::IDC_MODE), CString(L"Store"));
    EXPECT_EQ(ControlRect(&bar, CT2DialogBar::IDC_MEASURE).bottom, client.bottom - 1);
    EXPECT_EQ(bar.MeasureByMode(), 1);
    // A driver that fails to measure is a failure, not a measurement.
    bar.m_DriverResult = 0;
    EXPECT_EQ(bar.MeasureByMode(), 0);
    bar.m_DriverResult = 1;
    // Staking shows the staking button instead of the mode button.
    bar.SetMeasureMode(18);
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_STAKE));
    EXPECT_FALSE(IsShown(&bar, CT2DialogBar::IDC_MODE));
    EXPECT_EQ(bar.MeasureByMode(), 1);
    EXPECT_EQ(bar.m_MeasuredKinds, (std::vector<int>{1, 1, 2}));   // store, store, staking
    bar.SetMeasureMode(49);
    EXPECT_EQ(bar.MeasureByMode(), 0);
    EXPECT_EQ(bar.m_MeasuredKinds.size(), 3u);   // no mode: the driver is not asked
    EXPECT_FALSE(bar.GetDlgItem(CT2DialogBar::IDC_MEASURE)->IsWindowEnabled());
    m_app.SetInstrumentType(64);
}

TEST_F(BarTest, TheLinkMessageRebindsOnlyOnAChangeAndResumesStaking)
{
    m_app.SetInstrumentType(2);
    ScriptedT2Bar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
    bar.m_Link = CT2DialogBar::LINK_TOTALSTATION;
    bar.m_Oriented = 1;
    bar.InitForInstrument(nullptr);
    bar.SetMeasureMode(18);
    const int inits = bar.GetInitCount();
    // Message 3 with no change does nothing.
    ::PostMessage(bar.GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetInitCount(), inits);
    // The link goes down while staking: the no-instrument set, staking kept.
    bar.m_Link = CT2DialogBar::LINK_NONE;
    ::PostMessage(bar.GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetInitCount(), inits + 1);
    EXPECT_EQ(bar.GetResumeStaking(), 1);
    EXPECT_EQ(bar.GetMeasureMode(), 18);
    EXPECT_EQ(bar.GetButtonSet(), 1);
    // A second message without a change does nothing more.
    ::PostMessage(bar.GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetInitCount(), inits + 1);
    // The link returns: the flag clears and the default mode comes back.
    bar.m_Link = CT2DialogBar::LINK_TOTALSTATION;
    ::PostMessage(bar.GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetResumeStaking(), 0);
    EXPECT_EQ(bar.GetMeasureMode(), 2);
    EXPECT_EQ(bar.GetButtonSet(), 2);
    m_app.SetInstrumentType(64);
}

TEST_F(BarTest, AnObservationShowsOnTheBar)
{
    ScriptedT2Bar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
    bar.m_Link = CT2DialogBar::LINK_TOTALSTATION;
    bar.InitForInstrument(nullptr);
    Shot shot;
    shot.m_HzAngle = 123.4567;
    shot.m_VAngle = 90.5;
    shot.m_SlopeDist = 45.678;
    shot.m_TargetHeight = 1.8;
    bar.ShowObservation(shot);
    EXPECT_EQ(bar.GetLastShot().m_SlopeDist, 45.678);
    EXPECT_EQ(TextOf(&bar, CT2DialogBar::IDC_OBS_TEXT), CString(L"HA 123.4567\nVA 90.5000\nSD 45.678"));
    // Unset values show empty.
    shot.m_SlopeDist = -99999999.0;
    bar.ShowObservation(shot);
    EXPECT_EQ(TextOf(&bar, CT2DialogBar::IDC_OBS_TEXT), CString(L"HA 123.4567\nVA 90.5000\nSD "));
}

} // namespace
