// Staking guidance per position reading: CStakeBar::UpdatePosition staking
// a road of 10,000 elements (kind 3: crossings of the guidance ray, station
// and offset, the point on the line, cut or fill, and the rows of every
// page shown), and staking a point (kind 1), each fed positions scattered
// along the road within 30 of its centre line. The median and the 99th
// percentile of the single readings are reported as counters (microseconds).
//
// Target: under 5 ms per reading, median and 99th percentile.
// Run: build/bench/vl_bench_stakebar
#include "BenchMain.h"
#include "BenchRoad.h"
#include "CgPoint.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

class StakeBenchApp : public CVLBaseApp {
public:
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    StkManager* GetStakeManager() override { return &m_Stake; }
    ~StakeBenchApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
    StkManager m_Stake;
};

StakeBenchApp& BenchApp()
{
    static StakeBenchApp app;
    return app;
}

struct StakeRoad {
    std::unique_ptr<AlignmentVL> alignment;
    std::vector<Pnt> readings;
};

StakeRoad& TheStakeRoad()
{
    static StakeRoad road = [] {
        BenchApp();
        StakeRoad r;
        r.alignment = vl::bench::MakeRoad(10000);
        std::mt19937 rng(13);
        std::uniform_real_distribution<double> station(0, r.alignment->GetLength()), offset(-30, 30);
        for (int i = 0; i < 1024; ++i) {
            Pnt p;
            r.alignment->PointAtStation(p, station(rng), offset(rng), 1, 0);
            r.readings.push_back(p);
        }
        return r;
    }();
    return road;
}

// Times each reading and reports the median and the 99th percentile.
void RunReadings(benchmark::State& state, CStakeBar& bar, const std::vector<Pnt>& readings)
{
    std::vector<double> micros;
    micros.reserve(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        const Pnt& p = readings[i++ & 1023];
        const auto start = std::chrono::steady_clock::now();
        bar.UpdatePosition(p.y, p.x, p.z, 0.0, 0.0);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(bar.GetGuidance().delta1);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

void BM_UpdatePositionRoad(benchmark::State& state)
{
    StakeRoad& road = TheStakeRoad();
    CStakeBar bar;
    bar.StakeAlignment(road.alignment.get(), -1, 0, 0);
    bar.OnStartTimer();
    RunReadings(state, bar, road.readings);
    state.counters["elements"] = road.alignment->GetElementCount();
}
BENCHMARK(BM_UpdatePositionRoad)->Unit(benchmark::kMicrosecond);

void BM_UpdatePositionPoint(benchmark::State& state)
{
    StakeRoad& road = TheStakeRoad();
    CStakeBar bar;
    const Pnt& t = road.readings[0];
    CgPoint target(L"T", t.x + 3.0, t.y + 4.0, t.z);
    bar.StakePoint(&target);
    bar.OnStartTimer();
    RunReadings(state, bar, road.readings);
}
BENCHMARK(BM_UpdatePositionPoint)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
