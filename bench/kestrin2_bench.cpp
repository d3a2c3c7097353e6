// The extended SET/GET driver's framer and parser, one core each:
// - a mixed stream of the simulated receiver (BESTPOS binary logs, "@GNSS"
//   replies, GSA and GSV, "@GEPOSE" five times an epoch, "@GERTCM" frames)
//   in 4,096-byte chunks through ParseData, against RTKLIB's
//   "convbin -r nov" on the binary logs of the same stream; the aim is at
//   least convbin's byte rate (counter "ratio" = ours / convbin);
// - a full buffer of junk and fragments ("@GERTCM" heads, 0xAA 0x44 0x12
//   headers that lead nowhere) worked through, against one memchr pass over
//   the same bytes; the aim is at most ten times that pass (counter
//   "ratio" = ours / memchr, the median of seven pairs timed in CPU
//   seconds).
//
//   build/bench/vl_bench_kestrin2
//
// convbin (Debian rtklib) is skipped with a message when missing; its input
// is written under $TMPDIR (default /tmp) and removed at the end.
#include "BenchCpu.h"
#include "BenchMain.h"
#include "G2Kestrin2.h"
#include "GnssSim.h"
#include "Kestrin2Sim.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kK2Epochs = 20000;
constexpr std::size_t kK2Chunk = 4096;

struct K2Stream {
    std::string mixed;    // everything the receiver sent
    std::string binary;   // its binary logs alone
};

const K2Stream& K2MixedStream()
{
    static const K2Stream stream = [] {
        gnsssim::Kestrin2Receiver receiver(0x80010080, gnsssim::Kestrin2Receiver::Board::Novatel);
        for (const char* line : {"LOG,BESTPOSB,ONTIME,1HZ\r\n", "LOG,GSA,ONTIME,1HZ\r\n", "LOG,GSV,ONTIME,1HZ\r\n",
                                 "LOG,GELBD,ONTIME,1HZ\r\n", "SET,LBAND.ENABLE,YES\r\n"})
            receiver.Feed(line);
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        K2Stream out;
        const std::string pose = "@GEPOSE,1,2.50,1.20,0.00,135.00,0.00,1,0.00,0.00,1.0*00\r\n";
        for (int i = 0; i < kK2Epochs; ++i) {
            const std::string epoch = receiver.Epoch(state);
            for (std::size_t at = 0; at + 3 < epoch.size(); ++at)
                if (static_cast<unsigned char>(epoch[at]) == 0xAA && epoch[at + 1] == 0x44 && epoch[at + 2] == 0x12) {
                    const std::size_t length = std::size_t(static_cast<unsigned char>(epoch[at + 3])) +
                                               (static_cast<unsigned char>(epoch[at + 8]) |
                                                static_cast<unsigned char>(epoch[at + 9]) << 8) + 4;
                    out.binary += epoch.substr(at, length);
                    break;
                }
            out.mixed += epoch;
            for (int p = 0; p < 4; ++p)
                out.mixed += pose;
            out.mixed += receiver.Feed("GET,DEVICE.INFO.SERIAL\r\n");
            gnsssim::Advance(state, 1000);
        }
        return out;
    }();
    return stream;
}

// A full buffer of junk and fragments that start frames which never complete.
const std::string& K2Junk()
{
    static const std::string junk = [] {
        std::string out;
        const std::string head = "@GERTCM1021,";
        const std::string header("\xAA\x44\x12\x05", 4);
        for (int i = 0; out.size() < std::size_t(G2Kestrin2::kFrameBufferSize); ++i) {
            out += i % 3 == 0 ? head : i % 3 == 1 ? header : std::string("\x01\x02\x03\x7F\x80\x90", 6);
        }
        out.resize(G2Kestrin2::kFrameBufferSize);
        return out;
    }();
    return junk;
}

void K2Feed(G2Kestrin2& driver, const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size(); at += kK2Chunk) {
        int verdict = 2;
        driver.ParseData(bytes.data() + at, int(std::min(kK2Chunk, bytes.size() - at)), verdict);
    }
}

// CPU seconds of this process for the work.
double K2Cpu(const std::function<void()>& work)
{
    const double start = OwnCpu();
    work();
    return OwnCpu() - start;
}

double K2Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_Kestrin2MixedStream(benchmark::State& state)
{
    const std::string& bytes = K2MixedStream().mixed;
    G2Kestrin2 driver;
    for (auto _ : state)
        K2Feed(driver, bytes);
    state.counters["bytes/s"] =
        benchmark::Counter(double(bytes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Kestrin2MixedStream)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Kestrin2MixedStreamAgainstConvbin(benchmark::State& state)
{
    if (std::system("command -v convbin >/dev/null 2>&1") != 0) {
        state.SkipWithError("convbin is not installed (Debian rtklib)");
        return;
    }
    const K2Stream& stream = K2MixedStream();
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_kestrin2_" + std::to_string(getpid()) + ".nov";
    std::ofstream(path, std::ios::binary) << stream.binary;
    double ours = 0, theirs = -1;
    for (auto _ : state) {
        G2Kestrin2 driver;
        ours = K2Cpu([&] { K2Feed(driver, stream.mixed); });
        for (int i = 0; i < 3; ++i) {
            const double t = ChildrenCpuSeconds([&] {
                (void)std::system(OnCallerCore("convbin -r nov -o '" + path + ".obs' '" + path +
                                               "' >/dev/null 2>&1 || true")
                                      .c_str());
            });
            if (theirs < 0 || t < theirs)
                theirs = t;
        }
    }
    std::remove(path.c_str());
    std::remove((path + ".obs").c_str());
    const double oursRate = double(stream.mixed.size()) / ours;
    const double theirRate = double(stream.binary.size()) / theirs;
    state.counters["ours bytes/s"] = oursRate;
    state.counters["convbin bytes/s"] = theirRate;
    state.counters["ratio"] = oursRate / theirRate;
}
BENCHMARK(BM_Kestrin2MixedStreamAgainstConvbin)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two are timed in CPU seconds, in pairs one after the other, and the
// median pair counts: on a loaded machine a single pair measures the load.
void BM_Kestrin2JunkAgainstMemchr(benchmark::State& state)
{
    const std::string& junk = K2Junk();
    std::vector<double> ours, pass, ratios;
    std::size_t found = 0;
    G2Kestrin2 driver;
    for (auto _ : state) {
        constexpr int kRounds = 2000;
        constexpr int kPairs = 7;
        for (int pair = 0; pair < kPairs; ++pair) {
            ours.push_back(K2Cpu([&] {
                for (int r = 0; r < kRounds; ++r) {
                    int verdict = 2;
                    driver.ParseData(junk.data(), int(junk.size()), verdict);
                    benchmark::DoNotOptimize(driver.GetFrameFill());
                }
            }));
            pass.push_back(K2Cpu([&] {
                for (int r = 0; r < kRounds; ++r) {
                    const void* at = std::memchr(junk.data(), '\r' + r % 2, junk.size());
                    found += at ? 1 : 0;
                    benchmark::DoNotOptimize(at);
                }
            }));
            ratios.push_back(ours.back() / pass.back());
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["ours ms"] = K2Median(ours) * 1000.0;
    state.counters["memchr ms"] = K2Median(pass) * 1000.0;
    state.counters["ratio"] = K2Median(ratios);
}
BENCHMARK(BM_Kestrin2JunkAgainstMemchr)->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

VL_BENCHMARK_MAIN();
