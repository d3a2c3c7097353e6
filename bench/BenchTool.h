// A reference tool run by the shell once an iteration, each iteration's time
// the tool's CPU seconds (register the benchmark with UseManualTime).
#pragma once

#include "BenchCpu.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// False, with the run skipped with `failure`, when the command fails.
inline bool TimeToolCpu(benchmark::State& state, const std::string& command, const char* failure)
{
    for (auto _ : state) {
        int status = 0;
        state.SetIterationTime(ChildrenCpuSeconds([&] { status = std::system(command.c_str()); }));
        if (status != 0) {
            state.SkipWithError(failure);
            return false;
        }
    }
    return true;
}
