// Start-up of the program against a one-window Qt program: each iteration
// starts the real Veltrix from a program folder laid out as an installation
// lays it out (the resource libraries and the coordinate-system dictionaries
// in "\Programs\Veltrano"), on the offscreen platform, where it ends by
// itself once its first page is up; then the bare window program. Both run
// pinned to the same processor, one after the other, and each one's CPU time
// (user + system, from the child's resource usage) and peak resident size
// are counted.
//
// Two cases, each on its own device root:
// - BM_FirstStart: a root where no language was ever chosen, so the start
//   shows the "Select Language" menu (left with Back, unattended) and ends.
// - BM_UsualStart: the start a surveyor sees on every later day, to the
//   project start page. Its root is the one a first start leaves (the
//   program run once on it writes "Tessar.ini", "Settings.xml" and the
//   registry), with the one change the program makes when English is picked
//   in the menu: "Tessar.ini" then holds "FirstLoadLanguage=0" in place of
//   "FirstLoadLanguage=1" under [SETTINGS] (the language itself, "Language=",
//   stays empty for English, the base library's language).
//
// Counters (means over the iterations): program_cpu_ms, bare_cpu_ms,
// cpu_ratio (program / bare), program_rss_MiB, bare_rss_MiB. The reported
// time is the program's CPU time.
//
// Run: build/bench/vl_bench_startup [--benchmark_repetitions=5]
// (the device roots are made under /tmp/vl_bench_startup, VL_BENCH_ROOT
// chooses another folder for them; VL_BENCH_CPU chooses the processor, else
// the one the benchmark starts on; VL_BENCH_PROGRAM runs another build of
// the program from the same folders).
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// A device root whose program folder holds every built resource library
// and a copy of the built dictionaries, as scripts/run lays it out.
std::string LayOutRoot(const char* name)
{
    const char* env = std::getenv("VL_BENCH_ROOT");
    const std::string dir = std::string(env ? env : "/tmp/vl_bench_startup") + "/" + name;
    const fs::path program = fs::path(dir) / "Programs" / "Veltrano";
    fs::create_directories(program);
    const fs::path bin(VL_BENCH_PROGRAM_DIR);
    for (const auto& entry : fs::directory_iterator(bin))
        if (entry.path().extension() == ".dll")
            fs::copy_file(entry.path(), program / entry.path().filename(), fs::copy_options::overwrite_existing);
    fs::copy(bin / "mapping", program / "mapping", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return dir;
}

int Processor()
{
    if (const char* env = std::getenv("VL_BENCH_CPU"))
        return std::atoi(env);
    const int cpu = sched_getcpu();
    return cpu < 0 ? 0 : cpu;
}

// Runs the program to its end on the given processor and returns what it used.
Usage Run(const std::string& path, const std::string& root, int cpu)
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
        ::setenv("VELTRANO_ROOT", root.c_str(), 1);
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

std::string ProgramPath()
{
    const char* other = std::getenv("VL_BENCH_PROGRAM");
    return other ? other : std::string(VL_BENCH_PROGRAM_DIR) + "/Veltrix";
}

// The root of a first start: nothing chosen yet.
const std::string& FirstStartRoot()
{
    static const std::string root = LayOutRoot("first");
    return root;
}

// The root after English was picked in the first start's menu (see the head
// comment): a first start run on it, then its choice stored as the program
// stores it.
const std::string& UsualStartRoot()
{
    static const std::string root = [] {
        const std::string dir = LayOutRoot("usual");
        Run(ProgramPath(), dir, Processor());
        const fs::path ini = fs::path(dir) / "Programs" / "Veltrano" / "Tessar.ini";
        std::string text;
        if (std::FILE* f = std::fopen(ini.c_str(), "rb")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                text.append(buffer, n);
            std::fclose(f);
        }
        const std::string chooser = "\r\nFirstLoadLanguage=1\r\n";
        if (const std::size_t at = text.find(chooser); at != std::string::npos) {
            text.replace(at, chooser.size(), "\r\nFirstLoadLanguage=0\r\n");
            if (std::FILE* f = std::fopen(ini.c_str(), "wb")) {
                std::fwrite(text.data(), 1, text.size(), f);
                std::fclose(f);
            }
        }
        return text.find("\r\nFirstLoadLanguage=0\r\n") != std::string::npos ? dir : std::string();
    }();
    return root;
}

void MeasureStart(benchmark::State& state, const std::string& root)
{
    if (root.empty()) {
        state.SkipWithError("the device root of the usual start could not be laid out");
        return;
    }
    const int cpu = Processor();
    const std::string program = ProgramPath();
    const std::string bare = VL_BENCH_BARE_WINDOW;
    // One start of each first: the files are then in the page cache for both.
    Run(program, root, cpu);
    Run(bare, root, cpu);
    double programCpu = 0, bareCpu = 0, programRss = 0, bareRss = 0;
    for (auto _ : state) {
        const Usage p = Run(program, root, cpu);
        const Usage b = Run(bare, root, cpu);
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

void BM_FirstStart(benchmark::State& state)
{
    MeasureStart(state, FirstStartRoot());
}
BENCHMARK(BM_FirstStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_UsualStart(benchmark::State& state)
{
    MeasureStart(state, UsualStartRoot());
}
BENCHMARK(BM_UsualStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
