// The surface screens against their yardsticks, the ratios printed after
// the runs:
// - switching the point-database surface of 100,000 points on, as the
//   surface manager does it (the library's surfaces forgotten, the surface
//   built from the project's points, then its TIN mesh and contours drawn
//   into the map scene), beside scipy.spatial.Delaunay of the same points
//   and one pass over them (bench/surface_numpy.py delaunay); target at
//   most 1.5;
// - a 1,000,000-point surface with its TIN written to a surface file and
//   read back (dfWriteDFBfile, dfReadDfb), beside fwrite and fread of the
//   same arrays (points, TIN end indices and neighbours) to a plain file;
//   both writes are synced to the disk, as the surface file's write is;
//   target: at least half their speed (a ratio of at most 2).
//
// Sizes shrink under AddressSanitizer or with VL_BENCH_SMALL.
// Run: build/bench/vl_bench_surfaces (single-threaded).
#include "BenchCpu.h"
#include "BenchRatio.h"
#include "BenchSurface.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "DfSettings.h"
#include "DfSurfaceStore.h"
#include "HostEnd.h"
#include "LXDocVL.h"
#include "Mesaform.h"
#include "NDCModel.h"
#include "SurfacesVL.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

long SwitchPoints() { return BenchSurfaceSize("VL_BENCH_SURFACES_POINTS", 100000, 5000); }
long FilePoints() { return BenchSurfaceSize("VL_BENCH_SURFACES_FILE_POINTS", 1000000, 20000); }

class BenchApp : public CVLBaseApp {
public:
    BenchApp() { m_Scene.Init(); }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    NDCModel m_Scene;
};

BenchApp& App()
{
    static BenchApp* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new BenchApp;
    }();
    return *app;
}

const std::vector<structDFPoint>& SwitchPointSet()
{
    static const std::vector<structDFPoint> pts = BenchRandomPoints(SwitchPoints(), 41, BenchGround);
    return pts;
}

// The project: its LandXML document with the points and the surface set
// holding the point-database surface, drawn into the scene.
struct Project {
    LXDocVL doc;
    SurfaceVL* surface = nullptr;
    Project()
    {
        App();
        doc.BuildSegmentTree(0, false);
        CgPointsVL* points = doc.AdoptPoints(new CgPointsVL(&doc));
        long id = 1;
        for (const structDFPoint& p : SwitchPointSet())
            points->AddPoint(std::make_unique<CgPoint>(CString(std::to_wstring(id++).c_str()), p.x, p.y, p.z));
        auto* set = new SurfacesVL(doc.GetSurfaces());
        set->SetName(L"Surfaces");
        doc.GetSurfaces()->GetMap().SetAt(L"Surfaces", set);
        set->CreateSegment(L"Surfaces");
        set->setVisible(true);
        auto* s = new SurfaceVL(set);
        s->SetName(L"Point Database");
        s->SetSourceKind(SurfaceVL::SOURCE_POINT_DATABASE);
        surface = set->Adopt(s);
        surface->CreateSegment(L"Point Database");
        surface->setVisible(true);
    }
};

void BM_SwitchOnPointSurface(benchmark::State& state)
{
    static Project project;
    SurfaceVL* surface = project.surface;
    dfSetContourInterval(2.0);
    for (auto _ : state) {
        const double t0 = OwnCpu();
        dfClearManager();
        surface->OrState(SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE);
        surface->SetBuilt(0);
        if (!surface->BuildFromPoints(nullptr))
            state.SkipWithError("not built");
        surface->SetBuilt(1);
        if (!surface->UpdateDisplay(0, nullptr))
            state.SkipWithError("not drawn");
        state.SetIterationTime(OwnCpu() - t0);
    }
    unsigned counts[3] = {};
    dfGetStats(surface->LibraryName().c_str(), nullptr, counts, nullptr, nullptr, 0, nullptr);
    state.counters["vertices"] = counts[1];
}
BENCHMARK(BM_SwitchOnPointSurface)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(false)->ComputeStatistics("min", BenchMinimum);

void BM_ScipyDelaunayAndPass(benchmark::State& state)
{
    const auto& pts = SwitchPointSet();
    const std::string file = "/tmp/vl_surfaces_points_" + std::to_string(::getpid()) + ".bin";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(pts.data(), sizeof(structDFPoint), pts.size(), f);
        std::fclose(f);
    }
    const double ms = SurfaceNumpyMs("delaunay '" + file + "'");
    std::remove(file.c_str());
    if (!(ms > 0)) {
        state.SkipWithError("scipy's time could not be measured (python3-scipy missing?)");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(BM_ScipyDelaunayAndPass)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The file surface: its TIN made once (reading the file back replaces the
// record, so it is looked up each time).
const vl::surf::Surface& FileSurface()
{
    static const bool made = [] {
        const auto pts = BenchRandomPoints(FilePoints(), 42, BenchGround);
        dfSetPoints("FILEBENCH", static_cast<unsigned>(pts.size()), pts.data());
        return dfCallTri() == 1;
    }();
    (void)made;
    return *vl::surf::find_surface("FILEBENCH");
}

std::string BenchFolder()
{
    const std::string dir = std::filesystem::temp_directory_path().string() + "/vl_surfaces_bench_" +
                            std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_DfbWriteAndRead(benchmark::State& state)
{
    FileSurface();
    const std::string path = BenchFolder() + "/bench.dfb";
    const std::wstring wide(path.begin(), path.end());
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (dfWriteDFBfile("FILEBENCH", path.c_str(), "FILEBENCH") != 1)
            state.SkipWithError("not written");
        if (dfReadDfb(wide.c_str(), nullptr, nullptr) != 1)
            state.SkipWithError("not read");
        bytes = std::filesystem::file_size(path);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(BM_DfbWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", BenchMinimum);

void BM_FwriteAndFread(benchmark::State& state)
{
    const vl::surf::Surface& s = FileSurface();
    const std::string path = BenchFolder() + "/bench.bin";
    const std::size_t used = s.adjacency_start.empty() ? 0 : s.adjacency_start.back();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot write");
            break;
        }
        std::fwrite(s.points.data(), sizeof(structDFPoint), s.points.size(), f);
        std::fwrite(s.adjacency_start.data(), 4, s.adjacency_start.size(), f);
        std::fwrite(s.adjacency_list.data(), 4, used, f);
        std::fflush(f);
        ::fsync(::fileno(f));
        std::fclose(f);
        std::vector<structDFPoint> points(s.points.size());
        std::vector<std::uint32_t> start(s.adjacency_start.size()), list(used);
        f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot read");
            break;
        }
        const std::size_t got = std::fread(points.data(), sizeof(structDFPoint), points.size(), f) +
                                std::fread(start.data(), 4, start.size(), f) + std::fread(list.data(), 4, used, f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_FwriteAndFread)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", BenchMinimum);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBenchRatio(reporter, "BM_SwitchOnPointSurface", "BM_ScipyDelaunayAndPass",
                    "point surface switched on, 100k points, beside scipy Delaunay and a pass", 1.5);
    PrintBenchRatio(reporter, "BM_DfbWriteAndRead", "BM_FwriteAndFread",
                    "1M-point surface file written and read, beside fwrite and fread", 2.0);
    vl::host::End();
    return 0;
}
