// A drawing-bar Store in a project of 100,000 points: an arc step from the
// current point (the 1 mm look-up for a stored point at the centre and at the
// end, the two point stores, the figure extended by a centre and an end
// node, the "OB" record), beside two plain point stores
// (CSvPnts::StorePoint) of the same kind, timed one step at a time.
//
// Counters (milliseconds, means per step): "step" the whole Store, "points"
// the two plain stores, "beside" their difference: what the bar adds to the
// point store's own time. Target: "beside" under 5 ms.
//
// Run: build/bench/vl_bench_drawbar. The project is made in
// "vl_bench_drawbar" under /tmp (VL_BENCH_ROOT overrides).
#include "SysMetrics.h"
#include "BenchMain.h"
#include "BenchProjectFrame.h"
#include "CgPointsVL.h"
#include "Cogo.h"
#include "DrawToolbar.h"
#include "DocView.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NewProjEngine.h"
#include "SvPnts.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kProjectPoints = 100000;

struct DrawRig {
    BenchProgram* program = nullptr;
    CMainFrame* frame = nullptr;
    CDrawToolbar* bar = nullptr;
};

DrawRig& Rig()
{
    static DrawRig* rig = [] {
        auto* r = new DrawRig;
        const BenchProjectFrame made = StartBenchProjectFrame("/tmp/vl_bench_drawbar", L"DrawBench");
        r->program = made.program;
        r->frame = made.frame;
        CVeltranoApp* app = made.program->app;
        CSvPnts* store = app->GetPnts();
        // A grid of points 2 m apart, written without a sync per point.
        store->GetCollection()->SetFlush(0);
        for (int i = 0; i < kProjectPoints; ++i) {
            const std::wstring id = L"G" + std::to_wstring(i + 1);
            Pnt p(id.c_str(), 500000.0 + (i % 316) * 2.0, 4000000.0 + (i / 316) * 2.0, 100.0);
            if (store->StorePoint(p, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr) != 1)
                std::abort();
        }
        store->GetCollection()->SetFlush(1);
        // The bar draws arcs of 3 m radius and 30 degrees from a point west
        // of the grid, turning each way in turn.
        Pnt start(L"D1", 499000.0, 4000000.0, 100.0);
        if (store->StorePoint(start, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr) != 1)
            std::abort();
        r->frame->ShowDrawToolbar(1, store->LookupPoint(L"D1"));
        r->bar = dynamic_cast<CDrawToolbar*>(r->frame->GetCreatedBarByTemplate(CDrawToolbar::IDD));
        if (!r->bar)
            std::abort();
        r->bar->SetDrawMode(1);
        r->bar->SetCurveKind(0);
        vl::ui::test::ProcessEvents();
        return r;
    }();
    return *rig;
}

void BM_DrawBarArcStore(benchmark::State& state)
{
    DrawRig& rig = Rig();
    CVeltranoApp* app = rig.program->app;
    CSvPnts* store = app->GetPnts();
    // The radius and delta go in as a person types them.
    auto type = [&](UINT id, const wchar_t* text) {
        CWnd* field = rig.bar->GetDlgItem(static_cast<int>(id));
        field->SetWindowText(text);
        rig.bar->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0x200),
                             reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
    };
    type(CDrawToolbar::IDC_RADIUS, L"3");
    type(CDrawToolbar::IDC_CURVE_VALUE, L"30");
    double stepMs = 0.0, pointsMs = 0.0;
    long plain = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rig.bar->Store();
        const auto t1 = std::chrono::steady_clock::now();
        // Two plain stores of the same kind, away from everything.
        for (int k = 0; k < 2; ++k) {
            const std::wstring id = L"X" + std::to_wstring(++plain);
            Pnt p(id.c_str(), 498000.0 + plain * 0.01, 4001000.0, 100.0);
            store->StorePoint(p, 0, 1, crds_roleEntered(), crds_dtmNull(), 0, 0, 0, 0, 1, 0, L"");
        }
        const auto t2 = std::chrono::steady_clock::now();
        const double step = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double points = std::chrono::duration<double, std::milli>(t2 - t1).count();
        stepMs += step;
        pointsMs += points;
        state.SetIterationTime((step + points) / 1000.0);
        if (rig.bar->GetUndoCount() == 0 || rig.bar->GetLastUndo()->kind != 1)
            state.SkipWithError("the step was not stored as an arc of two new points");
        state.PauseTiming();
        vl::ui::test::ProcessEvents();
        // The next arc turns the other way: the steps snake forward, so no
        // end or centre meets an earlier one (which would ask to reuse it).
        const UINT sense = rig.bar->GetRotation() == 0 ? CDrawToolbar::IDC_COUNTER_CLOCKWISE : CDrawToolbar::IDC_CLOCKWISE;
        CWnd* button = rig.bar->GetDlgItem(static_cast<int>(sense));
        rig.bar->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(sense), BN_CLICKED),
                             reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["step"] = stepMs / n;
    state.counters["points"] = pointsMs / n;
    state.counters["beside"] = (stepMs - pointsMs) / n;
}
BENCHMARK(BM_DrawBarArcStore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

// The report's own line once the benchmarks have run; then every window
// left open ends before the interface layer does.
int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] {
        std::printf("target: \"beside\" (what the bar adds to the two point stores) under 5 ms\n");
    });
}
