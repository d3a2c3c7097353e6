// Volumes against their yardsticks, the ratios printed after the runs:
// - dfVolSurface between two TINs of 500k random points each, beside CGAL
//   locating each surface's points in the other's Delaunay_triangulation_2
//   under a Triangulation_hierarchy_2, triangulating the union with the
//   differences and summing its prisms split at height 0 (when the build
//   found CGAL); target at most 2;
// - dfVolAreaEnd with a 1,000-vertex boundary on a surface of 1M points,
//   beside CGAL's Constrained_Delaunay_triangulation_2 of the surface's
//   points with the boundary as constraints and the prism sum of the
//   triangles inside (when the build found CGAL); target at most 2;
// - grid_volume_report of a 4001 x 4001 node grid beside numpy's split
//   prism sum over the same cells (bench/surface_numpy.py gridvolume);
//   target at most 2.
//
// Sizes shrink under AddressSanitizer or with VL_BENCH_SMALL.
// Run: build/bench/vl_bench_surfacevolume (single-threaded).
#include "BenchTemp.h"
#include "BenchCgalTin.h"
#include "BenchRatio.h"
#include "BenchSurface.h"
#include "DfMessages.h"
#include "DfSurfaceStore.h"
#include "DfVolume.h"
#include "DfVolumeReport.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#if defined(VL_BENCH_WITH_CGAL)
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#endif

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using vl::surf::engine;
using vl::surf::engine_lock;

// Times volume computations and reference calculations over the same synthetic data, so that main
// can divide one time by the other. Each run first builds its input from shared generators (cached
// point sets, a boundary ring, a cached height grid) and then times the computation alone. The
// CGAL runs sum signed prisms through SplitPrism, while the numpy run reports a time measured by
// an outside process. Engine calls work on shared state: named surfaces, a current surface, a
// vertex list and a log. Each benchmark therefore resets or restores what it touches there.
long PairSize() { return BenchSurfaceSize("VL_BENCH_VOLUME_POINTS", 500000, 20000); }
long AreaSize() { return BenchSurfaceSize("VL_BENCH_VOLUME_AREA_POINTS", 1000000, 40000); }
long BoundaryVertices() { return BenchSurfaceSize("VL_BENCH_VOLUME_BOUNDARY", 1000, 200); }
long GridCells() { return BenchSurfaceSize("VL_BENCH_VOLUME_CELLS", 4000, 400); }

// A tilted plane that crosses the height 100, so differences of both signs can occur: (1000, 0)
// gives 105, (0, 1000) gives about 96.67 and (600, 900) exactly 100.
double Design(double x, double y) { return 100.0 + x / 200.0 - y / 300.0; }

const std::vector<structDFPoint>& GroundPoints()
{
    // Built on the first call and kept, so the engine run and the CGAL run work on identical
    // points.
    static const std::vector<structDFPoint> pts = BenchRandomPoints(PairSize(), 21, BenchGround);
    return pts;
}
const std::vector<structDFPoint>& DesignPoints()
{
    // A different seed from the ground's keeps the two surfaces from sharing their plan positions,
    // so the union of both sets has new vertices from each side.
    static const std::vector<structDFPoint> pts = BenchRandomPoints(PairSize(), 22, Design);
    return pts;
}
const std::vector<structDFPoint>& AreaPoints()
{
    static const std::vector<structDFPoint> pts = BenchRandomPoints(AreaSize(), 23, BenchGround);
    return pts;
}

void MakeTin(const char* name, const std::vector<structDFPoint>& pts)
{
    // dfCallTri takes no surface name, so it has to come right after the call that names the
    // surface and hands over its points.
    dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data());
    dfCallTri();
}

// A wavy ring of `n` vertices about the middle, radius 300 to 420.
std::vector<structDFPoint> Boundary()
{
    const long n = BoundaryVertices();
    std::vector<structDFPoint> ring;
    for (long k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n);
        // Seven waves around the ring. The radius stays positive while the angle only grows, so
        // the outline cannot cross itself, and it keeps within 80 to 920 on both axes. Vertex 0
        // lies at (860, 500).
        const double r = 360.0 + 60.0 * std::sin(7.0 * a);
        // The first vertex is not repeated at the end; whoever uses the ring has to close it. The
        // height 0 is a filler, and the CGAL run takes its heights from BenchGround instead.
        ring.push_back({500.0 + r * std::cos(a), 500.0 + r * std::sin(a), 0.0});
    }
    return ring;
}

// The volumes above and below 0 of a triangle of heights: the corner piece
// of the lone vertex of the other sign cut off at 0.
void SplitPrism(double area, double h0, double h1, double h2, double& pos, double& neg)
{
    // Signed volume of the whole prism: plan area times the mean of the three heights.
    const double total = area * (h0 + h1 + h2) / 3.0;
    double lo = std::min({h0, h1, h2}), hi = std::max({h0, h1, h2});
    // The middle height is what remains of the sum without the extremes, which avoids sorting.
    const double mid = h0 + h1 + h2 - lo - hi;
    if (lo >= 0.0) {
        pos += total;
    } else if (hi <= 0.0) {
        // The volume below 0 is added with its negative sign, so pos + neg is the net volume.
        neg += total;
    } else if (mid <= 0.0) {
        // Only hi is above 0 here, so both differences in the divisor are positive. With area 3
        // and heights 2, -1, -1 the total is 0 and the piece 3 * 8 / (3 * 3 * 3) = 0.889, so pos
        // gains 0.889 and neg gains -0.889.
        const double piece = area * hi * hi * hi / (3.0 * (hi - mid) * (hi - lo));
        pos += piece;
        neg += total - piece;
    } else {
        // The mirrored case with only lo below 0. Both differences are negative and their product
        // positive, so the piece takes the negative sign of lo cubed: area 3 with heights -2, 1, 1
        // gives -0.889.
        const double piece = area * lo * lo * lo / (3.0 * (lo - mid) * (lo - hi));
        neg += piece;
        pos += total - piece;
    }
}

void Quiet()
{
    // For callers that do not hold the engine's lock. Runs call this after each pass so that log
    // messages do not pile up from one iteration to the next.
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    vl::surf::clear_engine_log();
}

void BM_VolumeSurfaceToSurface(benchmark::State& state)
{
    // Both triangulations are made before the loop, so their cost stays out of the measured time,
    // as the hierarchies' does in the CGAL run.
    MakeTin("VGROUND", GroundPoints());
    MakeTin("VDESIGN", DesignPoints());
    double r[5] = {};
    for (auto _ : state) {
        dfVolSurface("VGROUND", "VDESIGN", 0.0, &r[0], &r[1], &r[2], &r[3], &r[4]);
        benchmark::DoNotOptimize(r[2]);
        Quiet();
    }
    state.counters["cut"] = r[0];
    state.counters["fill"] = r[1];
    state.counters["plan"] = r[4];
}
BENCHMARK(BM_VolumeSurfaceToSurface)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VolumeInsideBoundary(benchmark::State& state)
{
    MakeTin("VAREA", AreaPoints());
    const std::vector<structDFPoint> ring = Boundary();
    double r[6] = {};
    for (auto _ : state) {
        // The ring is added again in every iteration, so the list has to be empty first or the
        // vertices of earlier passes would still be in it.
        dfVolAreaResetVertexList();
        // The reference height 100 is the one the CGAL run subtracts from its points; change both
        // together.
        dfVolAreaStart("VAREA", "", 100.0);
        for (const structDFPoint& p : ring)
            dfVolAreaAddVertex(p.y, p.x, 0.0);
        dfVolAreaEnd(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5]);
        benchmark::DoNotOptimize(r[2]);
        Quiet();
    }
    // Leaves no boundary behind for whatever runs next in this process.
    dfVolAreaResetVertexList();
    state.counters["cut"] = r[0];
    state.counters["fill"] = r[1];
    state.counters["plan"] = r[4];
}
BENCHMARK(BM_VolumeInsideBoundary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#if defined(VL_BENCH_WITH_CGAL)
using VolTds = CGAL::Triangulation_data_structure_2<CgalVertexInfo>;
using VolDelaunay = CGAL::Delaunay_triangulation_2<CgalKernel, VolTds>;

void BM_CgalLocateTriangulateAndSum(benchmark::State& state)
{
    const auto ha = MakeCgalHierarchy(GroundPoints(), BenchGround);
    const auto hb = MakeCgalHierarchy(DesignPoints(), Design);
    for (auto _ : state) {
        std::vector<std::pair<CgalKernel::Point_2, double>> union_;
        union_.reserve(GroundPoints().size() + DesignPoints().size());
        for (const auto& p : GroundPoints()) {
            const CgalKernel::Point_2 q(p.x, p.y);
            double z;
            // A point for which the other surface yields no height is left out, and z is not read
            // then.
            if (CgalTinZ(*hb, q, z))
                union_.emplace_back(q, p.z - z);
        }
        for (const auto& p : DesignPoints()) {
            const CgalKernel::Point_2 q(p.x, p.y);
            double z;
            // The operands are swapped against the first loop, so that every stored value is
            // ground minus design whichever surface the point came from.
            if (CgalTinZ(*ha, q, z))
                union_.emplace_back(q, z - p.z);
        }
        VolDelaunay dt;
        // Inserting pairs stores each difference as its vertex's info, which the prism sum reads
        // back.
        dt.insert(union_.begin(), union_.end());
        double pos = 0.0, neg = 0.0;
        for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f) {
            const auto &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
            // Half the cross product of two edges, made positive so the sign of a volume comes
            // from the heights alone.
            const double area = 0.5 * std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
            SplitPrism(area, f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info(), pos, neg);
        }
        benchmark::DoNotOptimize(pos + neg);
    }
}
BENCHMARK(BM_CgalLocateTriangulateAndSum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

using CdtVertex = CGAL::Triangulation_vertex_base_with_info_2<double, CgalKernel>;
using CdtFace = CGAL::Constrained_triangulation_face_base_2<CgalKernel>;
using CdtTds = CGAL::Triangulation_data_structure_2<CdtVertex, CdtFace>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<CgalKernel, CdtTds, CGAL::Exact_predicates_tag>;

void BM_CgalConstrainedAndSum(benchmark::State& state)
{
    const std::vector<structDFPoint> ring = Boundary();
    for (auto _ : state) {
        std::vector<std::pair<CgalKernel::Point_2, double>> pts;
        pts.reserve(AreaPoints().size());
        for (const auto& p : AreaPoints())
            pts.emplace_back(CgalKernel::Point_2(p.x, p.y), p.z - 100.0);
        Cdt cdt;
        cdt.insert(pts.begin(), pts.end());
        std::vector<Cdt::Vertex_handle> vs;
        for (const structDFPoint& p : ring) {
            auto v = cdt.insert(CgalKernel::Point_2(p.x, p.y));
            // A vertex inserted singly brings no height with it, so it is set here, less the same
            // 100 as the surface's points.
            v->info() = BenchGround(p.x, p.y) - 100.0;
            vs.push_back(v);
        }
        // The modulo joins the last vertex to the first and closes the ring; an open ring would
        // let the flood below leak inside.
        for (std::size_t i = 0; i < vs.size(); ++i)
            cdt.insert_constraint(vs[i], vs[(i + 1) % vs.size()]);
        // The faces inside: a flood from the infinite face, each constraint
        // crossed changing the side.
        std::vector<Cdt::Face_handle> stack{cdt.infinite_face()};
        std::unordered_map<Cdt::Face_handle, int> nesting;
        nesting[cdt.infinite_face()] = 0;
        std::vector<Cdt::Face_handle> next;
        // Each pass drains one side of the constraints before the next level begins. The outside
        // gets 0 and the faces within the ring get 1.
        for (int level = 0; !stack.empty(); ++level) {
            next.clear();
            while (!stack.empty()) {
                auto f = stack.back();
                stack.pop_back();
                for (int i = 0; i < 3; ++i) {
                    auto n = f->neighbor(i);
                    if (nesting.count(n))
                        continue;
                    // Edge i of a face lies opposite its vertex i and is shared with neighbor(i),
                    // so this tests the very edge being crossed.
                    if (cdt.is_constrained(std::make_pair(f, i))) {
                        next.push_back(n);
                    } else {
                        nesting[n] = level;
                        stack.push_back(n);
                    }
                }
            }
            // A face may be queued here twice, or be reached later in the same pass without
            // crossing a constraint, so it is checked again before it gets the next level.
            for (auto f : next)
                if (!nesting.count(f)) {
                    nesting[f] = level + 1;
                    stack.push_back(f);
                }
        }
        double pos = 0.0, neg = 0.0;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            // Odd nesting means inside. The infinite face starts at 0, so one crossing of the ring
            // gives 1.
            if (nesting[f] % 2 != 1)
                continue;
            const auto &a = f->vertex(0)->point(), &b = f->vertex(1)->point(), &c = f->vertex(2)->point();
            const double area = 0.5 * std::fabs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
            SplitPrism(area, f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info(), pos, neg);
        }
        benchmark::DoNotOptimize(pos + neg);
    }
}
BENCHMARK(BM_CgalConstrainedAndSum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
#endif

// The grid of (cells + 1)^2 nodes of 1 m over the ground, less 100.
vl::surf::Surface& VolumeGrid()
{
    static vl::surf::Surface grid = [] {
        vl::surf::Surface g;
        const int n = static_cast<int>(GridCells());
        g.grid_nx = g.grid_ny = n;
        // The side is always 1000, so more cells mean finer ones: 4000 cells give 0.25, 400 give
        // 2.5.
        g.grid_cell_x = g.grid_cell_y = 1000.0 / n;
        g.grid_xmax = g.grid_ymax = 1000.0;
        // grid_nx and grid_ny count cells, hence one more node each way: 4001 * 4001 = 16,008,001
        // heights, stored row by row with x running fastest.
        g.grid.resize(static_cast<std::size_t>(n + 1) * (n + 1));
        for (int r = 0; r <= n; ++r)
            for (int c = 0; c <= n; ++c)
                g.grid[static_cast<std::size_t>(r) * (n + 1) + c] =
                    static_cast<float>(BenchGround(c * g.grid_cell_x, r * g.grid_cell_y) - 100.0);
        return g;
    }();
    return grid;
}

void BM_GridVolumeReport(benchmark::State& state)
{
    vl::surf::Surface& grid = VolumeGrid();
    // Held for the whole run because the engine's current surface is swapped for the grid. The log
    // is therefore cleared directly, without Quiet.
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    vl::surf::Surface* was = engine().current;
    engine().current = &grid;
    vl::surf::volume_state().reportLayout = 1;
    for (auto _ : state) {
        vl::surf::grid_volume_report();
        vl::surf::clear_engine_log();
    }
    // Puts the earlier surface back, so later engine calls do not find the benchmark's grid as the
    // current one.
    engine().current = was;
}
BENCHMARK(BM_GridVolumeReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_NumpyGridVolume(benchmark::State& state)
{
    const vl::surf::Surface& grid = VolumeGrid();
    const std::string path = BenchTempPath("vl_volume_grid.bin");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        // Bare floats without a header, so the cell counts and sizes have to travel on the command
        // line.
        std::fwrite(grid.grid.data(), sizeof(float), grid.grid.size(), f);
        std::fclose(f);
    }
    char arguments[512];
    // 17 significant digits let the cell sizes be read back as exactly the same doubles.
    std::snprintf(arguments, sizeof arguments, "gridvolume '%s' %d %d %.17g %.17g", path.c_str(), grid.grid_nx,
                  grid.grid_ny, grid.grid_cell_x, grid.grid_cell_y);
    const double ms = SurfaceNumpyMs(arguments);
    // Removed before the result is checked, so a failed measurement leaves no file behind either.
    std::remove(path.c_str());
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(ms > 0)) {
        state.SkipWithError("the yardstick could not be measured (numpy missing?)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(BM_NumpyGridVolume)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Comes before any benchmark, since they call the engine's functions.
    dfLoadDf(L"");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The names have to match the registered benchmark functions, as the runs are looked up by
    // them.
    PrintBenchRatio(reporter, "BM_VolumeSurfaceToSurface", "BM_CgalLocateTriangulateAndSum",
                    "volume between two 500k-point TINs", 2.0);
    PrintBenchRatio(reporter, "BM_VolumeInsideBoundary", "BM_CgalConstrainedAndSum",
                    "volume inside a 1,000-vertex boundary on a 1M-point surface", 2.0);
    PrintBenchRatio(reporter, "BM_GridVolumeReport", "BM_NumpyGridVolume",
                    "grid volume report, 4001 x 4001 nodes", 2.0);
    return 0;
}
