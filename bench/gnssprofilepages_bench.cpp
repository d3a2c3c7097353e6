// The GNSS model and communication page answering a change of make at
// 640x480, with the whole receiver catalogue: the make and model lists
// refilled (every catalogue row looked at), the rows shown or hidden, the
// port row laid out and the page painted offscreen. Each step alternates
// between two makes, so that every step changes the model. Target: under
// 16 ms (one frame).
//
// Run: build/bench/vl_bench_gnssprofilepages. Works in
// /tmp/vl_bench_gnssprofilepages (or VL_BENCH_ROOT).
#include "App.h"
#include "ControlsList.h"
#include "GNSSModels.h"
#include "GPSConfig.h"
#include "PageGPSCfgSen.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

BenchProgram& Rig()
{
    static BenchProgram* rig = [] {
        BenchProgram* program = StartBenchProgram("/tmp/vl_bench_gnssprofilepages");
        program->app->SetScreenSize(640, 480);
        vl::ui::SetScreenSize(640, 480);
        return program;
    }();
    return *rig;
}

void ChooseMake(CWnd* page, long make)
{
    auto* combo = dynamic_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgSen::IDC_MAKE));
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<long>(combo->GetItemData(i)) == make) {
            combo->SetCurSel(i);
            break;
        }
    page->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(CPageGPSCfgSen::IDC_MAKE), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    page->Invalidate();
    vl::ui::test::ProcessEvents();
}

void BM_ModelPageChangeOfMake(benchmark::State& state)
{
    Rig();
    CGPSConfig config;
    config.GetActiveProfile()->Mode = CGPSConfig::kKindRover;
    std::size_t rows = 0;
    {
        std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
        rows = ReceiverCatalogue::Program().Models().size();
    }
    const long makes[2] = {0x00800000, 0x00100000};
    int steps = 0;
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        for (auto _ : state)
            ChooseMake(w, makes[steps++ % 2]);
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    CPageGPSCfgSen page;
    page.SetConfig(&config);
    page.DoModal();
    if (rows == 0)
        state.SkipWithError("no receiver catalogue in langbase.dll");
    state.SetLabel(std::to_string(rows) + " catalogue rows");
}
BENCHMARK(BM_ModelPageChangeOfMake)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
