// The GNSS profiles of "Settings.xml": writing 50 profiles into the
// "GNSS_Profiles" element and reading them back into the configuration
// (aim: under 10 ms each), the text of the document included.
//
//   build/bench/vl_bench_gnssprofiles
#include "BenchMain.h"
#include "FileXML.h"
#include "GPSConfig.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

namespace {

constexpr int kProfiles = 50;

// Starts from reset profiles and adds one per pass; BM_LoadFiftyProfiles relies on this giving
// exactly kProfiles. Heights run from 1.50 (i = 0) to 1.99 (i = 49), and the second argument of
// AddProfile alternates between 16 for even i and 4 for odd.
void FillProfiles(CGPSConfig& config)
{
    config.ResetProfiles();
    for (int i = 0; i < kProfiles; ++i) {
        structProfileG2& p = *config.GetActiveProfile();
        p.Antenna.Height = 1.5 + i * 0.01;
        SetProfileText(p.NTRIP.IPAddress, "caster.example.org");
        SetProfileText(p.NTRIP.CasterMountpoint, "MOUNT_1");
        config.AddProfile(CString((L"Profile " + std::to_wstring(i)).c_str()), i % 2 ? 4 : 16);
    }
}

// The document owns the root once it is linked, so the root needs no delete and goes when the
// function returns.
std::string SavedText(CGPSConfig& config)
{
    TiXmlDocument document;
    auto* root = new TiXmlElement("TSettings");
    document.LinkEndChild(root);
    config.SaveProfilesXml(root);
    return vl::xml::PrintDocument(document);
}

void BM_SaveFiftyProfiles(benchmark::State& state)
{
    CGPSConfig config;
    FillProfiles(config);
    for (auto _ : state) {
        const std::string text = SavedText(config);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_SaveFiftyProfiles)->Unit(benchmark::kMillisecond);

void BM_LoadFiftyProfiles(benchmark::State& state)
{
    CGPSConfig source;
    FillProfiles(source);
    // Prepared outside the loop, so the time of writing the text is not counted in the load.
    const std::string text = SavedText(source);
    CGPSConfig config;
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        config.LoadProfilesXml(document.RootElement(), 2.2, nullptr);
        // The same configuration is loaded on every pass, so this also catches a load that adds to
        // the old profiles instead of replacing them: the second pass would then count 100.
        if (config.GetProfileCount() != kProfiles)
            state.SkipWithError("profiles lost");
    }
}
BENCHMARK(BM_LoadFiftyProfiles)->Unit(benchmark::kMillisecond);

// The share of TinyXML's parse in the load.
void BM_ParseFiftyProfiles(benchmark::State& state)
{
    CGPSConfig source;
    FillProfiles(source);
    const std::string text = SavedText(source);
    for (auto _ : state) {
        // Created inside the loop as in BM_LoadFiftyProfiles, so both times include building and
        // freeing the tree and their difference is roughly the cost of LoadProfilesXml.
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_ParseFiftyProfiles)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
