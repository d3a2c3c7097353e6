// The area calculation dialog and the area bar on the program's frame: the
// boundary built forwards, reversed and across a gap, an arc removed in one
// step, the last segment reversed, which changes drop a solved result, the
// hinge solved and its point stored with an "SP" record, Solve refused
// below three records, the bar's pending arc points, figure segments, an
// unknown id, the done icon, and both screens at both shapes.
#include "AreaCalcDlg.h"
#include "AreaToolbar.h"
#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "DXFObject.h"
#include "DlgEditPnts.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"

#include <cmath>
#include <string>

namespace {

constexpr double kAreaTestPi = 3.14159265358979323846;

Pnt AreaPnt(const wchar_t* id, double east, double north)
{
    return Pnt(id, east, north, 100.0);
}

class AreaCalcTest : public PointsFrameTest {
protected:
    void Open(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        for (const Pnt& p : {AreaPnt(L"A", 1000, 5000), AreaPnt(L"B", 1100, 5000), AreaPnt(L"C", 1100, 5060),
                             AreaPnt(L"D", 1040, 5060), AreaPnt(L"O", 1100, 5070), AreaPnt(L"E", 1110, 5070)})
            ASSERT_EQ(m_app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
        Dlg()->ShowModeless(1);
        vl::ui::test::ProcessEvents();
    }
    CAreaCalcDlg* Dlg() { return m_app.GetAreaCalcDlg(); }
    CAreaToolbar* Bar()
    {
        return dynamic_cast<CAreaToolbar*>(m_frame->GetCreatedBarByTemplate(CAreaToolbar::IDD));
    }
    Pnt P(const wchar_t* id)
    {
        Pnt p;
        m_app.GetPnts()->LookupPoint(id)->getPnt(p);
        return p;
    }
    CString Ids()
    {
        CString ids;
        for (const structAreaRec& r : Dlg()->GetBoundary()) {
            CString one;
            one.Format(L"%s%s ", r.point.GetIdTxt().GetString(), r.kind ? L"*" : L"");
            ids += one;
        }
        ids.TrimRight();
        return ids;
    }
    // The dialog's Boundary button: the map bar collects the boundary (an
    // existing boundary is kept: the question's second answer).
    void FieldTapBoundaryButton()
    {
        if (Dlg()->HasAny())
            CPrompt::ScriptAnswer(0);
        TapAsPerson(Dlg()->GetDlgItem(IDOK));
    }
    bool Enabled(int id) { return Dlg()->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    void RenderAt(int w, int h);
};

// Segments continue from the last vertex, forwards or reversed; one that
// touches neither end is appended and the area closes across the gap; an
// arc goes in one step and comes out in one step; reversing swaps the last
// segment, arcs with their middle record.
TEST_F(AreaCalcTest, BoundaryGrowsForwardsReversedAndAcrossAGap)
{
    Open();
    if (HasFatalFailure())
        return;
    CAreaCalcDlg* dlg = Dlg();
    const Pnt a = P(L"A"), b = P(L"B"), c = P(L"C"), d = P(L"D"), o = P(L"O"), e = P(L"E");
    dlg->AddSegment(&a, &b, nullptr, 0);
    dlg->AddSegment(&b, &c, nullptr, 0);   // starts at the last vertex
    dlg->AddSegment(&d, &c, nullptr, 0);   // ends there: added reversed
    EXPECT_EQ(Ids(), CString(L"A B C D"));
    EXPECT_NEAR(dlg->ComputeArea(true), 4800.0, 1e-6);   // (100 + 60) / 2 * 60
    EXPECT_FALSE(dlg->IsAreaComputed());                  // quiet changes nothing
    // An arc about O from C... across a gap from D: the arc starts at C.
    dlg->AddSegment(&c, &e, &o, 1);
    EXPECT_EQ(Ids(), CString(L"A B C D C O* E"));
    dlg->RemoveLast();
    EXPECT_EQ(Ids(), CString(L"A B C D C"));
    dlg->RemoveLast();
    dlg->AddSegment(&c, &e, &o, 1);
    dlg->ReverseLast();
    EXPECT_EQ(Ids(), CString(L"A B C D E O* C"));
    dlg->RemoveLast();
    dlg->ReverseLast();
    EXPECT_EQ(Ids(), CString(L"A B C E D"));
    dlg->ReverseLast();
    EXPECT_EQ(Ids(), CString(L"A B C D E"));

    dlg->ComputeArea(false);
    EXPECT_TRUE(dlg->IsAreaComputed());
    const double shoelace = std::fabs((0 * 0 - 100 * 0) + (100 * 60 - 100 * 0) + (100 * 60 - 40 * 60) +
                                      (40 * 70 - 110 * 60) + (110 * 0 - 0 * 70)) /
                            2.0;
    EXPECT_NEAR(dlg->GetArea(), shoelace, 1e-6);
    CString shown;
    dlg->GetDlgItemText(CAreaCalcDlg::IDC_AREA1, shown);
    EXPECT_EQ(shown, m_app.GetUtil()->FormatArea(shoelace, 13, 13));
    dlg->GetDlgItemText(CAreaCalcDlg::IDC_AREA2, shown);
    EXPECT_EQ(shown, m_app.GetUtil()->FormatArea(shoelace, 13, 14));
    // Fewer than two records: the texts that say so.
    dlg->ClearBoundary();
    dlg->ComputeArea(false);
    dlg->GetDlgItemText(CAreaCalcDlg::IDC_AREA1, shown);
    EXPECT_EQ(shown, CString(L"Add two or more points"));
}

// The hinge solved from the adjustment page by taps: the new end where the
// analytic area puts it, stored with an "SP" record. Which changes drop
// the result and which keep it; Solve needs three records.
TEST_F(AreaCalcTest, HingeSolvedStoredAndInvalidated)
{
    Open();
    if (HasFatalFailure())
        return;
    CAreaCalcDlg* dlg = Dlg();
    const Pnt a = P(L"A"), b = P(L"B"), c = P(L"C"), d = P(L"D");
    dlg->AddSegment(&a, &b, nullptr, 0);
    dlg->ComputeArea(false);
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_ADJUST_PAGE));
    EXPECT_EQ(dlg->GetPage(), 1);
    EXPECT_FALSE(Enabled(CAreaCalcDlg::IDC_SOLVE)) << "two records have no ends to move";
    dlg->AddSegment(&b, &c, nullptr, 0);
    dlg->AddSegment(&c, &d, nullptr, 0);
    dlg->ComputeArea(false);
    EXPECT_TRUE(Enabled(CAreaCalcDlg::IDC_SOLVE));
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_HINGE));
    // The target in square metres: 4500 puts D at (1050, 5060).
    vl::test::ChooseByData(dlg, CAreaCalcDlg::IDC_TARGET_UNIT, 13);
    TypeAsPerson(dlg, CAreaCalcDlg::IDC_TARGET, L"4500");
    CPrompt::ScriptAnswer(1);
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_SOLVE));
    ASSERT_EQ(dlg->IsResultValid(), 1);
    EXPECT_NEAR(dlg->GetResult1().x, 1050.0, 1e-4);
    EXPECT_NEAR(dlg->GetResult1().y, 5060.0, 1e-4);
    ASSERT_FALSE(CPrompt::Shown().empty());
    // The notice says where the end went.
    const CString placed = CPrompt::Shown().back().message;
    EXPECT_EQ(placed.Find(L"The moving end was placed for the target area.\r\n"), 0) << CStringA(placed).GetString();
    EXPECT_NE(placed.Find(L"North: 5060.000"), -1) << CStringA(placed).GetString();
    EXPECT_NE(placed.Find(L"East: 1050.000"), -1) << CStringA(placed).GetString();
    EXPECT_TRUE(Enabled(CAreaCalcDlg::IDC_STORE));

    // Reversing the last segment and entering a direction keep the result.
    dlg->ReverseLast();
    EXPECT_EQ(dlg->IsResultValid(), 1);
    dlg->ReverseLast();
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_DIRECTION_METHOD));
    EXPECT_EQ(dlg->IsResultValid(), 0) << "a method change drops it";
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_HINGE));
    CPrompt::ScriptAnswer(1);
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_SOLVE));
    ASSERT_EQ(dlg->IsResultValid(), 1);

    // Store: the store dialog proposes the next id; its OK stores the point
    // and the raw file gets its "SP" record.
    CString storedId;
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                      .Run([&storedId](CWnd* w) {
                                          vl::ui::test::ProcessEvents();
                                          w->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
                                      })
                                      .Press(IDOK));
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_STORE));
    ASSERT_FALSE(storedId.IsEmpty());
    CgPoint* stored = m_app.GetPnts()->LookupPoint(storedId);
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), 1050.0, 1e-4);
    EXPECT_NEAR(stored->getNorthing(), 5060.0, 1e-4);
    const auto sp = RawRecords("SP");
    ASSERT_FALSE(sp.empty());
    EXPECT_EQ(sp.back().rfind("SP,PN" + vl::enc::ToUtf8(storedId.GetString()) + ",N 5060.0000,E 1050.0000", 0), 0u)
        << sp.back();

    // A target the hinge cannot reach: the failure text, no result.
    // (Below the area with the end where it stands: the end moves outwards only.)
    CWnd* target = dlg->GetDlgItem(CAreaCalcDlg::IDC_TARGET);
    target->SetWindowText(L"1000");
    dlg->SendMessage(WM_COMMAND, MAKELONG(CAreaCalcDlg::IDC_TARGET, EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(target->GetSafeHwnd()));
    EXPECT_EQ(dlg->IsResultValid(), 0) << "a new target drops the result";
    EXPECT_FALSE(Enabled(CAreaCalcDlg::IDC_STORE));
    CPrompt::ScriptAnswer(1);
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_SOLVE));
    EXPECT_EQ(dlg->IsResultValid(), 0);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"No position of the moving end gives the target area."));
    // Adding to the boundary drops a result too.
    CPrompt::ScriptAnswer(1);
    target->SetWindowText(L"4500");
    TapAsPerson(dlg->GetDlgItem(CAreaCalcDlg::IDC_SOLVE));
    ASSERT_EQ(dlg->IsResultValid(), 1);
    const Pnt e = P(L"E");
    dlg->AddSegment(&e, nullptr, nullptr, 0);
    EXPECT_EQ(dlg->IsResultValid(), 0);
}

// The bar: an arc entered by its centre waits for its end; removing the
// last element drops a waiting point; figure segments by pick (the last
// node adds nothing); an id that names no point adds nothing; the done
// icon; done brings the dialog back with the area.
TEST_F(AreaCalcTest, BarBuildsTheDialogsBoundary)
{
    Open();
    if (HasFatalFailure())
        return;
    CAreaCalcDlg* dlg = Dlg();
    FieldTapBoundaryButton();
    CAreaToolbar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(m_frame->GetCurrentMode(), CAreaToolbar::kFrameMode);
    ASSERT_TRUE(bar->IsWindowVisible());
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(bar->GetDoneIcon(), 595);
    auto pick = [&](const wchar_t* id) { bar->Notify(2382, m_app.GetPnts()->LookupPoint(id), nullptr, 2); };
    pick(L"C");
    TapAsPerson(bar->GetDlgItem(CAreaToolbar::IDC_CENTRE));
    EXPECT_EQ(bar->GetSegmentType(), 1);
    pick(L"O");
    EXPECT_EQ(bar->IsPending(), 1);
    EXPECT_EQ(bar->GetSegmentType(), 0);
    EXPECT_FALSE(bar->GetDlgItem(CAreaToolbar::IDC_CENTRE)->IsWindowEnabled());
    EXPECT_EQ(Ids(), CString(L"C"));
    pick(L"E");
    EXPECT_EQ(Ids(), CString(L"C O* E"));
    EXPECT_EQ(bar->IsPending(), 0);
    EXPECT_EQ(bar->GetDoneIcon(), 594);
    // A waiting point is dropped with the last element.
    TapAsPerson(bar->GetDlgItem(CAreaToolbar::IDC_ON_ARC));
    pick(L"D");
    EXPECT_EQ(bar->IsPending(), 1);
    TapAsPerson(bar->GetDlgItem(CAreaToolbar::IDC_REMOVE));
    EXPECT_EQ(bar->IsPending(), 0);
    EXPECT_EQ(Ids(), CString(L"C"));
    // An unknown id typed and entered: nothing, the field emptied.
    bar->GetDlgItem(CAreaToolbar::IDC_POINT)->SetWindowText(L"NOPE");
    bar->EnterPointId();
    EXPECT_EQ(Ids(), CString(L"C"));
    CString text;
    bar->GetDlgItem(CAreaToolbar::IDC_POINT)->GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    bar->GetDlgItem(CAreaToolbar::IDC_POINT)->SetWindowText(L"D");
    bar->EnterPointId();
    EXPECT_EQ(Ids(), CString(L"C D"));

    // Figure segments: a straight, then an arc through a point; the last node adds nothing.
    TapAsPerson(bar->GetDlgItem(CAreaToolbar::IDC_PICK_MODE));
    EXPECT_EQ(bar->GetPickMode(), 1);
    EXPECT_TRUE(bar->GetDlgItem(CAreaToolbar::IDC_REVERSE)->IsWindowVisible());
    EXPECT_FALSE(bar->GetDlgItem(CAreaToolbar::IDC_POINT)->IsWindowVisible());
    FigInfo figure;
    SegmentPnt* n0 = figure.Append(1040, 5060, 100, 0, 0, 0);
    SegmentPnt* n1 = figure.Append(1000, 5060, 100, 0, 0, 0);
    figure.Append(990, 5050, 100, 3, 0, 0);
    SegmentPnt* n3 = figure.Append(1000, 5040, 100, 0, 0, 0);
    n0->point.SetIdTxt(L"D");
    n1->point.SetIdTxt(L"F1");
    bar->Notify(2382, n0, nullptr, 3);
    bar->Notify(2382, n1, nullptr, 3);
    const int before = dlg->Count();
    bar->Notify(2382, n3, nullptr, 3);
    EXPECT_EQ(dlg->Count(), before);
    EXPECT_EQ(Ids(), CString(L"C D F1 *"));
    // Done: the dialog again, with the area of the boundary.
    TapAsPerson(bar->GetDlgItem(CKWToolbar::kCloseCommand));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_TRUE(dlg->IsAreaComputed());
    EXPECT_NE(m_frame->GetCurrentMode(), CAreaToolbar::kFrameMode);
}

void AreaCalcTest::RenderAt(int w, int h)
{
    const std::string shape = std::to_string(w) + "x" + std::to_string(h);
    Open(w, h);
    if (HasFatalFailure())
        return;
    CAreaCalcDlg* dlg = Dlg();
    const Pnt a = P(L"A"), b = P(L"B"), c = P(L"C"), d = P(L"D");
    dlg->AddSegment(&a, &b, nullptr, 0);
    dlg->AddSegment(&b, &c, nullptr, 0);
    dlg->AddSegment(&c, &d, nullptr, 0);
    dlg->ComputeArea(false);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotPath("area_dialog_" + shape + ".png")));
    dlg->SetPage(1);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotPath("area_adjust_hinge_" + shape + ".png")));
    dlg->SetMethod(1);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShotPath("area_adjust_direction_" + shape + ".png")));
    dlg->SetPage(0);
    FieldTapBoundaryButton();
    Bar()->LayoutNow();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("area_bar_points_" + shape + ".png")));
    Bar()->OnTogglePickMode();
    Bar()->LayoutNow();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("area_bar_figures_" + shape + ".png")));
}

TEST_F(AreaCalcTest, DialogAndBarRenderInPortrait)
{
    RenderAt(480, 640);
}

TEST_F(AreaCalcTest, DialogAndBarRenderInLandscape)
{
    RenderAt(640, 480);
}

} // namespace
