// The bracket-command drivers on their receivers' streams: "[PVT1B]"
// records through the port's bracket frame mode, their CRC and the
// decoder (each one a committed fix) should go at one million a second or
// more on one core; the CRC-16 over one megabyte, and the "[PACKB]"
// packing of one megabyte of RTCM 3, each beside Python's
// binascii.crc_hqx over the same megabyte: the printed ratios (ours /
// crc_hqx) should be at most 1.
//
//   build/bench/vl_bench_bracket
//
// python3 is skipped with a message when missing.
#include "BenchCpu.h"
#include "BenchPointsApp.h"
#include "BenchRatio.h"
#include "FrameDelimiter.h"
#include "G2Orvent.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>

namespace {

constexpr int kBrRecords = 200000;
constexpr std::size_t kBrMegabyte = 1u << 20;

std::string BrLe(unsigned long long value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// A fix record: RTK (kind 3), twelve GPS and six GLONASS satellites used.
std::string BrPvt(unsigned tow)
{
    std::string b(50, '\0');
    b[0] = 1;
    b.replace(1, 4, BrLe(unsigned(251043839), 4));
    b.replace(5, 4, BrLe(unsigned(-867041280), 4));
    b.replace(10, 4, BrLe(455653, 4));
    b[23] = 6;
    b[24] = 7;
    b[25] = 13;
    b[36] = char((3 << 4) | 9);
    b.replace(37, 2, BrLe(10, 2));
    b[49] = 3;
    return MakeBracketRecord("[PVT1B]", 2400, tow, 3, b + BrLe(0xFFF, 8) + BrLe(0x3F, 8));
}

const std::string& BrStream()
{
    static const std::string all = [] {
        std::string out;
        for (int i = 0; i < kBrRecords; ++i)
            out += BrPvt(unsigned(i) * 1000u);
        return out;
    }();
    return all;
}

const std::string& BrMegabyte()
{
    static const std::string bytes = [] {
        std::string out(kBrMegabyte, '\0');
        unsigned x = 12345;
        for (char& c : out) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 16);
        }
        return out;
    }();
    return bytes;
}

void BM_BracketPvtRecords(benchmark::State& state)
{
    const std::string& stream = BrStream();
    for (auto _ : state) {
        G2Orvent driver;
        vl::links::PartialFrame frame;
        vl::links::Terminators lf;
        lf.chars[0] = '\n';
        int verdict = 0, records = 0;
        for (unsigned char b : stream)
            if (vl::links::DelimitByte(vl::links::kModeBracket, b, frame, lf)) {
                driver.ParseData(reinterpret_cast<const char*>(frame.data), frame.length, verdict);
                frame.Clear();
                ++records;
            }
        if (records != kBrRecords)
            state.SkipWithError("records were lost");
        driver.StopThreads();
    }
    state.SetItemsProcessed(state.iterations() * kBrRecords);
}
BENCHMARK(BM_BracketPvtRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BracketCrc16(benchmark::State& state)
{
    const std::string& bytes = BrMegabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(BracketCrc16(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_BracketCrc16)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false)->DisplayAggregatesOnly(true);

void BM_BracketPackets(benchmark::State& state)
{
    const std::string& bytes = BrMegabyte();
    for (auto _ : state) {
        std::size_t sent = 0;
        BuildBracketPackets(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 3,
                            [&sent](const char* packet, int n) {
                                benchmark::DoNotOptimize(packet);
                                sent += std::size_t(n);
                            });
        benchmark::DoNotOptimize(sent);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}
BENCHMARK(BM_BracketPackets)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false)->DisplayAggregatesOnly(true);

// binascii.crc_hqx over the same megabyte: the best of five runs, timed
// inside Python; its CRC must equal ours.
void BM_PythonCrcHqx(benchmark::State& state)
{
    const std::string& bytes = BrMegabyte();
    const std::string path = (std::filesystem::temp_directory_path() / "vl_bench_bracket_mb.bin").string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const std::string command =
        "/usr/bin/python3 -c \"import binascii,sys,time\ndata=open(sys.argv[1],'rb').read()\nbest=None\nfor _ in range(5):\n"
        "    t=time.perf_counter(); c=binascii.crc_hqx(data,0); e=time.perf_counter()-t\n"
        "    best=e if best is None else min(best,e)\nprint('%.9f %d' % (best, c))\" '" +
        path + "'";
    const unsigned ours = BracketCrc16(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        double seconds = 0.0;
        unsigned crc = 0;
        FILE* pipe = popen(command.c_str(), "r");
        const bool read = pipe && std::fscanf(pipe, "%lf %u", &seconds, &crc) == 2;
        if (pipe)
            pclose(pipe);
        if (!read || seconds <= 0.0) {
            state.SkipWithError("crc_hqx could not be timed (python3 missing?)");
            break;
        }
        if (crc != ours) {
            state.SkipWithError("crc_hqx gave another CRC");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PythonCrcHqx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);

}   // namespace

int main(int argc, char** argv)
{
    // One core, as the target says: the caller's, where Python runs too.
    RunOnCallerCore();
    return RunBenchmarksWithRatios(argc, argv, [](const BenchRatioReporter& reporter) {
        PrintBenchRatio(reporter, "BM_BracketCrc16", "BM_PythonCrcHqx",
                        "the CRC-16 of one megabyte against binascii.crc_hqx", 1.0);
        PrintBenchRatio(reporter, "BM_BracketPackets", "BM_PythonCrcHqx",
                        "[PACKB] packing of one megabyte against binascii.crc_hqx over it", 1.0);
        double ms = 0.0, same = 0.0;
        if (reporter.Times("BM_BracketPvtRecords", "BM_BracketPvtRecords", ms, same) && ms > 0.0) {
            const double rate = kBrRecords / (ms / 1000.0);
            std::printf("[PVT1B] records delimited, checked and decoded: %.0f a second (target at least 1000000: %s)\n",
                        rate, rate >= 1000000.0 ? "met" : "NOT met");
        }
    }, [] {});
}
