// The display mesh with face colours against numpy classifying the same
// centroids, the ratio printed after the runs:
// - dfTinNew of a triangulated surface of a million random points, its
//   faces coloured by the start settings (the elevation of each centroid in
//   20 classes between the lowest and highest point), beside numpy taking
//   the centroids' elevations of the same faces, their classes and colour
//   numbers (bench/surface_numpy.py classify); target at most 2. Both are
//   timed in processor time; the counter "mismatches" counts the faces
//   whose colours differ.
//
// Run: build/bench/vl_bench_tincolours (single-threaded; VL_BENCH_POINTS
// sets the point count, 50,000 under AddressSanitizer or with
// VL_BENCH_SMALL).
#include "BenchTemp.h"
#include "BenchSurface.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

void EnsureTin()
{
    static bool made = false;
    if (!made)
        MakeBenchTin("BENCHT", static_cast<std::size_t>(BenchSurfaceSize("VL_BENCH_POINTS", 1000000, 50000)), 29);
    made = true;
}

void BM_TinNewColours(benchmark::State& state)
{
    EnsureTin();
    for (auto _ : state) {
        const double t0 = OwnCpu();
        const int ok = dfTinNew("BENCHT");
        state.SetIterationTime(OwnCpu() - t0);
        if (!ok) {
            state.SkipWithError(dfGetLastError());
            return;
        }
    }
    unsigned int faces = 0;
    int* colours = nullptr;
    dfGetFaceColorList(&faces, &colours);
    state.counters["faces"] = faces;
}
BENCHMARK(BM_TinNewColours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_NumpyClassify(benchmark::State& state)
{
    EnsureTin();
    if (!dfTinNew("BENCHT")) {
        state.SkipWithError(dfGetLastError());
        return;
    }
    unsigned int vertexCount = 0, faceIndices = 0, colourCount = 0;
    structDFPoint* vertices = nullptr;
    unsigned int* faces = nullptr;
    int* colours = nullptr;
    dfGetPoints(&vertexCount, &vertices, &faceIndices, &faces);
    dfGetFaceColorList(&colourCount, &colours);
    std::vector<double> data;
    {
        std::lock_guard<std::recursive_mutex> guard(vl::surf::engine_lock());
        const vl::surf::Surface& s = *vl::surf::find_surface("BENCHT");
        const vl::surf::EngineSettings& set = vl::surf::engine().settings;
        data = {s.point_min.z, s.point_max.z, double(set.colourClassCount), double(set.firstColourClass)};
        for (int k = 0; k <= 256; ++k)
            data.push_back(vl::surf::colour_of_class(k));
    }
    data.insert(data.end(), {double(vertexCount), double(faceIndices / 3)});
    for (unsigned int i = 0; i < vertexCount; ++i)
        data.push_back(vertices[i].z);
    data.insert(data.end(), faces, faces + faceIndices);
    const std::string in = BenchTempPath("vl_tincolours_mesh.bin"), out = BenchTempPath("vl_tincolours_colours.bin");
    WriteBenchDoubles(in, data);
    const double ms = SurfaceNumpyMs("classify '" + in + "' '" + out + "'");
    std::ifstream f(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    std::remove(in.c_str());
    std::remove(out.c_str());
    if (!(ms > 0) || bytes.size() != colourCount * sizeof(std::int32_t)) {
        state.SkipWithError("numpy's time could not be measured (python3-numpy missing?)");
        return;
    }
    std::size_t mismatches = 0;
    for (unsigned int i = 0; i < colourCount; ++i) {
        std::int32_t c = 0;
        std::memcpy(&c, bytes.data() + i * sizeof c, sizeof c);
        mismatches += c != colours[i];
    }
    state.counters["mismatches"] = static_cast<double>(mismatches);
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(BM_NumpyClassify)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunSurfaceBenchmarks(argc, argv, "BM_TinNewColours", "BM_NumpyClassify",
                                "dfTinNew with colours against numpy classifying the centroids", 2.0);
}
