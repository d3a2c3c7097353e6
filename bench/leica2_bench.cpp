// The newer Leica driver's framer and sentence steps on its receiver's
// stream: POS at 10 Hz with covariance, four systems and tilt, GSA, VTG and
// RTD, handed over in 1,024-byte chunks as the port reads them, beside
// gpsd's gpsdecode decoding as many GGA and GSV sentences padded to the
// same lengths, both on one core: the driver should be at least twice as
// fast, the printed ratio (ours / gpsdecode) at most 0.5. A full
// 8,000-byte receive buffer of "$" fragments that never end should be worked
// through in at most 10 times a memchr pass over the same bytes.
//
//   build/bench/vl_bench_leica2
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchGpsdecode.h"
#include "BenchPointsApp.h"
#include "BenchRatio.h"
#include "G2Leica2.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLc2Epochs = 20000;
constexpr std::size_t kLc2Chunk = 1024;

// One epoch of the receiver's stream, each sentence framed "*hh" CR LF.
std::vector<std::string> Lc2Epoch()
{
    return {NmeaWithChecksum("PLEIR,POS,101530,140326,5,0,0,2,0,0,0,0,448,1,0.0001,0.00001,0.00002,0.0001,0.00001,"
                             "0.0004,4722.8740700,832.2592580,455.6530,15,0,9,8,1,6,5,2,5,4,3,4,3,1,1,0,0.050000,0,"
                             "1.000000,0,0.200000,0,0.010,0.010,0.020"),
            NmeaWithChecksum("GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.6,0.9,1.3"),
            NmeaWithChecksum("GPVTG,45.0,T,,M,0.120,N,0.222,K,A"),
            NmeaWithChecksum("PLEIR,RTD,1,0,0,1000,9800,1,13")};
}

// As many sentences of the same lengths for gpsdecode: GGA for the
// position and the correction status, GSV for the sky, each padded with
// zeros in its numbers to the length of the sentence it stands for.
std::vector<std::string> Lc2NmeaEpoch()
{
    const std::vector<std::string> ours = Lc2Epoch();
    const char* const bodies[] = {
        "GPGGA,101530.00,4722.8740700,N,00832.2592580,E,4,20,0.9,408.251,M,47.402,M,1.0,0042",
        "GPGSV,3,1,10,01,45,090,40,02,45,120,41,03,30,200,38,04,60,300,44",
        "GPGGA,101530.00,4722.8740700,N,00832.2592580,E,4,20,0.9,408.251,M,47.402,M,1.0,0042",
        "GPGSV,3,2,10,05,20,045,35,06,15,135,33,07,70,225,46,08,50,315,42"};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        std::string body = bodies[i];
        // Zeros after the latitude's decimals keep its value.
        const std::size_t at = body.find("4722.8740700");
        std::string line = NmeaWithChecksum(body);
        if (at != std::string::npos && line.size() < ours[i].size())
            body.insert(at + 12, ours[i].size() - line.size(), '0');
        lines.push_back(NmeaWithChecksum(body));
    }
    return lines;
}

const std::string& Lc2Stream()
{
    static const std::string all = [] {
        std::string bytes;
        const std::vector<std::string> epoch = Lc2Epoch();
        for (int i = 0; i < kLc2Epochs; ++i)
            for (const std::string& line : epoch)
                bytes += line + "\r\n";
        return bytes;
    }();
    return all;
}

const std::string& Lc2NmeaFile()
{
    static const std::string path = WriteNmeaBenchFile("vl_bench_leica2", Lc2NmeaEpoch(), kLc2Epochs);
    return path;
}

void BM_Leica2Stream(benchmark::State& state)
{
    const std::string& bytes = Lc2Stream();
    std::size_t positions = 0;
    for (auto _ : state) {
        bool framed = true;
        state.SetIterationTime(OwnCpuSeconds([&] {
            G2Leica2 driver;
            int verdict = 2;
            for (std::size_t at = 0; at < bytes.size(); at += kLc2Chunk) {
                const std::size_t n = std::min(kLc2Chunk, bytes.size() - at);
                positions += std::size_t(driver.ParseData(bytes.data() + at, int(n), verdict));
            }
            framed = driver.GetBufferedLength() == 0;
            driver.StopThreads();
        }));
        if (!framed)
            state.SkipWithError("the stream was not framed to its end");
    }
    benchmark::DoNotOptimize(positions);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_Leica2Stream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GpsdecodeLeica2Sentences(benchmark::State& state)
{
    if (!TimeGpsdecode(state, Lc2NmeaFile()))
        return;
}
BENCHMARK(BM_GpsdecodeLeica2Sentences)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// 8,000 bytes of "$" fragments with no sentence end among them.
const std::string& Lc2Fragments()
{
    static const std::string bytes = [] {
        std::string out;
        while (out.size() < std::size_t(G2Leica2::kReceiveBufferSize))
            out += "$PLEIR,POS,1";
        out.resize(std::size_t(G2Leica2::kReceiveBufferSize));
        return out;
    }();
    return bytes;
}

void BM_Leica2FullBufferOfFragments(benchmark::State& state)
{
    const std::string& bytes = Lc2Fragments();
    G2Leica2 driver;
    int verdict = 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(driver.ParseData(bytes.data(), int(bytes.size()), verdict));
    }
    if (driver.GetBufferedLength() != G2Leica2::kReceiveBufferSize)
        state.SkipWithError("the buffer does not hold the fragments");
    driver.StopThreads();
}
BENCHMARK(BM_Leica2FullBufferOfFragments)->Unit(benchmark::kMicrosecond);

void BM_MemchrOverFragments(benchmark::State& state)
{
    const std::string& bytes = Lc2Fragments();
    for (auto _ : state) {
        const void* end = std::memchr(bytes.data(), '\n', bytes.size());
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemchrOverFragments)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    RunOnCallerCore();
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_Leica2Stream", "BM_GpsdecodeLeica2Sentences",
                            "the newer Leica driver's 10 Hz stream against gpsdecode on as many sentences", 0.5);
            PrintBenchRatio(reporter, "BM_Leica2FullBufferOfFragments", "BM_MemchrOverFragments",
                            "a full buffer of \"$\" fragments against one memchr pass over it", 10.0);
        },
        [] { std::remove(Lc2NmeaFile().c_str()); });
}
