// The tilt and level dialog's frame, which must fit in 16 ms at 640x480:
// - the bubble page: a timer tick (the driver's snapshot copied and handed
//   to the bubble) and the dialog painted offscreen;
// - the settings page: "Tilt Mode" picked (the enabling rules applied to
//   every item), the tree laid out and the dialog painted offscreen.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_tiltlevel
#include "BenchProgram.h"
#include "App.h"
#include "G2.h"
#include "G2Base.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GPSDlgLevel.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A rover with every tilt setting and calibration.
class BenchTiltDriver : public G2Base {
public:
    int GetTiltModes() override { return 7; }
    int HasLevelCalibration() override { return 1; }
    int HasMagnetometerCalibration() override { return 1; }
    int HasTiltSensor() override { return 1; }
    int HasImu() override { return 1; }
    int UsesMagneticFieldLimit() override { return 1; }
    int GetCalibrationDate(int& y, int& mo, int& d, int& h, int& mi, int& s) override
    {
        y = 2024, mo = 9, d = 14, h = 10, mi = 32, s = 0;
        return 1;
    }
};

// The program with a rover connected: its snapshots keep the tilt.
class BenchRoverApp : public CVLBaseApp {
public:
    int GetInstrumentType() const override { return 4; }
};

// g2 is given the plain address of driver, so the driver has to stay in place while g2 uses it.
// Both live in one heap object that is never moved.
struct TiltRig {
    std::unique_ptr<vl::res::ResourceLibrary> base;
    std::unique_ptr<CVLBaseApp> app;
    std::unique_ptr<G2> g2;
    BenchTiltDriver driver;
};

TiltRig& Rig()
{
    // Built by the first benchmark that runs and shared with the later one. The pointer is never
    // deleted, so none of the rig's destructors run at exit.
    static TiltRig* rig = [] {
        auto* r = new TiltRig;
        r->base = StartBenchResources("/tmp/vl_bench_tiltlevel");
        r->app = std::make_unique<BenchRoverApp>();
        r->g2 = std::make_unique<G2>();
        // The driver is given g2's own configuration, the one whose active profile gets its tilt
        // enabled below.
        r->driver.SetConfig(r->g2->GetConfig());
        r->g2->SetDriver(&r->driver);
        r->g2->GetConfig()->GetActiveProfile()->Tilt.Enable = 1;
        // The dialog's pauses go to an empty function, so no waiting is counted in the frame
        // times.
        SetTiltDialogPause([](DWORD) {});
        return r;
    }();
    return *rig;
}

void BM_BubblePageFrame(benchmark::State& state)
{
    TiltRig& rig = Rig();
    vl::ui::SetScreenSize(640, 480);
    CGPSDlgLevel dialog;
    if (!dialog.CreateModeless() || dialog.GetPage() != CGPSDlgLevel::PAGE_BUBBLE) {
        state.SkipWithError("the bubble page did not open");
        return;
    }
    dialog.ShowWindow(SW_SHOW);
    // With an empty picture the loop would time a paint that draws nothing. The call also gets one
    // paint done before timing starts.
    if (vl::ui::test::ScreenPicture(&dialog).pixels.empty()) {
        state.SkipWithError("the dialog is not shown");
        dialog.CloseModeless();
        return;
    }
    // A reference, so each SetTilt below writes into the driver's working data and not into a
    // copy.
    G2DataPosition& position = rig.driver.GetWorkingData().m_Position;
    int step = 0;
    for (auto _ : state) {
        // Runs 1 to 99 and then 0, so each frame gets a tilt different from the last: step 1 gives
        // 0.02 and 0.985, step 99 gives 1.98 and -0.485, step 0 gives 0 and 1.
        step = (step + 1) % 100;
        position.SetTilt(1, 0.02 * step, 1.0 - 0.015 * step, 1, 0.5);
        rig.driver.CommitPosition(1, 0);
        // The tick handler is called directly, after the commit, so the frame neither waits for a
        // timer nor runs ahead of the new tilt.
        dialog.OnBubbleTick();
        benchmark::DoNotOptimize(vl::ui::test::ScreenPicture(&dialog).pixels.size());
    }
    dialog.CloseModeless();
}
BENCHMARK(BM_BubblePageFrame)->Unit(benchmark::kMillisecond);

void BM_SettingsPageChange(benchmark::State& state)
{
    Rig();
    vl::ui::SetScreenSize(640, 480);
    CGPSDlgLevel dialog;
    if (!dialog.CreateModeless()) {
        state.SkipWithError("the dialog did not open");
        return;
    }
    dialog.ShowWindow(SW_SHOW);
    // Sent as a button click: the high word holds the notification, the low word the control's id.
    // BN_CLICKED is 0, so the value equals the id.
    dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | CGPSDlgLevel::IDC_SETTINGS), 0);
    COptionTreeItemComboBox* mode = dialog.GetItems().mode;
    if (!mode || vl::ui::test::ScreenPicture(&dialog).pixels.empty()) {
        state.SkipWithError("the settings page is not shown");
        dialog.CloseModeless();
        return;
    }
    int pick = 0;
    for (auto _ : state) {
        // Goes 2, 0, 2, 0, so no pass repeats the choice before it.
        pick = pick == 0 ? 2 : 0;
        // Cleared before each pick, so a flag left by the previous pass's commit does not carry
        // over.
        mode->SetCommitted(FALSE);
        mode->SelectByData(pick);
        mode->CommitChanges();
        dialog.Tree()->LayoutItems();
        benchmark::DoNotOptimize(vl::ui::test::ScreenPicture(&dialog).pixels.size());
    }
    dialog.CloseModeless();
}
BENCHMARK(BM_SettingsPageChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The rig and the dialogs are made later, inside the benchmarks, when the application is
    // already initialised.
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
