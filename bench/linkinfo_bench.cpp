// The correction-link information's cycle on the user-interface thread: the
// snapshot copied from the driver, the layout's values formatted and only
// the cells whose text changed rewritten (one value changes a cycle, as the
// age of corrections does). Target: under 1 ms a cycle, for the real-time
// layout with every field and for the longest satellite-service layout.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/vl_bench_linkinfo
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgLinkInfo.h"
#include "UiTestHooks.h"

#include "BenchMain.h"
#include "BenchProgram.h"

#include <benchmark/benchmark.h>

namespace {

class LinkBenchDriver : public G2Base {
public:
    int DefaultAntennaId() override { return 0x7FFFF; }
};

void StartProgramOnce()
{
    static BenchProgram* program = StartBenchProgram("/tmp/vl_bench_linkinfo");
    (void)program;
}

void Cycle(benchmark::State& state, int kind)
{
    StartProgramOnce();
    G2 own;   // the active manager while it lives
    G2* manager = &own;
    LinkBenchDriver driver;
    driver.SetConfig(manager->GetConfig());
    manager->SetDriver(&driver);
    structProfileG2& profile = *manager->GetConfig()->GetActiveProfile();
    profile.Model = 0x00800008;
    profile.OmniSTAR.Mode = 4;
    profile.RTCMTransformation.Enable = 1;
    G2Data& data = driver.GetWorkingData();
    data.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
    data.m_Position.m_Position.m_Latitude = 47.39;
    data.m_Position.m_Position.m_Longitude = 8.54;
    data.m_Correction.m_StationPosition.m_Latitude = 47.42;
    data.m_Correction.m_StationPosition.m_Longitude = 8.49;
    data.m_Correction.m_Format = L"RTCM 3.2";
    data.m_Correction.m_StationId = L"1021";
    driver.CommitPosition(1, 0);
    {
        CGPSDlgLinkInfo dialog;
        dialog.SetTimerStarter([](UINT_PTR, UINT) {});
        dialog.Prepare(kind, 0);
        dialog.CreateModeless();
        dialog.Refresh();
        int second = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++second;
            data.m_Correction.m_Age = second % 10;
            data.m_LBand.m_D4 = second;
            driver.CommitPosition(1, 0);
            state.ResumeTiming();
            dialog.Refresh();
        }
        state.counters["rows"] = dialog.Grid().GetRowCount();
        dialog.CloseModeless();
    }
    manager->SetDriver(nullptr);
    vl::ui::test::ProcessEvents();
    state.SetItemsProcessed(state.iterations());
}

void BM_RealTimeCycle(benchmark::State& state)
{
    Cycle(state, 0x4);
}
BENCHMARK(BM_RealTimeCycle)->Unit(benchmark::kMicrosecond);

void BM_ServiceCycle(benchmark::State& state)
{
    Cycle(state, 0x20);
}
BENCHMARK(BM_ServiceCycle)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
