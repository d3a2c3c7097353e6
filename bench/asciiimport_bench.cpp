// The ASCII coordinate import of 100,000 layout-1 lines (id, north, east,
// elevation, code) into an empty project with raw records on, beside a
// shapelib loop appending the same 100,000 point records (a point shape and
// its id, code and elevation) plus an fwrite of the same raw lines. Target:
// at most 2 times the loop; and a million lines beside Python's csv reader
// filling a dictionary by id and writing the same raw lines (CPU seconds
// of both; target at most 1.5 times). Pinned to one core by the caller
// (taskset -c 2). After the runs the ratio is printed.
//
// Run: taskset -c 2 build/bench/vl_bench_asciiimport. The files are made in
// "vl_bench_asciiimport" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides)
// and removed at the end.
#include "BenchCpu.h"
#include "BenchFolder.h"
#include "BenchPointGrid.h"
#include "BenchPointsApp.h"
#include "BenchTool.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "DlgImportXYZ.h"
#include "LXDocVL.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long kImportLines = 100000;
constexpr const wchar_t* kImportFile = L"\\VL Projects\\Bench\\points.csv";

std::string Root() { return BenchRoot("vl_bench_asciiimport"); }
std::string Folder() { return Root() + "/VL Projects/Bench/"; }

BenchPointsApp& BenchApp()
{
    static BenchPointsApp* app = [] {
        PrepareBenchFolder(Root());
        return new BenchPointsApp;
    }();
    return *app;
}

double North(long i) { return 5000.0 + 2.0 * static_cast<double>(i / 1000); }
double East(long i) { return 1000.0 + 2.0 * static_cast<double>(i % 1000); }

// The coordinate file, and the raw lines the import writes for it.
const std::vector<std::string>& RawLines()
{
    static const std::vector<std::string> lines = [] {
        BenchApp();
        std::vector<std::string> raw;
        std::ofstream csv(vl::path::ToHost(kImportFile), std::ios::binary);
        char line[160];
        for (long i = 1; i <= kImportLines; ++i) {
            std::snprintf(line, sizeof line, "%ld,%.3f,%.3f,100.000,TOPO\n", i, North(i), East(i));
            csv << line;
            std::snprintf(line, sizeof line, "SP,PN%ld,N %.4f,E %.4f,EL100.0000,--TOPO\r\n", i, North(i), East(i));
            raw.emplace_back(line);
        }
        return raw;
    }();
    return lines;
}

// An empty project, its point table and raw file new.
struct ImportProject {
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    ImportProject()
    {
        const std::wstring path = L"\\VL Projects\\Bench\\Import";
        std::filesystem::remove(vl::path::ToHost(path + L".dbf"));
        std::filesystem::remove(vl::path::ToHost(path + L".raw"));
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Bench");
        points->OpenDatabase((path + L".dbf").c_str());
        FillPointGrid(*points, 0);
        BenchApp().m_Store.SetCollection(points);
        BenchApp().m_Raw.SetFile((path + L".raw").c_str(), 1);
    }
    ~ImportProject()
    {
        BenchApp().m_Raw.Close();
        BenchApp().m_Store.SetCollection(nullptr);
    }
};

void BM_ImportLayout1(benchmark::State& state)
{
    RawLines();
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<ImportProject>();
        state.ResumeTiming();
        CDlgImportXYZ dlg;
        dlg.m_strFileName = kImportFile;
        dlg.m_nLayout = 1;
        dlg.m_cDelimiter = L',';
        dlg.m_bRawRecords = TRUE;
        if (dlg.ImportFile() != kImportLines) {
            state.SkipWithError("not every line was stored");
            return;
        }
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kImportLines);
}
BENCHMARK(BM_ImportLayout1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lines, ten times as many, in a file of their own.
constexpr long kMillion = 1000000;
constexpr const wchar_t* kMillionFile = L"\\VL Projects\\Bench\\points1m.csv";

void MakeMillionFile()
{
    BenchApp();
    const std::string host = vl::path::ToHost(kMillionFile);
    if (std::filesystem::exists(host))
        return;
    std::ofstream csv(host, std::ios::binary);
    char line[160];
    for (long i = 1; i <= kMillion; ++i) {
        std::snprintf(line, sizeof line, "%ld,%.3f,%.3f,100.000,TOPO\n", i, North(i), East(i));
        csv << line;
    }
}

void BM_ImportLayout1Million(benchmark::State& state)
{
    MakeMillionFile();
    for (auto _ : state) {
        auto project = std::make_unique<ImportProject>();
        CDlgImportXYZ dlg;
        dlg.m_strFileName = kMillionFile;
        dlg.m_nLayout = 1;
        dlg.m_cDelimiter = L',';
        dlg.m_bRawRecords = TRUE;
        int stored = 0;
        state.SetIterationTime(OwnCpuSeconds([&] { stored = dlg.ImportFile(); }));
        if (stored != kMillion) {
            state.SkipWithError("not every line was stored");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMillion);
}
BENCHMARK(BM_ImportLayout1Million)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Python's csv reader over the same million lines into a dictionary by id,
// each point's raw line written as the import writes it.
void BM_PythonCsvDictMillion(benchmark::State& state)
{
    MakeMillionFile();
    const std::string in = vl::path::ToHost(kMillionFile);
    const std::string out = Folder() + "python.raw";
    const std::string command =
        "python3 -c \"import csv,sys\n"
        "points={}\n"
        "w=open(sys.argv[2],'w',newline='')\n"
        "for r in csv.reader(open(sys.argv[1],newline='')):\n"
        "  n,e,z=float(r[1]),float(r[2]),float(r[3])\n"
        "  points[r[0]]=(n,e,z,r[4])\n"
        "  w.write('SP,PN%s,N %.4f,E %.4f,EL%.4f,--%s\\r\\n'%(r[0],n,e,z,r[4]))\" '" + in + "' '" + out + "'";
    TimeToolCpu(state, command, "python3 failed");
    std::filesystem::remove(out);
}
BENCHMARK(BM_PythonCsvDictMillion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// shapelib appending the same point records, and the raw lines written.
void BM_ShapelibAppendAndRawLines(benchmark::State& state)
{
    const std::vector<std::string>& raw = RawLines();
    const std::string base = Folder() + "loop";
    for (auto _ : state) {
        SHPHandle shp = SHPCreate(base.c_str(), SHPT_POINTZ);
        DBFHandle dbf = DBFCreate(base.c_str());
        DBFAddField(dbf, "NAME", FTString, 16, 0);
        DBFAddField(dbf, "CODE", FTString, 32, 0);
        DBFAddField(dbf, "ELEV", FTDouble, 16, 4);
        char id[24];
        for (long i = 1; i <= kImportLines; ++i) {
            double x = East(i), y = North(i), z = 100.0;
            SHPObject* o = SHPCreateSimpleObject(SHPT_POINTZ, 1, &x, &y, &z);
            const int row = SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
            std::snprintf(id, sizeof id, "%ld", i);
            DBFWriteStringAttribute(dbf, row, 0, id);
            DBFWriteStringAttribute(dbf, row, 1, "TOPO");
            DBFWriteDoubleAttribute(dbf, row, 2, z);
        }
        SHPClose(shp);
        DBFClose(dbf);
        std::FILE* f = std::fopen((base + ".raw").c_str(), "wb");
        for (const std::string& line : raw)
            std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kImportLines);
}
BENCHMARK(BM_ShapelibAppendAndRawLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_ImportLayout1", "BM_ShapelibAppendAndRawLines",
                            "100,000 layout-1 lines with raw records against shapelib and fwrite", 2.0);
            PrintBenchRatio(reporter, "BM_ImportLayout1Million", "BM_PythonCsvDictMillion",
                            "1,000,000 layout-1 lines against Python's csv and a dictionary by id", 1.5);
        },
        [] { std::filesystem::remove_all(Folder()); });
}
