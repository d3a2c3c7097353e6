// The manual distance dialog without a rangefinder: the starting entry, an
// entry with a unit or arithmetic read and shown back in the project's
// format, the kind choices (the horizontal one alone where the caller hides
// the slope), an entry that does not read, a reading nobody waits for, and
// the dialog on both screens. (The rangefinder's reading ending the dialog
// runs against the simulator.)
#include "ManualDistanceDlg.h"

#include "LoadStr.h"
#include "MeasureDialogInput.h"
#include "MeasureDialogTest.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

class ManualDistanceDlgTest : public MeasureDialogTest {
protected:
    CString Dist(double value) { return m_app.GetUtil()->FormatDistance(value, DistanceFormat {}); }
    static CString MdText(CWnd* dlg)
    {
        CString text;
        dlg->GetDlgItemText(CManualDistanceDlg::IDC_DISTANCE, text);
        return text;
    }
};

} // namespace

// Typed entries, read when the box is left and shown back in the project's
// format; the kind follows the tapped choice.
TEST_F(ManualDistanceDlgTest, TypedEntriesAndKinds)
{
    const struct {
        const wchar_t* typed;
        int kindButton;
        double distance;
        int kind;
    } cases[] = {
        {L"12.5", CManualDistanceDlg::IDC_SLOPE, 12.5, CManualDistanceDlg::kSlope},
        {L"100ft", CManualDistanceDlg::IDC_HORIZONTAL, 30.48, CManualDistanceDlg::kHorizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.typed).GetString());
        CString start, shown;
        int startSel = -1, endSel = -1;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            start = MdText(dlg);
            static_cast<CEdit*>(dlg->GetDlgItem(CManualDistanceDlg::IDC_DISTANCE))->GetSel(startSel, endSel);
            MeasureTypeItem(dlg, CManualDistanceDlg::IDC_DISTANCE, c.typed);
            MeasureTapItem(dlg, c.kindButton);
            shown = MdText(dlg);
            MeasureTapItem(dlg, IDOK);
        }));
        CManualDistanceDlg dialog;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(start, Dist(0.0));
        EXPECT_EQ(startSel, 0);
        EXPECT_EQ(endSel, start.GetLength());
        EXPECT_EQ(shown, Dist(c.distance));
        EXPECT_NEAR(dialog.GetDistance(), c.distance, 1e-9);
        EXPECT_EQ(dialog.GetDistanceKind(), c.kind);
        EXPECT_EQ(dialog.IsWaiting(), 0);
    }
}

// The caller's title, kind and hidden slope choice (a horizontal distance
// only); a "T2_Message" nobody waits for changes nothing; an entry that
// does not read brings the parser's message and the box shows the distance
// it had.
TEST_F(ManualDistanceDlgTest, HorizontalOnlyAndEntriesThatDoNotCount)
{
    BOOL slopeShown = TRUE, horizontalChecked = FALSE, openAfterReading = FALSE;
    CString title, afterBad;
    std::size_t prompts = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            title = static_cast<CKWDialog*>(dlg)->GetTitle();
                            slopeShown = dlg->GetDlgItem(CManualDistanceDlg::IDC_SLOPE)->IsWindowVisible();
                            horizontalChecked = dlg->IsDlgButtonChecked(CManualDistanceDlg::IDC_HORIZONTAL);
                            MeasureTypeItem(dlg, CManualDistanceDlg::IDC_DISTANCE, L"7.5");
                            MeasureTapItem(dlg, CManualDistanceDlg::IDC_HORIZONTAL);
                            static const UINT reading = RegisterWindowMessage(L"T2_Message");
                            dlg->PostMessage(reading, 0, 0);
                            vl::ui::test::ProcessEvents();
                            openAfterReading = dlg->IsWindowVisible();
                            const std::size_t before = CPrompt::Shown().size();
                            MeasureTypeItem(dlg, CManualDistanceDlg::IDC_DISTANCE, L"far");
                            MeasureTapItem(dlg, CManualDistanceDlg::IDC_HORIZONTAL);
                            prompts = CPrompt::Shown().size() - before;
                            afterBad = MdText(dlg);
                            MeasureTapItem(dlg, IDOK);
                        })
                        .Keep());
    CManualDistanceDlg dialog;
    dialog.SetCaption(L"Trilateration distance");
    dialog.SetDistanceKind(CManualDistanceDlg::kHorizontal);
    dialog.SetShowSlope(0);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(title, CString(L"Trilateration distance"));
    EXPECT_FALSE(slopeShown);
    EXPECT_TRUE(horizontalChecked);
    EXPECT_TRUE(openAfterReading);
    EXPECT_EQ(prompts, 1u);
    EXPECT_EQ(afterBad, Dist(7.5));
    EXPECT_DOUBLE_EQ(dialog.GetDistance(), 7.5);
    EXPECT_EQ(dialog.GetDistanceKind(), CManualDistanceDlg::kHorizontal);
}

TEST_F(ManualDistanceDlgTest, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(folder);
    for (const auto& screen : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(screen.first, screen.second);
        vl::ui::test::ClearModalLog();
        const std::string size = std::to_string(screen.first) + "x" + std::to_string(screen.second);
        CString title;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* dlg) {
                                vl::ui::test::ProcessEvents();
                                title = static_cast<CKWDialog*>(dlg)->GetTitle();
                                MeasureTypeItem(dlg, CManualDistanceDlg::IDC_DISTANCE, L"23.456");
                                MeasureTapItem(dlg, CManualDistanceDlg::IDC_HORIZONTAL);
                                EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/manual_distance_" + size + ".png"));
                            })
                            .End(IDCANCEL));
        CManualDistanceDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(title, CString(CLoadStr(CManualDistanceDlg::IDS_TITLE)));
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  screen.first > screen.second ? CManualDistanceDlg::IDD_LANDSCAPE : CManualDistanceDlg::IDD);
    }
}
