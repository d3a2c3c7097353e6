// The surface engine's point intake, sort and record copy on a million
// points, each beside its yardstick: the stream (dfAddListStart/Pnt/End)
// and the bulk call (dfSetPoints) beside a memcpy of the 24 MB, the stable
// merge sort beside numpy's lexsort((x, y)) with the gather
// (bench/surface_numpy.py, when python3-numpy is there), and the deep copy
// of a triangulated surface beside a memcpy of its arrays. The ratios are
// printed after the runs, of processor time (numpy's too), so that other
// work on the machine does not skew them; run pinned to one processor
// (taskset -c N) for steady figures.
//
// Run: build/bench/vl_bench_surfaceintake
#include "BenchTemp.h"
#include "DfSort.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Both point sets have this length; at three doubles a point, one set is 24,000,000 bytes.
constexpr std::size_t kPoints = 1000000;

// Filled on the first call and kept for the life of the process, so the memcpy, the stream, the
// bulk call and the TIN source all work on the same points. The fixed seed repeats them from run
// to run.
const std::vector<structDFPoint>& Points()
{
    static std::vector<structDFPoint> pts;
    if (pts.empty()) {
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> d(0.0, 1000.0);
        pts.resize(kPoints);
        // Braced initialisers are evaluated left to right, so x, y and z take successive draws in
        // that order. The height is scaled down to 0 to 100.
        for (auto& p : pts)
            p = {d(rng), d(rng), d(rng) / 10.0};
    }
    return pts;
}

// Points on a coarse lattice: many repeated keys.
const std::vector<structDFPoint>& RepeatedKeys()
{
    static std::vector<structDFPoint> pts;
    if (pts.empty()) {
        std::mt19937_64 rng(9);
        std::uniform_int_distribution<int> k(0, 999);
        pts.resize(kPoints);
        // The million points share 1000 x 1000 possible (x, y) keys, about one point a key on
        // average, so ties are common. The height is the input index, which keeps points with
        // equal keys distinguishable.
        for (std::size_t i = 0; i < kPoints; ++i)
            pts[i] = {static_cast<double>(k(rng)), static_cast<double>(k(rng)), static_cast<double>(i)};
    }
    return pts;
}

void BM_Memcpy(benchmark::State& state)
{
    const auto& pts = Points();
    // The vector zeroes its memory here, so the pages of the destination are already touched when
    // the timed copies start.
    std::vector<structDFPoint> to(pts.size());
    for (auto _ : state) {
        std::memcpy(to.data(), pts.data(), pts.size() * sizeof(structDFPoint));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

// dfAddListPnt and dfAddListEnd carry no surface name; they rely on the one given to
// dfAddListStart, so the order of the calls matters. The dfSetPoints call with a count of zero is
// inside the loop and counts towards the time.
void BM_Stream(benchmark::State& state)
{
    const auto& pts = Points();
    for (auto _ : state) {
        dfSetPoints("BENCH", 0, nullptr);
        dfAddListStart("BENCH");
        for (const auto& p : pts)
            dfAddListPnt(p.x, p.y, p.z);
        dfAddListEnd();
    }
    dfClearSurface("BENCH");
}
BENCHMARK(BM_Stream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetPoints(benchmark::State& state)
{
    const auto& pts = Points();
    for (auto _ : state)
        benchmark::DoNotOptimize(dfSetPoints("BENCH", static_cast<unsigned>(pts.size()), pts.data()));
    dfClearSurface("BENCH");
}
BENCHMARK(BM_SetPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sort works in place, so each pass needs the unsorted points back; without the refill, later
// passes would time the sorting of sorted data. The copy is made while the timer is paused.
void BM_MergeSort(benchmark::State& state)
{
    const auto& pts = RepeatedKeys();
    std::vector<structDFPoint> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = pts;
        state.ResumeTiming();
        vl::surf::sort_points_yx(work.data(), work.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MergeSort)->Unit(benchmark::kMillisecond)->UseRealTime();

// numpy's lexsort((x, y)) and the gather of the points, its time in ms.
void BM_Numpy(benchmark::State& state)
{
    const auto& pts = RepeatedKeys();
    const std::string in = BenchTempPath("vl_surface_sort.bin");
    // Plain 24-byte records of x, y and z without a header, in the order the merge sort receives
    // them.
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(pts.data(), sizeof(structDFPoint), pts.size(), f);
        std::fclose(f);
    }
    // The macro has to expand to a string literal, since it is joined to its neighbours by the
    // compiler. The single quotes keep a path with spaces one shell argument.
    const std::string command = "/usr/bin/python3 '" VL_SOURCE_DIR_PATH "/bench/surface_numpy.py' '" + in + "'";
    double ms = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &ms) != 1)
            ms = 0;
        pclose(pipe);
    }
    // Written as a negated comparison so that a NaN read from the pipe is refused along with zero.
    if (!(ms > 0)) {
        state.SkipWithError("numpy's time could not be measured (python3-numpy missing?)");
        return;
    }
    // The script has already done the measuring; this only hands its result over in seconds, so
    // 250 ms becomes 0.25.
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(BM_Numpy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A triangulated surface of the million points.
void TriangulatedSource(vl::surf::Surface& src)
{
    const auto& pts = Points();
    // Held until the copy is finished, because the record found by name belongs to the engine. The
    // mutex is recursive, so this thread may lock it again further down.
    std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
    dfSetPoints("BENCHTIN", static_cast<unsigned>(pts.size()), pts.data());
    dfCallTri();
    vl::surf::copy_surface_record(src, *vl::surf::find_surface("BENCHTIN"), "SOURCE");
    dfClearSurface("BENCHTIN");
}

// The triangulated surface deep-copied.
void BM_CopyRecord(benchmark::State& state)
{
    vl::surf::Surface src;
    TriangulatedSource(src);
    // Lives outside the loop, so from the second pass on the copy goes into a record that is
    // already filled.
    vl::surf::Surface dest;
    for (auto _ : state) {
        vl::surf::copy_surface_record(dest, src, "COPY");
        benchmark::ClobberMemory();
    }
    // Counts the same four arrays that BM_CopyArrays copies: 24-byte points, two arrays of 4-byte
    // indices and one byte of flags a vertex.
    const std::size_t bytes = src.points.size() * sizeof(structDFPoint) + src.adjacency_start.size() * 4 +
                              src.adjacency_list.size() * 4 + src.vertex_flags.size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CopyRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// The memcpy of the same arrays.
void BM_CopyArrays(benchmark::State& state)
{
    vl::surf::Surface src;
    TriangulatedSource(src);
    std::vector<structDFPoint> p(src.points.size());
    std::vector<std::uint32_t> a(src.adjacency_start.size()), l(src.adjacency_list.size());
    std::vector<std::uint8_t> f(src.vertex_flags.size());
    for (auto _ : state) {
        std::memcpy(p.data(), src.points.data(), p.size() * sizeof(structDFPoint));
        std::memcpy(a.data(), src.adjacency_start.data(), a.size() * 4);
        std::memcpy(l.data(), src.adjacency_list.data(), l.size() * 4);
        std::memcpy(f.data(), src.vertex_flags.data(), f.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyArrays)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps one time for each benchmark function while the normal console output goes on. A failed run
// leaves no entry, and a later run or mean overwrites an earlier one. Numpy's figure is its manual
// time, found in the real time; this process's own processor time would cover only the empty loop.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean"))
                times[run.run_name.function_name] =
                    run.run_name.function_name == "BM_Numpy" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Divides our time by the yardstick's: 30 ms against 10 ms prints a ratio of 3.00. The limit is
// only printed, not enforced. A benchmark filtered out or failed gives the "no ratio" line
// instead.
void PrintRatio(const RatioReporter& r, const char* what, const char* ours, const char* yardstick, double limit)
{
    const auto a = r.times.find(ours), b = r.times.find(yardstick);
    if (a == r.times.end() || b == r.times.end() || !(b->second > 0)) {
        std::printf("%s: no ratio (%s not run)\n", what, yardstick);
        return;
    }
    std::printf("%s: %.1f ms against %.1f ms, ratio %.2f (at most %.1f)\n", what, a->second, b->second,
                a->second / b->second, limit);
}

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    // Free memory at the top of the heap goes back to the system only beyond 1 GB, so large
    // buffers released in one pass can be reused in the next without fresh page faults.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The times are collected while the benchmarks run, so the ratios can only follow them. They
    // do not affect the exit code.
    PrintRatio(reporter, "point stream / memcpy", "BM_Stream", "BM_Memcpy", 10.0);
    PrintRatio(reporter, "dfSetPoints / memcpy", "BM_SetPoints", "BM_Memcpy", 3.0);
    PrintRatio(reporter, "merge sort / numpy lexsort", "BM_MergeSort", "BM_Numpy", 1.5);
    PrintRatio(reporter, "record copy / memcpy", "BM_CopyRecord", "BM_CopyArrays", 1.5);
    return 0;
}
