// Storing a staked point and the staking sketch:
// - CStakeBar::StoreStakedPoint in a project of 100,000 points: the stake
//   results (switched off, so the stored answer decides), the point's id,
//   the store dialog (scripted: its OK), the stake result's records, the
//   GNSS stake record and the design point marked staked, each raw line
//   flushed to disk. Target: under 2 ms from the store command to the
//   records on disk.
// - CStakeBar::DrawStakeGraphics per position while a point is staked: the
//   "staking" sketch deleted and made again (marker, circle, guidance line).
//   Target: under 1 ms on the user-interface thread.
// Median and 99th percentile of the single runs are reported as counters
// (microseconds).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/vl_bench_stakestore. The
// project is made under $TMPDIR (or VL_BENCH_ROOT) and removed at the end.
#include "App.h"
#include "SysMetrics.h"

#include "BenchPointGrid.h"
#include "BenchProgram.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "NDCModel.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t* const kDbf = L"\\VL Projects\\StakeBench\\StakeBench.dbf";
const wchar_t* const kRaw = L"\\VL Projects\\StakeBench\\StakeBench.raw";

std::string Root()
{
    if (const char* root = std::getenv("VL_BENCH_ROOT"))
        return root;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_stakestore";
}

struct StakeProject {
    BenchProgram* program = nullptr;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;

    StakeProject()
    {
        std::filesystem::remove_all(Root() + "/VL Projects/StakeBench");
        std::filesystem::create_directories(Root() + "/VL Projects/StakeBench");
        program = StartBenchProgram(Root().c_str());
        CVeltranoApp& app = *program->app;
        app.m_AlphaNumericIds = 1;
        app.SetPnts(&store);
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(kDbf) != 1)
            std::abort();
        FillPointGrid(*points, 100000);
        store.SetCollection(points.get());
        if (app.GetZIRRaw()->SetFile(kRaw, 1) != 1)
            std::abort();
        app.SetInstrumentType(4);
        // The next point id follows the last stored point, as in a project
        // that was measured.
        app.GetTraverseCtrl()->SetPointId(L"100001", 0, 0);
        StkManager* stk = app.GetStakeManager();
        stk->m_ShowPointResultsDlg = 0;
        stk->m_StoreStakePoint = 1;
        stk->m_ShowPointLayoutDlg = 0;
    }
    ~StakeProject()
    {
        program->app->GetZIRRaw()->DetachFile();
        store.SetCollection(nullptr);
        program->app->SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(Root() + "/VL Projects/StakeBench");
    }
};

StakeProject& Project()
{
    static StakeProject* project = new StakeProject;
    return *project;
}

void Report(benchmark::State& state, std::vector<double>& micros)
{
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

void BM_StoreStakedPoint(benchmark::State& state)
{
    StakeProject& p = Project();
    CStakeBar bar;
    std::vector<double> micros;
    long n = 500;
    for (auto _ : state) {
        CgPoint* design = p.store.FindPoint(CString(std::to_wstring(++n).c_str()));
        if (!design) {
            state.SkipWithError("no design point");
            break;
        }
        bar.StakePoint(design);
        bar.OnStartTimer();
        const Pnt d = design->getPnt();
        bar.UpdatePosition(d.y + 0.01, d.x, d.z, 0.0, 0.0);
        Pnt measured = bar.GetCurrent();
        vl::ui::test::AnswerNextModal(IDOK);   // the store dialog
        const auto start = std::chrono::steady_clock::now();
        bar.StoreStakedPoint(measured, Shot{-99999999.0, -99999999.0, -99999999.0, 0.0});
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (vl::ui::test::PendingModalAnswers() != 0)
            state.SkipWithError("the store dialog did not run");
    }
    Report(state, micros);
    state.counters["points"] = static_cast<double>(p.store.GetPointCount());
}
BENCHMARK(BM_StoreStakedPoint)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_StakeSketchPerPosition(benchmark::State& state)
{
    StakeProject& p = Project();
    CStakeBar bar;
    CgPoint* design = p.store.FindPoint(L"99999");
    bar.StakePoint(design);
    bar.OnStartTimer();
    const Pnt d = design->getPnt();
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        // Walking in from 5 m onto the point and out again.
        const double away = 0.005 * static_cast<double>(std::abs((i++ % 2000) - 1000));
        bar.UpdatePosition(d.y + away, d.x, d.z, 0.0, 0.0);
        const auto start = std::chrono::steady_clock::now();
        bar.DrawStakeGraphics(0);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(bar.GetSketchSegment());
    }
    Report(state, micros);
}
BENCHMARK(BM_StakeSketchPerPosition)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
