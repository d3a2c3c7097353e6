// The station and offset of a point on a long road: a 2,000-element
// alignment of repeated tangent, spiral, curve, spiral groups (a winding
// road about 160 km long), asked for points scattered along it within 30 of
// the centre line, as stakeout asks once per position update. Also the point
// at a station and offset on the same road.
//
// Target: StationOffsetOfPoint under 0.2 ms a call.
// Run: build/bench/vl_bench_alignment
#include "AlignmentVL.h"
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

// Appends tangent, entry spiral, curve and exit spiral groups, alternating
// the turning side, until the geometry holds `count` elements.
std::unique_ptr<AlignmentVL> MakeRoad(int count)
{
    auto road = std::make_unique<AlignmentVL>();
    road->setStaStart(0.0);
    CoordGeomVL* geom = road->GetCoordGeoms()->GetFirst();
    Pnt at(nullptr, 500000.0, 6000000.0, 100.0);
    double dir = 30.0;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> tangent(50, 150), radius(300, 900), spiralLength(40, 90),
        curveLength(60, 200);
    auto endOf = [](CoordGeomType* e, Pnt& p) { e->getEnd()->GetPnt(p, e); };
    int rot = 1;
    while (static_cast<int>(geom->GeomList().size()) < count) {
        const int kind = static_cast<int>(geom->GeomList().size()) % 4;
        if (kind == 0) {
            auto* line = new LineVL(geom);
            Pnt end;
            dcalc_trav(at, dir, tangent(rng), end, 1);
            line->SetEndPoints(at, end);
            geom->GeomList().push_back(line);
            at = end;
            continue;
        }
        if (kind == 2) {
            auto* curve = new CurveVL(geom);
            const double r = radius(rng), len = curveLength(rng);
            const double ca = (dir + (rot == 1 ? 90.0 : -90.0)) * kDegToRad;
            Pnt centre(nullptr, at.x + r * std::sin(ca), at.y + r * std::cos(ca), Pnt::kUnset);
            const double a0 = std::atan2(at.y - centre.y, at.x - centre.x);
            const double a1 = a0 + (rot == 1 ? -1 : 1) * len / r;
            curve->Init(at, centre, Pnt(nullptr, centre.x + r * std::cos(a1), centre.y + r * std::sin(a1), at.z), rot);
            geom->GeomList().push_back(curve);
            dir = curve->getDirEnd();
            endOf(curve, at);
            continue;
        }
        // Spirals: the entry from a tangent to the next curve's radius, the
        // exit from the last curve's radius to a tangent.
        auto* spiral = new SpiralVL(geom);
        spiral->setStart(new PointType(at.x, at.y, at.z));
        spiral->setLength(spiralLength(rng));
        const double r = radius(rng);
        if (kind == 1) {
            spiral->setRadiusStartInfinite();
            spiral->setRadiusEndValue(r);
        } else {
            auto* last = static_cast<CurveVL*>(geom->GeomList().back());
            spiral->setRadiusStartValue(last->getRadius());
            spiral->setRadiusEndInfinite();
        }
        spiral->setRot(rot);
        spiral->setDirStartAttr(dir);
        spiral->Validate();
        geom->GeomList().push_back(spiral);
        dir = spiral->getDirEnd();
        endOf(spiral, at);
        if (kind == 3)
            rot = rot == 1 ? 2 : 1;
    }
    return road;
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
        r.alignment = MakeRoad(2000);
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

BENCHMARK_MAIN();
