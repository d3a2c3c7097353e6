// The ComViz splitter, which cuts the receiver's byte stream into text
// lines, "$$" board frames and binary logs, on one core:
// - a megabyte of mixed output (binary position logs, "OK!" replies,
//   "#" logs, "$$" frames) in 512-byte chunks; the aim is 100 MB/s;
// - junk: random bytes, and hostile bytes (binary headers that announce
//   frames longer than the buffer, "#" lines full of 0xFF, lone "$$"), of
//   1 and 10 MB; the time must grow linearly (the fitted complexity is
//   O(N), and the time per byte stays put).
//
//   build/bench/vl_bench_comvizsplitter
#include "BenchMain.h"
#include "G2ComViz.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string BoardFrame(const char* letters, const std::string& payload)
{
    std::string f = std::string("$$") + letters + char(0x18) + char(payload.size()) + payload;
    unsigned char x = 0;
    for (std::size_t i = 2; i < f.size(); ++i)
        x ^= static_cast<unsigned char>(f[i]);
    return f + char(x) + "\r\n";
}

std::string BinaryLog(int id, int bodyLength)
{
    std::string f(28 + bodyLength + 4, '\0');
    f[0] = char(0xAA);
    f[1] = 0x44;
    f[2] = 0x12;
    f[3] = 28;
    f[4] = char(id);
    f[8] = char(bodyLength & 0xFF);
    f[9] = char(bodyLength >> 8);
    return f;
}

std::vector<BYTE> Mixed(std::size_t size)
{
    const std::string unit = BinaryLog(42, 72) + "OK!\r\n" + BinaryLog(174, 28) +
                             "#VERSIONA,COM1,0,55.0,FINESTEERING,2410,345600.000;1,GPSCARD,\"M\",\"00012345\"*1\r\n" +
                             BoardFrame("SW", "4501250031") + BinaryLog(12, 80) + "$GPNTR,1,4,AUTO,0.1,0.2,0.3*00\r\n";
    std::vector<BYTE> out;
    while (out.size() < size)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

std::vector<BYTE> RandomJunk(std::size_t size)
{
    std::mt19937 random(58);
    std::vector<BYTE> out(size);
    for (BYTE& b : out)
        b = BYTE(random());
    return out;
}

std::vector<BYTE> HostileJunk(std::size_t size)
{
    std::string unit = std::string("\xAA\x44\x12\x1C\x2A\x00\x00\x00\xFF\xFF", 10) + "$$" + "$";
    unit += "#" + std::string(200, '\xFF');
    unit += std::string("\xAA\x44\x12\x04\x00\x00\x00\x00\x00\x00", 10);
    std::vector<BYTE> out;
    while (out.size() < size)
        out.insert(out.end(), unit.begin(), unit.end());
    out.resize(size);
    return out;
}

long Split(const std::vector<BYTE>& bytes, std::size_t chunk)
{
    ComVizSplitter splitter;
    long messages = 0;
    const auto count = [&messages](int, const BYTE*, int) { ++messages; };
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        splitter.Feed(bytes.data() + at, int(std::min(chunk, bytes.size() - at)), count);
    return messages;
}

void BM_MixedMegabyte(benchmark::State& state)
{
    const std::vector<BYTE> bytes = Mixed(1 << 20);
    long messages = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(messages = Split(bytes, 512));
    if (messages < 10000)
        state.SkipWithError("the messages were not cut out");
    state.SetBytesProcessed(state.iterations() * long(bytes.size()));
}
BENCHMARK(BM_MixedMegabyte)->Unit(benchmark::kMillisecond);

void BM_RandomJunk(benchmark::State& state)
{
    const std::vector<BYTE> bytes = RandomJunk(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Split(bytes, 4096));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RandomJunk)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Complexity();

void BM_HostileJunk(benchmark::State& state)
{
    const std::vector<BYTE> bytes = HostileJunk(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Split(bytes, 4096));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HostileJunk)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}   // namespace

VL_BENCHMARK_MAIN();
