// The instrument dialogs' work on the user-interface thread:
// - one level frame: the background copied into the work buffer, the three
//   bubble sprites combined by AND, the buffer copied to the window's
//   surface, at either handheld screen size. Target: under 2 ms (a frame
//   is 16 ms).
// - one scanning node against the simulator on a pseudo-terminal set to
//   115200 baud: the turn, the measurement of the scene's wall and the
//   store. The terminal carries the bytes at once, so the whole wall time
//   (beyond_line_ms) is what the program and the simulator add beyond the
//   line time; line_ms is the line time of the bytes that crossed (10 bits
//   a byte). Target: under 1 ms (the default 1,891-node grid then adds
//   under 2 s).
// - building the settings option tree of each protocol family. Target:
//   under 20 ms.
//
//   QT_QPA_PLATFORM=offscreen VELTRANO_ROOT=<folder> build/bench/vl_bench_tsdialogs
#include "App.h"
#include "ResourceLibrary.h"
#include "Shot.h"
#include "SimSetup.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2LevelDlg.h"
#include "T2ScanDlg.h"
#include "T2SettingDlg.h"
#include "TargetCollection.h"
#include "TsSim.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kScanCom = 16;
constexpr int kScanBaud = 115200;

struct DialogRig {
    std::unique_ptr<vl::res::ResourceLibrary> base;
    std::unique_ptr<CVLBaseApp> app;
};

DialogRig& Rig()
{
    static DialogRig* rig = [] {
        const char* env = std::getenv("VELTRANO_ROOT");
        const std::string root = env ? env : "/tmp/vl_bench_tsdialogs";
        std::filesystem::create_directories(root);
        ::setenv("VELTRANO_ROOT", root.c_str(), 1);
        auto* r = new DialogRig;
        std::wstring error;
        r->base = vl::res::ResourceLibrary::LoadHost(std::string(VL_BINARY_DIR_PATH) + "/bin/langbase.dll", &error);
        vl::res::SetBase(r->base.get());
        r->app = std::make_unique<CVLBaseApp>();
        return r;
    }();
    return *rig;
}

void BM_LevelFrame(benchmark::State& state)
{
    Rig();
    const bool portrait = state.range(0) == 0;
    vl::ui::SetScreenSize(portrait ? 480 : 640, portrait ? 640 : 480);
    const CHiDpi dpi = CKWDialog::AppScaling();
    CLevelSprites sprites;
    const double unit = 2.0 * dpi.ScaleX(1000) / 1000.0;
    if (!sprites.Load(unit / 2.0, false)) {
        state.SkipWithError("the level's pictures are missing from langbase.dll");
        return;
    }
    // The window's surface the frame goes to.
    CSTScreenBuffer window;
    window.Create(portrait ? 480 : 640, portrait ? 640 : 480);
    sprites.TakeBackground(window.GetDC(), 10, 50);
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + 7) % 90;
        sprites.Compose(window.GetDC(), 10, 50, true, offset - 45, 45 - offset, offset / 2 - 20, 20 - offset / 2,
                        offset > 60, offset < 10, unit);
    }
    state.SetLabel(portrait ? "480x640" : "640x480");
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

class CountingStore : public CT2BarServices {
public:
    int StoreTopoShot(const Shot& shot) override { return shot.m_SlopeDist > 0.0 ? ++stored, 1 : 0; }
    long stored = 0;
};

InstrumentModelRecord ScanRecord()
{
    InstrumentModelRecord r;
    r.ModelId = 0x00010001;
    r.BaudRate = kScanBaud;
    r.FrameMode = 2;
    r.CommandSeparator = '\n';
    r.ReplyTerminators[0] = '\r';
    r.ReplyTimeout = 2;
    r.WakeCommand.Set("%R1Q,5004,5004:\r\n");
    r.TurnCommand.Set("%R1Q,9027,9027:0,0,0,0,0\r\n");
    r.DistanceStartCommand.Set("%R1Q,2008,2008:1,1\r\n");
    r.MeasureCommand.Set("%R1Q,2108,2108:30000,1\r\n");
    r.MeasureTimeout = 10;
    r.ClearCommand.Set("%R1Q,2008,2008:3,1\r\n");
    r.EdmModes[0].Command.Set("%R1Q,2020,2020:3\r\n");
    r.EdmModes[0].IsReflectorless = 1;
    return r;
}

void BM_ScanNode(benchmark::State& state)
{
    Rig();
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    tssim::Scene scene;
    std::string error;
    // A wall 20 m north of the instrument, 40 m wide and 10 m high.
    if (!tssim::ParseScene("station 0 0 100\nwall 20 -20 20 20 95 110\n", scene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sim.SetScene(scene);
    const std::string link = std::string(std::getenv("VELTRANO_ROOT")) + "/scan-tty";
    if (!sim.StartPty(link) || !tssim::MapComPort(kScanCom, link)) {
        state.SkipWithError("simulator terminal");
        return;
    }
    CountingStore store;
    SetT2BarServices(&store);
    T2 driver;
    // The built-in targets a program's settings always hold: a measurement
    // puts the active one on the instrument first.
    CTargetCollection targets;
    targets.BuildDefaults();
    driver.SetTargetCollection(&targets);
    const InstrumentModelRecord record = ScanRecord();
    driver.SetModelTable({record});
    driver.SelectModel(static_cast<int>(record.ModelId), 0);
    driver.GetProfile()->Description = L"Scan";
    driver.GetProfile()->GetPortSetting(0)->Port = kScanCom;
    driver.GetProfile()->GetPortSetting(0)->Baud = kScanBaud;
    driver.GetProfile()->EdmMin = 0.0;
    if (driver.Connect(nullptr, 0) != 1) {
        state.SkipWithError("connect");
        SetT2BarServices(nullptr);
        return;
    }
    const auto nodes = CT2ScanDlg::Nodes(350, 10, 80, 95, 1);
    std::size_t next = 0;
    double seconds = 0, lineSeconds = 0;
    for (auto _ : state) {
        sim.GetTranscript().Clear();
        const auto start = std::chrono::steady_clock::now();
        const int stored = CT2ScanDlg::ScanNode(driver, nodes[next++ % nodes.size()]);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (stored != 1) {
            // What the instrument and the driver said last, so that the
            // report shows why the node was not stored.
            std::string why = "a node of the wall was not stored; last exchanged:";
            const auto& entries = sim.GetTranscript().Entries();
            for (std::size_t i = entries.size() > 6 ? entries.size() - 6 : 0; i < entries.size(); ++i)
                why += std::string(" ") + entries[i].Direction + " " + entries[i].Text;
            state.SkipWithError(why.c_str());
            break;
        }
        std::size_t bytes = 0;
        for (const tssim::Transcript::Entry& entry : sim.GetTranscript().Entries())
            if (entry.Direction != '!')
                bytes += entry.Text.size();
        lineSeconds += bytes * 10.0 / kScanBaud;
    }
    if (state.iterations() > 0) {
        state.counters["beyond_line_ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
        state.counters["line_ms"] = lineSeconds * 1000.0 / static_cast<double>(state.iterations());
    }
    driver.Disconnect(1);
    sim.Stop();
    SetT2BarServices(nullptr);
}
BENCHMARK(BM_ScanNode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SettingsTree(benchmark::State& state)
{
    Rig();
    vl::ui::SetScreenSize(480, 640);
    const unsigned models[] = {0x100002, 0x100004, 0x10000004};
    InstrumentModelRecord record;
    record.ModelId = models[state.range(0)];
    T2 driver;
    driver.SetModelTable({record});
    driver.SelectModel(static_cast<int>(record.ModelId), 0);
    CT2SettingDlg dialog(&driver);
    if (!dialog.CreateModeless() || !dialog.GetTree()) {
        state.SkipWithError("the settings dialog did not open");
        return;
    }
    for (auto _ : state)
        dialog.RebuildTree();
    state.SetLabel("family " + std::to_string(state.range(0) + 1));
    dialog.DestroyWindow();
}
BENCHMARK(BM_SettingsTree)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
