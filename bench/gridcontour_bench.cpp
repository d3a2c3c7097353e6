// Contours on a surface's grid against a whole gdal_contour run, the ratio
// printed after the runs:
// - dfContourX in grid mode on a grid of 2001 x 2001 nodes at interval 1
//   to the polyline sink, beside `gdal_contour -i 1` on an AAIGrid of the
//   same nodes, with its read of the grid and its CSV write of the lines
//   (geometry as WKT); target at most 0.5. Ours is this process's processor
//   time; gdal_contour's is its processor time less that of the same run on
//   a grid of 2 x 2 nodes (its start-up).
//
// Run: build/bench/vl_bench_gridcontour (single-threaded; VL_BENCH_NODES
// sets the nodes of a side, 201 under AddressSanitizer or with
// VL_BENCH_SMALL; needs gdal-bin).
#include "BenchTemp.h"
#include "BenchSurface.h"
#include "DfContour.h"
#include "DfSettings.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {

const int kNodes = static_cast<int>(BenchSurfaceSize("VL_BENCH_NODES", 2001, 201));
const std::string kGrid = BenchTempPath("vl_gridcontour.asc");
const std::string kTinyGrid = BenchTempPath("vl_gridcontour_tiny.asc");

// The ground at 3 times its relief (about 100 levels at interval 1), over
// [0, 1000] in both directions whatever the node count.
double GridZ(int i, int j)
{
    const double step = 1000.0 / (kNodes - 1);
    return 3.0 * BenchGround(i * step, j * step);
}

// The surface "BENCHG" holding only the grid, once.
void EnsureGrid()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    dfMakeCurrent("BENCHG");
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    vl::surf::Surface& s = *vl::surf::find_surface("BENCHG");
    const int n = kNodes - 1;
    s.grid_nx = s.grid_ny = n;
    s.grid_cell_x = s.grid_cell_y = 1000.0 / n;
    s.grid_xmin = s.grid_ymin = 0.0;
    s.grid_xmax = s.grid_ymax = 1000.0;
    s.grid.resize(static_cast<std::size_t>(kNodes) * kNodes);
    for (int j = 0; j < kNodes; ++j)
        for (int i = 0; i < kNodes; ++i)
            s.grid[static_cast<std::size_t>(j) * kNodes + i] = static_cast<float>(GridZ(i, j));
    vl::surf::update_extents(s);
}

// The AAIGrid of the surface's nodes (north row first, as the format has
// them), each written as the float the surface holds.
bool WriteAaiGrid(const std::string& path, int nodes, const vl::surf::Surface* s)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    const double cell = s ? s->grid_cell_x : 1.0;
    std::fprintf(f, "ncols %d\nnrows %d\nxllcenter 0\nyllcenter 0\ncellsize %.17g\nNODATA_value -9999\n", nodes, nodes,
                 cell);
    for (int j = nodes - 1; j >= 0; --j) {
        for (int i = 0; i < nodes; ++i)
            std::fprintf(f, i ? " %.9g" : "%.9g",
                         s ? static_cast<double>(s->grid[static_cast<std::size_t>(j) * nodes + i]) : double(i + j) + 0.5);
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}

void BM_GridContours(benchmark::State& state)
{
    EnsureGrid();
    const double kept = dfGetContourInterval();
    vl::surf::restore_contour_interval(1.0);
    BenchContourCounts counts;
    dfSetPolylineSink(&CountContour, &counts);
    for (auto _ : state) {
        counts = BenchContourCounts{};
        const double t0 = OwnCpu();
        const int ok = dfContourX("BENCHG", 0, 1, 0.0, 0.0, 0.0, 0);
        state.SetIterationTime(OwnCpu() - t0);
        if (!ok) {
            state.SkipWithError(dfGetLastError());
            break;
        }
    }
    dfSetPolylineSink(nullptr, nullptr);
    vl::surf::restore_contour_interval(kept);
    state.counters["polylines"] = static_cast<double>(counts.lines);
    state.counters["vertices"] = static_cast<double>(counts.vertices);
}
BENCHMARK(BM_GridContours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GdalContour(benchmark::State& state)
{
    EnsureGrid();
    bool written = false;
    {
        std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
        written = WriteAaiGrid(kGrid, kNodes, vl::surf::find_surface("BENCHG")) && WriteAaiGrid(kTinyGrid, 2, nullptr);
    }
    if (!written) {
        state.SkipWithError("the AAIGrid could not be written");
        return;
    }
    auto run = [](const std::string& grid) {
        const std::string csv = BenchTempPath("vl_gridcontour.csv");
        return "rm -f '" + csv + "' && gdal_contour -q -a elev -i 1 -f CSV -lco GEOMETRY=AS_WKT '" + grid + "' '" +
               csv + "' > /dev/null 2>&1";
    };
    const double seconds = PeerCpuPastStartup(run(kGrid), run(kTinyGrid), 3);
    std::remove(kGrid.c_str());
    std::remove(kTinyGrid.c_str());
    std::remove(BenchTempPath("vl_gridcontour.csv").c_str());
    if (seconds < 0) {
        state.SkipWithError("gdal_contour failed (gdal-bin missing?)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
}
BENCHMARK(BM_GdalContour)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunSurfaceBenchmarks(argc, argv, "BM_GridContours", "BM_GdalContour",
                                "grid contours at interval 1 against gdal_contour -i 1", 0.5);
}
