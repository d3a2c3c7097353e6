// NovAtel-style log readers: binary BESTPOS frames (CRC-32 checked, then
// read into the working record) and "#BESTPOSA" lines (prepared, split and
// read), each per second on one core. The aims are 2 million frames and
// 1 million lines a second.
//
//   build/bench/vl_bench_novatellogs
#include "../fuzz/NovatelFuzzHost.h"
#include "G2Base.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> BestPosFrame()
{
    std::vector<BYTE> frame(28 + 72 + 4, 0);
    frame[0] = 0xAA;
    frame[1] = 0x44;
    frame[2] = 0x12;
    frame[3] = 28;
    frame[4] = 42;
    frame[8] = 72;
    frame[14] = 0x98;
    frame[15] = 0x08;
    BYTE* body = frame.data() + 28;
    const double position[3] = {51.5, -1.25, 100.0};
    std::memcpy(body + 8, position, sizeof position);
    const float sigmas[3] = {0.01f, 0.02f, 0.03f};
    std::memcpy(body + 40, sigmas, sizeof sigmas);
    body[4] = 50;
    body[65] = 12;
    const DWORD crc = G2Base::Crc32(100, frame.data());
    std::memcpy(frame.data() + 100, &crc, 4);
    return frame;
}

void BM_BinaryBestPos(benchmark::State& state)
{
    NovatelFuzzHost host;
    NovatelBinaryReader reader(NovatelBinaryReader::ZEMB, host);
    const std::vector<BYTE> frame = BestPosFrame();
    for (auto _ : state) {
        int verdict = 2;
        benchmark::DoNotOptimize(reader.HandleFrame(frame.data(), static_cast<int>(frame.size()), verdict));
    }
    if (host.commits != static_cast<long>(state.iterations()))
        state.SkipWithError("a frame was not read");
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BinaryBestPos);

void BM_AsciiBestPos(benchmark::State& state)
{
    NovatelFuzzHost host;
    NovatelAsciiReader reader(host);
    const std::string line =
        "#BESTPOSA,COM1,0,55.0,FINESTEERING,1419,340033.000,00000040,6145,2724;SOL_COMPUTED,NARROW_INT,"
        "51.11636418888,-114.03832502118,1064.9520,-16.2712,WGS84,0.0085,0.0069,0.0150,\"AAAA\",1.000,0.000,12,12,"
        "12,12,0,01,0,33*e9eafeca\r\n";
    for (auto _ : state) {
        int verdict = 2;
        benchmark::DoNotOptimize(reader.Parse(line.data(), static_cast<int>(line.size()), "", verdict));
    }
    if (host.commits != static_cast<long>(state.iterations()))
        state.SkipWithError("a line was not read");
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AsciiBestPos);

}   // namespace

BENCHMARK_MAIN();
