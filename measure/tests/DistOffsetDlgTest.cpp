// The distance offset dialog: the signs the direction buttons and the
// reference give, typed negatives kept as magnitudes, the values carried to
// the next point through the driver, the reset buttons, the offsets applied
// to sights straight up and down, and the dialog on both screens.
#include "DistOffsetDlg.h"

#include "CeButtonST.h"
#include "LoadStr.h"
#include "MeasureDialogInput.h"
#include "MeasureDialogTest.h"
#include "MeasureUiServices.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

class DofTestApp : public CFoundationTestApp {
public:
    T2* GetT2() override { return m_Driver; }
    T2* m_Driver = nullptr;
};

class DofSettingsCounter : public CMeasureUiServices {
public:
    void SaveProgramSettings() override { ++saves; }
    int saves = 0;
};

class DistOffsetDlgTest : public ScreenDialogTest<DofTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<DofTestApp>::SetUp();
        m_app.m_Driver = &m_driver;
    }
    CString Dist(double value) { return m_app.GetUtil()->FormatDistance(value, DistanceFormat {}); }
    T2 m_driver;
    DofSettingsCounter m_settings;
    ScopedServices<CMeasureUiServices> m_installed{&m_settings};
};

} // namespace

// The sign of each offset: its direction button, and seen from the target
// the along-line and across offsets turn round once more.
TEST(DistOffsetSigns, DirectionsAndReference)
{
    const struct {
        int positive[3];
        int reference;
        double want[3];
    } cases[] = {
        {{1, 1, 1}, 1, {2.0, 3.0, 4.0}},
        {{0, 0, 0}, 1, {-2.0, -3.0, -4.0}},
        {{1, 1, 1}, 0, {-2.0, -3.0, 4.0}},
        {{0, 1, 0}, 0, {2.0, -3.0, -4.0}},
    };
    const double magnitude[3] = {2.0, 3.0, 4.0};
    for (const auto& c : cases) {
        double out[3];
        CDistOffsetDlg::SignOffsets(magnitude, c.positive, c.reference, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(out[i], c.want[i]) << "reference " << c.reference << " offset " << i;
    }
}

// Sights straight up and down still take offsets that move the point off
// the vertical; without any along or across offset there is no direction
// left, and the shot is refused.
TEST_F(DistOffsetDlgTest, SightsStraightUpAndDown)
{
    const struct {
        double zenith, along, across, vertical;
        int ok;
        double wantV, wantSd;
    } cases[] = {
        {0.0, 2.0, 0.0, 1.0, 1, std::atan2(2.0, 11.0) * 180.0 / M_PI, std::sqrt(125.0)},
        {180.0, 2.0, 0.0, 1.0, 1, 180.0 - std::atan2(2.0, 9.0) * 180.0 / M_PI, std::sqrt(85.0)},
        {0.0, 0.0, 0.0, 1.0, 0, 0.0, 10.0},
        {180.0, 0.0, 0.0, -1.0, 0, 180.0, 10.0},
    };
    CT2DialogBar bar;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zenith);
        Shot shot;
        shot.m_HzAngle = 30.0;
        shot.m_VAngle = c.zenith;
        shot.m_SlopeDist = 10.0;
        EXPECT_EQ(bar.ApplyDistanceOffsets(shot, c.along, c.across, c.vertical), c.ok);
        EXPECT_NEAR(shot.m_HzAngle, 30.0, 1e-9);
        EXPECT_NEAR(shot.m_VAngle, c.wantV, 1e-9);
        EXPECT_NEAR(shot.m_SlopeDist, c.wantSd, 1e-9);
    }
}

// By taps: a typed negative offset becomes its magnitude; the along-line
// direction turned to "Back" and the reference to the target give the
// signs at OK; the driver keeps them and the next point's dialog starts
// from the magnitudes and flags; Reset empties only its own box and
// selects it; Cancel changes nothing. Each screen is rendered.
TEST_F(DistOffsetDlgTest, TypedTurnedKeptAndReset)
{
    const std::string folder = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(folder);
    CString shownAlong;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        MeasureTypeItem(dlg, CDistOffsetDlg::IDC_ALONG, L"-2.5");
        MeasureTapItem(dlg, CDistOffsetDlg::IDC_ACROSS);
        shownAlong = MeasureItemText(dlg, CDistOffsetDlg::IDC_ALONG);
        MeasureTypeItem(dlg, CDistOffsetDlg::IDC_ACROSS, L"1.2");
        MeasureTypeItem(dlg, CDistOffsetDlg::IDC_VERTICAL, L"-0.3");
        // A tap that leaves the focus in the box still takes the typing.
        CWnd* down = dlg->GetDlgItem(CDistOffsetDlg::IDC_DIR_VERTICAL);
        CRect rc;
        down->GetClientRect(&rc);
        vl::ui::test::Tap(down, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
        MeasureTapItem(dlg, CDistOffsetDlg::IDC_DIR_ALONG);
        MeasureTapItem(dlg, CDistOffsetDlg::IDC_FROM_TARGET);
        MeasureTapItem(dlg, IDOK);
    }));
    {
        CDistOffsetDlg dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shownAlong, Dist(2.5));
        // Back, seen from the target: forward again; right seen from the
        // target: left; down stays down.
        EXPECT_DOUBLE_EQ(dialog.GetAlong(), 2.5);
        EXPECT_DOUBLE_EQ(dialog.GetAcross(), -1.2);
        EXPECT_DOUBLE_EQ(dialog.GetVertical(), -0.3);
    }
    EXPECT_EQ(m_driver.GetDistOffsetReference(), 0);
    EXPECT_EQ(m_driver.GetDistOffsets().AlongPositive, 0);
    EXPECT_EQ(m_driver.GetDistOffsets().VerticalPositive, 0);
    EXPECT_EQ(m_settings.saves, 1);

    for (const auto& screen : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(screen.first, screen.second);
        const std::string size = std::to_string(screen.first) + "x" + std::to_string(screen.second);
        CString along, across, vertical, alongDirection, verticalDirection, afterReset, selected;
        BOOL fromTarget = FALSE;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                vl::ui::test::ProcessEvents();
                                along = MeasureItemText(dlg, CDistOffsetDlg::IDC_ALONG);
                                across = MeasureItemText(dlg, CDistOffsetDlg::IDC_ACROSS);
                                vertical = MeasureItemText(dlg, CDistOffsetDlg::IDC_VERTICAL);
                                alongDirection = MeasureItemText(dlg, CDistOffsetDlg::IDC_DIR_ALONG);
                                verticalDirection = MeasureItemText(dlg, CDistOffsetDlg::IDC_DIR_VERTICAL);
                                auto* target = dynamic_cast<CCeButtonST*>(dlg->GetDlgItem(CDistOffsetDlg::IDC_FROM_TARGET));
                                fromTarget = target && target->GetCheck() == BST_CHECKED;
                                EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/distance_offset_" + size + ".png"));
                                MeasureTapItem(dlg, CDistOffsetDlg::IDC_RESET_ACROSS);
                                afterReset = MeasureItemText(dlg, CDistOffsetDlg::IDC_ALONG) + L"|" +
                                             MeasureItemText(dlg, CDistOffsetDlg::IDC_ACROSS) + L"|" +
                                             MeasureItemText(dlg, CDistOffsetDlg::IDC_VERTICAL);
                                int start = 0, end = 0;
                                static_cast<CEdit*>(dlg->GetDlgItem(CDistOffsetDlg::IDC_ACROSS))->GetSel(start, end);
                                selected.Format(L"%d-%d", start, end);
                            })
                            .End(IDCANCEL));
        CDistOffsetDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(along, Dist(2.5));
        EXPECT_EQ(across, Dist(1.2));
        EXPECT_EQ(vertical, Dist(0.3));
        EXPECT_EQ(alongDirection, CString(CLoadStr(20970)));
        EXPECT_EQ(verticalDirection, CString(CLoadStr(20972)));
        EXPECT_TRUE(fromTarget);
        EXPECT_EQ(afterReset, Dist(2.5) + L"|" + Dist(0.0) + L"|" + Dist(0.3));
        CString whole;
        whole.Format(L"0-%d", Dist(0.0).GetLength());
        EXPECT_EQ(selected, whole);
    }
    EXPECT_DOUBLE_EQ(m_driver.GetDistOffsets().Across, -1.2) << "Cancel changed the kept offsets";
    EXPECT_EQ(m_settings.saves, 1);
}
