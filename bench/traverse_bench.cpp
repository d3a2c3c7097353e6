// The traverse controller on a project of 100,000 points: a quick topo shot
// (the point computed from the setup, stored silently, its SS record
// written, the next id moved on) against storing the same kind of point in
// the point store alone, and drawing the setup (station, backsight, their
// line) in the map. Targets: a topo shot under 2 ms and at most 1.3 times
// the store alone; drawing the setup under 1 ms.
//
// Run: build/bench/vl_bench_traverse (its images from build/bin/langbase.dll).
// The project (database and raw file)
// is made on disk in "vl_bench_traverse" under $TMPDIR (VL_BENCH_ROOT
// overrides it) and removed at the end.
#include "BenchMain.h"
#include "BenchPointGrid.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Orientate.h"
#include "ResourceLibrary.h"
#include "SvPnts.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr long kPoints = 100000;

std::string TraverseBenchRoot()
{
    return BenchRoot("vl_bench_traverse");
}

// A driver that reports a link, so that the setup is drawn.
class LinkedT2 : public T2 {
public:
    int IsConnected() override { return 1; }
};

struct TraverseProject {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;
    NDCModel model;
    NDCView view{&model, "?traverse", "msw", nullptr};
    long nextStorePoint = 2 * kPoints;

    TraverseProject()
    {
        app.m_AlphaNumericIds = 1;
        app.SetPnts(&store);
        app.CreateManagers();
        app.SetT2(new LinkedT2);
        app.SetInstrumentType(2);
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(L"\\VL Projects\\Bench\\Bench.dbf") != 1)
            std::abort();
        FillPointGrid(*points, kPoints);
        store.SetCollection(points.get());
        if (app.GetZIRRaw()->SetFile(L"\\VL Projects\\Bench\\Bench.raw", 1) != 1)
            std::abort();
        // Station 1, backsight 2, the circle reading azimuths.
        COrientate* setup = app.GetTraverseCtrl()->GetOrientation();
        setup->SetStationPoint(CString(L"1"));
        setup->SetBacksightPoint(CString(L"2"));
        setup->m_BacksightObs = Shot{90.0, 90.0, 2.0, 1.5};
        setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
        app.GetTraverseCtrl()->SetPointId(CString(std::to_wstring(kPoints + 1).c_str()), 0, 0);
        view.SetWindowSize(640, 480);
        view.Init();
        view.FitCamera(2);
        app.SetNDCView(&view);
    }
    ~TraverseProject()
    {
        app.SetNDCView(nullptr);
        app.GetZIRRaw()->Close();
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(TraverseBenchRoot() + "/VL Projects/Bench");
    }
};

// Ended by main before it returns (BenchMain.h).
std::unique_ptr<TraverseProject> g_TraverseProject;

TraverseProject& Project()
{
    if (!g_TraverseProject)
        g_TraverseProject = [] {
            PrepareBenchFolder(TraverseBenchRoot());
            return std::make_unique<TraverseProject>();
        }();
    return *g_TraverseProject;
}

void BM_StoreTopoShot(benchmark::State& state)
{
    TraverseProject& p = Project();
    TraverseCtrl* ctrl = p.app.GetTraverseCtrl();
    double hz = 0.0;
    for (auto _ : state) {
        hz = hz > 359.0 ? 0.0 : hz + 0.37;
        const int stored = ctrl->StoreTopoShot(Shot{hz, 88.0, 25.0, 1.5});
        if (stored != 1)
            state.SkipWithError("not stored");
    }
    state.counters["points"] = static_cast<double>(p.store.GetPointCount());
}
BENCHMARK(BM_StoreTopoShot)->Unit(benchmark::kMicrosecond);

// The point store's part of a topo shot: the same store call alone.
void BM_StorePointAlone(benchmark::State& state)
{
    TraverseProject& p = Project();
    for (auto _ : state) {
        const long number = p.nextStorePoint++;
        Pnt point(std::to_wstring(number).c_str(), 3000.0 + static_cast<double>(number % 977),
                  9000.0 + static_cast<double>(number % 1013), 101.0);
        point.SetDesc(L"TOPO");
        const int stored = p.store.StorePoint(point, 0, 1, 1, -1, 1, 0, 0, 0, 1, 0, L"");
        if (stored != 1)
            state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_StorePointAlone)->Unit(benchmark::kMicrosecond);

void BM_DrawSetup(benchmark::State& state)
{
    TraverseProject& p = Project();
    TraverseCtrl* ctrl = p.app.GetTraverseCtrl();
    for (auto _ : state)
        ctrl->DrawSetup(nullptr);
}
BENCHMARK(BM_DrawSetup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] { g_TraverseProject.reset(); });
}
