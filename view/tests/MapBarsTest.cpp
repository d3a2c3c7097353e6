// The map's bars in the program's main frame, driven by taps: the map
// toolbar opened by a tap on empty map and measuring along taps, the grid
// settings dialog (its grids, refused values, Cancel, picking the origin),
// the 3D bar, and pictures of the map with points, figures, arrow and grid.
#include "3DCtrlBar.h"
#include "3DSettingsDlg.h"
#include "MapToolbar.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ViewControlDlg.h"

#include "CgPoint.h"
#include "Object.h"
#include "DocView.h"
#include "MainFrm.h"
#include "Orientate.h"
#include "TraverseCtrl.h"
#include "RenderHull.h"
#include "SysMetrics.h"
#include "Dialog.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Stands for an open project without any project files, so that the frame behaves as it does with
// a job loaded.
class OpenProjectDoc : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

// Builds the whole main frame for each test and takes it down afterwards. Open does the work for a
// given screen size, so that a derived fixture can choose another one. The frame, map and scene
// pointers are not owned here; only the application and the survey points are.
class MapInFrameTest : public LangbaseTest {
protected:
    void Open(int width, int height)
    {
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
        // Set before the frame is created, so that its windows are laid out for this size from the
        // start.
        vl::ui::SetScreenSize(width, height);
        auto* doc = new OpenProjectDoc;
        // MFC's frame creates its view from this context, and the view is attached to the document
        // named in it.
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        // Kept apart from m_frame because an MFC frame deletes itself when its window is
        // destroyed. TearDown can ask about the handle without using an object that may be gone.
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(doc, TRUE);
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        m_map = m_app.GetNDCView();
        ASSERT_NE(m_map, nullptr);
        m_scene = m_app.GetNDCModel();
    }
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal failure in the base class only returns from its own SetUp, so it has to be asked
        // for before going on.
        if (!HasFatalFailure())
            Open(480, 640);
    }
    void TearDown() override
    {
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }
    // Taps a child of the given bar, four pixels in from its corner, and then runs the waiting
    // messages so that the effects are there when it returns. A missing control fails the test but
    // ends only this helper.
    static void Tap(CWnd* parent, UINT id)
    {
        CWnd* button = parent->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr) << id;
        vl::ui::test::Tap(button, POINT{4, 4});
        vl::ui::test::ProcessEvents();
    }
    // A small survey drawn into the model: points, a figure line with an
    // arc, and the local origin at the first point.
    void DrawSurvey()
    {
        // Starts from an empty scene, as the first call of ToLocalFixing below sets the local
        // origin that later conversions use.
        m_scene->ResetScene();
        HSegment* pts = m_scene->GetModelSegment()->Open("survey");
        pts->Attributes().markerSymbol = HMarkerSymbol::Plus;
        pts->Attributes().markerSize = 9.0;
        pts->Attributes().lineColour = rh::PaletteColour(5);
        pts->Attributes().markersSelectable = true;
        // Five points named 1 to 5, spread over about 43 by 34 units, so that the spots tapped
        // between them are well apart from any point.
        const double coords[][3] = {{512010.0, 4180012.0, 101.2}, {512034.5, 4180020.1, 101.9},
                                    {512051.2, 4180003.4, 100.7}, {512028.9, 4179986.0, 100.1},
                                    {512008.4, 4179995.5, 100.4}};
        int id = 1;
        for (const auto& c : coords) {
            // The marker gets the bare address of the point, so the points live on the heap: the
            // vector may move its unique_ptrs as it grows, but the points stay where they are.
            m_points.push_back(std::make_unique<CgPoint>(std::to_wstring(id++).c_str(), c[0], c[1], c[2]));
            pts->InsertMarker(m_scene->ToLocalFixing(c[0], c[1], c[2]), m_points.back().get());
        }
        HSegment* fig = m_scene->GetModelSegment()->Open("figure");
        fig->Attributes().lineColour = rh::PaletteColour(1);
        fig->Attributes().lineWeight = 2;
        // The scene's drawing calls below insert into the segment that is open, so the figure's
        // own one is opened first and closed after the arc.
        rh::OpenSegmentByKey(fig->Key());
        m_scene->BeginPolyline();
        // Points 1, 2 and 3 are joined by straight lines; the arc then runs from point 3 to point
        // 4 through a spot between them.
        for (int i : {0, 1, 2})
            m_scene->AddPolylineVertex(coords[i][0], coords[i][1], coords[i][2], 1);
        m_scene->InsertArcThroughPnts(Pnt(L"", coords[2][0], coords[2][1], 0), Pnt(L"", 512043.0, 4179990.0, 0),
                                      Pnt(L"", coords[3][0], coords[3][1], 0));
        rh::CloseSegment();
        // Brings the survey into the window; PixelOf depends on the camera, so it is asked only
        // after this.
        m_map->FitCamera(2);
    }
    std::string Shot(const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }
    // The map window's client pixel of a project position.
    CPoint PixelOf(double e, double n)
    {
        double x = 0, y = 0;
        m_map->WorldToPixel(m_scene->ToLocal(e, n, 0.0), x, y);
        return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
    NDCView* m_map = nullptr;
    NDCModel* m_scene = nullptr;
    std::vector<std::unique_ptr<CgPoint>> m_points;
};

TEST_F(MapInFrameTest, ATapOnEmptyMapOpensTheMapToolbarThatMeasuresAlongTaps)
{
    DrawSurvey();
    m_app.m_MapToolbar = 1;
    CVeltranoView* wnd = m_frame->GetVeltranoView();
    ASSERT_NE(wnd, nullptr);
    // Mode 3 is the plain map, to which the frame returns when a bar is closed; 21 is the map
    // toolbar.
    ASSERT_EQ(m_frame->GetCurrentMode(), 3);
    // A tap on empty map: the toolbar opens on the tapped spot.
    const CPoint empty = PixelOf(512030.0, 4180000.0);
    wnd->SetSelectMode(1);   // the resting state: default picking
    // Worked out from the pixel and not from the coordinates above, because the tap knows only the
    // pixel. That allows a tolerance as small as 1e-6.
    const HPoint expected = m_scene->ToProject(m_map->PixelToWorld(empty.x, empty.y));
    vl::ui::test::Tap(wnd, empty);
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(m_frame->GetCurrentMode(), 21);
    CMapToolbar* bar = CMapToolbar::Instance();
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->GetSpot().x, expected.x, 1e-6);
    EXPECT_NEAR(bar->GetSpot().y, expected.y, 1e-6);
    EXPECT_FALSE(bar->GetLine1().IsEmpty());
    EXPECT_EQ(bar->CanStore(), 1);
    // Measuring: the spot shown becomes the start of the first leg; two more
    // taps give two legs.
    Tap(bar, CMapToolbar::IDC_MEASURE);
    ASSERT_EQ(bar->IsMeasuring(), 1);
    const Pnt p0 = bar->GetSpot();
    // The first leg goes 30 east and 40 north, which is 50 long; the second goes 12 north from
    // there, so the total is 62. The heights are unset, as for a spot without one.
    const Pnt p1(L"", p0.x + 30.0, p0.y + 40.0, Pnt::kUnset), p2(L"", p0.x + 30.0, p0.y + 52.0, Pnt::kUnset);
    bar->ShowLocation(&p1);
    bar->ShowLocation(&p2);
    EXPECT_NEAR(bar->GetTotal(), 50.0 + 12.0, 1e-9);
    // Each leg is one line in the work area's segment; the start alone draws none.
    EXPECT_EQ(m_scene->GetWorkarea()->Find("constructionlines")->Geometry().size(), 2u);
    EXPECT_NE(bar->GetLine2().Find(L"62"), -1) << bar->GetLine2().GetString();
    // The second leg runs due north: azimuth 0.
    EXPECT_NE(bar->GetLine2().Find(L"0\u00B0"), -1) << bar->GetLine2().GetString();
    m_frame->RecalcLayout();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, Shot("map_toolbar_measuring_480x640.png")));
    // Measuring off: lines and total go.
    Tap(bar, CMapToolbar::IDC_MEASURE);
    EXPECT_EQ(bar->GetTotal(), 0.0);
    EXPECT_TRUE(m_scene->GetWorkarea()->Find("constructionlines")->Geometry().empty());
    // A spot on an existing point cannot be stored again.
    Pnt onPoint(L"3", 512051.2, 4180003.4, 100.7);
    // The same name and coordinates as the survey's third point.
    bar->ShowLocation(&onPoint);
    EXPECT_EQ(bar->CanStore(), 0);
    EXPECT_FALSE(bar->GetDlgItem(CMapToolbar::IDC_STORE)->IsWindowEnabled());
    // Close: markers gone, back to picking.
    Tap(bar, CMapToolbar::IDC_CLOSE);
    // Closing has to undo both the mode and the markers, or the next tap on the map would start
    // from a leftover state.
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    EXPECT_TRUE(m_scene->GetMarkerSegment(1)->Children().empty());
}

// The counterpart of the test above: the same empty spot is tapped, and only the setting differs.
TEST_F(MapInFrameTest, WithoutTheMapToolbarSettingATapOnEmptyMapDoesNothing)
{
    DrawSurvey();
    m_app.m_MapToolbar = 0;
    vl::ui::test::Tap(m_frame->GetVeltranoView(), PixelOf(512030.0, 4180000.0));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
}

TEST_F(MapInFrameTest, BackgroundEntitiesCountAsEmptyMapUnlessTheyMayBePicked)
{
    DrawSurvey();
    m_app.m_MapToolbar = 1;
    Object entity;
    entity.SetKind(61);   // a background drawing entity
    HSegment* layer = m_scene->GetModelSegment()->Open("layer");
    layer->Attributes().markersSelectable = true;
    const HPoint at = m_scene->ToLocal(512030.0, 4180000.0, 0.0);
    // The marker refers to an object on this function's stack, which is why the layer is deleted
    // at the end, before the object goes.
    layer->InsertMarker(at, &entity);
    CVeltranoView* wnd = m_frame->GetVeltranoView();
    wnd->SetSelectMode(1);
    // Picking points is on for both taps, so the drawing setting alone decides between them.
    m_app.m_MapPointSelect = 1;
    const CPoint tap = PixelOf(512030.0, 4180000.0);
    // "MapDxfSelect" off: the tap is a tap on empty map.
    m_app.m_MapDxfSelect = 0;
    vl::ui::test::Tap(wnd, tap);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_frame->GetCurrentMode(), 21);
    // Closes the toolbar opened by the first tap; otherwise the second one would not start from
    // the plain map.
    m_frame->ShowMapSelectToolbar(0);
    ASSERT_EQ(m_frame->GetCurrentMode(), 3);
    // On: the entity is picked (and a drawing entity opens no toolbar).
    m_app.m_MapDxfSelect = 1;
    wnd->SetSelectMode(1);
    vl::ui::test::Tap(wnd, tap);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    // The mode alone would also be 3 if the tap had done nothing, so the picked object is checked
    // too.
    EXPECT_EQ(wnd->GetPickedObject(), &entity);
    m_scene->GetModelSegment()->Delete("layer");
}

TEST_F(MapInFrameTest, TheHorizontalGridOfANewProjectHasFiveByFiveCells)
{
    DrawSurvey();
    C3DSettingsDlg* dlg = m_frame->Get3DSettingsDlg();
    ASSERT_NE(dlg, nullptr);
    // The call answers 1 when the grid was drawn and 0 when it was hidden or refused.
    ASSERT_EQ(dlg->ShowHorizontalGrid(1), 1);
    HSegment* grid = m_map->GetSceneSegment()->Find("xygrid");
    ASSERT_TRUE(grid);
    // The grid is a single mesh, so its points count the corners of the cells: one more than the
    // cells in each direction.
    ASSERT_EQ(grid->Geometry().size(), 1u);
    EXPECT_EQ(grid->Geometry()[0].points.size(), 36u);   // 6 x 6 corners
    EXPECT_NEAR(dlg->m_GridHorzIntervalX, dlg->m_GridHorzLengthX / 5.0, 1e-9);
    // A length that is no multiple of its interval takes one more cell.
    dlg->m_GridHorzLengthX = 10.0;
    dlg->m_GridHorzIntervalX = 3.0;
    dlg->m_GridHorzLengthY = 9.0;
    dlg->m_GridHorzIntervalY = 3.0;
    dlg->ShowHorizontalGrid(1);
    // 10 / 3 is rounded up to 4 cells and 9 / 3 is 3 cells, which makes 5 by 4 corners, 20 points.
    // The mesh replaces the former one, as it is still the first item.
    EXPECT_EQ(grid->Geometry()[0].points.size(), 5u * 4u);
    // Intervals of 0 or less and grids of over 1,000 cells are not drawn.
    for (const double bad : {0.0, -1.0, 0.001}) {
        // With a length of 10, the interval 0.001 would give 10,000 cells in one direction alone.
        dlg->m_GridHorzIntervalX = bad;
        EXPECT_EQ(dlg->ShowHorizontalGrid(1), 0) << bad;
        // A refusal also removes the grid drawn before it, so the map does not show one that no
        // longer fits the settings.
        EXPECT_TRUE(grid->Geometry().empty()) << bad;
    }
    dlg->m_GridHorzIntervalX = 3.0;
    EXPECT_EQ(dlg->ShowHorizontalGrid(0), 0);
    EXPECT_TRUE(grid->Geometry().empty());
}

TEST_F(MapInFrameTest, TheGridDialogRefusesAZeroIntervalAndCancelRestoresTheLengths)
{
    DrawSurvey();
    C3DSettingsDlg* dlg = m_frame->Get3DSettingsDlg();
    // Fills the lengths from the survey first, so that there is a known value for Cancel to bring
    // back.
    dlg->SetDefaultsFromExtents();
    const double lengthX = dlg->m_GridHorzLengthX;
    bool stillOpen = false;
    using vl::ui::test::ModalScript;
    // OK with a zero interval: a message, and the dialog stays open.
    vl::ui::test::AnswerNextModal(ModalScript()
                                      .Run([&](CWnd* w) {
                                          EXPECT_TRUE(vl::ui::RenderToPng(w, Shot("grid_settings_480x640.png")));
                                      })
                                      .SetText(C3DSettingsDlg::IDC_INTERVAL_X, L"0")
                                      .Press(IDOK)
                                      .Run([&](CWnd* w) { stillOpen = w->IsWindowVisible() != 0; })
                                      .SetText(C3DSettingsDlg::IDC_INTERVAL_X, L"5")
                                      .SetText(C3DSettingsDlg::IDC_LENGTH_X, L"123")
                                      .Check(C3DSettingsDlg::IDC_VERT_FACES, BST_UNCHECKED)
                                      .Press(IDCANCEL));
    // Queued before DoModal, as the message opens from inside the script's OK press and would wait
    // for an answer otherwise.
    vl::ui::test::AnswerNextModal(IDOK);   // the message
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    // Recorded by the script between the refused OK and Cancel; after DoModal it would be too late
    // to ask.
    EXPECT_TRUE(stillOpen);
    // Cancel restores origin, lengths and intervals; the look stays changed.
    EXPECT_EQ(dlg->m_GridHorzLengthX, lengthX);
    EXPECT_EQ(dlg->m_VertFaces, 0);
    // OK with good values keeps them.
    vl::ui::test::AnswerNextModal(ModalScript()
                                      .SetText(C3DSettingsDlg::IDC_INTERVAL_X, L"2")
                                      .SetText(C3DSettingsDlg::IDC_LENGTH_X, L"20")
                                      .Press(IDOK));
    EXPECT_EQ(dlg->DoModal(), IDOK);
    EXPECT_NEAR(dlg->m_GridHorzIntervalX, 2.0, 1e-9);
    EXPECT_NEAR(dlg->m_GridHorzLengthX, 20.0, 1e-9);
}

TEST_F(MapInFrameTest, PickingTheOriginClosesTheDialogAndReopensItWithThePoint)
{
    DrawSurvey();
    m_frame->Show3DViewBar(1);
    C3DCtrlBar* bar = C3DCtrlBar::Instance();
    ASSERT_NE(bar, nullptr);
    using vl::ui::test::ModalScript;
    // The script has to be ready before the tap, because the settings button runs the dialog
    // modally and returns only when it has closed.
    vl::ui::test::AnswerNextModal(ModalScript().Press(C3DSettingsDlg::IDC_PICK).Keep());
    Tap(bar, C3DCtrlBar::IDC_SETTINGS);
    // The dialog is closed but the bar remembers what the next picked point is for, and the frame
    // is in the picking mode, 11.
    EXPECT_EQ(bar->GetPickMode(), C3DCtrlBar::PICK_ORIGIN);
    EXPECT_EQ(m_frame->GetCurrentMode(), 11);
    // The picked point becomes the origin and the dialog opens again.
    vl::ui::test::AnswerNextModal(IDOK);
    // Hands over the survey's third point directly, in place of a tap on the map. The call reopens
    // the dialog, which is why its answer is queued just before.
    bar->OnPointPicked(C3DCtrlBar::kPickDone, m_points[2].get());
    C3DSettingsDlg* dlg = m_frame->Get3DSettingsDlg();
    // Compared exactly: the origin is taken from the point itself and not from the dialog's text,
    // which could be rounded.
    EXPECT_EQ(dlg->m_GridHorzOriginX, 512051.2);
    EXPECT_EQ(dlg->m_GridHorzOriginY, 4180003.4);
    EXPECT_EQ(bar->GetPickMode(), C3DCtrlBar::PICK_NONE);
}

TEST_F(MapInFrameTest, TheThreeDBarOrbitsAndClosesBackToTheMap)
{
    DrawSurvey();
    m_frame->Show3DViewBar(1);
    // Mode 15 is the 3D bar.
    ASSERT_EQ(m_frame->GetCurrentMode(), 15);
    C3DCtrlBar* bar = C3DCtrlBar::Instance();
    m_frame->RecalcLayout();
    vl::ui::test::ProcessEvents();
    Tap(bar, C3DCtrlBar::IDC_HGRID);
    EXPECT_EQ(m_frame->Get3DSettingsDlg()->m_HorzShown, 1);
    Tap(bar, C3DCtrlBar::IDC_ORBIT);
    // Operator 12 is orbiting; it must be gone again once the bar is closed.
    EXPECT_EQ(m_map->GetOperatorNumber(), 12);
    CViewControlDlg* control = CViewControlDlg::GetInstance();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Get3DFlag(), 1);
    // Turns the camera a little, so that the picture shows the grid at an angle instead of in
    // plan.
    m_map->OrbitStep(2.0, -4.0);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, Shot("map_3d_bar_480x640.png")));
    // The vertical grid needs the plane points.
    EXPECT_FALSE(bar->GetDlgItem(C3DCtrlBar::IDC_VGRID)->IsWindowEnabled());
    Tap(bar, C3DCtrlBar::IDC_CLOSE);
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    // The view control keeps its own 3D flag, so closing the bar has to reset it along with the
    // mode and the operator.
    EXPECT_EQ(control->Get3DFlag(), 0);
    EXPECT_NE(m_map->GetOperatorNumber(), 12);
}

TEST_F(MapInFrameTest, TheViewFromTheStationNeedsAnOrientedStationAndLooksFromIt)
{
    DrawSurvey();
    // The fixture does not create the managers, and the station's orientation belongs to one of
    // them.
    m_app.CreateManagers();
    ASSERT_NE(m_app.GetTraverseCtrl(), nullptr);
    C3DSettingsDlg* grid = m_frame->Get3DSettingsDlg();
    ASSERT_NE(grid, nullptr);
    // Set directly instead of being picked; two plane points are what the vertical grid's button
    // waits for.
    grid->m_PlanePoint[0] = Pnt(L"1", 512010.0, 4180012.0, 101.2);
    grid->m_PlanePoint[1] = Pnt(L"3", 512051.2, 4180003.4, 100.7);
    m_frame->Show3DViewBar(1);
    C3DCtrlBar* bar = C3DCtrlBar::Instance();
    ASSERT_NE(bar, nullptr);
    // The points were set without the bar knowing, so its buttons are brought up to date by hand.
    bar->UpdateButtonStates();
    EXPECT_TRUE(bar->GetDlgItem(C3DCtrlBar::IDC_VGRID)->IsWindowEnabled());
    EXPECT_FALSE(bar->GetDlgItem(C3DCtrlBar::IDC_STATION)->IsWindowEnabled());   // not oriented
    double before[8];
    m_map->GetCamera(before);
    // Without an oriented station the call is refused with 0, even though the plane points are
    // there.
    EXPECT_EQ(bar->ViewFromStation(), 0);

    // An oriented station south of the two plane points.
    COrientate* orientation = m_app.GetTraverseCtrl()->GetOrientation();
    // Lies 43.4 south of point 3 and 52 south of point 1, so looking at the grid means looking
    // north.
    CgPoint station(L"9", 512030.0, 4179960.0, 100.0);
    orientation->SetStationPoint(&station);
    // Together these flags count as an oriented station, without measuring a backsight. The
    // station button is enabled only after the update below.
    orientation->m_AzimuthSet = 1;
    orientation->m_HeightSet = 1;
    orientation->m_ObservationSet = 1;
    bar->UpdateButtonStates();
    ASSERT_TRUE(bar->GetDlgItem(C3DCtrlBar::IDC_STATION)->IsWindowEnabled());
    Tap(bar, C3DCtrlBar::IDC_STATION);
    double after[8];
    m_map->GetCamera(after);
    // The camera moved off the plan view, and it looks from the station's
    // side (south) towards the grid, which lies north of it.
    EXPECT_NE(std::vector<double>(before, before + 6), std::vector<double>(after, after + 6));
    // Elements 1 and 4 are the northings of the camera and of the spot it looks at; a smaller
    // first one means it looks north.
    EXPECT_LT(after[1], after[4]);
    m_frame->Show3DViewBar(0);
}

TEST_F(MapInFrameTest, PicturesOfTheMapWithPointsFiguresArrowAndGrid)
{
    DrawSurvey();
    // This call takes the northing before the easting, the other way round from the rest of the
    // map's calls used here.
    m_map->SetTrackPosition(4180008.0, 512030.0, 101.0, 1.2, 45.0);
    m_frame->Get3DSettingsDlg()->ShowHorizontalGrid(1);
    m_map->SetHudText(L"Backsight: 1", 0);
    vl::ui::test::ProcessEvents();
    // Checks that the picture could be written, not what it shows; the files are there to be
    // looked at.
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, Shot("map_survey_480x640.png")));
}

// The frame on a landscape screen from the start.
class MapInLandscapeTest : public MapInFrameTest {
protected:
    // Calls the base of MapInFrameTest and not its SetUp, which would already have built a
    // portrait frame.
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (!HasFatalFailure())
            Open(640, 480);
    }
};

TEST_F(MapInLandscapeTest, PicturesOfTheMapAndItsBars)
{
    DrawSurvey();
    m_map->SetTrackPosition(4180008.0, 512030.0, 101.0, 1.2, 45.0);
    m_frame->Get3DSettingsDlg()->ShowHorizontalGrid(1);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, Shot("map_survey_640x480.png")));
    m_frame->Show3DViewBar(1);
    m_frame->RecalcLayout();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, Shot("map_3d_bar_640x480.png")));
    // The 3D bar goes before the map toolbar comes, as each sets the frame's mode.
    m_frame->Show3DViewBar(0);
    m_frame->ShowMapSelectToolbar(1);
    const Pnt a(L"", 512012.0, 4180001.0, Pnt::kUnset), b(L"", 512040.0, 4180015.0, Pnt::kUnset);
    // Shown before measuring is switched on, because the spot on show becomes the start of the
    // first leg. The second spot, 28 east and 14 north of it, then gives a leg of about 31.3.
    CMapToolbar::Instance()->ShowLocation(&a);
    CMapToolbar::Instance()->SetMeasure(1);
    CMapToolbar::Instance()->ShowLocation(&b);
    m_frame->RecalcLayout();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, Shot("map_toolbar_measuring_640x480.png")));
}

TEST_F(MapInLandscapeTest, TheGridDialogUsesItsLandscapeLayout)
{
    DrawSurvey();
    using vl::ui::test::ModalScript;
    // Filled by the script while the dialog is up, since its window is gone when DoModal returns.
    CRect rc;
    vl::ui::test::AnswerNextModal(ModalScript()
                                      .Run([&](CWnd* w) {
                                          w->GetWindowRect(&rc);
                                          EXPECT_TRUE(vl::ui::RenderToPng(w, Shot("grid_settings_640x480.png")));
                                      })
                                      .Press(IDCANCEL));
    EXPECT_EQ(m_frame->Get3DSettingsDlg()->DoModal(), IDCANCEL);
    // A dialog wider than it is high shows that the landscape layout was chosen.
    EXPECT_GT(rc.Width(), rc.Height());
}

} // namespace
