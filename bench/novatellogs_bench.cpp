// NovAtel-style log readers: binary BESTPOS frames (CRC-32 checked, then
// read into the working record) and "#BESTPOSA" lines (prepared, split and
// read), each per second on one core. The aims are 2 million frames and
// 1 million lines a second. Then the GSA and GSV sentences the simulated
// board answers to "log gpgsa once" and "log gpgsv once", through the same
// reader and through gpsd's gpsdecode (pinned to one core, as the reader
// runs); the aim is twice gpsdecode's rate.
//
//   build/bench/vl_bench_novatellogs
//
// gpsdecode (Debian gpsd-clients, installed by scripts/setup) is skipped
// with a message when missing. Its input file is written under $TMPDIR
// (default /tmp) and removed at the end.
#include "../fuzz/NovatelFuzzHost.h"
#include "BenchMain.h"
#include "BenchGpsdecode.h"
#include "G2Base.h"
#include "NovatelSim.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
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

constexpr int kNmeaSentences = 300000;

// The board's GSA and GSV answers (CR LF ended), repeated to kNmeaSentences.
const std::vector<std::string>& BoardSentences()
{
    static const std::vector<std::string> all = [] {
        gnsssim::NovatelReceiver board;
        board.Epoch(gnsssim::DefaultState());
        std::vector<std::string> group;
        for (const char* command : {"log gpgsa once\r\n", "log gpgsv once\r\n"}) {
            const std::string answer = board.Feed(command);
            for (std::size_t at = answer.find('$'); at != std::string::npos; at = answer.find('$', at + 1))
                group.push_back(answer.substr(at, answer.find('\n', at) + 1 - at));
        }
        std::vector<std::string> out;
        out.reserve(kNmeaSentences);
        while (!group.empty() && out.size() < static_cast<std::size_t>(kNmeaSentences))
            out.push_back(group[out.size() % group.size()]);
        return out;
    }();
    return all;
}

void BM_GsaGsvSentences(benchmark::State& state)
{
    const std::vector<std::string>& sentences = BoardSentences();
    NovatelFuzzHost host;
    NovatelAsciiReader reader(host);
    for (auto _ : state) {
        for (const std::string& s : sentences) {
            int verdict = 2;
            benchmark::DoNotOptimize(reader.Parse(s.data(), static_cast<int>(s.size()), "log gpgsv once", verdict));
        }
    }
    if (host.commits == 0 || host.data.m_Satellites.GetCount() == 0)
        state.SkipWithError("no satellites were read");
    state.counters["sentences/s"] =
        benchmark::Counter(static_cast<double>(sentences.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GsaGsvSentences)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same sentences as a file for gpsdecode; it goes when the run ends.
class BoardSentenceFile {
public:
    BoardSentenceFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_novatel_" + std::to_string(getpid()) + ".nmea";
        std::ofstream out(path, std::ios::binary);
        for (const std::string& s : BoardSentences())
            out << s;
    }
    ~BoardSentenceFile() { std::remove(path.c_str()); }
    BoardSentenceFile(const BoardSentenceFile&) = delete;
    BoardSentenceFile& operator=(const BoardSentenceFile&) = delete;
    std::string path;
};

void BM_GsaGsvGpsdecode(benchmark::State& state)
{
    static const BoardSentenceFile file;
    if (!TimeGpsdecode(state, file.path))
        return;
    state.counters["sentences/s"] =
        benchmark::Counter(static_cast<double>(kNmeaSentences), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GsaGsvGpsdecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}   // namespace

VL_BENCHMARK_MAIN();
