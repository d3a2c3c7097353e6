// End to end on the map: a project of 1,000 points and a figure opens in the
// program's main frame and is drawn; a tap on a point reaches the frame's
// point tool; a tap on empty map opens the map toolbar with the spot's
// coordinates; storing the spot adds a point to the project's ".dbf"; a zoom
// window and "previous view" bring the camera back.
#include "CgPointsVL.h"
#include "DlgEditPnts.h"
#include "DocView.h"
#include "Encoding.h"
#include "LangbaseTestSupport.h"
#include "MainFrm.h"
#include "MapToolbar.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "NewProjEngine.h"
#include "RenderHull.h"
#include "SettingsDlgTaps.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

const wchar_t kProjectsMapEndToEnd[] = L"\\VL Projects\\";

class MapEndToEndTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        fs::create_directories(vl::test::HostPath(L"\\VL Projects"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = kProjectsMapEndToEnd;
        m_app.m_FirstLoadLanguage = 0;
        m_app.GetNDCModel()->Init();
        vl::ui::SetScreenSize(480, 640);
        m_doc = new CVeltranoDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = m_doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(m_doc, TRUE);
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
    }
    void TearDown() override
    {
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }
    CPoint PixelOf(NDCView* map, double e, double n)
    {
        double x = 0, y = 0;
        map->WorldToPixel(m_app.GetNDCModel()->ToLocal(e, n, 0.0), x, y);
        return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }

    CVeltranoApp m_app;
    CVeltranoDoc* m_doc = nullptr;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
};

TEST_F(MapEndToEndTest, AProjectIsDrawnPickedMeasuredOnAndZoomedBack)
{
    CNewProjEngine engine;
    CString error;
    ASSERT_TRUE(engine.Init(kProjectsMapEndToEnd, m_app.GetUtil(), m_app.GetJobInfo(), &error)) << vl::enc::ToUtf8(error.GetString());
    engine.SetProjectName(L"Map1");
    ASSERT_TRUE(m_doc->NewProject(&engine));
    CgPointsVL* points = m_doc->GetCgPoints();
    ASSERT_NE(points, nullptr);
    // 1,000 points on a 40 x 25 grid 5 m apart, and a figure along the first row.
    const double e0 = 512000.0, n0 = 4180000.0;
    for (int i = 0; i < 1000; ++i)
        points->AddPoint(std::make_unique<CgPoint>(std::to_wstring(i + 1).c_str(), e0 + (i % 40) * 5.0,
                                                   n0 + (i / 40) * 5.0, 100.0 + (i % 7) * 0.1));
    NDCModel* scene = m_app.GetNDCModel();
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    {
        HSegment* figure = HFindSegmentByKey(points->GetSegmentKey())->Open("figure 1");
        figure->Attributes().lineColour = rh::PaletteColour(1);
        rh::OpenSegmentByKey(figure->Key());
        scene->BeginPolyline();
        for (int i = 0; i < 40; ++i)
            scene->AddPolylineVertex(e0 + i * 5.0, n0 + ((i % 2) ? 2.0 : 0.0), 100.0, 1);
        rh::CloseSegment();
    }
    // The frame's bars for an open project, as the program's start sets them.
    m_frame->RecalcBars(0);
    m_frame->RecalcLayout();
    map->FitCamera(2);
    vl::ui::test::ProcessEvents();
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, dir + "/map_project_1000_points_480x640.png"));
    vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(m_frame->GetVeltranoView());
    std::size_t ink = 0;
    for (COLORREF c : pic.pixels)
        ink += c != map->GetWindowColor() ? 1 : 0;
    EXPECT_GT(ink, 5000u);

    // The map's settings (the view bar's settings button): points are
    // picked on the map and a tap on empty map opens the map toolbar.
    {
        CSettingsDlg* settings = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenMapSettingsFromViewBar(m_app, settings));
        COptionTree& tree = settings->GetTree();
        ASSERT_NO_FATAL_FAILURE(SetSettingsCheckBoxByTap(tree, kMapSettingsPage, L"Select points on the map", true));
        ASSERT_NO_FATAL_FAILURE(SetSettingsCheckBoxByTap(tree, kMapSettingsPage, L"Show map toolbar", true));
        ASSERT_NO_FATAL_FAILURE(CloseSettingsWithOk(settings));
        EXPECT_EQ(m_app.m_MapPointSelect, 1);
        EXPECT_EQ(m_app.m_MapToolbar, 1);
    }

    // A tap on a point: the frame's point tool shows it.
    CVeltranoView* wnd = m_frame->GetVeltranoView();
    wnd->SetSelectMode(1);
    CgPoint* target = points->FindByName(L"421");   // row 10, column 0
    ASSERT_NE(target, nullptr);
    map->HBaseView::SetCamera([&] {
        HCamera cam = map->GetCamera();
        cam.width = cam.height = 40.0;
        cam.target = scene->ToLocal(target->getEasting(), target->getNorthing(), 0.0);
        cam.position = {cam.target.x, cam.target.y, 1000.0};
        return cam;
    }());
    vl::ui::test::Tap(wnd, PixelOf(map, target->getEasting(), target->getNorthing()));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(wnd->GetPickedObject(), target);
    EXPECT_EQ(m_frame->GetCurrentMode(), 5);

    // A tap on empty map (between points) opens the map toolbar there.
    m_frame->ShowPointTool(0, nullptr, nullptr);
    ASSERT_EQ(m_frame->GetCurrentMode(), 3);
    wnd->SetSelectMode(1);
    const double se = target->getEasting() + 2.5, sn = target->getNorthing() + 2.5;
    const CPoint empty = PixelOf(map, se, sn);
    const HPoint spot = scene->ToProject(map->PixelToWorld(empty.x, empty.y));
    vl::ui::test::Tap(wnd, empty);
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(m_frame->GetCurrentMode(), 21);
    CMapToolbar* bar = CMapToolbar::Instance();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->GetSpot().x, spot.x, 1e-6);
    EXPECT_NE(bar->GetLine1().Find(L"4180052"), -1) << bar->GetLine1().GetString();

    // Store: the store-point dialog takes the id; the point is in the set
    // and in the project's table.
    AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, L"5001");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    vl::ui::test::Tap(bar->GetDlgItem(CMapToolbar::IDC_STORE), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    CgPoint* stored = points->FindByName(L"5001");
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), spot.x, 1e-6);
    EXPECT_NEAR(stored->getNorthing(), spot.y, 1e-6);
    bool ok = false;
    vl::test::RunCommand("ogrinfo --version >/dev/null 2>&1", ok);
    if (ok) {
        const std::string dbf = vl::test::HostPath(L"\\VL Projects\\Map1\\Map1.dbf");
        const std::string all = vl::test::RunCommand("ogrinfo -ro -al '" + dbf + "' 2>&1", ok);
        ASSERT_TRUE(ok) << all;
        EXPECT_NE(all.find("NAME (String) = 5001"), std::string::npos);
    }
    bar->GetDlgItem(CMapToolbar::IDC_CLOSE);
    vl::ui::test::Tap(bar->GetDlgItem(CMapToolbar::IDC_CLOSE), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);

    // A zoom window (the program's own), then "previous view": the camera
    // comes back.
    map->SetDisplayMode(2);
    map->FitCamera(2);
    double before[8];
    map->GetCamera(before);
    CViewControlDlg* control = m_frame->GetViewControlBar();
    if (control->GetPage() != 0)
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(control->GetDlgItem(CViewControlDlg::IDC_PAGE)));
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(control->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW)));
    vl::ui::test::ProcessEvents();
    const CPoint a = PixelOf(map, e0 + 20.0, n0 + 20.0), b = PixelOf(map, e0 + 60.0, n0 + 50.0);
    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (static_cast<LPARAM>(a.y) << 16) | a.x);
    wnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (static_cast<LPARAM>(b.y) << 16) | b.x);
    wnd->SendMessage(WM_LBUTTONUP, 0, (static_cast<LPARAM>(b.y) << 16) | b.x);
    double zoomed[8];
    map->GetCamera(zoomed);
    EXPECT_LT(zoomed[6], before[6] / 2.0);
    vl::ui::test::Tap(control->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW), POINT{4, 4});
    if (control->GetPage() != 0)
        vl::ui::test::Tap(control->GetDlgItem(CViewControlDlg::IDC_PAGE), POINT{4, 4});
    vl::ui::test::Tap(control->GetDlgItem(CViewControlDlg::IDC_PREVIOUS), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    double back[8];
    map->GetCamera(back);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(back[i], before[i], 1e-6) << i;
}

} // namespace
