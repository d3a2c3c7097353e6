// The point store on large projects: storing one new point into a project of
// 10,000, 100,000 and 1,000,000 points (the database record written and
// indexed, the point in the name map; no raw record is written by the store,
// so none is synced), and the nearest-point search over 100,000 and
// 1,000,000 points. Targets: a store under 1 ms and flat from 10k to 1M
// points; the nearest point over 1M points under 30 ms.
//
// Run: build/bench/vl_bench_points. The project's database is made on disk,
// as a project's is, in "vl_bench_points" under $TMPDIR, or in
// "vl_bench_points.data" beside the benchmark program when TMPDIR is not set
// (VL_BENCH_ROOT overrides both),
// and removed at the end; a 1M-point database takes about 1 GB there and the
// loaded points another in memory.
#include "BenchMain.h"
#include "CgPoint.h"
#include "BenchPointGrid.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "SvPnts.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const wchar_t* const kDbf = L"\\VL Projects\\Bench\\Bench.dbf";

std::string Root()
{
    if (const char* root = std::getenv("VL_BENCH_ROOT"))
        return root;
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        return std::string(tmp) + "/vl_bench_points";
    // Beside the program (the build folder): a folder of its own name.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : program.parent_path()).string() + "/vl_bench_points.data";
}

struct Project {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;
    long count = 0;
    long next = 0;   // number of the next new point

    explicit Project(long n) : count(n), next(n + 1)
    {
        app.m_AlphaNumericIds = 1;
        app.SetPnts(&store);
        const std::string host = Root() + "/VL Projects/Bench/Bench.dbf";
        std::filesystem::remove(host);
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(kDbf) != 1)
            std::abort();
        FillPointGrid(*points, n);
        store.SetCollection(points.get());
    }
    ~Project()
    {
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(Root() + "/VL Projects/Bench");
    }
};

// One project at a time: made for the size asked, kept while the next
// benchmark asks for the same size.
// Ended by main before it returns (BenchMain.h).
std::unique_ptr<Project> g_PointsProject;

Project& ProjectOf(long n)
{
    std::unique_ptr<Project>& project = g_PointsProject;
    if (!project || project->count != n) {
        project.reset();
        std::filesystem::create_directories(Root() + "/VL Projects/Bench");
        ::setenv("VELTRANO_ROOT", Root().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        project = std::make_unique<Project>(n);
    }
    return *project;
}

void BM_StorePoint(benchmark::State& state)
{
    Project& p = ProjectOf(state.range(0));
    for (auto _ : state) {
        const long number = p.next++;
        Pnt point(std::to_wstring(number).c_str(), 3000.0 + static_cast<double>(number % 977),
                  9000.0 + static_cast<double>(number % 1013), 101.0);
        point.SetDesc(L"TOPO");
        // As the store point dialog stores: overwrite 1, refresh 1, undo 1.
        const int stored = p.store.StorePoint(point, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, L"");
        if (stored != 1)
            state.SkipWithError("not stored");
        benchmark::DoNotOptimize(stored);
    }
    state.counters["points"] = static_cast<double>(p.store.GetPointCount());
}
BENCHMARK(BM_StorePoint)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_FindNearestPoint(benchmark::State& state)
{
    Project& p = ProjectOf(state.range(0));
    double offset = 0.0;
    for (auto _ : state) {
        offset = offset > 500.0 ? 0.0 : offset + 7.3;
        CgPoint* nearest = p.store.FindNearestPoint(5100.0 + offset, 1500.0 + offset, L"", 0, 1);
        benchmark::DoNotOptimize(nearest);
    }
}
BENCHMARK(BM_FindNearestPoint)->Arg(1000000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] { g_PointsProject.reset(); });
}
