// Exporting and importing 1,000 user-defined coordinate systems through the
// ".csmap" file the program exports, imports and keeps as its backup:
// export lists the user systems, reads their definitions and writes the
// file; import reads the file, checks every record and stores the systems
// in the dictionaries. Beside them, plain fwrite and fread of the same
// bytes. Target: at least half the plain rate for each.
//
// Run: build/bench/vl_bench_usercoordsys. Works in "vl_bench_usercoordsys"
// under $TMPDIR, removed at the end.
#include "BenchMain.h"
#include "DevicePath.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "GeocsCollection.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const int kUserSystems = 1000;

std::string UserFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/vl_bench_usercoordsys";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The dictionaries of the build, one user system made as the details dialog
// makes it, and a file of 1,000 copies of its record under keys of the
// same length.
struct UserSetup {
    std::string file;
    std::size_t bytes = 0;
    UserSetup()
    {
        std::filesystem::remove_all(UserFolder());
        std::filesystem::create_directories(UserFolder() + "/mapping");
        vl::path::SetDeviceRoot(UserFolder());
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name,
                                       UserFolder() + "/mapping/" + name);
        CGeoCoordSys system;
        if (!system.CreateUserDefined(L"B0000:", L"Bench site grid"))
            return;
        geoframe::SetText(system.SystemRecord(), geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, "TM");
        if (!system.WriteDefinitions())
            return;
        CStringArray keys;
        keys.Add(L"B0000:");
        CGeocsCollection one;
        one.AddSystemsFromList(keys, nullptr);
        if (one.WriteFile(L"\\one.csmap") != 1)
            return;
        CGeoCoordSys::ClearUserDictionary();
        const std::string single = ReadAll(UserFolder() + "/one.csmap");
        const std::string header = single.substr(0, 5);
        const std::string record = single.substr(5);
        std::string all = header;
        for (int i = 0; i < kUserSystems; ++i) {
            char key[8];
            std::snprintf(key, sizeof key, "B%04d:", i);
            std::string copy = record;
            for (std::size_t at = copy.find("B0000:"); at != std::string::npos; at = copy.find("B0000:", at + 6))
                copy.replace(at, 6, key);
            all += copy;
        }
        file = UserFolder() + "/all.csmap";
        std::ofstream(file, std::ios::binary) << all;
        bytes = all.size();
    }
    ~UserSetup() { std::filesystem::remove_all(UserFolder()); }
};

UserSetup& UserReady()
{
    static UserSetup setup;
    return setup;
}

void BM_ImportUserSystems(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    int imported = 0;
    for (auto _ : state)
        imported = CGeocsCollection().ImportFile(L"\\all.csmap", 1);
    if (imported != kUserSystems)
        state.SkipWithError("the file did not import whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup.bytes));
}
BENCHMARK(BM_ImportUserSystems)->Unit(benchmark::kMillisecond);

void BM_ExportUserSystems(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    if (CGeocsCollection().ImportFile(L"\\all.csmap", 1) != kUserSystems) {
        state.SkipWithError("the file did not import whole");
        return;
    }
    int written = 0;
    for (auto _ : state) {
        CStringArray keys;
        CGeocsCollection collection;
        collection.ListUserSystems(keys);
        collection.AddSystemsFromList(keys, nullptr);
        written = collection.WriteFile(L"\\export.csmap");
    }
    if (written != kUserSystems)
        state.SkipWithError("not every system was exported");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup.bytes));
}
BENCHMARK(BM_ExportUserSystems)->Unit(benchmark::kMillisecond);

void BM_PlainFwrite(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    const std::string bytes = ReadAll(setup.file);
    const std::string path = UserFolder() + "/plain.csmap";
    for (auto _ : state) {
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PlainFwrite)->Unit(benchmark::kMillisecond);

void BM_PlainFread(benchmark::State& state)
{
    UserSetup& setup = UserReady();
    std::string buffer(setup.bytes, '\0');
    for (auto _ : state) {
        FILE* in = std::fopen(setup.file.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
        std::fclose(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * setup.bytes));
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
