// The existing-point question: its texts (message, differences new minus
// stored in the coordinate order), what is shown with and without
// averaging, and the four answers given by taps.
#include "ExistPntDlg.h"

#include "../../foundation/tests/FoundationTestApp.h"

#include "LangbaseTestSupport.h"
#include "SurveyUtility.h"
#include "PointDlgShots.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class ExistPntDlgTest : public LangbaseTest {
protected:
    void TearDown() override
    {
        m_app.GetUtil()->SetCoordinateOrder(1);
        LangbaseTest::TearDown();
    }
    CFoundationTestApp m_app;
    Pnt m_stored{L"7", 3000.0, 5000.020, 100.0};
    Pnt m_new{L"7", 3000.5, 5000.0, 99.9};
};

TEST_F(ExistPntDlgTest, DifferencesAreNewMinusStoredInTheCoordinateOrder)
{
    struct Case {
        int order;
        const wchar_t* lines[3];
    };
    const Case cases[] = {
        {1, {L"dNorth:     -0.020m", L"dEast:     0.500m", L"dElev:     -0.100m"}},
        {2, {L"dEast:     0.500m", L"dNorth:     -0.020m", L"dElev:     -0.100m"}},
        {3, {L"dX:     0.500m", L"dY:     -0.020m", L"dZ:     -0.100m"}},
        {4, {L"dX:     0.500m", L"dY:     -0.020m", L"dZ:     -0.100m"}},
        {5, {L"dY:     -0.020m", L"dX:     0.500m", L"dZ:     -0.100m"}},
        {0, {L"     ", L"     ", L"     "}},
        {6, {L"     ", L"     ", L"     "}},
    };
    for (const Case& c : cases) {
        m_app.GetUtil()->SetCoordinateOrder(c.order);
        CString lines[3];
        CExistPntDlg::BuildDiffLines(m_stored, m_new, lines);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lines[i], CString(c.lines[i])) << "order " << c.order << " line " << i;
    }
    // A 2D point has no elevation difference to show.
    m_app.GetUtil()->SetCoordinateOrder(1);
    Pnt flat = m_new;
    flat.z = Pnt::kUnset;
    CString lines[3];
    CExistPntDlg::BuildDiffLines(m_stored, flat, lines);
    EXPECT_EQ(lines[2], CString(L"dElev:     "));
}

TEST_F(ExistPntDlgTest, EachButtonGivesItsAnswer)
{
    struct Case {
        int button;
        int allowAverage;
        int result;
    };
    const Case cases[] = {
        {IDOK, 1, 1}, {CExistPntDlg::IDC_NEXT_ID, 1, 2624}, {CExistPntDlg::IDC_AVERAGE, 1, 3573}, {IDCANCEL, 1, 2},
        {IDOK, 0, 1}, {CExistPntDlg::IDC_NEXT_ID, 0, 2624}, {IDCANCEL, 0, 2},
    };
    for (const Case& c : cases) {
        CExistPntDlg dlg;
        dlg.SetData(L"7", m_stored, m_new, L"8", c.allowAverage);
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            // The average button and the differences show only with averaging.
            for (int id : {3570, 3571, 3572, 3573})
                EXPECT_EQ(w->GetDlgItem(id)->IsWindowVisible() != FALSE, c.allowAverage == 1) << id;
            EXPECT_TRUE(w->GetDlgItem(3574)->IsWindowVisible());
        }).Press(c.button));
        EXPECT_EQ(dlg.DoModal(), c.result) << c.button;
        EXPECT_EQ(dlg.GetMessage(),
                  CString(L"Point 7 already exists.\nOverwrite it, store the new point as 8 (the next free ID), or cancel."));
        EXPECT_EQ(dlg.GetAverageCaption(), CString(L"Average with 7"));
    }
}

// A finger on the bottom row's "next ID" button ends the dialog with 2624.
// The bottom buttons get their places when the dialog is first painted, so
// the tap comes once the dialog is on the screen, as a finger's would.
TEST_F(ExistPntDlgTest, TappingNextIdEndsWithItsAnswer)
{
    for (bool landscape : {false, true}) {
        pointdlg_test::UseScreen(m_app, landscape);
        CExistPntDlg dlg;
        dlg.SetData(L"7", m_stored, m_new, L"8", 1);
        AnswerNextModal(ModalScript().Run([](CWnd* wnd) {
            wnd->UpdateWindow();
            vl::ui::test::ProcessEvents();
            pointdlg_test::TapItem(wnd, CExistPntDlg::IDC_NEXT_ID);
        }));
        EXPECT_EQ(dlg.DoModal(), 2624) << landscape;
    }
    pointdlg_test::UseScreen(m_app, false);
}

TEST_F(ExistPntDlgTest, LooksFinishedAtBothSizes)
{
    for (bool landscape : {false, true}) {
        pointdlg_test::UseScreen(m_app, landscape);
        CExistPntDlg dlg;
        dlg.SetData(L"1005", m_stored, m_new, L"1006", 1);
        AnswerNextModal(ModalScript().Run([&](CWnd* wnd) {
            EXPECT_TRUE(pointdlg_test::Shoot(wnd, landscape ? "exist_point_landscape.png" : "exist_point_portrait.png"));
        }).Press(IDCANCEL));
        EXPECT_EQ(dlg.DoModal(), 2);
    }
    pointdlg_test::UseScreen(m_app, false);
}

} // namespace
