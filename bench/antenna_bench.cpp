// The antenna catalogue: CGPSConfig::GetAntennaHeight (catalogue lock,
// lookup among the 242 entries, measuring point, arithmetic; aim: 10 million
// a second on one core) for an entry near the head and the last one, and
// building the catalogue from its built-in table (aim: under 1 ms; reported
// only). The base library is the one beside the benchmark (build/bin).
//
//   build/bench/vl_bench_antenna
#include "Antenna.h"
#include "BenchMain.h"
#include "GPSConfig.h"
#include "ResourceLibrary.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

bool LoadBaseLibrary()
{
    static std::unique_ptr<vl::res::ResourceLibrary> library = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        std::wstring why;
        return vl::res::ResourceLibrary::LoadHost((program.parent_path().parent_path() / "bin" / "langbase.dll").string(),
                                                  &why);
    }();
    vl::res::SetBase(library.get());
    return library != nullptr;
}

void BM_BuildCatalogue(benchmark::State& state)
{
    if (!LoadBaseLibrary()) {
        state.SkipWithError("build/bin/langbase.dll is missing");
        return;
    }
    for (auto _ : state) {
        AntennaList catalogue;
        if (catalogue.GetCount() != AntennaList::kRowCount)
            state.SkipWithError(catalogue.GetLoadError().c_str());
        benchmark::DoNotOptimize(catalogue.GetAt(0));
    }
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMicrosecond);

void BM_GetAntennaHeight(benchmark::State& state)
{
    if (!LoadBaseLibrary()) {
        state.SkipWithError("build/bin/langbase.dll is missing");
        return;
    }
    CGPSConfig config;
    ProfileAntenna& antenna = config.GetActiveProfile()->Antenna;
    antenna.Model = static_cast<int>(state.range(0));
    antenna.ModelOffset = 0;
    antenna.Height = 2.0;
    double sum = 0.0;
    for (auto _ : state)
        sum += config.GetAntennaHeight(1);
    benchmark::DoNotOptimize(sum);
    if (sum == 0.0)
        state.SkipWithError("no height");
    state.counters["heights/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetAntennaHeight)->Arg(101)->Arg(341);

}   // namespace

VL_BENCHMARK_MAIN();
