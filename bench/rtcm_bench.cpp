// Framing the RTCM transformation messages: 100 MB of 1021 to 1027 frames
// through CRTCMTransformaitonMessages::AddData (preamble search, CRC-24Q
// check, decoding) in the internet client's 1000-byte blocks, beside a bare
// table-driven CRC-24Q pass over the same bytes.
//
//   build/bench/vl_bench_rtcm
// BM_FramingVsBareCrc prints the ratio of the two speeds ("ratio", framing
// over bare CRC; at least 0.5 is the aim).
#include "BenchMain.h"
#include "RTCMTransformaitonMessages.h"
#include "RtcmEncoder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

const std::vector<std::uint8_t>& Stream()
{
    static const std::vector<std::uint8_t> stream = [] {
        const std::vector<std::uint8_t> set = rtcmenc::AllTypesFrames();
        std::vector<std::uint8_t> out;
        const std::size_t target = 100u * 1024 * 1024;
        out.reserve(target + set.size());
        while (out.size() < target)
            out.insert(out.end(), set.begin(), set.end());
        return out;
    }();
    return stream;
}

// A bare table-driven CRC-24Q over the bytes.
std::uint32_t BareCrc(const std::uint8_t* bytes, std::size_t length)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t crc = i << 16;
            for (int k = 0; k < 8; ++k) {
                crc <<= 1;
                if (crc & 0x1000000)
                    crc ^= 0x1864CFB;
            }
            t[i] = crc & 0xFFFFFF;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i)
        crc = ((crc << 8) & 0xFFFFFF) ^ table[((crc >> 16) ^ bytes[i]) & 0xFF];
    return crc;
}

double Framing()
{
    const auto& s = Stream();
    CRTCMTransformaitonMessages messages;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < s.size(); at += 1000)
        messages.AddData(s.data() + at, static_cast<int>(std::min<std::size_t>(1000, s.size() - at)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(messages.GetFrameCount());
    return seconds;
}

double Bare()
{
    const auto& s = Stream();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BareCrc(s.data(), s.size()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Framing(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Framing());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Stream().size()));
}
BENCHMARK(BM_Framing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareCrc(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(Bare());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Stream().size()));
}
BENCHMARK(BM_BareCrc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in one run, alternating; the best of each.
void BM_FramingVsBareCrc(benchmark::State& state)
{
    double framing = 1e9, bare = 1e9;
    for (auto _ : state) {
        framing = std::min(framing, Framing());
        bare = std::min(bare, Bare());
    }
    state.counters["ratio"] = bare / framing;
    state.counters["framing_MBps"] = Stream().size() / framing / 1e6;
    state.counters["bare_MBps"] = Stream().size() / bare / 1e6;
}
BENCHMARK(BM_FramingVsBareCrc)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
