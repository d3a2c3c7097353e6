// The main of a benchmark whose hosts hold windows: runs the benchmarks,
// then ends the hosts and every window still open before main returns. The window layer's per-thread
// state goes when the main thread ends, before the destructors of statics
// run, so a window left to a static's destructor would write into freed
// memory.
#pragma once

#include "HostEnd.h"

#include <benchmark/benchmark.h>

#include <utility>

template <class EndHosts>
int RunBenchmarksThenEnd(int argc, char** argv, EndHosts&& endHosts)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::forward<EndHosts>(endHosts)();
    vl::host::End();
    return 0;
}

// The main of every other benchmark: nothing of its own to end, but every
// window it left open ends before main returns.
#define VL_BENCHMARK_MAIN()                                                  \
    int main(int argc, char** argv)                                         \
    {                                                                       \
        return RunBenchmarksThenEnd(argc, argv, [] {});                     \
    }                                                                       \
    int main(int, char**)
