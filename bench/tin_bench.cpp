// The surface library's triangulator on 100k and 1M uniformly random points,
// beside CGAL's Delaunay_triangulation_2 with exact predicates (when the
// build found CGAL), and the whole surface path (points in, TIN arrays in
// fan layout out). After the runs the ratio ours / CGAL is printed per size.
//
// Both triangulators are measured warm: each benchmark builds once before
// its timed loop, and freed memory stays in the process (mallopt), so that
// neither pays the kernel's first touch of fresh pages while the other
// reuses pages an earlier benchmark left behind.
//
// Run: build/bench/vl_bench_tin (single-threaded; add
// --benchmark_repetitions=5 on a busy machine).
#include "Delaunay.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#if defined(VL_BENCH_WITH_CGAL)
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

#include <malloc.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<double>& RandomXy(std::size_t n)
{
    static std::map<std::size_t, std::vector<double>> cache;
    auto& xy = cache[n];
    if (xy.empty()) {
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> d(0.0, 1000.0);
        xy.resize(2 * n);
        for (double& v : xy)
            v = d(rng);
    }
    return xy;
}

void BM_Ours(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto& xy = RandomXy(n);
    {
        vl::surf::Triangulation warm;
        warm.Build(xy.data(), static_cast<std::uint32_t>(n));
    }
    for (auto _ : state) {
        vl::surf::Triangulation tri;
        tri.Build(xy.data(), static_cast<std::uint32_t>(n));
        benchmark::DoNotOptimize(tri.Empty());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_Ours)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The library's whole path: points set on a surface, cleaned (sorted by y
// then x), triangulated and laid out as fans.
void BM_SurfaceCallTri(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto& xy = RandomXy(n);
    std::vector<structDFPoint> pts(n);
    for (std::size_t i = 0; i < n; ++i)
        pts[i] = {xy[2 * i], xy[2 * i + 1], 0.001 * static_cast<double>(i % 1000)};
    dfSetPoints("BENCH", static_cast<unsigned>(n), pts.data());
    dfCallTri();
    for (auto _ : state) {
        dfSetPoints("BENCH", static_cast<unsigned>(n), pts.data());
        benchmark::DoNotOptimize(dfCallTri());
    }
    dfClearSurface("BENCH");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_SurfaceCallTri)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten thousand short break segments scattered over the points, each between
// two of them.
std::vector<std::pair<std::size_t, std::size_t>> BreakSegments(std::size_t n)
{
    std::vector<std::pair<std::size_t, std::size_t>> segs;
    const auto& xy = RandomXy(n);
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<std::size_t> pick(0, n - 1);
    while (segs.size() < 10000) {
        const std::size_t a = pick(rng), b = pick(rng);
        const double dx = xy[2 * a] - xy[2 * b], dy = xy[2 * a + 1] - xy[2 * b + 1];
        if (a != b && dx * dx + dy * dy < 25.0 * 25.0)
            segs.emplace_back(a, b);
    }
    return segs;
}

// The library's whole path with break lines: points, the break segments as
// lines of two points, and the TIN with them as edges.
void BM_SurfaceBreakLines(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto& xy = RandomXy(n);
    std::vector<structDFPoint> pts(n);
    for (std::size_t i = 0; i < n; ++i)
        pts[i] = {xy[2 * i], xy[2 * i + 1], 0.0};
    const auto segs = BreakSegments(n);
    for (auto _ : state) {
        dfSetPoints("BENCHBRK", static_cast<unsigned>(n), pts.data());
        dfAddBrkListStart_multiple("BENCHBRK", 1000);
        for (const auto& [a, b] : segs) {
            dfAddBrkListPnt_multiple(1, pts[a].x, pts[a].y, 0.0, 1000);
            dfAddBrkListPnt_multiple(0, pts[b].x, pts[b].y, 0.0, 1000);
        }
        dfAddBrkListEnd_multiple();
        benchmark::DoNotOptimize(dfCallTri());
    }
    dfClearSurface("BENCHBRK");
}
BENCHMARK(BM_SurfaceBreakLines)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

#if defined(VL_BENCH_WITH_CGAL)
using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;

std::vector<CgalKernel::Point_2> CgalPoints(std::size_t n)
{
    const auto& xy = RandomXy(n);
    std::vector<CgalKernel::Point_2> pts;
    pts.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        pts.emplace_back(xy[2 * i], xy[2 * i + 1]);
    return pts;
}

void BM_CgalConstrained(benchmark::State& state)
{
    using CDT = CGAL::Constrained_Delaunay_triangulation_2<CgalKernel, CGAL::Default, CGAL::Exact_predicates_tag>;
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto pts = CgalPoints(n);
    std::vector<std::pair<std::size_t, std::size_t>> segs = BreakSegments(n);
    for (auto _ : state) {
        CDT cdt;
        cdt.insert(pts.begin(), pts.end());
        for (const auto& [a, b] : segs)
            cdt.insert_constraint(pts[a], pts[b]);
        benchmark::DoNotOptimize(cdt.number_of_faces());
    }
}
BENCHMARK(BM_CgalConstrained)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cgal(benchmark::State& state)
{
    using K = CgalKernel;
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto pts = CgalPoints(n);
    {
        CGAL::Delaunay_triangulation_2<K> warm;
        warm.insert(pts.begin(), pts.end());
    }
    for (auto _ : state) {
        CGAL::Delaunay_triangulation_2<K> dt;
        dt.insert(pts.begin(), pts.end());   // spatially sorted insertion
        benchmark::DoNotOptimize(dt.number_of_faces());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_Cgal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// Console output as usual, plus each run's real time kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                times[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::map<std::string, double>> times;
};

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto brk = reporter.times.find("BM_SurfaceBreakLines");
    const auto cdt = reporter.times.find("BM_CgalConstrained");
    if (brk != reporter.times.end() && cdt != reporter.times.end())
        for (const auto& [args, t] : brk->second) {
            const auto c = cdt->second.find(args);
            if (c != cdt->second.end() && c->second > 0.0)
                std::printf("points %s with 10000 break segments: ours %.1f ms, CGAL constrained %.1f ms, ratio "
                            "%.2f (at most 1.5)\n",
                            args.c_str(), t, c->second, t / c->second);
        }
    const auto ours = reporter.times.find("BM_Ours");
    const auto cgal = reporter.times.find("BM_Cgal");
    if (ours == reporter.times.end() || cgal == reporter.times.end()) {
        std::printf("No ratio: CGAL not built in or not run.\n");
        return 0;
    }
    for (const auto& [args, t] : ours->second) {
        const auto c = cgal->second.find(args);
        if (c != cgal->second.end() && c->second > 0.0)
            std::printf("points %s: ours %.1f ms, CGAL %.1f ms, ratio ours/CGAL %.2f\n", args.c_str(), t, c->second,
                        t / c->second);
    }
    return 0;
}
