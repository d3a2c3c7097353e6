// The receiver tools on a busy receiver:
// - the console: 80-character lines appended one by one, 100,000 of them;
//   the cost of a line must stay flat (the pane keeps the last 5,000 lines)
//   and under 20 us: the first thousand lines, the first thousand once the
//   pane is full (each also drops the oldest line) and the last thousand;
// - the sky plot of 64 satellites painted at 640x480 (under 2 ms), and of
//   none (the cost of the background copy);
// - the satellite list of 64 satellites refreshed (under 5 ms), with a few
//   signal values changed each time and the unchanged cells left alone.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_rxtools
#include "BenchProgram.h"
#include "App.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSDlgSkyPlot.h"
#include "GPSDlgTerminal.h"
#include "GnssServices.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

// A receiver whose snapshot holds 64 satellites of five systems.
class SkyDriver : public G2Base {
public:
    SkyDriver()
    {
        const int systems[] = {4, 8, 16, 32, 64};
        m_Snapshot.m_Satellites.m_ThirdValue = 1 | 2 | 4;
        for (int i = 0; i < 64; ++i) {
            G2DataSatellite s;
            s.m_Number = i + 1;
            s.m_System = systems[i % 5];
            s.m_Azimuth = (i * 37) % 360;
            s.m_Elevation = (i * 13) % 95 - 4;
            s.m_Used = i % 3 != 0;
            for (int k = 0; k < 3; ++k)
                s.m_Signal[k] = 30.0 + (i + k) % 20;
            m_Snapshot.m_Satellites.AddOrUpdate(s, 0);
        }
        m_EnabledSystems = 4 | 8 | 16 | 32 | 64;
    }
    void Empty() { m_Snapshot.m_Satellites.Reset(); }
    // Changes the signal of a few satellites, as each output does.
    void Tick(int n)
    {
        for (int i = n % 8; i < 64; i += 8)
            m_Snapshot.m_Satellites.GetAt(i)->m_Signal[0] = 30.0 + (n + i) % 20;
    }
};

struct ToolsRig {
    std::unique_ptr<vl::res::ResourceLibrary> base;
    std::unique_ptr<CVLBaseApp> app;
    std::unique_ptr<G2> g2;
    CGnssServices services;
};

ToolsRig& Rig()
{
    static ToolsRig* rig = [] {
        auto* r = new ToolsRig;
        r->base = StartBenchResources("/tmp/vl_bench_rxtools");
        r->app = std::make_unique<CVLBaseApp>();
        r->g2 = std::make_unique<G2>();
        GnssServices::Install(&r->services);
        vl::ui::SetScreenSize(640, 480);
        return r;
    }();
    return *rig;
}

// Runs `body` on an open sky plot whose manager has the 64-satellite
// receiver.
void WithSkyPlot(benchmark::State& state, const std::function<void(CGPSDlgSkyPlot&, SkyDriver&)>& body)
{
    ToolsRig& rig = Rig();
    SkyDriver driver;
    driver.SetConfig(rig.g2->GetConfig());
    rig.g2->SetDriver(&driver);
    {
        CGPSDlgSkyPlot dialog;
        if (!dialog.CreateModeless()) {
            state.SkipWithError("the sky plot did not open");
        } else {
            body(dialog, driver);
            dialog.CloseModeless();
        }
    }
    rig.g2->SetDriver(nullptr);
}

// 100,000 lines in one run; the mean microseconds per line of the first
// and of the last thousand are reported beside the whole.
void BM_ConsoleAppend(benchmark::State& state)
{
    Rig();
    CGPSDlgTerminal console;
    if (!console.CreateModeless()) {
        state.SkipWithError("the console did not open");
        return;
    }
    const CString line(L"#BESTPOSA,COM1,0,72.5,FINESTEERING,2345,123456.000,02000000,SOL_COMPUTED,NARR");
    constexpr int kLines = 100000;
    using Clock = std::chrono::steady_clock;
    double first = 0.0, full = 0.0, last = 0.0;
    for (auto _ : state) {
        console.OnClear();
        for (int i = 0; i < kLines; ++i) {
            const auto start = Clock::now();
            console.AppendLine(line);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (i < 1000)
                first += us;
            else if (i >= CGPSDlgTerminal::kKeptLines && i < CGPSDlgTerminal::kKeptLines + 1000)
                full += us;
            else if (i >= kLines - 1000)
                last += us;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["first_1000_us_per_line"] = first / runs / 1000.0;
    state.counters["first_1000_full_us_per_line"] = full / runs / 1000.0;
    state.counters["last_1000_us_per_line"] = last / runs / 1000.0;
    state.SetItemsProcessed(state.iterations() * kLines);
    console.CloseModeless();
}
BENCHMARK(BM_ConsoleAppend)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SkyPlotPaint(benchmark::State& state)
{
    WithSkyPlot(state, [&](CGPSDlgSkyPlot& dialog, SkyDriver& driver) {
        if (state.range(0) == 0)
            driver.Empty();
        dialog.Refresh();
        for (auto _ : state)
            dialog.DrawPlot(640, 480);
        state.SetLabel(std::to_string(dialog.Data().m_Satellites.GetCount()) + " satellites");
    });
}
BENCHMARK(BM_SkyPlotPaint)->Arg(64)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SatelliteListRefresh(benchmark::State& state)
{
    WithSkyPlot(state, [&](CGPSDlgSkyPlot& dialog, SkyDriver& driver) {
        dialog.OnOK();   // the list page
        int n = 0;
        const int before = dialog.GetCellWrites();
        for (auto _ : state) {
            driver.Tick(++n);
            dialog.Refresh();
        }
        state.counters["cells_written_per_refresh"] =
            static_cast<double>(dialog.GetCellWrites() - before) / static_cast<double>(state.iterations());
    });
}
BENCHMARK(BM_SatelliteListRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
