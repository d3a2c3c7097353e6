// The traverse definition and closure on a project of 100,000 points: the
// nearest stored point to a foresight (the closing point the definition
// proposes), and the closure with the horizontal adjustment's pass over a
// traverse list of 10,000 legs (no raw-file replay). Targets: the nearest
// point under 5 ms; closure and adjustment under 5 ms.
//
// Run: build/bench/vl_bench_travadjust. The project database is made on
// disk in "vl_bench_travadjust" under $TMPDIR (VL_BENCH_ROOT overrides it)
// and removed at the end.
#include "BenchMain.h"
#include "BenchPointGrid.h"
#include "CgPointsVL.h"
#include "SvPnts.h"
#include "TravCloseDlg.h"
#include "TravDefineDlg.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr long kPoints = 100000;
constexpr int kLegs = 10000;

std::string TravAdjustBenchRoot()
{
    if (const char* root = std::getenv("VL_BENCH_ROOT"))
        return root;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_travadjust";
}

struct TravAdjustProject {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;

    TravAdjustProject()
    {
        app.m_AlphaNumericIds = 1;
        app.SetPnts(&store);
        app.CreateManagers();
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(L"\\VL Projects\\Bench\\Bench.dbf") != 1)
            std::abort();
        FillPointGrid(*points, kPoints);
        store.SetCollection(points.get());
    }
    ~TravAdjustProject()
    {
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(TravAdjustBenchRoot() + "/VL Projects/Bench");
    }
};

// Ended by main before it returns (BenchMain.h).
std::unique_ptr<TravAdjustProject> g_TravAdjustProject;

TravAdjustProject& Project()
{
    if (!g_TravAdjustProject)
        g_TravAdjustProject = [] {
            std::filesystem::remove_all(TravAdjustBenchRoot() + "/VL Projects/Bench");
            std::filesystem::create_directories(TravAdjustBenchRoot() + "/VL Projects/Bench");
            ::setenv("VELTRANO_ROOT", TravAdjustBenchRoot().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
            return std::make_unique<TravAdjustProject>();
        }();
    return *g_TravAdjustProject;
}

// A foresight 1.1 m from a grid point in the middle of the grid.
void BM_FindNearestPoint(benchmark::State& state)
{
    Project();
    const Pnt foresight(L"FS", 1000.0 + 2.0 * 500 + 1.1, 5000.0 + 2.0 * 50, 100.0);
    for (auto _ : state) {
        Pnt found = CTravDefineDlg::FindNearestPoint(foresight, 3.0);
        benchmark::DoNotOptimize(found);
        if (!found.IsDefined())
            state.SkipWithError("no point found");
    }
}
BENCHMARK(BM_FindNearestPoint)->Unit(benchmark::kMillisecond);

// A traverse of 10,000 legs of 50 m zigzagging east, closing 0.3 m off its
// closing point; each run recomputes the closure (closing entries undone
// and added again) and the compass rule's adjusted points.
void BM_ClosureAndCompass(benchmark::State& state)
{
    TravAdjustProject& p = Project();
    CTravDefineDlg* define = p.app.GetTraverseCtrl()->GetTraverseDefinition();
    define->ClearTraverse();
    define->AddTraversePoint(Pnt(L"BS", 0.0, 100.0, 100.0), nullptr, CTravDefineDlg::kRoleStartBacksight);
    define->AddTraversePoint(Pnt(L"S0", 0.0, 0.0, 100.0), nullptr, CTravDefineDlg::kRoleStartStation);
    Pnt last;
    for (int i = 1; i <= kLegs; ++i) {
        last = Pnt(std::to_wstring(i).c_str(), 40.0 * i, (i % 2) ? 30.0 : 0.0, 100.0);
        define->AddTraversePoint(last, nullptr, CTravDefineDlg::kRoleStation);
    }
    TscStat* s = p.app.GetJobInfo();
    s->m_OccupiedPoint = last;
    s->m_ForesightPoint = Pnt(L"F", last.x + 40.0, 30.0, 100.0);
    s->m_ClosingPoint = Pnt(L"K", last.x + 40.3, 30.0, 100.0);
    s->m_ClosingStation = Pnt();
    s->m_ClosureKind = 4;
    CTravCloseDlg close;
    close.SetTraverseList(define->GetTraverseList());
    for (auto _ : state) {
        close.ComputeClosure();
        std::vector<Pnt> adjusted = close.CompassPass();
        if (adjusted.size() != static_cast<std::size_t>(kLegs + 1))
            state.SkipWithError("not every point adjusted");
        benchmark::DoNotOptimize(adjusted);
    }
    state.counters["legs"] = close.GetLegCount();
}
BENCHMARK(BM_ClosureAndCompass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] { g_TravAdjustProject.reset(); });
}
