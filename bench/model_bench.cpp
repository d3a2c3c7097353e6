// The project's points at scale: storing a point into a large project,
// opening and loading a large project (against a plain shapelib loop over
// the same table), finding a scene item by key, deleting points.
//
// Run: build/bench/vl_bench_model (the tables are made once in a folder
// under /tmp, VL_BENCH_ROOT overrides it).
#include "BenchMain.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cstdlib>
#include <malloc.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class BenchApp : public CVLBaseApp {
public:
    // The scene is initialised here, before any benchmark can reach it through GetNDCModel.
    BenchApp() { m_Scene.Init(); }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    NDCModel m_Scene;
};

BenchApp& App()
{
    // Runs once, on the first call: the folder is made and VELTRANO_ROOT set before the
    // application object is created.
    static BenchApp* app = [] {
        const char* root = std::getenv("VL_BENCH_ROOT");
        const std::string dir = root ? root : "/tmp/vl_bench_model";
        std::filesystem::create_directories(dir + "/VL Projects");
        ::setenv("VELTRANO_ROOT", dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new BenchApp;
    }();
    return *app;
}

std::wstring TablePath(long points)
{
    return L"\\VL Projects\\Bench" + std::to_wstring(points) + L".dbf";
}

// A point table of that many points, made once (in one batch, synced at the end).
std::wstring Table(long points)
{
    // Called first so that the folder exists and VELTRANO_ROOT is set before the path is turned
    // into a host path.
    App();
    const std::wstring path = TablePath(points);
    // Only the file's existence is tested, so after a change to the records generated below, the
    // old tables must be deleted for it to take effect.
    if (std::filesystem::exists(vl::path::ToHost(path)))
        return path;
    CCgPointDB db;
    db.DBCreate(path.c_str());
    CgPointRecord r;
    // Points fill a grid in rows of 1,000, 1.25 apart. For i = 2500 the record is P2501 at east
    // 612625.0, north 5000002.5 and elevation 100.125 (2500 % 17 is 1).
    for (long i = 0; i < points; ++i) {
        r.name.Format(L"P%ld", i + 1);
        r.desc = L"TOPO";
        r.east = 612000.0 + (i % 1000) * 1.25;
        r.north = 5000000.0 + (i / 1000) * 1.25;
        r.elev = 100.0 + (i % 17) * 0.125;
        r.timeStamp = L"2024-03-05T14:07:09";
        db.RecAdd(r, 0);
    }
    db.DBFlush();
    db.DBClose();
    return path;
}

// A copy of the table that the benchmark may change.
std::wstring Copy(long points, const wchar_t* tag)
{
    // Makes the source table first if needed. The name is built twice, as a device path to return
    // and as a host path to copy to, and the two must stay in step: 100000 with the tag "delete"
    // gives Work100000delete.dbf in both. An earlier copy is overwritten, so changes from a
    // previous run don't carry over.
    const std::wstring from = Table(points);
    const std::wstring to = L"\\VL Projects\\Work" + std::to_wstring(points) + tag + L".dbf";
    const std::string host = vl::path::ToHost(from);
    const std::string target = host.substr(0, host.rfind('/') + 1) + "Work" + std::to_string(points) +
                               vl::enc::ToUtf8(tag) + ".dbf";
    std::filesystem::copy_file(host, target, std::filesystem::copy_options::overwrite_existing);
    return to;
}

void BM_SavePoint(benchmark::State& state)
{
    const long n = state.range(0);
    const std::wstring path = Copy(n, L"save");
    // Opening and loading the project stay outside the timed loop, so only storing is measured.
    LXDocVL doc;
    doc.BuildSegmentTree(0, false);
    CgPointsVL* points = doc.AdoptPoints(new CgPointsVL(&doc));
    points->CreateSegment(L"Bench");
    points->OpenDatabase(path.c_str());
    points->LoadFromDatabase();
    // The table's own names start with P and the new ones with N, so a stored point never meets an
    // existing name. The first one for 10,000 points is N10001.
    long next = n + 1;
    for (auto _ : state) {
        CString name;
        name.Format(L"N%ld", next++);
        auto* p = new CgPoint(name, 612500.0, 5000500.0, 100.0, L"NEW");
        if (points->SavePoint(p, 0, 1) != 1)
            state.SkipWithError("not stored");
    }
}
// Each pass adds a point, so the fixed 200 passes hold the project near its nominal size: 10,000
// grows by 2 percent at most.
BENCHMARK(BM_SavePoint)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_OpenAndLoad(benchmark::State& state)
{
    const std::wstring path = Table(state.range(0));
    double bytesPerPoint = 0.0;
    for (auto _ : state) {
        // Heap bytes in use before the document exists. The difference taken below, while the
        // document is still alive, covers everything it allocated, spread over the points; the
        // last pass gives the reported figure.
        const std::size_t before = mallinfo2().uordblks;
        auto doc = std::make_unique<LXDocVL>();
        doc->BuildSegmentTree(0, false);
        CgPointsVL* points = doc->AdoptPoints(new CgPointsVL(doc.get()));
        points->CreateSegment(L"Bench");
        // Loading is tried only if opening returned 1.
        if (points->OpenDatabase(path.c_str()) != 1 || points->LoadFromDatabase() != 1)
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(points->GetCount());
        state.PauseTiming();   // closing the project is not part of opening it
        bytesPerPoint = static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(state.range(0));
        doc.reset();
        state.ResumeTiming();
    }
    // What a loaded point costs in memory (the project's free-memory check
    // asks for this much per record).
    state.counters["bytes_per_point"] = bytesPerPoint;
}
BENCHMARK(BM_OpenAndLoad)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The plain reading of the same table: every record's name and coordinates.
void BM_ShapelibLoop(benchmark::State& state)
{
    // The table is made here if missing, outside the timed loop; opening, field lookup and closing
    // are timed with the reading.
    const std::string host = vl::path::ToHost(Table(state.range(0)));
    for (auto _ : state) {
        DBFHandle h = DBFOpen(host.c_str(), "rb");
        const int count = DBFGetRecordCount(h);
        const int name = DBFGetFieldIndex(h, "NAME"), north = DBFGetFieldIndex(h, "NORTH");
        const int east = DBFGetFieldIndex(h, "EAST"), elev = DBFGetFieldIndex(h, "ELEVATION");
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(DBFReadStringAttribute(h, i, name));
            sum += DBFReadDoubleAttribute(h, i, north) + DBFReadDoubleAttribute(h, i, east) +
                   DBFReadDoubleAttribute(h, i, elev);
        }
        // Using the sum keeps the compiler from dropping the coordinate reads.
        benchmark::DoNotOptimize(sum);
        DBFClose(h);
    }
}
BENCHMARK(BM_ShapelibLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindItemByKey(benchmark::State& state)
{
    rh::OpenSegment("/bench keys");
    std::vector<HC_KEY> keys;
    keys.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        keys.push_back(rh::InsertMarker(i, i, 0));
    rh::CloseSegment();
    std::size_t i = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 1,000,000, so the index visits every key once before
        // repeating, in long jumps (0, 7919, 15838) rather than in insertion order.
        benchmark::DoNotOptimize(HFindItemByKey(keys[(i * 7919) % keys.size()]));
        ++i;
    }
    // The function can be run several times while the iteration count is being chosen, so the
    // million markers are removed before the next run inserts its own.
    rh::DeleteSegment("/bench keys");
}
BENCHMARK(BM_FindItemByKey)->Unit(benchmark::kNanosecond);

// Deleting 1,000 points of 100,000, one by one.
void BM_Delete1000(benchmark::State& state)
{
    // Deleting changes the project, so each pass loads a fresh copy with the clock stopped.
    for (auto _ : state) {
        state.PauseTiming();
        const std::wstring path = Copy(100000, L"delete");
        auto doc = std::make_unique<LXDocVL>();
        doc->BuildSegmentTree(0, false);
        CgPointsVL* points = doc->AdoptPoints(new CgPointsVL(doc.get()));
        points->CreateSegment(L"Bench");
        points->OpenDatabase(path.c_str());
        points->LoadFromDatabase();
        state.ResumeTiming();
        for (long k = 0; k < 1000; ++k) {
            CString name;
            // Steps of 97 spread the names from P1, P98 to P96904, all different and all within
            // the 100,000 stored. The lookup by name is timed together with the deletion.
            name.Format(L"P%ld", 1 + k * 97);
            points->DeletePoint(points->FindByName(name));
        }
        // Tearing down the document with its remaining points is kept out of the timing.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Delete1000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

VL_BENCHMARK_MAIN();
