// The UBX driver's stream parser on a recorded-style stream of navigation
// frames (position, DOP and a 20-satellite sky, once a second) with NMEA
// sentences between them, cut into 2,000-byte reads as a port delivers
// them, beside gpsd's gpsdecode decoding the same bytes (both on one core).
// The ratio counter says how many times faster the driver is; it should be
// 2 or more.
//
//   build/bench/vl_bench_ublox
//
// gpsdecode (Debian gpsd-clients) is skipped with a message when missing.
#include "BenchCpu.h"
#include "BenchMain.h"
#include "G2Ublox.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// At 461 bytes an epoch (frames of 100, 26 and 256 bytes and a 79-byte sentence) the stream is
// about 92 MB. The time of week starts at 345,600,000 ms and gains 1,000 an epoch, so up to
// 259,200 epochs stay below the week's 604,800,000 ms.
constexpr int kEpochs = 200000;

std::string Frame(int cls, int id, const std::string& payload)
{
    return G2ublox::BuildUbx(cls, id, reinterpret_cast<const BYTE*>(payload.data()), int(payload.size()));
}

const std::string& Stream()
{
    // Built once, on the first call. Both callers fetch it before their CPU measurement starts, so
    // building it counts for neither side.
    static const std::string stream = [] {
        std::string out;
        for (int e = 0; e < kEpochs; ++e) {
            std::string pvt(92, '\0');
            const unsigned tow = 345600000u + unsigned(e) * 1000u;
            // The numbers are copied in host byte order; UBX is little-endian, so the host must be
            // too.
            std::memcpy(&pvt[0], &tow, 4);
            pvt[4] = char(0xE8);
            pvt[5] = 0x07;
            pvt[6] = 3;
            pvt[7] = 14;
            // Time of day from the epoch number, wrapping after a day: e = 90061 gives 1, 1, 1.
            pvt[8] = char(e / 3600 % 24);
            pvt[9] = char(e / 60 % 60);
            pvt[10] = char(e % 60);
            pvt[11] = 0x07;
            pvt[20] = 3;
            pvt[21] = char(0x01 | 0x02 | (2 << 6));
            pvt[23] = 14;
            const int lon = 85000000 + e, lat = 472500000 - e, height = 550123;
            std::memcpy(&pvt[24], &lon, 4);
            std::memcpy(&pvt[28], &lat, 4);
            std::memcpy(&pvt[32], &height, 4);
            out += Frame(0x01, 0x07, pvt);
            std::string dop(18, '\0');
            std::memcpy(&dop[0], &tow, 4);
            dop[6] = 120;
            dop[10] = 90;
            dop[12] = 60;
            out += Frame(0x01, 0x04, dop);
            out += "$GNGGA,102030.00,4715.0000,N,00830.0000,E,4,14,0.6,500.1,M,44.9,M,1.0,0001*7B\r\n";
            // 8 bytes of header and 12 for each satellite; the count in sat[5], the loop's bound
            // and this size must agree.
            std::string sat(8 + 12 * 20, '\0');
            std::memcpy(&sat[0], &tow, 4);
            sat[4] = 1;
            sat[5] = 20;
            for (int i = 0; i < 20; ++i) {
                char* b = &sat[8 + 12 * i];
                b[0] = char(i % 4 == 3 ? 6 : i % 4);
                b[1] = char(1 + i);
                b[2] = char(30 + i);
                b[3] = char(5 + 4 * i);
                // Keeps the low byte only: i = 16 gives 272, stored as 16.
                b[4] = char(i * 17);
                b[8] = char(i % 2 ? 0x0F : 0x07);
            }
            out += Frame(0x01, 0x35, sat);
        }
        return out;
    }();
    return stream;
}

double ParseSeconds()
{
    G2ublox driver;
    const std::string& stream = Stream();
    const double seconds = OwnCpuSeconds([&] {
        int verdict = 2;
        // 2,000 is no multiple of 461, so reads cut through messages: the first ends 156 bytes
        // into the fifth epoch, inside its NMEA sentence. The driver has to join the pieces across
        // calls.
        for (std::size_t at = 0; at < stream.size(); at += 2000) {
            const int n = int(std::min<std::size_t>(2000, stream.size() - at));
            driver.ParseData(stream.data() + at, n, verdict);
        }
    });
    driver.StopThreads();
    return seconds;
}

double GpsdecodeSeconds(bool& ok)
{
    ok = std::system("command -v gpsdecode >/dev/null 2>&1") == 0;
    if (!ok)
        return 0.0;
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_ublox_" + std::to_string(getpid()) + ".ubx";
    {
        // The block closes the file, which flushes it before gpsdecode reads it.
        std::ofstream out(path, std::ios::binary);
        out << Stream();
    }
    const std::string command = OnCallerCore("gpsdecode < '" + path + "' > /dev/null");
    // The decoder runs in a child process, so its CPU time is taken from the children, not from
    // this process. A failing exit status clears ok as well.
    const double seconds = ChildrenCpuSeconds([&] { ok = std::system(command.c_str()) == 0; });
    std::remove(path.c_str());
    return seconds;
}

void BM_UbloxStreamBesideGpsdecode(benchmark::State& state)
{
    bool ok = false;
    const double gpsd = GpsdecodeSeconds(ok);
    if (!ok) {
        state.SkipWithError("gpsdecode is not installed (Debian gpsd-clients)");
        return;
    }
    double ours = 0.0;
    for (auto _ : state) {
        ours = ParseSeconds();
        // Reports the parser's CPU time instead of wall time; UseManualTime below makes the
        // library use it.
        state.SetIterationTime(ours);
    }
    // Both counters use the last iteration's time, against a single gpsdecode run: 2 s beside 0.5
    // s gives a ratio of 4.
    state.counters["MB/s"] = double(Stream().size()) / ours / 1e6;
    state.counters["x gpsdecode"] = gpsd / ours;
}
BENCHMARK(BM_UbloxStreamBesideGpsdecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}   // namespace

VL_BENCHMARK_MAIN();
