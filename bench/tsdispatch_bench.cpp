// Reply dispatch and GeoCOM parsing: the receive thread's work per frame
// (the awaited request is set as the sender sets it, then the frame goes to
// the model's reader). Target: a million replies a second on one core, with
// no allocation per reply (allocs_per_reply counts every operator new after
// the first round).
#include "BenchMain.h"
#include "T2.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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

struct Exchange {
    std::string request;
    std::string reply;
};

T2& Driver()
{
    static T2* driver = [] {
        auto* t2 = new T2;
        InstrumentModelRecord record;
        record.ModelId = 0x10001;
        record.CommandSeparator = '\n';
        record.ReplyTerminators[0] = '\r';
        t2->SetModelTable({record});
        t2->SelectModel(0x10001, 0);
        return t2;
    }();
    return *driver;
}

void RunExchanges(benchmark::State& state, const std::vector<Exchange>& exchanges)
{
    T2& driver = Driver();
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
        if (!counting && next == 0) {
            // The first round may set the awaited text's capacity.
            counting = true;
            before = g_allocations.load();
        }
    }
    state.SetItemsProcessed(state.iterations());
    const long long counted = counting ? g_allocations.load() - before : 0;
    state.counters["allocs_per_reply"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
}

void BM_TrackingReplies(benchmark::State& state)
{
    RunExchanges(state, {
                            {"%R1Q,2108,2108:0,1\r\n", "%R1P,0,2108:0,0.7853981633,1.5707963267,25.1234"},
                            {"%R1Q,6021,6021:\r\n", "%R1P,0,6021:0,1"},
                            {"%R1Q,2107,2107:1\r\n", "%R1P,0,2107:0,0.7853981633,1.5707963267"},
                            {"%R1Q,2003,2003:1\r\n", "%R1P,0,2003:0,0.785398,1.570796,0,0,0.0001,0.0002,1"},
                        });
}
BENCHMARK(BM_TrackingReplies);

void BM_RefusedAndForeignReplies(benchmark::State& state)
{
    RunExchanges(state, {
                            {"%R1Q,2108,2108:0,1\r\n", "%R1P,0,2108:1285,0.7853981633,1.5707963267,0"},
                            {"%R1Q,6021,6021:\r\n", "%R1P,0,2107:0,1,1"},
                            {"%R1Q,9037,9037:0,0,0\r\n", "%R1P,0,9037:8710"},
                        });
}
BENCHMARK(BM_RefusedAndForeignReplies);

} // namespace

VL_BENCHMARK_MAIN();
