// The electronic bubble: one paint of a 200 x 200 control (a new snapshot,
// the picture composed in the work buffer with bubble, rings, north arrow,
// number and status text, then copied to the window), with the bubble alone
// and with bubble and text side by side. Target: under 1 ms a paint.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_levelctrl
#include "BenchMain.h"
#include "G2Data.h"
#include "G2LevelCtrl.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_BubblePaint(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vl::ui::SetScreenSize(480, 640);
    const int width = static_cast<int>(state.range(0));
    CWnd host;
    host.CreateEx(0, nullptr, L"Bubble", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, 200), nullptr, 0);
    G2LevelCtrl bubble;
    bubble.Create(&host, CRect(0, 0, width, 200), 2729, WS_CHILD | WS_VISIBLE);
    bubble.m_Interactive = 1;
    G2Data data;
    data.m_Position.m_TiltValid = 1;
    data.m_Position.m_AzimuthValid = 1;
    data.m_Position.m_CompassWarnings = 4;
    bubble.SetData(data, 1);
    // The windows are shown (exposed) once the events have run; the first
    // paint makes the buffers.
    vl::ui::test::ProcessEvents();
    bubble.UpdateWindow();
    if (vl::ui::test::ScreenPicture(&bubble).width != width) {
        state.SkipWithError("the bubble is not shown");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 100;
        data.m_Position.m_TiltAngleX = 0.02 * step;
        data.m_Position.m_TiltAngleY = 1.0 - 0.015 * step;
        data.m_Position.m_Azimuth = 3.6 * step;
        bubble.SetData(data, 1);
        bubble.UpdateWindow();
    }
    state.SetLabel(width == 200 ? "200x200 bubble" : "600x200 bubble and text");
    bubble.DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(BM_BubblePaint)->Arg(200)->Arg(600)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
