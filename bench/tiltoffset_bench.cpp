// The tilt offset dialog's answer to a new measurement, which must fit in a
// frame (16 ms) at 480x640: three slots solved by their common chords, the
// texts and controls refreshed, and the plot with its circles, candidate and
// north arrow painted offscreen.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_tiltoffset
#include "BenchProgram.h"
#include "ControlsList.h"
#include "G2Data.h"
#include "GPSDlgTiltOffset.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"
#include "Wnd.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Owns the utility made in CreateSurveyUtility: the destructor deletes it, and a second create
// call keeps the first one. GetUtil's unchecked cast relies on that object being a CSurveyUtility.
class TiltBenchApp : public CVLBaseApp {
public:
    ~TiltBenchApp() override { delete m_pUtil; }
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    CSurveyUtility* GetUtil() override { return static_cast<CSurveyUtility*>(UtilBase()); }
    // The same 480 by 640 that the benchmark passes to SetScreenSize; change them together.
    int GetScreenWidth() const override { return 480; }
    int GetScreenHeight() const override { return 640; }
};

struct TiltRig {
    std::unique_ptr<vl::res::ResourceLibrary> base;
    std::unique_ptr<TiltBenchApp> app;
};

TiltRig& Rig()
{
    static TiltRig* rig = [] {
        auto* r = new TiltRig;
        r->base = StartBenchResources("/tmp/vl_bench_tiltoffset");
        r->app = std::make_unique<TiltBenchApp>();
        r->app->CreateSurveyUtility();
        return r;
    }();
    return *rig;
}

// A slot on a 2 m pole whose tip is at (100, 200).
G2DataStatistics SlotAt(double de, double dn)
{
    G2DataStatistics s;
    s.Clear();
    s.m_EpochCount = 5;
    s.m_GridA.m_X = 100.0 + de;
    s.m_GridA.m_Y = 200.0 + dn;
    s.m_GridA.m_Z = 30.0;
    // Comes before the mean is written, so that the sample of 0 cannot replace the tilt computed
    // next.
    s.AddTiltSample(0.0);
    // The sine of the tilt is the horizontal offset over the 2 m pole: an offset of 1.0 gives
    // asin(0.5), 30 degrees, and 1.2 gives about 36.87. An offset above 2 would yield NaN.
    s.m_TiltMean = std::asin(std::hypot(de, dn) / 2.0) * 180.0 / 3.14159265358979323846;
    return s;
}

void BM_TiltOffsetSolveAndPlot(benchmark::State& state)
{
    Rig();
    vl::ui::SetScreenSize(480, 640);
    CGPSDlgTiltOffset dialog;
    dialog.Show();
    auto* method = static_cast<CComboBox*>(dialog.GetDlgItem(CGPSDlgTiltOffset::IDC_METHOD));
    if (!dialog.GetSafeHwnd() || !method) {
        state.SkipWithError("the tilt offset dialog did not open");
        return;
    }
    // In the Windows API SetCurSel sends no change notification, so the handler is called by hand.
    method->SetCurSel(1);
    dialog.OnMethodChanged();
    // The slots lie 1.0, 1.2 and about 0.92 m from the tip, on different sides and not on one
    // line, so their circles share the point (100, 200) and their common chords cross there.
    const G2DataStatistics slots[3] = {SlotAt(1.0, 0.0), SlotAt(0.0, 1.2), SlotAt(-0.7, -0.6)};
    for (int i = 0; i < 2; ++i) {
        dialog.MeasureSlot(i);
        dialog.AddMeasurement(slots[i], 2.0);
    }
    // Slots 0 and 1 are filled outside the timing; the loop enters only the third measurement, the
    // same one on each pass.
    dialog.MeasureSlot(2);
    for (auto _ : state) {
        dialog.AddMeasurement(slots[2], 2.0);
        CGPSDlgTiltOffset::Solution solution;
        benchmark::DoNotOptimize(dialog.Solve(solution));
        benchmark::DoNotOptimize(vl::ui::test::ScreenPicture(&dialog).pixels.size());
    }
    dialog.CloseModeless();
}
BENCHMARK(BM_TiltOffsetSolveAndPlot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
