// Tape layout on a real point store: ids resolved while typed and when left,
// the three tape distances, the sketch on the map and its removal, ids that
// outlive a deleted point, and the dialog rendered in both orientations.
#include "TapeDlg.h"

#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "CogoCalcShots.h"
#include "HScene.h"
#include "NDCModel.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

class TapeDlgTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        m_app.GetUtil()->SetUnitLen(1);
        m_app.m_pModel = &m_model;
        ASSERT_EQ(Store(L"1", 0, 0, 0), 1);
        ASSERT_EQ(Store(L"2", 30, 40, 0), 1);
        ASSERT_EQ(Store(L"12", 0, 10, 0), 1);
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
    }
    void TearDown() override
    {
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->CloseModeless();
        m_dlg.reset();
        m_app.m_pModel = nullptr;
        InstrumentsTest::TearDown();
    }
    void Open()
    {
        m_dlg = std::make_unique<CTapeDlg>();
        ASSERT_EQ(m_dlg->Show(), 1);
    }
    // Typing character by character (each change resolves silently).
    void Type(int id, const wchar_t* text)
    {
        CString typed;
        for (const wchar_t* c = text; *c; ++c) {
            typed += *c;
            m_dlg->SetDlgItemText(id, typed);
        }
    }
    void Leave(int id) { m_dlg->SendMessage(WM_COMMAND, static_cast<WPARAM>((EN_KILLFOCUS << 16) | id), 0); }
    HSegment* Sketch() { return m_model.GetWorkarea()->Find("sketch/tapestaking"); }
    int SketchParts() { return Sketch() ? static_cast<int>(Sketch()->Children().size()) : -1; }

    NDCModel m_model;
    std::unique_ptr<CTapeDlg> m_dlg;
};

TEST_F(TapeDlgTest, DistancesAndSketchFollowTheIds)
{
    Open();
    CPrompt::ResetTestHook();
    Type(CTapeDlg::IDC_A_ID, L"1");
    Type(CTapeDlg::IDC_B_ID, L"12");   // "1" on the way resolves too, without a message
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(m_dlg->GetAbText(), CString(L"Tape A-B: 10.000m"));
    EXPECT_EQ(m_dlg->GetAcText(), CString());
    EXPECT_EQ(SketchParts(), 3);   // two markers and the line A-B

    Type(CTapeDlg::IDC_C_ID, L"2");
    EXPECT_EQ(m_dlg->GetAcText(), CString(L"50.000m"));
    EXPECT_EQ(m_dlg->GetBcText(), CString(L"42.426m"));
    EXPECT_EQ(SketchParts(), 6);   // and the marker at C with the lines A-C and B-C

    // A equal to B: a distance of 0.
    Type(CTapeDlg::IDC_B_ID, L"1");
    EXPECT_EQ(m_dlg->GetAbText(), CString(L"Tape A-B: 0.000m"));

    // Leaving an id that names no point: one not-found message, texts empty.
    Type(CTapeDlg::IDC_B_ID, L"99");
    EXPECT_TRUE(CPrompt::Shown().empty());
    Leave(CTapeDlg::IDC_B_ID);
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(m_dlg->GetAbText(), CString());
    EXPECT_EQ(m_dlg->GetAcText(), CString());

    // Cancel removes the sketch.
    m_dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Sketch(), nullptr);
    EXPECT_FALSE(m_dlg->IsWindowVisible());
}

TEST_F(TapeDlgTest, ADeletedPointIsLookedUpAgainAtTheNextShow)
{
    Open();
    Type(CTapeDlg::IDC_A_ID, L"1");
    Type(CTapeDlg::IDC_B_ID, L"2");
    Type(CTapeDlg::IDC_C_ID, L"12");
    EXPECT_EQ(m_dlg->GetAbText(), CString(L"Tape A-B: 50.000m"));
    m_dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);

    ASSERT_EQ(m_store.DeletePoint(P(L"2"), 0), 1);
    ASSERT_EQ(m_dlg->Show(), 1);
    EXPECT_EQ(m_dlg->GetAbText(), CString());
    EXPECT_EQ(SketchParts(), 1);   // the marker of A only

    ASSERT_EQ(Store(L"2", 0, 20, 0), 1);
    m_dlg->Recompute();
    EXPECT_EQ(m_dlg->GetAbText(), CString(L"Tape A-B: 20.000m"));
    EXPECT_EQ(m_dlg->GetBcText(), CString(L"10.000m"));
}

TEST_F(TapeDlgTest, RendersInBothOrientations)
{
    for (bool landscape : {false, true}) {
        vl::ui::SetScreenSize(landscape ? 640 : 480, landscape ? 480 : 640);
        m_app.SetScreenSize(landscape ? 640 : 480, landscape ? 480 : 640);
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->CloseModeless();
        Open();
        EXPECT_EQ(m_dlg->GetTemplateId(), landscape ? 2982u : 2981u);
        Type(CTapeDlg::IDC_A_ID, L"1");
        Type(CTapeDlg::IDC_B_ID, L"2");
        Type(CTapeDlg::IDC_C_ID, L"12");
        EXPECT_TRUE(cogocalc_test::Shoot(m_dlg.get(), landscape ? "tape_640x480.png" : "tape_480x640.png"));
    }
    vl::ui::SetScreenSize(480, 640);
}

} // namespace
