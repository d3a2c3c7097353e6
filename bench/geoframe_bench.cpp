// The coordinate chain's hot paths. GeodeticToGrid from "LL84" to
// "UTM83-11" with a ".byn" geoid model, one thread, beside PROJ's
// proj_trans_generic over the same pipeline (+geoidgrids on the same grid as
// a ".gtx"), 1M points each (target: at least half PROJ's rate). Listing the
// largest group (FillSystemCombo) beside proj_get_crs_info_list_from_database
// for the same kind of systems (target: no slower).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/vl_bench_geoframe. Works in
// "vl_bench_geoframe" under $TMPDIR, removed at the end.
#include "BenchMain.h"
#include "ControlsList.h"
#include "DevicePath.h"
#include "GPSPosition.h"
#include "GeoFrame.h"
#include "BenchGeoidGrids.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int kPoints = 1000000;

std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/vl_bench_geoframe";
}

// Prepares the folder for both sides of the comparison. The old folder is deleted first because
// copy_file, used here without an overwrite option, throws on a file that already exists.
struct Setup {
    Setup()
    {
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder() + "/mapping");
        // Set before a benchmark opens the dictionaries, as the chain is given no folder and names
        // its model only as "bench.byn".
        vl::path::SetDeviceRoot(Folder());
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name, Folder() + "/mapping/" + name);
        benchgeoid::WriteGrids(Folder() + "/mapping");
    }
    ~Setup() { std::filesystem::remove_all(Folder()); }
};

// The folder is made on the first call and shared by the later ones; the static object's
// destructor removes it at program exit, after the last benchmark.
Setup& Ready()
{
    static Setup setup;
    return setup;
}

void BM_GeodeticToGridWithGeoid(benchmark::State& state)
{
    Ready();
    CGPSPosition chain;
    if (chain.OpenCoordSysDictionaries(0) != 1 || !chain.SetCoordinateSystem(L"UTM83-11", 3, L"bench.byn", nullptr)) {
        state.SkipWithError("the dictionaries or the model did not open");
        return;
    }
    // Every point must convert (a failing chain would be fast for nothing).
    int64_t failed = 0;
    for (auto _ : state) {
        double n = 0, e = 0, z = 0;
        // The points form a 1000 by 1000 grid with steps of 0.001 degrees, latitude running
        // fastest: i = 2500 gives latitude 33.5 and longitude -116.998. The PROJ benchmark builds
        // the same grid, so a change here has to be made there too.
        for (int i = 0; i < kPoints; ++i)
            failed += chain.GeodeticToGrid(33.0 + (i % 1000) * 1e-3, -117.0 + (i / 1000) * 1e-3, 100.0, &n, &e, &z) !=
                      CGPSPosition::CONVERTED;
        benchmark::DoNotOptimize(z);
    }
    if (failed != 0)
        state.SkipWithError("some points did not convert");
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GeodeticToGridWithGeoid)->Unit(benchmark::kMillisecond);

void BM_ProjTransGenericWithGeoid(benchmark::State& state)
{
    Ready();
    PJ_CONTEXT* context = proj_context_create();
    const std::string target = "+proj=utm +zone=11 +ellps=GRS80 +geoidgrids=" + Folder() + "/mapping/bench.gtx +type=crs";
    PJ* raw = proj_create_crs_to_crs(context, "EPSG:4979", target.c_str(), nullptr);
    // EPSG:4979 has latitude first by definition. The normalized transformation takes longitude in
    // x and latitude in y, the order in which the arrays below are filled.
    PJ* transform = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
    if (!transform) {
        state.SkipWithError("PROJ could not make the pipeline");
        return;
    }
    std::vector<double> x(kPoints), y(kPoints), z(kPoints);
    for (auto _ : state) {
        // proj_trans_generic writes its results over its input, so the degrees have to be filled
        // in again for every pass. This filling is part of the measured time.
        for (int i = 0; i < kPoints; ++i) {
            x[i] = -117.0 + (i / 1000) * 1e-3;
            y[i] = 33.0 + (i % 1000) * 1e-3;
            z[i] = 100.0;
        }
        // The strides are in bytes, one double from each value to the next. No time coordinate is
        // passed, hence the null pointer with zero stride and count.
        proj_trans_generic(transform, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double), kPoints,
                           z.data(), sizeof(double), kPoints, nullptr, 0, 0);
        benchmark::DoNotOptimize(z.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    // The normalized transformation is an object of its own, so both it and the one it was made
    // from are destroyed, and the context last because they were created in it.
    proj_destroy(transform);
    proj_destroy(raw);
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjTransGenericWithGeoid)->Unit(benchmark::kMillisecond);

// The largest group ("EPSG") into a list box.
void BM_FillSystemComboLargestGroup(benchmark::State& state)
{
    Ready();
    CGPSPosition chain;
    if (chain.OpenCoordSysDictionaries(0) != 1) {
        state.SkipWithError("the dictionaries did not open");
        return;
    }
    int largest = 0;
    size_t most = 0;
    // Walks the groups until CS_csGrpEnum returns zero or less, and counts the systems of each by
    // asking for index 0, 1, 2 and so on until none is returned. With equal counts the earlier
    // group stays. The search is done before the timing.
    for (int g = 0;; ++g) {
        char name[48], description[64];
        if (CS_csGrpEnum(g, name, sizeof name, description, sizeof description) <= 0)
            break;
        cs_Csgrplst_ entry;
        size_t count = 0;
        while (CS_csEnumByGroup(static_cast<int>(count), name, &entry) > 0)
            ++count;
        if (count > most)
            most = count, largest = g;
    }
    CComboBox combo;
    for (auto _ : state) {
        chain.FillSystemCombo(&combo, largest, L"", nullptr);
        benchmark::DoNotOptimize(combo.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(most));
}
BENCHMARK(BM_FillSystemComboLargestGroup)->Unit(benchmark::kMillisecond);

void BM_ProjCrsInfoList(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    for (auto _ : state) {
        PROJ_CRS_LIST_PARAMETERS* parameters = proj_get_crs_list_parameters_create();
        PJ_TYPE types[] = {PJ_TYPE_PROJECTED_CRS};
        // The parameters hold only a pointer to this local array, so it has to live until the list
        // has been fetched.
        parameters->types = types;
        parameters->typesCount = 1;
        parameters->allow_deprecated = 0;
        int count = 0;
        PROJ_CRS_INFO** list = proj_get_crs_info_list_from_database(context, "EPSG", parameters, &count);
        benchmark::DoNotOptimize(count);
        // The list is allocated by PROJ and released in each pass, so its release counts in the
        // measured time.
        proj_crs_info_list_destroy(list);
        proj_get_crs_list_parameters_destroy(parameters);
    }
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjCrsInfoList)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
