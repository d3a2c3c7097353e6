// Reading and looking up ini files of many keys: loading must grow in
// proportion to the keys (100,000 keys well under a second).
#include "ConfigIni.h"

#include "BenchMain.h"
#include "DevicePath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A device root of its own in the temporary folder, removed at exit.
struct BenchRoot {
    BenchRoot()
    {
        char tmpl[] = "/tmp/vl-ini-bench-XXXXXX";
        // mkdtemp replaces the X's in tmpl itself, so each run gets a folder that no other process
        // shares; path keeps a copy because tmpl ends with the constructor.
        if (const char* made = ::mkdtemp(tmpl))
            path = made;
        ::setenv("VELTRANO_ROOT", path.c_str(), 1);
    }
    ~BenchRoot()
    {
        // With an error_code, remove_all reports a failure instead of throwing, which would end
        // the program from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

BenchRoot& Root()
{
    // Built at the first call, which MakeFile makes before either benchmark touches the
    // configuration, so VELTRANO_ROOT is set by then.
    static BenchRoot root;
    return root;
}

// "\big<keys>.ini": ten groups sharing the keys.
std::wstring MakeFile(int keys)
{
    const std::string name = "big" + std::to_string(keys) + ".ini";
    std::ofstream out(Root().path + "/" + name, std::ios::binary);
    const int groups = 10;
    for (int g = 0; g < groups; ++g) {
        out << "[Group" << g << "]\r\n";
        // Group g takes keys g, g + 10, g + 20 and so on, so Key23 lands in Group3. LookUpEveryKey
        // finds the group again as k % 10 and breaks if the two differ.
        for (int k = g; k < keys; k += groups)
            out << "Key" << k << "=value " << k << "\r\n";
    }
    return L"\\" + std::wstring(name.begin(), name.end());
}

void LoadIni(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::wstring path = MakeFile(keys);
    for (auto _ : state) {
        config_setIniFileName(path.c_str());
        if (!config_openIniFile() || !config_loadAllGroups())
            state.SkipWithError("the file could not be read");
        config_closeFile();
        benchmark::DoNotOptimize(config_getItemValue(L"Group3", L"Key3"));
        // Freeing inside the loop counts towards the time of each load.
        config_freeAll();
    }
    state.SetComplexityN(keys);
}
// The sizes run 1,024, 4,096, 16,384, 65,536 and 100,000; Complexity() fits a growth curve to the
// times through the SetComplexityN values.
BENCHMARK(LoadIni)->RangeMultiplier(4)->Range(1 << 10, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void LookUpEveryKey(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::wstring path = MakeFile(keys);
    // Loading happens before the loop, so only the lookups and the building of their names are
    // timed.
    config_setIniFileName(path.c_str());
    config_openIniFile();
    config_loadAllGroups();
    config_closeFile();
    for (auto _ : state) {
        for (int k = 0; k < keys; ++k) {
            const std::wstring group = L"Group" + std::to_wstring(k % 10);
            const std::wstring key = L"Key" + std::to_wstring(k);
            benchmark::DoNotOptimize(config_getItemValue(group.c_str(), key.c_str()));
        }
    }
    config_freeAll();
    state.SetComplexityN(keys);
}
BENCHMARK(LookUpEveryKey)->RangeMultiplier(4)->Range(1 << 10, 100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

VL_BENCHMARK_MAIN();
