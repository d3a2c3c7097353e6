// The backsight summary: the summary lines, "N/A" for the checks it cannot
// make, the residual colours against the profile's tolerances in the
// project's unit, the circle modes, the record-leg box and its end codes,
// on both screens and in both arrangements.
#include "SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "OrientateResultDlg.h"
#include "SurveyUtility.h"

#include <cmath>

namespace {

using setupdlgtest::SetupDlgTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using ResultDlg = COrientateResultDlg;

class OrientateResultDlgTest : public SetupDlgTest {
protected:
    // STN to BS: azimuth 0, 100 m; the backsight read at circle 10 degrees.
    structSetupRec Record(const wchar_t* backsight = L"BS", double slope = 100.02)
    {
        structSetupRec record;
        COrientate& o = record.m_Orientation;
        o.SetStationPoint(P(L"STN"));
        o.SetBacksightPoint(backsight ? P(backsight) : nullptr);
        o.m_BacksightAzimuth = 0.0;
        o.m_InstrumentHeight = 1.5;
        o.m_BacksightObs = Shot{10.0, 90.0, slope, 1.5};
        o.m_AzimuthSet = o.m_HeightSet = o.m_ObservationSet = 1;
        record.m_CircleMode = structSetupRec::kCircleToAzimuth;
        m_ctrl->ComputeSetupChecks(&record);
        return record;
    }
    // Runs the summary on the record; the script's steps see the dialog.
    int Run(const structSetupRec& record, ModalScript script, structSetupRec* out = nullptr)
    {
        AnswerNextModal(std::move(script));
        ResultDlg dlg;
        dlg.SetSetupRecord(record);
        const int result = static_cast<int>(dlg.DoModal());
        if (out)
            *out = dlg.GetSetupRecord();
        return result;
    }
    // A driver that can set the horizontal circle.
    void CanSetAngle()
    {
        InstrumentModelRecord model;
        model.ModelId = 0x00010001;
        model.SetAngleCommand.Set("%R1Q,2113,2113:%f\r\n");
        Driver()->SetModelTable({model});
        Driver()->SelectModel(static_cast<int>(model.ModelId), 0);
    }
};

// Without a slope distance the distance checks are "N/A" and the elevation
// checks still show; without a backsight point all four are "N/A".
TEST_F(OrientateResultDlgTest, NotAvailableChecks)
{
    CString distance, residual, elevation, elevationResidual, summary;
    auto read = [&](CWnd* dlg) {
        distance = ItemText(dlg, ResultDlg::IDC_BACKSIGHT_DISTANCE);
        residual = ItemText(dlg, ResultDlg::IDC_DISTANCE_RESIDUAL);
        elevation = ItemText(dlg, ResultDlg::IDC_BACKSIGHT_ELEVATION);
        elevationResidual = ItemText(dlg, ResultDlg::IDC_ELEVATION_RESIDUAL);
        summary = ItemText(dlg, ResultDlg::IDC_SUMMARY);
    };
    Run(Record(L"BS", Pnt::kUnset), ModalScript().Run(read).End(IDCANCEL));
    EXPECT_EQ(distance, CString(L"N/A"));
    EXPECT_EQ(residual, CString(L"N/A"));
    EXPECT_NE(elevation, CString(L"N/A"));
    EXPECT_NE(elevationResidual, CString(L"N/A"));
    EXPECT_EQ(summary.Find(Text(ResultDlg::IDS_SLOPE)), -1) << "no distance line";

    Run(Record(nullptr), ModalScript().Run(read).End(IDCANCEL));
    for (const CString& text : {distance, residual, elevation, elevationResidual})
        EXPECT_EQ(text, CString(L"N/A"));
    EXPECT_NE(summary.Find(Text(ResultDlg::IDS_SLOPE)), -1);
}

// The distance residual's size against the distance tolerance: the profile
// keeps it in metres, the residual is a project length. Plus the tolerance
// and minus twice it both colour; in a feet project 0.02 ft is inside a
// tolerance of 0.01 m.
TEST_F(OrientateResultDlgTest, ResidualColoursAgainstTheTolerance)
{
    const double tol = 0.01;
    EXPECT_TRUE(ResultDlg::DistanceOutOfTolerance(tol, tol));
    EXPECT_TRUE(ResultDlg::DistanceOutOfTolerance(-2 * tol, tol));
    EXPECT_FALSE(ResultDlg::DistanceOutOfTolerance(0.5 * tol, tol));
    EXPECT_FALSE(ResultDlg::DistanceOutOfTolerance(-0.5 * tol, tol));
    EXPECT_FALSE(ResultDlg::DistanceOutOfTolerance(Pnt::kUnset, tol));
    // 10 seconds over 100: the residual that makes exactly that angle.
    const double tenSeconds = 100.0 * std::tan(10.0 / 206264.80624709593);
    EXPECT_TRUE(ResultDlg::ElevationOutOfTolerance(-tenSeconds, 100.0, 10.0 - 1e-6));
    EXPECT_FALSE(ResultDlg::ElevationOutOfTolerance(tenSeconds * 0.9, 100.0, 10.0));
    EXPECT_FALSE(ResultDlg::ElevationOutOfTolerance(1.0, 0.0, 10.0));

    Driver()->SetProfileTolerance(tol, 6);
    Driver()->SetProfileTolerance(10.0, 5);
    struct Row {
        int unit;
        double slope;        // BS is 100 away: the residual is slope - 100
        int alarm;
    };
    for (const Row& row : {Row{LEN_METERS, 100.0 + tol, 1}, Row{LEN_METERS, 100.0 - 2 * tol, 1},
                           Row{LEN_METERS, 100.005, 0}, Row{LEN_FEET, 100.02, 0}, Row{LEN_FEET, 99.96, 1}}) {
        m_app.GetUtil()->SetUnitLen(row.unit);
        int alarm = -1;
        Run(Record(L"BS", row.slope), ModalScript()
                                          .Run([&](CWnd* dlg) { alarm = static_cast<ResultDlg*>(dlg)->IsDistanceAlarm(); })
                                          .End(IDCANCEL));
        EXPECT_EQ(alarm, row.alarm) << row.unit << " " << row.slope;
    }
}

// An instrument that cannot set angles: circle mode 2, the list disabled,
// the circle value the measured reading. One that can: the chosen mode's
// value (mode 1 shows zero) goes back in the record on accept.
TEST_F(OrientateResultDlgTest, CircleModes)
{
    m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
    bool listEnabled = true;
    CString value;
    structSetupRec out;
    EXPECT_EQ(Run(Record(), ModalScript()
                                .Run([&](CWnd* dlg) {
                                    listEnabled = Enabled(dlg, ResultDlg::IDC_CIRCLE_MODE);
                                    value = ItemText(dlg, ResultDlg::IDC_CIRCLE_VALUE);
                                })
                                .End(IDOK),
                  &out),
              IDOK);
    EXPECT_FALSE(listEnabled);
    EXPECT_EQ(out.m_CircleMode, 2);
    EXPECT_EQ(value.Left(2), CString(L"10"));

    CanSetAngle();
    CString zero;
    EXPECT_EQ(Run(Record(), ModalScript()
                                .Run([&](CWnd* dlg) {
                                    listEnabled = Enabled(dlg, ResultDlg::IDC_CIRCLE_MODE);
                                    CWnd* list = dlg->GetDlgItem(ResultDlg::IDC_CIRCLE_MODE);
                                    list->SetFocus();
                                    vl::ui::test::PressKey(list, VK_DOWN);
                                    vl::ui::test::ProcessEvents();
                                    zero = ItemText(dlg, ResultDlg::IDC_CIRCLE_VALUE);
                                    TapItem(dlg, IDOK);
                                })
                                .Keep(),
                  &out),
              IDOK);
    EXPECT_TRUE(listEnabled);
    EXPECT_EQ(out.m_CircleMode, 1);
    EXPECT_EQ(zero.Left(1), CString(L"0"));
}

// The record-leg box follows the record only with TraverseReciprocate on and
// a forward traverse; off, it is disabled and unchecked.
TEST_F(OrientateResultDlgTest, RecordLegBox)
{
    structSetupRec record = Record();
    record.m_ForwardTraverse = 1;
    record.m_RecordTraverseLeg = 1;
    for (int reciprocate : {0, 1}) {
        m_ctrl->m_TraverseReciprocate = reciprocate;
        bool enabled = false;
        UINT checked = 9;
        Run(record, ModalScript()
                        .Run([&](CWnd* dlg) {
                            enabled = Enabled(dlg, ResultDlg::IDC_RECORD_LEG);
                            checked = dlg->IsDlgButtonChecked(ResultDlg::IDC_RECORD_LEG);
                        })
                        .End(IDCANCEL));
        EXPECT_EQ(enabled, reciprocate == 1);
        EXPECT_EQ(checked, reciprocate == 1 ? 1u : 0u);
    }
    // Unticked by a tap, the record's flag follows.
    structSetupRec out;
    Run(record, ModalScript()
                    .Run([&](CWnd* dlg) {
                        TapItem(dlg, ResultDlg::IDC_RECORD_LEG);
                        TapItem(dlg, IDOK);
                    })
                    .Keep(),
        &out);
    EXPECT_EQ(out.m_RecordTraverseLeg, 0);
    m_ctrl->m_TraverseReciprocate = 0;
}

// End codes: the first button accepts, the second cancels, the third
// measures again; in the robotic multi-set flow the third goes back to the
// occupy dialog, the fourth measures again and the first cancels after a
// confirmation.
TEST_F(OrientateResultDlgTest, EndCodesByTaps)
{
    auto tap = [](int id) { return ModalScript().Run([id](CWnd* dlg) { TapItem(dlg, id); }).Keep(); };
    EXPECT_EQ(Run(Record(), tap(IDOK)), IDOK);
    EXPECT_EQ(Run(Record(), tap(IDCANCEL)), IDCANCEL);
    EXPECT_EQ(Run(Record(), tap(ResultDlg::IDC_THIRD_BUTTON)), ResultDlg::END_MEASURE_AGAIN);

    Bar().SetMultiSetBacksight(0);
    EXPECT_EQ(Run(Record(), tap(ResultDlg::IDC_THIRD_BUTTON)), ResultDlg::END_BACK_TO_SETUP);
    EXPECT_EQ(Run(Record(), tap(ResultDlg::IDC_FOURTH_BUTTON)), ResultDlg::END_MEASURE_AGAIN);
    EXPECT_EQ(Run(Record(), tap(IDCANCEL)), IDOK) << "the second button accepts";
    CPrompt::ScriptAnswer(1);
    EXPECT_EQ(Run(Record(), tap(IDOK)), IDCANCEL);
    EXPECT_EQ(LastPrompt(), Text(ResultDlg::IDS_CANCEL_MULTISET));
    Bar().SetMultiSetBacksight(-1);
}

TEST_F(OrientateResultDlgTest, LooksFinishedOnBothScreens)
{
    m_app.GetUtil()->SetUnitAng(ANG_DMS);
    Driver()->SetProfileTolerance(0.01, 6);
    CanSetAngle();
    struct Case {
        int cx, cy, multiSet;
        const char* name;
    };
    for (const Case& c : {Case{480, 640, -1, "summary_480x640"}, Case{640, 480, -1, "summary_640x480"},
                          Case{480, 640, 0, "summary_multiset_480x640"},
                          Case{640, 480, 0, "summary_multiset_640x480"}}) {
        SCOPED_TRACE(c.name);
        Screen(c.cx, c.cy);
        Bar().SetMultiSetBacksight(c.multiSet);
        vl::ui::test::ClearModalLog();
        Run(Record(L"BS", 100.034), ModalScript()
                                        .Run([&](CWnd* dlg) {
                                            vl::ui::test::ProcessEvents();
                                            EXPECT_TRUE(vl::ui::RenderToPng(
                                                dlg, ShotFolder() + "/" + c.name + ".png"));
                                        })
                                        .End(IDCANCEL));
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  c.cx > c.cy ? ResultDlg::IDD_LANDSCAPE : ResultDlg::IDD_PORTRAIT);
    }
    Bar().SetMultiSetBacksight(-1);
}

} // namespace
