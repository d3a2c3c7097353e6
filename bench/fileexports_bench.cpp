// The files of points and observations against the plainest way to make the
// same bytes:
// - the GNSS survey report over a 200,000-line raw file beside the consumer
//   pass of the same file with a consumer that does nothing; target at most
//   1.5 times;
// - the sequential CR5 file of 1,000,000 numbered points beside an fwrite
//   loop of the same 45-byte records from memory; target at most 2 times;
// - KML of 100,000 points beside PROJ's cs2cs converting the same
//   coordinates plus GDAL's ogr2ogr -f KML writing them; target at most 1;
// - SIMA of 100,000 points beside iconv -f UTF-8 -t CP932 of the same text;
//   target at most 2.
// Each run is timed in CPU seconds of the program and of the tools it starts
// (user and system), so that the other work of a loaded machine does not
// count. Pinned to one core by the caller (taskset -c 2), the tools with it.
// After the runs the ratios are printed.
//
// Run: taskset -c 2 build/bench/vl_bench_fileexports. The projects are made
// in "vl_bench_fileexports" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides)
// and removed at the end.
#include "BenchCpu.h"
#include "BenchFolder.h"
#include "BenchPointsApp.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "CoordsServices.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "ExportCR5.h"
#include "ExportGnssReport.h"
#include "KmlFile.h"
#include "LXDocVL.h"
#include "SimaFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Root() { return BenchRoot("vl_bench_fileexports"); }

// CPU seconds of this process and of the tools it started and waited for.
double WorkCpu() { return OwnCpu() + ChildrenCpu(); }

// Gives the coordinate services a fixed project system. The name has to fit the points that
// FilesProject lays out, whose eastings near 420000 and northings near 3600000 are meant as zone
// 11; changing one without the other would move the converted points.
class BenchCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
};

// Builds the shared surroundings on the first call: folder, dictionaries, coordinate services,
// then the application object. Later calls return the same object, so a benchmark can call this at
// its start in whatever order or filter the runs come.
BenchPointsApp& BenchApp()
{
    // The object is created with new and not deleted, so it is still there when the static
    // projects are destroyed at program exit.
    static BenchPointsApp* app = [] {
        PrepareBenchFolder(Root());
        std::filesystem::create_directories(Root() + "/mapping");
        // Without overwrite_existing, copy_file throws when the target is already there, and a
        // dictionary left by an interrupted run could stop the program.
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name, Root() + "/mapping/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        // Static because Install is given its address and the lambda returns at once; a plain
        // local would leave the services with a dangling pointer.
        static BenchCoords coords;
        CoordsServices::Install(&coords);
        return new BenchPointsApp;
    }();
    return *app;
}

// Points 1..n of zone 11 on a 1000-column grid, 2 m apart, with a short
// description.
struct FilesProject {
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    std::wstring path;
    // Writes n records through the database, then loads them into the collection. Point i lies in
    // column i % 1000 and row i / 1000: point 1500 gets east 421000, north 3600002 and elevation
    // 104 (1500 % 17 is 4).
    FilesProject(const wchar_t* name, long n)
    {
        // Comes first because it prepares the folder in which the database is opened below.
        BenchApp();
        path = std::wstring(L"\\VL Projects\\Bench\\") + name;
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Bench");
        points->OpenDatabase((path + L".dbf").c_str());
        CCgPointDB* db = points->GetDatabase();
        for (long i = 1; i <= n; ++i) {
            CgPointRecord r;
            r.name = CString(std::to_wstring(i).c_str());
            r.east = 420000.0 + 2.0 * static_cast<double>(i % 1000);
            r.north = 3600000.0 + 2.0 * static_cast<double>(i / 1000);
            r.elev = 100.0 + static_cast<double>(i % 17);
            r.desc = L"TOPO";
            // A project with fewer points would give smaller files and times that look too good,
            // so a refused record ends the whole program instead of one benchmark.
            if (db->RecAdd(r, 0) != 1)
                std::abort();
        }
        // The added records are flushed before LoadPoints is asked to fill the collection from
        // which the exports are fed.
        db->DBFlush();
        if (points->LoadPoints() != 1)
            std::abort();
    }
    std::string Host(const wchar_t* ending) const { return vl::path::ToHost(path + ending); }
};

// Keeps one project of each size and builds it on first use, before the caller starts timing. Call
// it with 100000 or 1000000 only: any other n falls into the large slot, under the large name, and
// gets whatever project was built there first.
FilesProject& Project(long n)
{
    static std::unique_ptr<FilesProject> small, large;
    std::unique_ptr<FilesProject>& p = n == 100000 ? small : large;
    if (!p)
        p = std::make_unique<FilesProject>(n == 100000 ? L"Points100k" : L"Points1M", n);
    // Both projects share the application's one store, so it is pointed at the wanted collection
    // on every call, not only when a project is built. After the CR5 run, for instance, the store
    // still holds the million points until the KML run asks for 100000.
    BenchApp().m_Store.SetCollection(p->points);
    return *p;
}

// ---- GNSS survey report ----

std::wstring ReportRaw()
{
    BenchApp();
    const std::wstring path = L"\\VL Projects\\Bench\\Report.raw";
    const std::string host = vl::path::ToHost(path);
    // The report and the consumer pass both ask for this file; whichever runs second reads the
    // bytes the first one wrote.
    if (std::filesystem::exists(host))
        return path;
    // The three bytes of the UTF-8 byte order mark open the file.
    std::string bytes = "\xEF\xBB\xBF";
    bytes += "JB,NMBench,DT03-05-2024,TM07:08:09\r\nMO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0\r\n";
    bytes += "AH,DC0,MA1.8000,ME2,RA1.8000\r\n";
    bytes += "--Antenna: Meas=Bottom,NGS_ID=TRM55971.00     NONE,NGS_L1=0.066,NGS_L2=0.058\r\n";
    char line[256];
    for (int i = 0; i < 66665; ++i) {
        std::snprintf(line, sizeof line,
                      "--GNSS Statistics RT: Obs=5,Solution=Fixed,PDOPMax=1.4,SVMin=%d,StdDevH=0.010,"
                      "StdDevV=0.020,RefID=%d,MountPoint=VRS%d\r\n"
                      "EP,TM10:20:%07.4f,LA33.1,LN-117.2,HT12.0,RN0.011,RE0.012,RV0.020,DH0.8,DV1.1,GM3,CL1\r\n"
                      "GS,PN%d,N %.4f,E %.4f,EL100.0000,--TOPO\r\n",
                      7 + i % 5, i / 1000, i / 1000, (i % 600) * 0.1, i + 1, 3600000.0 + i * 0.5, 420000.0 + i);
        bytes += line;
    }
    std::ofstream(host, std::ios::binary) << bytes;
    return path;
}

// Receives each line and only takes its length, with DoNotOptimize keeping the compiler from
// dropping that. What is left in the measured time is the cost of reading the file and handing out
// its lines, the floor under the report.
class NoConsumer : public CRawRecordConsumer {
public:
    void Write(const CString& line) override { benchmark::DoNotOptimize(line.GetLength()); }
};

void BM_GnssReport200k(benchmark::State& state)
{
    CTDSRaw* raw = BenchApp().GetZIRRaw();
    // Export is given only the output path and the title, so the application's raw object has to
    // be set to the input file before the first report.
    raw->SetFile(ReportRaw().c_str(), 5);
    const std::wstring out = L"\\VL Projects\\Bench\\report.html";
    // The program opens its coordinate-system dictionaries at its start: a
    // first report, not timed, does it here.
    CExportGnssReport().Export(out.c_str(), L"GNSS Survey Report", 0);
    for (auto _ : state) {
        const double cpu = WorkCpu();
        CExportGnssReport report;
        if (report.Export(out.c_str(), L"GNSS Survey Report", 0) != 1) {
            state.SkipWithError("the report was not written");
            return;
        }
        // The CPU seconds spent since the start of the pass, children included, are handed over as
        // the time of this iteration.
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 200000);
}
// UseManualTime makes the library report the values given to SetIterationTime instead of its own
// clock. Iterations(3) fixes the number of passes, so the library does not search for a count by
// repeating the whole run.
BENCHMARK(BM_GnssReport200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ConsumerPass200k(benchmark::State& state)
{
    CTDSRaw* raw = BenchApp().GetZIRRaw();
    raw->SetFile(ReportRaw().c_str(), 5);
    NoConsumer consumer;
    for (auto _ : state) {
        const double cpu = WorkCpu();
        raw->SetRecordConsumer(&consumer);
        benchmark::DoNotOptimize(raw->ProcessFile(9, CString(), 0));
        // The consumer is a local of this function while the raw object belongs to the application
        // and outlives it. Clearing the pointer in every pass keeps a later ProcessFile from
        // calling a destroyed object.
        raw->SetRecordConsumer(nullptr);
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_ConsumerPass200k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- CR5 ----

void BM_Cr5Sequential1M(benchmark::State& state)
{
    FilesProject& project = Project(1000000);
    const std::wstring out = project.path + L".cr5";
    for (auto _ : state) {
        // Removed before the clock is read, so each pass creates a new file and the freeing of the
        // old one is not counted.
        std::filesystem::remove(vl::path::ToHost(out));
        const double cpu = WorkCpu();
        CExportCR5 cr5;
        CString error;
        if (cr5.WriteSequential(&BenchApp().m_Store, out.c_str(), error) != 1) {
            state.SkipWithError("the CR5 file was not written");
            return;
        }
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Cr5Sequential1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_FwriteRecords1M(benchmark::State& state)
{
    const std::string out = Root() + "/VL Projects/Bench/fwrite.cr5";
    // The records are prepared here, outside the loop, so that only the writing is timed. Each
    // takes 45 bytes: number at 0, north at 4, east at 12, elevation at 20, description at 28 to
    // 44.
    std::vector<char> records(1000000 * 45);
    for (int i = 0; i < 1000000; ++i) {
        // Record 1500 starts at byte 67,500. As 45 is odd, the numbers often fall on unaligned
        // addresses, which is why they are copied in with memcpy and not assigned through a cast
        // pointer.
        char* at = records.data() + static_cast<std::size_t>(i) * 45;
        const int number = i + 1;
        // i / 1000 is an integer division done before the multiplication, so it gives the row: i =
        // 1500 yields north 3600002 and east 421000.
        const double n = 3600000.0 + i / 1000 * 2.0, e = 420000.0 + i % 1000 * 2.0, z = 100.0;
        std::memcpy(at, &number, 4);
        std::memcpy(at + 4, &n, 8);
        std::memcpy(at + 12, &e, 8);
        std::memcpy(at + 20, &z, 8);
        std::memcpy(at + 28, "TOPO\0\0\0\0\0\0\0\0\0\0\0\0\0", 17);
    }
    for (auto _ : state) {
        std::filesystem::remove(out);
        const double cpu = WorkCpu();
        FILE* f = std::fopen(out.c_str(), "wb");
        // These 38 bytes go ahead of the records and bring the file to 45,000,038 bytes.
        char header[38] = {};
        std::fwrite(header, 1, sizeof header, f);
        for (int i = 0; i < 1000000; ++i)
            std::fwrite(records.data() + static_cast<std::size_t>(i) * 45, 1, 45, f);
        // Closing is inside the timing because stdio may still hold the last records in its
        // buffer; fclose writes them out.
        std::fclose(f);
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_FwriteRecords1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- KML ----

void BM_Kml100k(benchmark::State& state)
{
    // Also attaches the 100,000 points to the application's store. Export is handed no points of
    // its own, so this call has to come before it.
    FilesProject& project = Project(100000);
    const std::wstring out = project.path + L".kml";
    for (auto _ : state) {
        const double cpu = WorkCpu();
        KmlFile kml;
        CString error;
        // The failure count is checked besides the result, since points that did not convert could
        // make a pass faster than a full export.
        if (kml.Export(out.c_str(), L"Bench", &error) != 1 || kml.GetConversionFailures() != 0) {
            state.SkipWithError("the KML file was not written or points failed");
            return;
        }
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Kml100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_Cs2csAndOgr2ogrKml100k(benchmark::State& state)
{
    const std::string dir = Root() + "/VL Projects/Bench/";
    {
        // The inner block closes the stream, and so flushes the file, before the shell command
        // reads it.
        std::ofstream points(dir + "grid.txt");
        for (long i = 1; i <= 100000; ++i)
            points << 420000.0 + 2.0 * static_cast<double>(i % 1000) << ' '
                   << 3600000.0 + 2.0 * static_cast<double>(i / 1000) << ' ' << 100 + i % 17 << '\n';
    }
    // For EPSG:4979 cs2cs prints latitude first, so awk swaps the first two columns to get lon,
    // lat and numbers the rows from 1. The -oo options tell ogr2ogr which CSV columns form the
    // geometry, and the old KML is deleted so that each pass writes a new one.
    const std::string script =
        "cd '" + dir + "' && cs2cs -f %.9f EPSG:26911 EPSG:4979 < grid.txt | "
        "awk 'BEGIN{print \"name,description,lon,lat,h\"} {print NR\",TOPO,\"$2\",\"$1\",\"$3}' > ll.csv && "
        "rm -f gdal.kml && ogr2ogr -f KML gdal.kml ll.csv -oo X_POSSIBLE_NAMES=lon -oo Y_POSSIBLE_NAMES=lat "
        "-oo Z_POSSIBLE_NAMES=h -a_srs EPSG:4979 > /dev/null 2>&1";
    for (auto _ : state) {
        const double cpu = WorkCpu();
        // std::system returns after the shell has ended, so the CPU time of the tools is already
        // in the children's total when WorkCpu is read below.
        if (std::system(script.c_str()) != 0) {
            state.SkipWithError("cs2cs or ogr2ogr failed (proj-bin, gdal-bin missing?)");
            return;
        }
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Cs2csAndOgr2ogrKml100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- SIMA ----

void BM_Sima100k(benchmark::State& state)
{
    FilesProject& project = Project(100000);
    // The file stays on the disk after the run: BM_IconvCp932100k takes its text from it, so this
    // benchmark has to be registered and run before that one.
    const std::wstring out = project.path + L".sim";
    for (auto _ : state) {
        const double cpu = WorkCpu();
        SimaFile sima;
        CString error;
        if (sima.Export(out.c_str(), L"Bench", &error) != 1) {
            state.SkipWithError("the SIMA file was not written");
            return;
        }
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Sima100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_IconvCp932100k(benchmark::State& state)
{
    FilesProject& project = Project(100000);
    const std::string sim = project.Host(L".sim");
    const std::string text = Root() + "/VL Projects/Bench/sima-utf8.txt";
    // Turns the SIMA file back into UTF-8 once, untimed, to get the same text as input. The
    // existence test comes first, so iconv is not started when a filter left out BM_Sima100k.
    if (!std::filesystem::exists(sim) ||
        std::system(("iconv -f CP932 -t UTF-8 '" + sim + "' > '" + text + "'").c_str()) != 0) {
        state.SkipWithError("no SIMA file to convert (run BM_Sima100k first) or iconv failed");
        return;
    }
    // The result goes to a second name; writing over the input would empty it before iconv had
    // read it.
    const std::string command = "iconv -f UTF-8 -t CP932 '" + text + "' > '" + text + ".932'";
    for (auto _ : state) {
        const double cpu = WorkCpu();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("iconv failed");
            return;
        }
        state.SetIterationTime(WorkCpu() - cpu);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_IconvCp932100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            PrintBenchRatio(reporter, "BM_GnssReport200k", "BM_ConsumerPass200k",
                            "the GNSS report over 200,000 raw lines against the empty consumer pass", 1.5);
            PrintBenchRatio(reporter, "BM_Cr5Sequential1M", "BM_FwriteRecords1M",
                            "sequential CR5 of 1,000,000 points against an fwrite loop", 2.0);
            PrintBenchRatio(reporter, "BM_Kml100k", "BM_Cs2csAndOgr2ogrKml100k",
                            "KML of 100,000 points against cs2cs plus ogr2ogr -f KML", 1.0);
            PrintBenchRatio(reporter, "BM_Sima100k", "BM_IconvCp932100k",
                            "SIMA of 100,000 points against iconv -t CP932", 2.0);
            // The collection belongs to a static project that is destroyed at exit, while the
            // application and its store live on, so the store lets go of it here.
            BenchApp().m_Store.SetCollection(nullptr);
        },
        [] { std::filesystem::remove_all(Root() + "/VL Projects/Bench"); });
}
