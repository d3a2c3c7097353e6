// gpsd's gpsdecode (Debian gpsd-clients) reading a file of the benchmark's
// bytes, pinned to one core, as the reference the receiver benchmarks
// compare with: each iteration's time is set by hand; the run is skipped
// with a message when gpsdecode is missing or fails.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

// True when the iterations ran.
inline bool TimeGpsdecode(benchmark::State& state, const std::string& file)
{
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) {
        state.SkipWithError("gpsdecode is not installed (Debian gpsd-clients; scripts/setup installs it)");
        return false;
    }
    const std::string command = "taskset -c 0 gpsdecode < '" + file + "' > /dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gpsdecode failed");
            return false;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return true;
}
