// Storing a staked point and the staking sketch:
// - CStakeBar::StoreStakedPoint in a project of 100,000 points: the stake
//   results (switched off, so the stored answer decides), the point's id,
//   the store dialog (scripted: its OK), the stake result's records, the
//   GNSS stake record and the design point marked staked, each raw line
//   flushed to disk. Target: under 2 ms from the store command to the
//   records on disk. Before each store the next design point is staked
//   (untimed), with the program-settings save that staking makes held back.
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
#include "StakeBarServices.h"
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

// The program's stake bar services with the settings save held back: staking
// the next design point (the untimed set-up of each stored point) saves the
// program settings with a sync of the settings file, which cost more than
// the store measured and made the run take minutes. While the next point
// is staked, the save is skipped; everything else goes to the program.
class DeferSettingsSave : public CStakeBarServices {
public:
    explicit DeferSettingsSave(CStakeBarServices& program) : m_Program(program) {}
    CObservationToolbar* GetObservationBar() override { return m_Program.GetObservationBar(); }
    void ShowStakeView(int on, LPCTSTR title) override { m_Program.ShowStakeView(on, title); }
    void UpdateStakeView(int procedure, double delta1, double delta2, double cutFill, double speed, double heading,
                         double targetAngle, double turn) override
    {
        m_Program.UpdateStakeView(procedure, delta1, delta2, cutFill, speed, heading, targetAngle, turn);
    }
    void ShowNotice(LPCTSTR title, LPCTSTR text) override { m_Program.ShowNotice(title, text); }
    void SetMeasureMode(int code) override { m_Program.SetMeasureMode(code); }
    int GetMeasureMode() override { return m_Program.GetMeasureMode(); }
    void ReportInstrumentError(int error) override { m_Program.ReportInstrumentError(error); }
    void SaveProgramSettings() override { ++skipped; }
    void ShowStakingSettings() override { m_Program.ShowStakingSettings(); }
    double SurfaceElevation(const Pnt& point, CString* surfaceName) override
    {
        return m_Program.SurfaceElevation(point, surfaceName);
    }
    HC_KEY ShowSectionView(int on) override { return m_Program.ShowSectionView(on); }
    int FitSectionView(const stakeguide::SectionWindow& window, stakeguide::SectionViewport* visible,
                       double* exaggeration) override
    {
        return m_Program.FitSectionView(window, visible, exaggeration);
    }
    int ShowAutoLocResults(int method, CString* id, CString* description, int* keep) override
    {
        return m_Program.ShowAutoLocResults(method, id, description, keep);
    }
    int GetAutoLocLastResult(Pnt* point, Shot* shot) override { return m_Program.GetAutoLocLastResult(point, shot); }
    CString GetAutoLocDescription(int method) override { return m_Program.GetAutoLocDescription(method); }
    void SetAutoLocDescription(int method, LPCTSTR text) override { m_Program.SetAutoLocDescription(method, text); }
    double GetMapRotation() override { return m_Program.GetMapRotation(); }
    void SetMapRotation(double degrees, LPCTSTR caption) override { m_Program.SetMapRotation(degrees, caption); }
    long skipped = 0;

private:
    CStakeBarServices& m_Program;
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
    long n = 500, skipped = 0;
    for (auto _ : state) {
        CgPoint* design = p.store.FindPoint(CString(std::to_wstring(++n).c_str()));
        if (!design) {
            state.SkipWithError("no design point");
            break;
        }
        {
            DeferSettingsSave deferred(StakeBarServices::Get());
            ScopedServices<CStakeBarServices> scope(&deferred);
            bar.StakePoint(design);
            skipped += deferred.skipped;
        }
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
    // The settings saves the set-up held back (one a staked point).
    state.counters["saves_skipped"] = static_cast<double>(skipped);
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
