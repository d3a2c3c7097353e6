// The robotic multi-set: refilling the list in its results phase (100
// points of 40 readings each, every point reduced; target: under one 16 ms
// frame), and the program's work per reading of a run of 20 points in 10
// sets (adding the reading, choosing the next point and face, aiming),
// with a driver that turns without a link (target: under 1 ms).
//
// Run: build/bench/vl_bench_multisetrobotic.
#include "BenchMain.h"
#include "MultiSetRoboticListDlg.h"

#include "SysMetrics.h"
#include "BenchProgram.h"
#include "Cogo.h"
#include "GridCtrl.h"
#include "InstrumentModel.h"
#include "Prompt.h"
#include "T2.h"
#include "TraverseCtrl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

BenchProgram& Rig()
{
    static BenchProgram* rig = StartBenchProgram("/tmp/vl_bench_multisetrobotic");
    return *rig;
}

// Turns without a link and remembers where it points.
class BenchTurnT2 : public T2 {
public:
    int TurnTo(double hz, double v, int, CProgressWnd*, int*) override
    {
        lastHz = hz;
        lastV = v;
        return 1;
    }
    double lastHz = 0.0;
    double lastV = 90.0;
};

void BM_RefillResults(benchmark::State& state)
{
    Rig();
    CMultiSetRoboticListDlg list;
    list.SetBacksightId(L"BS");
    for (int p = 0; p < 100; ++p) {
        const CString id = p == 0 ? CString(L"BS") : CString(std::to_wstring(1000 + p).c_str());
        if (p > 0)
            list.AddPoint(id);
        for (int r = 0; r < 40; ++r) {
            const bool two = r % 2 == 1;
            const double hz = 3.6 * p + 0.0002 * (r % 5);
            const double v = 91.0 + 0.0001 * (r % 3);
            list.AddObservation(id, Shot{two ? hz + 180.0 : hz, two ? 360.0 - v : v, 50.0 + 0.001 * r, 1.5});
        }
    }
    list.ShowModeless();
    list.ShowListPage(1);
    vl::ui::test::ProcessEvents();
    for (auto _ : state) {
        list.FillGrid();
        list.UpdateWindow();
    }
    list.CloseModeless();
}
BENCHMARK(BM_RefillResults)->Unit(benchmark::kMillisecond);

void BM_WorkPerReading(benchmark::State& state)
{
    CVeltranoApp* app = Rig().app;
    auto* driver = new BenchTurnT2;
    driver->GetModelRecord().ModelId = 0x10005;
    driver->GetModelRecord().TurnCommand.Set("T\r\n", 3);
    driver->GetActiveProfile()->Model = 0x10005;
    driver->SetTargetHeight(1.5, 1);
    app->SetT2(driver);
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    COrientate* o = ctrl->GetOrientation();
    o->m_BacksightAzimuth = 0.0;
    o->m_AzimuthSet = 1;
    o->m_InstrumentHeight = 1.5;
    o->m_HeightSet = 1;
    o->m_BacksightObs = Shot{0.0, 90.0, 100.0, 1.5};
    o->m_ObservationSet = 1;
    driver->SetMultiSetMethod(1);
    driver->SetMultiSetSetsInRun(10);
    CMultiSetRoboticListDlg list;
    list.SetBacksightId(L"BS");
    list.AddObservation(L"BS", o->m_BacksightObs);
    for (int p = 1; p < 20; ++p) {
        list.AddPoint(CString(std::to_wstring(p).c_str()));
        // A first reading, left out, gives each point its direction.
        list.AddObservation(CString(std::to_wstring(p).c_str()), Shot{18.0 * p, 90.0, 40.0, 1.5});
        list.GetAt(p)->SetInUse(0, 0);
    }
    list.SetTurnMode(0);
    int readings = 0;
    const std::size_t promptsBefore = CPrompt::Shown().size();
    for (auto _ : state) {
        if (readings % 399 == 0) {
            state.PauseTiming();
            for (int i = 0; i < list.GetCount(); ++i) {
                auto* point = list.GetAt(i);
                point->m_Observations.resize(1);
                point->m_FaceICount = point->m_Observations.front()->m_InUse;
                point->m_FaceIICount = 0;
            }
            list.Start();
            state.ResumeTiming();
        }
        list.OnShot(Shot{driver->lastHz, driver->lastV, 40.0, 1.5});
        ++readings;
    }
    state.counters["refused"] = static_cast<double>(CPrompt::Shown().size() - promptsBefore);
}
BENCHMARK(BM_WorkPerReading)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
