// A line-mode shot on a project of 100,000 points: the two-line
// intersection page takes the shot (its observed point through the setup),
// refills its grid and selects the next row, and the map gets the line
// points' markers and the dashed construction lines. Target: under 16 ms,
// one frame of the screen.
//
// Run: build/bench/vl_bench_linemodes (its images and templates from
// build/bin/langbase.dll). The project is made on disk in
// "vl_bench_linemodes" under $TMPDIR (VL_BENCH_ROOT overrides it) and
// removed at the end.
#include "BenchMain.h"
#include "BenchPointGrid.h"
#include "CgPointsVL.h"
#include "LineModeDlg.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ResourceLibrary.h"
#include "SvPnts.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr long kLinePoints = 100000;

std::string LineBenchRoot()
{
    return BenchRoot("vl_bench_linemodes");
}

struct LineProject {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;
    NDCModel model;
    NDCView view{&model, "?linemodes", "msw", nullptr};
    std::unique_ptr<CLineIntersectDlg> dialog;

    LineProject()
    {
        app.m_AlphaNumericIds = 1;
        app.SetPnts(&store);
        app.CreateManagers();
        app.SetInstrumentType(2);
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(L"\\VL Projects\\Bench\\Bench.dbf") != 1)
            std::abort();
        FillPointGrid(*points, kLinePoints);
        store.SetCollection(points.get());
        if (app.GetZIRRaw()->SetFile(L"\\VL Projects\\Bench\\Bench.raw", 1) != 1)
            std::abort();
        view.SetWindowSize(640, 480);
        view.Init();
        view.FitCamera(2);
        app.SetNDCView(&view);
        COrientate* setup = app.GetTraverseCtrl()->GetOrientation();
        setup->SetStationPoint(CString(L"1"));
        setup->SetBacksightPoint(CString(L"2"));
        setup->m_BacksightAzimuth = 0.0;
        setup->m_BacksightObs = Shot{0.0, 90.0, 10.0, 1.5};
        setup->m_InstrumentHeight = 1.5;
        setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
        dialog = std::make_unique<CLineIntersectDlg>();
        dialog->SetShot(nullptr, 1);
        dialog->ShowModeless(1);
    }
    ~LineProject()
    {
        dialog->CloseModeless();
        dialog.reset();
        app.SetNDCView(nullptr);
        app.GetZIRRaw()->Close();
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(LineBenchRoot() + "/VL Projects/Bench");
    }
};

// Ended by main before it returns (BenchMain.h).
std::unique_ptr<LineProject> g_LineProject;

LineProject& Project()
{
    if (!g_LineProject)
        g_LineProject = [] {
            PrepareBenchFolder(LineBenchRoot());
            return std::make_unique<LineProject>();
        }();
    return *g_LineProject;
}

void BM_LineModeShotRefill(benchmark::State& state)
{
    LineProject& p = Project();
    const Shot shots[4] = {{30.0, 89.0, 25.0, 1.5}, {60.0, 90.5, 40.0, 1.5}, {300.0, 88.0, 30.0, 1.5},
                           {330.0, 91.0, 45.0, 1.5}};
    int next = 0;
    for (auto _ : state) {
        p.dialog->SetShot(&shots[next], 0);
        p.dialog->FillGrid();
        p.model.ClearMarkers(1);
        p.model.ClearConstructionLines(1);
        p.dialog->DrawLinePoints();
        next = (next + 1) % 4;
    }
    state.counters["points"] = static_cast<double>(p.store.GetPointCount());
}
BENCHMARK(BM_LineModeShotRefill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] { g_LineProject.reset(); });
}
