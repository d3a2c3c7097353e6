// The CST writer's geocentric conversion of 100,000 WGS84 positions
// (CExportXyzCst::ToEcef, one at a time as the writer converts them)
// beside PROJ's proj_trans_generic from EPSG:4979 to EPSG:4978 over the same
// values. Target: at least as fast as PROJ; the counter "ratio" is the
// measured multiple of PROJ's time (the PROJ run is timed in the same
// iteration).
//
// Run: build/bench/vl_bench_asciicst
#include "BenchMain.h"
#include "ExportXyzCst.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kPositions = 100000;

void BM_CstGeocentricVsProj(benchmark::State& state)
{
    std::vector<double> lat(kPositions), lon(kPositions), h(kPositions);
    for (int i = 0; i < kPositions; ++i) {
        lat[i] = 47.0 + (i % 1000) * 1e-4;
        lon[i] = 8.0 + (i / 1000) * 1e-4;
        h[i] = 500.0 + (i % 37);
    }
    PJ_CONTEXT* context = proj_context_create();
    PJ* transform = proj_create_crs_to_crs(context, "EPSG:4979", "EPSG:4978", nullptr);
    if (!transform) {
        state.SkipWithError("PROJ cannot make the transformation");
        proj_context_destroy(context);
        return;
    }
    double ours = 0.0, theirs = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double x = 0, y = 0, z = 0, sum = 0;
        CExportXyzCst writer;
        for (int i = 0; i < kPositions; ++i) {
            writer.ToEcef(lat[i], lon[i], h[i], x, y, z);
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::vector<double> a = lat, b = lon, c = h;
        start = std::chrono::steady_clock::now();
        proj_trans_generic(transform, PJ_FWD, a.data(), sizeof(double), kPositions, b.data(), sizeof(double),
                           kPositions, c.data(), sizeof(double), kPositions, nullptr, 0, 0);
        benchmark::DoNotOptimize(c.data());
        theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    state.SetItemsProcessed(state.iterations() * kPositions);
    proj_destroy(transform);
    proj_context_destroy(context);
}
BENCHMARK(BM_CstGeocentricVsProj)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
