// The modem and network page answering a change on a 640x480 screen, for a
// modem link on a model that offers every mode and capability (all 28
// endpoint items and the SIM settings built):
// - a change of the operating mode: the mode stored, the visibility
//   applied, the tree laid out again and the page painted offscreen;
// - a rebuild of the whole tree with the same layout and paint.
// Target: each under 16 ms (one frame).
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_modempage
#include "PageGPSCfgMod.h"

#include "App.h"
#include "GPSConfig.h"
#include "OptionTreeItems.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

namespace {

BenchProgram& Rig()
{
    static BenchProgram* rig = StartBenchProgram("/tmp/vl_bench_modempage");
    return *rig;
}

void SetUpProfile(CGPSConfig& config)
{
    structProfileG2& p = *config.GetActiveProfile();
    p.Mode = 16;
    p.Correction.Mode = CPageGPSCfgMod::LINK_MODEM;
    p.Mobile.Model = 2;
    p.Mobile.Mode = 8192;
    config.ChangeActiveModel([](GNSSModelRecord& m) {
        m.ModelId = 0x100004;
        m.MobileModes = 0x3FFE;
        m.MobileCaps = 0xFFE;
        m.MobileAntennaExt = 1;
    });
}

// Paints the page and its tree as the screen would show them now.
void Paint(CPageGPSCfgMod& page)
{
    vl::ui::test::ProcessEvents();
    page.UpdateWindow();
    page.Tree().GetListWnd()->UpdateWindow();
}

void BM_ModeChange(benchmark::State& state)
{
    Rig();
    vl::ui::SetScreenSize(640, 480);
    CGPSConfig config;
    SetUpProfile(config);
    CPageGPSCfgMod page(&config);
    page.ShowModeless(1);
    Paint(page);
    auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(CPageGPSCfgMod::MODE));
    if (!list || list->GetCount() < 2) {
        state.SkipWithError("the page built no mode list");
        return;
    }
    int entry = 0;
    for (auto _ : state) {
        entry = (entry + 1) % list->GetCount();
        list->SetCurSel(entry);
        list->CommitChanges();
        Paint(page);
    }
    state.SetLabel(std::to_string(list->GetCount()) + " modes");
    page.CloseModeless();
    vl::ui::SetScreenSize(480, 640);
}
BENCHMARK(BM_ModeChange)->Unit(benchmark::kMillisecond);

void BM_Rebuild(benchmark::State& state)
{
    Rig();
    vl::ui::SetScreenSize(640, 480);
    CGPSConfig config;
    SetUpProfile(config);
    CPageGPSCfgMod page(&config);
    page.ShowModeless(1);
    Paint(page);
    for (auto _ : state) {
        page.BuildTree();
        Paint(page);
    }
    page.CloseModeless();
    vl::ui::SetScreenSize(480, 640);
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
