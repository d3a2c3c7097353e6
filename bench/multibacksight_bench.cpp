// The multiple-backsight dialog in its results phase with 50 backsights: a
// tap on a row's Use box (the mean, the residuals, the grid refilled and
// painted) must fit in one 16 ms frame.
#include "DlgMultiBacksight.h"

#include "App.h"
#include "CgPoint.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr int kBacksights = 50;

BenchProgram& Rig()
{
    static BenchProgram* rig = StartBenchProgram("/tmp/vl_bench_multibacksight");
    return *rig;
}

void BM_UseCheckTap(benchmark::State& state)
{
    Rig();
    CDlgMultiBacksight dialog;
    dialog.ShowModeless(1, CDlgMultiBacksight::kEntryState);
    dialog.m_MultiBacksight.m_Station = Pnt(L"1", 1000.0, 1000.0, 0.0);
    for (int i = 0; i < kBacksights; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kBacksights;
        const double d = 20.0 + 3.0 * i;
        CgPoint point(std::to_wstring(100 + i).c_str(), 1000.0 + d * std::sin(a), 1000.0 + d * std::cos(a), 0.0, L"");
        dialog.OnPointPicked(CDlgMultiBacksight::kPickedPoint, &point);
        Shot shot;
        shot.m_HzAngle = std::fmod(a * 180.0 / std::numbers::pi - 30.0 + 360.0 + 0.001 * (i % 7), 360.0);
        shot.m_VAngle = 90.0;
        shot.m_SlopeDist = d;
        dialog.m_BacksightObs.push_back(shot);
    }
    dialog.ShowModeless(1, CDlgMultiBacksight::kResultState);
    dialog.UpdatePhase();
    vl::ui::test::ProcessEvents();
    CGridCtrl& grid = dialog.GetGrid();
    CRect cell;
    grid.GetCellRect(2, 1, &cell);
    for (auto _ : state) {
        vl::ui::test::Tap(&grid, cell.CenterPoint());
        dialog.UpdateWindow();
    }
    state.SetLabel(std::to_string(grid.GetRowCount() - 1) + " backsights");
    dialog.DestroyWindow();
}
BENCHMARK(BM_UseCheckTap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
