// Construction inspection at field scale, each beside a peer doing the same
// work (the ratio lines after the runs):
// - gathering an event's points (CollectEventPoints) over 100,000 points and
//   2,000 figures of 50 nodes, beside a plain walk of the point map and
//   PROJ's proj_trans_generic of the same coordinates from EPSG:32632 to
//   EPSG:4326 (target: at most 2x);
// - the KML report of 100,000 placemarks beside "ogr2ogr -f LIBKML" writing
//   the same points from GeoJSON (target: no slower, at most 1x);
// - the JSON report of those points beside one fwrite of the same bytes
//   (target: at a third of its speed or better, at most 3x), and beside the
//   same bytes written as the report must be (a temporary file synced to
//   disk and renamed), its floor;
// - the events file of 1,000 events saved beside "xmllint --format" of it
//   (target: at most 2x).
//
// Run: build/bench/vl_bench_inspection. Its project lives in
// "vl_bench_inspection" under $TMPDIR (or /tmp; VL_BENCH_ROOT overrides).
#include "BenchFolder.h"
#include "BenchPointsApp.h"

#include "AutomapCollectionVL.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "ConstInspManager.h"
#include "CoordsServices.h"
#include "EdFcfDocBase.h"
#include "Figures.h"
#include "GPSPosition.h"
#include "HostEnd.h"
#include "ModelServices.h"
#include "NDCModel.h"
#include "ServiceSlot.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "DevicePath.h"
#include "WinFile.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 100000;
constexpr int kFigures = 2000;
constexpr int kNodes = 50;
constexpr int kEvents = 1000;
// The same folder as ProjectHost(), written as a device path below the root; a report written
// through one is read back through the other.
const wchar_t kProject[] = L"\\VL Projects\\Bench\\";

std::string Root() { return BenchRoot("vl_bench_inspection"); }
std::string ProjectHost() { return Root() + "/VL Projects/Bench/"; }

// A grid of 400 columns and 250 rows, 25 apart. Point 1234 is in column 34 of row 3: easting
// 480850, northing 5240075. No two of the 100,000 points share a position.
double Easting(int i) { return 480000.0 + (i % 400) * 25.0; }
double Northing(int i) { return 5240000.0 + (i / 400) * 25.0; }

class InspBenchDoc : public CVLBaseDoc {
public:
    CString GetProjectName() override { return L"Bench"; }
    int IsProjectOpen() override { return 1; }
    CgPointsVL* GetCgPoints() override { return &m_Points; }
    CFigures* GetFigures() override { return &m_Figures; }
    CgPointsVL m_Points;
    CFigures m_Figures;
};

class InspBenchApp : public CVLBaseApp {
public:
    InspBenchApp() { m_Scene.Init(); }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    CVLBaseDoc* GetProjDocBase() override { return &m_Doc; }
    CString GetProjectFolder() override { return kProject; }
    NDCModel m_Scene;
    InspBenchDoc m_Doc;
};

class InspBenchCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"EPSG:32632"; }
};

class InspBenchModel : public CModelServices {
public:
    AutomapCollectionVL* GetProjectAutomapCollection() override { return &m_Codes; }
    AutomapCollectionVL m_Codes;
};

// The project: 100,000 points of event "E1" (a tenth of them nodes of the
// 2,000 figures), 20 codes; the converter on UTM zone 32.
struct InspBench {
    // The order matters: the folder is emptied or made ready first, then the device root and the
    // services are set, and the app, points and events are built on top of them.
    InspBench()
    {
        PrepareBenchFolder(Root());
        std::filesystem::create_directories(Root() + "/mapping");
        vl::path::SetDeviceRoot(Root());
        // The three mapping files are put under the new root before OpenCoordSysDictionaries is
        // called below.
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name, Root() + "/mapping/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        CoordsServices::Install(&coords);
        ModelServices::Install(&model);
        position.OpenCoordSysDictionaries(0);
        CGPSPosition::SetActive(&position);
        app = std::make_unique<InspBenchApp>();
        for (int c = 0; c < 20; ++c) {
            auto feature = std::make_unique<FeatureControl>();
            feature->m_strCode.Format(L"CODE%02d", c);
            feature->m_strDescription = L"Edge of pavement";
            feature->m_strUnit = L"m";
            // Codes 0, 5, 10 and 15 get geometry 2, the other sixteen get 1.
            feature->m_nUnitGeometry = c % 5 == 0 ? 2 : 1;
            auto* entry = new AutomapObjectVL;
            entry->setName(feature->m_strCode);
            // The entry gets a plain pointer, while the feature stays owned by the features
            // vector. Moving the unique_ptr into the vector, or the vector growing, does not move
            // the feature itself, so the pointer holds.
            entry->SetFeature(feature.get());
            model.m_Codes.MapSetAt(feature->m_strCode, entry);
            features.push_back(std::move(feature));
        }
        CgPointsVL& points = app->m_Doc.m_Points;
        for (int i = 0; i < kPoints; ++i) {
            CString name;
            // Names count from 1 while the index counts from 0: index 0 is point "1". The figure
            // nodes below use the same rule.
            name.Format(L"%d", i + 1);
            auto point = std::make_unique<CgPoint>(name, Easting(i), Northing(i), 400.0 + (i % 50), L"");
            // The codes go round in turn, 5,000 points for each of the 20.
            point->setCode(features[static_cast<std::size_t>(i % 20)]->m_strCode);
            point->setEventID(L"E1");
            points.AddPoint(std::move(point));
        }
        for (int f = 0; f < kFigures; ++f) {
            auto figure = std::make_unique<FigInfo>();
            figure->number = static_cast<short>(f + 1);
            for (int n = 0; n < kNodes; ++n) {
                // The modulo keeps the nodes within the first 10,000 points. Figures 0 to 199
                // cover these once, and figure 200 starts again at index 0, so each of those
                // points is a node of ten figures.
                const int i = (f * kNodes + n) % (kPoints / 10);
                CString name;
                name.Format(L"%d", i + 1);
                // The node carries the name of the point at the same easting and northing, which
                // ties the figure to the point map; its elevation is a flat 400.
                figure->Append(Easting(i), Northing(i), 400.0, 0, 0, 0)->point.SetIdTxt(name);
            }
            app->m_Doc.m_Figures.AddFigureToList(std::move(figure));
        }
        manager.LoadEvents(CString());
        for (int e = 0; e < kEvents; ++e) {
            auto event = std::make_unique<ConstInspEvent>();
            CString id;
            // %02d sets only a minimum width, so the ids run from 20260512-01 to 20260512-1000 and
            // stay distinct.
            id.Format(L"20260512-%02d", e + 1);
            event->SetId(id);
            event->SetUser(L"Field crew");
            event->SetDevice(L"0A1B2C3D");
            event->SetDateStart(L"2026-05-12T14:03:09+01:00");
            event->SetDateUpdate(L"2026-05-12T15:03:09+01:00");
            manager.GetEvents()->Append(std::move(event));
        }
        manager.GetEvents()->SetCurrent(manager.GetEvents()->GetAt(0));
        // Gathered once here so that the report benchmarks and the GeoJSON writer have their
        // points even when a filter leaves BM_CollectEventPoints out.
        manager.CollectEventPoints(L"E1");
    }
    // The code library's entries refer to the features, which go first.
    ~InspBench() { model.m_Codes.ForgetFeatures(); }
    InspBenchCoords coords;
    InspBenchModel model;
    CGPSPosition position;
    // A pointer, because the app is to be built in the constructor body, after the services are
    // installed; a plain member would be built before the body runs.
    std::unique_ptr<InspBenchApp> app;
    std::vector<std::unique_ptr<FeatureControl>> features;
    ConstInspManager manager;
};

// One project serves all benchmarks, built by whichever asks first. Each asks before its timing
// loop, so the setup is in no measured time, but what one benchmark leaves in the manager or the
// folder is seen by the next.
InspBench& Bench()
{
    static InspBench bench;
    return bench;
}

void BM_CollectEventPoints(benchmark::State& state)
{
    InspBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.manager.CollectEventPoints(L"E1"));
    // Shows how many point records the last gathering left, so a fast run that gathered too little
    // can be spotted.
    state.counters["records"] = b.manager.GetGeoms()->GetPointCount();
}
BENCHMARK(BM_CollectEventPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PointWalkAndProj(benchmark::State& state)
{
    InspBench& b = Bench();
    PJ_CONTEXT* context = proj_context_create();
    // Context and transformation are made once outside the loop; only the walk and the conversion
    // are timed.
    PJ* transform = proj_create_crs_to_crs(context, "EPSG:32632", "EPSG:4326", nullptr);
    if (!transform) {
        state.SkipWithError("PROJ cannot make the transformation");
        proj_context_destroy(context);
        return;
    }
    std::vector<double> x, y, z;
    for (auto _ : state) {
        // clear() keeps the capacity, so the vectors grow only in the first iteration.
        x.clear();
        y.clear();
        z.clear();
        for (const auto& [name, point] : b.app->m_Doc.m_Points.GetMap()) {
            x.push_back(point->getEasting());
            y.push_back(point->getNorthing());
            z.push_back(point->getElevation());
        }
        // The results overwrite x, y and z in place, which is why the vectors are refilled from
        // the map in every iteration. The strides are one double each, and the null with count 0
        // says there is no time coordinate. PROJ keeps the axis order of the EPSG definitions, so
        // x holds latitudes afterwards.
        proj_trans_generic(transform, PJ_FWD, x.data(), sizeof(double), x.size(), y.data(), sizeof(double), y.size(),
                           z.data(), sizeof(double), z.size(), nullptr, 0, 0);
        benchmark::DoNotOptimize(x.data());
    }
    proj_destroy(transform);
    proj_context_destroy(context);
}
BENCHMARK(BM_PointWalkAndProj)->Unit(benchmark::kMillisecond)->Iterations(3);

// The project converter's share of the gathering: its GridToGeodetic alone
// over the same coordinates.
void BM_ConverterAlone(benchmark::State& state)
{
    InspBench& b = Bench();
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& [name, point] : b.app->m_Doc.m_Points.GetMap()) {
            double lat = 0.0, lon = 0.0, h = 0.0;
            // Northing comes before easting here, the other way round from the PROJ call above.
            b.position.GridToGeodetic(point->getNorthing(), point->getEasting(), point->getElevation(), &lat, &lon, &h);
            // The sum gives the loop a result that DoNotOptimize can hold on to, so the
            // conversions are not dropped as unused.
            sum += lat;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ConverterAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same through one run of prepared conversions, as the gathering does.
void BM_ConverterRun(benchmark::State& state)
{
    InspBench& b = Bench();
    for (auto _ : state) {
        // The run is made anew inside the loop, so the cost of preparing it is part of the
        // measured time.
        CGPSPosition::GeodeticRun run(b.position);
        double sum = 0.0;
        for (const auto& [name, point] : b.app->m_Doc.m_Points.GetMap()) {
            double lat = 0.0, lon = 0.0, h = 0.0;
            run.GridToGeodetic(point->getNorthing(), point->getEasting(), point->getElevation(), &lat, &lon, &h);
            sum += lat;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ConverterRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteKmlReport(benchmark::State& state)
{
    InspBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.manager.WriteKmlReport(CString(kProject) + L"report.kml"));
}
BENCHMARK(BM_WriteKmlReport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Ogr2ogrLibkml(benchmark::State& state)
{
    InspBench& b = Bench();
    // The peer's input is written before the loop and is not timed. It comes from the manager's
    // gathered points, so both sides handle the same records.
    const std::string geojson = ProjectHost() + "points.geojson";
    {
        FILE* file = std::fopen(geojson.c_str(), "w");
        std::fputs("{\"type\":\"FeatureCollection\",\"features\":[\n", file);
        const ConstInspGeoms& geoms = *b.manager.GetGeoms();
        for (int i = 0; i < geoms.GetPointCount(); ++i) {
            const ConstInspGeomPoint* p = geoms.GetPoint(i);
            // The comma goes in front of each feature but the first, since JSON allows none after
            // the last. m_Coordinates is placed between the brackets as it stands, so it must
            // already be numbers separated by commas.
            std::fprintf(file,
                         "%s{\"type\":\"Feature\",\"properties\":{\"Name\":\"%ls\",\"Description\":\"Code: %ls\"},"
                         "\"geometry\":{\"type\":\"Point\",\"coordinates\":[%ls]}}\n",
                         i ? "," : "", p->m_Id.GetString(), p->m_Code.GetString(), p->m_Coordinates.GetString());
        }
        std::fputs("]}\n", file);
        std::fclose(file);
    }
    // The single quotes are needed because the project path has a space in it ("VL Projects").
    const std::string command =
        "ogr2ogr -f LIBKML '" + ProjectHost() + "peer.kml' '" + geojson + "' -overwrite >/dev/null 2>&1";
    for (auto _ : state) {
        // Each round starts without the previous output, so ogr2ogr creates the file every time.
        std::filesystem::remove(ProjectHost() + "peer.kml");
        // The wall time here includes starting the shell and ogr2ogr, not just the conversion. A
        // non-zero exit status, as when the program is not found, skips the benchmark.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ogr2ogr with LIBKML (gdal-bin) did not run");
            return;
        }
    }
}
BENCHMARK(BM_Ogr2ogrLibkml)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteJsonReport(benchmark::State& state)
{
    InspBench& b = Bench();
    // The last report.json stays in the project folder: the two benchmarks after this one read it
    // for their bytes, so this one has to be registered ahead of them.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.manager.WriteJsonReport(CString(kProject) + L"report.json", L"report.kml"));
}
BENCHMARK(BM_WriteJsonReport)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FwriteJsonBytes(benchmark::State& state)
{
    Bench();
    // Reading the report is not timed. If a filter left out BM_WriteJsonReport there may be no
    // file; bytes then stays empty and the benchmark is skipped.
    std::FILE* in = std::fopen((ProjectHost() + "report.json").c_str(), "rb");
    std::string bytes;
    if (in) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    if (bytes.empty()) {
        state.SkipWithError("the JSON report was not written first");
        return;
    }
    for (auto _ : state) {
        // "wb" cuts the file to nothing, so each round writes all the bytes again. fclose hands
        // them to the system but does not wait for the disk, which is what the synced variant
        // below adds.
        std::FILE* out = std::fopen((ProjectHost() + "copy.json").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}
BENCHMARK(BM_FwriteJsonBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same bytes the way the report must be written, so that a kill never
// leaves half a report: a temporary file beside the target, one fwrite, its
// data forced to disk (fsync), renamed over the target and the folder forced
// to disk. This is the floor under the report: what is left above it is the
// building of its bytes.
void BM_FwriteSyncRenameJsonBytes(benchmark::State& state)
{
    Bench();
    std::string bytes;
    vl::file::ReadAllBytes((CString(kProject) + L"report.json").GetString(), bytes);
    if (bytes.empty()) {
        state.SkipWithError("the JSON report was not written first");
        return;
    }
    // The temporary file is in the target's own folder because rename replaces a file in one step
    // only within one file system.
    const std::string temp = ProjectHost() + ".synced.json.tmp", target = ProjectHost() + "synced.json";
    for (auto _ : state) {
        std::FILE* out = std::fopen(temp.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        // fflush has to come before fsync: fsync forces out only what the system already holds,
        // not what is still in the stream's buffer.
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
        std::rename(temp.c_str(), target.c_str());
        // The rename is a change to the folder, so the folder itself is opened and synced to make
        // the new name last.
        const int folder = open(ProjectHost().c_str(), O_RDONLY | O_DIRECTORY);
        fsync(folder);
        close(folder);
    }
}
BENCHMARK(BM_FwriteSyncRenameJsonBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveEvents(benchmark::State& state)
{
    InspBench& b = Bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.manager.SaveEvents(CString()));
}
BENCHMARK(BM_SaveEvents)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_XmllintFormat(benchmark::State& state)
{
    Bench();
    // Reads the events file from the project folder, so BM_SaveEvents is registered first. The
    // output goes to a file of its own, leaving the input unchanged for the next round.
    const std::string command =
        "xmllint --format '" + ProjectHost() + "Construction Inspection.xml' > '" + ProjectHost() + "lint.xml'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint (libxml2-utils) did not run");
            return;
        }
}
BENCHMARK(BM_XmllintFormat)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The first callback prints the comparisons, the second removes the project folder.
    return RunBenchmarksWithRatios(
        argc, argv,
        [](const BenchRatioReporter& reporter) {
            // The names are plain strings and must match the registered functions; renaming a
            // benchmark means changing it here too. The last argument is the highest ratio, first
            // over second, that meets the target.
            PrintBenchRatio(reporter, "BM_CollectEventPoints", "BM_PointWalkAndProj",
                            "gathering 100,000 points beside a walk and proj_trans_generic", 2.0);
            PrintBenchRatio(reporter, "BM_ConverterAlone", "BM_PointWalkAndProj",
                            "(the converter point by point beside the same)", 2.0);
            PrintBenchRatio(reporter, "BM_ConverterRun", "BM_PointWalkAndProj",
                            "(the converter's run of prepared conversions beside the same)", 2.0);
            PrintBenchRatio(reporter, "BM_WriteKmlReport", "BM_Ogr2ogrLibkml", "KML of 100,000 placemarks beside ogr2ogr LIBKML",
                            1.0);
            PrintBenchRatio(reporter, "BM_WriteJsonReport", "BM_FwriteJsonBytes", "JSON report beside one fwrite", 3.0);
            PrintBenchRatio(reporter, "BM_FwriteSyncRenameJsonBytes", "BM_FwriteJsonBytes",
                            "(the same bytes fwritten, synced and renamed beside one fwrite)", 3.0);
            // Measures the report against its floor: a ratio near 1 would mean that nearly all its
            // time goes into writing and syncing, and little into building the bytes.
            PrintBenchRatio(reporter, "BM_WriteJsonReport", "BM_FwriteSyncRenameJsonBytes",
                            "(JSON report beside the same bytes fwritten, synced and renamed)", 3.0);
            PrintBenchRatio(reporter, "BM_SaveEvents", "BM_XmllintFormat", "1,000 events saved beside xmllint --format", 2.0);
        },
        [] { std::filesystem::remove_all(Root()); });
}
