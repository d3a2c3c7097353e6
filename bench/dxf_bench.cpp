// Reading a 50 MB DXF drawing (made by testdata/dxf/make_corpus.py --big)
// into the map scene, beside GDAL's reading of the same file
// (`ogr2ogr -f GeoJSONSeq`, output discarded) in the same run. Target: at
// most 1.0 times GDAL. The counter "ratio" is the measured multiple;
// "peak_rss_mb" the process's peak resident memory after the reads.
// BM_ReadDxf50MBMemory measures the streaming target: the memory the process
// grows by during the read (peak) against what it still holds with the
// drawing in the scene afterwards (kept, freed memory returned to the system
// first). Target: "memory_ratio" at most 2.
//
// Run: build/bench/vl_bench_dxf (the file is made once in a folder under
// /tmp, VL_BENCH_ROOT overrides it; it needs /usr/bin/python3 with ezdxf).
#include "DXFCollectionVL.h"
#include "DevicePath.h"
#include "NDCDxf.h"
#include "NDCModel.h"
#include "VLBaseApp.h"

#include "BenchMain.h"
#include "SceneBenchApp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>

namespace {

using BenchApp = vl::bench::SceneApp;

BenchApp& App() { return vl::bench::SceneAppAt("/tmp/vl_bench_dxf"); }

constexpr const wchar_t* kBigFile = L"\\VL Projects\\big.dxf";

std::string BigFile()
{
    App();
    const std::string host = vl::path::ToHost(kBigFile);
    if (!std::filesystem::exists(host) || std::filesystem::file_size(host) < 45'000'000) {
        const std::string script = std::string(VL_SOURCE_DIR_PATH) + "/testdata/dxf/make_corpus.py";
        if (std::system(("/usr/bin/python3 '" + script + "' --big 50 '" + host + "'").c_str()) != 0)
            return {};
    }
    return host;
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadDxf50MB(benchmark::State& state)
{
    const std::string host = BigFile();
    if (host.empty()) {
        state.SkipWithError("the 50 MB file could not be made (ezdxf missing?)");
        return;
    }
    double ours = 0, gdal = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            DXFCollectionVL dxf;
            benchmark::DoNotOptimize(dxf.GetReader()->ReadDxf(&App().m_Scene, kBigFile));
            ours += Seconds(start);
            state.PauseTiming();
        }
        start = std::chrono::steady_clock::now();
        const int rc = std::system(("ogr2ogr -f GeoJSONSeq /vsistdout/ '" + host + "' > /dev/null").c_str());
        gdal += Seconds(start);
        state.ResumeTiming();
        if (rc != 0) {
            state.SkipWithError("ogr2ogr failed");
            return;
        }
        ++runs;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["ours_s"] = ours / runs;
    state.counters["gdal_s"] = gdal / runs;
    state.counters["ratio"] = ours / gdal;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ReadDxf50MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB; -1 when missing.
long StatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    return -1;
}

// Resets the peak resident size (VmHWM) to the current one; false when the
// kernel does not allow it.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

void BM_ReadDxf50MBMemory(benchmark::State& state)
{
    const std::string host = BigFile();
    if (host.empty()) {
        state.SkipWithError("the 50 MB file could not be made (ezdxf missing?)");
        return;
    }
    double peakMb = 0, keptMb = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const long before = StatusKb("VmRSS");
        if (!ResetPeak() || before < 0) {
            state.SkipWithError("the peak resident size cannot be reset on this system");
            return;
        }
        DXFCollectionVL dxf;
        benchmark::DoNotOptimize(dxf.GetReader()->ReadDxf(&App().m_Scene, kBigFile));
        const long peak = StatusKb("VmHWM");
        malloc_trim(0);
        const long kept = StatusKb("VmRSS");
        peakMb = static_cast<double>(peak - before) / 1024.0;
        keptMb = static_cast<double>(kept - before) / 1024.0;
        state.PauseTiming();
        dxf.CacheUnload();
        state.ResumeTiming();
    }
    state.counters["read_peak_mb"] = peakMb;
    state.counters["scene_kept_mb"] = keptMb;
    state.counters["memory_ratio"] = keptMb > 0 ? peakMb / keptMb : 0.0;
}
BENCHMARK(BM_ReadDxf50MBMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

VL_BENCHMARK_MAIN();
