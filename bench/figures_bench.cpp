// Linework from codes and the figures table:
// - 100,000 coded points (already stored) added one by one to a figure, each
//   node written through to the figures table, beside a shapelib loop that
//   appends the same 100,000 records with DBFWriteTuple and closes the file
//   (target: under 1 s and at most 1.5 times the loop); also once with the
//   closing sync to the disk, shown beside it;
// - loading a 100,000-node figures table against the point store (opening
//   it, reading every record, building the figure of stored points) beside a
//   shapelib loop that opens the same file and reads every record with
//   DBFReadTuple (target: under 1 s and at most 2 times the loop).
// After the runs the ratios are printed.
//
// Run: build/bench/vl_bench_figures. The table is made in
// "vl_bench_figures" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides) and
// removed at the end.
#include "AutomapFile.h"
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "FigureDB.h"
#include "Figures.h"
#include "SvPnts.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 100000;
const wchar_t* const kProjectDbf = L"\\VL Projects\\Bench\\Bench.dbf";

std::string Root() { return BenchRoot("vl_bench_figures"); }
std::string TableHost() { return Root() + "/VL Projects/Bench/Bench_figures.dbf"; }
std::string LoopHost() { return Root() + "/VL Projects/Bench/Loop.dbf"; }

// The stored points: a winding line of kNodes points, ids 1 to kNodes.
struct Points {
    CgPointsVL collection;
    CSvPnts store;
    std::vector<Pnt> pnts;
    Points()
    {
        PrepareBenchFolder(Root());
        pnts.reserve(kNodes);
        for (int i = 0; i < kNodes; ++i) {
            const std::wstring id = std::to_wstring(i + 1);
            auto point = std::make_unique<CgPoint>(id.c_str(), 1000.0 + i * 2.0, 5000.0 + (i % 50) * 0.5, 100.0);
            Pnt p;
            point->getPnt(p);
            pnts.push_back(p);
            collection.AddPoint(std::move(point));
        }
        store.SetCollection(&collection);
    }
    ~Points() { store.SetCollection(nullptr); }
};

Points& Stored()
{
    static Points points;
    return points;
}

// The records a figure of all the points gives, as the table holds them.
void AddFields(DBFHandle dbf)
{
    DBFAddField(dbf, "FIG_NUM", FTInteger, 9, 0);
    DBFAddField(dbf, "SEQ", FTInteger, 9, 0);
    DBFAddField(dbf, "KIND", FTInteger, 4, 0);
    DBFAddField(dbf, "PNT_ID", FTString, FigureDB::kPointIdWidth, 0);
    DBFAddField(dbf, "DESC", FTString, FigureDB::kDescWidth, 0);
    DBFAddField(dbf, "CODE", FTString, FigureDB::kCodeWidth, 0);
    DBFAddField(dbf, "FIG_INDEX", FTInteger, 9, 0);
    DBFAddField(dbf, "SOURCE", FTInteger, 4, 0);
    DBFAddField(dbf, "ENDED", FTInteger, 4, 0);
    DBFAddField(dbf, "VERSION", FTInteger, 4, 0);
}

// Fixed-width field text, right-aligned numbers and left-aligned texts.
void PutField(std::string& tuple, std::size_t& at, const std::string& value, int width, bool number)
{
    std::string field(static_cast<std::size_t>(width), ' ');
    const std::size_t n = std::min(value.size(), field.size());
    if (number)
        field.replace(field.size() - n, n, value.substr(0, n));
    else
        field.replace(0, n, value.substr(0, n));
    tuple.replace(at, field.size(), field);
    at += field.size();
}

std::vector<std::string> LoopTuples(int recordLength)
{
    std::vector<std::string> tuples;
    tuples.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        std::string tuple(static_cast<std::size_t>(recordLength), ' ');
        std::size_t at = 0;
        PutField(tuple, at, "1", 9, true);
        PutField(tuple, at, std::to_string(i + 1), 9, true);
        PutField(tuple, at, "0", 4, true);
        PutField(tuple, at, std::to_string(i + 1), FigureDB::kPointIdWidth, false);
        PutField(tuple, at, "EP", FigureDB::kDescWidth, false);
        PutField(tuple, at, "EP", FigureDB::kCodeWidth, false);
        PutField(tuple, at, "1", 9, true);
        PutField(tuple, at, "0", 4, true);
        PutField(tuple, at, "0", 4, true);
        PutField(tuple, at, "3", 4, true);
        tuples.push_back(std::move(tuple));
    }
    return tuples;
}

// Adds every point to one figure. After each node the table file holds its
// record and the record count (a killed program loses nothing), as the
// loop's file holds its records after DBFClose; with closeTable the table is
// also closed inside the timing, which syncs it to the disk (the loop never
// syncs).
void AddCodedPoints(benchmark::State& state, bool closeTable)
{
    Points& points = Stored();
    FeatureControl feature;
    feature.m_strCode = L"EP";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(TableHost());
        auto figures = std::make_unique<CFigures>();
        if (!figures->LoadFiguresTable(&points.store, kProjectDbf))
            state.SkipWithError("the figures table cannot be made");
        state.ResumeTiming();
        FigInfo* figure = nullptr;
        for (const Pnt& p : points.pnts)
            figure = figures->AddPointToFigure(p, CFigures::CMD_STRAIGHT, &feature, figure);
        if (closeTable)
            figures->m_DB.DBClose();
        benchmark::DoNotOptimize(figure);
        state.PauseTiming();
        if (!figure || figure->Count() != kNodes)
            state.SkipWithError("not every point joined the figure");
        figures.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
void BM_AddCodedPoints(benchmark::State& state) { AddCodedPoints(state, false); }
BENCHMARK(BM_AddCodedPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddCodedPointsAndSync(benchmark::State& state) { AddCodedPoints(state, true); }
BENCHMARK(BM_AddCodedPointsAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapelibWriteTuple(benchmark::State& state)
{
    Stored();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(LoopHost());
        DBFHandle dbf = DBFCreate(LoopHost().c_str());
        AddFields(dbf);
        int recordLength = 0;
        for (int f = 0; f < DBFGetFieldCount(dbf); ++f) {
            int width = 0;
            DBFGetFieldInfo(dbf, f, nullptr, &width, nullptr);
            recordLength += width;
        }
        const std::vector<std::string> tuples = LoopTuples(recordLength);
        state.ResumeTiming();
        for (int i = 0; i < kNodes; ++i)
            DBFWriteTuple(dbf, i, const_cast<char*>(tuples[static_cast<std::size_t>(i)].data()));
        DBFClose(dbf);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_ShapelibWriteTuple)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table of one 100,000-node figure, written once.
void MakeLoadTable()
{
    static bool made = false;
    if (made)
        return;
    Points& points = Stored();
    std::filesystem::remove(TableHost());
    FigureDB db;
    db.SetSyncEachWrite(0);
    db.DBCreate(CString(FigureDB::TablePath(kProjectDbf)));
    SegmentRec r;
    r.figure = 1;
    r.code = L"EP";
    r.description = L"EP";
    r.index = 1;
    for (int i = 0; i < kNodes; ++i) {
        r.sequence = i + 1;
        r.pointId = points.pnts[static_cast<std::size_t>(i)].GetIdTxt();
        db.RecAdd(r, 0);
    }
    db.DBFlush();
    db.DBClose();
    made = true;
}

void BM_LoadFiguresTable(benchmark::State& state)
{
    Points& points = Stored();
    MakeLoadTable();
    for (auto _ : state) {
        // Opening the table, reading every record and building the figure
        // against the point store; freeing the figures is not loading.
        auto figures = std::make_unique<CFigures>();
        figures->LoadFiguresTable(&points.store, kProjectDbf);
        figures->m_DB.DBClose();
        state.PauseTiming();
        if (figures->GetFigureCount() != 1 || figures->GetFigure(0)->Count() != kNodes)
            state.SkipWithError("the table did not load whole");
        figures.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_LoadFiguresTable)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShapelibReadTuple(benchmark::State& state)
{
    MakeLoadTable();
    for (auto _ : state) {
        DBFHandle dbf = DBFOpen(TableHost().c_str(), "rb");
        const int count = DBFGetRecordCount(dbf);
        long sum = 0;
        for (int i = 0; i < count; ++i)
            if (const char* tuple = DBFReadTuple(dbf, i))
                sum += tuple[10];
        benchmark::DoNotOptimize(sum);
        DBFClose(dbf);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_ShapelibReadTuple)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatio(const BenchRatioReporter& reporter, const char* ours, const char* theirs, const char* what,
                double limit)
{
    double a = 0.0, b = 0.0;
    if (!reporter.Times(ours, theirs, a, b)) {
        std::printf("%s: no ratio (not both run)\n", what);
        return;
    }
    const double ratio = a / b;
    if (limit <= 0.0) {
        std::printf("%s: ours %.1f ms, shapelib %.1f ms, ratio %.2f\n", what, a, b, ratio);
        return;
    }
    std::printf("%s: ours %.1f ms, shapelib %.1f ms, ratio %.2f (target at most %.1f, under 1000 ms: %s)\n", what, a,
                b, ratio, limit, ratio <= limit && a < 1000.0 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatio(reporter, "BM_AddCodedPoints", "BM_ShapelibWriteTuple", "100,000 coded points written through", 1.5);
    PrintRatio(reporter, "BM_AddCodedPointsAndSync", "BM_ShapelibWriteTuple",
               "the same with the closing sync to the disk (no target)", 0.0);
    PrintRatio(reporter, "BM_LoadFiguresTable", "BM_ShapelibReadTuple", "loading a 100,000-node table", 2.0);
    std::filesystem::remove_all(Root() + "/VL Projects/Bench");
    return 0;
}
