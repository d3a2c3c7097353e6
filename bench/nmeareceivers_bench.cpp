// The listen-only NMEA driver and the "$J" receiver's driver on recorded
// sentences (the public GPS+GLONASS capture of testdata/gnss, repeated),
// one line per read as the port hands them over, beside gpsd's gpsdecode
// decoding the same file, all on one core. Each driver should be at least
// twice as fast: the printed ratio (ours / gpsdecode) at most 0.5.
//
//   build/bench/vl_bench_nmeareceivers
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchPointsApp.h"
#include "BenchGpsdecode.h"
#include "G2Hemisphere.h"
#include "G2NMEA.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRepeats = 3000;

// The capture's sentences, repeated.
const std::vector<std::string>& Lines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> capture;
        std::ifstream in(std::string(VL_SOURCE_DIR_PATH) + "/testdata/gnss/bu353-glonass.log");
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '$')
                capture.push_back(line + "\n");
        std::vector<std::string> out;
        for (int r = 0; r < kRepeats; ++r)
            out.insert(out.end(), capture.begin(), capture.end());
        return out;
    }();
    return lines;
}

const std::string& RecordedFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string file =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_nmea_" + std::to_string(getpid()) + ".nmea";
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : Lines())
            out << line;
        return file;
    }();
    return path;
}

template <class Driver> void ParseAll(benchmark::State& state)
{
    const std::vector<std::string>& lines = Lines();
    for (auto _ : state) {
        state.SetIterationTime(OwnCpuSeconds([&] {
            Driver driver;
            int verdict = 2;
            for (const std::string& line : lines)
                driver.ParseData(line.data(), int(line.size()) - 1, verdict);
            driver.StopThreads();
        }));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
}

void BM_NmeaListenerRecorded(benchmark::State& state) { ParseAll<G2NMEA>(state); }
BENCHMARK(BM_NmeaListenerRecorded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_HemisphereRecorded(benchmark::State& state) { ParseAll<G2Hemisphere>(state); }
BENCHMARK(BM_HemisphereRecorded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GpsdecodeRecorded(benchmark::State& state)
{
    if (!TimeGpsdecode(state, RecordedFile()))
        return;
    state.SetItemsProcessed(state.iterations() * std::int64_t(Lines().size()));
}
BENCHMARK(BM_GpsdecodeRecorded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    RunOnCallerCore();
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_NmeaListenerRecorded", "BM_GpsdecodeRecorded",
                            "the listen-only NMEA driver against gpsdecode on the same sentences", 0.5);
            PrintBenchRatio(reporter, "BM_HemisphereRecorded", "BM_GpsdecodeRecorded",
                            "the $J receiver's driver against gpsdecode on the same sentences", 0.5);
        },
        [] { std::remove(RecordedFile().c_str()); });
}
