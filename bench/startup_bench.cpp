// Start-up of the program against a one-window Qt program: each iteration
// starts the real Veltrix from a program folder laid out as an installation
// lays it out (the resource libraries and the coordinate-system dictionaries
// in "\Programs\Veltrano"), on the offscreen platform, where it ends by
// itself once its start page is up; then the bare window program. Both run
// pinned to the same processor, one after the other, and each one's CPU time
// (user + system, from the child's resource usage) and peak resident size
// are counted.
//
// Counters (means over the iterations): program_cpu_ms, bare_cpu_ms,
// cpu_ratio (program / bare), program_rss_MiB, bare_rss_MiB. The reported
// time is the program's CPU time.
//
// Run: build/bench/vl_bench_startup [--benchmark_repetitions=5]
// (the device root is made under /tmp, VL_BENCH_ROOT overrides it;
// VL_BENCH_CPU chooses the processor, else the one the benchmark starts on;
// VL_BENCH_PROGRAM runs another build of the program from the same folder).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Usage {
    double cpuSeconds = 0.0;
    double peakMiB = 0.0;
    bool ok = false;
};

// The device root: the program folder holds every built resource library
// and a copy of the built dictionaries, as scripts/run lays it out.
const std::string& DeviceRoot()
{
    static const std::string root = [] {
        const char* env = std::getenv("VL_BENCH_ROOT");
        const std::string dir = env ? env : "/tmp/vl_bench_startup";
        const fs::path program = fs::path(dir) / "Programs" / "Veltrano";
        fs::create_directories(program);
        const fs::path bin(VL_BENCH_PROGRAM_DIR);
        for (const auto& entry : fs::directory_iterator(bin))
            if (entry.path().extension() == ".dll")
                fs::copy_file(entry.path(), program / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        fs::copy(bin / "mapping", program / "mapping",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return dir;
    }();
    return root;
}

int Processor()
{
    if (const char* env = std::getenv("VL_BENCH_CPU"))
        return std::atoi(env);
    const int cpu = sched_getcpu();
    return cpu < 0 ? 0 : cpu;
}

// Runs the program to its end on the given processor and returns what it used.
Usage Run(const std::string& path, int cpu)
{
    Usage usage;
    const pid_t pid = ::fork();
    if (pid < 0)
        return usage;
    if (pid == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        ::sched_setaffinity(0, sizeof set, &set);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("VELTRANO_ROOT", DeviceRoot().c_str(), 1);
        ::unsetenv("VELTRANO_EXIT_WHEN_IDLE");
        // The start line and any message stay out of the benchmark's report.
        if (FILE* null = std::fopen("/dev/null", "w")) {
            ::dup2(fileno(null), 1);
            ::dup2(fileno(null), 2);
        }
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        ::execv(path.c_str(), argv);
        ::_exit(127);
    }
    int status = 0;
    rusage ru{};
    if (::wait4(pid, &status, 0, &ru) != pid)
        return usage;
    usage.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
    usage.peakMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;   // kilobytes
    usage.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return usage;
}

void BM_StartToStartPage(benchmark::State& state)
{
    DeviceRoot();
    const int cpu = Processor();
    const char* other = std::getenv("VL_BENCH_PROGRAM");
    const std::string program = other ? other : std::string(VL_BENCH_PROGRAM_DIR) + "/Veltrix";
    const std::string bare = VL_BENCH_BARE_WINDOW;
    // One start of each first: the files are then in the page cache for both.
    Run(program, cpu);
    Run(bare, cpu);
    double programCpu = 0, bareCpu = 0, programRss = 0, bareRss = 0;
    for (auto _ : state) {
        const Usage p = Run(program, cpu);
        const Usage b = Run(bare, cpu);
        if (!p.ok || !b.ok) {
            state.SkipWithError(p.ok ? "the bare window program failed" : "the program did not start and end");
            break;
        }
        state.SetIterationTime(p.cpuSeconds);
        programCpu += p.cpuSeconds;
        bareCpu += b.cpuSeconds;
        programRss += p.peakMiB;
        bareRss += b.peakMiB;
    }
    const double n = static_cast<double>(state.iterations());
    if (n == 0 || bareCpu <= 0)
        return;
    state.counters["program_cpu_ms"] = 1000.0 * programCpu / n;
    state.counters["bare_cpu_ms"] = 1000.0 * bareCpu / n;
    state.counters["cpu_ratio"] = programCpu / bareCpu;
    state.counters["program_rss_MiB"] = programRss / n;
    state.counters["bare_rss_MiB"] = bareRss / n;
}
BENCHMARK(BM_StartToStartPage)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
