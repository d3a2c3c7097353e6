// The third-generation NovAtel driver's polling over a pseudo-terminal at
// 115200 baud: one round of the five one-shot requests the polling thread
// repeats every second, each sent and its answer read up to the board's
// prompt, as the polling thread does. Reported: the time a round takes
// beyond the bytes' own line time (goal: under 10 ms).
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "Novatel3Sim.h"

#include "G2Novatel3.h"
#include "GPSConfig.h"
#include "LinkClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const char* const kOem3Round[] = {"log gpzda,once", "log gpgsa,once", "log spha,once", "log rtkoa,once",
                                  "log prtka,once"};

void BM_Oem3PollingRound(benchmark::State& state)
{
    gnsssim::ReceiverState start = gnsssim::DefaultState();
    start.Output = false;
    start.Baud = 115200;
    gnsssim::Simulator sim(start);
    auto receiver = std::make_shared<gnsssim::Novatel3Receiver>(1);
    sim.SetPeripheral(receiver);
    const std::string link = std::string(std::getenv("VELTRANO_ROOT")) + "/oem3-tty";
    if (!sim.StartPty(link) || !gnsssim::MapComPort(12, link)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    CGPSConfig config;
    structProfileG2* profile = config.GetActiveProfile();
    profile->Model = G2Novatel3::kModel;
    profile->Port.Port = 12;
    profile->Port.Baud = 115200;
    profile->Mode = 4;
    vl::links::ScaledClock clock(1000);
    G2Novatel3 driver;
    driver.SetClock(&clock);
    driver.SetConfig(&config);
    if (driver.Connect() != 1) {
        state.SkipWithError("not connected");
        return;
    }
    // The round is sent from here, as the polling thread sends it: that
    // thread is stopped so that the two do not share the exchange.
    driver.StopDataOutput();
    // The bytes of a round both ways, 10 bits each: the requests with their
    // line ends and the answers a board of the same state writes.
    gnsssim::Novatel3Receiver twin(1);
    twin.Epoch(sim.GetState());
    std::size_t bytes = 0;
    for (const char* request : kOem3Round)
        bytes += std::string(request).size() + 2 + twin.Feed(std::string(request) + "\r\n").size();
    const double lineSeconds = double(bytes) * 10.0 / 115200.0;
    double total = 0.0;
    int refused = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const char* request : kOem3Round)
            refused += driver.SendTextCommand(request) != 0;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (refused) {
        std::string which = "unanswered:";
        for (const char* request : kOem3Round)
            if (driver.SendTextCommand(request) != 0)
                which += std::string(" ") + request;
        state.SkipWithError(which.c_str());
    }
    state.counters["line us"] = lineSeconds * 1e6;
    state.counters["beyond line us"] = (total / double(state.iterations()) - lineSeconds) * 1e6;
    driver.GetPort()->ClosePort();
    driver.StopThreads();
    sim.Stop();
}
BENCHMARK(BM_Oem3PollingRound)->Iterations(200)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    char root[] = "/tmp/vl-oem3-XXXXXX";
    if (!::mkdtemp(root))
        return 1;
    ::setenv("VELTRANO_ROOT", root, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
