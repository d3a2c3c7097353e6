// The auto-locator's line geometry, its search pass and its script log.
//
// - "line": 10^6 crossings of sight lines (IntersectRay), feet with offsets
//   (ProjectPoint) and perpendicular feet (PerpendicularFoot) on seeded
//   lines, beside GEOS on the same data (GEOSProject_r + GEOSInterpolate_r
//   for the feet, GEOSIntersection_r of the sight segment for the
//   crossings). Target: ours at most 1.0 x GEOS.
// - "pass": one pass of a pipe search with 300 shots in the list (next aim,
//   its aim observation and the classification of a new shot), against one
//   shotcalc_shotToPnt plus one IntersectRay plus one walk over the shots.
//   Target: at most 3.0 x.
// - "log": a 2,000-shot script log written line by line, against one fwrite
//   of the same bytes into a new file. Target: at most 3.0 x (a third of
//   fwrite's rate). Its floor beside it: the two directions a shot needs and
//   its nine numbers by std::to_chars, written with one fwrite.
// The pass and the log runs are repeated and compared by their fastest
// repetition, which the load of a shared machine disturbs least.
#include "../autoloc/tests/AutoLocSceneInstrument.h"
#include "AutoLocServices.h"
#include "AutoLocator.h"
#include "BenchRatio.h"
#include "Cogo.h"
#include "DevicePath.h"
#include "HostEnd.h"
#include "WinFile.h"

#include <geos_c.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLineCalls = 1000000;

struct LineCase {
    double e1, n1, e2, n2;   // the line
    double se, sn, az;       // a sight line
    double pe, pn;           // a point
};

const std::vector<LineCase>& LineCases()
{
    static const std::vector<LineCase> cases = [] {
        std::mt19937 random(116);
        std::uniform_real_distribution<double> u(-100.0, 100.0);
        std::vector<LineCase> out;
        while (out.size() < 1000) {
            LineCase c {u(random), u(random), u(random), u(random), u(random), u(random), 0.0, u(random), u(random)};
            if (std::hypot(c.e2 - c.e1, c.n2 - c.n1) < 10.0)
                continue;
            // Sight lines towards the line's middle, never parallel to it.
            c.az = azm(Pnt(L"", c.se, c.sn, 0), Pnt(L"", (c.e1 + c.e2) / 2, (c.n1 + c.n2) / 2, 0));
            out.push_back(c);
        }
        return out;
    }();
    return cases;
}

void BM_LineOurs(benchmark::State& state)
{
    const auto& cases = LineCases();
    std::vector<CAutoLocPipeData> lines(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        lines[i].SetFirstEnd(cases[i].e1, cases[i].n1, 0);
        lines[i].SetSecondEnd(cases[i].e2, cases[i].n2, 1);
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (int k = 0; k < kLineCalls; ++k) {
            const std::size_t i = static_cast<std::size_t>(k) % cases.size();
            const LineCase& c = cases[i];
            const Pnt start(L"", c.se, c.sn, 0), point(L"", c.pe, c.pn, 0);
            Pnt x, foot, perp;
            double offset = 0, dz = 0;
            lines[i].IntersectRay(start, c.az, x);
            lines[i].ProjectPoint(point, offset, dz, foot);
            lines[i].PerpendicularFoot(start, c.az, point, perp);
            sum += x.x + foot.x + offset + perp.y;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_LineGeos(benchmark::State& state)
{
    const auto& cases = LineCases();
    GEOSContextHandle_t ctx = GEOS_init_r();
    std::vector<GEOSGeometry*> lines, points, sights;
    for (const LineCase& c : cases) {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 2, 2);
        GEOSCoordSeq_setXY_r(ctx, seq, 0, c.e1, c.n1);
        GEOSCoordSeq_setXY_r(ctx, seq, 1, c.e2, c.n2);
        lines.push_back(GEOSGeom_createLineString_r(ctx, seq));
        points.push_back(GEOSGeom_createPointFromXY_r(ctx, c.pe, c.pn));
        GEOSCoordSequence* sight = GEOSCoordSeq_create_r(ctx, 2, 2);
        const double a = c.az * kDegToRad;
        GEOSCoordSeq_setXY_r(ctx, sight, 0, c.se, c.sn);
        GEOSCoordSeq_setXY_r(ctx, sight, 1, c.se + 1000.0 * std::sin(a), c.sn + 1000.0 * std::cos(a));
        sights.push_back(GEOSGeom_createLineString_r(ctx, sight));
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (int k = 0; k < kLineCalls; ++k) {
            const std::size_t i = static_cast<std::size_t>(k) % cases.size();
            // The foot of the point and the foot of the sight's start, and the crossing.
            for (GEOSGeometry* p : {points[i], points[i]}) {
                GEOSGeometry* foot = GEOSInterpolate_r(ctx, lines[i], GEOSProject_r(ctx, lines[i], p));
                double fx = 0;
                GEOSGeomGetX_r(ctx, foot, &fx);
                sum += fx;
                GEOSGeom_destroy_r(ctx, foot);
            }
            GEOSGeometry* cross = GEOSIntersection_r(ctx, lines[i], sights[i]);
            sum += GEOSisEmpty_r(ctx, cross);
            GEOSGeom_destroy_r(ctx, cross);
        }
        benchmark::DoNotOptimize(sum);
    }
    for (auto* g : lines)
        GEOSGeom_destroy_r(ctx, g);
    for (auto* g : points)
        GEOSGeom_destroy_r(ctx, g);
    for (auto* g : sights)
        GEOSGeom_destroy_r(ctx, g);
    GEOS_finish_r(ctx);
}

// A pipe 10 north of the station and 300 shots along it.
struct PassScene {
    autoloc_test::SceneInstrument instrument {0, 0, 0, 1.5};
    COrientate setup;
    std::unique_ptr<CgPoint> station = instrument.FillSetup(setup);
    CTH_Data presets;
    CAutoLocator locator;
    CAutoLocPipeData line;
    PassScene()
    {
        locator.SetInstrument(&instrument);
        locator.Prepare(&presets, &setup, 1.5);
        line.SetFirstEnd(-50, 10, 1);
        line.SetSecondEnd(50, 10, 1);
        for (int i = 0; i < 300; ++i) {
            const Pnt p(L"", -30.0 + 0.2 * i, 10.3 + 0.001 * i, 1);
            Shot obs {azm(Pnt(L"", 0, 0, 0), p), 90.0, dist(Pnt(L"", 0, 0, 0), p, 1), 0.0};
            CAutoLocShot shot(obs, p);
            locator.ClassifyPipeShot(shot, line);
            locator.AddShot(shot);
        }
    }
};

void BM_PassOurs(benchmark::State& state)
{
    PassScene scene;
    // The shot each pass classifies is a new one, as the instrument's next
    // hit is: a cycle of shots near the line, longer than anything the
    // line keeps between passes.
    std::vector<CAutoLocShot> probes;
    for (int i = 0; i < 64; ++i) {
        const Pnt p(L"", 30.2 + 0.013 * i, 10.6 - 0.004 * i, 1);
        const Shot obs {azm(Pnt(L"", 0, 0, 0), p), 90.0, dist(Pnt(L"", 0, 0, 0), p, 1), 0.0};
        probes.emplace_back(obs, p);
    }
    std::size_t k = 0;
    for (auto _ : state) {
        Pnt next;
        Shot aim;
        CAutoLocShot& probe = probes[k++ % probes.size()];
        scene.locator.DetermineNextPoint_Pipe(scene.line, next);
        scene.locator.AimFor(next, aim);
        scene.locator.ClassifyPipeShot(probe, scene.line);
        benchmark::DoNotOptimize(next.x + aim.m_VAngle + probe.m_Offset);
    }
}

void BM_PassBaseline(benchmark::State& state)
{
    PassScene scene;
    const Pnt station(L"", 0, 0, 0), target(L"", 3, 10, 1);
    for (auto _ : state) {
        Shot aim;
        shotcalc_shotToPnt(aim, 0.0, 0.0, station, 1.5, 0.0, target);
        Pnt x;
        scene.line.IntersectRay(station, aim.m_HzAngle, x);
        double sum = 0.0;
        for (const auto& shot : scene.locator.GetShots())
            sum += shot->m_Offset + shot->m_Station;
        benchmark::DoNotOptimize(sum + x.x);
    }
}

// The log written into the device root's project folder.
class LogServices : public CAutoLocServices {
public:
    CString GetProjectFolder() override { return L"\\VL Projects\\Bench\\"; }
};

void BM_LogOurs(benchmark::State& state)
{
    PassScene scene;
    LogServices services;
    ScopedServices<CAutoLocServices> scoped(&services);
    vl::file::CreateDirectories(L"\\VL Projects\\Bench");
    const CAutoLocShot& shot = *scene.locator.GetShots().back();
    for (auto _ : state) {
        scene.locator.OpenLog();
        scene.locator.WriteLogHeader(CAutoLocator::kPipe);
        for (int i = 0; i < 2000; ++i)
            scene.locator.LogShot(i + 1, shot);
        scene.locator.CloseLog();
        state.PauseTiming();
        ::DeleteFile((CString(L"\\VL Projects\\Bench\\") + CAutoLocator::LogFileName()).GetString());
        state.ResumeTiming();
    }
}

void BM_LogFwrite(benchmark::State& state)
{
    PassScene scene;
    LogServices services;
    ScopedServices<CAutoLocServices> scoped(&services);
    vl::file::CreateDirectories(L"\\VL Projects\\Bench");
    const CAutoLocShot& shot = *scene.locator.GetShots().back();
    scene.locator.OpenLog();
    scene.locator.WriteLogHeader(CAutoLocator::kPipe);
    for (int i = 0; i < 2000; ++i)
        scene.locator.LogShot(i + 1, shot);
    scene.locator.CloseLog();
    const CString name = CString(L"\\VL Projects\\Bench\\") + CAutoLocator::LogFileName();
    std::string bytes;
    vl::file::ReadAllBytes(name.GetString(), bytes);
    ::DeleteFile(name.GetString());
    const std::string host = vl::path::DeviceRoot() + "/VL Projects/Bench/plain.bin";
    for (auto _ : state) {
        FILE* f = std::fopen(host.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // A new file each time, as each log is.
        state.PauseTiming();
        std::remove(host.c_str());
        state.ResumeTiming();
    }
}

// The floor under the log: what any log of these shots must do, and
// nothing else. For each shot the direction from the station and the tick's
// traverse (the two directions LogShot computes), nine numbers with five
// decimals by std::to_chars into one buffer (the layer line's text copied
// in), then one fwrite of the bytes into a new file.
void BM_LogFloor(benchmark::State& state)
{
    PassScene scene;
    LogServices services;
    ScopedServices<CAutoLocServices> scoped(&services);
    vl::file::CreateDirectories(L"\\VL Projects\\Bench");
    const Pnt hit = scene.locator.GetShots().back()->m_Point;
    const Pnt station(L"", 0, 0, 0);
    const std::string host = vl::path::DeviceRoot() + "/VL Projects/Bench/floor.bin";
    std::string bytes(2000 * 256, '\0');
    for (auto _ : state) {
        char* at = bytes.data();
        char* const end = at + bytes.size();
        for (int i = 0; i < 2000; ++i) {
            Pnt tick;
            dcalc_trav(hit, normang(azm(station, hit) + 90.0), 0.1, tick, 1);
            static constexpr char kLayer[] = "-LAYER n SHOT1 s SHOT1 c 3 SHOT1\r\n\r\nLINE ";
            at = std::copy(kLayer, kLayer + sizeof kLayer - 1, at);
            for (const Pnt* p : {&station, &hit, static_cast<const Pnt*>(&tick)})
                for (const double v : {p->x, p->y, p->z}) {
                    at = std::to_chars(at, end, v, std::chars_format::fixed, 5).ptr;
                    *at++ = ',';
                }
            *at++ = '\r';
            *at++ = '\n';
        }
        FILE* f = std::fopen(host.c_str(), "wb");
        std::fwrite(bytes.data(), 1, static_cast<std::size_t>(at - bytes.data()), f);
        std::fclose(f);
        state.PauseTiming();
        std::remove(host.c_str());
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LineOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LineGeos)->Unit(benchmark::kMillisecond)->Iterations(1);
// The pass and the log are short and the machine is shared: each is
// repeated and compared by its fastest repetition.
constexpr int kRepetitions = 15;
BENCHMARK(BM_PassOurs)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)
    ->ComputeStatistics("min", BenchMinimum)->ReportAggregatesOnly(true);
BENCHMARK(BM_PassBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)
    ->ComputeStatistics("min", BenchMinimum)->ReportAggregatesOnly(true);
BENCHMARK(BM_LogOurs)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ComputeStatistics("min", BenchMinimum)->ReportAggregatesOnly(true);
BENCHMARK(BM_LogFwrite)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ComputeStatistics("min", BenchMinimum)->ReportAggregatesOnly(true);
BENCHMARK(BM_LogFloor)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ComputeStatistics("min", BenchMinimum)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    const std::string root = (std::filesystem::temp_directory_path() / "vl_autoloc_bench").string();
    std::filesystem::create_directories(root);
    vl::path::SetDeviceRoot(root);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBenchRatio(reporter, "BM_LineOurs", "BM_LineGeos", "line geometry, 10^6 calls each vs GEOS", 1.0);
    PrintBenchRatio(reporter, "BM_PassOurs", "BM_PassBaseline", "pipe search pass with 300 shots", 3.0);
    PrintBenchRatio(reporter, "BM_LogOurs", "BM_LogFwrite", "2,000-shot script log vs one fwrite", 3.0);
    PrintBenchRatio(reporter, "BM_LogFloor", "BM_LogFwrite",
                    "(its floor: two directions and nine to_chars numbers a shot, one fwrite)", 3.0);
    PrintBenchRatio(reporter, "BM_LogOurs", "BM_LogFloor", "(the log beside that floor)", 3.0);
    vl::host::End();
    std::filesystem::remove_all(root);
    return 0;
}
