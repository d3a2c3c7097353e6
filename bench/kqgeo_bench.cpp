// The "$$KQ1" driver's stream parser on 2,000-byte reads of a mixed stream
// (replies, tilt records, NMEA, Trimble-framed packets and NovAtel binary
// logs), which should run at 100 MB/s or more, and on an adversarial read:
// packet headers that announce payloads never sent, which should take under
// 1 ms.
//
//   build/bench/vl_bench_kqgeo
#include "BenchMain.h"
#include "G2KQGEO.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

std::string Packet(int type, const std::string& payload)
{
    return G2KQGEO::BuildPacket(type, reinterpret_cast<const BYTE*>(payload.data()), int(payload.size()));
}

std::string MixedStream()
{
    std::string epoch = "$GNGGA,102030.00,4715.0000,N,00830.0000,E,4,14,0.6,500.1,M,44.9,M,1.0,0001*7B\r\n";
    epoch += "$GNGST,102030.00,0.8,0.02,0.01,45.0,0.012,0.010,0.021*69\r\n";
    epoch += Packet(221, std::string(1, char(80)));
    epoch += Packet(130, std::string(40, '\x01'));
    std::string trimble = {0x02, 0x00, 0x40, 0x04, 1, 2, 3, 4, 0x4A, 0x03};
    epoch += trimble;
    std::string log = {char(0xAA), 0x44, 0x12, 0x1C};
    log += std::string(4, '\0') + std::string("\x20\x00", 2) + std::string(0x1C - 10 + 0x20 + 4, '\0');
    epoch += log;
    std::string stream;
    while (stream.size() < 20 * 1000 * 1000)
        stream += epoch;
    return stream;
}

void BM_KqGeoMixedReads(benchmark::State& state)
{
    static const std::string stream = MixedStream();
    G2KQGEO driver;
    int verdict = 2;
    for (auto _ : state)
        for (std::size_t at = 0; at + 2000 <= stream.size(); at += 2000)
            driver.ParseData(stream.data() + at, 2000, verdict);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size() / 2000 * 2000));
    driver.StopThreads();
}
BENCHMARK(BM_KqGeoMixedReads)->Unit(benchmark::kMillisecond);

// 2,000-byte reads of headers that each announce 7,990 payload bytes, so
// the packet in front is never whole until the buffer is full.
void BM_KqGeoAdversarialRead(benchmark::State& state)
{
    std::string chunk;
    while (chunk.size() + 8 <= 2000)
        chunk += std::string("$$KQ1\x82\x36\x1F", 8);
    chunk.resize(2000, '$');
    G2KQGEO driver;
    int verdict = 2;
    for (auto _ : state)
        driver.ParseData(chunk.data(), int(chunk.size()), verdict);
    driver.StopThreads();
}
BENCHMARK(BM_KqGeoAdversarialRead)->Unit(benchmark::kMicrosecond);

}   // namespace

VL_BENCHMARK_MAIN();
