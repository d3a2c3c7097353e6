// The ZEMB driver's reader and its control-packet exchange. ParseData on
// 2,000-byte chunks of mixed control frames (sensor frames and replies),
// GSOF transmissions and NovAtel binary logs, one board kind at a time; aim
// 200 MB/s or more with nothing allocated per chunk (the counter "bytes/s").
// Then one control packet and its reply with the simulator's receiver over
// a 115200-baud pseudo-terminal, the driver's pauses on a clock 1000 times
// faster than wall time; aim under 1 ms beyond the two packets' line time
// (the counter "beyond line us").
//
//   build/bench/vl_bench_zemb
#include "ChcSim.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "ZembSim.h"

#include "G2ZEMB.h"
#include "GPSConfig.h"
#include "LinkClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ZembBenchDriver : public G2ZEMB {
public:
    void Pending(int id)
    {
        const std::vector<BYTE> p = BuildControlPacket(id, nullptr, 0);
        std::memcpy(m_LastCommand, p.data(), p.size());
        m_LastCommandLength = int(p.size());
    }
    void SetBoard(int code)
    {
        Pending(6);
        const BYTE c = BYTE(code);
        const std::vector<BYTE> reply = BuildControlPacket(6, &c, 1);
        int verdict = 0;
        ParseData(reinterpret_cast<const char*>(reply.data()), int(reply.size()), verdict);
        Pending(8);
    }
};

// Board output of one epoch, a sensor frame and a reply, repeated into
// chunks of 2,000 bytes (messages cut across chunks as the port would).
std::vector<std::string> MixedChunks(bool gsof)
{
    const gnsssim::ReceiverState state = gnsssim::DefaultState();
    const std::string epoch = gnsssim::ChcBoardOutput(gsof, state);
    std::string sensor(1, '\0');
    for (int v : {1124, 1024, 0, 1000, 1024, 1024, 0, 200, 0})
        sensor += std::string{char(v & 0xFF), char(v >> 8)};
    sensor.append(18, '\0');
    const std::string stream_piece =
        epoch + gnsssim::ZembControlPacket(117, sensor) + gnsssim::ZembControlPacket(24, std::string(1, '\0'));
    std::string stream;
    while (stream.size() < 200000)
        stream += stream_piece;
    std::vector<std::string> chunks;
    for (std::size_t at = 0; at + 2000 <= stream.size(); at += 2000)
        chunks.push_back(stream.substr(at, 2000));
    return chunks;
}

void BM_ParseMixedChunks(benchmark::State& state)
{
    const bool gsof = state.range(0) == 1;
    const std::vector<std::string> chunks = MixedChunks(gsof);
    ZembBenchDriver driver;
    driver.SetBoard(gsof ? 11 : 1);
    std::size_t i = 0;
    for (auto _ : state) {
        int verdict = 0;
        benchmark::DoNotOptimize(driver.ParseData(chunks[i].data(), int(chunks[i].size()), verdict));
        i = (i + 1) % chunks.size();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2000);
    state.SetLabel(gsof ? "GSOF board" : "NovAtel-style board");
}
BENCHMARK(BM_ParseMixedChunks)->Arg(1)->Arg(2);

void BM_ControlExchange(benchmark::State& state)
{
    gnsssim::ReceiverState start = gnsssim::DefaultState();
    start.Output = false;
    start.Baud = 115200;
    gnsssim::Simulator sim(start);
    sim.SetPeripheral(std::make_shared<gnsssim::ZembReceiver>());
    const std::string link = std::string(std::getenv("VELTRANO_ROOT")) + "/zemb-tty";
    if (!sim.StartPty(link) || !gnsssim::MapComPort(11, link)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    CGPSConfig config;
    structProfileG2* profile = config.GetActiveProfile();
    profile->Model = gnsssim::kZembModelId;
    profile->Port.Port = 11;
    profile->Port.Baud = 115200;
    profile->Mode = 4;
    vl::links::ScaledClock clock(1000);
    G2ZEMB driver;
    driver.SetClock(&clock);
    driver.SetConfig(&config);
    if (driver.Connect() != 1) {
        state.SkipWithError("not connected");
        return;
    }
    // Packet 2 (5 bytes) and its text reply (14 bytes), 10 bits a byte.
    const double lineSeconds = (5 + 14) * 10.0 / 115200.0;
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(driver.SendControlPacket(2, nullptr, 0));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // The two 100 ms pauses around each exchange run on the driver's clock.
    const double pauses = 0.2 / 1000.0;
    state.counters["beyond line us"] = (total / double(state.iterations()) - lineSeconds - pauses) * 1e6;
    driver.GetPort()->ClosePort();
    driver.StopThreads();
    sim.Stop();
}
BENCHMARK(BM_ControlExchange)->Iterations(200)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    char root[] = "/tmp/vl-zemb-XXXXXX";
    if (!::mkdtemp(root))
        return 1;
    ::setenv("VELTRANO_ROOT", root, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
