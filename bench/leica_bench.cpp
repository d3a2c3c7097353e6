// The older Leica driver's reply parser on the replies of its one-second
// poll (position, 24 satellites, correction status), one reply per read as
// the port hands them over, beside gpsd's gpsdecode decoding as many GGA and
// GSV sentences, all on one core. The driver should be at least twice as
// fast: the printed ratio (ours / gpsdecode) at most 0.5. A directory
// listing of 1,000 files in 20 blocks should take under 2 ms of parser time.
//
//   build/bench/vl_bench_leica
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchGpsdecode.h"
#include "BenchPointsApp.h"
#include "G2Leica.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

constexpr int kEpochs = 20000;

// One epoch of the poll's replies: TPV, SVP with 24 satellites, RTD.
std::vector<std::string> PollReplies()
{
    std::vector<std::string> lines;
    lines.push_back(NmeaWithChecksum("PLEIR,TPV,101530,140326,5,0,0,2,0,0,0,0,4722.6132200,832.5016400,455.6530,0.010,0.010,"
                            "0.020,0.000,0.0,0.9,1.3,0,0,0,20"));
    std::string svp = "PLEIR,SVP,0,0,24";
    for (int i = 0; i < 24; ++i)
        svp += "," + std::to_string(i < 16 ? i + 1 : 65 + i) + "," + std::to_string(15 * i) + "," +
               std::to_string(10 + 3 * i) + ",7";
    lines.push_back(NmeaWithChecksum(svp));
    lines.push_back(NmeaWithChecksum("PLEIR,RTD,1,0,0,1000,9800,1,22"));
    return lines;
}

// As many NMEA sentences: GGA for the position and for the correction
// status, GSV (the first of six, four satellites) for the sky. They are
// shorter than the replies, which only makes the comparison harder for us.
std::vector<std::string> NmeaEpoch()
{
    std::vector<std::string> lines;
    lines.push_back(NmeaWithChecksum("GPGGA,101530.00,4722.6132200,N,00832.5016400,E,4,20,0.9,408.251,M,47.402,M,1.0,0042"));
    lines.push_back(NmeaWithChecksum("GPGSV,6,1,24,01,45,090,40,02,45,090,40,03,45,090,40,04,45,090,40"));
    lines.push_back(NmeaWithChecksum("GPGGA,101531.00,4722.6132200,N,00832.5016400,E,4,20,0.9,408.251,M,47.402,M,1.0,0042"));
    return lines;
}

const std::vector<std::string>& Replies()
{
    static const std::vector<std::string> all = RepeatLines(PollReplies(), kEpochs);
    return all;
}

const std::string& NmeaFile()
{
    static const std::string path = WriteNmeaBenchFile("vl_bench_leica", NmeaEpoch(), kEpochs);
    return path;
}

void BM_LeicaPollReplies(benchmark::State& state) { ParseLinesWithDriver<G2Leica>(state, Replies()); }
BENCHMARK(BM_LeicaPollReplies)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GpsdecodePollSentences(benchmark::State& state)
{
    if (!TimeGpsdecode(state, NmeaFile()))
        return;
}
BENCHMARK(BM_GpsdecodePollSentences)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// 1,000 files in 20 blocks of 50, as one listing.
void BM_LeicaDirectoryOf1000Files(benchmark::State& state)
{
    std::vector<std::string> blocks;
    for (int b = 0; b < 20; ++b) {
        std::string body = "PLEIR,DIR," + std::string(b == 19 ? "1" : "0") + ",50,0";
        for (int i = 0; i < 50; ++i) {
            char entry[96];
            std::snprintf(entry, sizeof entry, ",F%04d.m00,%d,101500,140326,0,0,0,0,0,0,0", 50 * b + i, 2500 + i);
            body += entry;
        }
        blocks.push_back(NmeaWithChecksum(body));
    }
    G2Leica driver;
    int verdict = 2;
    for (auto _ : state) {
        // The listing's first block starts a new list.
        driver.GetFileList().RemoveAll();
        for (const std::string& block : blocks)
            driver.ParseData(block.data(), int(block.size()), verdict);
    }
    if (driver.GetFileList().GetCount() < 50)
        state.SkipWithError("the blocks were not listed");
    driver.StopThreads();
}
BENCHMARK(BM_LeicaDirectoryOf1000Files)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    RunOnCallerCore();
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_LeicaPollReplies", "BM_GpsdecodePollSentences",
                            "the older Leica driver's poll replies against gpsdecode on as many sentences", 0.5);
            // That run's unit is the microsecond.
            double us = 0.0, same = 0.0;
            if (reporter.Times("BM_LeicaDirectoryOf1000Files", "BM_LeicaDirectoryOf1000Files", us, same))
                std::printf("a listing of 1,000 files in 20 blocks: %.3f ms (target under 2 ms: %s)\n", us / 1000.0,
                            us < 2000.0 ? "met" : "NOT met");
        },
        [] { std::remove(NmeaFile().c_str()); });
}
