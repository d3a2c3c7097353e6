// The traverse and intersection bar in the running program, as a surveyor
// uses it: the project "Cogo" holds the known points 1 and 2, 6 m apart on
// an east-west line, and the far point 9. From the menu (Calculations, then
// the traverse and intersection entry) the bar opens over the map; point 1
// is tapped on the map, point 2 typed, two distances of 5 m typed: the two
// circles cut 4 m north and south of the middle of 1-2. Store asks which
// one, the store dialog takes the id, and the point lands in the project,
// the raw file and the calculation log.
#include "CgPoint.h"
#include "CgPointDB.h"
#include "ComboTestSupport.h"
#include "DlgEditPnts.h"
#include "FreshProgramTest.h"
#include "InstProfDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SimulatorDayScript.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TextDlg.h"
#include "TopoToolbar1.h"
#include "TravIntersect.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kCogoJob[] = L"\\VL Projects\\Cogo\\";
// The main page's calculations entry and, on it, the traverse and
// intersection entry.
constexpr int kCalcPageEntry = 4;
constexpr int kTravIntersectEntry = 1;
constexpr int kBarMode = 9;

// The first start that opens "Cogo" from the start page; the instrument
// choice offered then is cancelled.
void TravBarOpenProject()
{
    ScriptPickFirstProject(L"Cogo");
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CInstProfDlg*>(w), nullptr) << WindowsAndPromptsLog();
        TapAsPerson(w->GetDlgItem(IDCANCEL));   // no instrument: the bar needs none
    }));
}

void TravBarShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

CString TravBarText(CWnd* bar, int id)
{
    CString text;
    bar->GetDlgItemText(id, text);
    return text;
}

// A field left by the Tab key, as a person moves on to the next box.
void TravBarTab()
{
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
}

class TravIntersectEndToEndTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        m_width = 480;
        m_height = 640;
        fs::create_directories(vl::test::HostPath(kCogoJob));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Cogo\\Cogo.ini"), "");
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Cogo\\Cogo.raw"),
                                "\xEF\xBB\xBFJB,NMCogo,DT12-14-2026,TM08:00:00\n"
                                "MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0\n");
        CCgPointDB points;
        ASSERT_EQ(points.DBCreate(L"\\VL Projects\\Cogo\\Cogo.dbf"), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"1", 1000.0, 2000.0, 100.0, L"CP")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"2", 1006.0, 2000.0, 90.0, L"CP")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"9", 1040.0, 2030.0, 95.0, L"CP")), 1);
        points.DBClose();
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        FreshProgramTest::TearDown();
    }
    // The program on a screen of the size given (wider than tall: the
    // landscape layouts).
    void StartProgram(int width = 480, int height = 640)
    {
        m_width = width;
        m_height = height;
        vl::ui::SetScreenSize(width, height);
        TravBarOpenProject();
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.IsProjectOpen() == 1; }, 20000))
            << WindowsAndPromptsLog();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << WindowsAndPromptsLog();
        m_frame = m_app.GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    // Menu, Calculations, traverse and intersection: the bar over the map.
    void OpenBarFromMenu()
    {
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kCalcPageEntry);
        }));
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kTravIntersectEntry);
        }));
        TapAsPerson(m_frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << WindowsAndPromptsLog();
        m_bar = dynamic_cast<CTravIntersect*>(m_frame->GetCreatedBarByTemplate(CTravIntersect::IDD));
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_bar->IsWindowVisible() != 0; }, 5000));
        EXPECT_EQ(m_frame->GetCurrentMode(), kBarMode);
        // The program's window is the active one again once the menu closed.
        m_frame->SetForegroundWindow();
        vl::ui::test::ProcessEvents();
    }
    NDCView* Map() { return m_app.GetNDCView(); }
    CString Hud() { return Map() ? Map()->GetHudText() : CString(); }
    // A tap on a project point where the map shows it.
    void TapMapPoint(const wchar_t* id)
    {
        CgPoint* point = m_app.FindPoint(CString(id));
        ASSERT_NE(point, nullptr) << id;
        NDCView* map = Map();
        ASSERT_NE(map, nullptr);
        double x = 0, y = 0;
        map->WorldToPixel(m_app.GetNDCModel()->ToLocal(point->getEasting(), point->getNorthing(), 0.0), x, y);
        vl::ui::test::Tap(m_frame->GetVeltranoView(), CPoint(static_cast<int>(std::lround(x)),
                                                             static_cast<int>(std::lround(y))));
        vl::ui::test::ProcessEvents();
    }
    std::string CogoLog() const
    {
        return vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Cogo\\CogoCalcs.txt"));
    }
    std::string Raw() const { return vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Cogo\\Cogo.raw")); }

    std::string Size() const { return std::to_string(m_width) + "x" + std::to_string(m_height); }
    CString StoreCaption() { return TravBarText(m_bar, CTravIntersect::IDC_STORE); }
    bool StoreEnabled() { return m_bar->GetDlgItem(CTravIntersect::IDC_STORE)->IsWindowEnabled() != 0; }
    // Both distances typed (each box left by Tab).
    void TypeDistances(const wchar_t* first, const wchar_t* second)
    {
        TypeAsPerson(m_bar, CTravIntersect::IDC_VALUE1, first);
        ASSERT_NO_FATAL_FAILURE(TravBarTab());
        TypeAsPerson(m_bar, CTravIntersect::IDC_VALUE2, second);
        ASSERT_NO_FATAL_FAILURE(TravBarTab());
    }

    // Store is offered only for a solution: circles that miss leave the
    // "no solution" caption (solved and unsolved captions by screen) and
    // text line; circles that cut offer Store with the report. Cancelling
    // the store dialog keeps the inputs and writes nothing. Both states are
    // rendered.
    void StoreFollowsTheSolution(UINT solvedCaption, UINT unsolvedCaption)
    {
        ASSERT_NO_FATAL_FAILURE(OpenBarFromMenu());
        vl::test::ChooseByData(m_bar, CTravIntersect::IDC_MODE, travint::kDistDist);
        TypeAsPerson(m_bar, CTravIntersect::IDC_POINT1, L"1");
        ASSERT_NO_FATAL_FAILURE(TravBarTab());
        TypeAsPerson(m_bar, CTravIntersect::IDC_POINT2, L"2");
        ASSERT_NO_FATAL_FAILURE(TravBarTab());

        // 2 m about points 6 m apart: no cut.
        ASSERT_NO_FATAL_FAILURE(TypeDistances(L"2", L"2"));
        EXPECT_EQ(m_bar->GetSolution().solved, 0);
        EXPECT_FALSE(StoreEnabled());
        EXPECT_FALSE(m_bar->GetDlgItem(CTravIntersect::IDC_REPORT)->IsWindowEnabled());
        EXPECT_EQ(StoreCaption(), CString(CLoadStr(unsolvedCaption)));
        EXPECT_EQ(Hud(), CString(CLoadStr(32115)));
        TravBarShot(m_frame, "travintersect_unsolved_" + Size() + ".png");

        // 5 m: two candidates.
        ASSERT_NO_FATAL_FAILURE(TypeDistances(L"5", L"5"));
        EXPECT_EQ(m_bar->GetSolution().two, 1);
        EXPECT_TRUE(StoreEnabled());
        EXPECT_TRUE(m_bar->GetDlgItem(CTravIntersect::IDC_REPORT)->IsWindowEnabled());
        EXPECT_EQ(StoreCaption(), CString(CLoadStr(solvedCaption)));
        EXPECT_EQ(Hud(), CString(CLoadStr(32114)));
        EXPECT_NE(m_bar->GetReportText().Find(CString(CLoadStr(26105)).Trim()), -1);
        TravBarShot(m_frame, "travintersect_solved_" + Size() + ".png");

        // The store dialog cancelled: nothing stored, the inputs stay.
        CPrompt::ScriptAnswer(1);   // solution 1
        AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
            TapAsPerson(dlg->GetDlgItem(IDCANCEL));
        }));
        const std::string rawBefore = Raw();
        TapAsPerson(m_bar->GetDlgItem(CTravIntersect::IDC_STORE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << WindowsAndPromptsLog();
        EXPECT_EQ(Raw(), rawBefore);
        EXPECT_EQ(CogoLog(), "");
        EXPECT_EQ(m_bar->GetSolution().solved, 1);
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT2), CString(L"2"));
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    CTravIntersect* m_bar = nullptr;
    int m_width = 480, m_height = 640;
};

} // namespace

// Two distances from the menu to the stored point: point 1 picked on the
// map, point 2 typed, both circles drawn and both candidates offered; the
// second chosen and stored as 3, its coordinates exact, its record in the
// raw file and its report in "CogoCalcs.txt". The bar then carries the two
// known points over and proposes 4.
TEST_F(TravIntersectEndToEndTest, IntersectTwoDistancesFromTheMenuAndStoreTheChosenPoint)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(OpenBarFromMenu());
    vl::test::ChooseByData(m_bar, CTravIntersect::IDC_MODE, travint::kDistDist);
    ASSERT_EQ(m_bar->GetMode(), travint::kDistDist);

    // The first distance typed, then point 1 tapped on the map while its
    // box has the focus: the pick fills the box and moves on to the value.
    TypeAsPerson(m_bar, CTravIntersect::IDC_VALUE1, L"5");
    TypeAsPerson(m_bar, CTravIntersect::IDC_POINT1, L"");
    EXPECT_EQ(Hud(), CString(CLoadStr(22509)));
    ASSERT_NO_FATAL_FAILURE(TapMapPoint(L"1"));
    EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT1), CString(L"1"));
    EXPECT_NEAR(m_bar->GetInputs().p1.x, 1000.0, 1e-9);
    EXPECT_NEAR(m_bar->GetInputs().dist1, 5.0, 1e-9);
    EXPECT_EQ(m_frame->GetFocus(), m_bar->GetDlgItem(CTravIntersect::IDC_VALUE1));

    TypeAsPerson(m_bar, CTravIntersect::IDC_POINT2, L"2");
    ASSERT_NO_FATAL_FAILURE(TravBarTab());
    EXPECT_NEAR(m_bar->GetInputs().p2.x, 1006.0, 1e-9);
    EXPECT_FALSE(m_bar->GetDlgItem(CTravIntersect::IDC_STORE)->IsWindowEnabled());
    TypeAsPerson(m_bar, CTravIntersect::IDC_VALUE2, L"5");
    ASSERT_NO_FATAL_FAILURE(TravBarTab());

    ASSERT_EQ(m_bar->GetSolution().solved, 1);
    ASSERT_EQ(m_bar->GetSolution().two, 1);
    EXPECT_NEAR(m_bar->GetSolution().sol1.x, 1003.0, 1e-9);
    EXPECT_NEAR(m_bar->GetSolution().sol1.y, 1996.0, 1e-9);
    EXPECT_NEAR(m_bar->GetSolution().sol2.x, 1003.0, 1e-9);
    EXPECT_NEAR(m_bar->GetSolution().sol2.y, 2004.0, 1e-9);
    EXPECT_TRUE(m_bar->GetDlgItem(CTravIntersect::IDC_STORE)->IsWindowEnabled());
    EXPECT_EQ(Hud(), CString(CLoadStr(32114)));
    TravBarShot(m_frame, "travintersect_two_solutions_e2e_480x640.png");

    // The report button shows both candidates, each with its coordinates.
    CString reportTitle, report;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* viewer = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(viewer, nullptr);
        reportTitle = viewer->GetTitle();
        report = viewer->GetText();
        TravBarShot(w, "travintersect_report_480x640.png");
        TapAsPerson(viewer->GetBottomButton(1));   // its only button
    }));
    TapAsPerson(m_bar->GetDlgItem(CTravIntersect::IDC_REPORT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << WindowsAndPromptsLog();
    EXPECT_NE(reportTitle.Find(CString(CLoadStr(26171))), -1) << CStringA(reportTitle).GetString();
    EXPECT_NE(report.Find(L"Second solution"), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"North:     1996.000m"), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"North:     2004.000m"), -1) << CStringA(report).GetString();

    // Store: the second candidate chosen in the prompt, the id 3 typed.
    CPrompt::ScriptAnswer(0);   // the second button: solution 2
    CString proposed;
    AnswerNextModal(ModalScript().Run([&proposed](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, proposed);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"3");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(m_bar->GetDlgItem(CTravIntersect::IDC_STORE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << WindowsAndPromptsLog();
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(26073)));

    CgPoint* stored = m_app.FindPoint(CString(L"3"));
    ASSERT_NE(stored, nullptr) << WindowsAndPromptsLog();
    EXPECT_NEAR(stored->getEasting(), 1003.0, 1e-6);
    EXPECT_NEAR(stored->getNorthing(), 2004.0, 1e-6);
    EXPECT_NEAR(stored->getElevation(), 100.0, 1e-6);   // point 1's
    const std::string raw = Raw();
    EXPECT_NE(raw.find("SP,PN3,N 2004.0000,E 1003.0000,EL100.0000,"), std::string::npos) << raw;

    // The log form: heading, the inputs with the computed directions to the
    // stored point (36°52'12" from 1, 323°07'48" from 2), then the stored
    // point's block; the program's CR LF line ends and 8-bit text.
    const std::string log = CogoLog();
    EXPECT_EQ(log,
              "Intersection of two distances\r\n"
              "From point:        1\r\n"
              "Direction:         36\xB0" "52'12\"\r\n"
              "Distance:          5.000m\r\n"
              "From point:        2\r\n"
              "Direction:         323\xB0" "07'48\"\r\n"
              "Distance:          5.000m\r\n"
              "Stored point:      3\r\n"
              "North:     2004.000m\r\n"
              "East:      1003.000m\r\n"
              "Elev:      100.000m\r\n")
        << log;

    // Ready for the next one: the same two known points, the next free id.
    EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT1), CString(L"1"));
    EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT2), CString(L"2"));
    EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_VALUE1), CString());
    EXPECT_EQ(m_bar->GetResultPoint().GetIdTxt(), CString(L"4"));
    EXPECT_EQ(m_bar->GetSolution().solved, 0);

    // Close: the bar goes, the frame is back in its map mode and the
    // calculations page the bar came from comes back: Back, then the main
    // page's Close.
    CString resumedTitle;
    AnswerNextModal(ModalScript().Run([&resumedTitle](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(page, nullptr);
        resumedTitle = page->GetTitle();
        TapAsPerson(page->GetBottomButton(1));   // Back
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(page, nullptr);
        TapAsPerson(page->GetBottomButton(0));   // Close
    }));
    TapAsPerson(m_bar->GetDlgItem(CKWToolbar::kCloseCommand));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << WindowsAndPromptsLog();
    EXPECT_FALSE(m_bar->IsWindowVisible());
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    EXPECT_EQ(resumedTitle.Find(CString(CLoadStr(20342))), 0) << CStringA(resumedTitle).GetString();
}

// The computation kinds in the order the list offers them; switching clears
// the points and values and relabels the boxes (mode 1 without point 2).
TEST_F(TravIntersectEndToEndTest, SwitchingTheKindRelabelsAndClearsTheBoxes)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(OpenBarFromMenu());
    EXPECT_EQ(vl::test::ListData(m_bar, CTravIntersect::IDC_MODE), (std::vector<long>{1, 5, 8, 6, 9}));
    struct Labels {
        int mode;
        UINT point1, point2, value1, value2;   // 0: empty
    };
    const Labels table[] = {
        {travint::kDirDist, 26059, 26060, 26061, 26062}, {travint::kDistDist, 26059, 26060, 26062, 26062},
        {travint::kDirDir, 26059, 26060, 26061, 26061},  {travint::kAngleLeg, 26063, 26164, 15104, 26062},
        {travint::kLeg, 26063, 0, 26061, 26062},
    };
    for (const Labels& row : table) {
        SCOPED_TRACE(row.mode);
        TypeAsPerson(m_bar, CTravIntersect::IDC_POINT1, L"1");
        TypeAsPerson(m_bar, CTravIntersect::IDC_VALUE1, L"5");
        ASSERT_NO_FATAL_FAILURE(TravBarTab());
        vl::test::ChooseByData(m_bar, CTravIntersect::IDC_MODE, row.mode);
        ASSERT_EQ(m_bar->GetMode(), row.mode);
        const auto label = [](UINT id) { return id ? CString(CLoadStr(id)) : CString(); };
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT1_LABEL), label(row.point1));
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT2_LABEL), label(row.point2));
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_VALUE1_LABEL), label(row.value1));
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_VALUE2_LABEL), label(row.value2));
        EXPECT_EQ(m_bar->GetDlgItem(CTravIntersect::IDC_POINT2)->IsWindowVisible() != 0, row.point2 != 0);
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT1), CString());
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_VALUE1), CString());
        EXPECT_EQ(m_bar->GetInputs().dir1, travint::kUnset);
        EXPECT_EQ(m_bar->GetInputs().dist1, travint::kUnset);
        EXPECT_FALSE(StoreEnabled());
    }
}

TEST_F(TravIntersectEndToEndTest, StoreFollowsTheSolutionInPortrait)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram(480, 640));
    EXPECT_EQ(m_app.IsLandscape(), 0);
    StoreFollowsTheSolution(26053, 32112);
}

TEST_F(TravIntersectEndToEndTest, StoreFollowsTheSolutionInLandscape)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram(640, 480));
    EXPECT_EQ(m_app.IsLandscape(), 1);
    StoreFollowsTheSolution(26051, 32113);
}

// Along a traverse: a leg east from 1 stored as 10 starts the next leg at
// 10 with the next free id; in the angle mode, 90° turned from the
// backsight 1 at the station 10 points north, and the stored point 11 makes
// 10 the backsight of the next leg.
TEST_F(TravIntersectEndToEndTest, StoredLegsCarryTheStationOn)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(OpenBarFromMenu());
    struct Leg {
        int mode;
        const wchar_t *point1, *point2, *value1, *value2, *id;
        double east, north;
        const wchar_t *nextPoint1, *nextPoint2, *nextId;
    };
    const Leg legs[] = {
        {travint::kLeg, L"1", nullptr, L"90", L"10", L"10", 1010.0, 2000.0, L"10", L"", L"11"},
        {travint::kAngleLeg, L"10", L"1", L"90", L"10", L"11", 1010.0, 2010.0, L"11", L"10", L"12"},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.mode);
        vl::test::ChooseByData(m_bar, CTravIntersect::IDC_MODE, leg.mode);
        const std::pair<int, const wchar_t*> entries[] = {{CTravIntersect::IDC_POINT1, leg.point1},
                                                          {CTravIntersect::IDC_POINT2, leg.point2},
                                                          {CTravIntersect::IDC_VALUE1, leg.value1},
                                                          {CTravIntersect::IDC_VALUE2, leg.value2}};
        for (const auto& [id, text] : entries) {
            if (!text)
                continue;
            TypeAsPerson(m_bar, id, text);
            ASSERT_NO_FATAL_FAILURE(TravBarTab());
        }
        ASSERT_EQ(m_bar->GetSolution().solved, 1);
        EXPECT_EQ(m_bar->GetSolution().two, 0);
        AnswerNextModal(ModalScript().Run([&leg](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, leg.id);
            TapAsPerson(dlg->GetDlgItem(IDOK));
        }));
        TapAsPerson(m_bar->GetDlgItem(CTravIntersect::IDC_STORE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << WindowsAndPromptsLog();
        // The program's window active again once the store dialog closed.
        m_frame->SetForegroundWindow();
        vl::ui::test::ProcessEvents();
        CgPoint* stored = m_app.FindPoint(CString(leg.id));
        ASSERT_NE(stored, nullptr);
        EXPECT_NEAR(stored->getEasting(), leg.east, 1e-6);
        EXPECT_NEAR(stored->getNorthing(), leg.north, 1e-6);
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT1), CString(leg.nextPoint1));
        EXPECT_EQ(TravBarText(m_bar, CTravIntersect::IDC_POINT2), CString(leg.nextPoint2));
        EXPECT_EQ(m_bar->GetResultPoint().GetIdTxt(), CString(leg.nextId));
    }
    // The log holds both legs, each under its heading.
    const std::string log = CogoLog();
    EXPECT_EQ(log.find("Traverse\r\n"), 0u) << log;
    EXPECT_NE(log.find("Angle from a backsight\r\n"
                       "From point:        10\r\n"
                       "Backsight point:   1\r\n"
                       "Angle:             90\xB0" "00'00\"\r\n"
                       "Distance:          10.000m\r\n"
                       "Stored point:      11\r\n"
                       "North:     2010.000m\r\n"),
              std::string::npos)
        << log;
}
