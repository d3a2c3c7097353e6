// The GNSS manager's hot paths: one fix through G2::OnPosition on the
// reader thread (both bars' producers, the stake hook and the recording
// test; targets under 1 ms a fix at 10 Hz), automatic recording of one
// point per epoch into a project of 100,000 points with its raw GNSS block
// (target under 2 ms a point), and the PROJ conversion of a fix beside
// proj_trans alone (target at least half its rate). With the program's main
// frame: OnPosition into its observation bar and instrument bar (target
// under 1 ms a fix) and the observation bar's "ObsToolbarUpdate_Message"
// on the user-interface thread, the current GNSS page copied into its
// controls and the bar repainted (target under 2 ms).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/vl_bench_gnssmanager. The project lives in
// "vl_bench_gnssmanager" under $TMPDIR (VL_BENCH_ROOT overrides) and is
// removed at the end.
#include "BenchPointGrid.h"
#include "CoordsServices.h"
#include "DocView.h"
#include "G2.h"
#include "G2Base.h"
#include "MainFrm.h"
#include "ObservationToolbar.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const wchar_t* const kDbf = L"\\VL Projects\\Bench\\Bench.dbf";
const wchar_t* const kRaw = L"\\VL Projects\\Bench\\Bench.raw";

std::string Root()
{
    if (const char* root = std::getenv("VL_BENCH_ROOT"))
        return root;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_gnssmanager";
}

class EpsgCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"EPSG-32637"; }
};

// A driver that is online and whose fixes the benchmark commits.
class BenchDriver : public G2Base {
public:
    int Connect() override { return 1; }
    int IsLinkAlive() override { return 1; }
    void Fix(double latitude, double longitude)
    {
        G2DataPosition& p = m_WorkingData.m_Position;
        p.m_Position.m_Latitude = latitude;
        p.m_Position.m_Longitude = longitude;
        p.m_Position.m_Height = 150.0;
        p.m_Position.m_SigmaLatitude = p.m_Position.m_SigmaLongitude = 0.01;
        p.m_Position.m_SigmaHeight = 0.02;
        p.m_SolutionType = G2_SOLUTION_FIXED;
        m_WorkingData.m_Satellites.m_UsedCount = 14;
        m_WorkingData.m_Satellites.m_Pdop = 1.3;
        CommitPosition(1, 0);
    }
};

struct Rover {
    EpsgCoords coords;
    CCoordsServices* previous = CoordsServices::Install(&coords);
    G2 manager;
    BenchDriver driver;
    Rover()
    {
        driver.SetConfig(manager.GetConfig());
        manager.SetDriver(&driver);
        manager.GetConfig()->GetActiveProfile()->PositionUpdateRate = 8;
        structProfileG2& profile = *manager.GetConfig()->GetActiveProfile();
        profile.AutoRecord.Mode = 1;
        profile.AutoRecord.Distance = 0.0;
        profile.Tolerances[0] = {.Description = L"bench", .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
        if (manager.Connect() != 1)
            std::abort();
    }
    ~Rover()
    {
        manager.Disconnect(0, 0);
        manager.SetDriver(nullptr);
        driver.StopThreads();
        CoordsServices::Install(previous);
    }
};

// One fix committed and handed to the manager with recording on (every
// epoch accepted and queued for the user-interface thread, which drains
// the queue outside the timing).
void BM_OnPosition(benchmark::State& state)
{
    Rover rover;
    rover.manager.ExecuteCommand(35);
    double latitude = 55.68;
    long n = 0;
    for (auto _ : state) {
        rover.driver.Fix(latitude += 1e-6, 37.62);
        if (++n % 500 == 0) {
            state.PauseTiming();
            rover.manager.StoreQueuedEpochs();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnPosition)->Unit(benchmark::kMicrosecond);

// The user-interface thread's half of automatic recording into a project of
// 100,000 points: the point stored and its GNSS block written to the raw
// file.
void BM_AutoRecordInto100kPoints(benchmark::State& state)
{
    std::filesystem::remove_all(Root() + "/VL Projects/Bench");
    std::filesystem::create_directories(Root() + "/VL Projects/Bench");
    ::setenv("VELTRANO_ROOT", Root().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    {
        CVeltranoApp app;
        app.m_AlphaNumericIds = 1;
        CSvPnts store;
        CgPointsVL points;
        if (points.OpenDatabase(kDbf) != 1)
            std::abort();
        FillPointGrid(points, 100000);
        store.SetCollection(&points);
        app.SetPnts(&store);
        app.CreateTraverseCtrl();
        app.GetTraverseCtrl()->SetPointId(L"200001", 0, 0);
        if (app.GetZIRRaw()->SetFile(kRaw, 1) != 1)
            std::abort();
        Rover rover;
        rover.manager.ExecuteCommand(35);
        G2::AutoEpoch epoch;
        epoch.elev = 150.0;
        epoch.statistics.m_Position.m_Latitude = 55.68;
        epoch.statistics.m_Position.m_Longitude = 37.62;
        epoch.timeCode = 83015.0;
        double north = 6170000.0;
        for (auto _ : state) {
            epoch.north = north += 5.0;
            epoch.east = 412000.0;
            if (rover.manager.StoreAutoEpoch(epoch) != 1)
                state.SkipWithError("not stored");
        }
        state.counters["points"] = static_cast<double>(store.GetPointCount());
        app.GetZIRRaw()->Close();
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
    }
    std::filesystem::remove_all(Root() + "/VL Projects/Bench");
}
BENCHMARK(BM_AutoRecordInto100kPoints)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The coordinate chain's conversion of a fix (lock, PROJ, area check).
void BM_GeodeticToGridEpsg(benchmark::State& state)
{
    EpsgCoords coords;
    CCoordsServices* previous = CoordsServices::Install(&coords);
    CGPSPosition chain;
    chain.SetupCoordinateSystem(1, 0);
    double latitude = 55.68, n = 0, e = 0, z = 0;
    for (auto _ : state) {
        chain.GeodeticToGrid(latitude += 1e-9, 37.62, 150.0, &n, &e, &z);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
    CoordsServices::Install(previous);
}
BENCHMARK(BM_GeodeticToGridEpsg);

void BM_ProjTransAlone(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* raw = proj_create_crs_to_crs(context, "EPSG:4326", "EPSG:32637", nullptr);
    PJ* transform = proj_normalize_for_visualization(context, raw);
    double latitude = 55.68;
    for (auto _ : state) {
        const PJ_COORD out = proj_trans(transform, PJ_FWD, proj_coord(37.62, latitude += 1e-9, 150.0, 0.0));
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
    proj_destroy(transform);
    proj_destroy(raw);
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjTransAlone);

// The program with its main frame (observation bar shown) and the GNSS
// manager connected to the benchmark's receiver, recording every epoch, in
// a project on UTM zone 37.
struct WindowsRig {
    BenchProgram* program = nullptr;
    CMainFrame* frame = nullptr;
    BenchDriver driver;
};

WindowsRig& Rig()
{
    static WindowsRig* rig = [] {
        auto* r = new WindowsRig;
        r->program = StartBenchProgram("/tmp/vl_bench_gnssmanager_windows");
        CVeltranoApp* app = r->program->app;
        app->m_FirstLoadLanguage = 0;
        app->SetProjectCoordSys(L"EPSG-32637");
        ::setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        auto* doc = new CVeltranoDoc;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        context.m_pCurrentDoc = doc;
        r->frame = new CMainFrame;
        if (!r->frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr,
                              0, &context))
            std::abort();
        app->m_pMainWnd = r->frame;
        vl::ui::test::ProcessEvents();
        ::unsetenv("VELTRANO_EXIT_WHEN_IDLE");
        if (!app->GetG2())
            app->SetG2(new G2);
        G2* g2 = app->GetG2();
        g2->SetNotifyWindow(r->frame->GetSafeHwnd());
        r->driver.SetConfig(g2->GetConfig());
        g2->SetDriver(&r->driver);
        structProfileG2& profile = *g2->GetConfig()->GetActiveProfile();
        profile.PositionUpdateRate = 8;   // 10 Hz: every fix refreshes the screens
        profile.AutoRecord.Mode = 1;
        profile.AutoRecord.Distance = 0.0;
        profile.Tolerances[0] = {.Description = L"bench", .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05, .StdDevVert = 0.1, .CorrectionAge = 30.0};
        if (g2->Connect() != 1)
            std::abort();
        g2->ExecuteCommand(35);
        r->frame->ShowObservationToolbar(1);
        vl::ui::test::ProcessEvents();
        return r;
    }();
    return *rig;
}

// The posted update messages and the queued epochs are handled outside the
// timing (the points go nowhere: no project is open).
void DrainPosted()
{
    vl::ui::test::ProcessEvents();
}

void BM_OnPositionWithBars(benchmark::State& state)
{
    WindowsRig& rig = Rig();
    double latitude = 55.68;
    long n = 0;
    for (auto _ : state) {
        rig.driver.Fix(latitude += 1e-6, 37.62);
        if (++n % 200 == 0) {
            state.PauseTiming();
            DrainPosted();
            state.ResumeTiming();
        }
    }
    DrainPosted();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnPositionWithBars)->Unit(benchmark::kMicrosecond);

void BM_ObservationBarUpdate(benchmark::State& state)
{
    WindowsRig& rig = Rig();
    CObservationToolbar* bar = rig.frame->GetObservationBar();
    const UINT update = CObservationToolbar::GetUpdateMessage();
    double latitude = 55.68;
    for (auto _ : state) {
        state.PauseTiming();
        rig.driver.Fix(latitude += 1e-6, 37.62);
        DrainPosted();
        state.ResumeTiming();
        bar->SendMessage(update, 0, 0);
        bar->UpdateWindow();
    }
}
BENCHMARK(BM_ObservationBarUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
