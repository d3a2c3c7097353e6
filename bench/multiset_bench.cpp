// Multi-set reduction: a point of 1,000 readings reduced (means of the
// readings in use, population spreads, the means brought into one turn)
// against a plain two-pass mean and population spread over the same
// doubles (target: at most 2 times the plain passes).
//
// Run: build/bench/vl_bench_multiset.
#include "BenchMain.h"
#include "MultiSetRecords.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kReadings = 1000;

structMultiSetListRec& Point()
{
    static structMultiSetListRec point = [] {
        structMultiSetListRec p;
        std::mt19937 random(11);
        std::normal_distribution<double> noise(0.0, 3.0 / 3600.0);
        for (int i = 0; i < kReadings; ++i) {
            const bool faceTwo = i % 2 == 1;
            const double hz = 359.9998 + noise(random);
            const double v = 91.25 + noise(random);
            Shot s{faceTwo ? hz - 180.0 : hz, faceTwo ? 360.0 - v : v, 48.312 + noise(random) * 100.0, 1.5};
            MultiSetAddReading(p, s);
        }
        return p;
    }();
    return point;
}

void BM_ReducePoint(benchmark::State& state)
{
    structMultiSetListRec& point = Point();
    for (auto _ : state) {
        MultiSetReduce(point);
        benchmark::DoNotOptimize(point.m_Mean.m_HzAngle);
    }
}
BENCHMARK(BM_ReducePoint);

// The floor: two passes of mean and population spread over the same three
// values per reading.
void BM_PlainTwoPass(benchmark::State& state)
{
    std::vector<double> hz, v, d;
    for (const auto& o : Point().m_Observations) {
        hz.push_back(o->m_Reading.m_HzAngle);
        v.push_back(o->m_Reading.m_VAngle);
        d.push_back(o->m_Reading.m_SlopeDist);
    }
    for (auto _ : state) {
        double out[6];
        const std::vector<double>* columns[3] = {&hz, &v, &d};
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (double x : *columns[c])
                sum += x;
            const double mean = sum / static_cast<double>(columns[c]->size());
            double squares = 0.0;
            for (double x : *columns[c])
                squares += (mean - x) * (mean - x);
            out[c] = mean;
            out[c + 3] = std::sqrt(squares / static_cast<double>(columns[c]->size()));
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PlainTwoPass);

} // namespace

VL_BENCHMARK_MAIN();
