// The dollar-sentence driver's parser on its receiver's NMEA stream (GGA,
// GSA, GSV, GST, ZDA and RMC, one sentence per read as the port hands them
// over) beside gpsd's gpsdecode decoding the same sentences, both on one
// core: the driver should be at least twice as fast, the printed ratio
// (ours / gpsdecode) at most 0.5. Corrections of 1 MB framed in "$$GI"
// packets should go at least half as fast as a memcpy of the same bytes:
// the ratio (framing / memcpy) at most 2. The port is not open, so the
// framing is measured, not the line.
//
//   build/bench/vl_bench_xyz2
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchGpsdecode.h"
#include "BenchPointsApp.h"
#include "G2XYZ2.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

constexpr int kXyz2Epochs = 20000;

// One epoch as the receiver sends it once configured.
std::vector<std::string> Xyz2Epoch()
{
    return {NmeaWithChecksum("GNZDA,101530.00,14,03,2026,00,00"),
            NmeaWithChecksum("GNGGA,101530.00,3403.0000000,N,11736.0000000,W,4,20,0.9,408.251,M,-32.402,M,1.0,0042"),
            NmeaWithChecksum("GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.6,0.9,1.3,1"),
            NmeaWithChecksum("GPGSV,3,1,10,01,45,090,40,02,45,120,41,03,30,200,38,04,60,300,44"),
            NmeaWithChecksum("GPGSV,3,2,10,05,20,045,35,06,15,135,33,07,70,225,46,08,50,315,42"),
            NmeaWithChecksum("GPGSV,3,3,10,09,10,010,30,10,25,100,36"),
            NmeaWithChecksum("GNGST,101530.00,0.8,0.02,0.01,45.0,0.012,0.010,0.021"),
            NmeaWithChecksum("GNRMC,101530.00,A,3403.0000000,N,11736.0000000,W,0.02,45.5,140326,,,R")};
}

const std::vector<std::string>& Xyz2Lines()
{
    static const std::vector<std::string> all = RepeatLines(Xyz2Epoch(), kXyz2Epochs);
    return all;
}

const std::string& Xyz2NmeaFile()
{
    static const std::string path = WriteNmeaBenchFile("vl_bench_xyz2", Xyz2Epoch(), kXyz2Epochs);
    return path;
}

void BM_Xyz2NmeaStream(benchmark::State& state) { ParseLinesWithDriver<G2XYZ2>(state, Xyz2Lines()); }
BENCHMARK(BM_Xyz2NmeaStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GpsdecodeXyz2Stream(benchmark::State& state)
{
    if (!TimeGpsdecode(state, Xyz2NmeaFile()))
        return;
}
BENCHMARK(BM_GpsdecodeXyz2Stream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

std::string& Xyz2Megabyte()
{
    static std::string data = [] {
        std::string bytes(1 << 20, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) & 0xFF);
        return bytes;
    }();
    return data;
}

void BM_Xyz2CorrectionPackets(benchmark::State& state)
{
    const std::string& data = Xyz2Megabyte();
    G2XYZ2 driver;
    for (auto _ : state)
        benchmark::DoNotOptimize(driver.WriteCorrections(data.data(), int(data.size())));
    driver.StopThreads();
    state.SetBytesProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_Xyz2CorrectionPackets)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(false);

void BM_Xyz2Memcpy(benchmark::State& state)
{
    const std::string& data = Xyz2Megabyte();
    std::string copy(data.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(data.size()));
}
BENCHMARK(BM_Xyz2Memcpy)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(false);

}   // namespace

int main(int argc, char** argv)
{
    RunOnCallerCore();
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_Xyz2NmeaStream", "BM_GpsdecodeXyz2Stream",
                            "the dollar-sentence driver's NMEA against gpsdecode on the same sentences", 0.5);
            PrintBenchRatio(reporter, "BM_Xyz2CorrectionPackets", "BM_Xyz2Memcpy",
                            "1 MB of corrections in \"$$GI\" packets against a memcpy of the bytes", 2.0);
        },
        [] { std::remove(Xyz2NmeaFile().c_str()); });
}
