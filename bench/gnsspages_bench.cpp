// The GNSS profile pages' answer to one change, which must fit in a frame
// (16 ms) at 640x480:
// - the tolerance set page: the real-time check box cleared and set again
//   (its children collapse and come back), the tree rebuilt, laid out and
//   painted offscreen;
// - the radio modem dialog: the tree of a 0x80000 radio with 20 + 10
//   channels and their 30 frequency edits, and of a radio with 60 channels
//   and every option list, rebuilt, its dependent items applied and
//   painted offscreen.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_gnsspages
#include "App.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgRadio.h"
#include "GnssServices.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "PageGPSCfgTol.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The wait dialog of an operation: waits until the worker ends it.
class BenchWait : public CGnssServices {
public:
    // Clears the flag left by the previous operation, so the next RunWaitDialog cannot return on
    // an old finish. m_failed needs no reset, as EndWaitWithError writes it before it sets
    // m_ended.
    void BeginWaitOperation() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ended = false;
    }
    // Blocks the calling thread until EndWaitWithError has run on another one, then returns 1 for
    // success and 0 for failure. The predicate covers a worker that ends before the wait starts,
    // as well as spurious wake-ups.
    int RunWaitDialog(LPCTSTR, LPCTSTR, int) override
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_wake.wait(guard, [this] { return m_ended; });
        return m_failed ? 0 : 1;
    }
    void EndWaitWithError(LPCTSTR text) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Null or empty text counts as success; any other text makes RunWaitDialog return 0.
            m_failed = text && *text;
            m_ended = true;
        }
        // Notified after the inner block has released the lock, so the woken thread does not at
        // once block on it.
        m_wake.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_ended = false;
    bool m_failed = false;
};

// A radio read that fills the record as a large radio would.
class BenchRadioDriver : public G2Base {
public:
    // Only mode 3 fills the radio record, without any port; every other mode reports success and
    // leaves the record alone.
    int SetupDataLink(int mode, int, const int*) override
    {
        if (mode != 3)
            return 1;
        G2DataRadioConfig& rc = GetRadioConfig();
        rc.Reset();
        // Both channel lists are emptied after the reset, so they hold exactly the entries added
        // below.
        rc.m_Channels.RemoveAll();
        rc.m_SecondChannels.RemoveAll();
        rc.SetTitle(L"Radio");
        rc.SetModel(L"Model", L"Bench radio");
        const int first = family == 0x80000 ? 20 : 60;
        for (int n = 1; n <= first; ++n) {
            CString name;
            // The name shows MHz while AddChannel gets the value times 1e6: n = 1 gives "01 -
            // 430.0125 MHz" and 430012500.
            name.Format(L"%02d - %.4f MHz", n, 430.0 + n * 0.0125);
            rc.AddChannel(n, name, (430.0 + n * 0.0125) * 1e6, 1);
        }
        // The family is tested in the loop condition, so a radio other than 0x80000 gets no second
        // channels.
        for (int n = 1; family == 0x80000 && n <= 10; ++n) {
            CString name;
            name.Format(L"B%02d", n);
            rc.AddSecondChannel(n, name, (450.0 + n * 0.0125) * 1e6, 1);
        }
        // Comes after the loops, when channel 1 is in the list.
        rc.SelectChannel(1);
        // Each of these lists gets eight entries, "Value 1" to "Value 8", for either family.
        for (auto* list : {&rc.m_Protocols, &rc.m_ChannelSpacings, &rc.m_Powers, &rc.m_LinkRates, &rc.m_Modulations,
                           &rc.m_NetworkIds, &rc.m_HoppingRegions, &rc.m_Sensitivities})
            for (int v = 1; v <= 8; ++v) {
                CString name;
                name.Format(L"Value %d", v);
                G2DataRadioConfig::AddValue(*list, v, name);
            }
        rc.m_FecValid = rc.m_ScramblerValid = 1;
        return 1;
    }
    int family = 0x80000;
};

struct PagesRig {
    std::unique_ptr<vl::res::ResourceLibrary> base;
    std::unique_ptr<CVLBaseApp> app;
    std::unique_ptr<G2> g2;
    BenchWait wait;
};

PagesRig& Rig()
{
    // Built on the first call and never deleted, so the application, the library and the wait
    // object outlive every benchmark and are not torn down at exit. Both benchmarks share its G2
    // and configuration, so what one changes there the other sees.
    static PagesRig* rig = [] {
        const char* env = std::getenv("VELTRANO_ROOT");
        // A root given in the environment wins; the chosen one is written back below, before the
        // application is constructed, so later readers of the variable find the same folder.
        const std::string root = env ? env : "/tmp/vl_bench_gnsspages";
        std::filesystem::create_directories(root);
        ::setenv("VELTRANO_ROOT", root.c_str(), 1);
        auto* r = new PagesRig;
        std::wstring error;
        r->base = vl::res::ResourceLibrary::LoadHost(std::string(VL_BINARY_DIR_PATH) + "/bin/langbase.dll", &error);
        // Passes a plain pointer; the rig keeps ownership of the library.
        vl::res::SetBase(r->base.get());
        r->app = std::make_unique<CVLBaseApp>();
        r->g2 = std::make_unique<G2>();
        GnssServices::Install(&r->wait);
        return r;
    }();
    return *rig;
}

void BM_TolerancePageChange(benchmark::State& state)
{
    PagesRig& rig = Rig();
    vl::ui::SetScreenSize(640, 480);
    CGPSConfig* config = rig.g2->GetConfig();
    config->ChangeActiveModel([](GNSSModelRecord& m) {
        m.ElevationMaskOption = 1;
        m.LogFormats = 1;
        m.PostProcessOption = 1;
        m.SolutionTypes = 0x7FFFC;
    });
    config->GetActiveProfile()->Tolerances[0].PostProcess = 1;
    CPageGPSCfgTol page;
    page.SetConfig(config);
    page.SetIndex(0);
    // The loop dereferences realTime without a check, so a page lacking that item has to stop
    // here.
    if (!page.CreateModeless() || !page.GetItems().realTime) {
        state.SkipWithError("the tolerance page did not open");
        return;
    }
    // Goes 0, 1, 0, 1 over the passes, so each pass asks for the opposite of the one before.
    int state01 = 0;
    for (auto _ : state) {
        // The item is fetched through GetItems() each time and not kept in a variable, because
        // BuildTree() runs between passes.
        page.GetItems().realTime->SetCheck(state01);
        page.GetItems().realTime->Activate();
        page.GetItems().realTime->CommitChanges();
        page.BuildTree();
        page.Tree()->LayoutItems();
        benchmark::DoNotOptimize(vl::ui::test::ScreenPicture(&page).pixels.size());
        state01 = 1 - state01;
    }
    page.CloseModeless();
}
BENCHMARK(BM_TolerancePageChange)->Unit(benchmark::kMillisecond);

void BM_RadioDialogRebuild(benchmark::State& state)
{
    PagesRig& rig = Rig();
    vl::ui::SetScreenSize(640, 480);
    BenchRadioDriver driver;
    // Argument 0 selects the radio with 20 + 10 channels, argument 1 the one with 60.
    driver.family = state.range(0) == 0 ? 0x80000 : 0x2000000;
    driver.SetConfig(rig.g2->GetConfig());
    rig.g2->SetDriver(&driver);
    // Must equal the driver's family, so that the profile and the record describe the same radio.
    rig.g2->GetConfig()->GetActiveProfile()->Radio.Model = driver.family;
    {
        // The inner block destroys the dialog before the driver it may have used is joined and
        // detached.
        CGPSDlgRadio dialog;
        if (!dialog.CreateModeless() || !dialog.GetItems().settings) {
            // No return here, unlike the tolerance benchmark: the dialog must still be closed, the
            // worker joined and the driver detached.
            state.SkipWithError("the radio dialog did not open");
        } else {
            for (auto _ : state) {
                dialog.BuildTree();
                dialog.Tree()->LayoutItems();
                benchmark::DoNotOptimize(vl::ui::test::ScreenPicture(&dialog).pixels.size());
            }
            // Entries may be null, so only real edits are counted; the label shows whether the
            // intended tree was measured.
            int edits = 0;
            for (auto* e : dialog.GetItems().firstFrequencies)
                edits += e ? 1 : 0;
            for (auto* e : dialog.GetItems().secondFrequencies)
                edits += e ? 1 : 0;
            state.SetLabel(std::to_string(edits) + " frequency edits");
        }
        dialog.CloseModeless();
    }
    // The driver is a local object while the rig's G2 lives on, so its worker must finish and G2
    // must drop the pointer before this function returns.
    driver.JoinWorker();
    rig.g2->SetDriver(nullptr);
}
BENCHMARK(BM_RadioDialogRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes first because the benchmarks create windows.
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
