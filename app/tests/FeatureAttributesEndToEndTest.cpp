// Feature attributes and the shapefile export, through the real program
// against the simulator, by taps: the project "Attr" is opened through the
// start page's project files button, where the surveyor names the feature
// list. A tree prism is measured; in the store dialog Attributes shows the
// feature named by the description with every value still to enter, OK is
// refused until they are entered, and storing the point writes the tree's
// record, which GDAL reads. Menu, Import / Export, Shapefiles and KML,
// Shapefile Export writes the tree's shapefile and the point database's.
// The dialog's cases, as the attribute edit runs it: another feature shows
// its defaults, a range of 0 to 0, an empty optional number, a fixed yes/no,
// the none entry and Cancel. The export of a topo project's figures, with
// an arc and a figure of one node, and of its feature tables, read by GDAL
// and shapelib's shpdump.
#include "TopoProjectFixture.h"

#include "DlgEditPnts.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "ExportShapefiles.h"
#include "FeatureAttributeTaps.h"
#include "FeatureDB.h"
#include "FreshProgramTest.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "ProjFilesDlg.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "Vaultrec.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kAttrFolder[] = L"\\VL Projects\\Attr\\";
constexpr const char* kAttrFeatures = "$F1\n"
                                      "Tree,,1,,,,TREES,\n"
                                      "1,Species,20,\n"
                                      "2,Height,2,60,0,0,\n"
                                      "3,Condition,2,0,Good,0,x,Poor,0,x,\n"
                                      "500,Protected,PROT,0,FALSE,\n"
                                      "$F2\n"
                                      "Manhole,,1,\n"
                                      "2,Depth,2,10,0,1.5,\n";

std::string AttrShot(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

struct AttrScreen {
    int cx, cy;
};

class FeatureAttributesEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<AttrScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Attr"));
        vl::test::WriteHostFile(vl::test::HostPath(std::wstring(kAttrFolder) + L"trees.fea"), kAttrFeatures);
        m_scene = vl::test::DeviceRoot() + "/attr.scene";
        vl::test::WriteHostFile(m_scene, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                         "prism 51 2012.0000 3008.0000 50.2000 0\naim 51\n");
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, vl::test::DeviceRoot() + "/attr-transcript.txt", output)) << output;
    }
    void TearDown() override
    {
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    std::string Size() const { return std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy); }

    // The first start: English, the project chosen on the start page and
    // opened through its project files, where the feature list is named.
    void OpenThroughProjectFiles(CVeltranoApp& app, CT2DialogBar** bar)
    {
        AnswerNextModal(PersonStep([](CWnd* w) {
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0));
        }));
        vl::test::AnswerOpenThroughProjectFiles(L"Attr", L"trees.fea");
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
            TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
        }));
        CPrompt::ScriptAnswer(1);   // use the last station setup? yes
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000)) << StationShownLog();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << StationShownLog();
        *bar = app.GetMainFrame()->GetT2Bar();
        ASSERT_NE(*bar, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return (*bar)->GetButtonSet() == 2; }, 5000)) << StationShownLog();
    }

    SimulatorProcess m_sim;
    std::string m_scene;
};

} // namespace

TEST_P(FeatureAttributesEndToEndTest, ATreesAttributesAreEnteredStoredAndExported)
{
    auto program = std::make_unique<CVeltranoApp>();
    CVeltranoApp& app = *program;
    CT2DialogBar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenThroughProjectFiles(app, &bar));
    ASSERT_EQ(app.GetProjDoc()->IsFeatureListLoaded(), 1) << StationShownLog();
    const CString placeholder = CLoadStr(CFeatureDlg::IDS_PLACEHOLDER);

    // The prism measured; in the store dialog the id and the description
    // "TREE" typed (the feature is found whatever the letter case), then
    // Attributes.
    std::vector<CString> shownFirst;
    long preselected = -2;
    AnswerNextModal(PersonStep([&](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"51");
        TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"TREE");
        TapAsPerson(dlg->GetDlgItem(CDlgEditPnts::IDC_ATTRIBUTES));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* dlg = dynamic_cast<CFeatureDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        preselected = dlg->GetFeatureList().GetSelectedData();
        for (int row = 0; row < dlg->GetGrid().GetRowCount(); ++row)
            shownFirst.push_back(dlg->GetGrid().GetItemText(row, 1));
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, AttrShot("feature_attributes_" + Size() + ".png")));
        // OK with values missing: refused under the attribute's name.
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(1);
        TapAsPerson(dlg->GetDlgItem(IDOK));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Species"));
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CFeatureDlg::IDS_MISSING)));
        ASSERT_TRUE(dlg->IsWindowVisible());
        vl::test::TypeAttribute(dlg, 0, L"Oak");
        // A height above the range is refused too.
        vl::test::TypeAttribute(dlg, 1, L"75");
        CPrompt::ScriptAnswer(1);
        TapAsPerson(dlg->GetDlgItem(IDOK));
        ASSERT_EQ(CPrompt::Shown().size(), 2u);
        EXPECT_EQ(CPrompt::Shown()[1].title, CString(L"Height"));
        vl::test::TypeAttribute(dlg, 1, L"14.5");
        vl::test::PickAttribute(dlg, 2, L"Poor");
        vl::test::TickAttribute(dlg, 3);
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, AttrShot("feature_attributes_entered_" + Size() + ".png")));
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.FindPoint(L"51") != nullptr; }, 10000)) << StationShownLog();
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(shownFirst, (std::vector<CString>{placeholder, placeholder, placeholder, L""}));

    // The tree's record, read by GDAL.
    const std::string folder = vl::test::HostPath(kAttrFolder);
    bool ok = false;
    const std::string record = vl::test::RunCommand("ogrinfo -al -q '" + folder + "TREES.dbf' 2>&1", ok);
    ASSERT_TRUE(ok) << record;
    EXPECT_NE(record.find("NAME (String) = 51"), std::string::npos) << record;
    EXPECT_NE(record.find("SPECIES (String) = Oak"), std::string::npos) << record;
    EXPECT_NE(record.find("HEIGHT (Real) = 14.5"), std::string::npos) << record;
    EXPECT_NE(record.find("CONDITION (String) = Poor"), std::string::npos) << record;
    EXPECT_NE(record.find("PROT (String) = T"), std::string::npos) << record;

    // Menu, Import / Export, Shapefiles and KML, Shapefile Export.
    AnswerNextModal(ModalScript().Run([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1003); }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU)));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
    ASSERT_EQ(CPrompt::Shown().size(), 1u) << StationShownLog();
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(21899)));
    const std::string out = folder + "Shapefile Export/";
    const std::string trees = vl::test::RunCommand("ogrinfo -al -so '" + out + "TREES.shp' 2>&1", ok);
    ASSERT_TRUE(ok) << trees;
    EXPECT_NE(trees.find("Geometry: 3D Point"), std::string::npos) << trees;
    EXPECT_NE(trees.find("Feature Count: 1"), std::string::npos) << trees;
    EXPECT_NE(trees.find("SPECIES: String (20.0)"), std::string::npos) << trees;
    const std::string tree = vl::test::RunCommand("ogrinfo -al -q '" + out + "TREES.shp' 2>&1", ok);
    // The measured position (easting, northing, elevation) to the millimetre.
    const std::size_t at = tree.find("POINT Z (");
    ASSERT_NE(at, std::string::npos) << tree;
    double e = 0, n = 0, z = 0;
    ASSERT_EQ(std::sscanf(tree.c_str() + at, "POINT Z (%lf %lf %lf", &e, &n, &z), 3) << tree;
    EXPECT_NEAR(e, 3008.0, 0.001);
    EXPECT_NEAR(n, 2012.0, 0.001);
    EXPECT_NEAR(z, 50.2, 0.001);
    // The point database: its own columns stay out, the name goes.
    const std::string points = vl::test::RunCommand("ogrinfo -al -so '" + out + "Attr.shp' 2>&1", ok);
    ASSERT_TRUE(ok) << points;
    EXPECT_NE(points.find("Feature Count: 3"), std::string::npos) << points;
    EXPECT_NE(points.find("NAME: String"), std::string::npos) << points;
    EXPECT_EQ(points.find("NORTH:"), std::string::npos) << points;
    // No figures: no figures shapefile.
    EXPECT_FALSE(std::filesystem::exists(out + "Attr_figures.shp"));

    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Screens, FeatureAttributesEndToEndTest,
                         ::testing::Values(AttrScreen{480, 640}, AttrScreen{640, 480}),
                         [](const ::testing::TestParamInfo<AttrScreen>& info) {
                             return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
                         });

namespace {

// The attribute dialog as the attribute edit runs it, for one point.
class FeatureDialogCasesTest : public ScreenDialogTest<CVeltranoApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CVeltranoApp>::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Cases"));
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Cases\\cases.fea"),
                                std::string(kAttrFeatures) + "$F3\nLamp,,1,\n2,Zero,0,,,,\n500,Lit,LIT,2,TRUE,\n");
        ASSERT_EQ(m_db.LoadFeatures(L"\\VL Projects\\Cases\\cases.fea", 1), 1);
        m_db.SetProjectFolder(L"\\VL Projects\\Cases\\");
        m_db.SetListLoaded(1);
        m_db.ResetEdit();
    }
    // Runs the edit of point 7 (described as preselect) with the step; the
    // edit's result.
    int Edit(const wchar_t* preselect, std::function<void(CFeatureDlg*)> step, FeatureDef** slot = nullptr)
    {
        AnswerNextModal(PersonStep([step](CWnd* w) {
            auto* dlg = dynamic_cast<CFeatureDlg*>(w);
            ASSERT_NE(dlg, nullptr);
            step(dlg);
        }));
        const int result = m_db.EditAttributes(0, 1, L"7", preselect, slot);
        EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0);
        return result;
    }
    static CString Cell(CFeatureDlg* dlg, int row) { return dlg->GetGrid().GetItemText(row, 1); }

    Code4 m_cb;
    CFeatureDB m_db{&m_cb};
};

} // namespace

TEST_F(FeatureDialogCasesTest, SelectionRangesEmptyNumbersFixedFlagsNoneAndCancel)
{
    // Another feature chosen in the list shows its defaults, not
    // placeholders; an empty optional number keeps the value held.
    FeatureDef* slot = nullptr;
    EXPECT_EQ(Edit(L"tree",
                   [](CFeatureDlg* dlg) {
                       EXPECT_EQ(dlg->GetFeatureList().GetSelectedData(), 0);
                       vl::test::ChooseFeature(dlg, 1);
                       EXPECT_EQ(Cell(dlg, 0), L"1.50");
                       vl::test::TypeAttribute(dlg, 0, L"");
                       TapAsPerson(dlg->GetDlgItem(IDOK));
                   },
                   &slot),
              1);
    EXPECT_EQ(slot, m_db.GetFeature(1, 1));
    EXPECT_EQ(m_db.GetChosenFeature(), 1);
    EXPECT_EQ((*slot->attributes)[0].number->held, 1.5);

    // A range of 0 to 0 takes only 0; a fixed yes/no keeps its default
    // whatever a tap does to its box.
    CPrompt::ResetTestHook();
    EXPECT_EQ(Edit(L"Lamp",
                   [](CFeatureDlg* dlg) {
                       vl::test::TypeAttribute(dlg, 0, L"1");
                       CPrompt::ScriptAnswer(1);
                       TapAsPerson(dlg->GetDlgItem(IDOK));
                       ASSERT_TRUE(dlg->IsWindowVisible());
                       vl::test::TypeAttribute(dlg, 0, L"0");
                       vl::test::TickAttribute(dlg, 1);
                       TapAsPerson(dlg->GetDlgItem(IDOK));
                   }),
              1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Zero"));
    EXPECT_EQ((*m_db.GetFeature(2, 1)->attributes)[1].flag->held, 1);

    // The first entry: no feature, so storing deletes a record; Cancel
    // empties the slot and stores nothing.
    EXPECT_EQ(Edit(L"Tree",
                   [](CFeatureDlg* dlg) {
                       vl::test::ChooseFeature(dlg, -1);
                       EXPECT_EQ(dlg->GetGrid().GetRowCount(), 0);
                       TapAsPerson(dlg->GetDlgItem(IDOK));
                   }),
              1);
    EXPECT_EQ(m_db.GetChosenFeature(), -1);
    slot = m_db.GetFeature(0, 1);
    EXPECT_EQ(Edit(L"Tree", [](CFeatureDlg* dlg) { TapAsPerson(dlg->GetDlgItem(IDCANCEL)); }, &slot), 0);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(m_db.GetChosenFeature(), -2);
    m_db.StoreAttributes(L"7", 1);
    EXPECT_FALSE(std::filesystem::exists(vl::test::HostPath(L"\\VL Projects\\Cases\\TREES.dbf")));
}

// Each row shows its kind's icon (a fixed value its own); a tap on a name
// gives that row and its neighbours, made taller by a long value, the grid's
// row height back, and leaves the rows further away as they are.
TEST_F(FeatureDialogCasesTest, RowIconsAndRowHeightsOnANameTap)
{
    std::vector<int> treeIcons, lampIcons;
    std::vector<int> heights;
    int standard = 0;
    EXPECT_EQ(Edit(L"Tree",
                   [&](CFeatureDlg* dlg) {
                       CGridCtrl& grid = dlg->GetGrid();
                       for (int row = 0; row < grid.GetRowCount(); ++row)
                           treeIcons.push_back(grid.GetItemImage(row, 0));
                       standard = grid.GetDefCellHeight();
                       for (int row = 0; row < grid.GetRowCount(); ++row)
                           grid.SetRowHeight(row, standard * 3);
                       CRect name;
                       ASSERT_TRUE(grid.GetCellRect(1, 0, &name));
                       vl::ui::test::Tap(&grid, name.CenterPoint());
                       vl::ui::test::ProcessEvents();
                       for (int row = 0; row < grid.GetRowCount(); ++row)
                           heights.push_back(grid.GetRowHeight(row));
                       TapAsPerson(dlg->GetDlgItem(IDCANCEL));
                   }),
              0);
    EXPECT_EQ(treeIcons, (std::vector<int>{6, 5, 7, 8}));   // text, number, list, yes/no
    EXPECT_EQ(heights, (std::vector<int>{standard, standard, standard, standard * 3}));
    EXPECT_EQ(Edit(L"Lamp",
                   [&](CFeatureDlg* dlg) {
                       for (int row = 0; row < dlg->GetGrid().GetRowCount(); ++row)
                           lampIcons.push_back(dlg->GetGrid().GetItemImage(row, 0));
                       EXPECT_TRUE(vl::ui::RenderToPng(dlg, AttrShot("feature_attributes_fixed_480x640.png")));
                       TapAsPerson(dlg->GetDlgItem(IDCANCEL));
                   }),
              0);
    EXPECT_EQ(lampIcons, (std::vector<int>{5, 2}));   // a number, a fixed yes/no
}

namespace {

// The export of the topo project's points and figures.
class ShapefileExportTest : public vl::test::TopoProjectTest {
protected:
    static constexpr const wchar_t* kTopo = L"\\VL Projects\\Topo\\";
    std::string Out(const char* file) const { return vl::test::HostPath(kTopo) + "Shapefile Export/" + file; }
    static std::string Tool(const std::string& command)
    {
        bool ok = false;
        return vl::test::RunCommand(command + " 2>&1", ok);
    }
    // Both kinds, as the menu command runs them.
    static void ExportBoth(CFeatureDB& db)
    {
        CPrompt::ScriptAnswer(1);
        ExportShapefiles(&db, vl::io::SHAPE_POINTS, 0);
        ExportShapefiles(&db, vl::io::SHAPE_FIGURES, 1);
    }
};

} // namespace

// The menu command on a full disk: the shapefiles written before stay as
// they were, with no temporary beside them, and the notice at the end says
// that the export failed instead of that the files were written.
TEST_F(ShapefileExportTest, AFullDiskKeepsTheShapefilesBeforeAndSaysSo)
{
    ASSERT_NE(Build({{Pnt(L"A1", 100.0, 200.0, 5.0), CFigures::CMD_STRAIGHT},
                     {Pnt(L"A2", 110.0, 200.0, 5.0), CFigures::CMD_STRAIGHT}},
                    L"KERB"),
              nullptr);
    CPrompt::ResetTestHook();
    EXPECT_EQ(m_app.CmdExportShapefile(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(21899)));
    const std::vector<const char*> files = {"Topo.shp", "Topo.shx", "Topo.dbf",
                                            "Topo_figures.shp", "Topo_figures.shx", "Topo_figures.dbf"};
    std::vector<std::string> before;
    for (const char* file : files)
        before.push_back(vl::test::ReadHostFile(Out(file)));
    ASSERT_NE(Build({{Pnt(L"B1", 120.0, 200.0, 5.0), CFigures::CMD_STRAIGHT},
                     {Pnt(L"B2", 130.0, 200.0, 5.0), CFigures::CMD_STRAIGHT}},
                    L"KERB"),
              nullptr);
    CPrompt::ResetTestHook();
    {
        vl::test::FileSizeLimit full(64);
        EXPECT_EQ(m_app.CmdExportShapefile(), 1);
    }
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(21900)));
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(vl::test::ReadHostFile(Out(files[i])), before[i]) << files[i];
    for (const auto& e : std::filesystem::directory_iterator(Out("")))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(ShapefileExportTest, PointsFiguresArcsAndFeatureTables)
{
    // A kerb of a straight run, a quarter circle about (110, 210) through a
    // point on it, and one more straight run; a tree figure of one node.
    const double s = std::sqrt(0.5) * 10.0;
    FigInfo* kerb = Build({{Pnt(L"K1", 100.0, 200.0, 5.0), CFigures::CMD_STRAIGHT},
                           {Pnt(L"K2", 110.0, 200.0, 5.0), CFigures::CMD_STRAIGHT},
                           {Pnt(L"K3", 110.0 + s, 210.0 - s, 5.0), CFigures::CMD_ON_ARC},
                           {Pnt(L"K4", 120.0, 210.0, 6.0), CFigures::CMD_STRAIGHT},
                           {Pnt(L"K5", 120.0, 230.0, 6.0), CFigures::CMD_STRAIGHT}},
                          L"KERB");
    ASSERT_NE(kerb, nullptr);
    ASSERT_EQ(kerb->Count(), 5);
    Figures()->SetCurrentFigure(0);
    FigInfo* single = Build({{Pnt(L"T1", 150.0, 150.0, 3.0), CFigures::CMD_STRAIGHT}}, L"TREE");
    ASSERT_NE(single, nullptr);
    Figures()->SetCurrentFigure(0);

    // Without a feature list: the point database and the figures.
    {
        CFeatureDB none;
        ExportBoth(none);
    }
    const std::string points = Tool("ogrinfo -al -so '" + Out("Topo.shp") + "'");
    EXPECT_NE(points.find("Geometry: 3D Point"), std::string::npos) << points;
    EXPECT_NE(points.find("Feature Count: 6"), std::string::npos) << points;
    const std::string figures = Tool("ogrinfo -al -so '" + Out("Topo_figures.shp") + "'");
    EXPECT_NE(figures.find("Geometry: 3D Line String"), std::string::npos) << figures;
    EXPECT_NE(figures.find("Feature Count: 2"), std::string::npos) << figures;
    EXPECT_NE(figures.find("FIG_NUM: Integer64 (16.0)"), std::string::npos) << figures;
    EXPECT_NE(figures.find("CODE: String (32.0)"), std::string::npos) << figures;
    // The kerb's arc: 90 degrees in 15 chords, so 14 vertices inside it
    // beside the four plain nodes; the one-node figure has one vertex.
    const std::string shapes = Tool("shpdump '" + Out("Topo_figures.shp") + "'");
    EXPECT_NE(shapes.find("nVertices=18,"), std::string::npos) << shapes;
    EXPECT_NE(shapes.find("nVertices=1,"), std::string::npos) << shapes;

    // With a feature list: a tree table whose key has blanks around it, an
    // area feature, an empty figure table, a figure feature named "Figures".
    vl::test::WriteHostFile(vl::test::HostPath(kTopo) + "gis.fea",
                            "$F1\nTree,,1,\n1,Species,10,\n$F2\nPond,,3,\n1,Title,10,\n"
                            "$F3\nLines,,2,\n1,Kind,10,\n$F4\nFigures,,2,,,,all,\n1,Note,10,\n");
    CFeatureDB db;
    ASSERT_EQ(db.LoadFeatures(L"\\VL Projects\\Topo\\gis.fea", 1), 1);
    ASSERT_EQ(db.LoadFeatures(L"\\VL Projects\\Topo\\gis.fea", 0), 1);
    db.SetProjectFolder(kTopo);
    FeatureDef tree = *db.GetFeature(0, 1);
    ASSERT_EQ(db.CreateFeatureTable(tree, 1), 1);
    (*tree.attributes)[0].text->held = L"Oak";
    ASSERT_EQ(db.AppendFeatureRecord(tree, L" T1 ", 1), 1);
    db.CloseFeatureTable(tree);
    FeatureDef pond = *db.GetFeature(1, 1);
    ASSERT_EQ(db.CreateFeatureTable(pond, 1), 1);
    ASSERT_EQ(db.AppendFeatureRecord(pond, L"T1", 1), 1);
    db.CloseFeatureTable(pond);
    for (int i : {2, 3}) {
        FeatureDef figure = *db.GetFeature(i, 0);
        ASSERT_EQ(db.CreateFeatureTable(figure, 0), 1);
        db.CloseFeatureTable(figure);
    }
    ExportBoth(db);
    const std::string trees = Tool("ogrinfo -al '" + Out("Tree.shp") + "'");
    EXPECT_NE(trees.find("Feature Count: 1"), std::string::npos) << trees;
    EXPECT_NE(trees.find("SPECIES (String) = Oak"), std::string::npos) << trees;
    EXPECT_FALSE(std::filesystem::exists(Out("Pond.shp")));
    const std::string lines = Tool("ogrinfo -al -so '" + Out("Lines_figures.shp") + "'");
    EXPECT_NE(lines.find("Feature Count: 0"), std::string::npos) << lines;
    const std::string all = Tool("ogrinfo -al -so '" + Out("all_figures.shp") + "'");
    EXPECT_NE(all.find("Feature Count: 2"), std::string::npos) << all;
    EXPECT_NE(all.find("CODE: String (32.0)"), std::string::npos) << all;
}
