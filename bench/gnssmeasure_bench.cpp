// The GNSS point measurement's per-fix work: the hand-over on the driver's
// thread (the snapshot copied under the data mutex and the message posted;
// target under 50 us a fix) and the update step on the user-interface
// thread (the occupation statistics, the quality values and their colours,
// texts rewritten only when they changed; target under 1 ms a fix).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/vl_bench_gnssmeasure
#include "CoordsServices.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSMeasureDlg.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include "BenchMain.h"
#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class MeasureBenchDriver : public G2Base {
public:
    int Connect() override { return 1; }
    int IsLinkAlive() override { return 1; }
};

int BenchGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

// A fix one second after the last.
void NextFix(G2Data& data, int second)
{
    G2DataPosition& p = data.m_Position;
    p.m_Position.m_Latitude = 55.68 + second * 1e-9;
    p.m_Position.m_Longitude = 37.62;
    p.m_Position.m_Height = 150.0;
    p.m_Position.m_SigmaLatitude = p.m_Position.m_SigmaLongitude = 0.01;
    p.m_Position.m_SigmaHeight = 0.02;
    p.m_SolutionType = G2_SOLUTION_FIXED;
    COleDateTime time(2026, 12, 16, 8, 0, 0);
    time.m_dt += second / 86400.0;
    p.SetTime(time, 2);
    data.m_Satellites.m_UsedCount = 14;
    data.m_Satellites.m_Pdop = 1.3;
}

// A measuring dialog open on a connected rover whose occupation never
// completes (a million epochs wanted).
struct OpenMeasurement {
    G2 manager;
    MeasureBenchDriver driver;
    CGPSMeasureDlg dialog{&manager};
    OpenMeasurement()
    {
        driver.SetConfig(manager.GetConfig());
        manager.SetDriver(&driver);
        manager.GetPosition()->m_Converter = BenchGrid;
        structProfileG2& profile = *manager.GetConfig()->GetActiveProfile();
        profile.PositionUpdateRate = 1;
        profile.Tolerances[0] = {.Description = L"bench", .RealTime = 1, .Observations = 1000000,
                                 .Solution = G2_SOLUTION_FLOAT, .SVComputed = 5, .PDOP = 6.0, .StdDevHorz = 0.05,
                                 .StdDevVert = 0.1, .CorrectionAge = 30.0};
        profile.Selected_Tolerance = 0;
        if (manager.Connect() != 1)
            std::abort();
        dialog.Prepare(16);
        dialog.CreateModeless();
    }
    ~OpenMeasurement()
    {
        manager.m_MeasureDialogFeed = 0;
        dialog.CloseModeless();
        manager.Disconnect(0, 0);
        manager.SetDriver(nullptr);
        driver.StopThreads();
    }
};

// The program, made once for the whole run.
void StartProgramOnce()
{
    static BenchProgram* program = StartBenchProgram("/tmp/vl_bench_gnssmeasure");
    (void)program;
}

void BM_PositionHandOver(benchmark::State& state)
{
    StartProgramOnce();
    OpenMeasurement open;
    G2Data fix;
    int second = 0;
    for (auto _ : state) {
        NextFix(fix, ++second);
        open.dialog.OnPositionData(fix, 1, 0);
        if (second % 500 == 0) {
            state.PauseTiming();
            vl::ui::test::ProcessEvents();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PositionHandOver)->Unit(benchmark::kMicrosecond);

void BM_UpdateStep(benchmark::State& state)
{
    StartProgramOnce();
    OpenMeasurement open;
    G2Data fix;
    int second = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NextFix(fix, ++second);
        open.dialog.OnPositionData(fix, 0, 0);
        state.ResumeTiming();
        open.dialog.OnMeasureMessage(1, 0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateStep)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
