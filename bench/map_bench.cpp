// The map at scale: drawing 100,000 points and 10,000 ten-vertex polylines
// into a 640 x 480 offscreen picture, at full extent and zoomed 1000 times
// in; picking among 100,000 markers; inserting 10,000 and 100,000 point
// markers (the larger insert may take at most 12 times the smaller).
//
// Run: build/bench/vl_bench_map
#include "HBaseView.h"
#include "NDCModel.h"
#include "NDCView.h"

#include "BenchMain.h"
#include "Dc.h"
#include "Gdi.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

// Hands out its own scene as the application's NDC model. The survey below draws from a separate
// model of its own, so this one holds none of the measured points or lines.
class BenchApp : public CVLBaseApp {
public:
    NDCModel* GetNDCModel() override { return &m_Scene; }
    NDCModel m_Scene;
};

BenchApp& App()
{
    // The static initialiser runs on the first call only, and the object is never deleted, so no
    // destructor runs at exit. The last argument 0 keeps a QT_QPA_PLATFORM the caller has already
    // set.
    static BenchApp* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new BenchApp;
    }();
    return *app;
}

constexpr double kExtent = 10000.0;

// A survey of 100,000 points and 10,000 polylines of 10 vertices over a
// 10 km square, in a view of 640 x 480 fitted to it.
struct Survey {
    Survey()
    {
        // The fixed seed gives the same layout on each run, so timings can be compared.
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> coord(0.0, kExtent), step(-20.0, 20.0);
        HSegment* points = model.GetModelSegment()->Open("points");
        points->Attributes().markerSymbol = HMarkerSymbol::Plus;
        points->Attributes().markerSize = 7.0;
        points->Attributes().markersSelectable = true;
        for (int i = 0; i < 100000; ++i)
            points->InsertMarker({coord(rng), coord(rng), 0.0});
        HSegment* lines = model.GetModelSegment()->Open("lines");
        for (int i = 0; i < 10000; ++i) {
            std::vector<HPoint> pts;
            HPoint p{coord(rng), coord(rng), 0.0};
            for (int k = 0; k < 10; ++k) {
                // The vertex is stored before the step, so the line starts at its random point and
                // the tenth step goes unused. Nine steps of at most 20 keep a line within 180
                // units along each axis.
                pts.push_back(p);
                p.x += step(rng);
                p.y += step(rng);
            }
            lines->InsertPolyline(std::move(pts));
        }
        view.SetWindowSize(640, 480);
        view.Init();
        view.FitCamera(2);
        // The benchmarks share this view and move its camera, so the fitted one is kept for them
        // to start from.
        full = view.GetCamera();
        canvasDc.CreateCompatibleDC(nullptr);
        canvas.CreateBitmap(640, 480, 1, 32, nullptr);
        canvasDc.SelectObject(&canvas);
    }
    NDCModel model;
    // The view takes the model's address, so the model is declared, and thus built, before it.
    NDCView view{&model, "?bench", "msw", nullptr};
    HCamera full;
    CDC canvasDc;
    CBitmap canvas;
};

Survey& TheSurvey()
{
    // Sets the platform and creates the application before the survey builds its view.
    App();
    static Survey* s = new Survey;
    return *s;
}

void BM_DrawFullExtent(benchmark::State& state)
{
    Survey& s = TheSurvey();
    s.view.HBaseView::SetCamera(s.full);
    for (auto _ : state)
        s.view.Render(&s.canvasDc, CRect(0, 0, 640, 480));
}
BENCHMARK(BM_DrawFullExtent)->Unit(benchmark::kMillisecond);

void BM_DrawZoomed1000(benchmark::State& state)
{
    Survey& s = TheSurvey();
    HCamera cam = s.full;
    // Width and height shrink by the same factor, which keeps the proportions: a fitted width of
    // 10,000 would become 10.
    cam.width /= 1000.0;
    cam.height /= 1000.0;
    s.view.HBaseView::SetCamera(cam);
    for (auto _ : state)
        s.view.Render(&s.canvasDc, CRect(0, 0, 640, 480));
    s.view.HBaseView::SetCamera(s.full);
}
BENCHMARK(BM_DrawZoomed1000)->Unit(benchmark::kMillisecond);

void BM_PickAmong100000(benchmark::State& state)
{
    Survey& s = TheSurvey();
    s.view.HBaseView::SetCamera(s.full);
    int x = 0;
    for (auto _ : state) {
        // The column runs from 100 to 499 and then wraps, so 400 places along one row are picked
        // in turn.
        benchmark::DoNotOptimize(s.view.PickAt(100 + (x % 400), 240, 15));
        ++x;
    }
}
BENCHMARK(BM_PickAmong100000)->Unit(benchmark::kMicrosecond);

void BM_InsertPointMarkers(benchmark::State& state)
{
    App();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Only the insert loop is timed; building the model and freeing its markers happen with
        // the clock stopped.
        state.PauseTiming();
        auto model = std::make_unique<NDCModel>();
        HSegment* seg = model->GetModelSegment()->Open("points");
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            seg->InsertMarker({i * 0.5, i * 0.25, 0.0});
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertPointMarkers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
