// The Qelmor driver's parser, on one core:
// - 2,000-byte chunks of mixed output (NovAtel-style binary logs, each
//   BESTPOS carrying a "$$VC" reply the receiver wrote into its middle,
//   GSOF pages, "<OK" replies, NMEA GSA and GSV at the fifth of the logs'
//   rate the driver asks for, "&&FM" pages); the aim is 100 MB/s or more;
// - one adversarial chunk of "$$", "&&" and 0xAA 0x44 0x12 fragments (frames
//   announced but never whole, damaged logs full of reply headers) into a
//   full buffer: the aim is under 1 ms a chunk, the rescue bounded.
//
//   build/bench/vl_bench_qelmor
#include "ChcSim.h"
#include "GnssSim.h"
#include "QelmorSim.h"

#include "BenchMain.h"
#include "G2Qelmor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class QelmorBenchDriver : public G2Qelmor {
public:
    QelmorBenchDriver()
    {
        const std::string pending = gnsssim::QelmorFrame("VC", "");
        std::memcpy(m_LastCommand, pending.data(), pending.size());
        m_LastCommandLength = int(pending.size());
    }
};

std::string MixedUnit()
{
    gnsssim::QelmorReceiver receiver;
    const std::string reply = receiver.Feed(gnsssim::QelmorFrame("VC", ""));
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    std::string logs = gnsssim::ChcBoardOutput(false, state);   // BESTPOS, PSRDOP
    logs.insert(24, reply);
    // The driver asks for the logs every second and for GSA and GSV every
    // five: five epochs of logs (and of GSOF pages) to one set of NMEA.
    std::string unit;
    for (int epoch = 0; epoch < 5; ++epoch)
        unit += logs + gnsssim::ChcBoardOutput(true, state);
    unit += "<OK\r\n";
    for (const std::string& s : gnsssim::MakeGsa(state))
        unit += s;
    for (const std::string& s : gnsssim::MakeGsv(state))
        unit += s;
    unit += gnsssim::MakeGga(state);
    unit += receiver.Feed(gnsssim::QelmorFrame("FM", std::string("\x08\x00\x00", 3)));
    return unit;
}

void BM_MixedOutput(benchmark::State& state)
{
    const std::string unit = MixedUnit();
    std::string stream;
    while (stream.size() < (1u << 20))
        stream += unit;
    const std::size_t chunk = 2000;
    QelmorBenchDriver driver;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            int verdict = 2;
            const int n = int(std::min(chunk, stream.size() - at));
            benchmark::DoNotOptimize(driver.ParseData(stream.data() + at, n, verdict));
            bytes += std::size_t(n);
        }
        driver.GetFileList().RemoveAll();
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}
BENCHMARK(BM_MixedOutput)->Unit(benchmark::kMillisecond);

std::string Adversarial()
{
    std::mt19937 random(60);
    std::string out;
    while (out.size() < 2000) {
        switch (random() % 5) {
        case 0: out += "$$"; break;
        case 1: out += "&&"; break;
        case 2: {
            // A log header announcing a short or a long body.
            out += std::string("\xAA\x44\x12", 3) + char(random() % 40) + std::string(4, '\0');
            const int length = int(random() % 400);
            out += char(length & 0xFF);
            out += char(length >> 8);
            break;
        }
        case 3: out += "$$" + std::string(1, char(random() % 4)) + char(random()) + char(random() % 2); break;
        default: out += char(random()); break;
        }
    }
    out.resize(2000);
    return out;
}

void BM_AdversarialChunk(benchmark::State& state)
{
    const std::string chunk = Adversarial();
    QelmorBenchDriver driver;
    for (auto _ : state) {
        int verdict = 2;
        benchmark::DoNotOptimize(driver.ParseData(chunk.data(), int(chunk.size()), verdict));
    }
}
BENCHMARK(BM_AdversarialChunk)->Unit(benchmark::kMicrosecond);

}   // namespace

VL_BENCHMARK_MAIN();
