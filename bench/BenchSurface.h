// What the surface benchmarks share: their sizes (smaller under
// AddressSanitizer or with VL_BENCH_SMALL, each also set by its own
// variable), the ground they sample, a TIN of random points on it, and the
// processor time of the peer tools they run beside (their start-up left
// out).
#pragma once

#include "BenchCpu.h"
#include "BenchRatio.h"
#include "Mesaform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_BENCH_SURFACE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VL_BENCH_SURFACE_ASAN 1
#endif

// `variable` when set, else the small size under AddressSanitizer or with
// VL_BENCH_SMALL set, else the full one.
inline long BenchSurfaceSize(const char* variable, long full, long small)
{
    if (const char* v = std::getenv(variable))
        if (std::atol(v) > 0)
            return std::atol(v);
#ifdef VL_BENCH_SURFACE_ASAN
    (void)full;
    return small;
#else
    return std::getenv("VL_BENCH_SMALL") ? small : full;
#endif
}

// The ground of the benchmarks over [0, 1000] x [0, 1000]: about 30 m of
// relief, waves in both directions and a fine ripple.
inline double BenchGround(double x, double y)
{
    return 100.0 + 8.0 * std::sin(x / 90.0) * std::cos(y / 110.0) + y / 70.0 + 0.3 * std::sin(x / 7.0 + y / 9.0);
}

// `n` random points over [0, 1000] x [0, 1000] (seeded) at the height z(x, y).
inline std::vector<structDFPoint> BenchRandomPoints(std::size_t n, unsigned seed, double (*z)(double, double))
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(0.0, 1000.0);
    std::vector<structDFPoint> pts(n);
    for (auto& p : pts) {
        p.x = d(rng);
        p.y = d(rng);
        p.z = z(p.x, p.y);
    }
    return pts;
}

struct BenchTin {
    double lo = 1e300, hi = -1e300;   // of the points' z
    double triangulationCpu = 0.0;    // seconds of dfCallTri
};

// The named surface from `count` random points on the ground (seeded),
// triangulated and current.
inline BenchTin MakeBenchTin(const char* name, std::size_t count, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> d(0.0, 1000.0);
    std::vector<structDFPoint> pts(count);
    BenchTin tin;
    for (auto& p : pts) {
        p.x = d(rng);
        p.y = d(rng);
        p.z = BenchGround(p.x, p.y);
        tin.lo = std::min(tin.lo, p.z);
        tin.hi = std::max(tin.hi, p.z);
    }
    dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data());
    const double t0 = OwnCpu();
    dfCallTri();
    tin.triangulationCpu = OwnCpu() - t0;
    return tin;
}

// The polylines and vertices a contour run hands to CountContour.
struct BenchContourCounts {
    std::size_t lines = 0, vertices = 0;
};

inline void CountContour(void* context, double, unsigned int count, const structDFPoint*)
{
    auto* c = static_cast<BenchContourCounts*>(context);
    ++c->lines;
    c->vertices += count;
}

// Writes doubles to a file; false when it cannot be written.
inline bool WriteBenchDoubles(const std::string& path, const std::vector<double>& data)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), sizeof(double), data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// The milliseconds bench/surface_numpy.py prints for `arguments` (its own
// processor time, so python's start-up is not in it); 0 when it fails.
inline double SurfaceNumpyMs(const std::string& arguments)
{
    double ms = 0;
    const std::string command = "/usr/bin/python3 '" VL_SOURCE_DIR_PATH "/bench/surface_numpy.py' " + arguments;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &ms) != 1)
            ms = 0;
        pclose(pipe);
    }
    return ms > 0 ? ms : 0;
}

// The processor seconds of a shell command's children (user and system);
// negative when it fails.
inline double PeerCpu(const std::string& command)
{
    const double c0 = ChildrenCpu();
    if (std::system(command.c_str()) != 0)
        return -1.0;
    return ChildrenCpu() - c0;
}

// The processor seconds of `command` less those of `startup`, the same tool
// on a tiny input (its start-up: loading its libraries and drivers), each
// the fastest of `runs`; negative when either fails.
inline double PeerCpuPastStartup(const std::string& command, const std::string& startup, int runs)
{
    double best = -1.0, start = -1.0;
    for (int i = 0; i < runs; ++i) {
        const double t = PeerCpu(command), s = PeerCpu(startup);
        if (t < 0 || s < 0)
            return -1.0;
        best = best < 0 ? t : std::min(best, t);
        start = start < 0 ? s : std::min(start, s);
    }
    return std::max(best - start, 1e-6);
}

// The main of a surface benchmark: runs the benchmarks, then prints the
// ratio of `ours` to `theirs` against the target.
inline int RunSurfaceBenchmarks(int argc, char** argv, const char* ours, const char* theirs, const char* what,
                                double limit)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBenchRatio(reporter, ours, theirs, what, limit);
    return 0;
}
