// The occupy point and backsight dialog's refresh on a project of 100,000
// points: the setup being made redrawn in the map (station, backsight and
// their line under a map-update suspension, the map updated once at its
// end) and the dialog's fields refilled from the record. Target: under
// 16 ms, one frame of the screen.
//
// Run: build/bench/vl_bench_occupy (its images and templates from
// build/bin/langbase.dll). The project is made on disk in "vl_bench_occupy"
// under $TMPDIR (VL_BENCH_ROOT overrides it) and removed at the end.
#include "BenchMain.h"
#include "BenchPointGrid.h"
#include "CgPointsVL.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OrientateSetupDlg.h"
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

constexpr long kPoints = 100000;

std::string OccupyBenchRoot()
{
    return BenchRoot("vl_bench_occupy");
}

// A driver that reports a link, so that the setup is drawn.
class OccupyLinkedT2 : public T2 {
public:
    int IsConnected() override { return 1; }
};

struct OccupyProject {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;
    NDCModel model;
    NDCView view{&model, "?occupy", "msw", nullptr};
    std::unique_ptr<COrientateSetupDlg> dialog;

    OccupyProject()
    {
        app.m_AlphaNumericIds = 1;
        app.SetPnts(&store);
        app.CreateManagers();
        app.SetT2(new OccupyLinkedT2);
        app.SetInstrumentType(2);
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(L"\\VL Projects\\Bench\\Bench.dbf") != 1)
            std::abort();
        FillPointGrid(*points, kPoints);
        store.SetCollection(points.get());
        if (app.GetZIRRaw()->SetFile(L"\\VL Projects\\Bench\\Bench.raw", 1) != 1)
            std::abort();
        view.SetWindowSize(640, 480);
        view.Init();
        view.FitCamera(2);
        app.SetNDCView(&view);
        // The record the controller would hand over: station 1, backsight 2.
        structSetupRec record;
        record.m_Orientation.SetStationPoint(CString(L"1"));
        record.m_Orientation.SetBacksightPoint(CString(L"2"));
        record.m_Orientation.m_InstrumentHeight = 1.5;
        record.m_Orientation.m_HeightSet = 1;
        dialog = std::make_unique<COrientateSetupDlg>();
        dialog->SetSetupRecord(record);
        dialog->ShowModeless(1);
    }
    ~OccupyProject()
    {
        dialog->CloseModeless();
        dialog.reset();
        app.SetNDCView(nullptr);
        app.GetZIRRaw()->Close();
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(OccupyBenchRoot() + "/VL Projects/Bench");
    }
};

// Ended by main before it returns (BenchMain.h).
std::unique_ptr<OccupyProject> g_OccupyProject;

OccupyProject& Project()
{
    if (!g_OccupyProject)
        g_OccupyProject = [] {
            PrepareBenchFolder(OccupyBenchRoot());
            return std::make_unique<OccupyProject>();
        }();
    return *g_OccupyProject;
}

void BM_OccupyDialogRefresh(benchmark::State& state)
{
    OccupyProject& p = Project();
    for (auto _ : state)
        p.dialog->UpdateDisplay();
    state.counters["points"] = static_cast<double>(p.store.GetPointCount());
}
BENCHMARK(BM_OccupyDialogRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] { g_OccupyProject.reset(); });
}
