// Roads on the map in the running program: a new project with one point
// far from the road; Menu > Import / Export > Drawings > Add LandXML
// Background reads a corridor file (a straight north, a curve of radius
// 200 to the right, a straight east) chosen in "My Documents". The road is
// drawn in dark ink on the light map, the view bar's Top frames the point
// and the whole road, and the road list's preview brings the road tapped in
// it into view. The program is closed and started again on the project:
// Top shows the road drawn as before.
#include "AlignmentDlg.h"
#include "AlignmentVL.h"
#include "BackGndMgrDlg.h"
#include "CgPoint.h"
#include "FreshProgramTest.h"
#include "GridCtrl.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NDCControl.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PersonInput.h"
#include "ProgramStartSteps.h"
#include "Prompt.h"
#include "StkManager.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;

struct RoadMapScreen {
    int cx, cy;
};

// Points on the corridor's centre line (north, east): the middle of the
// first straight, of the curve and of the last straight.
constexpr double kRoadMapOnLine[3][2] = {
    {5050.0, 1000.0}, {5100.0 + 141.42135623731, 1200.0 - 141.42135623731}, {5300.0, 1250.0}};
// The road's box and the project's own point far from it.
constexpr double kRoadMapBox[4] = {5000.0, 1000.0, 5300.0, 1300.0};   // south, west, north, east
constexpr double kRoadMapPointNorth = 5600.0, kRoadMapPointEast = 1800.0;

std::string RoadMapShot(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Where a world position is drawn on the map.
CPoint RoadMapPixel(CVeltranoApp& app, double north, double east)
{
    double x = 0, y = 0;
    app.GetNDCView()->WorldToPixel(app.GetNDCModel()->ToLocal(east, north, 0.0), x, y);
    return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// Dark ink (every channel below 110) within two pixels of the place.
bool RoadMapInkNear(const vl::ui::test::Picture& pic, CPoint at)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int x = at.x + dx, y = at.y + dy;
            if (x < 0 || y < 0 || x >= pic.width || y >= pic.height)
                continue;
            const COLORREF c = pic.At(x, y);
            if (GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110)
                return true;
        }
    return false;
}

// The view bar's Top, then the road and the point within the map, the road
// in dark ink.
void ExpectTopShowsRoad(CVeltranoApp& app, const std::string& shot)
{
    CViewControlDlg* bar = CViewControlDlg::GetInstance();
    ASSERT_NE(bar, nullptr);
    CWnd* top = bar->GetDlgItem(CViewControlDlg::IDC_TOPVIEW);
    ASSERT_NE(top, nullptr);
    if (!top->IsWindowVisible())
        TapAsPerson(bar->GetDlgItem(CViewControlDlg::IDC_PAGE));
    TapAsPerson(top);
    vl::ui::test::ProcessEvents();
    CWnd* view = app.GetMainFrame()->GetVeltranoView();
    EXPECT_TRUE(vl::ui::RenderToPng(app.GetMainFrame(), RoadMapShot(shot)));
    CRect client;
    view->GetClientRect(&client);
    const double corners[3][2] = {{kRoadMapBox[0], kRoadMapBox[1]},
                                  {kRoadMapBox[2], kRoadMapBox[3]},
                                  {kRoadMapPointNorth, kRoadMapPointEast}};
    for (const auto& c : corners)
        EXPECT_TRUE(client.PtInRect(RoadMapPixel(app, c[0], c[1]))) << c[0] << " N " << c[1] << " E is off the map";
    const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(view);
    for (const auto& p : kRoadMapOnLine)
        EXPECT_TRUE(RoadMapInkNear(pic, RoadMapPixel(app, p[0], p[1]))) << "no road drawn at " << p[0] << " N "
                                                                           << p[1] << " E";
}

class RoadsOnMapEndToEnd : public FreshProgramTest, public ::testing::WithParamInterface<RoadMapScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\My Documents\\Corridor.xml"),
                                vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/road-1.0.xml"));
    }
    void TearDown() override
    {
        vl::ui::SetScreenSize(480, 640);
        FreshProgramTest::TearDown();
    }
    std::string Size() const { return std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy); }
};

} // namespace

TEST_P(RoadsOnMapEndToEnd, ARoadAddedAsBackgroundIsDrawnFramedAndDrawnAgainAfterReopening)
{
    {
        CVeltranoApp app;
        ASSERT_NO_FATAL_FAILURE(StartWithNewProject(app, L"Corridor", true));
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // The survey that came before: one point away from the road.
        Pnt far(L"1", kRoadMapPointEast, kRoadMapPointNorth, 20.0);
        ASSERT_EQ(app.GetPnts()->StorePoint(far, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);

        // Menu > Import / Export > Drawings > Add LandXML Background; the
        // file chosen in "My Documents".
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1002); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
        AnswerNextModal(PersonStep([](CWnd* w) { ChooseFromMyDocuments(w, L"Corridor.xml"); }));
        TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        CBackGndMgrDlg* manager = app.GetBackgroundMgrDlg();
        ASSERT_TRUE(manager && manager->IsWindowVisible());
        TapAsPerson(manager->GetDlgItem(IDCANCEL));
        ASSERT_NO_FATAL_FAILURE(ExpectTopShowsRoad(app, "roads_on_map_added_" + Size() + ".png"));

        // Menu, Roads: the background road tapped in the list; the preview
        // frames it.
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 6); }));
        TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        CAlignmentDlg* roads = app.GetStakeManager()->GetAlignmentDlg();
        ASSERT_TRUE(roads && roads->IsWindowVisible());
        int row = -1;
        for (int r = 0; r < roads->GetRowCount() && row < 0; ++r)
            if (auto* road = dynamic_cast<AlignmentVL*>(roads->GetRowObject(r)); road && road->GetName() == L"CL 1")
                row = r;
        ASSERT_GE(row, 0) << "the background road is not listed";
        // Away from the road first, so that the preview has to move.
        CNDCControl& preview = roads->GetMapControl();
        ASSERT_TRUE(preview.IsReady());
        const HPoint pointLocal = app.GetNDCModel()->ToLocal(kRoadMapPointEast, kRoadMapPointNorth, 0.0);
        preview.SetExtents(pointLocal.x - 5, pointLocal.x + 5, pointLocal.y - 5, pointLocal.y + 5, 0.1, 0);
        CRect cell;
        ASSERT_TRUE(roads->GetGrid().GetCellRect(row, 0, &cell));
        vl::ui::test::Tap(&roads->GetGrid(), cell.CenterPoint());
        vl::ui::test::ProcessEvents();
        const HCamera camera = preview.GetView()->GetCamera();
        const HPoint lo = app.GetNDCModel()->ToLocal(kRoadMapBox[1], kRoadMapBox[0], 0.0);
        const HPoint hi = app.GetNDCModel()->ToLocal(kRoadMapBox[3], kRoadMapBox[2], 0.0);
        EXPECT_GE(camera.target.x + camera.width / 2, hi.x);
        EXPECT_LE(camera.target.x - camera.width / 2, lo.x);
        EXPECT_GE(camera.target.y + camera.height / 2, hi.y);
        EXPECT_LE(camera.target.y - camera.height / 2, lo.y);
        EXPECT_LT(camera.width, 3 * (hi.x - lo.x)) << "the preview does not bring the road close";
        EXPECT_TRUE(vl::ui::RenderToPng(roads, RoadMapShot("roads_on_map_list_" + Size() + ".png")));

        app.ExitProgram();
        vl::ui::test::ProcessEvents();
        app.ExitInstance();
    }

    // Started again on the project from the start page.
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();
    CVeltranoApp again;
    ASSERT_NO_FATAL_FAILURE(StartOnProject(again, L"Corridor"));
    ASSERT_NO_FATAL_FAILURE(ExpectTopShowsRoad(again, "roads_on_map_reopened_" + Size() + ".png"));
    again.ExitProgram();
    vl::ui::test::ProcessEvents();
    again.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Screens, RoadsOnMapEndToEnd,
                         ::testing::Values(RoadMapScreen{480, 640}, RoadMapScreen{640, 480}),
                         [](const auto& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });
