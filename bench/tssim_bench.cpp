// The instrument simulator: the time from a GeoCOM request written by a
// client to the complete answer read back, on the pseudo-terminal and over
// TCP. On a real line the bytes also take their line time (a 20-byte
// request and a 40-byte answer at 19200 baud: about 31 ms); the counter
// line_time_ms gives it for comparison, and the round trip measured here is
// what the simulator adds on top.
//
//   build/bench/vl_bench_tssim
#include "BenchMain.h"
#include "TsSim.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

const std::string kRequest = "%R1Q,2108,2108:30000,1\r\n";

// Writes the request and reads until the answer's line feed; false on a
// failure or after a second without the answer.
bool RoundTrip(int fd, std::string& answer)
{
    if (::write(fd, kRequest.data(), kRequest.size()) != static_cast<ssize_t>(kRequest.size()))
        return false;
    answer.clear();
    char buf[256];
    while (answer.empty() || answer.back() != '\n') {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        answer.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

void Report(benchmark::State& state, const std::string& answer)
{
    constexpr double kBitsPerByte = 10.0, kBaud = 19200.0;
    state.counters["line_time_ms"] = (kRequest.size() + answer.size()) * kBitsPerByte / kBaud * 1000.0;
}

void BM_SimulatorRoundTripPty(benchmark::State& state)
{
    tssim::Simulator sim(std::make_unique<tssim::GeoComFamily>());
    if (!sim.StartPty()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int fd = ::open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw {};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    std::string answer;
    for (auto _ : state) {
        if (!RoundTrip(fd, answer)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    Report(state, answer);
    ::close(fd);
}
BENCHMARK(BM_SimulatorRoundTripPty)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SimulatorRoundTripTcp(benchmark::State& state)
{
    tssim::Simulator sim(std::make_unique<tssim::GeoComFamily>());
    if (!sim.StartTcp(0)) {
        state.SkipWithError("no TCP endpoint");
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(sim.TcpPort()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        state.SkipWithError("cannot connect");
        ::close(fd);
        return;
    }
    std::string answer;
    for (auto _ : state) {
        if (!RoundTrip(fd, answer)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    Report(state, answer);
    ::close(fd);
}
BENCHMARK(BM_SimulatorRoundTripTcp)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

VL_BENCHMARK_MAIN();
