// Figure geometry beside GEOS on the same lines:
// - the area of a closed 100,000-vertex figure against GEOSArea on the same
//   ring (target: at most 1.0x), and the bare walk of the figure's linked
//   nodes, the floor any area over them meets;
// - stations: the point at a figure station (PointAtFigureStation) against
//   GEOSInterpolate, and the station and offset of a point along the whole
//   figure (PointToFigureStationOffset; PointToStationOffset on each
//   segment) against GEOSProject, on a 100,000-vertex line; each query walks
//   the line, so a million of them is timed as a sample and scaled (target:
//   faster than GEOS);
// - a shot extending a 10,000-node figure: the node added to the current
//   figure, its segment's length and the direction at it, the figure's
//   length (target: under 2 ms).
// After the runs the ratios ours / GEOS are printed.
#include "Figures.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVertices = 100000;
constexpr int kQueriesPerRun = 64;

// A wobbly ring (closed) or a winding line (open) on grid coordinates.
std::vector<std::pair<double, double>> Vertices(bool ring)
{
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < kVertices; ++i) {
        const double t = 2.0 * M_PI * i / kVertices;
        if (ring) {
            const double r = 1000.0 + 15.0 * std::sin(37.0 * t);
            xy.emplace_back(500000.0 + r * std::sin(t), 4200000.0 + r * std::cos(t));
        } else {
            xy.emplace_back(500000.0 + 0.5 * i + 3.0 * std::sin(i * 0.01), 4200000.0 + 40.0 * std::sin(i * 0.0007));
        }
    }
    if (ring)
        xy.push_back(xy.front());
    return xy;
}

struct Geos {
    Geos()
    {
        ctx = GEOS_init_r();
    }
    ~Geos()
    {
        GEOS_finish_r(ctx);
    }
    GEOSCoordSequence* Sequence(const std::vector<std::pair<double, double>>& xy) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(xy.size()), 2);
        for (size_t i = 0; i < xy.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), xy[i].first, xy[i].second);
        return seq;
    }
    GEOSContextHandle_t ctx;
};

void FillFigure(FigInfo& f, const std::vector<std::pair<double, double>>& xy)
{
    for (const auto& [x, y] : xy)
        f.Append(x, y, 100.0, 0, 0, 0);
}

void BM_AreaOurs(benchmark::State& state)
{
    FigInfo f;
    FillFigure(f, Vertices(true));
    f.closed = 1;
    for (auto _ : state) {
        double area = 0;
        benchmark::DoNotOptimize(CFigures::GetFigureArea(&f, &area, nullptr));
        benchmark::DoNotOptimize(area);
    }
}
BENCHMARK(BM_AreaOurs)->Unit(benchmark::kMicrosecond);

// The same with the perimeter, which the information text shows beside it.
void BM_AreaAndPerimeterOurs(benchmark::State& state)
{
    FigInfo f;
    FillFigure(f, Vertices(true));
    f.closed = 1;
    for (auto _ : state) {
        double area = 0, perimeter = 0;
        benchmark::DoNotOptimize(CFigures::GetFigureArea(&f, &area, &perimeter));
        benchmark::DoNotOptimize(area);
    }
}
BENCHMARK(BM_AreaAndPerimeterOurs)->Unit(benchmark::kMicrosecond);

// The floor of any walk over the figure's nodes: the bare shoelace sum over
// the linked nodes, reading x and y and nothing else (no kinds, no unset
// checks). Each node is its own allocation reached through the one before,
// so this is what the node list costs before any geometry is done.
void BM_AreaNodeWalkFloor(benchmark::State& state)
{
    FigInfo f;
    FillFigure(f, Vertices(true));
    f.closed = 1;
    for (auto _ : state) {
        const SegmentPnt* first = f.First();
        const double x0 = first->point.x, y0 = first->point.y;
        double twice = 0.0, px = 0.0, py = 0.0;
        for (const SegmentPnt* v = first->next; v; v = v->next) {
            const double x = v->point.x - x0, y = v->point.y - y0;
            twice += px * y - x * py;
            px = x;
            py = y;
        }
        benchmark::DoNotOptimize(twice);
    }
}
BENCHMARK(BM_AreaNodeWalkFloor)->Unit(benchmark::kMicrosecond);

void BM_AreaGeos(benchmark::State& state)
{
    Geos geos;
    GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos.ctx, geos.Sequence(Vertices(true)));
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos.ctx, shell, nullptr, 0);
    for (auto _ : state) {
        double area = 0;
        benchmark::DoNotOptimize(GEOSArea_r(geos.ctx, polygon, &area));
        benchmark::DoNotOptimize(area);
    }
    GEOSGeom_destroy_r(geos.ctx, polygon);
}
BENCHMARK(BM_AreaGeos)->Unit(benchmark::kMicrosecond);

// Stations spread over the line, the same for both.
std::vector<double> Stations(double length)
{
    std::vector<double> s;
    for (int i = 0; i < kQueriesPerRun; ++i)
        s.push_back(length * std::fmod(i * 0.6180339887, 1.0));
    return s;
}

void BM_StationsOurs(benchmark::State& state)
{
    FigInfo f;
    FillFigure(f, Vertices(false));
    const std::vector<double> stations = Stations(CFigures::GetFigureLength(&f, 1));
    for (auto _ : state) {
        for (double s : stations) {
            Pnt p;
            CFigures::PointAtFigureStation(&f, s, 1.5, p);
            double station = 0, offset = 0;
            CFigures::PointToFigureStationOffset(&f, p, &station, &offset);
            benchmark::DoNotOptimize(station);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueriesPerRun * 2);
}
BENCHMARK(BM_StationsOurs)->Unit(benchmark::kMillisecond);

void BM_StationsGeos(benchmark::State& state)
{
    Geos geos;
    GEOSGeometry* line = GEOSGeom_createLineString_r(geos.ctx, geos.Sequence(Vertices(false)));
    double length = 0;
    GEOSLength_r(geos.ctx, line, &length);
    const std::vector<double> stations = Stations(length);
    for (auto _ : state) {
        for (double s : stations) {
            GEOSGeometry* p = GEOSInterpolate_r(geos.ctx, line, s);
            benchmark::DoNotOptimize(GEOSProject_r(geos.ctx, line, p));
            GEOSGeom_destroy_r(geos.ctx, p);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueriesPerRun * 2);
    GEOSGeom_destroy_r(geos.ctx, line);
}
BENCHMARK(BM_StationsGeos)->Unit(benchmark::kMillisecond);

CString Id(int n)
{
    CString id;
    id.Format(L"%d", n + 1);
    return id;
}

// A shot extending the current figure of 10,000 nodes: the node appended,
// the new segment measured, the direction at the new node and the
// figure's length for the information bar. The figure is rebuilt (outside
// the timing) every 1,000 shots so that it stays near 10,000 nodes.
void BM_ShotExtendsFigure(benchmark::State& state)
{
    std::unique_ptr<CFigures> figures;
    FigInfo* figure = nullptr;
    int shots = 0;
    auto rebuild = [&] {
        figures = std::make_unique<CFigures>();
        figure = nullptr;
        for (int i = 0; i < 10000; ++i)
            figure = figures->AddPointToFigure(Pnt(Id(i), 500000.0 + i, 4200000.0 + (i % 7), 100.0), 2332, nullptr,
                                               figure);
        shots = 0;
    };
    rebuild();
    if (!figure || figure->Count() != 10000) {
        state.SkipWithError("the figure was not built");
        return;
    }
    for (auto _ : state) {
        const double x = 500000.0 + 10000 + shots;
        figure = figures->AddPointToFigure(Pnt(Id(10000 + shots), x, 4200000.0, 100.0), 2332, nullptr, figure);
        benchmark::DoNotOptimize(CFigures::GetSegmentLength(figure->Last()->prev, 0));
        benchmark::DoNotOptimize(CFigures::GetDirectionAtNode(figure->Last()));
        benchmark::DoNotOptimize(CFigures::GetFigureLength(figure, 1));
        if (++shots == 1000) {
            state.PauseTiming();
            rebuild();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ShotExtendsFigure)->Unit(benchmark::kMicrosecond);

// Console output as usual, plus each run's real time kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();   // CPU: the machine may be loaded
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void PrintRatio(const RatioReporter& r, const char* what, const char* ours, const char* theirs,
                const char* label = "ours/GEOS")
{
    const auto a = r.times.find(ours), b = r.times.find(theirs);
    if (a == r.times.end() || b == r.times.end() || b->second <= 0.0)
        return;
    std::printf("%s: ratio %s %.2f\n", what, label, a->second / b->second);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatio(reporter, "area of a closed 100,000-vertex figure", "BM_AreaOurs", "BM_AreaGeos");
    PrintRatio(reporter, "bare walk of the figure's linked nodes (the floor of the area)", "BM_AreaNodeWalkFloor",
               "BM_AreaGeos", "walk/GEOS");
    PrintRatio(reporter, "area of a closed 100,000-vertex figure", "BM_AreaOurs", "BM_AreaNodeWalkFloor",
               "ours/walk");
    PrintRatio(reporter, "station queries on a 100,000-vertex line", "BM_StationsOurs", "BM_StationsGeos");
    for (const char* name : {"BM_StationsOurs", "BM_StationsGeos"}) {
        const auto t = reporter.times.find(name);
        if (t != reporter.times.end())   // milliseconds per run of 2 x kQueriesPerRun queries
            std::printf("%s: 1 million queries take about %.0f s\n", name, t->second / (2.0 * kQueriesPerRun) * 1e6 / 1e3);
    }
    return 0;
}
