// Feature attribute tables and the figure polylines of the shapefile export:
// - finding a key in the last of 10 feature tables of 10,000 records each
//   (every table opened, packed and read from the top), beside a shapelib
//   loop that opens the same tables and reads every key with
//   DBFReadStringAttribute, and beside shapelib's dbfdump printing the same
//   tables (target: at most 2 times dbfdump);
// - the vertices of 10,000 figures of 20 nodes whose arcs sweep 90 degrees
//   (6-degree chords), written as ArcZ shapes with their two attribute
//   values, beside a shapelib loop writing the same shapes and values
//   (target: at most 1.5 times the loop; both pinned to one core by the
//   caller, e.g. taskset -c 2).
// After the runs the ratios are printed.
//
// Run: build/bench/vl_bench_featuredb. The tables are made in
// "vl_bench_featuredb" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides) and
// removed at the end.
#include "BenchArcFigure.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "DXFObject.h"
#include "FeatureDB.h"
#include "Vaultrec.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One ArcZ shape of the vertices and its two attribute values.
void WriteArc(SHPHandle shp, DBFHandle dbf, const std::vector<Pnt>& vertices, int number, std::vector<double>& x,
              std::vector<double>& y, std::vector<double>& z)
{
    x.clear();
    y.clear();
    z.clear();
    for (const Pnt& p : vertices) {
        x.push_back(p.x);
        y.push_back(p.y);
        z.push_back(p.z);
    }
    SHPObject* o = SHPCreateSimpleObject(SHPT_ARCZ, static_cast<int>(x.size()), x.data(), y.data(), z.data());
    const int row = SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    DBFWriteIntegerAttribute(dbf, row, 0, number);
    DBFWriteStringAttribute(dbf, row, 1, "EP");
}

constexpr int kTables = 10;
constexpr int kRecords = 10000;
constexpr int kFigures = 10000;
constexpr int kFigureNodes = 20;

std::string Root() { return BenchRoot("vl_bench_featuredb"); }
std::string Folder() { return Root() + "/VL Projects/Bench/"; }

struct Tables {
    Code4 engine;
    CFeatureDB db{&engine};
    Tables()
    {
        PrepareBenchFolder(Root());
        std::string list;
        for (int t = 0; t < kTables; ++t)
            list += "$F" + std::to_string(t + 1) + "\nFeature" + std::to_string(t) +
                    ",,1,\n1,Species,20,\n2,Height,2,100,0,0,\n500,Protected,PROT,0,TRUE,\n";
        std::vector<FeatureDef> features;
        vl::io::ParseFeatureList(list, 1, features);
        const std::string path = Folder() + "list.fea";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(list.data(), 1, list.size(), f);
        std::fclose(f);
        db.LoadFeatures(L"\\VL Projects\\Bench\\list.fea", 1);
        db.SetProjectFolder(L"\\VL Projects\\Bench\\");
        db.SetListLoaded(1);
        for (int t = 0; t < kTables; ++t) {
            FeatureDef feature = *db.GetFeature(t, 1);
            db.CreateFeatureTable(feature, 1);
            d4syncWrites(feature.table, 0);
            for (int r = 0; r < kRecords; ++r) {
                (*feature.attributes)[0].text->held = L"Oak";
                db.AppendFeatureRecord(feature, CString(std::to_wstring(t * kRecords + r).c_str()), 1);
            }
            db.CloseFeatureTable(feature);
        }
    }
};

Tables& Made()
{
    static Tables tables;
    return tables;
}

void BM_FindFeatureRecord(benchmark::State& state)
{
    Tables& tables = Made();
    const CString last(std::to_wstring(kTables * kRecords - 1).c_str());
    for (auto _ : state) {
        if (!tables.db.FindFeatureRecord(last, 1, nullptr))
            state.SkipWithError("the key was not found");
    }
    state.SetItemsProcessed(state.iterations() * kTables * kRecords);
}
BENCHMARK(BM_FindFeatureRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapelibReadKeys(benchmark::State& state)
{
    Made();
    for (auto _ : state) {
        long found = 0;
        for (int t = 0; t < kTables; ++t) {
            DBFHandle dbf = DBFOpen((Folder() + "Feature" + std::to_string(t) + ".dbf").c_str(), "rb");
            const int count = DBFGetRecordCount(dbf);
            for (int i = 0; i < count; ++i)
                found += DBFReadStringAttribute(dbf, i, 0)[0] == '9';
            DBFClose(dbf);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kTables * kRecords);
}
BENCHMARK(BM_ShapelibReadKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

// shapelib's dbfdump printing the same tables (to /dev/null).
void BM_Dbfdump(benchmark::State& state)
{
    Made();
    std::string command = "true";
    for (int t = 0; t < kTables; ++t)
        command += " && dbfdump '" + Folder() + "Feature" + std::to_string(t) + ".dbf' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("dbfdump (Debian shapelib) did not run");
    state.SetItemsProcessed(state.iterations() * kTables * kRecords);
}
BENCHMARK(BM_Dbfdump)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 figures of 20 nodes: straight runs with a quarter-circle arc in
// every fourth segment.
std::vector<std::unique_ptr<FigInfo>>& Figures()
{
    static std::vector<std::unique_ptr<FigInfo>> figures;
    if (!figures.empty())
        return figures;
    for (int f = 0; f < kFigures; ++f) {
        auto figure = std::make_unique<FigInfo>();
        figure->number = static_cast<short>(f % 30000);
        AppendQuarterArcNodes(*figure, 1000.0 + f * 3.0, 5000.0, kFigureNodes);
        figures.push_back(std::move(figure));
    }
    return figures;
}

void BM_FigureShapes(benchmark::State& state)
{
    Made();
    CFeatureDB& db = Made().db;
    auto& figures = Figures();
    const std::string base = Folder() + "ours";
    for (auto _ : state) {
        SHPHandle shp = SHPCreate(base.c_str(), SHPT_ARCZ);
        DBFHandle dbf = DBFCreate(base.c_str());
        DBFAddField(dbf, "FIG_NUM", FTInteger, 16, 0);
        DBFAddField(dbf, "CODE", FTString, 32, 0);
        std::vector<Pnt> vertices;
        std::vector<double> x, y, z;
        for (const auto& figure : figures) {
            db.FigureVertices(*figure, vertices);
            WriteArc(shp, dbf, vertices, figure->number, x, y, z);
        }
        SHPClose(shp);
        DBFClose(dbf);
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_FigureShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same shapes computed once beforehand: only the shapelib writes.
void BM_ShapelibWriteShapes(benchmark::State& state)
{
    CFeatureDB& db = Made().db;
    auto& figures = Figures();
    std::vector<std::vector<Pnt>> all(figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i)
        db.FigureVertices(*figures[i], all[i]);
    const std::string base = Folder() + "loop";
    for (auto _ : state) {
        SHPHandle shp = SHPCreate(base.c_str(), SHPT_ARCZ);
        DBFHandle dbf = DBFCreate(base.c_str());
        DBFAddField(dbf, "FIG_NUM", FTInteger, 16, 0);
        DBFAddField(dbf, "CODE", FTString, 32, 0);
        std::vector<double> x, y, z;
        for (std::size_t i = 0; i < all.size(); ++i)
            WriteArc(shp, dbf, all[i], figures[i]->number, x, y, z);
        SHPClose(shp);
        DBFClose(dbf);
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_ShapelibWriteShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBenchRatio(reporter, "BM_FindFeatureRecord", "BM_Dbfdump", "finding a key in 10 x 10,000 records (dbfdump)",
                    2.0);
    PrintBenchRatio(reporter, "BM_FindFeatureRecord", "BM_ShapelibReadKeys",
                    "finding a key in 10 x 10,000 records (shapelib read loop)", 2.0);
    PrintBenchRatio(reporter, "BM_FigureShapes", "BM_ShapelibWriteShapes",
                    "10,000 figures of 20 nodes with 90-degree arcs", 1.5);
    std::filesystem::remove_all(Root() + "/VL Projects/Bench");
    return 0;
}
