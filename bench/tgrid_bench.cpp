// The triangulated grid of a surface against gdal_grid's linear
// interpolation on the same lattice, the ratio printed after the runs:
// - build_tgrid of a triangulated surface of 100,000 random points (the
//   lattice by the start settings), beside `gdal_grid -a linear` of the
//   same points onto the same nodes (a Float32 GeoTIFF); target at most 1.
//   Ours is this process's processor time; gdal_grid's is its processor
//   time less that of the same run of four points onto 2 x 2 nodes (its
//   start-up). gdal_grid triangulates the points as part of its run, ours
//   works on the surface's TIN: the counter "tin_ms" is the time the
//   surface's triangulation took, for the whole way from points to nodes.
//
// Run: build/bench/vl_bench_tgrid (single-threaded; VL_BENCH_POINTS sets
// the point count, 10,000 under AddressSanitizer or with VL_BENCH_SMALL;
// needs gdal-bin).
#include "BenchTemp.h"
#include "BenchSurface.h"
#include "DfSurfaceStore.h"
#include "DfTgrid.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

const std::string kFolder = BenchTempPath("vl_tgrid_bench");

// The surface, once; the seconds its triangulation took.
double EnsureTin()
{
    static double triangulation = -1.0;
    if (triangulation < 0)
        triangulation =
            MakeBenchTin("BENCHL", static_cast<std::size_t>(BenchSurfaceSize("VL_BENCH_POINTS", 100000, 10000)), 31)
                .triangulationCpu;
    return triangulation;
}

// gdal_grid of the points of `csv` onto nodes (nx + 1) x (ny + 1) from
// (x0, y0) at cells (cx, cy): the lattice's edges half a cell outside its
// nodes.
std::string GdalGrid(const std::string& csv, double x0, double y0, double cx, double cy, int nx, int ny)
{
    const std::string vrt = csv + ".vrt";
    if (FILE* f = std::fopen(vrt.c_str(), "w")) {
        std::fprintf(f,
                     "<OGRVRTDataSource><OGRVRTLayer name=\"pts\"><SrcDataSource>%s</SrcDataSource>"
                     "<GeometryType>wkbPoint</GeometryType><GeometryField encoding=\"PointFromColumns\" x=\"x\" "
                     "y=\"y\" z=\"z\"/></OGRVRTLayer></OGRVRTDataSource>\n",
                     csv.c_str());
        std::fclose(f);
    }
    char extent[256];
    std::snprintf(extent, sizeof extent, "-txe %.17g %.17g -tye %.17g %.17g -outsize %d %d", x0 - cx / 2,
                  x0 + (nx + 0.5) * cx, y0 - cy / 2, y0 + (ny + 0.5) * cy, nx + 1, ny + 1);
    return "gdal_grid -q -a linear -ot Float32 -of GTiff -l pts " + std::string(extent) + " '" + vrt + "' '" + csv +
           ".tif' > /dev/null 2>&1";
}

void BM_BuildTgrid(benchmark::State& state)
{
    const double triangulation = EnsureTin();
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    dfMakeCurrent("BENCHL");
    vl::surf::Surface& s = *vl::surf::engine().current;
    for (auto _ : state) {
        const double t0 = OwnCpu();
        vl::surf::build_tgrid();
        state.SetIterationTime(OwnCpu() - t0);
        if (!s.tgrid) {
            state.SkipWithError("no triangulated grid was built");
            return;
        }
    }
    state.counters["nodes"] = static_cast<double>(s.tgrid->grid_nx + 1) * (s.tgrid->grid_ny + 1);
    // gdal_grid triangulates the points itself: the TIN's own time, for
    // a comparison of the whole way from points to nodes.
    state.counters["tin_ms"] = triangulation * 1000.0;
}
BENCHMARK(BM_BuildTgrid)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GdalGridLinear(benchmark::State& state)
{
    EnsureTin();
    std::string command, startup;
    {
        std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
        dfMakeCurrent("BENCHL");
        vl::surf::Surface& s = *vl::surf::engine().current;
        if (!s.tgrid)
            vl::surf::build_tgrid();
        if (!s.tgrid) {
            state.SkipWithError("no triangulated grid was built");
            return;
        }
        std::system((std::string("mkdir -p ") + kFolder).c_str());
        const std::string csv = std::string(kFolder) + "/pts.csv", tiny = std::string(kFolder) + "/tiny.csv";
        FILE* f = std::fopen(csv.c_str(), "w");
        FILE* g = std::fopen(tiny.c_str(), "w");
        if (!f || !g) {
            if (f)
                std::fclose(f);
            if (g)
                std::fclose(g);
            state.SkipWithError("the points could not be written");
            return;
        }
        std::fputs("x,y,z\n", f);
        for (std::uint32_t i = 0; i < s.vertex_count; ++i)
            std::fprintf(f, "%.17g,%.17g,%.17g\n", s.points[i].x, s.points[i].y, s.points[i].z);
        std::fputs("x,y,z\n0,0,1\n1,0,2\n0,1,3\n1,1,4\n", g);
        std::fclose(f);
        std::fclose(g);
        const vl::surf::Surface& c = *s.tgrid;
        command = GdalGrid(csv, c.grid_xmin, c.grid_ymin, c.grid_cell_x, c.grid_cell_y, c.grid_nx, c.grid_ny);
        startup = GdalGrid(tiny, 0.0, 0.0, 1.0, 1.0, 1, 1);
    }
    const double seconds = PeerCpuPastStartup(command, startup, 3);
    std::system((std::string("rm -rf ") + kFolder).c_str());
    if (seconds < 0) {
        state.SkipWithError("gdal_grid failed (gdal-bin missing?)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
}
BENCHMARK(BM_GdalGridLinear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunSurfaceBenchmarks(argc, argv, "BM_BuildTgrid", "BM_GdalGridLinear",
                                "build_tgrid against gdal_grid -a linear on the same lattice", 1.0);
}
