// The baseline bar on a real point store and raw file: the point by station
// and offset on either side, the ids that disable Store Point, a cancelled
// store, the stored point's records, and the bar rendered in both
// orientations.
#include "BaselineToolbar.h"

#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../setup/tests/LentTraverseCtrl.h"
#include "CogoCalcShots.h"
#include "CogoToolServices.h"
#include "DlgEditPnts.h"
#include "Frame.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class BaselineHost : public CFrameWnd {};

// Each test starts with two stored points and a portrait bar in its own frame. The helpers drive
// the bar with the messages its controls would send, so its command handling is exercised as well
// as its arithmetic.
class BaselineToolbarTest : public pointstest::InstrumentsTest {
protected:
    CLentTraverseCtrl m_traverse{m_app};

    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here before the application is used.
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        m_app.GetUtil()->SetUnitLen(1);
        // The baseline runs due north from easting 0, northing 0 to northing 100 while its
        // elevation rises from 10 to 20. A station is therefore a northing and an offset is purely
        // an easting.
        ASSERT_EQ(Store(L"1", 0, 0, 10), 1);
        ASSERT_EQ(Store(L"2", 0, 100, 20), 1);
        MakeBar(480, 640);
    }
    void TearDown() override
    {
        // The windows go before the base class takes the application down, and the portrait size
        // is restored because a test may end in landscape.
        DropBar();
        vl::ui::SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    // Can be called again within a test: the previous bar and frame are dropped first, and the
    // screen size is set before the new windows are created from it.
    void MakeBar(int w, int h)
    {
        DropBar();
        vl::ui::SetScreenSize(w, h);
        m_frame = new BaselineHost;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Bars", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, w, h)));
        m_bar = std::make_unique<CBaselineToolbar>();
        ASSERT_TRUE(m_bar->CreateBar(m_frame, CBaselineToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE,
                                     CBaselineToolbar::kWindowId));
        m_bar->Activate();
    }
    // The bar goes before the frame that is its parent. The checks let this run when nothing was
    // made yet or when the bar's window is already gone.
    void DropBar()
    {
        if (m_bar && m_bar->GetSafeHwnd())
            m_bar->DestroyWindow();
        m_bar.reset();
        // The frame is not deleted here: an MFC frame window frees itself once its window is
        // destroyed, so the pointer is only cleared.
        if (m_frame)
            m_frame->DestroyWindow();
        m_frame = nullptr;
    }
    // Setting the text alone does not tell the bar that an entry is finished; the kill-focus
    // notification, code in the high word and control id in the low word, does.
    void Enter(UINT id, const wchar_t* text)
    {
        m_bar->SetDlgItemText(id, text);
        m_bar->SendMessage(WM_COMMAND, static_cast<WPARAM>((EN_KILLFOCUS << 16) | id), 0);
    }
    void Side(UINT id)
    {
        m_bar->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | id), 0);
    }
    CString Text(UINT id)
    {
        CString t;
        m_bar->GetDlgItemText(id, t);
        return t;
    }
    bool StoreEnabled() { return m_bar->GetDlgItem(CBaselineToolbar::IDC_STORE)->IsWindowEnabled(); }

    BaselineHost* m_frame = nullptr;
    std::unique_ptr<CBaselineToolbar> m_bar;
};

// One bar is taken through successive states, so the order counts: each step relies on the ids and
// values that the steps before it left in the fields.
TEST_F(BaselineToolbarTest, StationAndOffsetOnEitherSide)
{
    Enter(CBaselineToolbar::IDC_START_ID, L"1");
    Enter(CBaselineToolbar::IDC_END_ID, L"2");
    Enter(CBaselineToolbar::IDC_STATION, L"50");
    Enter(CBaselineToolbar::IDC_OFFSET, L"10");
    EXPECT_EQ(Text(CBaselineToolbar::IDC_STATION), CString(L"50.000m"));
    EXPECT_TRUE(StoreEnabled());
    // Seen from point 1 towards point 2, which is north, left is west: the same offset of 10 gives
    // easting -10 on the left and 10 on the right.
    struct Row {
        UINT radio;
        double easting;
    } rows[] = {{CBaselineToolbar::IDC_LEFT, -10.0}, {CBaselineToolbar::IDC_RIGHT, 10.0}};
    for (const Row& row : rows) {
        Side(row.radio);
        Pnt p, foot;
        ASSERT_EQ(m_bar->Compute(p, &foot), 1);
        EXPECT_NEAR(p.getNorthing(), 50.0, 1e-9);
        EXPECT_NEAR(p.getEasting(), row.easting, 1e-9);
        // Halfway along: 10 + (20 - 10) * 50 / 100 = 15; the offset does not change it.
        EXPECT_NEAR(p.getElevation(), 15.0, 1e-9);   // interpolated along the baseline
        EXPECT_NEAR(foot.getEasting(), 0.0, 1e-9);
    }

    // Equal ids: no point and Store Point disabled.
    Enter(CBaselineToolbar::IDC_END_ID, L"1");
    EXPECT_FALSE(StoreEnabled());
    Pnt p;
    EXPECT_EQ(m_bar->Compute(p), 0);

    // An id that names no point is emptied after the not-found message.
    CPrompt::ResetTestHook();
    Enter(CBaselineToolbar::IDC_END_ID, L"77");
    EXPECT_EQ(Text(CBaselineToolbar::IDC_END_ID), CString());
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_FALSE(StoreEnabled());

    // An unreadable offset becomes unset: no point until it is set again.
    Enter(CBaselineToolbar::IDC_END_ID, L"2");
    CPrompt::ResetTestHook();
    Enter(CBaselineToolbar::IDC_OFFSET, L"abc");
    EXPECT_EQ(Text(CBaselineToolbar::IDC_OFFSET), CString());
    // Both ids name points again by now, so only the missing offset can stop the computation.
    EXPECT_EQ(m_bar->Compute(p), 0);
}

// The same input is stored twice, first cancelled and then confirmed, so the point and raw lines
// found at the end come from the confirmed store alone.
TEST_F(BaselineToolbarTest, StoreWritesCommentAndSpOnlyWhenStored)
{
    Enter(CBaselineToolbar::IDC_START_ID, L"1");
    Enter(CBaselineToolbar::IDC_END_ID, L"2");
    Enter(CBaselineToolbar::IDC_STATION, L"50");
    Enter(CBaselineToolbar::IDC_OFFSET, L"10");
    Side(CBaselineToolbar::IDC_RIGHT);

    // The answer is queued before the click, because SendMessage does not return until the modal
    // dialog it opens has been closed.
    AnswerNextModal(IDCANCEL);
    m_bar->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | CBaselineToolbar::IDC_STORE), 0);
    EXPECT_TRUE(RawLinesStartingWith("--Baseline").empty());
    EXPECT_EQ(P(L"3"), nullptr);

    // The id is changed in the edit dialog; the point and its SP record must carry that id, 30.
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"30").Press(IDOK));
    m_bar->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | CBaselineToolbar::IDC_STORE), 0);
    ASSERT_NE(P(L"30"), nullptr);
    EXPECT_NEAR(P(L"30")->getEasting(), 10.0, 1e-9);
    EXPECT_NEAR(P(L"30")->getNorthing(), 50.0, 1e-9);
    const std::vector<std::string> lines = RawLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "--Baseline 1-2 station 50.0000 offset 10.0000");
    // Finding the text at position 0 makes this a prefix test, so whatever follows the elevation
    // is left open.
    EXPECT_EQ(lines.back().rfind("SP,PN30,N 50.0000,E 10.0000,EL15.0000", 0), 0u) << lines.back();
}

// The start assistant's flag, as the application keeps it.
class BaselineAssistantServices : public CCogoToolServices {
public:
    void SetAssistantDone(int done) override { flag = done; }
    int flag = 0;
};

TEST_F(BaselineToolbarTest, ClosingSetsTheAssistantFlagOnlyWithTheAssistantOn)
{
    m_app.CreateTraverseCtrl();
    for (const int useAssistant : {0, 1}) {
        SCOPED_TRACE(useAssistant);
        BaselineAssistantServices services;
        // Declared after the services object and therefore destroyed before it, so the installed
        // pointer does not outlive what it points to.
        ScopedServices<CCogoToolServices> installed(&services);
        m_traverse.Get()->SetUseAssistantOnOpen(useAssistant);
        m_bar->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | CBaselineToolbar::kCloseCommand), 0);
        EXPECT_EQ(services.flag, useAssistant);
        // The close command ended this bar, so the next round needs a new one.
        MakeBar(480, 640);
    }
}

TEST_F(BaselineToolbarTest, RendersInBothOrientations)
{
    for (bool landscape : {false, true}) {
        MakeBar(landscape ? 640 : 480, landscape ? 480 : 640);
        // The frame places the bar first; the bar then lays out its controls in the size it was
        // given, before the picture is taken.
        m_frame->RecalcLayout();
        m_bar->LayoutNow();
        EXPECT_TRUE(cogocalc_test::Shoot(m_frame, landscape ? "baseline_640x480.png" : "baseline_480x640.png"));
    }
}

} // namespace
