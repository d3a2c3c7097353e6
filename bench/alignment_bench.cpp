// The station and offset of a point on a long road: a 2,000-element
// alignment of repeated tangent, spiral, curve, spiral groups (a winding
// road about 160 km long), asked for points scattered along it within 30 of
// the centre line, as stakeout asks once per position update. Also the point
// at a station and offset on the same road.
//
// Target: StationOffsetOfPoint under 0.2 ms a call.
// Run: build/bench/vl_bench_alignment
#include "AlignmentVL.h"
#include "BenchMain.h"
#include "BenchRoad.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

class BenchApp : public CVLBaseApp {
public:
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~BenchApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
};

BenchApp& App()
{
    static BenchApp app;
    return app;
}

struct Road {
    std::unique_ptr<AlignmentVL> alignment;
    std::vector<Pnt> points;
};

Road& TheRoad()
{
    static Road road = [] {
        App();
        Road r;
        r.alignment = vl::bench::MakeRoad(2000);
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> station(0, r.alignment->GetLength()), offset(-30, 30);
        for (int i = 0; i < 1024; ++i) {
            Pnt p;
            r.alignment->PointAtStation(p, station(rng), offset(rng), 1, 0);
            r.points.push_back(p);
        }
        return r;
    }();
    return road;
}

void BM_StationOffsetOfPoint(benchmark::State& state)
{
    Road& road = TheRoad();
    std::size_t i = 0;
    double station = 0, offset = 0;
    for (auto _ : state) {
        const Pnt& p = road.points[i++ & 1023];
        benchmark::DoNotOptimize(road.alignment->StationOffsetOfPoint(&station, &offset, p, 1, nullptr, 0));
    }
    state.counters["elements"] = road.alignment->GetElementCount();
    state.counters["km"] = road.alignment->GetLength() / 1000.0;
}
BENCHMARK(BM_StationOffsetOfPoint)->Unit(benchmark::kMicrosecond);

// As stakeout asks it: with the station of the previous answer as reference.
void BM_StationOffsetOfPointWithReference(benchmark::State& state)
{
    Road& road = TheRoad();
    std::size_t i = 0;
    double station = 0, offset = 0;
    for (auto _ : state) {
        const Pnt& p = road.points[i++ & 1023];
        const double reference = station;
        benchmark::DoNotOptimize(road.alignment->StationOffsetOfPoint(&station, &offset, p, 1, &reference, 0));
    }
}
BENCHMARK(BM_StationOffsetOfPointWithReference)->Unit(benchmark::kMicrosecond);

void BM_PointAtStation(benchmark::State& state)
{
    Road& road = TheRoad();
    const double length = road.alignment->GetLength();
    double s = 0;
    Pnt p;
    for (auto _ : state) {
        s += 7919.0;
        if (s > length)
            s -= length;
        benchmark::DoNotOptimize(road.alignment->PointAtStation(p, s, 3.0, 1, 0));
    }
}
BENCHMARK(BM_PointAtStation)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
