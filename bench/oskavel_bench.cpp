// The Oskavel receive splitter and the tilt reply, on one core:
// - a megabyte of mixed output (binary position, precision and satellite
//   logs, "<" replies, "#" reply logs, NMEA sentences) in 512-byte chunks;
//   the aim is 100 MB/s;
// - junk: random bytes, and hostile bytes (binary headers announcing frames
//   that never complete, lines broken by control bytes), of 1 and 10 MB; the
//   time must grow linearly (fitted O(N), the time per byte stays put);
// - one "#tiltdata" reply to its published tilt refresh (conversion,
//   deviations, commit): the aim is under 5 us.
//
//   build/bench/vl_bench_oskavel
#include "BenchMain.h"
#include "G2Oskavel.h"

#include "G2.h"
#include "GPSConfig.h"
#include "DevicePath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

std::string BinaryLog(int id, int bodyLength)
{
    std::string f(std::size_t(28 + bodyLength + 4), '\0');
    f[0] = char(0xAA);
    f[1] = 0x44;
    f[2] = 0x12;
    f[3] = 28;
    f[4] = char(id & 0xFF);
    f[5] = char(id >> 8);
    f[8] = char(bodyLength & 0xFF);
    f[9] = char(bodyLength >> 8);
    return f;
}

std::vector<BYTE> Mixed(std::size_t size)
{
    const std::string unit = BinaryLog(42, 72) + "<MODE-OK\r\n" + BinaryLog(174, 28) + BinaryLog(1043, 16 + 40 * 8) +
                             "#radiocfg,OK,SATEL,3,459.050,9600,1*00\r\n" +
                             "$GPGSA,A,3,05,12,17,,,,,,,,,,1.6,0.9,1.3*00\r\n" +
                             "$GPNTR,000000.00,4,AUTO,3.0,4.0,0.0,5.0,0000*00\r\n";
    std::vector<BYTE> out;
    while (out.size() < size)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

std::vector<BYTE> RandomJunk(std::size_t size)
{
    std::mt19937 random(62);
    std::vector<BYTE> out(size);
    for (BYTE& b : out)
        b = BYTE(random());
    return out;
}

std::vector<BYTE> HostileJunk(std::size_t size)
{
    std::string unit = std::string("\xAA\x44\x12\x1C\x2A\x00\x00\x00\xFF\xFF\x00", 11);
    unit += "#version" + std::string(100, 'x') + "\x01";
    unit += std::string("\xAA\x44\x12\x04\x00\x00\x00\x00\x00\x00\x00", 11);
    std::vector<BYTE> out;
    while (out.size() < size)
        out.insert(out.end(), unit.begin(), unit.end());
    out.resize(size);
    return out;
}

long Split(const std::vector<BYTE>& bytes, std::size_t chunk)
{
    OskavelSplitter splitter(true);
    long messages = 0;
    OskavelSplitter::Sink sink;
    sink.Line = [&messages](const BYTE*, int, int&) {
        ++messages;
        return 0;
    };
    sink.Log = [&messages](int, int, double, const BYTE*, int) { ++messages; };
    int verdict = 2;
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        splitter.Feed(bytes.data() + at, int(std::min(chunk, bytes.size() - at)), sink, verdict);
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

// The WGS84 conversion needs the built dictionaries in a device root.
bool OpenDictionaries(G2& manager)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string root = std::string(tmp ? tmp : "/tmp") + "/vl_bench_oskavel";
    std::filesystem::create_directories(root + "/mapping");
    vl::path::SetDeviceRoot(root);
    for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
        std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name, root + "/mapping/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    return manager.GetPosition()->OpenCoordSysDictionaries(0) == 1;
}

void BM_TiltData(benchmark::State& state)
{
    G2 manager;
    if (!OpenDictionaries(manager)) {
        state.SkipWithError("no dictionaries");
        return;
    }
    CGPSConfig config;
    config.GetActiveProfile()->Model = int(G2Oskavel2::kTiltModel);
    config.GetActiveProfile()->Tilt.Mode = 4;
    G2Oskavel2 driver;
    driver.SetConfig(&config);
    const std::string reply =
        "#tiltdata,0,1,4331297.3480,567555.6390,4633133.5120,0,0,0,0.1,0.2,0.5,0.001,0.002,0.003*00\r\n";
    int verdict = 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(driver.ParseData(reply.data(), int(reply.size()), verdict));
    G2Data data;
    if (!driver.GetCurrentData(data) || data.m_Position.m_CompensatedValid != 1)
        state.SkipWithError("the tip was not published");
}
BENCHMARK(BM_TiltData)->Unit(benchmark::kMicrosecond);

}   // namespace

VL_BENCHMARK_MAIN();
