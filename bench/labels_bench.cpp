// A map frame with point labels: 100,000 project points over a 10 km square,
// drawn into a 640 x 480 offscreen picture and labelled (names, codes and
// elevations, decluttering on), with about 1,000 points in view (crowded: the
// check leaves the labels out) and with about 200 (every one labelled). The
// label pass alone is measured with 100, 1,000 and 10,000 points in view, to
// show that its cost follows the points in view, not the project's.
//
// Run: build/bench/vl_bench_labels
#include "CgPointsVL.h"
#include "HBaseView.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointLabels.h"

#include "BenchMain.h"
#include "Dc.h"
#include "Gdi.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

class BenchApp : public CVLBaseApp {
public:
    NDCModel* GetNDCModel() override { return &m_Scene; }
    NDCModel m_Scene;
};

BenchApp& App()
{
    static BenchApp* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* a = new BenchApp;
        a->m_Scene.Init();
        a->m_Scene.SetOrigin(HPoint{});
        return a;
    }();
    return *app;
}

constexpr double kExtent = 10000.0;
constexpr int kPoints = 100000;
constexpr int kWidth = 640, kHeight = 480;

// The map view drawing into the offscreen picture.
class BenchCanvas : public PointLabelCanvas {
public:
    BenchCanvas(NDCView& view, CDC& dc) : m_View(view), m_Dc(dc) {}
    bool IsReady() override { return true; }
    CDC* TakeDC() override { return &m_Dc; }
    void ReleaseDC(CDC*) override {}
    CRect GetClientRect() override { return CRect(0, 0, kWidth, kHeight); }
    int GetProjMode() override { return m_View.GetProjMode(); }
    HPoint WindowToWorld(const HPoint& w) override { return m_View.WindowToWorld(w); }
    HPoint WorldToPixel(const HPoint& world) override
    {
        HPoint out;
        m_View.WorldToPixel(world, out.x, out.y);
        return out;
    }
    HPoint GetSceneOrigin() override { return App().m_Scene.GetOrigin(); }
    CString FormatElevation(double z) override
    {
        CString t;
        t.Format(L"%.3f", z);
        return t;
    }

private:
    NDCView& m_View;
    CDC& m_Dc;
};

struct Survey {
    Survey()
    {
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Job1");
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> coord(0.0, kExtent), height(90.0, 120.0);
        for (int i = 0; i < kPoints; ++i) {
            auto p = std::make_unique<CgPoint>(std::to_wstring(i + 1).c_str(), coord(rng), coord(rng), height(rng));
            p->setCode(i % 3 == 0 ? L"TREE" : L"FENCE");
            points->AddPoint(std::move(p));
        }
        view.SetWindowSize(kWidth, kHeight);
        view.Init();
        canvasDc.CreateCompatibleDC(nullptr);
        canvas.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        canvasDc.SelectObject(&canvas);
        context.canvas = &labelCanvas;
        context.settings.labelId = context.settings.labelDesc = context.settings.labelElev = 1;
        context.noCode = L"NOCODE";
        context.tapForCode = L"Tap for a code";
    }
    // A view of about `visible` points around the middle of the survey.
    void ShowAbout(int visible)
    {
        const double area = kExtent * kExtent * visible / kPoints;
        const double w = std::sqrt(area * kWidth / kHeight), h = area / w;
        // The view's coordinates are the scene's: relative to its origin.
        const HPoint origin = App().m_Scene.GetOrigin();
        const double cx = kExtent / 2 - origin.x, cy = kExtent / 2 - origin.y;
        view.SetCameraExtents(cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2, 0.0, 1);
    }
    int Frame(bool scene)
    {
        if (scene)
            view.Render(&canvasDc, CRect(0, 0, kWidth, kHeight));
        return points->DrawLabels(context, 1, 1);
    }

    LXDocVL doc;
    CgPointsVL* points = nullptr;
    NDCView view{&App().m_Scene, "?bench", "msw", nullptr};
    CDC canvasDc;
    CBitmap canvas;
    BenchCanvas labelCanvas{view, canvasDc};
    PointLabelContext context;
};

Survey& TheSurvey()
{
    App();
    static Survey* s = new Survey;
    return *s;
}

void BM_MapFrameWithLabels(benchmark::State& state)
{
    Survey& s = TheSurvey();
    s.ShowAbout(static_cast<int>(state.range(0)));
    int labels = 0;
    for (auto _ : state)
        labels = s.Frame(true);
    state.counters["labels"] = labels;
    state.counters["counted"] = GetPointLabelCount();
}
BENCHMARK(BM_MapFrameWithLabels)->Arg(1000)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LabelPassOnly(benchmark::State& state)
{
    Survey& s = TheSurvey();
    s.ShowAbout(static_cast<int>(state.range(0)));
    s.context.settings.labelLod = 0;   // every point in view is labelled
    int labels = 0;
    for (auto _ : state)
        labels = s.Frame(false);
    s.context.settings.labelLod = 1;
    state.counters["labels"] = labels;
}
BENCHMARK(BM_LabelPassOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
