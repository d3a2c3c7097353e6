// Contours of a TIN against matplotlib's triangle contour generator, the
// ratio printed after the runs:
// - dfContour of a TIN of a million random points at 100 levels to the
//   polyline sink, beside matplotlib's TriContourGenerator tracing the same
//   levels on the same triangles (bench/surface_numpy.py tricontour);
//   target at most 1.5. Both are timed in processor time.
//
// Run: build/bench/vl_bench_contour (single-threaded).
#include "BenchCpu.h"
#include "BenchRatio.h"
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

constexpr std::size_t kPoints = 1000000;
constexpr int kLevels = 100;

double Ground(double x, double y)
{
    return 100.0 + 8.0 * std::sin(x / 90.0) * std::cos(y / 110.0) + y / 70.0 + 0.3 * std::sin(x / 7.0 + y / 9.0);
}

// The TIN of the runs and its contour interval (its range over 100).
double EnsureTin()
{
    static double interval = 0.0;
    if (interval > 0.0)
        return interval;
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> d(0.0, 1000.0);
    std::vector<structDFPoint> pts(kPoints);
    double lo = 1e300, hi = -1e300;
    for (auto& p : pts) {
        p.x = d(rng);
        p.y = d(rng);
        p.z = Ground(p.x, p.y);
        lo = std::min(lo, p.z);
        hi = std::max(hi, p.z);
    }
    dfSetPoints("BENCHC", static_cast<unsigned>(pts.size()), pts.data());
    dfCallTri();
    // A step that no vertex elevation is a multiple of, very nearly.
    interval = (hi - lo) / kLevels * 1.0000001;
    return interval;
}

struct Counts {
    std::size_t lines = 0, vertices = 0;
};

void Count(void* context, double, unsigned int count, const structDFPoint*)
{
    auto* c = static_cast<Counts*>(context);
    ++c->lines;
    c->vertices += count;
}

void BM_TinContours(benchmark::State& state)
{
    const double interval = EnsureTin();
    const double kept = dfGetContourInterval();
    dfSetContourInterval(interval);
    Counts counts;
    dfSetPolylineSink(&Count, &counts);
    for (auto _ : state) {
        counts = Counts{};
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
    const std::string in = "/tmp/vl_contour_tin.bin";
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data.data(), sizeof(double), data.size(), f);
        std::fclose(f);
    }
    double ms = 0;
    const std::string command = "/usr/bin/python3 '" VL_SOURCE_DIR_PATH "/bench/surface_numpy.py' tricontour '" + in + "'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &ms) != 1)
            ms = 0;
        pclose(pipe);
    }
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBenchRatio(reporter, "BM_TinContours", "BM_MatplotlibTricontour",
                    "contours of a 1M-point TIN at 100 levels", 1.5);
    return 0;
}
