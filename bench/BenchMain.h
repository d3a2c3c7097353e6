// The main of a benchmark whose hosts hold windows: runs the benchmarks,
// then ends the hosts before main returns. The window layer's per-thread
// state goes when the main thread ends, before the destructors of statics
// run, so a window left to a static's destructor would write into freed
// memory.
#pragma once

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
    return 0;
}
