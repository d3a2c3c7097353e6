// The base resource library's load at start: its CRC-32 over the built
// "langbase.dll" (about 1.6 MB) by the carry-less multiplication path and
// by the tables, the whole check (IndexLibrary) over the bytes in memory,
// and ResourceLibrary::LoadHost as the program calls it (map, check, let
// the checked pages go).
//
//   build/bench/vl_bench_reslib
#include "ResourceFormat.h"
#include "ResourceLibrary.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kResLibPath = std::string(VL_BINARY_DIR_PATH) + "/bin/langbase.dll";

const std::string& ResLibBytes()
{
    static const std::string bytes = [] {
        std::ifstream in(kResLibPath, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return bytes;
}

template <std::uint32_t (*Crc)(std::string_view)>
void ResLibCrc(benchmark::State& state)
{
    const std::string& bytes = ResLibBytes();
    if (bytes.size() <= vl::res::kHeaderSize) {
        state.SkipWithError("langbase.dll is missing; build the program first");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc(std::string_view(bytes).substr(vl::res::kHeaderSize)));
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size() - vl::res::kHeaderSize));
}

void BM_Crc32Folded(benchmark::State& state)
{
    if (!vl::res::crc32::HasFolding()) {
        state.SkipWithError("this processor has no carry-less multiplication");
        return;
    }
    ResLibCrc<vl::res::crc32::FoldedCrc>(state);
}
BENCHMARK(BM_Crc32Folded)->Unit(benchmark::kMicrosecond);

void BM_Crc32Table(benchmark::State& state) { ResLibCrc<vl::res::crc32::TableCrc>(state); }
BENCHMARK(BM_Crc32Table)->Unit(benchmark::kMicrosecond);

void BM_IndexLibrary(benchmark::State& state)
{
    const std::string& bytes = ResLibBytes();
    for (auto _ : state) {
        vl::res::LibraryIndex index;
        std::wstring error;
        if (!vl::res::IndexLibrary(bytes, kResLibPath, index, &error)) {
            state.SkipWithError("langbase.dll was refused");
            return;
        }
        benchmark::DoNotOptimize(index.texts.entries.data());
    }
}
BENCHMARK(BM_IndexLibrary)->Unit(benchmark::kMicrosecond);

void BM_LoadHost(benchmark::State& state)
{
    for (auto _ : state) {
        std::wstring error;
        auto library = vl::res::ResourceLibrary::LoadHost(kResLibPath, &error);
        if (!library) {
            state.SkipWithError("langbase.dll was not loaded");
            return;
        }
        benchmark::DoNotOptimize(library->Text(1));
    }
}
BENCHMARK(BM_LoadHost)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
