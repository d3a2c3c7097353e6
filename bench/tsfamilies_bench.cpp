// The text-family readers on their transcripts (testdata/ts/<family>/):
// each benchmark replays every reply of its family's transcripts with the
// awaited request the transcript gives, as the receive thread would, and
// counts heap allocations per reply. Target: a million replies a second on
// one core with no allocation per reading.
//
// "Readings" are the replies that carry angles, distances, tilts, laser
// values or acknowledgements; identity and settings replies build texts
// (CString) and are measured separately.
#include "../totalstation/tests/TsReplayDriver.h"
#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
}

// Counting replacements of the global allocation functions (malloc and
// free underneath, as the library's own do).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace vl::t2::replay;

struct Exchange {
    std::uint32_t model = 0;
    std::string request;
    std::string reply;
    bool text = false;   // the reply fills identity or settings texts
};

std::vector<Exchange> Load(const std::string& family, bool texts)
{
    std::vector<Exchange> out;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VL_SOURCE_DIR_PATH) + "/testdata/ts/" + family)) {
        if (entry.path().extension() != ".ts")
            continue;
        std::uint32_t model = 0;
        std::string request;
        for (const Step& step : ParseTranscript(ReadFile(entry.path().string()))) {
            if (step.Kind == 'M')
                model = static_cast<std::uint32_t>(std::strtoul(step.Name.c_str(), nullptr, 16));
            else if (step.Kind == '>')
                request = step.Bytes;
            else if (step.Kind == '<')
                out.push_back({model, request, step.Bytes, false});
            else if (step.Kind == '?' && !step.Bytes.empty() && step.Bytes[0] == '"' && !out.empty())
                out.back().text = true;
        }
    }
    std::vector<Exchange> kept;
    for (auto& e : out)
        if (e.text == texts)
            kept.push_back(std::move(e));
    return kept;
}

void Replay(benchmark::State& state, const std::string& family, bool texts)
{
    static ReplayDriver* replay = new ReplayDriver(ReadFile(std::string(VL_SOURCE_DIR_PATH) + "/res/langbase/tsmodels.txt"));
    T2& driver = replay->driver;
    const std::vector<Exchange> exchanges = Load(family, texts);
    if (exchanges.empty()) {
        state.SkipWithError("no transcripts");
        return;
    }
    // With VL_BENCH_LIST_ALLOCATIONS set, name the replies that allocate.
    if (std::getenv("VL_BENCH_LIST_ALLOCATIONS")) {
        char copy[2100];
        for (int pass = 0; pass < 2; ++pass)
            for (const Exchange& e : exchanges) {
                driver.SelectModel(static_cast<int>(e.model), 0);
                driver.SetLastCommand(e.request.data(), static_cast<int>(e.request.size()));
                std::memcpy(copy, e.reply.data(), e.reply.size() + 1);
                const long long at = g_allocations.load();
                driver.Dispatch(copy, static_cast<int>(e.reply.size()), 0);
                if (pass == 1 && g_allocations.load() != at)
                    std::fprintf(stderr, "%s: %lld allocations: %s\n", family.c_str(), g_allocations.load() - at,
                                 e.reply.c_str());
            }
    }
    // One model per driver, as a connection has: each model's driver is set
    // up once here, so the loop times the readers alone (selecting a model
    // per reply, with the timer paused around it, cost more than the reply).
    static std::map<std::uint32_t, T2*> drivers;
    std::vector<T2*> driverOf;
    for (const Exchange& e : exchanges) {
        T2*& modelDriver = drivers[e.model];
        if (!modelDriver) {
            modelDriver = new T2;
            std::string error;
            modelDriver->LoadModelTable(ReadFile(std::string(VL_SOURCE_DIR_PATH) + "/res/langbase/tsmodels.txt"), &error);
            modelDriver->SelectModel(static_cast<int>(e.model), 0);
        }
        driverOf.push_back(modelDriver);
    }
    char frame[2100];
    std::size_t next = 0;
    long long replies = 0;
    long long before = 0;
    bool counting = false;
    for (auto _ : state) {
        const Exchange& e = exchanges[next];
        T2& modelDriver = *driverOf[next];
        next = next + 1 == exchanges.size() ? 0 : next + 1;
        modelDriver.SetLastCommand(e.request.data(), static_cast<int>(e.request.size()));
        std::memcpy(frame, e.reply.data(), e.reply.size() + 1);
        benchmark::DoNotOptimize(modelDriver.Dispatch(frame, static_cast<int>(e.reply.size()), 0));
        if (counting) {
            ++replies;
        } else if (next == 0) {
            // The first round may size the texts' buffers.
            counting = true;
            before = g_allocations.load();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_reply"] =
        replies ? static_cast<double>(g_allocations.load() - before) / static_cast<double>(replies) : 0.0;
    state.counters["replies_in_set"] = static_cast<double>(exchanges.size());
}

void BM_BrundelReadings(benchmark::State& s) { Replay(s, "brundel", false); }
void BM_BrundelTexts(benchmark::State& s) { Replay(s, "brundel", true); }
void BM_WistromReadings(benchmark::State& s) { Replay(s, "wistrom", false); }
void BM_WistromTexts(benchmark::State& s) { Replay(s, "wistrom", true); }
void BM_CtKPathTextReadings(benchmark::State& s) { Replay(s, "ctframed", false); }
void BM_CtKPathTextTexts(benchmark::State& s) { Replay(s, "ctframed", true); }
void BM_RangefinderReadings(benchmark::State& s) { Replay(s, "rangefinder", false); }
void BM_RangefinderTexts(benchmark::State& s) { Replay(s, "rangefinder", true); }
BENCHMARK(BM_BrundelReadings);
BENCHMARK(BM_BrundelTexts);
BENCHMARK(BM_WistromReadings);
BENCHMARK(BM_WistromTexts);
BENCHMARK(BM_CtKPathTextReadings);
BENCHMARK(BM_CtKPathTextTexts);
BENCHMARK(BM_RangefinderReadings);
BENCHMARK(BM_RangefinderTexts);

} // namespace

VL_BENCHMARK_MAIN();
