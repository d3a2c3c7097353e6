// The geodetic calculator in the running program, by taps and keys: a new
// project, Menu > Tools > Geodetic calculator; with no choice saved yet the
// systems are asked at once (typed: "UTM83-11" and "CSRS.UTM-11N", each on
// the ellipsoid); a grid point typed on the source side and converted gives
// on the target side what PROJ's cs2cs gives for the same point within a
// millimetre, and converting back gives the typed point. The choices are in
// the program settings after the calculator closes.
#include "Btn.h"
#include "DictionaryTestSupport.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "GeoCalcDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;

// Easting, northing and height of a NAD83 UTM zone 11 point in
// NAD83(CSRS) UTM zone 11 by cs2cs.
bool GcCs2cs(double north, double east, double height, double out[3])
{
    char line[128];
    std::snprintf(line, sizeof line, "%.4f %.4f %.4f", east, north, height);
    bool ok = false;
    const std::string text =
        vl::test::RunCommand(std::string("echo '") + line + "' | cs2cs --3d -f %.6f EPSG:26911 EPSG:2955 2>/dev/null", ok);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    return ok && static_cast<bool>(in >> out[0] >> out[1] >> out[2]);
}

double GcBoxValue(CWnd* dlg, int id)
{
    CString text;
    dlg->GetDlgItemText(id, text);
    return std::wcstod(text.GetString(), nullptr);
}

void GcShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// Taps the shown bottom button of a page that reads so.
void GcTapBottom(CWnd* w, const wchar_t* caption)
{
    TapMenuBottomNamed(w, caption);
}

class GeoCalcDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        vl::test::InstallDictionaries(L"\\Programs\\Veltrano");
    }
};

TEST_F(GeoCalcDayTest, ConvertsATypedPointLikeCs2cs)
{
    bool haveCs2cs = false;
    vl::test::RunCommand("command -v cs2cs", haveCs2cs);
    ASSERT_TRUE(haveCs2cs) << "proj-bin (cs2cs) is missing";
    const double typed[3] = {3700000.125, 510000.25, 123.5};
    double expected[3];
    ASSERT_TRUE(GcCs2cs(typed[0], typed[1], typed[2], expected));

    CVeltranoApp app;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Calc");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // no automap template: go on without one
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    bool converted = false;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));   // tools
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));   // calculator
    // Nothing chosen yet: the systems are asked first.
    AnswerNextModal(PersonStep([](CWnd* w) {
        SCOPED_TRACE("chooser");
        TypeAsPerson(w, 1001, L"UTM83-11");
        TypeAsPerson(w, 1003, L"CSRS.UTM-11N");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        SCOPED_TRACE("calculator");
        ASSERT_NE(dynamic_cast<CGeoCalcDlg*>(w), nullptr);
        TypeAsPerson(w, CGeoCalcDlg::IDC_SOURCE_FIRST, L"3700000.125");
        TypeAsPerson(w, CGeoCalcDlg::IDC_SOURCE_SECOND, L"510000.25");
        TypeAsPerson(w, CGeoCalcDlg::IDC_SOURCE_HEIGHT, L"123.5");
        DesktopTapAsPerson(w->GetDlgItem(CGeoCalcDlg::IDC_SOURCE_FIRST));   // leaves the height box
        TapAsPerson(w->GetDlgItem(CGeoCalcDlg::IDC_TO_TARGET));
        // The first box of a projected side is the northing (the program's
        // coordinate order); the boxes show millimetres.
        EXPECT_NEAR(GcBoxValue(w, CGeoCalcDlg::IDC_TARGET_FIRST), expected[1], 0.001);
        EXPECT_NEAR(GcBoxValue(w, CGeoCalcDlg::IDC_TARGET_SECOND), expected[0], 0.001);
        EXPECT_NEAR(GcBoxValue(w, CGeoCalcDlg::IDC_TARGET_HEIGHT), expected[2], 0.001);
        GcShot(w, "geocalc_day_480x640.png");
        // Back: the source boxes cleared by hand, then the other button.
        TypeAsPerson(w, CGeoCalcDlg::IDC_SOURCE_FIRST, L"");
        DesktopTapAsPerson(w->GetDlgItem(CGeoCalcDlg::IDC_TARGET_FIRST));
        TapAsPerson(w->GetDlgItem(CGeoCalcDlg::IDC_TO_SOURCE));
        EXPECT_NEAR(GcBoxValue(w, CGeoCalcDlg::IDC_SOURCE_FIRST), typed[0], 0.001);
        EXPECT_NEAR(GcBoxValue(w, CGeoCalcDlg::IDC_SOURCE_SECOND), typed[1], 0.001);
        converted = true;
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    // The tools page again: Back; then the main page: Close.
    AnswerNextModal(PersonStep([](CWnd* w) { GcTapBottom(w, L"Back"); }));
    AnswerNextModal(PersonStep([](CWnd* w) { GcTapBottom(w, L"Close"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    EXPECT_TRUE(converted);
    EXPECT_EQ(app.GetGeoCalcCoordSys1(), CString(L"UTM83-11"));
    EXPECT_EQ(app.GetGeoCalcCoordSys2(), CString(L"CSRS.UTM-11N"));
    EXPECT_FALSE(app.GetGeoCalcVert2().IsEmpty());
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
}

} // namespace
