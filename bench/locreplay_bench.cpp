// Reprocessing (mode 3) a raw file of 100,000 records of which 1,000 are
// localisation records (CT and RP naming stored points) against the same file
// with those lines turned into comments. Target: the replaying run within
// 1.5 times the commented one.
//
// Run: build/bench/vl_bench_locreplay (files are made once in a folder under
// /tmp, VL_BENCH_ROOT overrides it).
#include "BenchMain.h"
#include "CgPointsVL.h"
#include "CoordsServices.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "G2.h"
#include "GPSPosition.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "Transform.h"
#include "VLBaseDoc.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRecords = 100000;
constexpr int kLocRecords = 1000;

class BenchDoc : public CVLBaseDoc {
public:
    CString GetProjectName() override { return L"Bench"; }
    int IsProjectOpen() override { return 1; }
};

// The program's application with the project "Bench" open, so that every
// replayed record writes the job's localisation file as in the field.
class LocReplayApp : public CVeltranoApp {
public:
    CVLBaseDoc* GetProjDocBase() override { return &m_Doc; }
    CString GetProjectFolder() override { return L"\\VL Projects\\Bench\\"; }
    BenchDoc m_Doc;
};

class BenchCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
};

struct Bench {
    LocReplayApp app;
    BenchCoords coords;
    ScopedServices<CCoordsServices> installed{&coords};
    CSvPnts store;
    CgPointsVL points;
    Bench()
    {
        app.CreateManagers();
        app.SetPnts(&store);
        store.SetCollection(&points);
        app.GetG2()->GetPosition()->OpenCoordSysDictionaries(0);
    }
};

Bench& App()
{
    static Bench* bench = [] {
        const char* root = std::getenv("VL_BENCH_ROOT");
        const std::string dir = root ? root : "/tmp/vl_bench_locreplay";
        std::filesystem::create_directories(dir + "/VL Projects/Bench");
        std::filesystem::create_directories(dir + "/mapping");
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name, dir + "/mapping/" + name,
                                       std::filesystem::copy_options::skip_existing);
        ::setenv("VELTRANO_ROOT", dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new Bench;
    }();
    return *bench;
}

// 100,000 records: stored points and notes, with every hundredth record a
// CT or RP record on one of the first 50 points (commented out on request).
std::wstring RawFile(const std::wstring& name, bool commented)
{
    App();
    const std::wstring path = L"\\VL Projects\\Bench\\" + name;
    const std::string host = vl::path::ToHost(path);
    if (std::filesystem::exists(host))
        return path;
    std::string bytes = "\xEF\xBB\xBF";
    const auto put = [&](const std::wstring& record) { bytes += vl::enc::ToUtf8(record) + "\r\n"; };
    put(L"JB,NMBench,DT03-05-2024,TM07:08:09");
    put(L"MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0");
    int loc = 0;
    for (int i = 2; i < kRecords; ++i) {
        if (i % 100 == 0 && loc < kLocRecords) {
            const int point = 1 + loc % 50;
            const std::wstring record =
                loc % 2 == 0 ? vl::fmt::Format(L"CT,PN%d,DM%d", point, 1 + loc % 4)
                             : vl::fmt::Format(L"RP,PN%d,N %.4f,E %.4f,EL1200.0000", point, 3785000.0 + point,
                                               500000.0 + point);
            put(commented ? L"--" + record : record);
            ++loc;
        } else if (i % 3 == 0) {
            put(L"--Note on the day's work");
        } else {
            put(vl::fmt::Format(L"SP,PN%d,N %.4f,E %.4f,EL100.0000,--TREE", i < 200 ? i % 50 + 1 : i,
                                10000.0 + i % 1000, 5000.0 + i % 700));
        }
    }
    std::ofstream(host, std::ios::binary) << bytes;
    return path;
}

void Run(benchmark::State& state, const std::wstring& path)
{
    Bench& bench = App();
    CTDSRaw* raw = bench.app.GetZIRRaw();
    raw->SetFile(path.c_str(), 5);
    raw->ProcessFile(2, CString(), 1);   // the project's stored points
    for (auto _ : state) {
        bench.app.GetTransform()->Reset(0, 0);
        benchmark::DoNotOptimize(raw->ProcessFile(3, CString(), 1));
    }
    state.counters["pairs"] = bench.app.GetTransform()->m_Control.GetCount();
}

void BM_ReprocessWithLocalisationRecords(benchmark::State& state)
{
    Run(state, RawFile(L"loc.raw", false));
}

void BM_ReprocessWithThoseLinesAsComments(benchmark::State& state)
{
    Run(state, RawFile(L"comments.raw", true));
}

BENCHMARK(BM_ReprocessWithThoseLinesAsComments)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReprocessWithLocalisationRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
