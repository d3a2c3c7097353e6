// A parcel boundary of 1,000 vertices (lines, every tenth element an arc)
// stored as project points and joined into one figure by the parcels list's
// store, in a new project of the program.
#include "BenchMain.h"
#include "SysMetrics.h"
#include "AlignmentElementsVL.h"
#include "BenchProgram.h"
#include "CgPointsVL.h"
#include "DocView.h"
#include "Figures.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NewProjEngine.h"
#include "ParcelsDlg.h"
#include "ProjectFigures.h"
#include "SvPnts.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kVertices = 1000;

CVeltranoApp* ParcelRig()
{
    static CVeltranoApp* app = [] {
        BenchProgram* program = StartBenchProgram("/tmp/vl_bench_parcel");
        CVeltranoApp* a = program->app;
        a->m_FirstLoadLanguage = 0;
        a->SetExeDir(L"\\Programs\\Veltrano");
        a->m_DataPath = L"\\VL Projects\\";
        ::setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        std::filesystem::create_directories(std::string(std::getenv("VELTRANO_ROOT")) + "/VL Projects");
        a->GetNDCModel()->Init();
        auto* doc = new CVeltranoDoc;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        context.m_pCurrentDoc = doc;
        auto* frame = new CMainFrame;
        if (!frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr, 0,
                           &context))
            std::abort();
        a->m_pMainWnd = frame;
        frame->InitialUpdateFrame(doc, TRUE);
        vl::ui::test::ProcessEvents();
        return a;
    }();
    return app;
}

// A new project for each run, so every run stores into an empty one.
void NewParcelProject(CVeltranoApp* app, int run)
{
    CNewProjEngine engine;
    CString error;
    if (!engine.Init(L"\\VL Projects\\", app->GetUtil(), app->GetJobInfo(), &error))
        std::abort();
    engine.SetProjectName((L"ParcelBench" + std::to_wstring(run)).c_str());
    if (!app->GetProjDoc()->NewProject(&engine))
        std::abort();
}

// A closed boundary round a circle of 2 km, element i from vertex i to
// vertex i + 1; every tenth element an arc about a centre off the chord.
void MakeBoundary(CoordGeomVL& geom)
{
    auto vertex = [](int i) {
        const double a = 2.0 * 3.14159265358979323846 * (i % kVertices) / kVertices;
        return std::pair<double, double>{5000.0 + 2000.0 * std::cos(a), 1000.0 + 2000.0 * std::sin(a)};
    };
    for (int i = 0; i < kVertices; ++i) {
        const auto [n0, e0] = vertex(i);
        const auto [n1, e1] = vertex(i + 1);
        if (i % 10 == 9) {
            auto* curve = new CurveVL(&geom);
            curve->setStart(new PointType(e0, n0, 0.0));
            curve->setEnd(new PointType(e1, n1, 0.0));
            curve->setCenter(new PointType(1000.0, 5000.0, 0.0));
            curve->setRot(2);
            geom.GeomList().push_back(curve);
        } else {
            auto* line = new LineVL(&geom);
            line->setStart(new PointType(e0, n0, 0.0));
            line->setEnd(new PointType(e1, n1, 0.0));
            geom.GeomList().push_back(line);
        }
    }
}

void BM_StoreParcelBoundaryAsFigure(benchmark::State& state)
{
    CVeltranoApp* app = ParcelRig();
    CoordGeomVL geom;
    MakeBoundary(geom);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NewParcelProject(app, run++);
        CSvPnts::ResetComputedPointAnswer();
        state.ResumeTiming();
        const int stored = CParcelsDlg::StoreBoundary(&geom, 0);
        if (stored < kVertices)
            state.SkipWithError("the boundary was not stored whole");
        state.counters["points"] = stored;
        state.counters["nodes"] = ProjectFigures() && ProjectFigures()->GetFigureCount() > 0
                                      ? CFigures::CountNodes(ProjectFigures()->GetFigure(0))
                                      : 0;
    }
}
BENCHMARK(BM_StoreParcelBoundaryAsFigure)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
