// The shapefile import through the real program against the simulator, by
// taps: Menu, Import / Export, Shapefiles and KML, Import Shapefile; the file
// chosen in the data folder; in the attribute dialog the surveyor picks the
// attribute that becomes descriptions and codes. The files are written by
// GDAL's ogr2ogr at test time. A pond's ring of five points in the file
// gives four points and a closed figure coded POND; a name holding a comma
// describes the points but codes nothing, so its figure takes the topo
// bar's code. A two-part line gives one figure through both parts; with no
// attribute chosen the points have no description; multipoints without
// elevations leave them unset, points without elevations are at 0; records
// beyond the table's rows, and those after null shapes, keep their pairing.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "DXFObject.h"
#include "EdFcfDocBase.h"
#include "Encoding.h"
#include "FieldDayShapeSteps.h"
#include "FileBrowseScript.h"
#include "Figures.h"
#include "FreshProgramTest.h"
#include "ImportShape.h"
#include "ImportShapeDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "ComboTestSupport.h"
#include "PersonInput.h"
#include "SimulatorProcess.h"
#include "StationProjectSupport.h"
#include "SysMetrics.h"
#include "TraverseCtrl.h"
#include "SvPnts.h"
#include "CgPoint.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;

std::string ShapeShot(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

struct ShapeScreen {
    int cx, cy;
};

std::string ShapeScreenName(const ::testing::TestParamInfo<ShapeScreen>& info)
{
    return std::to_string(info.param.cx) + "x" + std::to_string(info.param.cy);
}

class ShapeImportEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<ShapeScreen> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().cx, GetParam().cy);
        ASSERT_NO_FATAL_FAILURE(WriteStationProject("Shp"));
        m_scene = vl::test::DeviceRoot() + "/shp.scene";
        vl::test::WriteHostFile(m_scene, "station 2000 3000 50\ninstrument-height 1.55\norientation 330\n"
                                         "prism 51 2012.0000 3008.0000 50.2000 0\naim 51\n");
        std::string output;
        ASSERT_TRUE(m_sim.Start(m_scene, vl::test::DeviceRoot() + "/shp-transcript.txt", output)) << output;
    }
    void TearDown() override
    {
        m_sim.Stop();
        FreshProgramTest::TearDown();
    }
    std::string Size() const { return std::to_string(GetParam().cx) + "x" + std::to_string(GetParam().cy); }

    // ogr2ogr writes the CSV rows (WKT geometry, then the other columns) as a
    // shapefile of that type in the data folder.
    void Ogr(CVeltranoApp& app, const std::string& name, const std::string& type, const std::string& csv)
    {
        const std::string dir = vl::test::HostPath(std::wstring(app.GetDataPath().GetString()));
        vl::test::WriteHostFile(dir + name + ".csv", csv);
        bool ok = false;
        const std::string command = "ogr2ogr -f 'ESRI Shapefile' -oo KEEP_GEOM_COLUMNS=NO -nlt " + type + " '" +
                                    dir + name + ".shp' '" + dir + name + ".csv' 2>&1";
        const std::string out = vl::test::RunCommand(command, ok);
        ASSERT_TRUE(ok) << out;
    }

    // Menu, Import / Export, Shapefiles and KML, Import Shapefile; the file
    // chosen; the attribute list's entry with that data picked (0 none,
    // else the field's place), or the dialog looked at by check first. The
    // message shown at the end.
    CString ImportByMenu(CVeltranoApp& app, const wchar_t* file, long attribute,
                         const std::function<void(CImportShapeDlg*)>& check = nullptr)
    {
        ShapeImportMenuTo();
        AnswerNextModal(ChooseFileScript(file));
        AnswerNextModal(PersonStep([attribute, check](CWnd* w) {
            auto* dlg = dynamic_cast<CImportShapeDlg*>(w);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->GetAttributeList().GetSelectedData(), 0);
            if (check)
                check(dlg);
            vl::test::ChooseByData(dlg, CImportShapeDlg::IDC_ATTRIBUTE, attribute);
            TapAsPerson(dlg->GetDlgItem(IDOK));
        }));
        CPrompt::ScriptAnswer(1);
        const std::size_t before = CPrompt::Shown().size();
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        EXPECT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << StationShownLog();
        if (CPrompt::Shown().size() <= before) {
            ADD_FAILURE() << "no message" << StationShownLog();
            return CString();
        }
        EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(CImportShape::IDS_TITLE)));
        return CPrompt::Shown().back().message;
    }

    static CString Summary(int shapes, const wchar_t* type, int points)
    {
        CString text;
        text.Format(CString(CLoadStr(CImportShape::IDS_SUMMARY)), L"", shapes, type, points);
        return text;
    }

    // The figures that were not there before.
    static std::vector<const FigInfo*> NewFigures(CVeltranoApp& app, std::set<int>& known)
    {
        std::vector<const FigInfo*> found;
        CFigures* figures = app.GetFigures();
        for (int at = figures ? figures->GetFigureCount() - 1 : -1; at >= 0; --at) {
            const FigInfo* f = figures->GetFigure(at);
            if (known.insert(f->number).second)
                found.push_back(f);
        }
        return found;
    }

    static const CgPoint* Point(CVeltranoApp& app, const SegmentPnt* node)
    {
        return app.GetPnts()->FindPoint(node->point.GetIdTxt());
    }

    SimulatorProcess m_sim;
    std::string m_scene;
};

} // namespace

TEST_P(ShapeImportEndToEndTest, APolygonFileBecomesClosedCodedFigures)
{
    auto program = std::make_unique<CVeltranoApp>();
    CVeltranoApp& app = *program;
    CT2DialogBar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(app, L"Shp", &bar, StationShownLog));
    ASSERT_NO_FATAL_FAILURE(Ogr(app, "parcels", "POLYGON25D",
                                "WKT,NAME,AREA\n"
                                "\"POLYGON Z ((100 200 5,110 200 6,110 210 7,100 210 8,100 200 5))\",POND,1\n"
                                "\"POLYGON Z ((300 400 1,320 400 2,310 420 3,300 400 1))\",\"Lot, north\",2\n"));
    const int pointsBefore = app.GetPnts()->GetPointCount();
    std::set<int> known;
    NewFigures(app, known);

    std::vector<CString> listed;
    const CString message = ImportByMenu(app, L"parcels.shp", 1, [&](CImportShapeDlg* dlg) {
        for (int i = 0; i < dlg->GetAttributeList().GetCount(); ++i) {
            CString text;
            dlg->GetAttributeList().GetLBText(i, text);
            listed.push_back(text);
        }
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, ShapeShot("shape_import_" + Size() + ".png")));
    });
    EXPECT_EQ(listed, (std::vector<CString>{CString(CLoadStr(CImportShape::IDS_NO_ATTRIBUTE)), L"NAME", L"AREA"}));
    // Nine points read, the two closing points not stored.
    EXPECT_EQ(message, Summary(2, L"POLYGONZ", 9));
    EXPECT_EQ(app.GetPnts()->GetPointCount(), pointsBefore + 7);

    const std::vector<const FigInfo*> figures = NewFigures(app, known);
    ASSERT_EQ(figures.size(), 2u);
    const bool pondFirst = figures[0]->feature && figures[0]->feature->m_strCode == CString(L"POND");
    const FigInfo* pond = figures[pondFirst ? 0 : 1];
    const FigInfo* lot = figures[pondFirst ? 1 : 0];
    EXPECT_EQ(pond->closed, 1);
    ASSERT_EQ(pond->Count(), 5);   // four points, the first again
    ASSERT_NE(pond->feature, nullptr);
    EXPECT_EQ(pond->feature->m_strCode, CString(L"POND"));
    const CgPoint* corner = Point(app, pond->First()->next->next);
    ASSERT_NE(corner, nullptr);
    EXPECT_DOUBLE_EQ(corner->getEasting(), 110.0);
    EXPECT_DOUBLE_EQ(corner->getNorthing(), 210.0);
    EXPECT_DOUBLE_EQ(corner->getElevation(), 7.0);
    EXPECT_EQ(corner->getDesc(), CString(L"POND"));
    // A comma makes no code: the topo bar's code is the figure's.
    EXPECT_EQ(lot->closed, 1);
    EXPECT_EQ(lot->Count(), 4);
    const FeatureControl* topo = app.GetTopoFeature();
    EXPECT_EQ(lot->feature ? lot->feature->m_strCode : CString(L"-"), topo ? topo->m_strCode : CString(L"-"));
    const CgPoint* lotCorner = Point(app, lot->First());
    ASSERT_NE(lotCorner, nullptr);
    EXPECT_EQ(lotCorner->getDesc(), CString(L"Lot, north"));
    app.ExitProgram();
}

INSTANTIATE_TEST_SUITE_P(Screens, ShapeImportEndToEndTest,
                         ::testing::Values(ShapeScreen{480, 640}, ShapeScreen{640, 480}),
                         ShapeScreenName);

namespace {

class ShapeImportCasesTest : public ShapeImportEndToEndTest {};

} // namespace

TEST_P(ShapeImportCasesTest, PartsElevationsRowsAndNullShapes)
{
    auto program = std::make_unique<CVeltranoApp>();
    CVeltranoApp& app = *program;
    CT2DialogBar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(app, L"Shp", &bar, StationShownLog));
    std::set<int> known;
    NewFigures(app, known);

    // Two parts, one figure through both in file order; no attribute chosen.
    ASSERT_NO_FATAL_FAILURE(
        Ogr(app, "walls", "MULTILINESTRING", "WKT,NAME\n\"MULTILINESTRING ((0 0,10 0),(20 5,30 5,40 5))\",WALL\n"));
    EXPECT_EQ(ImportByMenu(app, L"walls.shp", 0), Summary(1, L"POLYLINE", 5));
    std::vector<const FigInfo*> figures = NewFigures(app, known);
    ASSERT_EQ(figures.size(), 1u);
    ASSERT_EQ(figures[0]->Count(), 5);
    EXPECT_EQ(figures[0]->closed, 0);
    std::vector<double> eastings;
    for (const SegmentPnt* node = figures[0]->First(); node; node = node->next) {
        const CgPoint* p = Point(app, node);
        ASSERT_NE(p, nullptr);
        eastings.push_back(p->getEasting());
        EXPECT_EQ(p->getDesc(), CString());
        EXPECT_DOUBLE_EQ(p->getElevation(), 0.0);
    }
    EXPECT_EQ(eastings, (std::vector<double>{0, 10, 20, 30, 40}));

    // Multipoints without elevations leave them unset.
    ASSERT_NO_FATAL_FAILURE(Ogr(app, "trees", "MULTIPOINT", "WKT,NAME\n\"MULTIPOINT ((50 60),(70 80))\",OAK\n"));
    const CString next = app.GetTraverseCtrl()->GetPointId();
    EXPECT_EQ(ImportByMenu(app, L"trees.shp", 1), Summary(1, L"MULTIPOINT", 2));
    const CgPoint* oak = app.GetPnts()->FindPoint(next);
    ASSERT_NE(oak, nullptr);
    EXPECT_DOUBLE_EQ(oak->getElevation(), CImportShape::kUnsetElevation);
    EXPECT_EQ(oak->getDesc(), CString(L"OAK"));
    EXPECT_TRUE(NewFigures(app, known).empty());

    // Points without elevations are at 0. The table loses its last row
    // and a null shape sits between the points: each keeps its own row,
    // the record past the rows none.
    ASSERT_NO_FATAL_FAILURE(Ogr(app, "marks", "POINT",
                                "WKT,CODE\n\"POINT (1 2)\",M1\n,NULL\n\"POINT (3 4)\",M3\n\"POINT (5 6)\",M4\n"));
    const std::string dbf = vl::test::HostPath(std::wstring(app.GetDataPath().GetString())) + "marks.dbf";
    std::string table = vl::test::ReadHostFile(dbf);
    const std::size_t headerLength = static_cast<unsigned char>(table[8]) | (static_cast<unsigned char>(table[9]) << 8);
    const std::size_t recordLength = static_cast<unsigned char>(table[10]) | (static_cast<unsigned char>(table[11]) << 8);
    table.resize(headerLength + 3 * recordLength);
    table += '\x1a';
    vl::test::WriteHostFile(dbf, table);
    const CString first = app.GetTraverseCtrl()->GetPointId();
    EXPECT_EQ(ImportByMenu(app, L"marks.shp", 1), Summary(3, L"POINT", 3));
    std::vector<CString> descriptions;
    // Ids follow each other from the next id the bar showed.
    for (int k = 0; k < 3; ++k) {
        CString id;
        id.Format(L"%d", static_cast<int>(std::wcstol(first.GetString(), nullptr, 10)) + k);
        const CgPoint* p = app.GetPnts()->FindPoint(id);
        ASSERT_NE(p, nullptr) << vl::enc::ToUtf8(std::wstring(id.GetString()));
        EXPECT_DOUBLE_EQ(p->getElevation(), 0.0);
        descriptions.push_back(p->getDesc());
    }
    EXPECT_EQ(descriptions, (std::vector<CString>{L"M1", L"M3", L""}));
    app.ExitProgram();
}

INSTANTIATE_TEST_SUITE_P(Portrait, ShapeImportCasesTest, ::testing::Values(ShapeScreen{480, 640}),
                         ShapeScreenName);

namespace {

// Point files whose records go wrong after some points, written byte by
// byte by Python's struct module: a record whose length runs past the end
// of the file, and records holding a coordinate that is no number or an
// infinite one.
constexpr const char* kDamagedPoints = R"PY(
import struct, sys, os
out = sys.argv[1]
def header(total):
    return struct.pack('>7i', 9994, 0, 0, 0, 0, 0, total // 2) + struct.pack('<2i', 1000, 1) + struct.pack('<8d', *[0.0] * 8)
def record(number, content, words=None):
    return struct.pack('>2i', number, len(content) // 2 if words is None else words) + content
def point(x, y):
    return struct.pack('<i2d', 1, x, y)
good = record(1, point(700, 800)) + record(2, point(710, 810)) + record(3, point(720, 820))
files = {
    'lying.shp': good + record(4, point(730, 830), words=0x7fffffff) + record(5, point(740, 840)),
    'nan.shp': good + record(4, point(float('nan'), 830)) + record(5, point(740, 840)),
    'inf.shp': good + record(4, point(730, float('-inf'))) + record(5, point(740, 840)),
}
for name, data in files.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(header(100 + len(data)) + data)
)PY";

} // namespace

// A record that cannot be read after points were stored, be it its length
// or a coordinate that is no finite number, ends the import with the
// damaged-record text; the points before it stay. ogrinfo reads the same
// three points, and no point from the record without a number.
TEST_P(ShapeImportCasesTest, ADamagedRecordKeepsThePointsBeforeIt)
{
    auto program = std::make_unique<CVeltranoApp>();
    CVeltranoApp& app = *program;
    CT2DialogBar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(app, L"Shp", &bar, StationShownLog));
    const std::string dir = vl::test::HostPath(std::wstring(app.GetDataPath().GetString()));
    vl::test::WriteHostFile(dir + "write.py", kDamagedPoints);
    bool ok = false;
    const std::string out = vl::test::RunCommand("python3 '" + dir + "write.py' '" + dir + "' 2>&1", ok);
    ASSERT_TRUE(ok) << out;
    const std::string listed =
        vl::test::RunCommand("ogrinfo -ro -al --config SHAPE_RESTORE_SHX YES '" + dir + "nan.shp' 2>&1", ok);
    for (const char* wkt : {"POINT (700 800)", "POINT (710 810)", "POINT (720 820)", "POINT EMPTY"})
        EXPECT_NE(listed.find(wkt), std::string::npos) << wkt << "\n" << listed;

    for (const wchar_t* file : {L"lying.shp", L"nan.shp", L"inf.shp"}) {
        SCOPED_TRACE(vl::enc::ToUtf8(file));
        const int before = app.GetPnts()->GetPointCount();
        const CString first = app.GetTraverseCtrl()->GetPointId();
        // No table: the import asks nothing before it reads.
        ShapeImportMenuTo();
        AnswerNextModal(ChooseFileScript(file));
        CPrompt::ScriptAnswer(1);
        const std::size_t shown = CPrompt::Shown().size();
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
            << StationShownLog();
        ASSERT_GT(CPrompt::Shown().size(), shown);
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CImportShape::IDS_BAD_RECORD)));
        EXPECT_EQ(app.GetPnts()->GetPointCount(), before + 3);
        const CgPoint* third = nullptr;
        for (int k = 0; k < 3; ++k) {
            CString id;
            id.Format(L"%d", static_cast<int>(std::wcstol(first.GetString(), nullptr, 10)) + k);
            third = app.GetPnts()->FindPoint(id);
            ASSERT_NE(third, nullptr);
            EXPECT_DOUBLE_EQ(third->getEasting(), 700.0 + 10 * k);
        }
        EXPECT_DOUBLE_EQ(third->getNorthing(), 820.0);
    }
    app.ExitProgram();
}

// Point names of the table's NAME field become the points' ids where the
// project has no point of that name: 1 is taken (the station) and gets the
// next id, 201 and 202 keep theirs; the chosen attribute describes them.
TEST_P(ShapeImportCasesTest, PointNamesOfTheFileAreKeptWhereFree)
{
    auto program = std::make_unique<CVeltranoApp>();
    CVeltranoApp& app = *program;
    CT2DialogBar* bar = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenStationProject(app, L"Shp", &bar, StationShownLog));
    ASSERT_NO_FATAL_FAILURE(Ogr(app, "named", "POINT",
                                "WKT,NAME,KIND\n\"POINT (10 20)\",201,KERB\n\"POINT (30 40)\",202,TREE\n"
                                "\"POINT (50 60)\",1,POLE\n"));
    const std::string dir = vl::test::HostPath(std::wstring(app.GetDataPath().GetString()));
    bool ok = false;
    const std::string listed = vl::test::RunCommand("ogrinfo -ro -al '" + dir + "named.shp' 2>&1", ok);
    EXPECT_NE(listed.find("NAME (String) = 201"), std::string::npos) << listed;
    const CString next = app.GetTraverseCtrl()->GetPointId();
    EXPECT_EQ(ImportByMenu(app, L"named.shp", 2), Summary(3, L"POINT", 3));
    const struct {
        CString id;
        double e, n;
        const wchar_t* desc;
    } expected[] = {{L"201", 10, 20, L"KERB"}, {L"202", 30, 40, L"TREE"}, {next, 50, 60, L"POLE"}};
    for (const auto& e : expected) {
        const CgPoint* p = app.GetPnts()->FindPoint(e.id);
        ASSERT_NE(p, nullptr) << vl::enc::ToUtf8(std::wstring(e.id.GetString()));
        EXPECT_DOUBLE_EQ(p->getEasting(), e.e);
        EXPECT_DOUBLE_EQ(p->getNorthing(), e.n);
        EXPECT_EQ(p->getDesc(), CString(e.desc));
    }
    // The station keeps its place.
    EXPECT_DOUBLE_EQ(app.GetPnts()->FindPoint(L"1")->getEasting(), 3000.0);
    app.ExitProgram();
}
