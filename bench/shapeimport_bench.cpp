// The shapefile import of a file of 100,000 PointZ points:
// - its reader of the main file alone (record header, then record), beside
//   shapelib's SHPReadObject loop over the same file (target: at most the
//   loop's time);
// - the whole import into an empty project, beside the point store's own
//   StorePoint loop of the same points with flush off and one sync at the
//   end (target: at most 2 times the loop).
// Both pinned to one core by the caller, e.g. taskset -c 2. After the runs
// the ratios are printed.
//
// Run: build/bench/vl_bench_shapeimport. The file and the projects are made
// below the device root /tmp/vl_bench_shapeimport (VL_BENCH_ROOT overrides)
// and the file's folder is removed at the end.
#include "BenchRatio.h"
#include "BenchProgram.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "ImportShape.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "SvPnts.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <filesystem>
#include <string>

namespace {

constexpr int kPoints = 100000;

// Ids S1, S2, ... handed out as the traverse controller hands out its next
// id: the stored id moves it on.
class ShapeBenchTraverse : public TraverseCtrlBase {
public:
    CString GetPointId() const override
    {
        CString id;
        id.Format(L"S%ld", m_Next);
        return id;
    }
    void SetPointId(const CString& id, int, int) override
    {
        if (id.GetLength() > 1 && id[0] == L'S')
            m_Next = std::wcstol(id.GetString() + 1, nullptr, 10) + 1;
    }
    long m_Next = 1;
};

class ShapeBenchApp : public CVLBaseApp {
public:
    ShapeBenchApp()
    {
        m_Scene.Init();
        m_bUnattended = TRUE;
        m_pTraverseCtrl = &m_Traverse;
    }
    ~ShapeBenchApp() override { m_pTraverseCtrl = nullptr; }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    CSvPnts* GetPnts() override { return &m_Store; }
    NDCModel m_Scene;
    CSvPnts m_Store;
    ShapeBenchTraverse m_Traverse;
};

ShapeBenchApp& BenchApp()
{
    static ShapeBenchApp* app = [] {
        static std::unique_ptr<vl::res::ResourceLibrary> resources = StartBenchResources("/tmp/vl_bench_shapeimport");
        std::filesystem::create_directories(vl::path::ToHost(L"\\VL Projects"));
        return new ShapeBenchApp;
    }();
    return *app;
}

// The 100,000-point file "\\Bench\\points.shp" of the device root,
// written once with shapelib; its host path.
const std::string& PointFile()
{
    static const std::string path = [] {
        BenchApp();
        const std::string folder = vl::path::ToHost(L"\\Bench");
        std::filesystem::create_directories(folder);
        const std::string file = folder + "/points.shp";
        SHPHandle shp = SHPCreate(file.c_str(), SHPT_POINTZ);
        for (int i = 0; i < kPoints; ++i) {
            double x = 500000.0 + i * 0.5, y = 4000000.0 + i * 0.25, z = 100.0 + (i % 100) * 0.01;
            SHPObject* o = SHPCreateSimpleObject(SHPT_POINTZ, 1, &x, &y, &z);
            SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
        }
        SHPClose(shp);
        return file;
    }();
    return path;
}

// An empty project of that name as the point store's collection.
struct ShapeBenchProject {
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    explicit ShapeBenchProject(const wchar_t* name)
    {
        BenchApp().m_Traverse.m_Next = 1;
        const std::wstring path = std::wstring(L"\\VL Projects\\") + name + L".dbf";
        std::filesystem::remove(vl::path::ToHost(path));
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Bench");
        points->OpenDatabase(path.c_str());
        BenchApp().m_Store.SetCollection(points);
    }
    ~ShapeBenchProject() { BenchApp().m_Store.SetCollection(nullptr); }
};

void BM_ImportReader(benchmark::State& state)
{
    const std::string& path = PointFile();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        CImportShape shape;
        double sum = 0.0;
        int records = 0;
        if (shape.ReadHeader(file)) {
            std::uint64_t content = 0;
            ShapeRecord record;
            while (shape.ReadRecordHeader(file, content) && content > 0 && shape.ReadRecord(file, content, record)) {
                sum += record.x[0] + record.y[0] + record.z[0];
                ++records;
            }
        }
        std::fclose(file);
        if (records != kPoints)
            state.SkipWithError("not every record was read");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ImportReader)->Unit(benchmark::kMillisecond);

void BM_ShapelibReadObjects(benchmark::State& state)
{
    const std::string& path = PointFile();
    for (auto _ : state) {
        SHPHandle shp = SHPOpen(path.c_str(), "rb");
        int count = 0;
        SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
        double sum = 0.0;
        for (int i = 0; i < count; ++i) {
            SHPObject* o = SHPReadObject(shp, i);
            sum += o->padfX[0] + o->padfY[0] + o->padfZ[0];
            SHPDestroyObject(o);
        }
        SHPClose(shp);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ShapelibReadObjects)->Unit(benchmark::kMillisecond);

void BM_WholeImport(benchmark::State& state)
{
    PointFile();
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        {
            ShapeBenchProject project(L"Import");
            state.ResumeTiming();
            CImportShape shape;
            CString success, error;
            ok = ok && shape.Import(L"\\Bench\\points.shp", success, error, nullptr) == 1 &&
                 BenchApp().m_Store.GetPointCount() == kPoints;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    if (!ok)
        state.SkipWithError("not every point was stored");
}
BENCHMARK(BM_WholeImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StorePointLoop(benchmark::State& state)
{
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        {
            ShapeBenchProject project(L"Store");
            CSvPnts& store = BenchApp().m_Store;
            state.ResumeTiming();
            project.points->SetFlush(0);
            long stored = 0;
            for (int i = 0; i < kPoints; ++i) {
                Pnt p;
                p.Clear();
                CString id;
                id.Format(L"S%d", i + 1);
                p.SetIdTxt(id);
                p.x = 500000.0 + i * 0.5;
                p.y = 4000000.0 + i * 0.25;
                p.z = 100.0 + (i % 100) * 0.01;
                stored += store.StorePoint(p, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, L"");
            }
            project.points->SetFlush(1);
            ok = ok && stored == kPoints;
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    if (!ok)
        state.SkipWithError("not every point was stored");
}
BENCHMARK(BM_StorePointLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintBenchRatio(reporter, "BM_ImportReader", "BM_ShapelibReadObjects", "reading 100,000 PointZ records", 1.0);
    PrintBenchRatio(reporter, "BM_WholeImport", "BM_StorePointLoop", "importing 100,000 PointZ points", 2.0);
    std::filesystem::remove_all(vl::path::ToHost(L"\\Bench"));
    return 0;
}
