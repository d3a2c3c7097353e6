// The geomagnetic model: CMagneticModel::ComputeDeclination (the
// coefficients moved to the date and a year later, two syntheses to degree
// 13, the declination and its annual change) over places spread across the
// globe and dates through IGRF-14's years; aim: 100,000 calls a second or
// more on one core, since it runs on every fix of a tilt pole. The single
// synthesis (FieldAt) is reported beside it.
//
//   build/bench/vl_bench_magneticmodel
#include "BenchMain.h"
#include "MagneticModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Fix {
    int year, month, day;
    double latitude, longitude, height;
};

const std::vector<Fix>& Fixes()
{
    static const std::vector<Fix> fixes = [] {
        std::vector<Fix> all;
        for (int i = 0; i < 1024; ++i)
            all.push_back({2025 + i % 6, 1 + i % 12, 1 + i % 28, -85.0 + (i * 37 % 171), -180.0 + (i * 53 % 360),
                           (i % 7) * 300.0});
        return all;
    }();
    return fixes;
}

void BM_ComputeDeclination(benchmark::State& state)
{
    const CMagneticModel model;
    const std::vector<Fix>& fixes = Fixes();
    std::size_t i = 0;
    double declination = 0.0;
    double change = 0.0;
    for (auto _ : state) {
        const Fix& f = fixes[i++ & 1023];
        const int status =
            model.ComputeDeclination(f.year, f.month, f.day, f.latitude, f.longitude, f.height, &declination, &change);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(declination);
        benchmark::DoNotOptimize(change);
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputeDeclination);

void BM_FieldAt(benchmark::State& state)
{
    const CMagneticModel model;
    const std::vector<Fix>& fixes = Fixes();
    std::size_t i = 0;
    for (auto _ : state) {
        const Fix& f = fixes[i++ & 1023];
        const MagneticFieldElements e = model.FieldAt(2026.5, f.latitude, f.longitude, f.height);
        benchmark::DoNotOptimize(e);
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FieldAt);

} // namespace

VL_BENCHMARK_MAIN();
