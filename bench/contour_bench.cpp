// Contours of a TIN against matplotlib's triangle contour generator, the
// ratio printed after the runs:
// - dfContour of a TIN of a million random points at 100 levels to the
//   polyline sink, beside matplotlib's TriContourGenerator tracing the same
//   levels on the same triangles (bench/surface_numpy.py tricontour);
//   target at most 1.5. Both are timed in processor time.
//
// Run: build/bench/vl_bench_contour (single-threaded; VL_BENCH_POINTS sets
// the point count, 50,000 under AddressSanitizer or with VL_BENCH_SMALL).
#include "BenchTemp.h"
#include "BenchSurface.h"
#include "DfSettings.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 100;

// The TIN of the runs and its contour interval (its range over 100).
double EnsureTin()
{
    static double interval = 0.0;
    if (interval > 0.0)
        return interval;
    const BenchTin tin = MakeBenchTin("BENCHC", static_cast<std::size_t>(BenchSurfaceSize("VL_BENCH_POINTS", 1000000, 50000)), 17);
    // A step that no vertex elevation is a multiple of, very nearly.
    interval = (tin.hi - tin.lo) / kLevels * 1.0000001;
    return interval;
}

void BM_TinContours(benchmark::State& state)
{
    const double interval = EnsureTin();
    const double kept = dfGetContourInterval();
    dfSetContourInterval(interval);
    BenchContourCounts counts;
    dfSetPolylineSink(&CountContour, &counts);
    for (auto _ : state) {
        counts = BenchContourCounts{};
        const double t0 = OwnCpu();
        dfContour("BENCHC", 0, 0.0, 0.0, 0.0, 0);
        state.SetIterationTime(OwnCpu() - t0);
    }
    dfSetPolylineSink(nullptr, nullptr);
    vl::surf::restore_contour_interval(kept);
    state.counters["polylines"] = static_cast<double>(counts.lines);
    state.counters["vertices"] = static_cast<double>(counts.vertices);
}
BENCHMARK(BM_TinContours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MatplotlibTricontour(benchmark::State& state)
{
    const double interval = EnsureTin();
    const vl::surf::Surface& s = *vl::surf::find_surface("BENCHC");
    std::vector<double> tris;
    s.ForEachTriangle([&](unsigned a, unsigned b, unsigned c) { tris.insert(tris.end(), {double(a), double(b), double(c)}); });
    // The levels of the run: the multiples of the interval in the range.
    std::vector<double> levels;
    for (double k = std::ceil(s.point_min.z / interval); k * interval <= s.point_max.z; k += 1.0)
        levels.push_back(k * interval);
    std::vector<double> data{double(s.vertex_count), double(tris.size() / 3), double(levels.size())};
    for (std::uint32_t i = 0; i < s.vertex_count; ++i)
        data.insert(data.end(), {s.points[i].x, s.points[i].y, s.points[i].z});
    data.insert(data.end(), tris.begin(), tris.end());
    data.insert(data.end(), levels.begin(), levels.end());
    const std::string in = BenchTempPath("vl_contour_tin.bin");
    WriteBenchDoubles(in, data);
    const double ms = SurfaceNumpyMs("tricontour '" + in + "'");
    std::remove(in.c_str());
    if (!(ms > 0)) {
        state.SkipWithError("matplotlib's time could not be measured (python3-matplotlib missing?)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(BM_MatplotlibTricontour)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunSurfaceBenchmarks(argc, argv, "BM_TinContours", "BM_MatplotlibTricontour",
                                "contours of a 1M-point TIN at 100 levels", 1.5);
}
