// The manual observation dialog: the first entry of the run, the remembered
// observation that starts the next one, the angles-only entry, typed values
// read in the project's units when a box is left, and the dialog on both
// screens, driven by taps and keys.
#include "DlgManualShot.h"

#include "LoadStr.h"
#include "MeasureDialogInput.h"
#include "MeasureDialogTest.h"
#include "SurveyUtility.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

class DlgManualShotTest : public MeasureDialogTest {
protected:
    void SetUp() override
    {
        MeasureDialogTest::SetUp();
        CDlgManualShot::ForgetObservation();
    }
    void TearDown() override
    {
        CDlgManualShot::ForgetObservation();
        MeasureDialogTest::TearDown();
    }
    struct Seen {
        CString hz, v, slope;
        BOOL slopeEnabled = FALSE;
    };
    static Seen MsLook(CWnd* dlg)
    {
        vl::ui::test::ProcessEvents();
        Seen seen;
        dlg->GetDlgItemText(CDlgManualShot::IDC_HZ, seen.hz);
        dlg->GetDlgItemText(CDlgManualShot::IDC_V, seen.v);
        dlg->GetDlgItemText(CDlgManualShot::IDC_SLOPE, seen.slope);
        seen.slopeEnabled = dlg->GetDlgItem(CDlgManualShot::IDC_SLOPE)->IsWindowEnabled();
        return seen;
    }
    CString Angle(double degrees) { return m_app.GetUtil()->FormatAngle(degrees, 1, 0, 0, -1); }
    CString Dist(double value) { return m_app.GetUtil()->FormatDistance(value, DistanceFormat {}); }
};

} // namespace

// First use in the run: 0 and 90 with a distance of 0. Typed values are
// read in the project's units (degrees-minutes-seconds here) and shown
// back formatted when the box is left; OK remembers them, and the next
// entry starts from them.
TEST_F(DlgManualShotTest, FirstUseThenTheLastEntry)
{
    m_app.GetUtil()->SetUnitAng(ANG_DMS);
    Seen first, afterLeaving, next;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        first = MsLook(dlg);
        MeasureTypeItem(dlg, CDlgManualShot::IDC_HZ, L"123.4530");
        MeasureTapItem(dlg, CDlgManualShot::IDC_V);
        afterLeaving = MsLook(dlg);
        MeasureTypeItem(dlg, CDlgManualShot::IDC_V, L"88");
        MeasureTypeItem(dlg, CDlgManualShot::IDC_SLOPE, L"42.5");
        MeasureTapItem(dlg, IDOK);
    }));
    CDlgManualShot dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(first.hz, Angle(0.0));
    EXPECT_EQ(first.v, Angle(90.0));
    EXPECT_EQ(first.slope, Dist(0.0));
    EXPECT_TRUE(first.slopeEnabled);
    EXPECT_EQ(afterLeaving.hz, Angle(123.0 + 45.0 / 60.0 + 30.0 / 3600.0));
    EXPECT_NEAR(dialog.GetHz(), 123.0 + 45.0 / 60.0 + 30.0 / 3600.0, 1e-9);
    EXPECT_NEAR(dialog.GetV(), 88.0, 1e-9);
    EXPECT_NEAR(dialog.GetSlope(), 42.5, 1e-9);

    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) { next = MsLook(dlg); }).End(IDCANCEL));
    CDlgManualShot again;
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(next.hz, afterLeaving.hz);
    EXPECT_EQ(next.v, Angle(88.0));
    EXPECT_EQ(next.slope, Dist(42.5));
}

// An observation offered by the caller starts the entry only when all of it
// is set; an angles-only entry has no distance (box empty and disabled),
// remembers none, and the next distance entry starts empty.
TEST_F(DlgManualShotTest, OfferedObservationsAndAnglesOnly)
{
    CDlgManualShot::RememberObservation(10.0, 80.0, 25.0);
    CDlgManualShot::RememberObservation(11.0, -99999999.0, 26.0);
    Seen offered, anglesOnly, distanceAfter;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) { offered = MsLook(dlg); }).End(IDCANCEL));
    CDlgManualShot first;
    first.DoModal();
    EXPECT_EQ(offered.hz, Angle(10.0));
    EXPECT_EQ(offered.slope, Dist(25.0));

    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        anglesOnly = MsLook(dlg);
        MeasureTypeItem(dlg, CDlgManualShot::IDC_V, L"95");
        MeasureTapItem(dlg, IDOK);
    }));
    CDlgManualShot angles;
    angles.SetMode(CDlgManualShot::kModeAngles);
    ASSERT_EQ(angles.DoModal(), IDOK);
    EXPECT_TRUE(anglesOnly.slope.IsEmpty());
    EXPECT_FALSE(anglesOnly.slopeEnabled);
    EXPECT_EQ(angles.GetSlope(), -99999999.0);
    EXPECT_DOUBLE_EQ(angles.GetV(), 95.0);
    EXPECT_EQ(CDlgManualShot::RememberedObservation().m_SlopeDist, -99999999.0);

    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) { distanceAfter = MsLook(dlg); }).End(IDCANCEL));
    CDlgManualShot distance;
    distance.DoModal();
    EXPECT_TRUE(distanceAfter.slope.IsEmpty());
    EXPECT_TRUE(distanceAfter.slopeEnabled);
}

// Both screens: the landscape template on a wide one; the distance label
// names the length unit.
TEST_F(DlgManualShotTest, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/screenshots";
    fs::create_directories(folder);
    struct Screenshot {
        int cx, cy;
        UINT templateId;
        const char* suffix;
    };
    for (const Screenshot& s : {Screenshot{480, 640, CDlgManualShot::IDD, "480x640"},
                                Screenshot{640, 480, CDlgManualShot::IDD_LANDSCAPE, "640x480"}}) {
        Screen(s.cx, s.cy);
        vl::ui::test::ClearModalLog();
        CString label;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            MeasureTypeItem(dlg, CDlgManualShot::IDC_HZ, L"45.3015");
            MeasureTypeItem(dlg, CDlgManualShot::IDC_V, L"92.15");
            MeasureTypeItem(dlg, CDlgManualShot::IDC_SLOPE, L"18.25");
            MeasureTapItem(dlg, CDlgManualShot::IDC_HZ);
            dlg->GetDlgItemText(CDlgManualShot::IDC_SLOPE_LABEL, label);
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/manual_shot_" + s.suffix + ".png"));
        }).End(IDCANCEL));
        CDlgManualShot dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, s.templateId);
        EXPECT_EQ(label, CString(L"Slope distance (m):"));
    }
}
