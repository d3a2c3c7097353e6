// gpsd's gpsdecode (Debian gpsd-clients) reading a file of the benchmark's
// bytes, on the caller's core, as the reference the receiver benchmarks
// compare with: each iteration's time is the tool's CPU time, set by hand,
// as the drivers' runs set theirs; the run is skipped with a message when
// gpsdecode is missing or fails.
#pragma once

#include "BenchCpu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

// True when the iterations ran.
inline bool TimeGpsdecode(benchmark::State& state, const std::string& file)
{
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) {
        state.SkipWithError("gpsdecode is not installed (Debian gpsd-clients; scripts/setup installs it)");
        return false;
    }
    const std::string command = OnCallerCore("gpsdecode < '" + file + "' > /dev/null");
    for (auto _ : state) {
        int status = 0;
        const double seconds = ChildrenCpuSeconds([&] { status = std::system(command.c_str()); });
        if (status != 0) {
            state.SkipWithError("gpsdecode failed");
            return false;
        }
        state.SetIterationTime(seconds);
    }
    return true;
}

// "$" + body + "*hh", hh the XOR of the body's bytes.
inline std::string NmeaWithChecksum(const std::string& body)
{
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// The lines, `repeats` times over, each with CR LF, in a file of this
// process under $TMPDIR (or /tmp) named after `stem`; its path.
inline std::string WriteNmeaBenchFile(const char* stem, const std::vector<std::string>& lines, int repeats)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string file =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + "_" + std::to_string(getpid()) + ".nmea";
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < repeats; ++i)
        for (const std::string& line : lines)
            out << line << "\r\n";
    return file;
}

// The epoch's lines `repeats` times over.
inline std::vector<std::string> RepeatLines(const std::vector<std::string>& epoch, int repeats)
{
    std::vector<std::string> out;
    for (int i = 0; i < repeats; ++i)
        out.insert(out.end(), epoch.begin(), epoch.end());
    return out;
}

// Each iteration a fresh driver parses every line, one line per read as
// the port hands them over; its time is the process's CPU time (register
// the benchmark with UseManualTime).
template <class Driver> void ParseLinesWithDriver(benchmark::State& state, const std::vector<std::string>& lines)
{
    for (auto _ : state) {
        state.SetIterationTime(OwnCpuSeconds([&] {
            Driver driver;
            int verdict = 2;
            for (const std::string& line : lines)
                driver.ParseData(line.data(), int(line.size()), verdict);
            driver.StopThreads();
        }));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}
