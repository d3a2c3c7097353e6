// The instrument bar: its mode codes, the binding to the instrument, the
// link-change message and the observation readout.
#include "CgPoint.h"
#include "../../app/tests/BarTestSupport.h"

#include "DlgManualShot.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TraverseCtrl.h"

#include <vector>

namespace {

using vl::test::BarTest;

// The bar in a frame, bound to the application's real driver: the link is
// the demo instrument's connection, the orientation the traverse
// controller's setup, measurements the demo's typed shots.
class T2BarBinding : public BarTest {
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        if (HasFatalFailure())
            return;
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_base.get()), 1);
        m_app.m_AutoReconnect = 1;
        m_app.CreateManagers();
    }
    void TearDown() override
    {
        if (m_t2)
            m_t2->Disconnect(1);
        vl::ui::test::ClearModalAnswers();
        m_app.SetInstrumentType(64);
        BarTest::TearDown();
    }
    void ConnectDemo()
    {
        m_app.SetInstrumentType(3);
        m_app.ConnectInstrument(nullptr, nullptr);
        ASSERT_EQ(m_t2->IsConnected(), 1);
    }
    void Orient(bool oriented)
    {
        COrientate* orientation = m_app.GetTraverseCtrl()->GetOrientation();
        orientation->Reset();
        if (!oriented)
            return;
        orientation->SetStationPoint(&m_orientStation);
        orientation->m_AzimuthSet = orientation->m_HeightSet = orientation->m_ObservationSet = 1;
    }
    // The occupied station of Orient (outlives the setup).
    CgPoint m_orientStation{L"1", 1000.0, 2000.0, 100.0};
    // The demo instrument's next shot: typed (ok) or the dialog cancelled.
    static void NextDemoShot(bool ok)
    {
        if (!ok) {
            vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().End(IDCANCEL));
            return;
        }
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                          .SetText(CDlgManualShot::IDC_HZ, L"10")
                                          .SetText(CDlgManualShot::IDC_V, L"90")
                                          .SetText(CDlgManualShot::IDC_SLOPE, L"12")
                                          .Press(IDOK));
    }

    T2* m_t2 = nullptr;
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

TEST_F(T2BarBinding, BindingPicksTheModeForTheInstrumentAndTheButtonSetForTheLink)
{
    CT2DialogBar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
    struct Row {
        int type, oriented, mode;
    };
    // Total stations: no mode until oriented, then the default; GNSS rover
    // and demo the point mode, a reference the base mode, others none.
    const Row rows[] = {{2, 0, 49}, {2, 1, 2}, {256, 1, 2}, {4, 0, 33}, {32, 0, 33}, {16, 0, 42}, {64, 0, 49}, {1, 0, 49}};
    for (const Row& r : rows) {
        m_app.SetInstrumentType(r.type);
        Orient(r.oriented);
        bar.InitForInstrument(0);
        EXPECT_EQ(bar.GetMeasureMode(), r.mode) << r.type;
        EXPECT_EQ(bar.GetLinkState(), CT2DialogBar::LINK_NONE) << r.type;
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
    // The driver connected (the application tells the frame's bar with
    // message 3, as here) and the station oriented: the instrument buttons,
    // the measure button filling the rest.
    Orient(true);
    ASSERT_NO_FATAL_FAILURE(ConnectDemo());
    ::PostMessage(bar.GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetButtonSet(), 2);
    EXPECT_EQ(bar.GetLinkState(), CT2DialogBar::LINK_TOTALSTATION);
    bar.LayoutNow();
    EXPECT_FALSE(IsShown(&bar, CT2DialogBar::IDC_NOINST_MENU));
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_MEASURE));
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_MODE));
    EXPECT_FALSE(IsShown(&bar, CT2DialogBar::IDC_STAKE));
    EXPECT_EQ(TextOf(&bar, CT2DialogBar::IDC_MODE), CString(L"Store"));
    EXPECT_EQ(ControlRect(&bar, CT2DialogBar::IDC_MEASURE).bottom, client.bottom - 1);
    NextDemoShot(true);
    EXPECT_EQ(bar.MeasureByMode(), 1);
    EXPECT_NEAR(bar.GetLastShot().m_SlopeDist, 12.0, 1e-9);
    // A measurement the instrument does not deliver is a failure.
    NextDemoShot(false);
    EXPECT_EQ(bar.MeasureByMode(), 0);
    // Staking shows the staking button instead of the mode button.
    bar.SetMeasureMode(18);
    EXPECT_TRUE(IsShown(&bar, CT2DialogBar::IDC_STAKE));
    EXPECT_FALSE(IsShown(&bar, CT2DialogBar::IDC_MODE));
    NextDemoShot(true);
    EXPECT_EQ(bar.MeasureByMode(), 1);
    // No mode: the driver is not asked (no dialog runs).
    bar.SetMeasureMode(49);
    const std::size_t modals = vl::ui::test::ModalLog().size();
    EXPECT_EQ(bar.MeasureByMode(), 0);
    EXPECT_EQ(vl::ui::test::ModalLog().size(), modals);
    EXPECT_FALSE(bar.GetDlgItem(CT2DialogBar::IDC_MEASURE)->IsWindowEnabled());
}

TEST_F(T2BarBinding, TheLinkMessageRebindsOnlyOnAChangeAndResumesStaking)
{
    CT2DialogBar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
    Orient(true);
    ASSERT_NO_FATAL_FAILURE(ConnectDemo());
    bar.InitForInstrument(nullptr);
    bar.SetMeasureMode(18);
    const int inits = bar.GetInitCount();
    // Message 3 with no change does nothing.
    ::PostMessage(bar.GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetInitCount(), inits);
    // The link goes down while staking: the no-instrument set, staking kept.
    m_t2->Disconnect(0);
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
    ASSERT_NO_FATAL_FAILURE(ConnectDemo());
    ::PostMessage(bar.GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.GetResumeStaking(), 0);
    EXPECT_EQ(bar.GetMeasureMode(), 2);
}

TEST_F(T2BarBinding, AnObservationShowsOnTheBar)
{
    CT2DialogBar bar;
    ASSERT_TRUE(bar.CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
    ASSERT_NO_FATAL_FAILURE(ConnectDemo());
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
