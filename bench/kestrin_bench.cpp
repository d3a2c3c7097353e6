// The SET/GET/LOG driver's parser and correction packets, one core each:
// - a file of 100,000 BESTPOS and REFSTATION binary logs (the simulated
//   receiver's frames) cut by the port's frame delimiter (mode 1024) and
//   read by the parser, against RTKLIB's "convbin -r nov" on the same file
//   (which checks each log's CRC and header); the aim is at least
//   convbin's byte rate (counter "ratio" = ours / convbin);
// - GGA, GSA and GSV sentences through the parser against gpsd's gpsdecode
//   on the same sentences; the aim is twice gpsdecode's rate;
// - WriteCorrections of 1 MB against a plain CRC-32 pass over the same
//   bytes; the aim is at least half its rate.
//
//   build/bench/vl_bench_kestrin
//
// convbin (Debian rtklib) and gpsdecode (gpsd-clients) are skipped with a
// message when missing. Their input files are written under $TMPDIR
// (default /tmp) and removed at the end.
#include "BenchCpu.h"
#include "BenchMain.h"
#include "FrameDelimiter.h"
#include "G2Kestrin.h"
#include "GnssSim.h"
#include "KestrinSim.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kKsLogs = 100000;
constexpr int kKsSentences = 300000;

// 100,000 logs: BESTPOS of successive epochs with a REFSTATION every tenth.
const std::string& KsLogFile()
{
    static const std::string bytes = [] {
        gnsssim::KestrinReceiver receiver(true);
        receiver.Feed("LOG,BESTPOSB,ONTIME,1HZ\r\n");
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        std::string out;
        for (int i = 0; i < kKsLogs;) {
            if (i % 10 == 9)
                receiver.Feed("LOG,REFSTATIONB,ONCE\r\n");
            const std::string epoch = receiver.Epoch(state);
            i += i % 10 == 9 ? 2 : 1;
            out += epoch;
            gnsssim::Advance(state, 1000);
        }
        return out;
    }();
    return bytes;
}

// The simulated receiver's GGA, GSA and GSV, repeated to kKsSentences.
const std::vector<std::string>& KsSentences()
{
    static const std::vector<std::string> all = [] {
        gnsssim::KestrinReceiver receiver(false);
        for (const char* log : {"LOG,GGA,ONTIME,1HZ\r\n", "LOG,GSA,ONTIME,1HZ\r\n", "LOG,GSV,ONTIME,1HZ\r\n"})
            receiver.Feed(log);
        const std::string epoch = receiver.Epoch(gnsssim::DefaultState());
        std::vector<std::string> group;
        for (std::size_t at = epoch.find('$'); at != std::string::npos; at = epoch.find('$', at + 1))
            group.push_back(epoch.substr(at, epoch.find('\n', at) + 1 - at));
        std::vector<std::string> out;
        while (!group.empty() && out.size() < std::size_t(kKsSentences))
            out.push_back(group[out.size() % group.size()]);
        return out;
    }();
    return all;
}

// Cuts the bytes as the port does and hands each frame to the parser; the
// frames read.
long KsParseStream(G2Kestrin& driver, const std::string& bytes)
{
    vl::links::PartialFrame frame;
    vl::links::Terminators terminators;
    terminators.chars[0] = '\r';
    terminators.chars[1] = '\n';
    long frames = 0;
    for (unsigned char b : bytes) {
        if (vl::links::DelimitByte(vl::links::kModeLfBinary, b, frame, terminators) ||
            frame.length >= vl::links::kFrameCapacity) {
            int verdict = 2;
            driver.ParseData(reinterpret_cast<const char*>(frame.data), frame.length, verdict);
            ++frames;
            frame.Clear();
        }
    }
    return frames;
}

// CPU seconds of this process for the work.
double KsSeconds(const std::function<void()>& work)
{
    return OwnCpuSeconds(work);
}

class KsTempFile {
public:
    explicit KsTempFile(const std::string& suffix, const std::string& bytes)
    {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_kestrin_" + std::to_string(getpid()) + suffix;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~KsTempFile() { std::remove(path.c_str()); }
    KsTempFile(const KsTempFile&) = delete;
    KsTempFile& operator=(const KsTempFile&) = delete;
    std::string path;
};

// CPU seconds of the command run on the caller's core, the best of three;
// negative when it failed.
double KsToolSeconds(const std::string& command)
{
    double best = -1.0;
    for (int i = 0; i < 3; ++i) {
        double seconds = 0;
        bool ok = true;
        seconds = ChildrenCpuSeconds([&] { ok = std::system(OnCallerCore(command).c_str()) == 0; });
        if (!ok)
            return -1.0;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

void BM_KestrinLogFile(benchmark::State& state)
{
    const std::string& bytes = KsLogFile();
    G2Kestrin driver;
    long frames = 0;
    for (auto _ : state)
        frames = KsParseStream(driver, bytes);
    if (frames < kKsLogs)
        state.SkipWithError("a log was not cut as one frame");
    state.counters["bytes/s"] =
        benchmark::Counter(double(bytes.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KestrinLogFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KestrinLogFileAgainstConvbin(benchmark::State& state)
{
    if (std::system("command -v convbin >/dev/null 2>&1") != 0) {
        state.SkipWithError("convbin is not installed (Debian rtklib)");
        return;
    }
    const std::string& bytes = KsLogFile();
    static const KsTempFile file(".nov", bytes);
    const std::string out = file.path + ".obs";
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        G2Kestrin driver;
        ours = KsSeconds([&] { KsParseStream(driver, bytes); });
        // convbin may end badly on a stream without observations; its time
        // counts all the same.
        theirs = KsToolSeconds("convbin -r nov -o '" + out + "' '" + file.path + "' >/dev/null 2>&1 || true");
    }
    std::remove(out.c_str());
    state.counters["ours bytes/s"] = double(bytes.size()) / ours;
    state.counters["convbin bytes/s"] = double(bytes.size()) / theirs;
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_KestrinLogFileAgainstConvbin)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KestrinNmeaAgainstGpsdecode(benchmark::State& state)
{
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) {
        state.SkipWithError("gpsdecode is not installed (Debian gpsd-clients)");
        return;
    }
    const std::vector<std::string>& sentences = KsSentences();
    std::string joined;
    for (const std::string& s : sentences)
        joined += s;
    static const KsTempFile file(".nmea", joined);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        G2Kestrin driver;
        ours = KsSeconds([&] {
            for (const std::string& s : sentences) {
                int verdict = 2;
                driver.ParseData(s.data(), int(s.size()), verdict);
            }
        });
        theirs = KsToolSeconds("gpsdecode < '" + file.path + "' > /dev/null");
    }
    state.counters["ours sentences/s"] = double(sentences.size()) / ours;
    state.counters["gpsdecode sentences/s"] = double(sentences.size()) / theirs;
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_KestrinNmeaAgainstGpsdecode)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KestrinWriteCorrections(benchmark::State& state)
{
    std::string data(1 << 20, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = char((i * 131 + 7) & 0xFF);
    G2Kestrin driver;
    double packets = 0, crc = 0;
    DWORD sink = 0;
    for (auto _ : state) {
        packets = KsSeconds([&] { driver.WriteCorrections(data.data(), int(data.size())); });
        crc = KsSeconds([&] { sink ^= G2Base::Crc32(int(data.size()), reinterpret_cast<const BYTE*>(data.data())); });
    }
    benchmark::DoNotOptimize(sink);
    state.counters["packets bytes/s"] = double(data.size()) / packets;
    state.counters["crc bytes/s"] = double(data.size()) / crc;
    state.counters["ratio"] = crc / packets;
}
BENCHMARK(BM_KestrinWriteCorrections)->Unit(benchmark::kMillisecond)->Iterations(20);

}   // namespace

VL_BENCHMARK_MAIN();
