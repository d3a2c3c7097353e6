// The parameter-tree driver's parser on the records the receiver streams
// each second (NAVPOS, BASLIN, POSCOV, DLINK), one record per read as the
// port hands them over, beside gpsd's gpsdecode decoding as many GGA and GSV
// sentences of equal length, all on one core. The driver should be at least
// twice as fast: the printed ratio (ours / gpsdecode) at most 0.5. A reply
// split over 64 messages is joined in time linear in its length: the ratio
// of 64 lines to 16 lines (each line the same) should stay under 8.
//
//   build/bench/vl_bench_javad
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchGpsdecode.h"
#include "BenchPointsApp.h"
#include "G2Javad.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

constexpr int kEpochs = 20000;

std::string JbWithSum(const std::string& body)
{
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

std::vector<std::string> JbRecords()
{
    return {"NP,NAVPOS,1,101530,0,R,{7,5},W84,N47d22m36.79320s,E8d32m30.09840s,455.6530,,,0.9,1.3,0.008,0.015,0.00,,"
            "0.0,,,,,,1.0",
            "AB,BASLIN,1,101530,V,W84,812.402,-1204.118,95.733",
            "AP,POSCOV,1,101530,V,W84,0.000064,0.000081,0.000225,,0.000012,-0.000004,,0.000009",
            "DL,DLINK,1,{A@R@0042@1.0@345@0@98}"};
}

// As many NMEA sentences, padded to the records' lengths: GGA for the
// position records, GSV for the status record.
std::vector<std::string> JbNmeaEpoch()
{
    std::vector<std::string> lines;
    const std::vector<std::string> records = JbRecords();
    const std::string gga = "GPGGA,101530.00,4722.6132200,N,00832.5016400,E,4,20,0.9,408.251,M,47.402,M,1.0,0042";
    const std::string gsv = "GPGSV,6,1,24,01,45,090,40,02,45,090,40,03,45,090,40,04,45,090,40";
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string body = i + 1 < records.size() ? gga : gsv;
        // Trailing empty fields carry no value and bring the length level.
        while (body.size() + 4 < records[i].size())
            body += ",";
        lines.push_back(JbWithSum(body));
    }
    return lines;
}

const std::string& JbNmeaFile()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const std::string file =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_javad_" + std::to_string(getpid()) + ".nmea";
        std::ofstream out(file, std::ios::binary);
        const std::vector<std::string> epoch = JbNmeaEpoch();
        for (int i = 0; i < kEpochs; ++i)
            for (const std::string& line : epoch)
                out << line << "\r\n";
        return file;
    }();
    return path;
}

void BM_JavadRecords(benchmark::State& state)
{
    const std::vector<std::string> epoch = JbRecords();
    for (auto _ : state) {
        state.SetIterationTime(OwnCpuSeconds([&] {
            G2Javad driver;
            int verdict = 2;
            for (int i = 0; i < kEpochs; ++i)
                for (const std::string& line : epoch)
                    driver.ParseData(line.data(), int(line.size()), verdict);
            driver.StopThreads();
        }));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(kEpochs) * std::int64_t(epoch.size()));
}
BENCHMARK(BM_JavadRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GpsdecodeSentences(benchmark::State& state)
{
    if (!TimeGpsdecode(state, JbNmeaFile()))
        return;
}
BENCHMARK(BM_GpsdecodeSentences)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A file listing split over `lines` messages, each but the last ending in ",".
void JbSplitReply(benchmark::State& state, int lines)
{
    std::vector<std::string> messages;
    for (int i = 0; i < lines; ++i) {
        char part[96];
        std::snprintf(part, sizeof part, "%sf%03d={%d,2026Y03M14D10h15m00s}%s", i == 0 ? "RE100%req%/log={" : "RE100%req%",
                      i, 1000 + i, i + 1 < lines ? "," : "}");
        messages.push_back(part);
    }
    G2Javad driver;
    for (auto _ : state) {
        int verdict = 2;
        for (const std::string& m : messages)
            driver.ParseData(m.data(), int(m.size()), verdict);
    }
    if (driver.GetFileList().GetCount() != lines)
        state.SkipWithError("the split reply was not joined");
    driver.StopThreads();
}
void BM_JavadSplitReply16(benchmark::State& state) { JbSplitReply(state, 16); }
void BM_JavadSplitReply64(benchmark::State& state) { JbSplitReply(state, 64); }
BENCHMARK(BM_JavadSplitReply16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JavadSplitReply64)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    RunOnCallerCore();
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_JavadRecords", "BM_GpsdecodeSentences",
                            "the parameter-tree driver's records against gpsdecode on as many sentences", 0.5);
            double sixtyFour = 0.0, sixteen = 0.0;
            if (reporter.Times("BM_JavadSplitReply64", "BM_JavadSplitReply16", sixtyFour, sixteen) && sixteen > 0.0)
                std::printf("a reply of 64 lines against 16: %.2f times (linear: about 4, target under 8: %s)\n",
                            sixtyFour / sixteen, sixtyFour / sixteen < 8.0 ? "met" : "NOT met");
        },
        [] { std::remove(JbNmeaFile().c_str()); });
}
