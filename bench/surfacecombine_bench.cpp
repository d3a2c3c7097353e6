// Surface arithmetic against its yardsticks, the ratios printed after the
// runs:
// - surface minus surface of two TINs of 200k random points each with the
//   point union (each surface's points evaluated on the other, the union
//   triangulated), beside CGAL locating each point of one surface in the
//   other's Delaunay_triangulation_2 under a Triangulation_hierarchy_2,
//   interpolating there and triangulating the union (when the build found
//   CGAL); target at most 2;
// - the crossings of two surfaces' break lines, 20,000 segments each,
//   beside shapely's STRtree query and intersection of the same segments
//   (bench/surface_numpy.py crossings); target at most 1;
// - two 4001 x 4001 grids of one geometry combined node by node beside
//   numpy's masked where arithmetic (bench/surface_numpy.py gridminus);
//   target at most 2;
// - a splice of two surfaces of 1M points each beside
//   shapely.vectorized.contains of the second's points in the first's
//   outline plus a sort (bench/surface_numpy.py splice); target at most 2.
//
// Sizes shrink under AddressSanitizer or with VL_BENCH_SMALL.
// Run: build/bench/vl_bench_surfacecombine (single-threaded).
#include "BenchTemp.h"
#include "BenchCgalTin.h"
#include "BenchRatio.h"
#include "BenchSurface.h"
#include "DfBuild.h"
#include "DfCombine.h"
#include "DfSurfaceStore.h"
#include "DfText.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>


#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using vl::surf::Surface;
using vl::surf::engine;
using vl::surf::engine_lock;

long TinSize() { return BenchSurfaceSize("VL_BENCH_COMBINE_POINTS", 200000, 20000); }
long SegmentCount() { return BenchSurfaceSize("VL_BENCH_COMBINE_SEGMENTS", 20000, 2000); }
long GridCells() { return BenchSurfaceSize("VL_BENCH_COMBINE_CELLS", 4000, 400); }
long SplicePoints() { return BenchSurfaceSize("VL_BENCH_SPLICE_POINTS", 1000000, 50000); }

double Design(double x, double y) { return 95.0 + x / 200.0 - y / 300.0; }

std::vector<structDFPoint> RandomPoints(std::size_t n, unsigned seed, double x0, double side, double (*z)(double, double))
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(0.0, side);
    std::vector<structDFPoint> pts(n);
    for (auto& p : pts) {
        p.x = x0 + d(rng);
        p.y = x0 + d(rng);
        p.z = z(p.x, p.y);
    }
    return pts;
}

// A named surface of the points, triangulated.
Surface* MakeTin(const char* name, const std::vector<structDFPoint>& pts)
{
    dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data());
    dfCallTri();
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    return vl::surf::find_surface(name);
}

const std::vector<structDFPoint>& GroundPoints()
{
    static const std::vector<structDFPoint> pts = RandomPoints(TinSize(), 11, 0, 1000, BenchGround);
    return pts;
}
const std::vector<structDFPoint>& DesignPoints()
{
    static const std::vector<structDFPoint> pts = RandomPoints(TinSize(), 12, 0, 1000, Design);
    return pts;
}

void BM_SurfaceMinusSurface(benchmark::State& state)
{
    Surface* a = MakeTin("CGROUND", GroundPoints());
    Surface* b = MakeTin("CDESIGN", DesignPoints());
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    engine().settings.pointUnion = 1;
    for (auto _ : state) {
        vl::surf::combine_surfaces(vl::surf::kOpSubtract, vl::surf::kKindTwo, a, b, 0, 0.0);
        benchmark::DoNotOptimize(engine().dot.points.data());
    }
    state.counters["points"] = static_cast<double>(engine().dot.points.size());
    state.counters["tin"] = engine().dot.HasTin() ? 1 : 0;
}
BENCHMARK(BM_SurfaceMinusSurface)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#if defined(VL_BENCH_WITH_CGAL)
using CgalPlain = CGAL::Delaunay_triangulation_2<CgalKernel>;

void BM_CgalLocateAndTriangulate(benchmark::State& state)
{
    // Both TINs built before, as the surfaces' TINs are.
    const auto ha = MakeCgalHierarchy(GroundPoints(), BenchGround);
    const auto hb = MakeCgalHierarchy(DesignPoints(), Design);
    for (auto _ : state) {
        std::vector<CgalKernel::Point_2> union_;
        union_.reserve(GroundPoints().size() + DesignPoints().size());
        double sum = 0.0;
        for (const auto& p : GroundPoints()) {
            const CgalKernel::Point_2 q(p.x, p.y);
            double z;
            if (CgalTinZ(*hb, q, z)) {
                sum += p.z - z;
                union_.push_back(q);
            }
        }
        for (const auto& p : DesignPoints()) {
            const CgalKernel::Point_2 q(p.x, p.y);
            double z;
            if (CgalTinZ(*ha, q, z)) {
                sum += z - p.z;
                union_.push_back(q);
            }
        }
        CgalPlain dt;
        dt.insert(union_.begin(), union_.end());
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(dt.number_of_faces());
    }
}
BENCHMARK(BM_CgalLocateAndTriangulate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

template <typename T>
void WriteFile(const std::string& path, const std::vector<T>& values)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(values.data(), sizeof(T), values.size(), f);
        std::fclose(f);
    }
}

// Runs the yardstick on the files and hands its time to the state.
void PeerTime(benchmark::State& state, const std::string& arguments, const std::vector<std::string>& files)
{
    const double ms = SurfaceNumpyMs(arguments);
    for (const std::string& f : files)
        std::remove(f.c_str());
    if (!(ms > 0)) {
        state.SkipWithError("the yardstick could not be measured (numpy or shapely missing?)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}

// Break lines of random two-segment polylines over [0, 1000]: `segments`
// segments in all.
Surface BreakLines(std::size_t segments, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(0.0, 1000.0), step(-6.0, 6.0);
    Surface s;
    for (std::size_t k = 0; k < segments; k += 2) {
        s.break_list.push_back(static_cast<std::uint32_t>(s.break_vertices.size()));
        double x = d(rng), y = d(rng);
        for (int v = 0; v < 3; ++v) {
            s.break_vertices.push_back(static_cast<std::uint32_t>(s.points.size()));
            s.points.push_back({x, y, BenchGround(x, y)});
            x += step(rng);
            y += step(rng);
        }
    }
    s.vertex_count = s.point_count = static_cast<std::uint32_t>(s.points.size());
    return s;
}

const Surface& LinesA()
{
    static const Surface s = BreakLines(SegmentCount(), 21);
    return s;
}
const Surface& LinesB()
{
    static const Surface s = BreakLines(SegmentCount(), 22);
    return s;
}

void BM_BreakLineCrossings(benchmark::State& state)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    engine().coordinateTolerance = 1e-11;
    std::vector<vl::surf::BreakCrossing> out;
    for (auto _ : state) {
        vl::surf::break_line_crossings(LinesA(), LinesB(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["crossings"] = static_cast<double>(out.size());
}
BENCHMARK(BM_BreakLineCrossings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Segments as rows of x0, y0, x1, y1.
std::vector<double> SegmentRows(const Surface& s)
{
    std::vector<double> rows;
    for (std::size_t l = 0; l < s.break_list.size(); ++l)
        for (std::size_t k = s.break_list[l]; k + 1 < s.break_list[l] + 3u; ++k) {
            const structDFPoint &p = s.points[s.break_vertices[k]], &q = s.points[s.break_vertices[k + 1]];
            rows.insert(rows.end(), {p.x, p.y, q.x, q.y});
        }
    return rows;
}

void BM_ShapelyStrtreeCrossings(benchmark::State& state)
{
    const std::string a = BenchTempPath("vl_combine_sega.bin"), b = BenchTempPath("vl_combine_segb.bin");
    WriteFile(a, SegmentRows(LinesA()));
    WriteFile(b, SegmentRows(LinesB()));
    PeerTime(state, "crossings '" + a + "' '" + b + "'", {a, b});
}
BENCHMARK(BM_ShapelyStrtreeCrossings)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Two grid surfaces of one geometry (4001 x 4001 nodes), a band of the
// second without values.
std::pair<Surface*, Surface*> Grids()
{
    static Surface a, b;
    if (a.grid.empty()) {
        const int n = static_cast<int>(GridCells());
        for (Surface* s : {&a, &b}) {
            s->grid_nx = s->grid_ny = n;
            s->grid_cell_x = s->grid_cell_y = 0.25;
            s->grid_xmax = s->grid_ymax = n * 0.25;
            s->grid.resize(static_cast<std::size_t>(n + 1) * (n + 1));
            s->flags = vl::surf::kFlagGridSurface;
        }
        const float none = vl::surf::no_value();
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c) {
                const std::size_t k = static_cast<std::size_t>(r) * (n + 1) + c;
                a.grid[k] = static_cast<float>(BenchGround(c * 0.25, r * 0.25));
                b.grid[k] = r % 97 < 3 ? none : static_cast<float>(Design(c * 0.25, r * 0.25));
            }
    }
    return {&a, &b};
}

void BM_GridMinusGrid(benchmark::State& state)
{
    auto [a, b] = Grids();
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    std::vector<float> out;
    for (auto _ : state) {
        vl::surf::combine_grids(vl::surf::kOpSubtract, out, *a, b, vl::surf::kKindTwo, 0, 0.0);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GridMinusGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_NumpyMaskedGridMinus(benchmark::State& state)
{
    auto [a, b] = Grids();
    const std::string fa = BenchTempPath("vl_combine_grida.bin"), fb = BenchTempPath("vl_combine_gridb.bin");
    WriteFile(fa, a->grid);
    WriteFile(fb, b->grid);
    PeerTime(state, "gridminus '" + fa + "' '" + fb + "'", {fa, fb});
}
BENCHMARK(BM_NumpyMaskedGridMinus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The splice's surfaces: a patch of 1M points over the middle and a
// ground of 1M points around it.
const std::vector<structDFPoint>& PatchPoints()
{
    static const std::vector<structDFPoint> pts = RandomPoints(SplicePoints(), 31, 250, 500, Design);
    return pts;
}
const std::vector<structDFPoint>& WidePoints()
{
    static const std::vector<structDFPoint> pts = RandomPoints(SplicePoints(), 32, 0, 1000, BenchGround);
    return pts;
}

void BM_Splice(benchmark::State& state)
{
    Surface* patch = MakeTin("CPATCH", PatchPoints());
    Surface* wide = MakeTin("CWIDE", WidePoints());
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    for (auto _ : state) {
        vl::surf::combine_surfaces(vl::surf::kOpSplice, vl::surf::kKindTwo, patch, wide, 0, 0.0);
        benchmark::DoNotOptimize(engine().dot.points.data());
    }
    state.counters["points"] = static_cast<double>(engine().dot.points.size());
}
BENCHMARK(BM_Splice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ShapelyContainsAndSort(benchmark::State& state)
{
    Surface* patch = MakeTin("CPATCH", PatchPoints());
    vl::surf::Outline outline;
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        vl::surf::build_surface_outline(*patch, outline);
    }
    std::vector<double> ring;
    for (const structDFPoint& p : outline.points)
        ring.insert(ring.end(), {p.x, p.y});
    std::vector<double> pts;
    for (const structDFPoint& p : WidePoints())
        pts.insert(pts.end(), {p.x, p.y, p.z});
    const std::string fo = BenchTempPath("vl_combine_outline.bin"), fp = BenchTempPath("vl_combine_points.bin");
    WriteFile(fo, ring);
    WriteFile(fp, pts);
    PeerTime(state, "splice '" + fo + "' '" + fp + "'", {fo, fp});
}
BENCHMARK(BM_ShapelyContainsAndSort)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBenchRatio(reporter, "BM_SurfaceMinusSurface", "BM_CgalLocateAndTriangulate",
                    "surface minus surface, two 200k-point TINs with the union", 2.0);
    PrintBenchRatio(reporter, "BM_BreakLineCrossings", "BM_ShapelyStrtreeCrossings",
                    "break-line crossings, 20,000 segments each", 1.0);
    PrintBenchRatio(reporter, "BM_GridMinusGrid", "BM_NumpyMaskedGridMinus",
                    "grid minus grid node by node, 4001 x 4001 nodes", 2.0);
    PrintBenchRatio(reporter, "BM_Splice", "BM_ShapelyContainsAndSort", "splice of two 1M-point surfaces", 2.0);
    return 0;
}
