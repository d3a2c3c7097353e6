// The ASCII export of a project's points:
// - 100,000 points in "Extended" beside GDAL converting the same point table
//   (`ogr2ogr -f CSV`); target at most 3 times GDAL;
// - a user format over 100,000 raw records sorted by point id (sort 1001)
//   beside the "Extended" export; target at most 2 times it;
// - 200,000 points in "Extended" beside 100,000; target at most 2.2 times
//   (no scan that grows with the square of the points);
// - 1,000,000 points in "Extended" beside Python's csv reader and writer
//   over the same lines (target at most 1.5 times) and beside 100,000
//   (linear: at most 11 times).
// All are timed in CPU seconds, of the export and of the tools it runs.
// Pinned to one core by the caller (taskset -c 2), GDAL's run with it.
// After the runs the ratios are printed.
//
// Run: taskset -c 2 build/bench/vl_bench_asciiexport. The projects are made
// in "vl_bench_asciiexport" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides)
// and removed at the end.
#include "AsciiOutEngine.h"
#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "BenchCpu.h"
#include "BenchFolder.h"
#include "BenchPointGrid.h"
#include "BenchPointsApp.h"
#include "BenchTool.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "LXDocVL.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Root() { return BenchRoot("vl_bench_asciiexport"); }

BenchPointsApp& BenchApp()
{
    static BenchPointsApp* app = [] {
        PrepareBenchFolder(Root());
        return new BenchPointsApp;
    }();
    return *app;
}

// A project of points 1..n in its point table, and a raw file of one stored
// point record (SP) for each.
struct ExportProject {
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    std::wstring path;
    ExportProject(const wchar_t* name, long n)
    {
        BenchApp();
        path = std::wstring(L"\\VL Projects\\Bench\\") + name;
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Bench");
        points->OpenDatabase((path + L".dbf").c_str());
        FillPointGrid(*points, n);
        std::ofstream raw(vl::path::ToHost(path + L".raw"), std::ios::binary);
        raw << "JB,NMBench,DT01-02-2025,TM08:00:00\r\n";
        char line[160];
        for (long i = 1; i <= n; ++i) {
            std::snprintf(line, sizeof line, "SP,PN%ld,N %.4f,E %.4f,EL100.0000,--TOPO\r\n", i,
                          5000.0 + 2.0 * static_cast<double>(i / 1000), 1000.0 + 2.0 * static_cast<double>(i % 1000));
            raw << line;
        }
    }
    std::wstring Raw() const { return path + L".raw"; }
    std::string DbfHost() const { return vl::path::ToHost(path + L".dbf"); }
};

ExportProject& Project(long n)
{
    static std::map<long, std::unique_ptr<ExportProject>> projects;
    std::unique_ptr<ExportProject>& p = projects[n];
    if (!p)
        p = std::make_unique<ExportProject>((L"Points" + std::to_wstring(n)).c_str(), n);
    BenchApp().m_Store.SetCollection(p->points);
    return *p;
}

// The count of the export's summary ("Lines written: 12"): its number.
long LinesWritten(const CString& summary)
{
    const wchar_t* text = summary.GetString();
    while (*text && (*text < L'0' || *text > L'9'))
        ++text;
    return *text ? std::wcstol(text, nullptr, 10) : -1;
}

// One export of the project's points in the named format.
void Export(benchmark::State& state, ExportProject& project, const wchar_t* format, int sort, long expected)
{
    CAsciiOutFormatCollection formats(nullptr);
    if (sort != vl::asciiout::SORT_DEFAULT) {
        auto* mine = new CAsciiOutFormat;
        const std::vector<int> fields = {1, 2, 3, 4, 5};
        mine->Set(format, &fields, 0, sort, vl::asciiout::TIME_GPS_WEEK);
        formats.Add(mine);
    }
    CAsciiOutSpec spec(&formats);
    spec.m_OutputFormat = format;
    const std::wstring out = project.path + L".txt";
    for (auto _ : state) {
        CAsciiOutEngine engine;
        CString summary, error;
        int result = 0;
        state.SetIterationTime(OwnCpuSeconds([&] {
            result = engine.ExportAscii(out.c_str(), project.Raw().c_str(), &spec, &BenchApp().m_Store, &summary,
                                        &error, nullptr);
        }));
        if (result != 1 || LinesWritten(summary) != expected) {
            state.SkipWithError("the export failed or missed lines");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * expected);
}

void BM_ExportExtended100k(benchmark::State& state)
{
    Export(state, Project(100000), L"Extended", vl::asciiout::SORT_DEFAULT, 100000);
}
BENCHMARK(BM_ExportExtended100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportExtended200k(benchmark::State& state)
{
    Export(state, Project(200000), L"Extended", vl::asciiout::SORT_DEFAULT, 200000);
}
BENCHMARK(BM_ExportExtended200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportExtended1M(benchmark::State& state)
{
    Export(state, Project(1000000), L"Extended", vl::asciiout::SORT_DEFAULT, 1000000);
}
BENCHMARK(BM_ExportExtended1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Python's csv reader and writer over the lines of the million-point
// export: each line read as its fields and written again.
void BM_PythonCsv1M(benchmark::State& state)
{
    const std::string in = vl::path::ToHost(Project(1000000).path + L".txt");
    const std::string out = Root() + "/VL Projects/Bench/python.csv";
    if (!std::filesystem::exists(in)) {
        state.SkipWithError("no export to read (run BM_ExportExtended1M first)");
        return;
    }
    const std::string command =
        "python3 -c \"import csv,sys\n"
        "r=csv.reader(open(sys.argv[1],newline='',encoding='latin-1'))\n"
        "w=csv.writer(open(sys.argv[2],'w',newline='',encoding='latin-1'),lineterminator='\\n')\n"
        "for row in r: w.writerow(row)\" '" + in + "' '" + out + "'";
    TimeToolCpu(state, command, "python3 failed");
    std::filesystem::remove(out);
}
BENCHMARK(BM_PythonCsv1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ExportUserFormatSortedById(benchmark::State& state)
{
    Export(state, Project(100000), L"Ids", vl::asciiout::SORT_POINT_ID, 100000);
}
BENCHMARK(BM_ExportUserFormatSortedById)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// GDAL's conversion of the same point table to CSV.
void BM_Ogr2ogrCsv(benchmark::State& state)
{
    const std::string dbf = Project(100000).DbfHost();
    const std::string csv = Root() + "/VL Projects/Bench/gdal.csv";
    for (auto _ : state) {
        std::filesystem::remove(csv);
        int status = 0;
        state.SetIterationTime(ChildrenCpuSeconds([&] {
            status = std::system(("ogr2ogr -f CSV '" + csv + "' '" + dbf + "' > /dev/null 2>&1").c_str());
        }));
        if (status != 0) {
            state.SkipWithError("ogr2ogr failed (gdal-bin missing?)");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Ogr2ogrCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_ExportExtended100k", "BM_Ogr2ogrCsv",
                            "100,000 points in Extended against ogr2ogr -f CSV", 3.0);
            PrintBenchRatio(reporter, "BM_ExportUserFormatSortedById", "BM_ExportExtended100k",
                            "a user format over 100,000 raw records sorted by id against Extended", 2.0);
            PrintBenchRatio(reporter, "BM_ExportExtended200k", "BM_ExportExtended100k",
                            "200,000 points against 100,000 in Extended", 2.2);
            PrintBenchRatio(reporter, "BM_ExportExtended1M", "BM_PythonCsv1M",
                            "1,000,000 points in Extended against Python's csv reader and writer", 1.5);
            PrintBenchRatio(reporter, "BM_ExportExtended1M", "BM_ExportExtended100k",
                            "1,000,000 points against 100,000 in Extended (linear: about 10)", 11.0);
            BenchApp().m_Store.SetCollection(nullptr);
        },
        [] { std::filesystem::remove_all(Root() + "/VL Projects/Bench"); });
}
