// Processing runs over large raw files: the replay of a project opening
// (mode 1) over a million records, plain and enciphered, and the reprocessing
// of every point (mode 3) of a file with 100,000 observed points against the
// replay of the same file. Targets: the plain replay under 2 s, the
// enciphered one within 1.5 times it, the reprocessing within 3 times the
// replay of its file.
//
// Run: build/bench/vl_bench_rawreplay (files are made once in a folder under
// /tmp, VL_BENCH_ROOT overrides it).
#include "BenchMain.h"
#include "BlowFish.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct Bench {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;
    Bench()
    {
        app.CreateManagers();
        app.SetPnts(&store);
        ResetPoints();
    }
    void ResetPoints()
    {
        store.SetCollection(nullptr);
        points = std::make_unique<CgPointsVL>();
        store.SetCollection(points.get());
    }
};

Bench& App()
{
    static Bench* bench = [] {
        const char* root = std::getenv("VL_BENCH_ROOT");
        const std::string dir = root ? root : "/tmp/vl_bench_rawreplay";
        std::filesystem::create_directories(dir + "/VL Projects/Bench");
        ::setenv("VELTRANO_ROOT", dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new Bench;
    }();
    return *bench;
}

// The records of a day's total-station work, repeated.
const wchar_t* const kBlock[] = {
    L"JB,NMBench,DT03-05-2024,TM07:08:09",
    L"MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0",
    L"SP,PN1,N 1000.0000,E 2000.0000,EL100.0000,--STN",
    L"SP,PN2,N 1100.0000,E 2000.0000,EL100.0000,--BS",
    L"LS,HI1.500,HR1.800",
    L"OC,OP1,N 1000.0000,E 2000.0000,EL100.0000,--STN",
    L"--setup_time,DT03-05-2024,TM07:08:09",
    L"BK,OP1,BP2,BS0.00000,BC0.00000",
    L"BR,OP1,BP2,AR0.00000,ZE90.00000,SD100.0000",
    L"SS,OP1,FP%d,AR45.30000,ZE90.00000,SD12.3456,--FENCE",
    L"SP,PN%d,N 5001.0000,E 2001.0000,EL101.0000,--TREE",
    L"--Note on the day's work",
    L"SS,OP1,FP%d,AR145.10000,ZE88.00000,SD22.3456,--CURB",
    L"LS,HI1.500,HR2.000",
    L"SS,OP1,FP%d,AR245.10000,ZE91.00000,SD32.3456,--EDGE",
    L"DP,PN%d",
};

// Writes a raw file of that many records (made once, in the file layer's
// byte layout: UTF-8 lines with a byte-order mark, or for ".rae" records
// enciphered one by one). With shotsOnly, a setup and then observed points.
std::wstring RawFile(const std::wstring& name, int records, bool shotsOnly)
{
    App();
    const std::wstring path = L"\\VL Projects\\Bench\\" + name;
    const std::string host = vl::path::ToHost(path);
    if (std::filesystem::exists(host))
        return path;
    const bool enciphered = name.ends_with(L".rae");
    const std::string key = vl::enc::ToUtf8(CTDSRaw::DefaultCipherKey());
    CBlowFish cipher(reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()), 0u, 0u);
    std::string bytes = enciphered ? std::string() : std::string("\xEF\xBB\xBF");
    const auto put = [&](const std::wstring& record) {
        if (!enciphered) {
            bytes += vl::enc::ToUtf8(record) + "\r\n";
            return;
        }
        unsigned char buffer[CTDSRaw::kMaxCipherBytes];
        const int n = CBlowFish::Convert2(record, buffer, CTDSRaw::kMaxCipherBytes);
        const int length = CBlowFish::Pad(buffer, n);
        cipher.Encrypt(buffer, length, 0);
        bytes += static_cast<char>(length & 0xFF);
        bytes += static_cast<char>((length >> 8) & 0xFF);
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    };
    int id = 10;
    if (shotsOnly) {
        for (int i = 0; i < 9; ++i)
            put(kBlock[i]);
        for (int i = 9; i < records; ++i)
            put(vl::fmt::Format(L"SS,OP1,FP%d,AR%.5f,ZE90.00000,SD%.4f,--SHOT", id++, (i % 360) * 1.0,
                                5.0 + (i % 97)));
    } else {
        const int n = static_cast<int>(sizeof kBlock / sizeof kBlock[0]);
        for (int i = 0; i < records; ++i) {
            const wchar_t* rec = kBlock[i % n];
            put(std::wcschr(rec, L'%') ? vl::fmt::Format(rec, id++) : std::wstring(rec));
        }
    }
    std::ofstream(host, std::ios::binary) << bytes;
    return path;
}

// Runs the mode over the file; the points stored by an earlier run stay (the
// reprocessing overwrites a project's stored points).
void Run(benchmark::State& state, const std::wstring& path, int mode)
{
    Bench& bench = App();
    CTDSRaw* raw = bench.app.GetZIRRaw();
    raw->m_Encipher = path.ends_with(L".rae") ? 1 : 0;
    raw->SetFile(path.c_str(), 5);
    if (mode == 3)
        raw->ProcessFile(2, CString(), 1);   // the project's stored points
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw->ProcessFile(mode, CString(), 1));
    }
    state.counters["points"] = static_cast<double>(bench.points->GetCount());
}

void BM_ReplayMillionRecords(benchmark::State& state)
{
    Run(state, RawFile(L"million.raw", 1000000, false), 1);
}

void BM_ReplayMillionRecordsEnciphered(benchmark::State& state)
{
    Run(state, RawFile(L"million.rae", 1000000, false), 1);
}

void BM_ReplayHundredThousandShots(benchmark::State& state)
{
    Run(state, RawFile(L"shots.raw", 100000, true), 1);
}

void BM_ReprocessHundredThousandShots(benchmark::State& state)
{
    Run(state, RawFile(L"shots.raw", 100000, true), 3);
}

BENCHMARK(BM_ReplayMillionRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayMillionRecordsEnciphered)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplayHundredThousandShots)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReprocessHundredThousandShots)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
