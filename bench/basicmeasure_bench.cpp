// The basic measuring screen during 10 Hz tracking:
// - CBasicMeasure::Update on the status thread: both observations copied
//   under the lock and "T2_Measure" posted to the main window. Target:
//   under 10 us.
// - the observer's refresh on the user-interface thread: the five texts
//   formatted and written to the value fields, the entry left as typed,
//   and the window repainted. Target: under 2 ms.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_basicmeasure
#include "BasicMeasure.h"
#include "BasicMeasureDlg.h"

#include "App.h"
#include "InstrumentModel.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2Host.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

BenchProgram& Rig()
{
    static BenchProgram* rig = StartBenchProgram("/tmp/vl_bench_basicmeasure");
    return *rig;
}

// The driver's host with a window to post to.
class WindowHost : public T2Host {
public:
    explicit WindowHost(CWnd* window) : m_Window(window) {}
    CWnd* GetMainWindow() override { return m_Window; }

private:
    CWnd* m_Window;
};

Shot Observation(int i)
{
    Shot shot;
    shot.m_HzAngle = 10.0 + 0.001 * (i % 1000);
    shot.m_VAngle = 91.0;
    shot.m_SlopeDist = 25.0 + 0.001 * (i % 500);
    return shot;
}

void BM_Update(benchmark::State& state)
{
    Rig();
    T2 driver;
    CBasicMeasure holder(&driver);
    CWnd window;
    window.CreateEx(0, L"BasicMeasureTarget", L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    WindowHost host(&window);
    T2Host* previous = SetT2Host(&host);
    int i = 0;
    for (auto _ : state) {
        const Shot shot = Observation(++i);
        holder.Update(shot, shot);
        if (i % 1000 == 0) {
            state.PauseTiming();
            vl::ui::test::ProcessEvents();
            state.ResumeTiming();
        }
    }
    SetT2Host(previous);
    vl::ui::test::ProcessEvents();
    window.DestroyWindow();
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

void BM_ObserverRefresh(benchmark::State& state)
{
    Rig();
    T2 driver;
    CBasicMeasure holder(&driver);
    CBasicMeasureDlg dialog(&holder);
    dialog.ShowModeless(1);
    vl::ui::test::ProcessEvents();
    int i = 0;
    for (auto _ : state) {
        const Shot shot = Observation(++i);
        holder.Update(shot, shot);
        dialog.OnMeasureNotify();
        dialog.UpdateWindow();
    }
    dialog.DestroyWindow();
}
BENCHMARK(BM_ObserverRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
