// The shapefile import's reader of the main file: every record of a file of
// 100,000 PointZ points read by CImportShape (record header, then record),
// beside shapelib's SHPReadObject loop over the same file (target: at most
// the loop's time; both pinned to one core by the caller, e.g. taskset -c
// 2). After the runs the ratio is printed.
//
// Run: build/bench/vl_bench_shapeimport. The file is made in
// "vl_bench_shapeimport" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides)
// and removed at the end.
#include "BenchFolder.h"
#include "BenchRatio.h"
#include "ImportShape.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kPoints = 100000;

std::string Root() { return BenchRoot("vl_bench_shapeimport"); }

// The 100,000-point file, written once with shapelib.
const std::string& PointFile()
{
    static const std::string path = [] {
        PrepareBenchFolder(Root());
        const std::string file = Root() + "/points.shp";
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double ours = 0.0, theirs = 0.0;
    if (reporter.Times("BM_ImportReader", "BM_ShapelibReadObjects", ours, theirs))
        std::printf("reading 100,000 PointZ records: ours %.1f ms, shapelib %.1f ms, ratio %.2f (target at most 1.0: "
                    "%s)\n",
                    ours, theirs, ours / theirs, ours / theirs <= 1.0 ? "met" : "NOT met");
    else
        std::printf("reading 100,000 PointZ records: no ratio (not both run)\n");
    std::filesystem::remove_all(Root());
    return 0;
}
