// Match points in the running program, by taps: a new project with three
// source points, the three points they are to fall on and two more points;
// Menu > Calculations > Rotate/translate > Control Points opens the pair
// dialog; each pair's destination and source are picked on the map through
// the point chooser bar; the parameter page's scale switch is tapped on and
// the page confirmed; Apply to points moves points 1 to 5 chosen by range.
// The moved points equal Eigen's fit of the same pairs with scale (the
// shown parameters are kept to a millimetre), the raw file has the report
// and an adjusted-point record per point, and the rotate/translate page's
// undo puts every point back. The pair list, the pair editor and the
// parameter page are drawn at both screen sizes.
#include "CgPoint.h"
#include "CgPointDBFDlg.h"
#include "GridCtrl.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "MainFrm.h"
#include "MapTapSteps.h"
#include "Menu1Dlg.h"
#include "MenuApp.h"
#include "MenuTapSupport.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "NewProjNameDlg.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "PageRotTrans.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SelectPointToolbar.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "Transform.h"
#include "TransformControlRTSDlg.h"
#include "TransformSelectDlg.h"
#include "TransformSettingsRTSDlg.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoView.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;

struct MatchScreen {
    int cx, cy;
};

struct MatchPoint {
    const wchar_t* id;
    double east, north, elevation;
};

// The sources 1 to 3 and two more points; their destinations 11 to 13 are
// the sources turned by 4 degrees about point 1, scaled by 1.0002, shifted,
// and disturbed by a few millimetres so that the fit leaves residuals.
const MatchPoint kMatchSources[] = {
    {L"1", 1000.0, 2000.0, 10.0}, {L"2", 1100.0, 2000.0, 11.0}, {L"3", 1000.0, 2150.0, 12.0},
    {L"4", 1040.0, 2060.0, 10.5}, {L"5", 1070.0, 2110.0, 11.5}};
constexpr double kMatchTurn = 4.0 * 3.14159265358979323846 / 180.0;
constexpr double kMatchScale = 1.0002;
const double kMatchNoise[3][3] = {{0.004, -0.003, 0.002}, {-0.002, 0.005, -0.004}, {0.001, -0.002, 0.003}};

MatchPoint MatchDestination(int i)
{
    const MatchPoint& s = kMatchSources[i];
    const double dx = s.east - 1000.0, dy = s.north - 2000.0;
    static const wchar_t* ids[] = {L"11", L"12", L"13"};
    return {ids[i],
            1000.0 + kMatchScale * (std::cos(kMatchTurn) * dx + std::sin(kMatchTurn) * dy) + 30.0 + kMatchNoise[i][0],
            2000.0 + kMatchScale * (-std::sin(kMatchTurn) * dx + std::cos(kMatchTurn) * dy) + 15.0 + kMatchNoise[i][1],
            s.elevation + 0.75 + kMatchNoise[i][2]};
}

std::string MatchShot(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// A tap on a row of an option tree, in its value area.
void MatchTapRow(COptionTree& tree, COptionTreeItem* row)
{
    ASSERT_NE(row, nullptr);
    tree.EnsureVisible(row);
    vl::ui::test::ProcessEvents();
    const CRect value = row->GetAttributeRect();
    ASSERT_TRUE(vl::ui::test::DesktopTap(tree.GetListWnd(), POINT{value.left + 8, value.CenterPoint().y}));
    vl::ui::test::ProcessEvents();
}

// The raw file's lines that start so.
std::vector<std::string> MatchRawLines(CVeltranoApp& app, const std::string& start)
{
    std::istringstream in(
        vl::test::ReadHostFile(vl::test::HostPath(std::wstring(app.GetZIRRaw()->GetFileName().GetString()))));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(start, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

class MatchPointsEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<MatchScreen> {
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

    // A new project by taps on the start pages, and its points (the survey
    // that came before).
    static void OpenProjectWithPoints(CVeltranoApp& app)
    {
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Match");
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        CPrompt::ScriptAnswer(0);   // no automap template: go on without one
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 30000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
        ASSERT_NE(app.GetMainFrame(), nullptr);
        std::vector<MatchPoint> all(std::begin(kMatchSources), std::end(kMatchSources));
        for (int i = 0; i < 3; ++i)
            all.push_back(MatchDestination(i));
        for (const MatchPoint& m : all) {
            Pnt p(m.id, m.east, m.north, m.elevation);
            ASSERT_EQ(app.GetPnts()->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 1);
        }
        app.GetNDCView()->FitCamera(2);
        vl::ui::test::ProcessEvents();
    }

    // The Select row of a point in the pair editor, then its id typed on the
    // point chooser bar and Accept.
    static void TypeOnBar(CVeltranoApp& app, CTransformControlRTSDlg* dlg,
                          const CTransformControlRTSDlg::PointItems& items, const wchar_t* id)
    {
        ASSERT_NO_FATAL_FAILURE(MatchTapRow(dlg->GetEditor(), items.pick));
        CSelectPointToolbar* bar = app.GetMainFrame()->GetSelectPointToolbar();
        ASSERT_TRUE(bar && bar->IsWindowVisible()) << "no point chooser bar";
        ASSERT_NO_FATAL_FAILURE(TypeAsPerson(bar, CSelectPointToolbar::IDC_ID, id));
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(bar->GetDlgItem(CSelectPointToolbar::IDC_ACCEPT)));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 30000));
        EXPECT_EQ(items.id->GetEditText(), CString(id));
    }

    // A tap on the map where a point is drawn.
    static void TapPointOnMap(CVeltranoApp& app, const wchar_t* id)
    {
        CgPoint* point = app.FindPoint(CString(id));
        ASSERT_NE(point, nullptr);
        ASSERT_NO_FATAL_FAILURE(TapWorldOnMap(app, point->getEasting(), point->getNorthing()))
            << "point " << CStringA(id).GetString();
    }

    // The Select row of a point in the pair editor, then the point on the map.
    static void PickOnMap(CVeltranoApp& app, CTransformControlRTSDlg* dlg,
                          const CTransformControlRTSDlg::PointItems& items, const wchar_t* id)
    {
        ASSERT_NO_FATAL_FAILURE(MatchTapRow(dlg->GetEditor(), items.pick));
        EXPECT_FALSE(items.pick->IsActivated()) << "the Select row opened instead of acting as a button";
        ASSERT_FALSE(dlg->IsWindowVisible()) << "the dialog stays over the map";
        CMainFrame* frame = app.GetMainFrame();
        ASSERT_TRUE(frame->GetSelectPointToolbar() && frame->GetSelectPointToolbar()->IsWindowVisible())
            << "no point chooser bar";
        ASSERT_NO_FATAL_FAILURE(TapPointOnMap(app, id));
        // The tap shows the point on the bar; the bar's Accept hands it over.
        CSelectPointToolbar* bar = frame->GetSelectPointToolbar();
        ASSERT_NE(bar->GetSelectedPoint(), nullptr) << "the tap on the map chose no point";
        EXPECT_EQ(bar->GetSelectedPoint()->getName(), CString(id));
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(bar->GetDlgItem(CSelectPointToolbar::IDC_ACCEPT)));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 30000))
            << "the bar's Accept did not end the pick";
        EXPECT_EQ(items.id->GetEditText(), CString(id));
    }
};

TEST_P(MatchPointsEndToEndTest, PairsPickedOnTheMapMoveThePointsAndUndoRestoresThem)
{
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(OpenProjectWithPoints(app));
    CMainFrame* frame = app.GetMainFrame();

    // Menu > Calculations > Rotate/translate > Control Points.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1, L"Control Points"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return CTransformControlRTSDlg::GetActive() && CTransformControlRTSDlg::GetActive()->IsWindowVisible(); },
        30000));
    CTransformControlRTSDlg* dlg = CTransformControlRTSDlg::GetActive();

    // Before its first pair the list says what it holds and how to add one.
    ASSERT_EQ(dlg->GetGrid().GetRowCount(), 1);
    EXPECT_TRUE(dlg->GetGrid().IsEmptyHintShown());
    EXPECT_NE(dlg->GetGrid().GetEmptyHint().Find(L"Tap Add"), -1) << CStringA(dlg->GetGrid().GetEmptyHint()).GetString();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(dlg, MatchShot("matchpoints_empty_" + Size() + ".png")));

    // Three pairs: Add, the destination and the source picked on the map, OK.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(dlg->GetDlgItem(CTransformControlRTSDlg::IDC_ADD)));
        ASSERT_EQ(dlg->GetPage(), CTransformControlRTSDlg::PAGE_ADD);
        ASSERT_NO_FATAL_FAILURE(PickOnMap(app, dlg, dlg->GetItems().destination, MatchDestination(i).id));
        ASSERT_NO_FATAL_FAILURE(PickOnMap(app, dlg, dlg->GetItems().source, kMatchSources[i].id));
        if (i == 0) {
            // The source's coordinates unfolded under its id.
            dlg->GetItems().source.id->Expand(TRUE);
            PostOptionTreeUpdate(&dlg->GetEditor());
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, MatchShot("matchpoints_editor_" + Size() + ".png")));
        }
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(dlg->GetBottomButton(0)));
        ASSERT_EQ(dlg->GetPage(), CTransformControlRTSDlg::PAGE_LIST);
    }
    ASSERT_EQ(dlg->GetGrid().GetRowCount(), 4);
    EXPECT_FALSE(dlg->GetGrid().IsEmptyHintShown());
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(dlg, MatchShot("matchpoints_list_" + Size() + ".png")));

    // The parameter page: the scale switch on (solved at once), OK.
    int scaleOn = 0;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* page = dynamic_cast<CTransformSettingsRTSDlg*>(w);
        ASSERT_NE(page, nullptr);
        // One tap on the row's box ticks it.
        COptionTreeItemCheckBox* box = page->GetItems().solveScale;
        ASSERT_NO_FATAL_FAILURE(MatchTapRow(page->GetTree(), box));
        scaleOn = dlg->GetWorkingSimilarity().CalculateScale;
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(w, MatchShot("matchpoints_parameters_" + Size() + ".png")));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(dlg->GetDlgItem(CTransformControlRTSDlg::IDC_PARAMETERS)));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    ASSERT_EQ(scaleOn, 1) << "the tap did not switch the scale on";

    // Eigen's fit of the three pairs with scale; the heights by their mean shift.
    Eigen::Matrix2Xd src(2, 3), dst(2, 3);
    double dz = 0.0;
    for (int i = 0; i < 3; ++i) {
        const MatchPoint d = MatchDestination(i);
        src.col(i) << kMatchSources[i].east, kMatchSources[i].north;
        dst.col(i) << d.east, d.north;
        dz += (d.elevation - kMatchSources[i].elevation) / 3.0;
    }
    const Eigen::Matrix3d fit = Eigen::umeyama(src, dst, true);

    // Apply to points: the points 1 to 5 by range.
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CTransformSelectDlg*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CTransformSelectDlg::IDC_RANGE_CHECK));
        TypeAsPerson(w, CTransformSelectDlg::IDC_RANGE, L"1-5");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // "Points transformed: 5"
    const std::size_t apBefore = MatchRawLines(app, "AP,").size();
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(dlg->GetDlgItem(CTransformControlRTSDlg::IDC_APPLY)));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CTransformControlRTSDlg::GetActive() == nullptr; }, 30000));
    vl::ui::test::ProcessEvents();
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Points transformed: 5"));
    EXPECT_TRUE(app.GetMenuApp()->GetPages().empty());
    // The pairs were not kept: Apply ends the dialog without OK.
    EXPECT_EQ(app.GetTransform()->m_RtsControl.GetCount(), 0);

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const MatchPoint& m = kMatchSources[i];
        const Eigen::Vector3d e = fit * Eigen::Vector3d(m.east, m.north, 1.0);
        const CgPoint* moved = app.FindPoint(CString(m.id));
        ASSERT_NE(moved, nullptr);
        EXPECT_NEAR(moved->getEasting(), e.x(), 0.001);
        EXPECT_NEAR(moved->getNorthing(), e.y(), 0.001);
        EXPECT_NEAR(moved->getElevation(), m.elevation + dz, 0.001);
    }
    const std::vector<std::string> report = MatchRawLines(app, "--");
    ASSERT_GE(report.size(), 6u);
    const std::size_t first = report.size() - 6;
    EXPECT_EQ(report[first], "--Rotate/Translate/Scale - Calculated Similarity Transformation");
    EXPECT_EQ(report[first + 5].rfind("--  Scale:       1.000", 0), 0u) << report[first + 5];
    EXPECT_EQ(MatchRawLines(app, "AP,").size(), apBefore + 5);

    // Menu > Calculations > Rotate/translate > Undo Last Transformation.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        CPrompt::ScriptAnswer(1);   // store the points back
        CPrompt::ScriptAnswer(0);   // the notice of the points restored
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 2, L"Undo Last Transformation");
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    for (const MatchPoint& m : kMatchSources) {
        SCOPED_TRACE(CStringA(m.id).GetString());
        const CgPoint* restored = app.FindPoint(CString(m.id));
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->getEasting(), m.east);
        EXPECT_EQ(restored->getNorthing(), m.north);
        EXPECT_EQ(restored->getElevation(), m.elevation);
    }
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
}

// From the point database: the selected row is the point that moves, with
// no selection asked; the database comes back when the dialog ends.
TEST_P(MatchPointsEndToEndTest, PointDatabaseRowsAreMovedAndTheDatabaseComesBack)
{
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(OpenProjectWithPoints(app));
    CMainFrame* frame = app.GetMainFrame();
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 7, L"Data"); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 0, L"Point Database"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    CCgPointDBFDlg* database = frame->GetPointDBFDlg();
    ASSERT_TRUE(database && database->IsWindowVisible());
    // Point 4's row.
    CGridCtrl& rows = database->GetGrid();
    int row4 = -1;
    for (int r = 1; r < rows.GetRowCount(); ++r)
        if (rows.GetItemText(r, 0) == CString(L"4"))
            row4 = r;
    ASSERT_GT(row4, 0);
    CRect cell;
    ASSERT_TRUE(rows.GetCellRect(row4, 0, &cell));
    vl::ui::test::Tap(&rows, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(database->GetSelectedRowCount(), 1);

    // The button page with Transform, then its menu's Control Points.
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(database->GetDlgItem(CCgPointDBFDlg::IDC_PAGE)));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1, L"Control Points"); }));
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(database->GetDlgItem(CCgPointDBFDlg::IDC_TRANSFORM)));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    CTransformControlRTSDlg* dlg = CTransformControlRTSDlg::GetActive();
    ASSERT_TRUE(dlg && dlg->IsWindowVisible());
    EXPECT_FALSE(database->IsWindowVisible());
    EXPECT_EQ(dlg->GetOpener(), &rows);

    // Two pairs, 1 to 11 and 2 to 12, typed on the bar.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(dlg->GetDlgItem(CTransformControlRTSDlg::IDC_ADD)));
        ASSERT_NO_FATAL_FAILURE(TypeOnBar(app, dlg, dlg->GetItems().destination, MatchDestination(i).id));
        ASSERT_NO_FATAL_FAILURE(TypeOnBar(app, dlg, dlg->GetItems().source, kMatchSources[i].id));
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(dlg->GetBottomButton(0)));
    }
    // Eigen's fit of the two pairs without scale (the dialog's default); the
    // pairs hold their points as the editor shows them, to the millimetre.
    auto shown = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    Eigen::Matrix2Xd src(2, 2), dst(2, 2);
    double dz = 0.0;
    for (int i = 0; i < 2; ++i) {
        const MatchPoint d = MatchDestination(i);
        src.col(i) << kMatchSources[i].east, kMatchSources[i].north;
        dst.col(i) << shown(d.east), shown(d.north);
        dz += (shown(d.elevation) - kMatchSources[i].elevation) / 2.0;
    }
    const Eigen::Matrix3d fit = Eigen::umeyama(src, dst, false);

    CPrompt::ScriptAnswer(0);   // "1 point was transformed."
    const std::size_t modalsBefore = vl::ui::test::ModalLog().size();
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(dlg->GetDlgItem(CTransformControlRTSDlg::IDC_APPLY)));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CTransformControlRTSDlg::GetActive() == nullptr; }, 30000));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"1 point was transformed."));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return database->IsWindowVisible() != 0; }, 30000))
        << "the point database did not come back";
    for (std::size_t i = modalsBefore; i < vl::ui::test::ModalLog().size(); ++i)
        EXPECT_NE(vl::ui::test::ModalLog()[i].templateId, static_cast<UINT>(CTransformSelectDlg::IDD_PORTRAIT))
            << "the selection was asked although rows were selected";
    const MatchPoint& m = kMatchSources[3];
    const Eigen::Vector3d e = fit * Eigen::Vector3d(m.east, m.north, 1.0);
    const CgPoint* moved = app.FindPoint(CString(m.id));
    EXPECT_NEAR(moved->getEasting(), e.x(), 1e-6);
    EXPECT_NEAR(moved->getNorthing(), e.y(), 1e-6);
    EXPECT_NEAR(moved->getElevation(), m.elevation + dz, 1e-6);
    for (const int other : {0, 1, 2, 4}) {
        const CgPoint* same = app.FindPoint(CString(kMatchSources[other].id));
        EXPECT_EQ(same->getEasting(), kMatchSources[other].east) << other;
    }
    ASSERT_FALSE(CPrompt::Shown().empty());
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
}

INSTANTIATE_TEST_SUITE_P(Screens, MatchPointsEndToEndTest,
                         ::testing::Values(MatchScreen{480, 640}, MatchScreen{640, 480}),
                         [](const ::testing::TestParamInfo<MatchScreen>& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });

} // namespace
