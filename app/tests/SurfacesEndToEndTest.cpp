// Staking to a design surface through the real program, the simulator as
// the instrument set up over station 1 (30 N, 5 E, 10) of the project
// "Surfaces": the LandXML file of design surfaces is added through the
// layer manager (view control bar, Layers, the LandXML entry, Add), its
// surface "Ground" switched on in the surface manager, chosen on the
// staking page of the program settings by taps, and a point staked from the
// menu. Where the rod stands on the surface, the stake bar's design
// elevation is the surface's: the plane of the LandXML triangle under the
// rod, worked out here from the file's own numbers; off the surface the bar
// shows no surface elevation and no cut or fill.
#include "BackGndMgrDlg.h"
#include "BackgroundManager.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "FileBrowseScript.h"
#include "FileBrowseVL.h"
#include "FreshProgramTest.h"
#include "LandXmlSurfaceSteps.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "DfSettings.h"
#include "Mesaform.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "OptionTreeTaps.h"
#include "PersonInput.h"
#include "RenderHull.h"
#include "Prompt.h"
#include "SettingsDlg.h"
#include "SimulatorProcess.h"
#include "StakeBar.h"
#include "StakeGuidance.h"
#include "StakePointsDlg.h"
#include "DlgStart.h"
#include "GridCtrl.h"
#include "StationProjectSupport.h"
#include "StkManager.h"
#include "SurfaceManagerSteps.h"
#include "SurfaceGridProject.h"
#include "SurfaceMgrDlg.h"
#include "SurfaceSelectDlg.h"
#include "SurfaceSettingDlg.h"
#include "SurfaceToolbar.h"
#include "SurfaceVolumeDlg.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TopoToolbar1.h"
#include "TestSupport.h"
#include "TextDlg.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;

// The station of the day and the design point staked.
constexpr double kSurfStationNorth = 30.0, kSurfStationEast = 5.0, kSurfStationElevation = 10.0;
constexpr double kSurfPointNorth = 2.0, kSurfPointEast = 5.0;
// Home page entries: Settings (its Program settings first), Staking (its
// Stake Points first). Text ids of the staking page and its surface row.
constexpr int kSurfSettingsAction = 1, kSurfProgramSettingsAction = 0;
constexpr int kSurfStakingAction = 5, kSurfStakePointsAction = 0;
constexpr UINT kSurfStakingPage = 28929, kSurfSurfaceRow = 28950;

// A place of the rod.
struct SurfRod {
    const char* where;
    double north, east, elevation;
};

// The elevation of the surface "Ground" of testdata/landxml/corpus/
// surfaces-1.2.xml at (north, east), by hand: the file's points are
// northing, easting, elevation; its four visible faces meet at point 6
// (5, 5, 14) over the square of points 1 (0, 0, 10), 2 (0, 10, 11),
// 3 (10, 10, 12) and 4 (10, 0, 13). South of both diagonals the face is
// 1-6-2: z = 10 + a e + b n through 1, with 2 giving a = (11 - 10) / 10 and
// 6 giving b = (14 - 10 - 5 a) / 5.
double SurfSouthFaceElevation(double north, double east)
{
    const double a = (11.0 - 10.0) / 10.0;
    const double b = (14.0 - 10.0 - 5.0 * a) / 5.0;
    return 10.0 + a * east + b * north;
}

class SurfacesEndToEnd : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(480, 640);
        ASSERT_NO_FATAL_FAILURE(
            WriteStationProject("Surfaces", kSurfStationNorth, kSurfStationEast, kSurfStationElevation));
        CCgPointDB points;
        ASSERT_EQ(points.DBOpen(L"\\VL Projects\\Surfaces\\Surfaces.dbf"), 1);
        ASSERT_EQ(points.RecAdd(CgPoint(L"50", kSurfPointEast, kSurfPointNorth, 0.0, L"PEG")), 1);
        points.DBClose();
        vl::test::WriteHostFile(
            vl::test::HostPath(L"\\VL Projects\\surfaces-1.2.xml"),
            vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/surfaces-1.2.xml"));
        m_scene = vl::test::DeviceRoot() + "/surfaces.scene";
        m_transcript = vl::test::DeviceRoot() + "/surfaces-transcript.txt";
        WriteScene({"start", 2.0, 5.0, 12.5});
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output)) << output;
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    void WriteScene(const SurfRod& rod)
    {
        std::ostringstream s;
        s.precision(12);
        s << "station " << kSurfStationNorth << " " << kSurfStationEast << " " << kSurfStationElevation
          << "\ninstrument-height 1.55\norientation 330\n"
          << "prism ROD " << rod.north << " " << rod.east << " " << rod.elevation << " 0\naim ROD\n";
        vl::test::WriteHostFile(m_scene, s.str());
    }
    void Shot(CWnd* w, const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + name));
    }
    // The rod moved and measured from the instrument bar; true once the
    // stake bar has taken the measured position.
    void MeasureRod(const SurfRod& rod)
    {
        WriteScene(rod);
        ASSERT_TRUE(m_sim.ReadAgain());
        CStakeBar* bar = m_app.GetMainFrame()->GetStakeBar();
        TapAsPerson(m_bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                const Pnt& at = bar->GetCurrent();
                return std::fabs(at.y - rod.north) < 0.002 && std::fabs(at.x - rod.east) < 0.002;
            },
            15000))
            << rod.where << " not measured " << StationShownLog();
    }
    // The layer manager from the view control bar: the LandXML entry
    // tapped, Add, the file chosen (it is in feet: read on); in the surface
    // manager the display options of its surface "Ground" given by their
    // bits tapped on.
    void AddGround(unsigned displayBits, SurfaceVL*& ground)
    {
        ASSERT_NO_FATAL_FAILURE(
            AddLandXmlSurface(m_app, L"surfaces-1.2.xml", L"Ground", displayBits, ground, StationShownLog));
    }
    SimulatorProcess m_sim;
    std::string m_scene, m_transcript;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

// The drop-down row labelled by text `label` on the settings page titled
// by text `page`, the page expanded; nullptr when not there.
COptionTreeItemComboBox* SurfSettingsComboRow(COptionTree& tree, UINT page, UINT label)
{
    COptionTreeItem* p = tree.GetRootItem()->GetChild();
    while (p && p->GetLabelText() != CString(CLoadStr(page)))
        p = p->GetNextSibling();
    if (!p)
        return nullptr;
    tree.ExpandAndScrollTo(p);
    vl::ui::test::ProcessEvents();
    COptionTreeItem* row = p->GetChild();
    while (row && row->GetLabelText() != CString(CLoadStr(label)))
        row = row->GetNextSibling();
    return dynamic_cast<COptionTreeItemComboBox*>(row);
}

} // namespace

TEST_F(SurfacesEndToEnd, StakingReadsTheElevationOfTheLandXmlTriangleUnderTheRod)
{
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Surfaces", &m_bar, StationShownLog));
    CMainFrame* frame = m_app.GetMainFrame();

    SurfaceVL* ground = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddGround(SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE, ground));
    // The manager's option icons show the surface; staking takes it only
    // once it is chosen below.
    ASSERT_EQ(m_app.GetActiveSurface(), nullptr);

    // Menu, Settings, Program settings: on the staking page the surface row
    // opened and moved to "Ground", OK.
    using vl::ui::test::ModalScript;
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kSurfSettingsAction);
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kSurfProgramSettingsAction);
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
    CSettingsDlg* settings = m_app.GetSettingsDlg();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return settings->IsWindowVisible() != 0; }, 5000));
    COptionTree& tree = settings->GetTree();
    COptionTreeItemComboBox* surfaceRow = SurfSettingsComboRow(tree, kSurfStakingPage, kSurfSurfaceRow);
    ASSERT_NE(surfaceRow, nullptr) << "no surface row on the staking page";
    long groundEntry = -1;
    for (int i = 0; i < surfaceRow->GetCount(); ++i) {
        CString text;
        surfaceRow->GetLBText(i, text);
        if (text == L"Ground")
            groundEntry = static_cast<long>(surfaceRow->GetItemData(i));
    }
    ASSERT_GT(groundEntry, 0) << "Ground is not listed";
    ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(tree, surfaceRow, groundEntry));
    Shot(settings, "surfaces_settings_staking_480x640.png");
    vl::ui::test::Tap(settings->GetBottomButton(0), POINT{10, 10});
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return settings->IsWindowVisible() == 0; }, 5000));
    ASSERT_EQ(m_app.GetActiveSurface(), ground);
    StkManager* stk = m_app.GetStakeManager();
    ASSERT_EQ(stk->m_SurfaceActive, 1);

    // Menu, Staking, Stake Points: point 50 keyed in, OK.
    TapMenuPath(m_app, kSurfStakingAction, kSurfStakePointsAction);
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 10000))
        << StationShownLog();
    CStkPntDlg* points = stk->GetStakePointsDialog();
    TypeAsPerson(points, CStkPntDlg::IDC_POINT_ID, L"50");
    DesktopTapAsPerson(points->GetDlgItem(CStkPntDlg::IDC_POINT_ID));
    TapAsPerson(points->GetDlgItem(IDOK));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000)) << StationShownLog();
    CStakeBar* bar = frame->GetStakeBar();
    ASSERT_EQ(bar->GetTarget().GetIdTxt(), CString(L"50"));

    // On the surface: the design elevation is the face's plane at the rod,
    // the rod 12.5 stands above it by the cut shown.
    const SurfRod on{"on the surface", 2.0, 5.5, 12.5};
    ASSERT_NO_FATAL_FAILURE(MeasureRod(on));
    // By hand at the position the instrument measured (within a few tenths
    // of a millimetre of the rod's place).
    const Pnt measured = bar->GetCurrent();
    const double design = SurfSouthFaceElevation(measured.y, measured.x);
    EXPECT_NEAR(design, SurfSouthFaceElevation(on.north, on.east), 0.001);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return std::fabs(bar->GetTarget().z - design) < 1e-9; }, 5000))
        << "design elevation " << bar->GetTarget().z << ", by hand " << design;
    // The cut shown is the rod's height over that elevation.
    EXPECT_NEAR(std::fabs(bar->GetGuidance().cutFill), measured.z - design, 1e-6);
    Shot(frame, "surfaces_stake_on_surface_480x640.png");

    // Off the surface (north of its outline): no surface elevation, no cut
    // or fill.
    const SurfRod off{"off the surface", 20.0, 5.0, 12.5};
    ASSERT_NO_FATAL_FAILURE(MeasureRod(off));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetTarget().z == Pnt::kUnset; }, 5000))
        << "design elevation " << bar->GetTarget().z;
    EXPECT_EQ(bar->GetGuidance().cutFill, stakeguide::kUnset);
}

// The contour polylines on the map: per colour sub-segment of the surface's
// "contours" segment, the number of its polylines.
std::map<std::string, int> SurfMapContours(SurfaceVL* surface)
{
    std::map<std::string, int> out;
    // The keys of what the open segment holds of one kind.
    auto contents = [](const char* filter) {
        std::vector<HC_KEY> keys;
        rh::BeginContentsSearch(".", filter);
        std::string type;
        for (HC_KEY key = 0; rh::FindContents(type, key);)
            keys.push_back(key);
        rh::EndContentsSearch();
        return keys;
    };
    auto name = [](HC_KEY key) {
        const std::string path = rh::ShowSegmentPath(key);
        return path.substr(path.rfind('/') + 1);
    };
    if (!rh::OpenSegmentByKey(surface->GetSegmentKey()))
        return out;
    HC_KEY contours = HC_NO_KEY;
    for (HC_KEY key : contents("segments"))
        if (name(key) == "contours")
            contours = key;
    rh::CloseSegment();
    if (contours == HC_NO_KEY || !rh::OpenSegmentByKey(contours))
        return out;
    const std::vector<HC_KEY> colours = contents("segments");
    rh::CloseSegment();
    for (HC_KEY key : colours) {
        rh::OpenSegmentByKey(key);
        out[name(key)] = static_cast<int>(contents("polylines").size());
        rh::CloseSegment();
    }
    return out;
}

// The LandXML surface on the map, on a portrait and a landscape screen:
// its faces take the colour map's numbers by the elevation of their
// centroids (greys 200 to 240 low, hues 20 to 170 higher). The surface
// manager offers a LandXML surface its TIN and faces only: its icon
// switches both off and on again, never contours. The view bar's zoom
// window brings the surface to fill the map.
class SurfacesMap : public SurfacesEndToEnd, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SurfacesMap, TheMapShowsTheLandXmlFacesColouredAndNoContours)
{
    const auto [width, height] = GetParam();
    vl::ui::SetScreenSize(width, height);
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Surfaces", &m_bar, StationShownLog));
    SurfaceVL* ground = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddGround(SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE, ground));

    // The manager again from the view bar: Ground's options are TIN and TIN
    // faces; its icon, fully on, switches it off, then on with both.
    constexpr unsigned kAll = SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE;
    CSurfaceMgrDlg* manager = SurfaceManagerFromViewBar(m_app);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetItemImage(manager->FindItem(ground)), CSurfaceMgrDlg::kImageOn);
    EXPECT_NE(SurfaceOptionItem(manager, ground, CSurfaceMgrDlg::IDS_TIN), nullptr);
    EXPECT_NE(SurfaceOptionItem(manager, ground, CSurfaceMgrDlg::IDS_TIN_FACES), nullptr);
    EXPECT_EQ(SurfaceOptionItem(manager, ground, CSurfaceMgrDlg::IDS_CONTOURS), nullptr);
    ASSERT_NO_FATAL_FAILURE(TapSurfaceTree(manager, manager->FindItem(ground), SurfaceTreeSpot::Icon));
    EXPECT_EQ(ground->GetState() & kAll, 0u);
    EXPECT_EQ(ground->IsBuilt(), 0);
    ASSERT_NO_FATAL_FAILURE(TapSurfaceTree(manager, manager->FindItem(ground), SurfaceTreeSpot::Icon));
    EXPECT_EQ(ground->GetState() & kAll, SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE);
    ASSERT_EQ(ground->IsBuilt(), 1);
    EXPECT_EQ(m_app.GetActiveSurface(), ground);
    ASSERT_NO_FATAL_FAILURE(CloseBackToNoMenu(m_app, manager));

    unsigned int count = 0;
    int* colours = nullptr;
    ASSERT_EQ(dfGetFaceColorList(&count, &colours), 1);
    ASSERT_EQ(count, 4u);
    std::set<int> faceColours(colours, colours + count);
    for (int c : faceColours)
        EXPECT_TRUE((c >= 200 && c <= 240) || (c >= 20 && c <= 170)) << c;
    EXPECT_GE(faceColours.size(), 3u);
    EXPECT_TRUE(SurfMapContours(ground).empty());

    // The view bar's zoom window dragged around the surface.
    CMainFrame* frame = m_app.GetMainFrame();
    double extents[6];
    ASSERT_EQ(dfGetStats(ground->LibraryName().c_str(), extents, nullptr, nullptr, nullptr, 0, nullptr), 1);
    CViewControlDlg* viewBar = CViewControlDlg::GetInstance();
    if (!viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW)->IsWindowVisible())
        TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_PAGE));
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
    auto pixel = [&](double east, double north) {
        double x = 0, y = 0;
        m_app.GetNDCView()->WorldToPixel(m_app.GetNDCModel()->ToLocal(east, north, 0.0), x, y);
        return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    };
    const double margin = 0.1 * (extents[3] - extents[0]);
    const CPoint from = pixel(extents[0] - margin, extents[4] + margin), to = pixel(extents[3] + margin, extents[1] - margin);
    CWnd* view = frame->GetVeltranoView();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (static_cast<LPARAM>(from.y) << 16) | from.x);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (static_cast<LPARAM>(to.y) << 16) | to.x);
    view->SendMessage(WM_LBUTTONUP, 0, (static_cast<LPARAM>(to.y) << 16) | to.x);
    vl::ui::test::ProcessEvents();
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
    const CPoint corner = pixel(extents[0], extents[1]), far = pixel(extents[3], extents[4]);
    EXPECT_GT(far.x - corner.x, 100) << "the surface fills the map";
    vl::ui::test::ProcessEvents();
    char name[64];
    std::snprintf(name, sizeof name, "surfaces_map_faces_%dx%d.png", width, height);
    Shot(frame, name);

    // The volume the volume dialog asks the library for: the LandXML
    // surface against a copy of it 1 m higher lies 1 m below it everywhere,
    // so its net volume is minus its plan area and nothing is cut.
    unsigned int vertexCount = 0, faceLength = 0;
    structDFPoint* vertices = nullptr;
    unsigned int* faces = nullptr;
    ASSERT_EQ(dfGetPoints(&vertexCount, &vertices, &faceLength, &faces), 1);
    std::vector<structDFPoint> higher(vertices, vertices + vertexCount);
    for (structDFPoint& p : higher)
        p.z += 1.0;
    ASSERT_EQ(dfSetPoints("GROUNDUP", static_cast<unsigned>(higher.size()), higher.data()), 1);
    float values[6] = {};
    ASSERT_EQ(dfGetStats(ground->LibraryName().c_str(), nullptr, nullptr, values, nullptr, 0, nullptr), 1);
    double cut = -1, fill = 0, net = 0, depth = 0, plan = 0;
    ASSERT_EQ(dfVolSurface(ground->LibraryName().c_str(), "GROUNDUP", 0.0, &cut, &fill, &net, &depth, &plan), 1);
    EXPECT_GT(plan, 0.0);
    EXPECT_NEAR(plan, values[2], 1e-3 * plan);
    EXPECT_NEAR(net, -plan, 1e-6 * plan);
    EXPECT_NEAR(cut, 0.0, 1e-9);
    EXPECT_NEAR(depth, -1.0, 1e-9);
    dfClearSurface("GROUNDUP");
}

INSTANTIATE_TEST_SUITE_P(Screens, SurfacesMap,
                         ::testing::Values(std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}),
                         [](const auto& info) { return info.param.first == 480 ? "Portrait" : "Landscape"; });

// ---- The surface manager on a project of points ----------------------------------------
//
// The project "Grid" holds a 1 m grid of points on z = 100 + E / 10 over 10
// by 10 m. Through the menus a surveyor switches its point surface on (TIN
// and contours on the map, the stakeout surface), changes the contour
// interval and the face colours, saves the surface to a surface file, opens
// it as a surface set, finds it again after reopening the project, removes
// exactly the selected one of two loaded files, and finds the switched-on
// surface offered by surface stakeout.
namespace {

class SurfaceManagerEndToEnd : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        const auto [width, height] = GetParam();
        vl::ui::SetScreenSize(width, height);
        m_size = std::to_string(width) + "x" + std::to_string(height);
        ASSERT_NO_FATAL_FAILURE(WriteSurfaceGridProject("Grid"));
        // A second project, to leave "Grid" for and come back to it.
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Other"));
        m_scene = vl::test::DeviceRoot() + "/grid.scene";
        m_transcript = vl::test::DeviceRoot() + "/grid-transcript.txt";
        std::ostringstream s;
        s << "station " << kGridStationNorth << " " << kGridStationEast << " " << kGridStationElevation
          << "\ninstrument-height 1.55\norientation 330\nprism ROD 2 3 100.3 0\naim ROD\n";
        vl::test::WriteHostFile(m_scene, s.str());
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, m_transcript, output)) << output;
    }
    void TearDown() override
    {
        m_app.ExitProgram();
        vl::ui::test::ProcessEvents();
        m_app.ExitInstance();
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    void Shot(CWnd* w, const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + name + "_" + m_size + ".png"));
    }
    // Menu, Data, Surfaces: the manager shown.
    CSurfaceMgrDlg* OpenManager() { return SurfaceManagerFromMenu(m_app); }
    // The project "Grid" opened; Menu, Data, Surfaces: the point surface's
    // icon tapped switches it on.
    void OpenGridWithPointSurfaceOn(CMainFrame*& frame, SurfaceVL*& points, CSurfaceMgrDlg*& manager)
    {
        ASSERT_NO_FATAL_FAILURE(OpenStationProject(m_app, L"Grid", &m_bar, StationShownLog));
        frame = m_app.GetMainFrame();
        points = m_app.GetPointDBSurface();
        ASSERT_NE(points, nullptr);
        manager = OpenManager();
        ASSERT_NE(manager, nullptr);
        TapItem(manager, manager->FindItem(points), true);
        ASSERT_EQ(points->IsBuilt(), 1) << StationShownLog();
    }
    // The grid's point surface switched on in the manager, then its Volume
    // button tapped: the volume dialog shown.
    void OpenVolumeDialogOnGrid(CMainFrame*& frame, SurfaceVL*& points, CSurfaceVolumeDlg*& dlg)
    {
        CSurfaceMgrDlg* manager = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenGridWithPointSurfaceOn(frame, points, manager));
        TapAsPerson(manager->GetDlgItem(CSurfaceMgrDlg::IDC_VOLUME));
        dlg = m_app.GetSurfaceVolumeDlg();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->GetSafeHwnd() && dlg->IsWindowVisible(); }, 10000));
    }
    // The map position of a grid place, in the view's pixels.
    CPoint GridPixel(double east, double north)
    {
        double x = 0, y = 0;
        m_app.GetNDCView()->WorldToPixel(m_app.GetNDCModel()->ToLocal(east, north, 0.0), x, y);
        return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    // In the volume dialog: Inside a boundary, Define Volume Area; the
    // surface bar up and the map zoomed onto the grid with the view bar's
    // window zoom.
    void DefineAreaOnZoomedGrid(CMainFrame* frame, CSurfaceVolumeDlg* dlg, CSurfaceToolbar*& bar)
    {
        TapAsPerson(dlg->GetDlgItem(CSurfaceVolumeDlg::IDC_IN_BOUNDARY));
        ASSERT_TRUE(dlg->GetDlgItem(CSurfaceVolumeDlg::IDC_DEFINE_AREA)->IsWindowEnabled());
        Shot(dlg, "surface_volume");
        TapAsPerson(dlg->GetDlgItem(CSurfaceVolumeDlg::IDC_DEFINE_AREA));
        bar = dynamic_cast<CSurfaceToolbar*>(frame->GetCreatedBarByTemplate(CSurfaceToolbar::IDD));
        ASSERT_TRUE(bar && bar->IsWindowVisible());
        CViewControlDlg* viewBar = CViewControlDlg::GetInstance();
        if (!viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW)->IsWindowVisible())
            TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_PAGE));
        TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
        CWnd* view = frame->GetVeltranoView();
        const CPoint from = GridPixel(-1.0, 11.0), to = GridPixel(11.0, -1.0);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (static_cast<LPARAM>(from.y) << 16) | from.x);
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (static_cast<LPARAM>(to.y) << 16) | to.x);
        view->SendMessage(WM_LBUTTONUP, 0, (static_cast<LPARAM>(to.y) << 16) | to.x);
        vl::ui::test::ProcessEvents();
        TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
        ASSERT_GT(std::abs(GridPixel(1.0, 0.0).x - GridPixel(0.0, 0.0).x), 15) << "the map is not zoomed onto the grid";
    }
    static void TapItem(CSurfaceMgrDlg* manager, HTREEITEM item, bool icon)
    {
        TapSurfaceTree(manager, item, icon ? SurfaceTreeSpot::Icon : SurfaceTreeSpot::Name);
    }
    // The save chooser given the name; the notice of the written file taken.
    void SaveAs(CSurfaceMgrDlg* manager, const wchar_t* name)
    {
        TapItem(manager, manager->FindItem(m_app.GetPointDBSurface()), false);
        AnswerNextModal(ChooseFileScript(name));
        CPrompt::ScriptAnswer(1);
        TapAsPerson(manager->GetDlgItem(CSurfaceMgrDlg::IDC_SAVE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    }
    // Open: in the chooser the project's folder tapped in the folder tree,
    // then the file's row, OK.
    void OpenFile(CSurfaceMgrDlg* manager, const wchar_t* file)
    {
        const std::wstring name = file;
        AnswerNextModal(PersonStep([name](CWnd* w) {
            auto* browse = dynamic_cast<CFileBrowseVL*>(w);
            ASSERT_NE(browse, nullptr);
            CTreeCtrl& tree = browse->GetTree();
            // The folder "Grid" somewhere in the tree, its parents opened.
            std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM from) -> HTREEITEM {
                for (HTREEITEM h = from; h; h = tree.GetNextSiblingItem(h)) {
                    if (tree.GetItemText(h) == L"Grid")
                        return h;
                    tree.Expand(h, TVE_EXPAND);
                    if (HTREEITEM in = find(tree.GetChildItem(h)))
                        return in;
                }
                return nullptr;
            };
            HTREEITEM folder = find(tree.GetRootItem());
            ASSERT_NE(folder, nullptr) << "no project folder in the chooser";
            tree.EnsureVisible(folder);
            vl::ui::test::ProcessEvents();
            CRect rc;
            ASSERT_TRUE(tree.GetItemRect(folder, &rc, TRUE));
            vl::ui::test::Tap(&tree, rc.CenterPoint());
            vl::ui::test::ProcessEvents();
            CListCtrl& list = browse->GetList();
            int row = -1;
            for (int r = 0; r < list.GetItemCount() && row < 0; ++r)
                if (list.GetItemText(r, 0) == CString(name.c_str()))
                    row = r;
            ASSERT_GE(row, 0) << "the file is not listed";
            ASSERT_TRUE(list.GetItemRect(row, &rc, LVIR_LABEL));
            vl::ui::test::Tap(&list, rc.CenterPoint());
            vl::ui::test::ProcessEvents();
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        TapAsPerson(manager->GetDlgItem(CSurfaceMgrDlg::IDC_OPEN));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << StationShownLog();
    }
    SurfacesVL* FileSet(const wchar_t* name)
    {
        return m_app.GetProjDoc()->GetLXDoc()->GetSurfaces()->GetMap().Find(name);
    }
    // On the start page: the project's row double-tapped.
    static void OpenListedProject(CWnd* w, const CString& project)
    {
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            if (grid->GetItemText(row, CDlgStart::COL_NAME) != project)
                continue;
            CRect cell;
            ASSERT_TRUE(grid->GetCellRect(row, CDlgStart::COL_NAME, &cell));
            vl::ui::test::Tap(grid, cell.CenterPoint(), true);
            return;
        }
        ADD_FAILURE() << "the start page does not list the project";
    }
    // From the home page of the menu: Job, the project opened on the start
    // page (the program goes on with the instrument connected before).
    void OpenProjectFromHome(const wchar_t* name)
    {
        const CString project(name);
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([project](CWnd* w) { ASSERT_NO_FATAL_FAILURE(OpenListedProject(w, project)); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
            TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
        }));
        CPrompt::ScriptAnswer(1);   // use the last station setup? yes
    }
    static std::string Crudini(const std::string& file, const char* group, const char* key)
    {
        bool ok = false;
        std::string out = vl::test::RunCommand("crudini --get '" + file + "' " + group + " " + key + " 2>&1", ok);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }

    SimulatorProcess m_sim;
    std::string m_scene, m_transcript, m_size;
    CVeltranoApp m_app;
    CT2DialogBar* m_bar = nullptr;
};

} // namespace

TEST_P(SurfaceManagerEndToEnd, PointSurfaceSwitchedOnSavedOpenedKeptAndStaked)
{
    bool crudini = false;
    vl::test::RunCommand("command -v crudini >/dev/null 2>&1", crudini);
    ASSERT_TRUE(crudini) << "crudini is needed to read the settings files back (scripts/setup installs it)";
    CMainFrame* frame = nullptr;
    SurfaceVL* points = nullptr;
    CSurfaceMgrDlg* manager = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenGridWithPointSurfaceOn(frame, points, manager));
    EXPECT_TRUE(points->HasState(SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE));
    EXPECT_EQ(m_app.GetActiveSurface(), points);
    EXPECT_EQ(m_app.GetStakeManager()->m_SurfaceActive, 1);
    EXPECT_EQ(manager->GetItemImage(manager->FindItem(points)), CSurfaceMgrDlg::kImageOn);
    // The TIN on the map is the library's mesh of the 121 grid points and
    // the station (the backsight stays out); the plane gives no contour at
    // the program's interval of 2 inside it.
    double extents[6] = {};
    unsigned counts[3] = {};
    ASSERT_EQ(dfGetStats(points->LibraryName().c_str(), extents, counts, nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(counts[1], 121u);
    EXPECT_EQ(counts[2], 200u);
    EXPECT_DOUBLE_EQ(extents[2], 100.0);
    EXPECT_DOUBLE_EQ(extents[5], 101.0);

    // Settings: contour interval 0.25 and the face colours off, OK. The
    // library takes the interval, the contours from 100.25 to 101 are drawn
    // in the contour cycle's colours, and the colours setting lands in
    // "Tessar.ini".
    AnswerNextModal(PersonStep([&](CWnd* w) {
        ASSERT_NE(dynamic_cast<CSurfaceSettingDlg*>(w), nullptr);
        TypeAsPerson(w, CSurfaceSettingDlg::IDC_CONTOUR_INTERVAL, L"0.25");
        ASSERT_EQ(w->IsDlgButtonChecked(CSurfaceSettingDlg::IDC_COLOURS), BST_CHECKED);
        TapAsPerson(w->GetDlgItem(CSurfaceSettingDlg::IDC_COLOURS));
        Shot(w, "surface_settings");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(manager->GetDlgItem(CSurfaceMgrDlg::IDC_SETTINGS));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
    EXPECT_DOUBLE_EQ(dfGetContourInterval(), 0.25);
    // The plane rises from 100 at the west edge to 101 at the east edge:
    // the lowest level, 100, takes the contour cycle's first colour and
    // draws nothing, and each level above it one line in the next colour.
    EXPECT_EQ(SurfMapContours(points),
              (std::map<std::string, int>{{"colour 210", 1}, {"colour 220", 1}, {"colour 230", 1}, {"colour 240", 1}}));
    const std::string tessar = vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini");
    EXPECT_EQ(Crudini(tessar, "DISPLAY", "SurfaceColours"), "0");

    // Save: the point surface written to a surface file in the project
    // folder under the file's title, and the notice of the written file.
    ASSERT_NO_FATAL_FAILURE(SaveAs(manager, L"GridSurf.dfb"));
    const std::string saved = vl::test::HostPath(L"\\VL Projects\\Grid\\GridSurf.dfb");
    ASSERT_TRUE(std::filesystem::exists(saved)) << StationShownLog();
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"GridSurf.dfb"), -1);

    // Open: the file becomes a surface set of the project, its surface off.
    ASSERT_NO_FATAL_FAILURE(OpenFile(manager, L"GridSurf.dfb"));
    SurfacesVL* set = FileSet(L"GridSurf.dfb");
    ASSERT_NE(set, nullptr) << StationShownLog();
    ASSERT_NE(set->Find(L"GRIDSURF"), nullptr);
    EXPECT_NE(manager->FindItem(set), nullptr);
    // The options of both surfaces opened by their buttons, for the picture.
    for (HTREEITEM item : {manager->FindItem(points), manager->FindItem(set->Find(L"GRIDSURF"))})
        ASSERT_NO_FATAL_FAILURE(TapSurfaceTree(manager, item, SurfaceTreeSpot::OpenButton));
    Shot(manager, "surface_manager");

    // Closed, the manager writes the project settings file (the file in the
    // project folder stored by its name) and the menu comes back where it
    // was left: back to the home page, the project opened again from there.
    const std::string ini = vl::test::HostPath(L"\\VL Projects\\Grid\\Grid.ini");
    std::string file00, conf00;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        file00 = Crudini(ini, "LAYERS", "File00");
        conf00 = Crudini(ini, "LAYERS", "Conf00");
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    OpenProjectFromHome(L"Other");
    TapAsPerson(manager->GetBottomButton(1));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << StationShownLog();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.GetProjDoc() && m_app.GetProjDoc()->GetProjectName() == L"Other"; }, 20000))
        << StationShownLog();
    EXPECT_EQ(FileSet(L"GridSurf.dfb"), nullptr);
    OpenProjectFromHome(L"Grid");
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << StationShownLog();
    EXPECT_EQ(file00, "GridSurf.dfb");
    EXPECT_EQ(conf00, "Contour=off,TIN=off,TINFace=off");
    EXPECT_EQ(Crudini(ini, "LAYERS", "File00"), "GridSurf.dfb");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return m_app.IsProjectOpen() == 1 && FileSet(L"GridSurf.dfb"); }, 20000))
        << StationShownLog();
    points = m_app.GetPointDBSurface();
    ASSERT_NE(points, nullptr);

    // A second file saved and opened; with both loaded, Remove on the first
    // drops exactly that one.
    manager = OpenManager();
    ASSERT_NE(manager->FindItem(FileSet(L"GridSurf.dfb")), nullptr);
    TapItem(manager, manager->FindItem(points), true);
    ASSERT_EQ(points->IsBuilt(), 1) << StationShownLog();
    ASSERT_NO_FATAL_FAILURE(SaveAs(manager, L"GridTwo.dfb"));
    ASSERT_NO_FATAL_FAILURE(OpenFile(manager, L"GridTwo.dfb"));
    SurfacesVL* two = FileSet(L"GridTwo.dfb");
    ASSERT_NE(two, nullptr);
    TapItem(manager, manager->FindItem(FileSet(L"GridSurf.dfb")), false);
    ASSERT_TRUE(manager->GetDlgItem(CSurfaceMgrDlg::IDC_REMOVE)->IsWindowEnabled());
    TapAsPerson(manager->GetDlgItem(CSurfaceMgrDlg::IDC_REMOVE));
    EXPECT_EQ(FileSet(L"GridSurf.dfb"), nullptr);
    EXPECT_EQ(FileSet(L"GridTwo.dfb"), two);
    EXPECT_NE(manager->FindItem(two), nullptr);

    // Closed: back from the menu's data page to the home page, then
    // Staking, Stake Surface: the surface choice offers the switched-on
    // surface, selected.
    CString offered;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        file00 = Crudini(ini, "LAYERS", "File00");
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    AnswerNextModal(PersonStep([&](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 5, L"Staking"); }));
    AnswerNextModal(PersonStep([&](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 2, L"Stake Surface"); }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* combo = dynamic_cast<CComboBox*>(w->GetDlgItem(CSurfaceSelectDlg::IDC_SURFACES));
        ASSERT_NE(combo, nullptr);
        if (combo->GetCurSel() >= 0)
            combo->GetLBText(combo->GetCurSel(), offered);
        Shot(w, "surface_select");
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    TapAsPerson(manager->GetBottomButton(1));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
    EXPECT_EQ(file00, "GridTwo.dfb");
    EXPECT_EQ(offered, CString(L"Point Database"));
}

INSTANTIATE_TEST_SUITE_P(Screens, SurfaceManagerEndToEnd,
                         ::testing::Values(std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}),
                         [](const auto& info) { return info.param.first == 480 ? "Portrait" : "Landscape"; });

// The volume of the grid's point surface: Menu, Data, Surfaces, its icon
// tapped, Volume. Against 100.5 over the whole surface the half east of
// E = 5 lies above the elevation (12.5 m3 of cut), the half west below it
// (12.5 m3 of fill): net 0 over 100 m2. Then inside four points tapped on
// the map with the surface bar, (E 2, N 2), (8, 2), (8, 6), (2, 6): on
// each side of E = 5 a 3 by 4 m strip with 1.8 m3 (the same strip with
// easting and northing swapped would hold 0.3 m3 of cut), net 0 over
// 24 m2. Each report is shown and appended to "CogoCalcs.txt".
TEST_P(SurfaceManagerEndToEnd, VolumeOfThePointSurfaceWholeAndInsideFourTappedPoints)
{
    CMainFrame* frame = nullptr;
    SurfaceVL* points = nullptr;
    CSurfaceVolumeDlg* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenVolumeDialogOnGrid(frame, points, dlg));
    EXPECT_EQ(dlg->GetFirstSurface(), points);
    TypeAsPerson(dlg, CSurfaceVolumeDlg::IDC_ELEVATION, L"100.5");
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
    ASSERT_DOUBLE_EQ(dlg->GetElevation(), 100.5);

    CSurveyUtility* util = m_app.GetUtil();
    auto expected = [&](double cut, double fill, double area) {
        auto line = [](UINT id, const CString& value) {
            CString text;
            text.Format(CString(CLoadStr(id)).GetString(), value.GetString());
            return text;
        };
        return line(26648, points->GetName()) + line(26650, util->FormatDistance(100.5, DistanceFormat {})) +
               line(26651, util->FormatVolume(cut, 0, 0)) + line(26652, util->FormatVolume(fill, 0, 0)) +
               line(26653, util->FormatVolume(cut + fill, 0, 0)) +
               line(26654, util->FormatDistance((cut + fill) / area, DistanceFormat {})) +
               line(26655, util->FormatArea(area, 0, 0));
    };
    // Calculate tapped; the report window read and closed.
    auto calculate = [&](const std::string& shot) {
        CString shown;
        AnswerNextModal(PersonStep([&shown, shot, this](CWnd* w) {
            auto* text = dynamic_cast<CTextDlg*>(w);
            ASSERT_NE(text, nullptr) << "not the report window";
            shown = text->GetText();
            Shot(w, shot);
            TapAsPerson(text->GetDlgItem(IDCANCEL));
        }));
        TapAsPerson(dlg->GetDlgItem(IDOK));
        EXPECT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
            << StationShownLog();
        return shown;
    };
    const CString whole = calculate("surface_volume_report");
    EXPECT_EQ(whole, expected(12.5, -12.5, 100.0)) << CStringA(whole).GetString();
    EXPECT_NEAR(dlg->GetElevation(), 100.5, 1e-12);

    // Inside a boundary: Define Volume Area, the map zoomed onto the grid,
    // the four points tapped, Done.
    CSurfaceToolbar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(DefineAreaOnZoomedGrid(frame, dlg, bar));
    auto pixel = [&](double east, double north) { return GridPixel(east, north); };
    CWnd* view = frame->GetVeltranoView();
    CRect map;
    view->GetClientRect(&map);
    const std::pair<double, double> corners[4] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    for (const auto& [e, n] : corners) {
        const CPoint at = pixel(e, n);
        ASSERT_TRUE(map.PtInRect(at)) << e << " " << n << " is off the map";
        ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(dlg->GetBoundary().size(), 4u) << StationShownLog();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(dlg->GetBoundary()[i].x, corners[i].first, 1e-9);
        EXPECT_NEAR(dlg->GetBoundary()[i].y, corners[i].second, 1e-9);
    }
    Shot(frame, "surface_bar_boundary");
    TapAsPerson(bar->GetDlgItem(CSurfaceToolbar::IDC_RETURN));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 10000));
    const CString inside = calculate("surface_volume_boundary_report");
    EXPECT_EQ(inside, expected(1.8, -1.8, 24.0)) << CStringA(inside).GetString();

    // The log: the title line, then each report as shown.
    const std::string log = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Grid\\CogoCalcs.txt"));
    const CString title = CLoadStr(CSurfaceVolumeDlg::IDS_TITLE);
    for (const CString& report : {whole, inside}) {
        const CString logged = title + L"\r\n" + report;
        std::string bytes;   // the log's single-byte encoding
        for (int i = 0; i < logged.GetLength(); ++i)
            bytes += static_cast<char>(static_cast<unsigned char>(logged[i]));
        EXPECT_NE(log.find(bytes), std::string::npos) << log;
    }
    EXPECT_EQ(log.find(std::string(CStringA(title).GetString()) + "\r\n"), 0u) << log;
}

// Boundary corners tapped on the surface bar where points stand close
// together: a point 0.43 m from a corner point is tapped before and after
// it, and each tap adds the point nearest to it. A tap on a corner already
// taken and a tap where no point stands add nothing, and the bar says why.
TEST_P(SurfaceManagerEndToEnd, BoundaryTapsTakeTheNearestPointAndSayWhyNothingWasAdded)
{
    {
        // One more point in the project's database, 0.43 m east of 1024
        // (E 2, N 2).
        CCgPointDB db;
        ASSERT_EQ(db.DBOpen(L"\\VL Projects\\Grid\\Grid.dbf"), 1);
        ASSERT_EQ(db.RecAdd(CgPoint(L"2000", 2.43, 2.0, GridPlaneElevation(2.43), L"GRID"), 0), 1);
        db.DBClose();
    }
    CMainFrame* frame = nullptr;
    SurfaceVL* points = nullptr;
    CSurfaceVolumeDlg* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenVolumeDialogOnGrid(frame, points, dlg));
    CSurfaceToolbar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(DefineAreaOnZoomedGrid(frame, dlg, bar));
    CWnd* view = frame->GetVeltranoView();
    CRect map;
    view->GetClientRect(&map);
    auto label = [&] {
        CString text;
        bar->GetDlgItemText(CSurfaceToolbar::IDC_LABEL, text);
        return text;
    };
    const CString prompt = label();
    auto tap = [&](double e, double n) {
        const CPoint at = GridPixel(e, n);
        ASSERT_TRUE(map.PtInRect(at)) << e << " " << n << " is off the map";
        ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
        vl::ui::test::ProcessEvents();
    };
    struct Corner {
        double e, n;
    };
    // Each tap a little off its point, towards the other point of the pair.
    const Corner taps[] = {{2.05, 2.0}, {2.38, 2.0}, {8.0, 2.0}, {8.0, 6.0}, {2.0, 6.0}};
    const Corner wanted[] = {{2.0, 2.0}, {2.43, 2.0}, {8.0, 2.0}, {8.0, 6.0}, {2.0, 6.0}};
    for (std::size_t i = 0; i < std::size(taps); ++i) {
        ASSERT_NO_FATAL_FAILURE(tap(taps[i].e, taps[i].n));
        ASSERT_EQ(dlg->GetBoundary().size(), i + 1) << "tap " << i << ": " << CStringA(label()).GetString();
        EXPECT_NEAR(dlg->GetBoundary()[i].x, wanted[i].e, 1e-9) << "tap " << i;
        EXPECT_NEAR(dlg->GetBoundary()[i].y, wanted[i].n, 1e-9) << "tap " << i;
        EXPECT_EQ(label(), prompt) << "tap " << i;
    }
    // The same corner again: nothing added, the bar says so.
    ASSERT_NO_FATAL_FAILURE(tap(8.0, 2.0));
    EXPECT_EQ(dlg->GetBoundary().size(), 5u);
    EXPECT_EQ(label(), CString(CLoadStr(CSurfaceToolbar::IDS_ALREADY_A_CORNER)));
    Shot(frame, "surface_bar_corner_again");
    // Between the points: nothing there.
    ASSERT_NO_FATAL_FAILURE(tap(5.5, 3.5));
    EXPECT_EQ(dlg->GetBoundary().size(), 5u);
    EXPECT_EQ(label(), CString(CLoadStr(CSurfaceToolbar::IDS_NO_POINT_HERE)));
    Shot(frame, "surface_bar_no_point");
    // The next corner taken puts the prompt back.
    ASSERT_NO_FATAL_FAILURE(tap(2.0, 4.0));
    EXPECT_EQ(dlg->GetBoundary().size(), 6u);
    EXPECT_EQ(label(), prompt);
}
