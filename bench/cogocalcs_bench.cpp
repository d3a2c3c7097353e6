// The inverse chain and the area tools beside GEOS:
// - the inverse bar recomputing a 1,000-point chain after a change (its last
//   step replaced, so the report is new each time): under 10 ms a change;
//   and the chain's closing area (the area walk the bar makes) beside
//   GEOSArea on the same ring, at most 1.0x;
// - the area of a 100,000-vertex boundary with arcs beside GEOSArea on the
//   same boundary with its arcs cut into chords within 0.1 mm (GEOS 3.11
//   has no arcs): the ratio (at most 1.5x) and the area difference are printed;
// - the adjustment on a 10,000-vertex boundary, hinged and by direction,
//   the area 500 m2 smaller and larger: each area evaluation touches only
//   the moved ends' segments, so a solve stays far under 1 s; the
//   evaluations per solve and the area change the result gives are
//   reported.
#include "AreaAdjust.h"
#include "SysMetrics.h"
#include "BenchProgram.h"
#include "CgPoint.h"
#include "Cogo.h"
#include "InverseToolbar.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kE0 = 500000.0, kN0 = 4200000.0;

// A wobbly ring of n vertices about (kE0, kN0), radius about 500 m.
std::vector<std::pair<double, double>> Ring(int n)
{
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * kPi * i / n;
        const double r = 500.0 + 20.0 * std::sin(7.0 * a);
        xy.emplace_back(kE0 + r * std::sin(a), kN0 + r * std::cos(a));
    }
    return xy;
}

struct Geos {
    Geos() : ctx(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(ctx); }
    double Area(const std::vector<std::pair<double, double>>& ring) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
        for (std::size_t i = 0; i <= ring.size(); ++i) {
            const auto& p = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), p.first, p.second);
        }
        GEOSGeometry* polygon = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
        double area = 0.0;
        GEOSArea_r(ctx, polygon, &area);
        GEOSGeom_destroy_r(ctx, polygon);
        return area;
    }
    GEOSGeometry* Polygon(const std::vector<std::pair<double, double>>& ring) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
        for (std::size_t i = 0; i <= ring.size(); ++i) {
            const auto& p = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), p.first, p.second);
        }
        return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    }
    GEOSContextHandle_t ctx;
};

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

BenchProgram* Program()
{
    static BenchProgram* program = StartBenchProgram("/tmp/vl_bench_cogocalcs");
    return program;
}

// ---- Inverse -----------------------------------------------------------------

struct Chain {
    std::vector<std::unique_ptr<CgPoint>> points;
    std::unique_ptr<CgPoint> spare;
    CInverseToolbar bar;
    explicit Chain(int n)
    {
        const auto ring = Ring(n);
        for (int i = 0; i < n; ++i) {
            CString id;
            id.Format(L"%d", i + 1);
            points.push_back(std::make_unique<CgPoint>(id, ring[static_cast<std::size_t>(i)].first,
                                                       ring[static_cast<std::size_t>(i)].second, 100.0));
        }
        spare = std::make_unique<CgPoint>(L"X", kE0 + 1.0, kN0 + 1.0, 100.0);
        bar.AppendStep(0, points.front().get(), nullptr);
        for (int i = 1; i < n; ++i)
            bar.AppendStep(1, points[static_cast<std::size_t>(i)].get(), nullptr);
        bar.AppendStep(1, points.front().get(), nullptr);   // closed
    }
};

void BM_InverseChain1000(benchmark::State& state)
{
    Program();
    Chain chain(1000);
    int flip = 0;
    for (auto _ : state) {
        // A change: the closing step goes to another point and back.
        chain.bar.RemoveLastStep();
        chain.bar.AppendStep(1, flip ? chain.points.front().get() : chain.spare.get(), nullptr);
        flip ^= 1;
        chain.bar.Recompute();
        benchmark::DoNotOptimize(chain.bar.GetTotal());
    }
}
BENCHMARK(BM_InverseChain1000)->Unit(benchmark::kMillisecond);

// The closed chain's area beside GEOSArea on the same 1,000-vertex ring.
// Both sides read prepared vertices and compute the area only: GEOS its
// polygon's coordinate sequence, ours the chain's points (the boundary form
// the tools keep) in one shoelace pass of the area accumulator. The pass with
// the perimeter as well (what the bar's report shows) is timed beside it.
double ChainArea(const std::vector<Pnt>& points, int withPerimeter, double* perimeter)
{
    CogoAreaAccumulator sum;
    sum.Init(points.front(), withPerimeter);
    sum.AddLines(points.begin() + 1, points.end(), [](const Pnt& p) -> const Pnt& { return p; });
    sum.AddLine(points.front());
    double area = 0.0;
    sum.Close(&area, perimeter, nullptr, nullptr);
    return area;
}

void InverseAreaAgainstGeos()
{
    const auto ring = Ring(1000);
    std::vector<Pnt> points;
    for (const auto& p : ring)
        points.emplace_back(L"", p.first, p.second, 0.0);
    const int runs = 20000;
    double ours = 0.0, perimeter = 0.0;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r) {
        perimeter = 0.0;
        benchmark::DoNotOptimize(ours = ChainArea(points, 1, &perimeter));
    }
    const double withPerimeterTime = Seconds(start) / runs;
    start = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r)
        benchmark::DoNotOptimize(ours = ChainArea(points, 0, nullptr));
    const double oursTime = Seconds(start) / runs;
    Geos geos;
    GEOSGeometry* polygon = geos.Polygon(ring);
    double theirs = 0.0;
    start = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r) {
        GEOSArea_r(geos.ctx, polygon, &theirs);
        benchmark::DoNotOptimize(theirs);
    }
    const double geosTime = Seconds(start) / runs;
    GEOSGeom_destroy_r(geos.ctx, polygon);
    std::printf("inverse closing area, 1,000 vertices, area only on both sides: ours %.2f us, GEOSArea %.2f us, "
                "ratio %.2fx (target <= 1.0x), area difference %.3g m2; ours with the perimeter %.2f us (%.2fx)\n",
                oursTime * 1e6, geosTime * 1e6, oursTime / geosTime, ours - theirs, withPerimeterTime * 1e6,
                withPerimeterTime / geosTime);
}

// ---- Area of a boundary with arcs ------------------------------------------------------

// A ring of n records: every tenth segment an arc through a point bulging
// outwards by a quarter of its chord. Also the same boundary with the arcs cut into chords
// whose sagitta is at most 0.1 mm.
void ArcBoundary(int n, std::vector<structAreaRec>* records, std::vector<std::pair<double, double>>* chords)
{
    const auto ring = Ring(n);
    auto rec = [](double e, double nn, int kind) {
        structAreaRec r;
        r.point = Pnt(L"", e, nn, Pnt::kUnset);
        r.kind = kind;
        return r;
    };
    for (int i = 0; i < n; ++i) {
        const auto& p = ring[static_cast<std::size_t>(i)];
        const auto& q = ring[static_cast<std::size_t>((i + 1) % n)];
        records->push_back(rec(p.first, p.second, 0));
        chords->push_back(p);
        if (i % 10 != 0 || i + 1 >= n)
            continue;
        // The arc's middle point: off the chord's midpoint, away from the centre.
        const double mx = (p.first + q.first) / 2, my = (p.second + q.second) / 2;
        const double ox = mx - kE0, oy = my - kN0, len = std::hypot(ox, oy);
        const Pnt a(L"", p.first, p.second, Pnt::kUnset), b(L"", q.first, q.second, Pnt::kUnset);
        const double bulge = 0.25 * std::hypot(q.first - p.first, q.second - p.second);
        const Pnt m(L"", mx + bulge * ox / len, my + bulge * oy / len, Pnt::kUnset);
        records->push_back(rec(m.x, m.y, 3));
        Pnt c;
        tsc3ptc_calc3PntCurve(0, a, m, b, c);
        const double radius = std::hypot(a.x - c.x, a.y - c.y);
        const double a0 = std::atan2(a.y - c.y, a.x - c.x), am = std::atan2(m.y - c.y, m.x - c.x);
        const double a1 = std::atan2(b.y - c.y, b.x - c.x);
        // The sweep from a through m to b.
        double sweep = std::remainder(a1 - a0, 2 * kPi);
        const double toMiddle = std::remainder(am - a0, 2 * kPi);
        if ((toMiddle > 0) != (sweep > 0) || std::fabs(toMiddle) > std::fabs(sweep))
            sweep = sweep > 0 ? sweep - 2 * kPi : sweep + 2 * kPi;
        const double step = 2.0 * std::acos(1.0 - 1e-4 / radius);
        const int parts = static_cast<int>(std::ceil(std::fabs(sweep) / step));
        for (int k = 1; k < parts; ++k) {
            const double t = a0 + sweep * k / parts;
            chords->emplace_back(c.x + radius * std::cos(t), c.y + radius * std::sin(t));
        }
    }
}

void AreaWithArcsAgainstGeos()
{
    std::vector<structAreaRec> records;
    std::vector<std::pair<double, double>> chords;
    ArcBoundary(100000, &records, &chords);
    const int runs = 20;
    double ours = 0.0;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r)
        area_adjust::ComputeArea(records, &ours, nullptr);
    const double oursTime = Seconds(start) / runs;
    Geos geos;
    GEOSGeometry* polygon = geos.Polygon(chords);
    double theirs = 0.0;
    start = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r)
        GEOSArea_r(geos.ctx, polygon, &theirs);
    const double geosTime = Seconds(start) / runs;
    GEOSGeom_destroy_r(geos.ctx, polygon);
    std::printf("area with arcs, %zu records (GEOS: %zu vertices with the arcs in chords): ours %.2f ms, GEOSArea "
                "%.2f ms, ratio %.2fx (target <= 1.5x); area %.4f m2, difference %.6f m2\n",
                records.size(), chords.size(), oursTime * 1e3, geosTime * 1e3, oursTime / geosTime, ours,
                ours - theirs);
}

// ---- Adjustment ------------------------------------------------------------------------

void Adjustments()
{
    // An open boundary of 10,000 vertices: 9,998 of a ring without its last
    // tenth, and at each end a straight leg of 100 m pointing away from the
    // ring's centre; the figure is closed across the gap between the legs'
    // outer ends. Each method moves an end along its leg (the direction
    // method both), with station 0 at the leg's inner vertex: the ends start
    // at station 100 and may move in towards the ring or further out, so a
    // change of the area either way is within reach. (On the ring alone the
    // end segments are 0.28 m long, and an end cannot move behind its
    // segment's start: half of the targets would be out of reach.)
    std::vector<structAreaRec> records;
    const auto ring = Ring(11111);
    auto leg = [](const std::pair<double, double>& p) {
        const double dx = p.first - kE0, dy = p.second - kN0, len = std::hypot(dx, dy);
        return std::make_pair(p.first + 100.0 * dx / len, p.second + 100.0 * dy / len);
    };
    auto add = [&records](const std::pair<double, double>& p) {
        structAreaRec r;
        r.point = Pnt(L"", p.first, p.second, Pnt::kUnset);
        records.push_back(r);
    };
    add(leg(ring[0]));
    for (std::size_t i = 0; i < 9998; ++i)
        add(ring[i]);
    add(leg(ring[9997]));
    double area = 0.0;
    area_adjust::ComputeArea(records, &area, nullptr);
    for (double change : {-500.0, 500.0})
    for (int method = 0; method < 3; ++method) {
        const auto start = std::chrono::steady_clock::now();
        area_adjust::Result result;
        if (method < 2)
            result = area_adjust::SolveHinged(records, area + change, method);
        else
            result = area_adjust::SolveDirection(records, area + change,
                                                 azm(records.front().point, records.back().point));
        const double seconds = Seconds(start);
        // The area of the boundary with the solver's ends, as a check.
        double reached = 0.0;
        if (result.valid) {
            std::vector<structAreaRec> moved = records;
            if (method == 0) {
                moved.back().point = result.first;
            } else if (method == 1) {
                moved.front().point = result.first;
            } else {
                moved.front().point = result.first;
                moved.back().point = result.second;
            }
            area_adjust::ComputeArea(moved, &reached, nullptr);
        }
        std::printf("adjustment on %zu vertices, area %+.0f m2, %s: %s in %.3f ms, %ld area evaluations, %s "
                    "%.3f m2 (target: solved, under 1 s)\n",
                    records.size(), change,
                    method == 0   ? "hinged at the first vertex"
                    : method == 1 ? "hinged at the last vertex"
                                  : "by direction",
                    result.valid ? "solved" : "NOT SOLVED", seconds * 1e3, result.evaluations,
                    result.valid ? "area change reached" : "closest miss", result.valid ? reached - area : result.score);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    InverseAreaAgainstGeos();
    AreaWithArcsAgainstGeos();
    Adjustments();
    return 0;
}
