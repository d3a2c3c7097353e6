// The CHC driver's reader of board output: one GSOF transmission of nine
// records (the set the driver asks the GSOF board for) carried in "RG"
// frames of at most 120 bytes, and a batch of 100 board messages as one
// "RG" request brings them. Aims: the transmission read in under 2 µs; the
// batch read in well under 1% of the time its bytes take on the line at
// 115200 baud (the counter "line %" gives that share in percent).
//
//   build/bench/vl_bench_chc
#include "BenchMain.h"
#include "ChcSim.h"
#include "G2CHC.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Be(double v)
{
    unsigned long long bits = 0;
    std::memcpy(&bits, &v, 8);
    std::string out;
    for (int i = 7; i >= 0; --i)
        out.push_back(char(bits >> (8 * i)));
    return out;
}

std::string Be(float v)
{
    unsigned bits = 0;
    std::memcpy(&bits, &v, 4);
    std::string out;
    for (int i = 3; i >= 0; --i)
        out.push_back(char(bits >> (8 * i)));
    return out;
}

std::string Record(int type, const std::string& data)
{
    return std::string(1, char(type)) + char(data.size()) + data;
}

// Records 1, 6, 8, 9, 11, 12, 48 (eight satellites), 35 and 2: 298 bytes,
// two pages of a transmission (records 48, 35 and 2 begin at byte 150).
std::string NineRecords()
{
    const std::string time = std::string("\x0A\x1B\x2C\x3D\x09\x6A\x0C", 7) + char(1) + char(7);
    const std::string delta = Be(12.5) + Be(-3.25) + Be(0.75);
    const std::string velocity = std::string(1, char(1)) + Be(1.5f) + Be(1.2f) + Be(0.0f);
    const std::string dop = Be(1.6f) + Be(0.9f) + Be(1.3f) + Be(1.1f);
    std::string covariance;
    for (int i = 0; i < 10; ++i)
        covariance += Be(float(0.001 * (i + 1)));
    std::string sigma;
    for (int i = 0; i < 9; ++i)
        sigma += Be(float(0.01 * (i + 1)));
    std::string satellites = {char(0x10), char(0), char(8)};
    for (int i = 0; i < 8; ++i)
        satellites += std::string{char(i + 1), char(i % 2 ? 2 : 0), char(0x40), char(0), char(20 + i), char(0),
                                  char(90 + i), char(160), char(0), char(0)};
    const std::string base = std::string(1, char(8)) + std::string(8, 'B') + std::string("\x01\x2C", 2) +
                             Be(0.82) + Be(0.15) + Be(400.0);
    const std::string position = Be(0.82) + Be(0.15) + Be(455.5);
    return Record(1, time) + Record(6, delta) + Record(8, velocity) + Record(9, dop) + Record(11, covariance) +
           Record(12, sigma) + Record(48, satellites) + Record(35, base) + Record(2, position);
}

// The board message in "RG" frames of at most 120 bytes.
std::vector<std::string> RgFrames(const std::string& message)
{
    std::vector<std::string> frames;
    for (std::size_t at = 0; at < message.size(); at += 120)
        frames.push_back(gnsssim::ChcFrame("RG", 0x18, message.substr(at, 120)));
    return frames;
}

void Feed(G2CHC& driver, const std::vector<std::string>& frames)
{
    for (const std::string& frame : frames) {
        int verdict = 2;
        benchmark::DoNotOptimize(driver.ParseData(frame.data(), int(frame.size()), verdict));
    }
}

void BM_GsofNineRecords(benchmark::State& state)
{
    G2CHC driver;
    const std::string records = NineRecords();
    std::vector<std::string> frames = RgFrames(gnsssim::GsofPage(1, 0, 1, records.substr(0, 150)));
    for (const std::string& frame : RgFrames(gnsssim::GsofPage(1, 1, 1, records.substr(150))))
        frames.push_back(frame);
    for (auto _ : state)
        Feed(driver, frames);
    if (driver.GetWorkingData().m_Satellites.GetCount() != 8 || driver.GetWorkingData().m_Position.m_Speed != 1.5)
        state.SkipWithError("the transmission was not read");
    state.counters["transmissions/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GsofNineRecords);

// 100 board messages: GSOF transmissions of two pages (satellites, then
// the position records), as the GSOF board answers one "RG" request.
void BM_RgBatchOfHundred(benchmark::State& state)
{
    G2CHC driver;
    const std::string records = NineRecords();
    std::vector<std::string> frames;
    std::size_t wire = 0;
    for (int m = 0; m < 100; ++m) {
        const std::string page = m % 2 == 0 ? gnsssim::GsofPage(m / 2, 0, 1, records.substr(0, 150))
                                            : gnsssim::GsofPage(m / 2, 1, 1, records.substr(150));
        for (const std::string& frame : RgFrames(page)) {
            frames.push_back(frame);
            wire += frame.size();
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        Feed(driver, frames);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Ten bits a byte at 115200 baud.
    const double lineSeconds = double(wire) * 10.0 / 115200.0;
    state.counters["batches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["line %"] = 100.0 * seconds / double(state.iterations()) / lineSeconds;
    state.counters["bytes"] = double(wire);
}
BENCHMARK(BM_RgBatchOfHundred);

}   // namespace

VL_BENCHMARK_MAIN();
