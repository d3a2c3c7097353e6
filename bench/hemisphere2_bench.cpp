// The newer Hemisphere driver's parser on its receiver's stream: the NMEA
// part (GGA, GSA, GSV, GST, one sentence per read as the port hands them
// over) beside gpsd's gpsdecode decoding the same sentences, both on one
// core: the driver should be at least twice as fast, the printed ratio
// (ours / gpsdecode) at most 0.5. "$BIN" block 1 positions (each one a
// committed fix) should go at one million blocks a second or more. A mixed
// stream of blocks, NMEA and "$>" replies is timed beside them.
//
//   build/bench/vl_bench_hemisphere2
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchGpsdecode.h"
#include "BenchPointsApp.h"
#include "BenchRatio.h"
#include "G2Hemisphere2.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sched.h>

namespace {

constexpr int kHs2Epochs = 20000;
constexpr int kHs2Blocks = 200000;

std::vector<std::string> Hs2NmeaEpoch()
{
    return {NmeaWithChecksum("GPGGA,101530.00,3403.0000000,N,11736.0000000,W,4,20,0.9,408.251,M,-32.402,M,1.0,0042"),
            NmeaWithChecksum("GPGST,101530.00,0.8,0.02,0.01,45.0,0.012,0.010,0.021"),
            NmeaWithChecksum("GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.6,0.9,1.3"),
            NmeaWithChecksum("GPGSV,3,1,10,01,45,090,40,02,45,120,41,03,30,200,38,04,60,300,44"),
            NmeaWithChecksum("GPGSV,3,2,10,05,20,045,35,06,15,135,33,07,70,225,46,08,50,315,42"),
            NmeaWithChecksum("GPGSV,3,3,10,09,10,010,30,10,25,100,36")};
}

// Block 1 as the receiver frames it ("$BIN", id 1, 52 data bytes, their
// 16-bit sum, CR LF).
std::string Hs2Block(unsigned seconds)
{
    unsigned char data[52] = {};
    data[0] = 1;
    data[1] = 20;
    data[2] = 0xFC;
    data[3] = 0x08;
    const double tow = 345600.0 + seconds, latitude = 34.05, longitude = -117.6;
    const float height = 455.653f;
    std::memcpy(data + 4, &tow, 8);
    std::memcpy(data + 12, &latitude, 8);
    std::memcpy(data + 20, &longitude, 8);
    std::memcpy(data + 28, &height, 4);
    data[48] = 6;
    unsigned sum = 0;
    for (unsigned char c : data)
        sum += c;
    std::string frame = "$BIN";
    frame += char(1);
    frame += char(0);
    frame += char(52);
    frame += char(0);
    frame.append(reinterpret_cast<const char*>(data), sizeof data);
    frame += char(sum & 0xFF);
    frame += char(sum >> 8);
    return frame + "\r\n";
}

const std::vector<std::string>& Hs2NmeaLines()
{
    static const std::vector<std::string> all = RepeatLines(Hs2NmeaEpoch(), kHs2Epochs);
    return all;
}

const std::string& Hs2NmeaFile()
{
    static const std::string path = WriteNmeaBenchFile("vl_bench_hemisphere2", Hs2NmeaEpoch(), kHs2Epochs);
    return path;
}

const std::vector<std::string>& Hs2Blocks()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kHs2Blocks; ++i)
            out.push_back(Hs2Block(unsigned(i % 600)));
        return out;
    }();
    return all;
}

const std::vector<std::string>& Hs2Mixed()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> epoch = Hs2NmeaEpoch();
        epoch.insert(epoch.begin(), Hs2Block(0));
        epoch.push_back("$>");
        epoch.push_back("$JRELAY,PORTC,$>GSM,STATUS,23,x,8");
        epoch.push_back("$>JRTK,17,34.05000000,-117.60000000,455.653,REMOTE");
        epoch.push_back(NmeaWithChecksum("PSAT,RTKSTAT,MFA,FIX,L1L2,2,12,(,G,R,),(,E,C,)"));
        return RepeatLines(epoch, kHs2Epochs);
    }();
    return all;
}

void BM_Hemisphere2NmeaStream(benchmark::State& state) { ParseLinesWithDriver<G2Hemisphere2>(state, Hs2NmeaLines()); }
BENCHMARK(BM_Hemisphere2NmeaStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GpsdecodeHemisphere2Stream(benchmark::State& state)
{
    if (!TimeGpsdecode(state, Hs2NmeaFile()))
        return;
}
BENCHMARK(BM_GpsdecodeHemisphere2Stream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Hemisphere2Block1(benchmark::State& state) { ParseLinesWithDriver<G2Hemisphere2>(state, Hs2Blocks()); }
BENCHMARK(BM_Hemisphere2Block1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Hemisphere2MixedStream(benchmark::State& state) { ParseLinesWithDriver<G2Hemisphere2>(state, Hs2Mixed()); }
BENCHMARK(BM_Hemisphere2MixedStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}   // namespace

int main(int argc, char** argv)
{
    RunOnCallerCore();
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_Hemisphere2NmeaStream", "BM_GpsdecodeHemisphere2Stream",
                            "the newer Hemisphere driver's NMEA against gpsdecode on the same sentences", 0.5);
            double ms = 0.0, same = 0.0;
            if (reporter.Times("BM_Hemisphere2Block1", "BM_Hemisphere2Block1", ms, same) && ms > 0.0) {
                const double rate = kHs2Blocks / (ms / 1000.0);
                std::printf("block 1 positions: %.0f blocks a second (target at least 1000000: %s)\n", rate,
                            rate >= 1000000.0 ? "met" : "NOT met");
            }
        },
        [] { std::remove(Hs2NmeaFile().c_str()); });
}
