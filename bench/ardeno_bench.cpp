// The "#sic" driver's parser on its receiver's stream: GGA, GSA, GSV, GST
// and ZDA with "$PSIC,AAT," at 5 Hz, every line through the whole test
// chain, beside gpsd's gpsdecode decoding the NMEA sentences alone, both on
// one core: the driver should be at least twice as fast, the printed ratio
// (ours / gpsdecode) at most 0.5. A 2,000-byte line that matches no test
// is timed beside 34 std::string_view::find searches on the same line: the
// chain should cost at most twice that, the ratio at most 2.
//
//   build/bench/vl_bench_ardeno
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchGpsdecode.h"
#include "BenchPointsApp.h"
#include "BenchRatio.h"
#include "G2Ardeno.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSicEpochs = 20000;
constexpr int kSicLongLines = 20000;

std::vector<std::string> SicNmeaEpoch()
{
    return {NmeaWithChecksum("GPZDA,101530.00,05,03,2025,00,00"),
            NmeaWithChecksum("GPGGA,101530.00,3403.0000000,N,11736.0000000,W,4,20,0.9,408.251,M,-32.402,M,1.0,0042"),
            NmeaWithChecksum("GPGST,101530.00,0.8,0.02,0.01,45.0,0.012,0.010,0.021"),
            NmeaWithChecksum("GNGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.6,0.9,1.3"),
            NmeaWithChecksum("GPGSV,3,1,10,01,45,090,40,02,45,120,41,03,30,200,38,04,60,300,44"),
            NmeaWithChecksum("GPGSV,3,2,10,05,20,045,35,06,15,135,33,07,70,225,46,08,50,315,42"),
            NmeaWithChecksum("GPGSV,3,3,10,09,10,010,30,10,25,100,36")};
}

const std::vector<std::string>& SicLines()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> epoch = SicNmeaEpoch();
        epoch.push_back(NmeaWithChecksum("PSIC,AAT,3,0.1,0.2,100.5,1.5,2.5,0,0,0,0,0,40,60,0"));
        return RepeatLines(epoch, kSicEpochs);
    }();
    return all;
}

const std::string& SicNmeaFile()
{
    static const std::string path = WriteNmeaBenchFile("vl_bench_ardeno", SicNmeaEpoch(), kSicEpochs);
    return path;
}

// A line of 2,000 printable bytes that no test of the chain matches.
std::string SicLongLine()
{
    std::string line = "$XYZ";
    while (line.size() < 2000)
        line += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,";
    line.resize(2000);
    return line;
}

void BM_ArdenoStream(benchmark::State& state) { ParseLinesWithDriver<G2Ardeno>(state, SicLines()); }
BENCHMARK(BM_ArdenoStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GpsdecodeArdenoStream(benchmark::State& state)
{
    if (!TimeGpsdecode(state, SicNmeaFile()))
        return;
}
BENCHMARK(BM_GpsdecodeArdenoStream)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ArdenoLongLine(benchmark::State& state)
{
    static const std::vector<std::string> lines(kSicLongLines, SicLongLine());
    ParseLinesWithDriver<G2Ardeno>(state, lines);
}
BENCHMARK(BM_ArdenoLongLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The chain's 34 substring searches, as plain std::string_view::find.
void BM_ArdenoLongLineFinds(benchmark::State& state)
{
    static const char* const keys[34] = {
        "CONNECT IS DOWN! 2", "$GPXXX", "SIC,,LOG,", "SIC,,GET,NETWORK.CSQ", "SIC,,SET,DEVICE.SYS_MODE,",
        "SIC,,GET,DEVICE.SYS_MODE", "SIC,,SET,NETWORK.", "SIC,,SET,DEVICE.STARTBASE,", "$PSIC,EDP,",
        "SIC,,SET,GNSS.PSIC.SICEDP,", "$PSIC,BSI,", "SIC,,SET,GNSS.PSIC.SICBSI,", "$PSIC,VCV,",
        "SIC,,SET,GNSS.PSIC.SICVCV,", "$PSIC,AAT,", "SIC,,SET,SENSOR.", "SIC,,GET,DISK.INFO.", "SIC,,SET,DEVICE.RECORD.",
        "SIC,,GET,GNSS.SATELLITE.TRACK.", "SIC,,SET,GNSS.SATELLITE.", "SIC,,GET,DEVICE.CUR_SYSMODE,OK,",
        "SIC,,GET,DEVICE.CUR_DATALINK,OK,", "SIC,,GET,ANTENNA.INFO,OK,", "SIC,,GET,DEVICE.INFO,OK,",
        "SIC,,GET,DEVICE.POWER_FREE,", "SIC,,SET,GNSS.NMEA.", "SIC,,SET,GNSS.CUTANGLE,", "SIC,,GET,DEVICE.RECORD.",
        "GGA", "GST", "ZDA", "GSV", "GSA", "$PTNL"};
    const std::string line = SicLongLine();
    for (auto _ : state) {
        state.SetIterationTime(OwnCpuSeconds([&] {
            std::size_t found = 0;
            for (int i = 0; i < kSicLongLines; ++i) {
                const std::string_view view(line);
                for (const char* key : keys)
                    found += view.find(key) != std::string_view::npos;
            }
            benchmark::DoNotOptimize(found);
        }));
    }
}
BENCHMARK(BM_ArdenoLongLineFinds)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}   // namespace

int main(int argc, char** argv)
{
    RunOnCallerCore();
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_ArdenoStream", "BM_GpsdecodeArdenoStream",
                            "the #sic driver's whole test chain against gpsdecode on the NMEA sentences", 0.5);
            PrintBenchRatio(reporter, "BM_ArdenoLongLine", "BM_ArdenoLongLineFinds",
                            "a 2,000-byte line through the #sic test chain against 34 string_view finds", 2.0);
        },
        [] { std::remove(SicNmeaFile().c_str()); });
}
