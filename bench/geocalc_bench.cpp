// The geodetic calculator's conversion over a file of points:
// ConvertBetweenSystems from "UTM83-11" to "EPSG:32611" (WGS84 UTM zone 11)
// with a geoid model on both sides, 100,000 points read from a text file and
// written to another, beside PROJ's cs2cs over the same file and the same
// model (as ".gtx"), measured side by side. Target: at least half cs2cs's
// rate.
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/vl_bench_geocalc. Works in
// "vl_bench_geocalc" under $TMPDIR, removed at the end.
#include "BenchGeoidGrids.h"
#include "BenchMain.h"
#include "DevicePath.h"
#include "GPSPosition.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const int kCalcPoints = 100000;

std::string CalcFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/vl_bench_geocalc";
}

struct CalcSetup {
    CalcSetup()
    {
        std::filesystem::remove_all(CalcFolder());
        std::filesystem::create_directories(CalcFolder() + "/mapping");
        vl::path::SetDeviceRoot(CalcFolder());
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name,
                                       CalcFolder() + "/mapping/" + name);
        benchgeoid::WriteGrids(CalcFolder() + "/mapping");
        // Easting, northing, elevation: a 300 x 334 block of zone 11.
        FILE* file = std::fopen((CalcFolder() + "/points.txt").c_str(), "w");
        for (int i = 0; i < kCalcPoints; ++i)
            std::fprintf(file, "%.3f %.3f %.3f\n", 420000.0 + (i % 300) * 400.0, 3600000.0 + (i / 300) * 900.0,
                         100.0 + (i % 17));
        std::fclose(file);
    }
    ~CalcSetup() { std::filesystem::remove_all(CalcFolder()); }
};

CalcSetup& CalcReady()
{
    static CalcSetup setup;
    return setup;
}

void BM_ConvertBetweenSystemsFile(benchmark::State& state)
{
    CalcReady();
    CGPSPosition chain;
    if (chain.OpenCoordSysDictionaries(0) != 1) {
        state.SkipWithError("the dictionaries did not open");
        return;
    }
    chain.OpenConversionGeoids(L"bench.byn", L"bench.byn");
    int64_t failed = 0;
    for (auto _ : state) {
        // The file read whole, each line's numbers parsed and the converted
        // point written as cs2cs writes it ("e<TAB>n z", three decimals).
        std::ifstream in(CalcFolder() + "/points.txt", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string out;
        out.reserve(text.size() + text.size() / 4);
        const char* at = text.data();
        const char* end = at + text.size();
        char number[64];
        auto put = [&](double v, char after) {
            const auto r = std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 3);
            out.append(number, r.ptr);
            out.push_back(after);
        };
        while (at < end) {
            double v[3] = {0, 0, 0};
            for (double& x : v) {
                while (at < end && (*at == ' ' || *at == '\t' || *at == '\n'))
                    ++at;
                at = std::from_chars(at, end, x).ptr;
            }
            double tn = 0, te = 0, tz = 0;
            failed += chain.ConvertBetweenSystems(L"UTM83-11", &v[1], &v[0], &v[2], L"EPSG:32611", &tn, &te, &tz, 1) == 4;
            put(te, '\t');
            put(tn, ' ');
            put(tz, '\n');
            while (at < end && *at == '\n')
                ++at;
        }
        std::ofstream(CalcFolder() + "/ours.txt", std::ios::binary) << out;
        if (std::count(out.begin(), out.end(), '\n') != kCalcPoints)
            failed = -1;
    }
    chain.CloseConversionGeoids();
    if (failed != 0)
        state.SkipWithError("some points did not convert");
    state.SetItemsProcessed(state.iterations() * kCalcPoints);
}
BENCHMARK(BM_ConvertBetweenSystemsFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cs2csFile(benchmark::State& state)
{
    CalcReady();
    const std::string gtx = CalcFolder() + "/mapping/bench.gtx";
    const std::string command = "cs2cs -f %.3f '+proj=utm +zone=11 +ellps=GRS80 +towgs84=0,0,0 +geoidgrids=" + gtx +
                                " +type=crs' +to '+proj=utm +zone=11 +datum=WGS84 +geoidgrids=" + gtx + " +type=crs' < " +
                                CalcFolder() + "/points.txt > " + CalcFolder() + "/cs2cs.txt";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("cs2cs failed");
            return;
        }
    state.SetItemsProcessed(state.iterations() * kCalcPoints);
}
BENCHMARK(BM_Cs2csFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

VL_BENCHMARK_MAIN();
