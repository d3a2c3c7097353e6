// The map around the tools that open over it, in the running program on both
// screen shapes: the prompt of a map pick stands in a strip above the map and
// covers no point label (the inverse bar's "from" pick), and two taps on
// points complete the inverse.
#include "AreaCalcDlg.h"
#include "AreaToolbar.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "FreshProgramTest.h"
#include "InstProfDlg.h"
#include "InverseToolbar.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MapTapSteps.h"
#include "MapPromptStrip.h"
#include "MapViewBar.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PersonInput.h"
#include "PointLabels.h"
#include "SimulatorDayScript.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kMapScreensJob[] = L"\\VL Projects\\Plot\\";
// The main page's calculations entry and, on it, Inverse.
constexpr int kMapScreensCalcEntry = 4;
constexpr int kMapScreensInverseEntry = 0;
constexpr int kMapScreensAreaEntry = 6;

void MapScreensShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// A window's rectangle in screen pixels.
CRect ScreenRectOf(CWnd* w)
{
    CRect rc;
    w->GetWindowRect(&rc);
    return rc;
}

class MapScreensEndToEndTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        fs::create_directories(vl::test::HostPath(kMapScreensJob));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Plot\\Plot.ini"), "");
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Plot\\Plot.raw"),
                                "\xEF\xBB\xBFJB,NMPlot,DT12-14-2026,TM08:00:00\n"
                                "MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0\n");
        // A plot whose corners reach every edge of the map, so that the
        // labels of the northern ones stand where a line over the map's top
        // edge would be.
        CCgPointDB points;
        ASSERT_EQ(points.DBCreate(L"\\VL Projects\\Plot\\Plot.dbf"), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"101", 1000.0, 2000.0, 100.0, L"CP")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"102", 1040.0, 2000.0, 100.0, L"CP")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"103", 1040.0, 2050.0, 100.0, L"CP")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"104", 1000.0, 2050.0, 100.0, L"CP")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"105", 1004.0, 2049.0, 100.0, L"FENCE")), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"106", 1020.0, 2049.5, 100.0, L"FENCE")), 1);
        points.DBClose();
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        FreshProgramTest::TearDown();
    }
    // The program on a screen of the size given, the project open and no
    // instrument chosen.
    void StartProgram(int width, int height)
    {
        m_size = std::to_string(width) + "x" + std::to_string(height);
        vl::ui::SetScreenSize(width, height);
        ScriptPickFirstProject(L"Plot");
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            ASSERT_NE(dynamic_cast<CInstProfDlg*>(w), nullptr) << WindowsAndPromptsLog();
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        ASSERT_TRUE(m_app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.IsProjectOpen() == 1; }, 20000))
            << WindowsAndPromptsLog();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << WindowsAndPromptsLog();
        m_frame = m_app.GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    // Menu, Calculations, then the entry given.
    void OpenCalculation(int entry)
    {
        AnswerNextModal(ModalScript().Run([](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMapScreensCalcEntry);
        }));
        AnswerNextModal(ModalScript().Run([entry](CWnd* w) {
            vl::ui::test::ProcessEvents();
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), entry);
        }));
        TapAsPerson(m_frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << WindowsAndPromptsLog();
    }
    NDCView* Map() { return m_app.GetNDCView(); }
    CWnd* MapWindow() { return m_frame->GetVeltranoView(); }

    // The inverse bar's "from" box takes the focus: the pick's prompt shows
    // in the strip, the map below it, and no label the map paints meets the
    // strip.
    void PromptLeavesTheLabelsFree()
    {
        ASSERT_NO_FATAL_FAILURE(OpenCalculation(kMapScreensInverseEntry));
        CInverseToolbar* bar = m_frame->GetInverseToolbar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() != 0; }, 5000));
        m_frame->SetForegroundWindow();
        vl::ui::test::ProcessEvents();
        TypeAsPerson(bar, CInverseToolbar::IDC_FROM, L"");
        const CString prompt{CLoadStr(CInverseToolbar::IDS_PICK_FROM)};
        ASSERT_EQ(Map()->GetHudText(), prompt);
        CMapPromptStrip* strip = m_frame->GetMapPromptStrip();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] { return strip->IsWindowVisible() && ScreenRectOf(MapWindow()).top >= ScreenRectOf(strip).bottom; },
            5000));
        EXPECT_EQ(strip->GetText(), prompt);
        MapWindow()->Invalidate();
        vl::ui::test::ProcessEvents();
        MapScreensShot(m_frame, "map_pick_prompt_" + m_size + ".png");

        const CRect stripRect = ScreenRectOf(strip);
        const CRect mapRect = ScreenRectOf(MapWindow());
        EXPECT_GE(stripRect.Height(), 10);
        // The strip spans the map's width right above it.
        EXPECT_EQ(stripRect.left, mapRect.left);
        EXPECT_EQ(stripRect.right, mapRect.right);
        EXPECT_EQ(stripRect.bottom, mapRect.top);
        const std::vector<CRect>& labels = GetPointLabelRects();
        ASSERT_GE(labels.size(), 6u);
        for (const CRect& label : labels) {
            CRect shown = label;
            shown.OffsetRect(mapRect.left, mapRect.top);
            CRect visible;
            if (!visible.IntersectRect(&shown, &mapRect))
                continue;   // outside the map: not drawn
            CRect covered;
            EXPECT_FALSE(covered.IntersectRect(&visible, &stripRect))
                << "label at " << visible.left << "," << visible.top << " under the prompt";
        }

        // The pick completed by taps: point 101 on the map, then 103 for the
        // "to" pick; the bar shows 101-103, 40 m east and 50 m north apart.
        ASSERT_NO_FATAL_FAILURE(TapWorldOnMap(m_app, 1000.0, 2000.0));
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetFieldText(0) == CString(L"101"); }, 5000))
            << CStringA(bar->GetFieldText(0)).GetString();
        TypeAsPerson(bar, CInverseToolbar::IDC_TO, L"");
        EXPECT_EQ(Map()->GetHudText(), CString(CLoadStr(CInverseToolbar::IDS_PICK_TO)));
        ASSERT_NO_FATAL_FAILURE(TapWorldOnMap(m_app, 1040.0, 2050.0));
        const CString distance =
            m_app.GetUtil()->FormatDistance(std::hypot(40.0, 50.0), DistanceFormat{0, 0, 1, -1});
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetChainLength() == 2; }, 5000));
        EXPECT_NE(bar->GetResultLine().Find(L"101-103: " + distance), -1)
            << CStringA(bar->GetResultLine()).GetString();
        MapScreensShot(m_frame, "map_pick_done_" + m_size + ".png");
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    std::string m_size;
};

} // namespace

// The area dialog at 640x480 with its boundary from the map bar: Menu,
// Calculations, Area, Boundary; three corners typed into the bar with
// Enter, Done; Map and the map bar's Back; Close. Where the dialog and the
// bars stood the map shows again in its own background: no black.
TEST_F(MapScreensEndToEndTest, AreaDialogLeavesTheMapWholeInLandscape)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram(640, 480));
    ASSERT_NO_FATAL_FAILURE(OpenCalculation(kMapScreensAreaEntry));
    CAreaCalcDlg* dlg = m_app.GetAreaCalcDlg();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    MapScreensShot(dlg, "map_area_dialog_" + m_size + ".png");
    CRect dialogRect = ScreenRectOf(dlg);
    TapAsPerson(dlg->GetDlgItem(IDOK));   // Boundary
    auto* bar = dynamic_cast<CAreaToolbar*>(m_frame->GetCreatedBarByTemplate(CAreaToolbar::IDD));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() != 0; }, 5000));
    m_frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    for (const wchar_t* id : {L"101", L"102", L"103"}) {
        TypeAsPerson(bar, CAreaToolbar::IDC_POINT, id);
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(dlg->Count(), 3);
    MapScreensShot(m_frame, "map_area_bar_" + m_size + ".png");
    TapAsPerson(bar->GetDlgItem(CKWToolbar::kCloseCommand));   // Done
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    EXPECT_TRUE(dlg->IsAreaComputed());
    // Map: the dialog steps aside for the map bar; its Back brings it again.
    TapAsPerson(dlg->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));
    auto* mapBar = dynamic_cast<CMapViewBar*>(m_frame->GetCreatedBarByTemplate(CMapViewBar::IDD));
    ASSERT_NE(mapBar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return mapBar->IsWindowVisible() != 0; }, 5000));
    EXPECT_FALSE(dlg->IsWindowVisible());
    MapScreensShot(m_frame, "map_area_map_bar_" + m_size + ".png");
    TapAsPerson(mapBar->GetDlgItem(CMapViewBar::IDC_BACK));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    TapAsPerson(dlg->GetDlgItem(IDCANCEL));   // Close
    vl::ui::test::ProcessEvents();
    ASSERT_FALSE(dlg->IsWindowVisible());
    MapScreensShot(m_frame, "map_area_closed_" + m_size + ".png");

    // The dialog's former place on the map: the map's background, as the
    // rest of the map, with its grid, labels and the boundary's lines.
    const CRect mapRect = ScreenRectOf(MapWindow());
    CRect former;
    ASSERT_TRUE(former.IntersectRect(&dialogRect, &mapRect)) << "the dialog stood beside the map";
    former.OffsetRect(-mapRect.left, -mapRect.top);
    const vl::ui::test::Picture map = vl::ui::test::ScreenPicture(MapWindow());
    ASSERT_GT(map.width, 0);
    const COLORREF background = map.At(2, map.height / 2);
    int black = 0, same = 0, all = 0;
    for (int y = std::max(0, static_cast<int>(former.top)); y < std::min(map.height, static_cast<int>(former.bottom));
         y += 2)
        for (int x = std::max(0, static_cast<int>(former.left));
             x < std::min(map.width, static_cast<int>(former.right)); x += 2) {
            const COLORREF c = map.At(x, y);
            ++all;
            black += GetRValue(c) < 24 && GetGValue(c) < 24 && GetBValue(c) < 24 ? 1 : 0;
            same += c == background ? 1 : 0;
        }
    ASSERT_GT(all, 0);
    EXPECT_LT(black * 20, all) << black << " of " << all << " black where the dialog was";
    EXPECT_GT(same * 2, all) << same << " of " << all << " in the map's background";
}

TEST_F(MapScreensEndToEndTest, PickPromptLeavesTheLabelsFreeInPortrait)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram(480, 640));
    PromptLeavesTheLabelsFree();
}

TEST_F(MapScreensEndToEndTest, PickPromptLeavesTheLabelsFreeInLandscape)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram(640, 480));
    PromptLeavesTheLabelsFree();
}
