// The receiver model catalogue: CGPSConfig::SelectReceiverModel (catalogue
// lock, search among the rows, copy of the whole record; aim: under 1 µs)
// for the first row, a row near the end, a make-only id falling back to its
// make's first row and an id that matches nothing; and reading the table
// from its text (reported only). The base library is the one beside the
// benchmark (build/bin).
//
//   build/bench/vl_bench_receivercatalogue
#include "BenchMain.h"
#include "GPSConfig.h"
#include "ResourceLibrary.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

const std::string* CatalogueText()
{
    static std::unique_ptr<vl::res::ResourceLibrary> library = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        std::wstring why;
        return vl::res::ResourceLibrary::LoadHost((program.parent_path().parent_path() / "bin" / "langbase.dll").string(),
                                                  &why);
    }();
    vl::res::SetBase(library.get());
    return library ? library->Binary(L"BINARY", ReceiverCatalogue::kTableResource) : nullptr;
}

void BM_SelectReceiverModel(benchmark::State& state)
{
    if (!CatalogueText()) {
        state.SkipWithError("build/bin/langbase.dll is missing");
        return;
    }
    const std::uint32_t id = static_cast<std::uint32_t>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    CGPSConfig config;
    for (auto _ : state)
        benchmark::DoNotOptimize(config.SelectReceiverModel(id, kind));
}
BENCHMARK(BM_SelectReceiverModel)
    ->Args({0x400001, 4})      // the first row
    ->Args({0x81200001, 4})    // the last make's row, near the end
    ->Args({0x400000, 4})      // a make alone: its first rover row
    ->Args({0x200001, 16});    // no row serves: the whole table searched twice

void BM_LoadCatalogue(benchmark::State& state)
{
    const std::string* text = CatalogueText();
    if (!text) {
        state.SkipWithError("build/bin/langbase.dll is missing");
        return;
    }
    for (auto _ : state) {
        ReceiverCatalogue catalogue;
        std::string error;
        if (!catalogue.Load(*text, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(catalogue.Models().data());
    }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
