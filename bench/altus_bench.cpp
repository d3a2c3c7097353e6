// The Halvorind-command drivers' parsers, one core each: a file of 50,000
// simulator epochs (PVTGeodetic, PosCovGeodetic, PosCart, ChannelStatus of
// 24 satellites, EndOfPVT; the newer firmware's also a CellularStatus
// block) fed in 2,000-byte chunks through the port's
// frame delimiter (mode 32) and the parser, against RTKLIB's
// "convbin -r sbf" on the same file (which checks each block's CRC and
// header only). The aim is at least half convbin's byte rate (counter
// "ratio" = convbin's time / ours).
//
//   build/bench/vl_bench_altus
//
// convbin (Debian rtklib) is skipped with a message when missing. Its input
// file is written under $TMPDIR (default /tmp) and removed at the end.
#include "AltusSim.h"
#include "BenchCpu.h"
#include "BenchMain.h"
#include "FrameDelimiter.h"
#include "G2Altus.h"
#include "G2Altus2.h"
#include "GnssSim.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

constexpr int kAlEpochs = 50000;
constexpr std::size_t kAlChunk = 2000;

// The epochs of the older firmware, or with `cellular` the newer one's.
const std::string& AlEpochFile(bool cellular = false)
{
    static const auto make = [](bool withCellular) {
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        std::string out;
        for (int i = 0; i < kAlEpochs; ++i) {
            out += gnsssim::AltusReceiver::EpochBlocks(state);
            if (withCellular)
                out += gnsssim::AltusReceiver::CellularBlock(4, 0);
            gnsssim::Advance(state, 1000);
        }
        return out;
    };
    static const std::string older = make(false), newer = make(true);
    return cellular ? newer : older;
}

struct AlSink {
    G2Base& driver;
    long frames = 0;
    bool Deliver(const std::uint8_t* bytes, int length)
    {
        int verdict = 2;
        driver.ParseData(reinterpret_cast<const char*>(bytes), length, verdict);
        ++frames;
        return true;
    }
    bool AfterByte() { return false; }
};

// Cuts the bytes as the port's reader does, chunk by chunk; the frames read.
long AlParseStream(G2Base& driver, const std::string& bytes)
{
    vl::links::FrameCutter cutter;
    vl::links::Terminators terminators;
    AlSink sink{driver};
    for (std::size_t at = 0; at < bytes.size(); at += kAlChunk)
        cutter.Chunk(vl::links::kModePrompt, reinterpret_cast<const std::uint8_t*>(bytes.data()) + at,
                     int(std::min(kAlChunk, bytes.size() - at)), terminators, sink);
    return sink.frames;
}

void BM_AltusEpochFile(benchmark::State& state)
{
    const std::string& bytes = AlEpochFile();
    G2Altus driver;
    long frames = 0;
    for (auto _ : state)
        frames = AlParseStream(driver, bytes);
    if (frames != 5L * kAlEpochs)
        state.SkipWithError("a block was not cut as one frame");
    state.counters["bytes/s"] =
        benchmark::Counter(double(bytes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AltusEpochFile)->Unit(benchmark::kMillisecond)->Iterations(3);

template <class Driver, bool kCellular> void AlAgainstConvbin(benchmark::State& state)
{
    if (std::system("command -v convbin >/dev/null 2>&1") != 0) {
        state.SkipWithError("convbin is not installed (Debian rtklib)");
        return;
    }
    const std::string& bytes = AlEpochFile(kCellular);
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_altus_" + std::to_string(getpid());
    std::ofstream(path + ".sbf", std::ios::binary) << bytes;
    double ours = 0, theirs = -1;
    for (auto _ : state) {
        ours = 1e30;
        for (int i = 0; i < 3; ++i) {
            Driver driver;
            ours = std::min(ours, OwnCpuSeconds([&] { AlParseStream(driver, bytes); }));
        }
        for (int i = 0; i < 3; ++i) {
            // convbin may end badly on a stream without observations; its
            // time counts all the same.
            const double t = ChildrenCpuSeconds([&] {
                (void)std::system(OnCallerCore("convbin -r sbf -o '" + path + ".obs' '" + path +
                                               ".sbf' >/dev/null 2>&1 || true")
                                      .c_str());
            });
            theirs = theirs < 0 ? t : std::min(theirs, t);
        }
    }
    std::remove((path + ".sbf").c_str());
    std::remove((path + ".obs").c_str());
    state.counters["ours bytes/s"] = double(bytes.size()) / ours;
    state.counters["convbin bytes/s"] = double(bytes.size()) / theirs;
    state.counters["ratio"] = theirs / ours;
}
void BM_AltusEpochFileAgainstConvbin(benchmark::State& state) { AlAgainstConvbin<G2Altus, false>(state); }
BENCHMARK(BM_AltusEpochFileAgainstConvbin)->Unit(benchmark::kMillisecond)->Iterations(1);

// The newer firmware's stream, a CellularStatus block in every epoch.
void BM_Altus2EpochFileAgainstConvbin(benchmark::State& state) { AlAgainstConvbin<G2Altus2, true>(state); }
BENCHMARK(BM_Altus2EpochFileAgainstConvbin)->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

VL_BENCHMARK_MAIN();
