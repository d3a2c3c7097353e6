// The whole horizontal adjustment of a traverse recorded in a raw file of a
// million records: the closure, the adjusted points written as AP records
// and the replay of the file that moves the stored points (mode 3). The
// traverse runs 1,000 legs of 40 m due east from station 1, each leg's
// setup followed by side shots, notes and height records; its last
// foresight closes 0.3 m short of the known closing point. Target: under
// 2 s.
//
// Run: build/bench/vl_bench_travreplay (the file is made once in a folder
// under $TMPDIR, VL_BENCH_ROOT overrides it; each run adjusts a fresh copy).
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TDSRaw.h"
#include "TravCloseDlg.h"
#include "TravDefineDlg.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VeltranoApp.h"
#include "WinString.h"

#include "BenchMain.h"
#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kTravRecords = 1000000;
constexpr int kTravLegs = 1000;
constexpr double kTravLeg = 40.0;

std::string TravReplayRoot()
{
    if (const char* root = std::getenv("VL_BENCH_ROOT"))
        return root;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_travreplay";
}

// The program with its language library (the adjustment asks before it
// writes), its point store in memory.
struct TravReplayBench {
    BenchProgram* program;
    CVeltranoApp& app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;
    TravReplayBench() : program(StartBenchProgram(TravReplayRoot().c_str())), app(*program->app)
    {
        std::filesystem::create_directories(TravReplayRoot() + "/VL Projects/Bench");
        app.CreateManagers();
        app.SetPnts(&store);
        points = std::make_unique<CgPointsVL>();
        store.SetCollection(points.get());
    }
};

TravReplayBench& TravApp()
{
    static TravReplayBench* bench = new TravReplayBench;
    return *bench;
}

// The recorded day: the start (station 1, backsight 2 due west), then per
// leg the setup on the last foresight back-sighting the station before,
// the traverse shot due east and the leg's share of side shots and notes.
std::string TravReplayTemplate()
{
    TravReplayBench& bench = TravApp();
    (void)bench;
    const std::string host = vl::path::ToHost(L"\\VL Projects\\Bench\\traverse-template.raw");
    if (std::filesystem::exists(host))
        return host;
    std::string bytes = "\xEF\xBB\xBF";
    int records = 0;
    const auto put = [&](const std::wstring& record) {
        bytes += vl::enc::ToUtf8(record) + "\r\n";
        ++records;
    };
    put(L"JB,NMBench,DT03-05-2024,TM07:08:09");
    put(L"MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0");
    put(L"SP,PN100000,N 1000.0000,E 1960.0000,EL100.0000,--BS");
    put(L"SP,PN1,N 1000.0000,E 2000.0000,EL100.0000,--STN");
    put(L"LS,HI1.500,HR1.500");
    const int perLeg = (kTravRecords - records) / kTravLegs;
    int shot = 200000;
    for (int leg = 0; leg < kTravLegs; ++leg) {
        const int station = leg + 1, back = leg == 0 ? 100000 : leg;
        const double east = 2000.0 + kTravLeg * leg;
        const int start = records;
        put(vl::fmt::Format(L"OC,OP%d,N 1000.0000,E %.4f,EL100.0000,--STN", station, east));
        // The backsight due west (azimuth 270) read at circle 0: the circle
        // then reads 180 due east.
        put(vl::fmt::Format(L"BK,OP%d,BP%d,BS270.00000,BC0.00000", station, back));
        put(vl::fmt::Format(L"BR,OP%d,BP%d,AR0.00000,ZE90.00000,SD%.4f", station, back, kTravLeg));
        put(vl::fmt::Format(L"TR,OP%d,FP%d,AR180.00000,ZE90.00000,SD%.4f,--TRAV", station, station + 1, kTravLeg));
        while (records - start < perLeg) {
            switch ((records - start) % 4) {
            case 0:
                put(vl::fmt::Format(L"SS,OP%d,FP%d,AR%.5f,ZE90.00000,SD%.4f,--SHOT", station, shot++,
                                    (records % 360) * 1.0, 5.0 + (records % 17)));
                break;
            case 1: put(L"--Note on the leg's work"); break;
            case 2: put(L"LS,HI1.500,HR1.500"); break;
            default: put(L"--Checked"); break;
            }
        }
    }
    while (records < kTravRecords)
        put(L"--End of the day");
    std::ofstream(host, std::ios::binary) << bytes;
    return host;
}

void BM_AdjustmentWithReplay(benchmark::State& state)
{
    TravReplayBench& bench = TravApp();
    const std::string source = TravReplayTemplate();
    const std::wstring path = L"\\VL Projects\\Bench\\traverse.raw";
    CTDSRaw* raw = bench.app.GetZIRRaw();
    CTravDefineDlg* define = bench.app.GetTraverseCtrl()->GetTravDefineDlg();
    int legs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(source, vl::path::ToHost(path.c_str()),
                                   std::filesystem::copy_options::overwrite_existing);
        raw->SetFile(path.c_str(), 5);
        raw->ProcessFile(2, CString(), 1);   // the project's stored points
        raw->ProcessFile(1, CString(), 1);   // the project opened: the list rebuilt
        TscStat* job = bench.app.GetJobInfo();
        job->m_ClosingPoint = Pnt(L"K", 2000.0 + kTravLeg * kTravLegs + 0.3, 1000.0, 100.0);
        job->m_ClosingStation = Pnt();
        job->m_ClosureKind = 4;
        CTravCloseDlg close;
        close.SetTraverseList(define->GetTraverseList());
        close.ComputeClosure();
        legs = close.GetLegCount();
        if (!(close.GetLength() > 0.0)) {
            state.SkipWithError("the replay built no traverse");
            break;
        }
        CPrompt::ScriptAnswer(1);   // adjust
        state.ResumeTiming();
        close.AdjustCompass();
        state.PauseTiming();
        if (bench.points->GetCount() == 0 || !define->GetTraverseList()->GetCount())
            state.SkipWithError("nothing adjusted");
        state.ResumeTiming();
    }
    state.counters["legs"] = legs;
    state.counters["points"] = static_cast<double>(bench.points->GetCount());
}
BENCHMARK(BM_AdjustmentWithReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
