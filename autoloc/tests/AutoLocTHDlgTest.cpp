// The laser-dot offset dialog: its two faces, the search box that only a
// run without a preset uses, heights shown in the project's unit and kept
// in metres, a height that does not read keeping the dialog open, and
// Cancel leaving the caller's presets.
#include "../../points/tests/PointDlgShots.h"
#include "../../points/tests/PointsTestApp.h"
#include "AutoLocTHDlg.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"

#include <gtest/gtest.h>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Length unit code handed to SetUnitLen; under it 0.25 m is shown as 0.820'.
constexpr int kFeet = 2;

// Each test scripts the modal dialog through RunWith and copies what it needs into locals, because
// the window can be read only while the script's steps run.
class AutoLocTHDlgTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before the app is used.
        if (HasFatalFailure())
            return;
        pointdlg_test::UseScreen(m_app, false);
        // Under the default units a typed 0.3 is taken as 0.3 m; a test that wants feet switches
        // after this.
        m_app.GetUtil()->SetDefaultUnits();
    }
    // Runs the dialog on the presets with the steps: what Run answered.
    int RunWith(CTH_Data& presets, int mode, ModalScript steps)
    {
        // The script must be queued before Run, which does not return until the dialog is ended.
        AnswerNextModal(std::move(steps));
        return CAutoLocTHDlg::Run(&presets, mode);
    }
    static CString Item(CWnd* w, int id)
    {
        CString text;
        w->GetDlgItemText(id, text);
        return text;
    }

    CPointsTestApp m_app;
};

TEST_F(AutoLocTHDlgTest, TwoFacesAndTheSearchBoxOnlyWithoutAPreset)
{
    CTH_Data presets;
    presets.SetSelection(2);
    CString title, box, explanation;
    // -1 is neither answer, so a step that never ran fails the checks below.
    int boxEnabled = -1, boxChecked = -1, enabledAfterNone = -1;
    EXPECT_EQ(RunWith(presets, CAutoLocTHDlg::kInaccessiblePoint, ModalScript().Run([&](CWnd* w) {
                  auto* dlg = static_cast<CAutoLocTHDlg*>(w);
                  title = dlg->GetTitle();
                  box = Item(w, CAutoLocTHDlg::IDC_ENABLED);
                  boxEnabled = w->GetDlgItem(CAutoLocTHDlg::IDC_ENABLED)->IsWindowEnabled();
                  boxChecked = static_cast<int>(w->IsDlgButtonChecked(CAutoLocTHDlg::IDC_ENABLED));
                  EXPECT_TRUE(pointdlg_test::Shoot(w, "autoloc_inaccessible_480x640.png"));
                  // Choosing no preset must switch the box on at once, in the same open dialog.
                  pointdlg_test::TapItem(w, CAutoLocTHDlg::IDC_NONE);
                  enabledAfterNone = w->GetDlgItem(CAutoLocTHDlg::IDC_ENABLED)->IsWindowEnabled();
              }).End(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(title, CString(CLoadStr(15571)));
    EXPECT_EQ(box, CString(CLoadStr(15590)));
    EXPECT_EQ(boxEnabled, 0) << "preset 2 chosen: the search box is off";
    EXPECT_EQ(boxChecked, 1) << "but keeps its state";
    EXPECT_EQ(enabledAfterNone, 1);

    pointdlg_test::UseScreen(m_app, true);
    RunWith(presets, CAutoLocTHDlg::kLaserDotOffset, ModalScript().Run([&](CWnd* w) {
        title = static_cast<CAutoLocTHDlg*>(w)->GetTitle();
        explanation = Item(w, CAutoLocTHDlg::IDC_EXPLANATION);
        EXPECT_TRUE(pointdlg_test::Shoot(w, "autoloc_laser_dot_offset_640x480.png"));
    }).End(IDCANCEL));
    EXPECT_EQ(title, CString(CLoadStr(15570)));
    EXPECT_EQ(explanation, CString(CLoadStr(15573)));
}

TEST_F(AutoLocTHDlgTest, HeightsInTheProjectUnitKeptInMetres)
{
    m_app.GetUtil()->SetUnitLen(kFeet);
    CTH_Data presets;   // 0.1, 0.25, 0.5 m
    CString second;
    ASSERT_EQ(RunWith(presets, CAutoLocTHDlg::kLaserDotOffset, ModalScript().Run([&](CWnd* w) {
                  second = Item(w, CAutoLocTHDlg::IDC_HEIGHT2);
                  pointdlg_test::TapItem(w, CAutoLocTHDlg::IDC_PRESET3);
                  // A bare number is read in the project's unit: 2 ft * 0.3048 = 0.6096 m.
                  w->SetDlgItemText(CAutoLocTHDlg::IDC_HEIGHT3, L"2");
                  pointdlg_test::TapItem(w, IDOK);
              })),
              IDOK);
    EXPECT_EQ(second, CString(L"0.820'"));
    // The untouched heights may come back from their three-decimal text: 0.25 m shows as 0.820 ft,
    // which is 0.249936 m. The tolerance covers that rounding, while the typed height is exact and
    // checked to 1e-9.
    EXPECT_NEAR(presets.GetHeight(1), 0.1, 0.0002);
    EXPECT_NEAR(presets.GetHeight(2), 0.25, 0.0002);
    EXPECT_NEAR(presets.GetHeight(3), 0.6096, 1e-9);
    EXPECT_EQ(presets.GetSelection(), 3);
}

TEST_F(AutoLocTHDlgTest, AHeightThatDoesNotReadKeepsTheDialogOpen)
{
    CTH_Data presets;
    // Queued ahead so that the message raised inside Apply is answered without a user.
    CPrompt::ScriptAnswer(1);   // the parser's message
    bool open = false;
    int selected = 0;
    EXPECT_EQ(RunWith(presets, CAutoLocTHDlg::kLaserDotOffset, ModalScript().Run([&](CWnd* w) {
                  auto* dlg = static_cast<CAutoLocTHDlg*>(w);
                  // A good height before the bad one shows that Apply works in order and stops at
                  // the first that fails.
                  w->SetDlgItemText(CAutoLocTHDlg::IDC_HEIGHT1, L"0.3");
                  w->SetDlgItemText(CAutoLocTHDlg::IDC_HEIGHT2, L"abc");
                  // Called directly rather than by tapping OK, so that its answer can be checked.
                  EXPECT_FALSE(dlg->Apply());
                  open = w->IsWindowVisible() != 0;
                  // The second edit's whole text is selected.
                  const LRESULT sel = w->GetDlgItem(CAutoLocTHDlg::IDC_HEIGHT2)->SendMessage(EM_GETSEL);
                  // EM_GETSEL packs the start in the low word and the end in the high word; for
                  // "abc" a full selection is 0 and 3.
                  selected = LOWORD(sel) == 0 && HIWORD(sel) == 3 ? CAutoLocTHDlg::IDC_HEIGHT2 : 0;
                  // The dialog writes to its own copy: 0.3 here, while the caller's first height
                  // is still 0.1 after Cancel.
                  EXPECT_DOUBLE_EQ(dlg->GetResultData()->GetHeight(1), 0.3) << "the first height is taken";
                  EXPECT_DOUBLE_EQ(dlg->GetResultData()->GetHeight(2), 0.25);
              }).End(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(selected, CAutoLocTHDlg::IDC_HEIGHT2);
    ASSERT_FALSE(CPrompt::Shown().empty()) << "the parser's message is shown";
    // Cancel: the caller's presets as they were.
    EXPECT_DOUBLE_EQ(presets.GetHeight(1), 0.1);
    EXPECT_DOUBLE_EQ(presets.GetHeight(2), 0.25);
    EXPECT_EQ(presets.GetSelection(), 0);
}

} // namespace
