// The feature-code library at 10,000 codes:
// - loading the project's automap file (the library's entries, the
//   collection's records and every code's style) beside GDAL's CSV driver
//   reading the same file with "ogrinfo -al -q" (target: under 100 ms and no
//   slower than ogrinfo);
// - one Apply of the attribute dialog on a code (eight attribute changes and
//   the file written once; target: under 50 ms);
// - one key of type-ahead in the library list of 10,000 codes (the edit's
//   change, the search in grid order, the row selected and the completion
//   shown; target: under 5 ms a key).
//
// Run: build/bench/vl_bench_automap. The file is made in "vl_bench_automap"
// under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides) and removed at the end.
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "BenchFolder.h"
#include "DlgAutomapAttr.h"
#include "DlgAutomapList.h"

#include "App.h"
#include "SysMetrics.h"
#include "WinFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kCodes = 10000;
constexpr wchar_t kFile[] = L"\\VL Projects\\Bench\\Bench_automap.csv";

std::string Root() { return BenchRoot("vl_bench_automap"); }
std::string FileHost() { return Root() + "/VL Projects/Bench/Bench_automap.csv"; }

// The file: the header and kCodes codes with every column the program reads
// set, a quoted description with commas on every tenth.
void MakeFile()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    PrepareBenchFolder(Root());
    std::string text(CEdFcfDoc::kHeader);
    char line[256];
    for (int i = 0; i < kCodes; ++i) {
        const char* desc = i % 10 == 0 ? "\"Wall, stone, dry\"" : "Edge of pavement";
        std::snprintf(line, sizeof line, "CODE%05d,%s,,,,,,,,,,%d,LAYER%d,,%d,,%s,,,,%d,0.5,%d,%d,M,1,1.0\n", i, desc,
                      i % 2, i % 20, i % 255, i % 3 == 0 ? "" : "1", i % 27, (i * 7) % 256, i % 2);
        text += line;
    }
    vl::file::WriteFileAtomically(kFile, text);
}

struct Library {
    AutomapCollectionVL automap;
    CEdFcfDoc doc;
    Library()
    {
        MakeFile();
        doc.SetAutomapSource([this] { return &automap; });
        automap.SetFeatureDoc(&doc);
    }
};

void BM_LoadLibrary(benchmark::State& state)
{
    Library library;
    for (auto _ : state) {
        // A project opens with an empty library: the codes of the run before
        // are let go outside the time.
        state.PauseTiming();
        library.doc.ResetContents();
        library.automap.CacheUnload();
        state.ResumeTiming();
        if (library.doc.LoadFile(kFile) != 1) {
            state.SkipWithError("the file did not load");
            return;
        }
    }
    state.counters["codes"] = library.automap.GetCount();
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

// GDAL's CSV driver on the same file, as a process: its start-up is part of
// what a reader of the file pays, shown beside an empty file's run.
void BM_OgrinfoCsv(benchmark::State& state)
{
    MakeFile();
    const std::string command = "ogrinfo -al -q -ro '" + FileHost() + "' > /dev/null 2>&1";
    if (std::system("command -v ogrinfo > /dev/null 2>&1") != 0) {
        state.SkipWithError("ogrinfo (gdal-bin) is not installed");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ogrinfo failed");
            return;
        }
}
BENCHMARK(BM_OgrinfoCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ApplyAttributes(benchmark::State& state)
{
    Library library;
    library.doc.LoadFile(kFile);
    AutomapObjectVL* entry = library.automap.Lookup(L"CODE05000");
    if (!entry) {
        state.SkipWithError("no code to edit");
        return;
    }
    CDlgAutomapAttr dialog;
    dialog.m_strDescription = L"Kerb, dropped";
    dialog.m_strLayer = L"KERBS";
    dialog.m_nConnect = 1;
    int round = 0;
    for (auto _ : state) {
        ++round;
        dialog.m_fMarkerSize = 0.25f + 0.25f * static_cast<float>(round % 4);
        dialog.m_nDtmExclude = round % 2;
        dialog.m_nMarkerSymbol = round % 27;
        dialog.m_nMarkerColour = round % 256;
        dialog.m_nLineColour = (round * 3) % 256;
        dialog.Apply(entry);
    }
    state.counters["writes"] = static_cast<double>(library.automap.GetWriteCount()) / static_cast<double>(round);
}
BENCHMARK(BM_ApplyAttributes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing "CODE0999" letter by letter and then a letter that matches nothing
// (the search runs through every row): nine keys an iteration.
void BM_TypeAhead(benchmark::State& state)
{
    Library library;
    MakeFile();
    library.doc.LoadFile(kFile);
    vl::ui::SetScreenSize(480, 640);
    CDlgAutomapList dialog;
    dialog.SetCollection(&library.automap);
    if (!dialog.CreateModeless()) {
        state.SkipWithError("the list did not open");
        return;
    }
    const std::wstring word = L"CODE0999Z";
    std::int64_t keys = 0;
    for (auto _ : state) {
        for (std::size_t n = 1; n <= word.size(); ++n)
            dialog.SetDlgItemText(CDlgAutomapList::IDC_CODE, word.substr(0, n).c_str());
        keys += static_cast<std::int64_t>(word.size());
    }
    state.SetItemsProcessed(keys);
    state.counters["rows"] = dialog.GetGrid().GetRowCount() - 1;
    dialog.DestroyWindow();
}
BENCHMARK(BM_TypeAhead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Root());
    return 0;
}
