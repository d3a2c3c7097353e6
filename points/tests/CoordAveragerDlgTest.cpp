// The averaging dialog driven by taps: rows left out and taken back, the
// labels and title following the mean, OK refused without a mean, the
// weighting choice only for GNSS-only entries, and both templates rendered.
#include "RawReplayTestSupport.h"

#include "CoordAvCollectionManager.h"
#include "CoordAveragerDlg.h"
#include "GridCtrl.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Each test builds an averaging entry on the stack, hands it to the dialog, queues a ModalScript
// with AnswerNextModal and only then calls DoModal. The script's steps run while DoModal is
// active, so their lambdas read and change the same entry and dialog the test body holds by
// reference. Results that outlast the dialog are checked after DoModal returns.
class CoordAveragerDlgTest : public RawReplayTest {
protected:
    void SetUp() override
    {
        RawReplayTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the set-up would go on regardless.
        if (HasFatalFailure())
            return;
        WriteRaw({});
        m_dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(m_dir);
    }

    // Taps row r of the dialog's grid.
    static void TapRow(CWnd* w, int r)
    {
        vl::ui::test::ProcessEvents();
        CGridCtrl& grid = static_cast<CCoordAveragerDlg*>(w)->GetGrid();
        CRect cell;
        // A failure here leaves TapRow only; the calling script step carries on without the tap.
        ASSERT_TRUE(grid.GetCellRect(r, 2, &cell));
        vl::ui::test::Tap(&grid, POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        vl::ui::test::ProcessEvents();
    }
    static CString Label(CWnd* w, int id)
    {
        CString text;
        w->GetDlgItemText(id, text);
        return text;
    }

    std::string m_dir;
};

TEST_F(CoordAveragerDlgTest, TapsLeaveObservationsOutAndOkNeedsAMean)
{
    m_app.SetScreenSize(480, 640);
    vl::ui::SetScreenSize(480, 640);
    // Northing 11, easting 21 and elevation 2 are exactly the mean of the two observations below,
    // so the title starts without its mark.
    CgPoint* p = Add(L"1", 11.0, 21.0, 2.0);
    CCoordAverager entry;
    entry.SetPoint(p);
    // Pnt takes easting before northing: this observation is N 10, E 20. Both observations carry
    // id 1 but differ in coordinates; an equal point value would add no second one.
    entry.AddObservation(Pnt(L"1", 20.0, 10.0, 1.0), 1, AVG_SOURCE_TS, L"2015-03-02T10:11:12");
    entry.AddObservation(Pnt(L"1", 22.0, 12.0, 3.0), 1, AVG_SOURCE_GNSS, L"2015-03-02T10:12:00")
        ->SetGnssDetails(1.23, 11, 0.012, 0.015, 0.021, L"RTK fixed");

    CCoordAveragerDlg dialog;
    dialog.SetAverager(&entry);
    const CString title = CString(CLoadStr(CCoordAveragerDlg::IDS_TITLE)) + L" 1";
    // Queued before DoModal because the refusal prompt appears while the dialog is still running.
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(
        ModalScript()
            .Run([&](CWnd* w) {
                CGridCtrl& grid = dialog.GetGrid();
                EXPECT_EQ(w->GetSafeHwnd(), dialog.GetSafeHwnd());
                EXPECT_EQ(grid.GetColumnCount(), 12);
                // The heading plus two observations.
                EXPECT_EQ(grid.GetRowCount(), 3);
                EXPECT_EQ(grid.GetItemText(2, 5), CString(L"GNSS"));
                EXPECT_EQ(grid.GetItemText(2, 7), CString(L"11"));
                EXPECT_EQ(grid.GetItemText(2, 6), CString(L"1.23"));
                // The total station observation was given no GNSS details, so its cell stays
                // empty.
                EXPECT_EQ(grid.GetItemText(1, 6), CString());
                // Mixed sources: the standard mean only.
                EXPECT_FALSE(w->GetDlgItem(CCoordAveragerDlg::IDC_WEIGHTED)->IsWindowEnabled());
                // (10 + 12) / 2 = 11.
                EXPECT_EQ(Label(w, CCoordAveragerDlg::IDC_MEAN_N),
                          CString(CLoadStr(CCoordAveragerDlg::IDS_MEAN_N)) + L"11.000m");
                // Elevations 1 and 3 lie 1 either side of their mean 2. The squares are divided by
                // the count, sqrt(2 / 2) = 1; dividing by count minus one would show 1.414.
                EXPECT_EQ(Label(w, CCoordAveragerDlg::IDC_SD_Z),
                          CString(CLoadStr(CCoordAveragerDlg::IDS_SD_Z)) + L"1.000m");
                // The stored point is the mean: no mark.
                EXPECT_EQ(dialog.GetTitle(), title);
                EXPECT_TRUE(vl::ui::RenderToPng(w, m_dir + "/averaging_480x640.png"));

                // Leaving the first observation out moves the mean.
                TapRow(w, 1);
                EXPECT_EQ(entry.IsObservationUsed(0), 0);
                EXPECT_EQ(grid.GetItemText(1, 2), CString());
                // Only N 12 is left. The stored point still has N 11, which brings the mark into
                // the title.
                EXPECT_EQ(Label(w, CCoordAveragerDlg::IDC_MEAN_N),
                          CString(CLoadStr(CCoordAveragerDlg::IDS_MEAN_N)) + L"12.000m");
                EXPECT_EQ(dialog.GetTitle(), L"* " + title);
                // Leaving both out empties the values; OK is refused.
                TapRow(w, 2);
                // Without a mean the label keeps its caption alone, with no number after it.
                EXPECT_EQ(Label(w, CCoordAveragerDlg::IDC_MEAN_N), CString(CLoadStr(CCoordAveragerDlg::IDS_MEAN_N)));
                EXPECT_EQ(grid.GetItemText(2, 2), CString());
            })
            .Press(IDOK)
            .Run([&](CWnd* w) {
                // The second press of a button would add to this list, so exactly one message
                // shows that OK was refused once and the dialog stayed open for the next step.
                ASSERT_EQ(CPrompt::Shown().size(), 1u);
                EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CCoordAveragerDlg::IDS_NO_MEAN)));
                // Taking one observation back gives a mean again, which the third button needs.
                TapRow(w, 1);
                EXPECT_EQ(entry.IsObservationUsed(0), 1);
            })
            .Press(CKWDialog::IDC_THIRD_BUTTON));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    int weighted = -1;
    // DoModal returns IDOK for the third button as well as for OK; GetResult tells them apart, 1
    // here and 0 after a plain OK. Starting weighted at -1 proves that the call fills it.
    EXPECT_EQ(dialog.GetResult(&weighted), 1);
    EXPECT_EQ(weighted, 0);
}

TEST_F(CoordAveragerDlgTest, GnssEntryOffersWeightingAndLandscapeLayout)
{
    m_app.SetScreenSize(640, 480);
    vl::ui::SetScreenSize(640, 480);
    CgPoint* p = Add(L"1", 10.0, 20.0, 1.0);
    CCoordAverager entry;
    entry.SetPoint(p);
    // The weighted method counts only while every observation is a GNSS one, so both below use
    // that source.
    entry.SetMethod(1);
    entry.AddObservation(Pnt(L"1", 20.0, 10.0, 1.0), 1, AVG_SOURCE_GNSS, L"2015-03-02T10:11:12")
        ->SetGnssDetails(1.1, 9, 0.01, 0.01, 0.01, L"RTK fixed");
    // Deviations 0.01 and 0.02 give inverse weights 100 and 50. Northing becomes 10 * 2/3 + 13 *
    // 1/3 = 11; weights by inverse square would give 10.6.
    entry.AddObservation(Pnt(L"1", 23.0, 13.0, 4.0), 1, AVG_SOURCE_GNSS, L"2015-03-02T10:15:00")
        ->SetGnssDetails(1.9, 7, 0.02, 0.02, 0.02, L"RTK float");

    CCoordAveragerDlg dialog;
    dialog.SetAverager(&entry);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            EXPECT_EQ(dialog.GetTemplateId(), static_cast<UINT>(CCoordAveragerDlg::IDD_LANDSCAPE));
                            EXPECT_TRUE(w->GetDlgItem(CCoordAveragerDlg::IDC_WEIGHTED)->IsWindowEnabled());
                            // Weighted: 2/3 and 1/3.
                            EXPECT_EQ(Label(w, CCoordAveragerDlg::IDC_MEAN_N),
                                      CString(CLoadStr(CCoordAveragerDlg::IDS_MEAN_N)) + L"11.000m");
                            EXPECT_TRUE(vl::ui::RenderToPng(w, m_dir + "/averaging_640x480.png"));
                        })
                        .Check(CCoordAveragerDlg::IDC_WEIGHTED, BST_UNCHECKED)
                        .Run([&](CWnd* w) {
                            // Unchecking the box changes the entry at once, before OK, and the
                            // label follows with the plain mean (10 + 13) / 2 = 11.5.
                            EXPECT_EQ(entry.m_Method, 0);
                            EXPECT_EQ(Label(w, CCoordAveragerDlg::IDC_MEAN_N),
                                      CString(CLoadStr(CCoordAveragerDlg::IDS_MEAN_N)) + L"11.500m");
                        })
                        .Press(IDOK));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    int weighted = -1;
    EXPECT_EQ(dialog.GetResult(&weighted), 0);
    EXPECT_EQ(weighted, 0);

    // Without a point: point ids and descriptions, no weighting, OK and Cancel.
    m_app.SetScreenSize(480, 640);
    vl::ui::SetScreenSize(480, 640);
    // SetPoint is left out on purpose: the missing point is what switches the dialog to its
    // five-column form.
    CCoordAverager set;
    Pnt a(L"A1", 20.0, 10.0, 1.0);
    a.SetDesc(L"fence");
    set.AddObservation(a, 1, AVG_SOURCE_USER, L"");
    set.AddObservation(Pnt(L"B2", 22.0, 12.0, 3.0), 1, AVG_SOURCE_USER, L"");
    CCoordAveragerDlg plain;
    plain.SetAverager(&set);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            CGridCtrl& grid = plain.GetGrid();
                            EXPECT_EQ(grid.GetColumnCount(), 5);
                            EXPECT_EQ(grid.GetItemText(1, 1), CString(L"A1"));
                            EXPECT_EQ(grid.GetItemText(1, 4), CString(L"fence"));
                            // Hidden here, whereas an entry with a point and mixed sources shows
                            // the choice disabled.
                            EXPECT_FALSE(w->GetDlgItem(CCoordAveragerDlg::IDC_WEIGHTED)->IsWindowVisible());
                            // With no point there is neither an id to append nor stored
                            // coordinates to compare, so the title is the bare text.
                            EXPECT_EQ(plain.GetTitle(), CString(CLoadStr(CCoordAveragerDlg::IDS_TITLE)));
                            EXPECT_TRUE(vl::ui::RenderToPng(w, m_dir + "/averaging_set_480x640.png"));
                        })
                        .Press(IDOK));
    EXPECT_EQ(plain.DoModal(), IDOK);
}

} // namespace
