// Rotate/translate in the running program, by taps: a new project with
// point 1 (the pivot, 1000 E 2000 N) and point 2 (1100 E 2000 N); Menu >
// Calculations > Rotate/translate > Rotate/Translate/Scale turns point 2 by
// 90 degrees about point 1. Opened again, the question "Clear the points
// and values of the last transformation?" is answered No: the pivot is
// still there, but the Translate tab's north 10 and east 5 (whose azimuth
// and distance the tab shows as they are typed) move point 2 by that shift
// alone, not turned again.
#include "CgPoint.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PageRotTrans.h"
#include "PersonInput.h"
#include "ProgramStartSteps.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;

struct RotTransScreen {
    int cx, cy;
};

std::string RotTransShot(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

class RotTransEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<RotTransScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
    }
    void TearDown() override
    {
        vl::ui::SetScreenSize(480, 640);
        FreshProgramTest::TearDown();
    }
    std::string Size() const { return std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy); }

    // Menu > Calculations > Rotate/translate > Rotate/Translate/Scale: the
    // page, shown.
    static CPageRotTrans* OpenPage(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        CPageRotTrans* page = app.FindRotTransPage();
        EXPECT_TRUE(page && page->IsWindowVisible());
        return page && page->IsWindowVisible() ? page : nullptr;
    }
    // The page's OK; the range "2" typed; the count noticed.
    static void ApplyToPointTwo(CPageRotTrans* page)
    {
        CPrompt::ScriptAnswer(1, L"2");
        CPrompt::ScriptAnswer(1);
        TapAsPerson(page->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
        vl::ui::test::ProcessEvents();
    }
    static CString Text(CWnd* page, int id)
    {
        CString text;
        page->GetDlgItemText(id, text);
        return text;
    }
};

} // namespace

TEST_P(RotTransEndToEndTest, ANoToClearingKeepsThePivotButDoesNotTurnATranslation)
{
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(StartWithNewProject(app, L"Turn", true));
    for (auto [id, east] : {std::pair{L"1", 1000.0}, std::pair{L"2", 1100.0}}) {
        Pnt p(id, east, 2000.0, 10.0);
        ASSERT_EQ(app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
    }
    const bool northFirst = app.GetUtil()->GetCoordIndex(0) == 0;
    const int northBox = northFirst ? CPageRotTrans::IDC_DELTA0 : CPageRotTrans::IDC_DELTA1;
    const int eastBox = northFirst ? CPageRotTrans::IDC_DELTA1 : CPageRotTrans::IDC_DELTA0;

    // A turn of 90 degrees about point 1.
    CPageRotTrans* page = OpenPage(app);
    ASSERT_NE(page, nullptr);
    TapAsPerson(page->GetDlgItem(CPageRotTrans::IDC_TAB_ROTATE));
    TypeAsPerson(page, CPageRotTrans::IDC_PIVOT_ID, L"1");
    TypeAsPerson(page, CPageRotTrans::IDC_ANGLE, L"90");
    ApplyToPointTwo(page);
    CgPoint* two = app.FindPoint(CString(L"2"));
    ASSERT_NE(two, nullptr);
    const double turnedEast = two->getEasting(), turnedNorth = two->getNorthing();
    EXPECT_NEAR(turnedEast, 1000.0, 1e-6);
    EXPECT_NEAR(std::fabs(turnedNorth - 2000.0), 100.0, 1e-6);

    // Again, No to clearing: the pivot stays; the translation typed as north
    // and east shows its azimuth and distance.
    CPrompt::ScriptAnswer(0);
    page = OpenPage(app);
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Clear the points and values of the last transformation?"));
    EXPECT_EQ(Text(page, CPageRotTrans::IDC_PIVOT_ID), CString(L"1"));
    TapAsPerson(page->GetDlgItem(CPageRotTrans::IDC_TAB_TRANSLATE));
    TypeAsPerson(page, northBox, L"10");
    TypeAsPerson(page, eastBox, L"5");
    DesktopTapAsPerson(page->GetDlgItem(northBox));   // the east box left
    const double distance = std::hypot(10.0, 5.0);
    const double azimuth = std::atan2(5.0, 10.0) * 180.0 / 3.14159265358979323846;
    EXPECT_NEAR(std::wcstod(Text(page, CPageRotTrans::IDC_DISTANCE).GetString(), nullptr), distance, 0.0005)
        << CStringA(Text(page, CPageRotTrans::IDC_DISTANCE)).GetString();
    EXPECT_EQ(Text(page, CPageRotTrans::IDC_TRANS_AZIMUTH), app.GetUtil()->FormatAngle(azimuth, 1, 0, 0, -1));
    EXPECT_TRUE(vl::ui::RenderToPng(page, RotTransShot("rottrans_translate_" + Size() + ".png")));
    ApplyToPointTwo(page);
    EXPECT_NEAR(two->getEasting(), turnedEast + 5.0, 1e-6) << "the translation was turned";
    EXPECT_NEAR(two->getNorthing(), turnedNorth + 10.0, 1e-6);
    CgPoint* one = app.FindPoint(CString(L"1"));
    ASSERT_NE(one, nullptr);
    EXPECT_NEAR(one->getEasting(), 1000.0, 1e-9);

    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Screens, RotTransEndToEndTest,
                         ::testing::Values(RotTransScreen{480, 640}, RotTransScreen{640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });
