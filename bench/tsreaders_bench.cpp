// The GSI and code-reply readers: replies of the measurement transcripts in
// testdata/ts, each handed to T2::Dispatch with its awaited command part, as
// the receive thread does. Target: a million replies a second or more on one
// core, with no allocation per reply (the counter allocs_per_reply counts
// every operator new while the loop runs).
//
//   build/bench/vl_bench_tsreaders
#include "../totalstation/tests/TsReplay.h"
#include "BenchMain.h"
#include "T2.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

// The counting operator new below pairs with free(); GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Exchange {
    std::string request;
    std::string reply;
};

std::vector<Exchange> Exchanges(const char* file, std::uint32_t* model)
{
    // __FILE__ is relative to the build folder, two levels above the program.
    std::filesystem::path source(__FILE__);
    if (source.is_relative())
        source = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
    const auto path = source.parent_path().parent_path() / "testdata" / "ts" / file;
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<Exchange> out;
    std::string awaited;
    for (const auto& step : vl::t2::replay::ParseTranscript(text.str())) {
        if (step.Kind == 'M')
            *model = static_cast<std::uint32_t>(std::strtoul(step.Name.c_str(), nullptr, 16));
        else if (step.Kind == '>')
            awaited = step.Bytes;
        else if (step.Kind == '<')
            out.push_back({awaited, step.Bytes});
    }
    return out;
}

void RunTranscript(benchmark::State& state, const char* file)
{
    std::uint32_t model = 0;
    const std::vector<Exchange> exchanges = Exchanges(file, &model);
    if (exchanges.empty()) {
        state.SkipWithError("transcript not found");
        return;
    }
    T2 driver;
    InstrumentModelRecord record;
    record.ModelId = model;
    driver.SetModelTable({record});
    driver.SelectModel(static_cast<int>(model), 0);
    char frame[2048];
    std::size_t next = 0;
    long long before = 0;
    bool counting = false;
    for (auto _ : state) {
        const Exchange& e = exchanges[next];
        next = next + 1 == exchanges.size() ? 0 : next + 1;
        driver.SetLastCommand(e.request.data(), static_cast<int>(e.request.size()));
        std::memcpy(frame, e.reply.data(), e.reply.size() + 1);
        benchmark::DoNotOptimize(driver.Dispatch(frame, static_cast<int>(e.reply.size()), 0));
        if (!counting) {
            // The first round may set the awaited text's capacity.
            if (next == 0) {
                counting = true;
                before = g_allocations.load();
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
    const long long counted = counting ? g_allocations.load() - before : 0;
    state.counters["allocs_per_reply"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
    T2::DistanceFailed = 0;
}

void BM_GsiOnline(benchmark::State& state) { RunTranscript(state, "gsi-online/measure.ts"); }
void BM_Gsi8(benchmark::State& state) { RunTranscript(state, "gsi8/measure.ts"); }
void BM_CodeManual(benchmark::State& state) { RunTranscript(state, "marvesk/measure.ts"); }
void BM_CodeRobotic(benchmark::State& state) { RunTranscript(state, "marvesk-robotic/track.ts"); }
void BM_CodeLine(benchmark::State& state) { RunTranscript(state, "code-line/measure.ts"); }
BENCHMARK(BM_GsiOnline);
BENCHMARK(BM_Gsi8);
BENCHMARK(BM_CodeManual);
BENCHMARK(BM_CodeRobotic);
BENCHMARK(BM_CodeLine);

} // namespace

VL_BENCHMARK_MAIN();
