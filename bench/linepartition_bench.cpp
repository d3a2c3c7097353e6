// Dividing a segment of a 10,000-node figure into 100 parts: the division
// of the line partition bar's Apply on the figures model with its figures
// table open: 99 points stored in the point store, the figure built again
// node by node as a new figure with every record written through, and the
// divided figure deleted with its records; then the table flushed.
// Target: under 1 s.
//
// Run: build/bench/vl_bench_linepartition. The table is made in
// "vl_bench_linepartition" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides)
// and removed at the end.
#include "AutomapFile.h"
#include "BenchFolder.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DXFObject.h"
#include "Figures.h"
#include "LinePartitionToolbar.h"
#include "SvPnts.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kNodes = 10000;
constexpr int kParts = 100;
const wchar_t* const kProjectDbf = L"\\VL Projects\\Bench\\Bench.dbf";

std::string Root() { return BenchRoot("vl_bench_linepartition"); }

void BM_DivideSegmentInto100Parts(benchmark::State& state)
{
    PrepareBenchFolder(Root());
    FeatureControl feature;
    feature.m_strCode = L"EP";
    int divided = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(Root() + "/VL Projects/Bench");
        std::filesystem::create_directories(Root() + "/VL Projects/Bench");
        CgPointsVL collection;
        CSvPnts store;
        std::vector<Pnt> pnts;
        for (int i = 0; i < kNodes; ++i) {
            const std::wstring id = std::to_wstring(i + 1);
            auto point = std::make_unique<CgPoint>(id.c_str(), 1000.0 + i * 2.0, 5000.0 + (i % 50) * 0.5, 100.0);
            Pnt p;
            point->getPnt(p);
            pnts.push_back(p);
            collection.AddPoint(std::move(point));
        }
        store.SetCollection(&collection);
        auto figures = std::make_unique<CFigures>();
        if (!figures->LoadFiguresTable(&store, kProjectDbf))
            state.SkipWithError("the figures table cannot be made");
        figures->m_ImmediateUpdate = 0;
        FigInfo* figure = nullptr;
        for (const Pnt& p : pnts)
            figure = figures->AddPointToFigure(p, CFigures::CMD_STRAIGHT, &feature, figure);
        figures->m_DB.DBFlush();
        SegmentPnt* node = figure->First();
        for (int i = 0; i < kNodes / 2; ++i)
            node = node->next;
        const auto stations = CLinePartitionToolbar::DivisionStations(
            CLinePartitionToolbar::METHOD_PARTS, kParts, CFigures::GetSegmentLength(node, 1), 0.0);
        int next = kNodes;
        auto storePoint = [&](Pnt& p) {
            p.SetIdTxt(std::to_wstring(++next).c_str());
            return store.StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L"");
        };
        state.ResumeTiming();
        FigInfo* fresh = CLinePartitionToolbar::DivideFigure(*figures, node, stations, &feature, storePoint, nullptr);
        figures->m_DB.DBFlush();
        benchmark::DoNotOptimize(fresh);
        state.PauseTiming();
        if (!fresh || fresh->Count() != kNodes + kParts - 1 || figures->GetFigureCount() != 1)
            state.SkipWithError("the figure was not divided");
        else
            ++divided;
        figures.reset();
        store.SetCollection(nullptr);
        state.ResumeTiming();
    }
    state.counters["divided"] = divided;
}
BENCHMARK(BM_DivideSegmentInto100Parts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Root());
    return 0;
}
