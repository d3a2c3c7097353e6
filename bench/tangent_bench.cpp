// The tangent circle bar's solver: one million random circle pairs and
// methods solved by CTangentCircleToolbar::Solve, against the same cases
// solved by numpy (bench/tangent_numpy.py) in the same run, with the
// largest difference between the two answers; and the bar's refresh on the
// program's frame (solve, report, map graphics) per changed entry.
#include "BenchMain.h"
#include "Pnt.h"
#include "TangentCircleToolbar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long kCases = 1000000;

double TangentSecondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TangentMillionVsNumpy(benchmark::State& state)
{
    std::mt19937_64 random(83);
    std::uniform_real_distribution<double> coord(-500.0, 500.0), radius(0.0, 120.0);
    std::vector<double> rows(static_cast<std::size_t>(kCases) * 7);
    for (long i = 0; i < kCases; ++i) {
        double* r = &rows[static_cast<std::size_t>(i) * 7];
        r[0] = static_cast<double>(random() % 4);
        r[1] = 5000.0 + coord(random);
        r[2] = 3000.0 + coord(random);
        r[3] = radius(random);
        r[4] = 5000.0 + coord(random);
        r[5] = 3000.0 + coord(random);
        r[6] = radius(random);
    }
    std::vector<double> ours(static_cast<std::size_t>(kCases) * 5);
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kCases; ++i) {
            const double* r = &rows[static_cast<std::size_t>(i) * 7];
            Pnt c1(L"", r[1], r[2], 0.0), c2(L"", r[4], r[5], 0.0), t1, t2;
            const bool ok = CTangentCircleToolbar::Solve(static_cast<int>(r[0]), c1, r[3], c2, r[6], t1, t2);
            double* o = &ours[static_cast<std::size_t>(i) * 5];
            o[0] = ok ? 1.0 : 0.0;
            o[1] = t1.x;
            o[2] = t1.y;
            o[3] = t2.x;
            o[4] = t2.y;
        }
        best = std::min(best, TangentSecondsSince(start));
        benchmark::DoNotOptimize(ours.data());
    }
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string in = dir + "/vl_tangent_cases.bin", out = dir + "/vl_tangent_numpy.bin";
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(rows.data(), sizeof(double), rows.size(), f);
        std::fclose(f);
    }
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) +
                                "/bench/tangent_numpy.py' '" + in + "' '" + out + "'";
    double numpyRate = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &numpyRate) != 1)
            numpyRate = 0;
        pclose(pipe);
    }
    state.counters["ours_per_s"] = kCases / best;
    if (!(numpyRate > 0)) {
        state.SkipWithError("numpy's rate could not be measured (python3-numpy missing?)");
        return;
    }
    std::vector<double> theirs(ours.size());
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
        if (std::fread(theirs.data(), sizeof(double), theirs.size(), f) != theirs.size())
            theirs.assign(theirs.size(), 0.0);
        std::fclose(f);
    }
    // The two agree on which cases have a tangent (but for ties on the
    // limits, which the two formulas may round differently) and on the
    // points where both have one.
    double worst = 0;
    long disagree = 0, solved = 0;
    for (long i = 0; i < kCases; ++i) {
        const double* a = &ours[static_cast<std::size_t>(i) * 5];
        const double* b = &theirs[static_cast<std::size_t>(i) * 5];
        if (a[0] != b[0]) {
            ++disagree;
            continue;
        }
        if (a[0] == 0.0)
            continue;
        ++solved;
        for (int k = 1; k < 5; ++k)
            worst = std::max(worst, std::fabs(a[k] - b[k]));
    }
    state.counters["numpy_per_s"] = numpyRate;
    state.counters["vs_numpy"] = (kCases / best) / numpyRate;
    state.counters["solved"] = static_cast<double>(solved);
    state.counters["disagree"] = static_cast<double>(disagree);
    state.counters["max_diff_m"] = worst;
}
BENCHMARK(BM_TangentMillionVsNumpy)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

VL_BENCHMARK_MAIN();
