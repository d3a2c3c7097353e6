// GNSS driver base: a GGA frame through the reader thread, the NMEA listener,
// the commit and the manager call (target: under 100 us per fix); the commit
// with a PROJ UTM converter beside proj_trans alone (target: at least half
// its rate); GetCurrentData (target: under 5 us); SendCommand against a
// receiver on a pseudo-terminal that acknowledges at once (target: under
// 1 ms beyond the line time of the command and its reply at 115200 baud).
//
//   build/bench/vl_bench_gnssdriver
#include "BenchMain.h"
#include "G2.h"
#include "G2NMEA.h"
#include "WinRegistry.h"
#include "WinSync.h"

#include <benchmark/benchmark.h>
#include <proj.h>
#include <pty.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Nmea(const std::string& body)
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

// A GGA of the epoch `index` tenths of a second after 08:00:00: every frame
// carries a new time, as a receiver's do.
std::string Gga(long long index)
{
    const long long tenths = index % 36000;
    char body[128];
    std::snprintf(body, sizeof body,
                  "$GPGGA,08%02lld%02lld.%lld00,5541.1956,N,03737.2877,E,4,12,0.8,66.2,M,14.5,M,1.0,0001",
                  tenths / 600, tenths / 10 % 60, tenths % 10);
    return Nmea(body);
}

// A manager that counts fixes and lets the benchmark wait for one.
class CountingG2 : public G2 {
public:
    void OnPosition(const G2Data&, int newFix, int) override
    {
        if (newFix != 1)
            return;
        {
            std::lock_guard<std::mutex> guard(lock);
            ++fixes;
        }
        wake.notify_all();
    }
    bool WaitFor(long long count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return wake.wait_for(guard, std::chrono::seconds(2), [&] { return fixes >= count; });
    }
    std::mutex lock;
    std::condition_variable wake;
    long long fixes = 0;
};

struct UtmConverter {
    PJ_CONTEXT* context = proj_context_create();
    PJ* utm = proj_create_crs_to_crs(context, "EPSG:4326", "EPSG:32637", nullptr);
    ~UtmConverter()
    {
        proj_destroy(utm);
        proj_context_destroy(context);
    }
    int operator()(double lat, double lon, double h, double* n, double* e, double* z) const
    {
        const PJ_COORD c = proj_trans(utm, PJ_FWD, proj_coord(lat, lon, h, 0));
        *e = c.xyz.x;
        *n = c.xyz.y;
        *z = c.xyz.z;
        return 1;
    }
};

// A pseudo-terminal as "COM3:".
struct BenchPty {
    int master = -1, slave = -1;
    BenchPty()
    {
        char name[256] = {};
        ::openpty(&master, &slave, name, nullptr, nullptr);
        termios raw {};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        vl::reg::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts", L"COM3:",
                           std::wstring(CString(name)));
    }
    ~BenchPty()
    {
        ::close(master);
        ::close(slave);
    }
};

class AckDriver : public G2NMEA {
public:
    int ParseData(const char* frame, int length, int& verdict) override
    {
        if (length >= 2 && frame[0] == 'O' && frame[1] == 'K') {
            verdict = VERDICT_ACK;
            return 1;
        }
        return G2NMEA::ParseData(frame, length, verdict);
    }
};

// GGA frames written into the pseudo-terminal, cut by the port's reader,
// parsed on the driver's reader thread, committed and handed to the manager.
void BM_GgaThroughReaderThread(benchmark::State& state)
{
    BenchPty pty;
    CountingG2 manager;
    UtmConverter converter;
    manager.GetPosition()->m_Converter = std::ref(converter);
    G2NMEA driver;
    driver.SetConfig(manager.GetConfig());
    driver.GetPort()->OpenPort(3, 115200, 8, 1, 0, 0, 1, 0);
    // Two frames first, each committed as it is read.
    long long frame = 0;
    for (; frame < 2; ++frame) {
        const std::string gga = Gga(frame);
        if (::write(pty.master, gga.data(), gga.size()) != static_cast<ssize_t>(gga.size()))
            break;
    }
    if (!manager.WaitFor(2)) {
        state.SkipWithError("the first fixes did not arrive");
        driver.StopThreads();
        return;
    }
    long long sent = 0;
    for (auto _ : state) {
        const std::string gga = Gga(frame++);
        if (::write(pty.master, gga.data(), gga.size()) != static_cast<ssize_t>(gga.size()))
            break;
        if (!manager.WaitFor(2 + ++sent)) {
            state.SkipWithError("a fix did not arrive");
            break;
        }
    }
    state.SetItemsProcessed(sent);
    driver.StopThreads();
}
BENCHMARK(BM_GgaThroughReaderThread)->Unit(benchmark::kMicrosecond);

// The commit of one fix with the UTM converter, beside proj_trans alone.
void BM_CommitWithUtm(benchmark::State& state)
{
    CountingG2 manager;
    UtmConverter converter;
    manager.GetPosition()->m_Converter = std::ref(converter);
    G2NMEA driver;
    driver.SetConfig(manager.GetConfig());
    G2DataPosition& p = driver.GetWorkingData().m_Position;
    p.m_SolutionType = G2_SOLUTION_FIXED;
    double lat = 55.68;
    for (auto _ : state) {
        p.m_Position.m_Latitude = lat += 1e-9;
        p.m_Position.m_Longitude = 37.62;
        driver.CommitPosition(1, 0);
    }
    state.SetItemsProcessed(state.iterations());
    driver.StopThreads();
}
BENCHMARK(BM_CommitWithUtm);

void BM_ProjTransAlone(benchmark::State& state)
{
    UtmConverter converter;
    double lat = 55.68, n = 0, e = 0, z = 0;
    for (auto _ : state) {
        converter(lat += 1e-9, 37.62, 80.0, &n, &e, &z);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjTransAlone);

void BM_GetCurrentData(benchmark::State& state)
{
    G2NMEA driver;
    G2Data out;
    for (auto _ : state)
        benchmark::DoNotOptimize(driver.GetCurrentData(out));
    driver.StopThreads();
}
BENCHMARK(BM_GetCurrentData);

// A command and its acknowledgement at 115200 baud: 10 bits a byte, so the
// 8-byte command and the 3-byte reply take about 0.95 ms of line time.
void BM_SendCommand(benchmark::State& state)
{
    BenchPty pty;
    AckDriver driver;
    driver.GetPort()->OpenPort(3, 115200, 8, 1, 0, 0, 1, 0);
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        char buffer[256];
        while (!stop) {
            pollfd p{pty.master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '\n' && ::write(pty.master, "OK\r", 3) != 3)
                    return;
        }
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(driver.SendCommand("$PQUERY\r\n", 0, 5, 1, 0));
    stop = true;
    receiver.join();
    driver.StopThreads();
}
BENCHMARK(BM_SendCommand)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
