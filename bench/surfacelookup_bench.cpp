// Elevations and statistics of a surface against their yardsticks, the
// ratios printed after the runs:
// - dfGetZ at a million random points of a TIN of a million random points,
//   beside CGAL's Delaunay_triangulation_2 under a Triangulation_hierarchy_2
//   locating the same points and interpolating in the face found (when the
//   build found CGAL); target at most 2;
// - bilinear grid lookups, ten million points on a 4001 x 4001 grid, beside
//   scipy.ndimage.map_coordinates(order=1) (bench/surface_numpy.py grid);
//   target at most 2;
// - the TIN statistics of a surface of about a million triangles beside
//   numpy's vectorised plan area, Heron area and split volumes
//   (bench/surface_numpy.py stats); target at most 3;
// - blended estimates outside the outline of a TIN of 100k random points
//   beside CGAL inserting and removing the same points in the Delaunay
//   triangulation of the estimate's centroids; target at most 2.
//
// Run: build/bench/vl_bench_surfacelookup (single-threaded).
#include "BenchTemp.h"
#include "BenchCgalTin.h"
#include "BenchRatio.h"
#include "BenchSurface.h"
#include "DfBlend.h"
#include "DfLookup.h"
#include "DfStats.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>


#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTinPoints = 1000000, kQueries = 1000000;
// Cells along each side; the nodes are one more, so the grid holds 4001 x 4001 = 16,008,001
// floats, about 64 MB.
constexpr int kGridCells = 4000;
constexpr std::size_t kGridQueries = 10000000;

// A smooth height that depends only on x and y, so the CGAL side can be given the same ground as a
// function. Over 0 to 1000 it stays between 95 and about 119.3.
double Ground(double x, double y) { return 100.0 + 5.0 * std::sin(x / 90.0) + y / 70.0; }

const std::vector<structDFPoint>& TinPoints()
{
    static std::vector<structDFPoint> pts;
    if (pts.empty()) {
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> d(0.0, 1000.0);
        pts.resize(kTinPoints);
        for (auto& p : pts) {
            p.x = d(rng);
            p.y = d(rng);
            p.z = Ground(p.x, p.y);
        }
    }
    return pts;
}

// Flat pairs: query i has its x at 2i and its y at 2i + 1. The seed differs from that of the TIN's
// points, so the queries do not simply repeat its vertices.
const std::vector<double>& Queries()
{
    static std::vector<double> q;
    if (q.empty()) {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> d(0.0, 1000.0);
        q.resize(2 * kQueries);
        for (double& v : q)
            v = d(rng);
    }
    return q;
}

// Sets the surface up once for the process. dfCallTri takes no name, so it directly follows the
// dfSetPoints call whose points it is to triangulate.
void EnsureTin()
{
    static bool made = false;
    if (made)
        return;
    const auto& pts = TinPoints();
    dfSetPoints("BENCHZ", static_cast<unsigned>(pts.size()), pts.data());
    dfCallTri();
    double z;
    dfGetZ("BENCHZ", 500, 500, &z);   // the lookup index made before the runs
    made = true;
}

void BM_DfGetZ(benchmark::State& state)
{
    EnsureTin();
    const auto& q = Queries();
    for (auto _ : state) {
        double sum = 0.0;
        for (std::size_t i = 0; i < kQueries; ++i) {
            // Reset for each query, so a lookup that leaves z untouched adds nothing rather than
            // the previous height. The sum makes the results count as used.
            double z = 0.0;
            dfGetZ("BENCHZ", q[2 * i], q[2 * i + 1], &z);
            sum += z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DfGetZ)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#if defined(VL_BENCH_WITH_CGAL)
void BM_CgalHierarchyLocate(benchmark::State& state)
{
    // Static, and made ahead of the loop, so building the hierarchy is neither timed nor repeated
    // when the function is entered again.
    static const std::unique_ptr<CgalHierarchy> h = MakeCgalHierarchy(TinPoints(), Ground);
    const auto& q = Queries();
    for (auto _ : state) {
        double sum = 0.0;
        for (std::size_t i = 0; i < kQueries; ++i) {
            double z;
            // A query for which no height is found is left out of the sum; z is not initialised
            // and must not be read in that case.
            if (CgalTinZ(*h, CgalKernel::Point_2(q[2 * i], q[2 * i + 1]), z))
                sum += z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CgalHierarchyLocate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

// The grid of the built-in surface: 4001 x 4001 nodes of a smooth ground.
void EnsureGrid()
{
    // Fills the engine's own surface directly instead of going through the point calls. A grid
    // that is already there is kept, so both grid benchmarks read the same nodes.
    vl::surf::Surface& s = vl::surf::engine().dot;
    if (!s.grid.empty())
        return;
    s.grid_nx = s.grid_ny = kGridCells;
    // Cells of 0.25 make the 4000 cells span 1000 units each way.
    s.grid_cell_x = s.grid_cell_y = 0.25;
    s.grid_xmax = s.grid_ymax = kGridCells * 0.25;
    s.grid.resize(static_cast<std::size_t>(kGridCells + 1) * (kGridCells + 1));
    // Rows of constant j follow one another: node (i, j) is at j * 4001 + i, so (2, 1) is element
    // 4003. The height is taken from the node numbers, not the coordinates: the node at x = 1.0 is
    // i = 4 and gets Ground(4, j).
    for (int j = 0; j <= kGridCells; ++j)
        for (int i = 0; i <= kGridCells; ++i)
            s.grid[static_cast<std::size_t>(j) * (kGridCells + 1) + i] = static_cast<float>(Ground(i, j));
}

// In units of cells, from 0 to 4000, not in surface coordinates. The scipy side is given these
// values as they are, while BM_GridBilinear scales them by the cell size.
const std::vector<double>& GridQueries()
{
    static std::vector<double> q;
    if (q.empty()) {
        std::mt19937_64 rng(9);
        std::uniform_real_distribution<double> d(0.0, kGridCells);
        q.resize(2 * kGridQueries);
        for (double& v : q)
            v = d(rng);
    }
    return q;
}

void BM_GridBilinear(benchmark::State& state)
{
    EnsureGrid();
    const auto& q = GridQueries();
    // The current surface and the lookup settings are state shared by the whole engine, so the
    // lock is held from before they are set until the last lookup.
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    vl::surf::engine().current = &vl::surf::engine().dot;
    // Back to the defaults, so that settings left by another benchmark cannot change what is
    // timed.
    vl::surf::set_lookup_settings(vl::surf::LookupSettings{});
    for (auto _ : state) {
        double sum = 0.0;
        for (std::size_t i = 0; i < kGridQueries; ++i) {
            // From cells to coordinates: the query (10, 20) becomes (2.5, 5.0). The lookup
            // receives only the point, takes the surface from the engine and returns the height in
            // the point's z.
            structDFPoint p{q[2 * i] * 0.25, q[2 * i + 1] * 0.25, 0.0};
            vl::surf::grid_z_at_point(p);
            sum += p.z;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GridBilinear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ScipyMapCoordinates(benchmark::State& state)
{
    EnsureGrid();
    const auto& q = GridQueries();
    const std::string grid = BenchTempPath("vl_surface_grid.bin"), queries = BenchTempPath("vl_surface_gridq.bin");
    // The two files have no header and differ in type: the nodes are floats, the queries doubles.
    // The script is told the number of cells, 4000 each way, not of nodes.
    if (FILE* f = std::fopen(grid.c_str(), "wb")) {
        std::fwrite(vl::surf::engine().dot.grid.data(), sizeof(float), vl::surf::engine().dot.grid.size(), f);
        std::fclose(f);
    }
    if (FILE* f = std::fopen(queries.c_str(), "wb")) {
        std::fwrite(q.data(), sizeof(double), q.size(), f);
        std::fclose(f);
    }
    const double ms = SurfaceNumpyMs("grid " + std::to_string(kGridCells) + " " + std::to_string(kGridCells) + " '" + grid +
                              "' '" + queries + "'");
    // Removed before the result is checked, so that the skipped case leaves no files behind
    // either.
    std::remove(grid.c_str());
    std::remove(queries.c_str());
    if (!(ms > 0)) {
        state.SkipWithError("scipy's time could not be measured (python3-scipy missing?)");
        return;
    }
    // Nothing is computed here: the script's milliseconds are passed on as seconds, and the single
    // iteration set below is enough to report them.
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(BM_ScipyMapCoordinates)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A TIN of half a million random points: about a million triangles.
vl::surf::Surface& StatsTin()
{
    static bool made = false;
    if (!made) {
        std::mt19937_64 rng(5);
        std::uniform_real_distribution<double> d(0.0, 1000.0);
        // A Delaunay triangulation of n scattered points has nearly 2n triangles, hence half a
        // million points for a million triangles.
        std::vector<structDFPoint> pts(500000);
        for (auto& p : pts) {
            p.x = d(rng);
            p.y = d(rng);
            p.z = Ground(p.x, p.y) - 100.0;   // above and below 0
        }
        dfSetPoints("BENCHSTATS", static_cast<unsigned>(pts.size()), pts.data());
        dfCallTri();
        made = true;
    }
    // Looked up by name on each call; only the fact that the surface was made is remembered, not
    // its address.
    return *vl::surf::find_surface("BENCHSTATS");
}

void BM_TinStatistics(benchmark::State& state)
{
    vl::surf::Surface& s = StatsTin();
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    // fill_tin_statistics takes no argument, so the surface it works on has to be made the current
    // one first, under the lock.
    vl::surf::engine().current = &s;
    for (auto _ : state) {
        // A new array of zeros for each pass, so no figure from the pass before is carried over.
        // Its small allocation is part of the time.
        s.stats = std::make_unique<std::array<float, 12>>();
        vl::surf::fill_tin_statistics();
        benchmark::DoNotOptimize((*s.stats)[2]);
    }
    state.counters["triangles"] = s.statsTriangles;
}
BENCHMARK(BM_TinStatistics)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_NumpyTinStatistics(benchmark::State& state)
{
    vl::surf::Surface& s = StatsTin();
    std::vector<double> t;
    // Writes the triangles out without indices, nine doubles each: x, y and z of three corners. At
    // 72 bytes a triangle, a million of them make about 72 MB. The unpacking is done before the
    // script runs and is not in its time.
    s.ForEachTriangle([&](unsigned a, unsigned b, unsigned c) {
        for (const unsigned w : {a, b, c})
            t.insert(t.end(), {s.points[w].x, s.points[w].y, s.points[w].z});
    });
    const std::string in = BenchTempPath("vl_surface_stats.bin");
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(t.data(), sizeof(double), t.size(), f);
        std::fclose(f);
    }
    const double ms = SurfaceNumpyMs("stats '" + in + "'");
    std::remove(in.c_str());
    if (!(ms > 0)) {
        state.SkipWithError("numpy's time could not be measured (python3-numpy missing?)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(BM_NumpyTinStatistics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A TIN of 100k random points over 1000 x 1000; queries in a band around it.
const std::vector<double>& OutsideQueries()
{
    static std::vector<double> q;
    if (q.empty()) {
        std::mt19937_64 rng(13);
        std::uniform_real_distribution<double> d(-100.0, 1100.0);
        // Draws from the square -100 to 1100 and keeps what lies more than 1 unit outside the
        // square of the points: (500, -50) stays, (500, -0.5) is drawn again. About three draws in
        // ten are kept. The size counts doubles, so the loop ends at 10,000 pairs.
        while (q.size() < 2 * 10000) {
            const double x = d(rng), y = d(rng);
            if (x < -1 || x > 1001 || y < -1 || y > 1001)
                q.insert(q.end(), {x, y});
        }
    }
    return q;
}

// Made on the first call, by whichever of the two blend benchmarks comes first, and then found
// again by name.
vl::surf::Surface& BlendTin()
{
    static bool made = false;
    if (!made) {
        std::mt19937_64 rng(3);
        std::uniform_real_distribution<double> d(0.0, 1000.0);
        std::vector<structDFPoint> pts(100000);
        for (auto& p : pts) {
            p.x = d(rng);
            p.y = d(rng);
            p.z = Ground(p.x, p.y);
        }
        dfSetPoints("BENCHBLEND", static_cast<unsigned>(pts.size()), pts.data());
        dfCallTri();
        made = true;
    }
    return *vl::surf::find_surface("BENCHBLEND");
}

void BM_BlendedOutside(benchmark::State& state)
{
    vl::surf::Surface& s = BlendTin();
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    vl::surf::engine().current = &s;
    // These settings apply to the whole engine, so they are set before the warming lookup, which
    // must run under the same ones as the timed lookups, and are put back to the defaults after
    // the loop.
    vl::surf::LookupSettings set;
    set.optionBits = 2;
    set.surfaceInterpolation = 7;
    vl::surf::set_lookup_settings(set);
    structDFPoint warm{-50, -50, 0};
    vl::surf::z_at_point(warm);   // the centroid surface made before the runs
    const auto& q = OutsideQueries();
    for (auto _ : state) {
        double sum = 0.0;
        for (std::size_t i = 0; i < q.size(); i += 2) {
            structDFPoint p{q[i], q[i + 1], 0.0};
            vl::surf::z_at_point(p);
            sum += p.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    vl::surf::set_lookup_settings(vl::surf::LookupSettings{});
}
BENCHMARK(BM_BlendedOutside)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#if defined(VL_BENCH_WITH_CGAL)
void BM_CgalInsertRemove(benchmark::State& state)
{
    // Called only so that the surface exists; the centroids come from the engine, which has them
    // once a blended estimate has been made.
    BlendTin();
    const vl::surf::Surface* centroids = vl::surf::centroid_surface();
    if (!centroids) {
        state.SkipWithError("run BM_BlendedOutside first: it makes the centroid surface");
        return;
    }
    CGAL::Delaunay_triangulation_2<CgalKernel> dt;
    std::vector<CgalKernel::Point_2> pts;
    // The loop is bounded by the vertex count, not by the size of the array. Only x and y are
    // passed on, as the triangulation is planar.
    for (std::uint32_t i = 0; i < centroids->vertex_count; ++i)
        pts.emplace_back(centroids->points[i].x, centroids->points[i].y);
    dt.insert(pts.begin(), pts.end());
    const auto& q = OutsideQueries();
    for (auto _ : state) {
        std::size_t degree = 0;
        for (std::size_t i = 0; i < q.size(); i += 2) {
            const auto v = dt.insert(CgalKernel::Point_2(q[i], q[i + 1]));
            // Adds 1 for a vertex that has neighbours, not their number; the total only keeps the
            // insertion's result in use.
            degree += dt.incident_vertices(v) != nullptr;
            // Taking the point out again lets each query meet the triangulation of the centroids
            // alone and keeps it from growing from pass to pass.
            dt.remove(v);
        }
        benchmark::DoNotOptimize(degree);
    }
}
BENCHMARK(BM_CgalInsertRemove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    // Benchmarks normally run in the order they are registered, which puts BM_BlendedOutside ahead
    // of BM_CgalInsertRemove, as the latter needs its centroid surface. A filter that leaves out
    // the first makes the second skip.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The two CGAL yardsticks are registered only in a build with CGAL, so this ratio and the last
    // one depend on it. The exit code is 0 whatever the ratios are.
    PrintBenchRatio(reporter, "BM_DfGetZ", "BM_CgalHierarchyLocate", "dfGetZ at 1M points of a 1M-point TIN", 2.0);
    PrintBenchRatio(reporter, "BM_GridBilinear", "BM_ScipyMapCoordinates",
                    "bilinear grid lookups, 10M points, 4001 x 4001 nodes", 2.0);
    PrintBenchRatio(reporter, "BM_TinStatistics", "BM_NumpyTinStatistics", "TIN statistics of ~1M triangles", 3.0);
    PrintBenchRatio(reporter, "BM_BlendedOutside", "BM_CgalInsertRemove",
                    "10k blended estimates outside a 100k-point TIN", 2.0);
    return 0;
}
