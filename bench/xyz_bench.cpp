// The OEM SET/GET driver's parser, one core:
// - the simulated receiver's "#BESTPOSA", "$GPSAV" and "$GPSAU" lines
//   through the parser against gpsd's gpsdecode on as many GGA and GSV
//   sentences of the same total length; the aim is twice gpsdecode's rate
//   (counter "ratio" = gpsdecode's time / ours).
//
//   build/bench/vl_bench_xyz
//
// gpsdecode (gpsd-clients) is skipped with a message when missing. Its
// input file is written under $TMPDIR (default /tmp) and removed at the end.
#include "BenchCpu.h"
#include "BenchMain.h"
#include "G2XYZ1.h"
#include "GnssSim.h"
#include "XyzSim.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kXyz1Lines = 300000;

// The receiver's lines of one epoch, each with its CR LF.
std::vector<std::string> Xyz1EpochLines(const std::string& epoch)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < epoch.size()) {
        const std::size_t end = epoch.find('\n', at);
        if (end == std::string::npos)
            break;
        lines.push_back(epoch.substr(at, end + 1 - at));
        at = end + 1;
    }
    return lines;
}

// BESTPOSA, SAV and SAU of successive epochs, kXyz1Lines of them.
const std::vector<std::string>& Xyz1Lines()
{
    static const std::vector<std::string> all = [] {
        gnsssim::XyzOemReceiver receiver;
        for (const char* log : {"LOG,BESTPOS,ONTIME,1\r\n", "LOG,SAV,ONTIME,10\r\n", "LOG,SAU,ONTIME,10\r\n"})
            receiver.Feed(log);
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        std::vector<std::string> out;
        while (out.size() < std::size_t(kXyz1Lines)) {
            for (const std::string& line : Xyz1EpochLines(receiver.Epoch(state)))
                if (out.size() < std::size_t(kXyz1Lines))
                    out.push_back(line);
            gnsssim::Advance(state, 1000);
        }
        return out;
    }();
    return all;
}

// GGA and GSV sentences, as many as the receiver's lines and of their total
// length (the last sentence repeated until the bytes match or pass it).
std::string Xyz1NmeaOfEqualLength(std::size_t count, std::size_t bytes)
{
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    std::vector<std::string> group{gnsssim::MakeGga(state)};
    for (const std::string& gsv : gnsssim::MakeGsv(state))
        group.push_back(gsv);
    std::string out;
    std::size_t n = 0;
    while (n < count || out.size() < bytes) {
        out += group[n % group.size()];
        ++n;
    }
    return out;
}


void BM_Xyz1LinesAgainstGpsdecode(benchmark::State& state)
{
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) {
        state.SkipWithError("gpsdecode is not installed (Debian gpsd-clients)");
        return;
    }
    const std::vector<std::string>& lines = Xyz1Lines();
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size();
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_xyz1_" + std::to_string(getpid()) + ".nmea";
    std::ofstream(path, std::ios::binary) << Xyz1NmeaOfEqualLength(lines.size(), bytes);
    double ours = 0, theirs = -1.0;
    for (auto _ : state) {
        G2XYZ1 driver;
        ours = OwnCpuSeconds([&] {
            for (const std::string& line : lines) {
                int verdict = 2;
                driver.ParseData(line.data(), int(line.size()), verdict);
            }
        });
        for (int i = 0; i < 3; ++i) {
            bool ok = true;
            const double seconds = ChildrenCpuSeconds(
                [&] { ok = std::system(OnCallerCore("gpsdecode < '" + path + "' > /dev/null").c_str()) == 0; });
            if (ok && (theirs < 0 || seconds < theirs))
                theirs = seconds;
        }
    }
    std::remove(path.c_str());
    if (theirs < 0) {
        state.SkipWithError("gpsdecode failed");
        return;
    }
    state.counters["ours lines/s"] = double(lines.size()) / ours;
    state.counters["gpsdecode sentences/s"] = double(lines.size()) / theirs;
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_Xyz1LinesAgainstGpsdecode)->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

VL_BENCHMARK_MAIN();
