// The instrument bar on the user-interface thread: one idle pass of its
// update handlers (the framework runs it whenever the program is idle; it
// must not ask the instrument anything), and a layout and paint of the bar at
// either handheld screen size.
#include "CgPoint.h"
#include "App.h"
#include "Frame.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A driver whose link is up and which counts what it is asked to do.
class CountingT2 : public T2 {
public:
    int IsConnected() override { return 1; }
    int Measure(Shot*, int, CProgressWnd*, int*, int) override { return ++m_Requests, 0; }
    int SearchTarget(int, CProgressWnd*, int*, CString*, int) override { return ++m_Requests, 0; }
    int SetLock(int, CProgressWnd*) override { return ++m_Requests, 0; }
    int m_Requests = 0;
};

struct BarRig {
    std::unique_ptr<vl::res::ResourceLibrary> base;
    CVeltranoApp* app = nullptr;
    CountingT2* t2 = nullptr;
    CFrameWnd* frame = nullptr;
    CT2DialogBar* bar = nullptr;

    void MakeBar(int w, int h)
    {
        if (frame)
            frame->DestroyWindow();
        vl::ui::SetScreenSize(w, h);
        frame = new CFrameWnd;
        frame->Create(nullptr, L"Bars", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, w, h));
        bar = new CT2DialogBar;
        bar->CreateBar(frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD);
        bar->InitForInstrument(nullptr);
        frame->RecalcLayout();
        bar->LayoutNow();
    }
};

BarRig& Rig()
{
    static BarRig* rig = [] {
        const char* env = std::getenv("VL_BENCH_ROOT");
        const std::string root = env ? env : "/tmp/vl_bench_t2bar";
        std::filesystem::create_directories(root + "/VL Projects");
        ::setenv("VELTRANO_ROOT", root.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* r = new BarRig;
        std::wstring error;
        r->base = vl::res::ResourceLibrary::LoadHost(std::string(VL_BINARY_DIR_PATH) + "/bin/langbase.dll", &error);
        vl::res::SetBase(r->base.get());
        r->app = new CVeltranoApp;
        r->t2 = new CountingT2;
        r->app->SetT2(r->t2);
        r->app->SetInstrumentType(2);
        COrientate* orientation = r->app->GetTraverseCtrl()->GetOrientation();
        // The occupied station lives as long as the rig.
        static CgPoint station(L"1", 1000.0, 2000.0, 100.0);
        orientation->SetStationPoint(&station);
        orientation->m_AzimuthSet = orientation->m_HeightSet = orientation->m_ObservationSet = 1;
        r->MakeBar(480, 640);
        return r;
    }();
    return *rig;
}

void BM_IdleUpdatePass(benchmark::State& state)
{
    BarRig& rig = Rig();
    rig.MakeBar(480, 640);
    const int before = rig.t2->m_Requests;
    for (auto _ : state)
        rig.bar->UpdateButtons();
    if (rig.t2->m_Requests != before)
        state.SkipWithError("an idle pass asked the instrument");
}
BENCHMARK(BM_IdleUpdatePass)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndPaint(benchmark::State& state)
{
    BarRig& rig = Rig();
    const bool portrait = state.range(0) == 0;
    rig.MakeBar(portrait ? 480 : 640, portrait ? 640 : 480);
    for (auto _ : state) {
        rig.bar->RequestLayout();
        rig.bar->LayoutNow();
        rig.bar->UpdateWindow();
    }
    state.SetLabel(portrait ? "480x640" : "640x480");
}
BENCHMARK(BM_LayoutAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
