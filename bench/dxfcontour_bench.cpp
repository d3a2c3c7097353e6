// The DXF output of contours against an fprintf loop writing the same
// records, the ratio printed after the runs:
// - dfContour with DXF output (the DXF export's POLYLINE, VERTEX and SEQEND
//   records) of a TIN of 200,000 random points at 100 levels into a file,
//   beside the same contours handed to a sink that writes the same records
//   with fprintf into another file; target at most 1.5. Both trace the same
//   contours, so the ratio is that of the whole runs; both are timed in
//   processor time, and the counter "same" is 1 when the two files are
//   byte for byte equal.
//
// Run: build/bench/vl_bench_dxfcontour (single-threaded; VL_BENCH_POINTS
// sets the point count, 20,000 under AddressSanitizer or with
// VL_BENCH_SMALL).
#include "BenchTemp.h"
#include "BenchSurface.h"
#include "DfSettings.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kLevels = 100;
const char* const kHeader = " 0\nPOLYLINE\n 8\nCONTOUR\n 10\n0.0\n 20\n0.0\n 30\n%f\n 66\n1\n 70\n0\n";
const char* const kEnd = " 0\nSEQEND\n 8\nCONTOUR\n";
const char* const kVertex = " 0\nVERTEX\n 8\nCONTOUR\n 10\n%f\n 20\n%f\n 30\n%f\n 70\n0\n";
const std::string kOurs = BenchTempPath("vl_dxfcontour_ours.dxf");
const std::string kLoop = BenchTempPath("vl_dxfcontour_loop.dxf");

double EnsureTin()
{
    static double interval = 0.0;
    if (interval > 0.0)
        return interval;
    const BenchTin tin =
        MakeBenchTin("BENCHD", static_cast<std::size_t>(BenchSurfaceSize("VL_BENCH_POINTS", 200000, 20000)), 23);
    interval = (tin.hi - tin.lo) / kLevels * 1.0000001;
    return interval;
}

// The records of one contour, as the DXF output writes them.
void WriteRecords(void* context, double elevation, unsigned int count, const structDFPoint* v)
{
    FILE* f = static_cast<FILE*>(context);
    std::fprintf(f, kHeader, elevation);
    for (unsigned int i = 0; i < count; ++i)
        std::fprintf(f, kVertex, v[i].x, v[i].y, v[i].z);
    std::fputs(kEnd, f);
}

// One run into `path`: the library's DXF output, or the sink's fprintf
// loop; its processor seconds, negative on failure.
double Run(const char* path, bool dxf)
{
    FILE* f = std::fopen(path, "w");
    if (!f)
        return -1.0;
    int ok = 0;
    const double t0 = OwnCpu();
    if (dxf) {
        ok = dfContourDefineDXF(f, kHeader, kEnd, kVertex) && dfContour("BENCHD", 0, 0.0, 0.0, 0.0, 1);
    } else {
        dfSetPolylineSink(&WriteRecords, f);
        ok = dfContour("BENCHD", 0, 0.0, 0.0, 0.0, 0);
        dfSetPolylineSink(nullptr, nullptr);
    }
    ok = std::fflush(f) == 0 && ok;
    const double t = OwnCpu() - t0;
    std::fclose(f);
    return ok ? t : -1.0;
}

void Measure(benchmark::State& state, const std::string& path, bool dxf)
{
    const double interval = EnsureTin();
    const double kept = dfGetContourInterval();
    dfSetContourInterval(interval);
    for (auto _ : state) {
        const double t = Run(path.c_str(), dxf);
        if (t < 0) {
            state.SkipWithError(dfGetLastError());
            break;
        }
        state.SetIterationTime(t);
    }
    vl::surf::restore_contour_interval(kept);
}

void BM_DxfContours(benchmark::State& state) { Measure(state, kOurs, true); }
BENCHMARK(BM_DxfContours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_FprintfLoop(benchmark::State& state)
{
    Measure(state, kLoop, false);
    std::ifstream a(kOurs, std::ios::binary), b(kLoop, std::ios::binary);
    const std::string x{std::istreambuf_iterator<char>(a), {}}, y{std::istreambuf_iterator<char>(b), {}};
    state.counters["bytes"] = static_cast<double>(x.size());
    state.counters["same"] = !x.empty() && x == y ? 1.0 : 0.0;
    std::remove(kOurs.c_str());
    std::remove(kLoop.c_str());
}
BENCHMARK(BM_FprintfLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunSurfaceBenchmarks(argc, argv, "BM_DxfContours", "BM_FprintfLoop",
                                "DXF contours against an fprintf loop of the same records", 1.5);
}
