// The demo instrument's manual shot dialog: what it reads from its three
// fields in the project's units, how a field that does not read keeps it
// open, and how it looks on both screens, driven by taps and keys.
#include "DlgManualShot.h"

#include "MeasureDialogTest.h"
#include "LoadStr.h"
#include "Prompt.h"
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
    // Taps the field, clears it and types the text key by key.
    static void Type(CWnd* dlg, int id, const std::wstring& text)
    {
        CWnd* edit = dlg->GetDlgItem(id);
        ASSERT_NE(edit, nullptr);
        CRect rc;
        edit->GetClientRect(&rc);
        vl::ui::test::Tap(edit, rc.CenterPoint());
        vl::ui::test::PressKey(edit, VK_END);
        for (int i = 0; i < 24; ++i)
            vl::ui::test::PressKey(edit, VK_BACK);
        for (const wchar_t c : text)
            vl::ui::test::PressKey(edit, c == L'.' ? 0xBE : c == L'-' ? 0xBD : static_cast<UINT>(c), c);
    }
    static void TapOk(CWnd* dlg)
    {
        CWnd* ok = dlg->GetDlgItem(IDOK);
        ASSERT_NE(ok, nullptr);
        CRect rc;
        ok->GetClientRect(&rc);
        vl::ui::test::Tap(ok, rc.CenterPoint());
    }

};

// The angles in the project's angle unit (degrees-minutes-seconds here, and
// gons), the distance in its length unit; an empty distance is none (0).
TEST_F(DlgManualShotTest, ReadsTheFieldsInTheProjectsUnits)
{
    CSurveyUtility* util = m_app.GetUtil();
    ASSERT_NE(util, nullptr);
    util->SetUnitAng(ANG_DMS);
    const struct {
        const wchar_t* hz;
        const wchar_t* v;
        const wchar_t* slope;
        UINT message;           // 0: reads
        double hzOut, vOut, slopeOut;
    } cases[] = {
        {L"60.3000", L"80", L"25.123", 0, 60.5, 80.0, 25.123},
        {L" 0 ", L"90", L"", 0, 0.0, 90.0, 0.0},
        {L"", L"90", L"1", CDlgManualShot::IDS_BAD_HZ, 0, 0, 0},
        {L"abc", L"90", L"1", CDlgManualShot::IDS_BAD_HZ, 0, 0, 0},
        {L"10", L"", L"1", CDlgManualShot::IDS_BAD_V, 0, 0, 0},
        {L"10", L"400", L"1", CDlgManualShot::IDS_BAD_V, 0, 0, 0},
        {L"10", L"90", L"-2", CDlgManualShot::IDS_BAD_SLOPE, 0, 0, 0},
        {L"10", L"90", L"far", CDlgManualShot::IDS_BAD_SLOPE, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(CStringA(c.hz)) + "/" + std::string(CStringA(c.v)) + "/" +
                     std::string(CStringA(c.slope)));
        double hz = -1, v = -1, slope = -1;
        UINT message = 0;
        EXPECT_EQ(CDlgManualShot::ReadEntries(c.hz, c.v, c.slope, &hz, &v, &slope, &message), c.message == 0);
        EXPECT_EQ(message, c.message);
        if (c.message == 0) {
            EXPECT_NEAR(hz, c.hzOut, 1e-9);
            EXPECT_NEAR(v, c.vOut, 1e-9);
            EXPECT_NEAR(slope, c.slopeOut, 1e-9);
        }
    }
    util->SetUnitAng(ANG_GONS);
    double hz = 0, v = 0, slope = 0;
    UINT message = 0;
    ASSERT_TRUE(CDlgManualShot::ReadEntries(L"100", L"50", L"", &hz, &v, &slope, &message));
    EXPECT_NEAR(hz, 90.0, 1e-9);
    EXPECT_NEAR(v, 45.0, 1e-9);
}

// Typed by keys and confirmed by a tap: a zenith that does not read brings
// its message and keeps the dialog open; the corrected one closes it with
// the typed shot.
TEST_F(DlgManualShotTest, TypedAndConfirmedByTaps)
{
    m_app.GetUtil()->SetUnitAng(ANG_DMS);
    const std::size_t promptsBefore = CPrompt::Shown().size();
    bool stayedOpen = false;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            Type(dlg, CDlgManualShot::IDC_HZ, L"123.4530");
                            Type(dlg, CDlgManualShot::IDC_V, L"361");
                            Type(dlg, CDlgManualShot::IDC_SLOPE, L"42.5");
                            TapOk(dlg);
                            vl::ui::test::ProcessEvents();
                            stayedOpen = dlg->IsWindowVisible() != FALSE;
                            Type(dlg, CDlgManualShot::IDC_V, L"88");
                            TapOk(dlg);
                        })
                        .Keep());
    CDlgManualShot dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(CPrompt::Shown().size(), promptsBefore + 1);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CDlgManualShot::IDS_BAD_V)));
    Shot shot;
    dialog.GetShot(&shot);
    EXPECT_NEAR(shot.m_HzAngle, 123.0 + 45.0 / 60.0 + 30.0 / 3600.0, 1e-9);
    EXPECT_NEAR(shot.m_VAngle, 88.0, 1e-9);
    EXPECT_NEAR(shot.m_SlopeDist, 42.5, 1e-9);
}

// Both screens: the landscape template on a wide one; the distance label
// names the length unit.
TEST_F(DlgManualShotTest, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    struct Screenshot {
        int cx, cy;
        UINT templateId;
        const char* suffix;
    };
    for (const Screenshot& s : {Screenshot{480, 640, CDlgManualShot::IDD_PORTRAIT, "480x640"},
                                Screenshot{640, 480, CDlgManualShot::IDD_LANDSCAPE, "640x480"}}) {
        Screen(s.cx, s.cy);
        vl::ui::test::ClearModalLog();
        CString label;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            Type(dlg, CDlgManualShot::IDC_HZ, L"45.3015");
            Type(dlg, CDlgManualShot::IDC_V, L"92.1500");
            Type(dlg, CDlgManualShot::IDC_SLOPE, L"18.250");
            vl::ui::test::ProcessEvents();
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

} // namespace
