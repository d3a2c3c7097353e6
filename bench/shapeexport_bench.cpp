// The shapefile export of a whole project, as the menu's Shapefile Export
// runs it (points, then figures with the completion prompt answered): a
// project of 100,000 coded points, a tree feature table holding attributes
// of every tenth point, and 10,000 figures of 20 nodes whose arcs sweep 90
// degrees (6-degree chords) with a kerb feature table for every tenth
// figure. Beside it a plain shapelib loop writes the same four shapefiles
// (SHPWriteObject, DBFWrite*Attribute) from shapes and values held in
// memory, read once from the export's own output. Target: the export at
// most 1.5 times the loop, both pinned to one core by the caller
// (taskset -c 2). After the runs the ratio is printed, and whether the
// loop's files are byte for byte the export's.
//
// Under AddressSanitizer, or with VL_BENCH_SMALL set, the project holds a
// tenth of the points and figures.
//
// Run: taskset -c 2 build/bench/vl_bench_shapeexport. The project is made
// in "vl_bench_shapeexport" under $TMPDIR (or /tmp; VL_BENCH_ROOT
// overrides) and removed at the end.
#include "BenchArcFigure.h"
#include "BenchFolder.h"
#include "BenchPointsApp.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "DXFObject.h"
#include "ExportShapefiles.h"
#include "FeatureDB.h"
#include "Figures.h"
#include "LXDocVL.h"
#include "Prompt.h"
#include "VLBaseDoc.h"
#include "Vaultrec.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_BENCH_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VL_BENCH_UNDER_ASAN 1
#endif

namespace {

bool Small()
{
#ifdef VL_BENCH_UNDER_ASAN
    return true;
#else
    return std::getenv("VL_BENCH_SMALL") != nullptr;
#endif
}

const long kPoints = Small() ? 10000 : 100000;
const int kFigures = Small() ? 1000 : 10000;
constexpr int kFigureNodes = 20;
// The four shapefiles the export writes.
const char* const kOutputs[] = {"Bench", "Tree", "Bench_figures", "Kerb_figures"};

std::string Root() { return BenchRoot("vl_bench_shapeexport"); }
std::string ProjectHost() { return Root() + "/VL Projects/Bench/"; }
std::string ExportHost() { return ProjectHost() + "Shapefile Export/"; }
std::string LoopHost() { return ProjectHost() + "Loop/"; }

// The project document as the figures are reached through it.
class ShapeExportDoc : public CVLBaseDoc {
public:
    explicit ShapeExportDoc(CFigures* figures) { m_pFigures = figures; }
    ~ShapeExportDoc() override { m_pFigures = nullptr; }
};

// The shared benchmark application with a project open: its points and its
// figures.
class ShapeExportApp : public BenchPointsApp {
public:
    ShapeExportApp() : m_Doc(&m_Figures) {}
    int IsProjectOpen() override { return 1; }
    CVLBaseDoc* GetProjDocBase() override { return &m_Doc; }
    CFigures m_Figures;
    ShapeExportDoc m_Doc;
};

ShapeExportApp& BenchApp()
{
    static ShapeExportApp* app = [] {
        PrepareBenchFolder(Root());
        return new ShapeExportApp;
    }();
    return *app;
}

// The project: points 1..n on a 1000-column grid, 2 m apart, every tenth a
// tree with a description and a note, the rest topo shots; the figures; the
// feature list with its two tables.
struct ExportProject {
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    Code4 engine;
    CFeatureDB features{&engine};

    ExportProject()
    {
        ShapeExportApp& app = BenchApp();
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Bench");
        points->OpenDatabase(L"\\VL Projects\\Bench\\Bench.dbf");
        FillPoints();
        app.m_Store.SetCollection(points);
        FillFigures(app.m_Figures);
        MakeFeatureTables();
    }

    void FillPoints()
    {
        CCgPointDB* db = points->GetDatabase();
        for (long i = 1; i <= kPoints; ++i) {
            CgPointRecord r;
            r.name = CString(std::to_wstring(i).c_str());
            r.east = 1000.0 + 2.0 * static_cast<double>(i % 1000);
            r.north = 5000.0 + 2.0 * static_cast<double>(i / 1000);
            r.elev = 100.0 + 0.01 * static_cast<double>(i % 500);
            if (i % 10 == 0) {
                r.code = L"TREE";
                r.desc = L"TREE oak";
                r.note = L"trunk measured at breast height";
            } else {
                r.code = L"TOPO";
                r.desc = L"TOPO";
            }
            r.timeStamp = L"2025-02-01 08:00:00";
            if (db->RecAdd(r, 0) != 1)
                std::abort();
        }
        db->DBFlush();
        if (points->LoadPoints() != 1)
            std::abort();
    }

    // Every tenth figure a kerb, the others edges of pavement.
    static void FillFigures(CFigures& figures)
    {
        for (int f = 1; f <= kFigures; ++f) {
            auto* figure = new FigInfo;
            figure->number = static_cast<short>(f);
            figure->name = f % 10 == 0 ? L"KERB" : L"EP";
            AppendQuarterArcNodes(*figure, 1000.0 + f * 3.0, 5000.0, kFigureNodes);
            figures.AddFigure(figure, 0);
        }
    }

    void MakeFeatureTables()
    {
        const std::string list = "$F1\nTree,,1,\n1,Species,20,\n2,Height,2,100,0,0,\n500,Protected,PROT,0,TRUE,\n"
                                 "$F2\nKerb,,2,\n1,Material,12,\n2,Width,2,5,0,0,\n";
        std::ofstream(ProjectHost() + "bench.fea", std::ios::binary) << list;
        features.LoadFeatures(L"\\VL Projects\\Bench\\bench.fea", 1);
        features.LoadFeatures(L"\\VL Projects\\Bench\\bench.fea", 0);
        features.SetProjectFolder(L"\\VL Projects\\Bench\\");
        features.SetListLoaded(1);
        FeatureDef tree = *features.GetFeature(0, 1);
        FeatureDef kerb = *features.GetFeature(1, 0);
        const auto fill = [&](FeatureDef& feature, int forPoints, long count, long step, const wchar_t* text) {
            if (!features.CreateFeatureTable(feature, forPoints))
                std::abort();
            d4syncWrites(feature.table, 0);
            for (long key = step; key <= count; key += step) {
                (*feature.attributes)[0].text->held = text;
                (*feature.attributes)[1].number->held = static_cast<double>(key % 97) * 0.25;
                if (!features.AppendFeatureRecord(feature, CString(std::to_wstring(key).c_str()), forPoints))
                    std::abort();
            }
            features.CloseFeatureTable(feature);
        };
        fill(tree, 1, kPoints, 10, L"Oak");
        fill(kerb, 0, kFigures, 10, L"Concrete");
    }
};

ExportProject& Project()
{
    static ExportProject* project = new ExportProject;
    return *project;
}

// Both kinds, as the menu command runs them; the completion prompt is
// answered as a tap on its button would.
void ExportAll(CFeatureDB& features)
{
    CPrompt::ScriptAnswer(1);
    ExportShapefiles(&features, vl::io::SHAPE_POINTS, 0);
    ExportShapefiles(&features, vl::io::SHAPE_FIGURES, 1);
}

// One shapefile as it is written: its type, columns, shapes and values.
struct ShapeColumn {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFFieldType type = FTString;
    int width = 0;
    int decimals = 0;
};
struct HeldShapefile {
    std::string base;
    int shapeType = 0;
    std::vector<ShapeColumn> columns;
    std::vector<std::vector<double>> x, y, z;
    std::vector<std::vector<std::string>> text;   // per record, per column
};

// The export's output read back with shapelib.
HeldShapefile ReadBack(const std::string& base)
{
    HeldShapefile held;
    held.base = base;
    const std::string path = ExportHost() + base;
    SHPHandle shp = SHPOpen(path.c_str(), "rb");
    DBFHandle dbf = DBFOpen(path.c_str(), "rb");
    if (!shp || !dbf)
        std::abort();
    int count = 0;
    SHPGetInfo(shp, &count, &held.shapeType, nullptr, nullptr);
    for (int j = 0; j < DBFGetFieldCount(dbf); ++j) {
        ShapeColumn column;
        column.type = DBFGetFieldInfo(dbf, j, column.name, &column.width, &column.decimals);
        held.columns.push_back(column);
    }
    for (int i = 0; i < count; ++i) {
        SHPObject* o = SHPReadObject(shp, i);
        held.x.emplace_back(o->padfX, o->padfX + o->nVertices);
        held.y.emplace_back(o->padfY, o->padfY + o->nVertices);
        held.z.emplace_back(o->padfZ, o->padfZ + o->nVertices);
        SHPDestroyObject(o);
        std::vector<std::string> row;
        for (std::size_t j = 0; j < held.columns.size(); ++j)
            row.emplace_back(DBFReadStringAttribute(dbf, i, static_cast<int>(j)));
        held.text.push_back(std::move(row));
    }
    SHPClose(shp);
    DBFClose(dbf);
    return held;
}

// The values in the form each column's writer takes.
struct LoopShapefile {
    const HeldShapefile* held = nullptr;
    std::vector<std::vector<long>> integers;
    std::vector<std::vector<double>> reals;
};

std::vector<LoopShapefile>& LoopInput()
{
    static std::vector<HeldShapefile> held;
    static std::vector<LoopShapefile> input;
    if (!input.empty())
        return input;
    std::filesystem::remove_all(ExportHost());
    ExportAll(Project().features);
    for (const char* base : kOutputs)
        held.push_back(ReadBack(base));
    for (const HeldShapefile& file : held) {
        LoopShapefile loop;
        loop.held = &file;
        for (const auto& row : file.text) {
            std::vector<long> integers;
            std::vector<double> reals;
            for (const std::string& value : row) {
                integers.push_back(std::strtol(value.c_str(), nullptr, 10));
                reals.push_back(std::strtod(value.c_str(), nullptr));
            }
            loop.integers.push_back(std::move(integers));
            loop.reals.push_back(std::move(reals));
        }
        input.push_back(std::move(loop));
    }
    return input;
}

void WriteLoopShapefile(const LoopShapefile& loop)
{
    const HeldShapefile& file = *loop.held;
    const std::string path = LoopHost() + file.base;
    SHPHandle shp = SHPCreate(path.c_str(), file.shapeType);
    DBFHandle dbf = DBFCreate(path.c_str());
    for (const ShapeColumn& column : file.columns)
        DBFAddField(dbf, column.name, column.type, column.width, column.decimals);
    for (std::size_t i = 0; i < file.x.size(); ++i) {
        SHPObject* o = SHPCreateSimpleObject(file.shapeType, static_cast<int>(file.x[i].size()), file.x[i].data(),
                                             file.y[i].data(), file.z[i].data());
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        for (std::size_t j = 0; j < file.columns.size(); ++j) {
            const int col = static_cast<int>(j);
            switch (file.columns[j].type) {
            case FTInteger: DBFWriteIntegerAttribute(dbf, row, col, static_cast<int>(loop.integers[i][j])); break;
            case FTDouble: DBFWriteDoubleAttribute(dbf, row, col, loop.reals[i][j]); break;
            case FTLogical: DBFWriteLogicalAttribute(dbf, row, col, file.text[i][j].empty() ? '?' : file.text[i][j][0]); break;
            default: DBFWriteStringAttribute(dbf, row, col, file.text[i][j].c_str()); break;
            }
        }
    }
    SHPClose(shp);
    DBFClose(dbf);
}

long ShapeCount()
{
    long shapes = 0;
    for (const LoopShapefile& loop : LoopInput())
        shapes += static_cast<long>(loop.held->x.size());
    return shapes;
}

void BM_ExportShapefiles(benchmark::State& state)
{
    ExportProject& project = Project();
    const long shapes = ShapeCount();
    for (auto _ : state) {
        const std::size_t prompts = CPrompt::Shown().size();
        ExportAll(project.features);
        if (CPrompt::Shown().size() != prompts + 1) {
            state.SkipWithError("the export did not end with its prompt");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * shapes);
}
BENCHMARK(BM_ExportShapefiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ShapelibWriteLoop(benchmark::State& state)
{
    const std::vector<LoopShapefile>& input = LoopInput();
    std::filesystem::create_directories(LoopHost());
    for (auto _ : state)
        for (const LoopShapefile& loop : input)
            WriteLoopShapefile(loop);
    state.SetItemsProcessed(state.iterations() * ShapeCount());
}
BENCHMARK(BM_ShapelibWriteLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the loop wrote what the export wrote, file by file.
void PrintSameOutput()
{
    int differing = 0;
    for (const char* base : kOutputs)
        for (const char* ext : {".shp", ".shx", ".dbf"}) {
            const std::string a = FileBytes(ExportHost() + base + ext);
            const std::string b = FileBytes(LoopHost() + base + ext);
            if (a.empty() || a != b) {
                std::printf("the loop's %s%s differs from the export's\n", base, ext);
                ++differing;
            }
        }
    if (differing == 0)
        std::printf("the loop's files are the export's, byte for byte\n");
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            char what[160];
            std::snprintf(what, sizeof what, "shapefile export of %ld points and %d figures of 20 nodes with arcs",
                          kPoints, kFigures);
            PrintBenchRatio(reporter, "BM_ExportShapefiles", "BM_ShapelibWriteLoop", what, 1.5);
            if (reporter.times.count("BM_ShapelibWriteLoop"))
                PrintSameOutput();
            BenchApp().m_Store.SetCollection(nullptr);
        },
        [] { std::filesystem::remove_all(Root() + "/VL Projects/Bench"); });
}
