// Instrument links: the frame delimiter's throughput in every mode, the time
// from a byte written on a pseudo-terminal to the owner's DataEvent, and the
// processor time an idle open port takes.
//
//   build/bench/vl_bench_links
#include "BenchMain.h"
#include "FrameDelimiter.h"
#include "GPSSerial.h"
#include "WinRegistry.h"
#include "WinSync.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// A stream the mode frames: lines or packets of the mode's shape.
std::string StreamFor(int mode)
{
    std::string unit;
    switch (mode) {
    case 16: unit = std::string("\x02\x11\x22\x20", 4) + std::string(32, 'd') + "c\x03"; break;
    // The explicit length keeps the zero byte at the end of this header. Built from the plain
    // literal, the string would stop before it and the unit would be one byte short.
    case 32: unit = std::string("$@\1\2\3\4\x28\0", 8) + std::string(32, 'b') + "R>"; break;
    case 64: unit = std::string("\x5E\x07\xF8\x20", 4) + std::string(33, 'd'); break;
    case 2048: unit = std::string("\x55\xAB\x20", 3) + std::string(32, 'd'); break;
    case 4096: unit = std::string("$BIN\1\2\x20\0", 8) + std::string(32, 'd') + "ck\r\n"; break;
    case 8192: unit = std::string("$$\1\2\3\x10", 6) + std::string(20, 'd') + "\n"; break;
    case 16384: unit = std::string("#\x05\xFA\x20", 4) + std::string(36, 'd'); break;
    default: unit = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"; break;
    }
    std::string stream;
    // Whole units are appended until the stream holds at least 1 MiB, so it ends on a frame
    // boundary and the next pass over it starts on one. With the 37-byte unit of mode 64 that
    // gives 28,340 units, 1,048,580 bytes.
    while (stream.size() < (1u << 20))
        stream += unit;
    return stream;
}

// Receiver for the cutter's frames that counts them and drops the bytes, so the timing holds no
// copying or queueing.
struct Discard {
    std::size_t frames = 0;
    bool Deliver(const std::uint8_t*, int) { ++frames; return true; }
    bool AfterByte() { return false; }
};

void BM_Delimiter(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const std::string stream = StreamFor(mode);
    vl::links::Terminators t;
    t.chars[1] = '\n';
    vl::links::FrameCutter cutter;
    Discard sink;
    for (auto _ : state) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
        // 1,999 bytes do not divide evenly into frames, so the cutter must carry a partial frame
        // from one chunk to the next. In mode 64, 54 units fill 1,998 bytes and the first byte of
        // the 55th ends the chunk. The min keeps the last, shorter chunk inside the stream.
        for (std::size_t i = 0; i < stream.size(); i += 1999)
            cutter.Chunk(mode, bytes + i, static_cast<int>(std::min<std::size_t>(1999, stream.size() - i)), t, sink);
    }
    benchmark::DoNotOptimize(sink.frames);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_Delimiter)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(1024)
    ->Arg(2048)->Arg(4096)->Arg(8192)->Arg(16384);

// A port on a pseudo-terminal with a device root of its own.
struct PtyPort {
    int master = -1, slave = -1;
    CGPSSerial port;
    // Auto-reset: a wait that succeeds also clears the event, so the next wait needs a new signal.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::string root;
    PtyPort()
    {
        root = std::filesystem::temp_directory_path() / ("vl-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root + "/Windows");
        ::setenv("VELTRANO_ROOT", root.c_str(), 1);
        char name[256] = {};
        ::openpty(&master, &slave, name, nullptr, nullptr);
        // The slave's path must be registered under COM2: before OpenPort(2, ...) below, and under
        // the root set above.
        vl::reg::SetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano\\SerialPorts", L"COM2:",
                           std::wstring(name, name + std::char_traits<char>::length(name)));
        port.DataEvent = event;
        port.OpenPort(2, 115200, 8, 1, 0, 0, 1, 0);
    }
    ~PtyPort()
    {
        // The port holds the event as its DataEvent, so it is closed before the handle goes.
        port.ClosePort();
        CloseHandle(event);
        ::close(master);
        ::close(slave);
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

void BM_ByteToDataEvent(benchmark::State& state)
{
    PtyPort link;
    link.port.SetFrameMode(8, 0);   // every byte is a frame
    std::vector<double> micros;
    char frame[8];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        (void)!::write(link.master, "x", 1);
        WaitForSingleObject(link.event, 1000);
        const auto end = std::chrono::steady_clock::now();
        // Takes the frame out after the clock has stopped, so reading it is not part of the
        // latency.
        link.port.ReadFrame(frame, sizeof(frame), nullptr);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        // With the 2,000 samples registered below, the median is element 1000 and the 99th
        // percentile element 1980 of the sorted times.
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_ByteToDataEvent)->Iterations(2000);

// Processor time of the whole process, which includes the work of threads other than the caller's.
double ProcessCpuSeconds()
{
    timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_IdleOpenPort(benchmark::State& state)
{
    PtyPort link;
    for (auto _ : state) {
        const double cpu = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        // Nothing signals this event, so the wait lasts its full two seconds.
        WaitForSingleObject(never, 2000);   // the port sits idle with its notices on
        CloseHandle(never);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Processor seconds over elapsed seconds: 0.002 s used in 2 s would be 0.1 percent.
        state.counters["cpu_percent"] = (ProcessCpuSeconds() - cpu) / wall * 100.0;
    }
}
BENCHMARK(BM_IdleOpenPort)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
