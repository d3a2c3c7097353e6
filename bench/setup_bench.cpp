// Station setup: the mean orientation over 1,000 backsights against a loop
// of 1,000 atan2 calls over the same points (target: at most 2 times the
// loop), and accepting a setup without an instrument (the setup in force
// replaced, its comment, setup block and check comments written) against
// the raw writer's comment and setup block alone (target: under 1 ms and
// at most 1.5 times the block).
//
// Run: build/bench/vl_bench_setup. The raw file is written in
// "vl_bench_setup" under $TMPDIR (VL_BENCH_ROOT overrides it) and removed at
// the end.
#include "BenchMain.h"
#include "BenchPointGrid.h"
#include "CgPointsVL.h"
#include "MultiBacksight.h"
#include "Orientate.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kBacksights = 1000;

CMultiBacksight& Backsights()
{
    static CMultiBacksight mean = [] {
        CMultiBacksight m;
        m.m_Station = Pnt(L"S", 5000.0, 7000.0, 0.0);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> offset(-500.0, 500.0);
        std::uniform_real_distribution<double> reading(0.0, 360.0);
        for (int i = 0; i < kBacksights; ++i)
            m.AddBacksight(Pnt(L"B", 5000.0 + offset(random), 7000.0 + offset(random), 0.0),
                           Shot{reading(random), 90.0, 100.0, 0.0});
        return m;
    }();
    return mean;
}

void BM_ComputeCorrection(benchmark::State& state)
{
    CMultiBacksight& mean = Backsights();
    double result = 0.0;
    double sd = 0.0;
    for (auto _ : state) {
        mean.ComputeCorrection(1, result, sd);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(sd);
    }
}
BENCHMARK(BM_ComputeCorrection)->Unit(benchmark::kMicrosecond);

// The reference: one atan2 per backsight over the same points.
void BM_Atan2Loop(benchmark::State& state)
{
    CMultiBacksight& mean = Backsights();
    for (auto _ : state) {
        double sum = 0.0;
        for (const Pnt& p : mean.m_BacksightPoints)
            sum += std::atan2(p.x - mean.m_Station.x, p.y - mean.m_Station.y);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Atan2Loop)->Unit(benchmark::kMicrosecond);

std::string SetupBenchRoot()
{
    if (const char* root = std::getenv("VL_BENCH_ROOT"))
        return root;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_setup";
}

// A project of a few points, its raw file open, no instrument connected.
struct SetupProject {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;

    SetupProject()
    {
        app.SetPnts(&store);
        app.CreateManagers();
        app.SetInstrumentType(2);
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(L"\\VL Projects\\Bench\\Bench.dbf") != 1)
            std::abort();
        FillPointGrid(*points, 10);
        store.SetCollection(points.get());
        if (app.GetZIRRaw()->SetFile(L"\\VL Projects\\Bench\\Bench.raw", 1) != 1)
            std::abort();
        TraverseCtrl* ctrl = app.GetTraverseCtrl();
        structSetupRec* made = ctrl->GetSetupRecord();
        made->m_Orientation.SetStationPoint(CString(L"1"));
        made->m_Orientation.SetBacksightPoint(CString(L"2"));
        made->m_Orientation.m_BacksightObs = Shot{12.0, 89.5, 25.0, 1.5};
        made->m_Orientation.m_InstrumentHeight = 1.55;
        made->m_Orientation.m_AzimuthSet = made->m_Orientation.m_HeightSet = 1;
        made->m_Orientation.m_ObservationSet = 1;
        made->m_Orientation.ComputeBacksightAzimuth();
        ctrl->ComputeSetupChecks(made);
        *ctrl->GetOrientation() = made->m_Orientation;
    }
    ~SetupProject()
    {
        app.GetZIRRaw()->Close();
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(SetupBenchRoot() + "/VL Projects/Bench");
    }
};

// Ended by main before it returns (BenchMain.h).
std::unique_ptr<SetupProject> g_SetupProject;

SetupProject& Project()
{
    if (!g_SetupProject)
        g_SetupProject = [] {
            std::filesystem::remove_all(SetupBenchRoot() + "/VL Projects/Bench");
            std::filesystem::create_directories(SetupBenchRoot() + "/VL Projects/Bench");
            ::setenv("VELTRANO_ROOT", SetupBenchRoot().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
            return std::make_unique<SetupProject>();
        }();
    return *g_SetupProject;
}

void BM_AcceptSetup(benchmark::State& state)
{
    SetupProject& p = Project();
    TraverseCtrl* ctrl = p.app.GetTraverseCtrl();
    for (auto _ : state)
        if (ctrl->AcceptSetup(0, 0.0, 0) != 1)
            state.SkipWithError("not accepted");
}
BENCHMARK(BM_AcceptSetup)->Unit(benchmark::kMicrosecond);

// The raw writer's part: the comment before the block and the block.
void BM_RawSetupBlock(benchmark::State& state)
{
    SetupProject& p = Project();
    CTDSRaw* raw = p.app.GetZIRRaw();
    for (auto _ : state) {
        raw->WriteCommentString(L"Setup");
        raw->WriteCurrentSetup();
    }
}
BENCHMARK(BM_RawSetupBlock)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] { g_SetupProject.reset(); });
}
