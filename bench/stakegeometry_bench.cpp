// Station and offset of a million points on a road of 10,000 elements
// (lines, arcs and clothoids), beside GEOS's line_locate_point (GEOSProject_r,
// the routine under shapely's vectorised line_locate_point) on the same road
// as a 10,001-vertex polyline, both timed in the same run; and a million
// points of a clothoid beside scipy.special.fresnel on the same stations (run
// by bench/fresnel_rate.py in the same run, timed inside Python around the
// vectorised call alone).
//
// Targets: "vs_geos" (our points per second over GEOS's) at least 20;
// "vs_scipy" (our clothoid points per second over scipy's) at least 0.5.
// GEOS scans the whole polyline for each point, so it is timed on an even
// spread of at most 20,000 of the points (counter "geos_points").
//
// Run: build/bench/vl_bench_stakegeometry (VL_BENCH_POINTS changes the
// number of points of the first benchmark; it needs libgeos-dev at build
// time, the second /usr/bin/python3 with python3-scipy).
#include "AlignmentVL.h"
#include "BenchMain.h"
#include "BenchRoad.h"
#include "Cogo.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#ifdef VL_BENCH_WITH_GEOS
#include <geos_c.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class StakeBenchApp : public CVLBaseApp {
public:
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    ~StakeBenchApp() override
    {
        delete m_pUtil;
        m_pUtil = nullptr;
    }
};

double SecondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct BigRoad {
    std::unique_ptr<AlignmentVL> alignment;
    std::vector<Pnt> points;
    std::vector<double> offsets;    // the offset each point was made with
    std::vector<double> vertexX, vertexY;
};

BigRoad& TheBigRoad()
{
    static BigRoad road = [] {
        static StakeBenchApp app;
        BigRoad r;
        r.alignment = vl::bench::MakeRoad(10000);
        const auto& list = r.alignment->GetGeometry()->GeomList();
        for (CoordGeomType* e : list) {
            Pnt p;
            e->getStart()->GetPnt(p, e);
            r.vertexX.push_back(p.x);
            r.vertexY.push_back(p.y);
        }
        Pnt end;
        list.back()->getEnd()->GetPnt(end, list.back());
        r.vertexX.push_back(end.x);
        r.vertexY.push_back(end.y);
        // Points within 30 of the centre line, spread over the whole road.
        long count = 1000000;
        if (const char* n = std::getenv("VL_BENCH_POINTS"))
            count = std::max(1L, std::atol(n));
        std::mt19937 rng(72);
        std::uniform_int_distribution<int> element(0, static_cast<int>(list.size()) - 1);
        std::uniform_real_distribution<double> share(0, 1), offset(-30, 30);
        for (long i = 0; i < count; ++i) {
            const int k = element(rng);
            const double d = share(rng) * list[k]->getLength();
            Pnt p;
            const double off = offset(rng);
            list[k]->getPntAtDistanceOffset(p, d, off, 1);
            r.points.push_back(p);
            r.offsets.push_back(off);
        }
        return r;
    }();
    return road;
}

void BM_StationOffsetMillionVsGeos(benchmark::State& state)
{
#ifndef VL_BENCH_WITH_GEOS
    state.SkipWithError("built without GEOS (libgeos-dev)");
#else
    BigRoad& road = TheBigRoad();
    const std::size_t n = road.points.size();
    GEOSContextHandle_t geos = GEOS_init_r();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(road.vertexX.size()), 2);
    for (std::size_t i = 0; i < road.vertexX.size(); ++i)
        GEOSCoordSeq_setXY_r(geos, seq, static_cast<unsigned>(i), road.vertexX[i], road.vertexY[i]);
    GEOSGeometry* line = GEOSGeom_createLineString_r(geos, seq);
    std::vector<GEOSGeometry*> geosPoints(n);
    for (std::size_t i = 0; i < n; ++i)
        geosPoints[i] = GEOSGeom_createPointFromXY_r(geos, road.points[i].x, road.points[i].y);

    // GEOS's share of the points: every geosStep-th.
    const std::size_t geosStep = std::max<std::size_t>(1, (n + 19999) / 20000);
    const std::size_t geosCount = (n + geosStep - 1) / geosStep;
    double ours = 0, theirs = 0;
    long fartherThanMade = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double station = 0, offset = 0, sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            road.alignment->StationOffsetOfPoint(&station, &offset, road.points[i], 1, nullptr, 0);
            sum += station;
            // The answer lies at least as near as the place the point was
            // made from (a road that comes back near itself may offer a
            // nearer place elsewhere).
            if (std::fabs(offset) > std::fabs(road.offsets[i]) + 1e-6)
                ++fartherThanMade;
        }
        ours += SecondsSince(start);
        benchmark::DoNotOptimize(sum);
        start = std::chrono::steady_clock::now();
        double geosSum = 0;
        for (std::size_t i = 0; i < n; i += geosStep)
            geosSum += GEOSProject_r(geos, line, geosPoints[i]);
        theirs += SecondsSince(start);
        benchmark::DoNotOptimize(geosSum);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["points"] = static_cast<double>(n);
    state.counters["elements"] = road.alignment->GetElementCount();
    state.counters["ours_per_s"] = n * runs / ours;
    state.counters["geos_points"] = static_cast<double>(geosCount);
    state.counters["geos_per_s"] = geosCount * runs / theirs;
    state.counters["vs_geos"] = (n / ours) / (geosCount / theirs);
    state.counters["farther_than_made"] = static_cast<double>(fartherThanMade);
    for (GEOSGeometry* g : geosPoints)
        GEOSGeom_destroy_r(geos, g);
    GEOSGeom_destroy_r(geos, line);
    GEOS_finish_r(geos);
#endif
}
BENCHMARK(BM_StationOffsetMillionVsGeos)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ClothoidMillionVsScipy(benchmark::State& state)
{
    constexpr long kCount = 1000000;
    constexpr double kLength = 120.0, kRadius = 300.0;
    ClothoidPath path;
    path.Init(0.0, 1.0 / kRadius, kLength);
    std::vector<double> xs(kCount), ys(kCount);
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kCount; ++i)
            path.At(kLength * static_cast<double>(i) / kCount, &xs[i], &ys[i], nullptr);
        best = std::min(best, SecondsSince(start));
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(ys.data());
    }
    double sumX = 0, sumY = 0;
    for (long i = 0; i < kCount; ++i) {
        sumX += xs[i];
        sumY += ys[i];
    }
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) + "/bench/fresnel_rate.py' " +
                                std::to_string(kCount) + " 120 300";
    double scipyRate = 0, scipyX = 0, scipyY = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf %lf %lf", &scipyRate, &scipyX, &scipyY) != 3)
            scipyRate = 0;
        pclose(pipe);
    }
    const double ours = kCount / best;
    state.counters["ours_per_s"] = ours;
    if (!(scipyRate > 0)) {
        state.SkipWithError("scipy's rate could not be measured (python3-scipy missing?)");
        return;
    }
    state.counters["scipy_per_s"] = scipyRate;
    state.counters["vs_scipy"] = ours / scipyRate;
    // The same points: the sums agree to far below a millimetre a point.
    state.counters["sum_diff_per_point"] = (std::fabs(sumX - scipyX) + std::fabs(sumY - scipyY)) / kCount;
}
BENCHMARK(BM_ClothoidMillionVsScipy)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

VL_BENCHMARK_MAIN();
