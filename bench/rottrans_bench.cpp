// Rotate, translate and scale of 100,000 stored points (held copies, stores
// and "AP" records) against a plain shapelib loop that rewrites the same
// 100,000 point records; the coordinate arithmetic alone against PROJ's
// +proj=affine through proj_trans_generic; the restore of the held points;
// and the stack calculator's keys and stack file.
//
// Run: build/bench/vl_bench_rottrans (the tables are made in a folder under
// /tmp, VL_BENCH_ROOT overrides it). Compare BM_RotTransApply with
// BM_ShapelibRewrite (at most 3x), BM_Arithmetic with BM_ProjAffine (not
// slower) and BM_Restore with BM_RotTransApply (not slower).
#include "BenchMain.h"
#include "BenchPointsApp.h"
#include "CalculatorDlg.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "PageRotTrans.h"
#include "SvPnts.h"
#include "ProjectRawFile.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>
#include <proj.h>
#include <shapefil.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The ids written by MakeTable run from 1 to this number, and Configure names the same range as
// text, "1-100000". The two have to be changed together, or the count checks in the benchmarks
// fail.
constexpr long kPoints = 100000;

// The base application over the benchmark's own point store and raw file.
using RotTransBenchApp = BenchPointsApp;

// Creates the application on first use, after the folder and the environment variables are in
// place. It is held by a plain pointer and never deleted, so its destructor does not run at exit.
// A QT_QPA_PLATFORM that is already set is kept, while VELTRANO_ROOT is overwritten.
RotTransBenchApp& App()
{
    static RotTransBenchApp* app = [] {
        const char* root = std::getenv("VL_BENCH_ROOT");
        const std::string dir = root ? root : "/tmp/vl_bench_rottrans";
        std::filesystem::create_directories(dir + "/VL Projects");
        ::setenv("VELTRANO_ROOT", dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new RotTransBenchApp;
    }();
    return *app;
}

// The table of 100,000 points with numeric ids, made afresh.
std::wstring MakeTable(const wchar_t* name)
{
    // Called for its side effects: the project folder has to exist and VELTRANO_ROOT has to be set
    // before the table is made.
    App();
    const std::wstring path = std::wstring(L"\\VL Projects\\") + name + L".dbf";
    // Drops the table of an earlier run, so that the new one holds exactly kPoints records. A file
    // that does not exist is no error here.
    std::filesystem::remove(vl::path::ToHost(path));
    CCgPointDB db;
    db.DBCreate(path.c_str());
    CgPointRecord r;
    // The points form a grid with 1000 to a row and a spacing of 1.25; i / 1000 is an integer
    // division that gives the row. For i = 1234 the record is named 1235, with east 612292.5,
    // north 5000001.25 and elevation 101.25.
    for (long i = 0; i < kPoints; ++i) {
        r.name.Format(L"%ld", i + 1);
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

struct Project {
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    // The points are loaded before the application's store is pointed at them, so the page finds a
    // filled collection.
    Project()
    {
        doc.BuildSegmentTree(0, false);
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        points->CreateSegment(L"Bench");
        points->OpenDatabase(MakeTable(L"RotTrans").c_str());
        points->LoadFromDatabase();
        App().m_Store.SetCollection(points);
        App().m_Raw.SetFile(L"\\VL Projects\\RotTrans.raw", 1);
    }
    // This body runs before the members are destroyed, so the store lets go of the collection
    // while the document still exists.
    ~Project()
    {
        App().m_Raw.Close();
        App().m_Store.SetCollection(nullptr);
    }
};

// The pivot is the grid's first point and the scaling base its second. The arithmetic and PROJ
// benchmarks repeat these numbers, and a change here has to be carried over to them to keep the
// comparison fair.
void Configure(CPageRotTrans& page)
{
    page.SetRotation(Pnt(L"1", 612000.0, 5000000.0, 100.0), 12.5);
    page.SetTotalShift(3.25, -1.5, 0.0);
    page.SetScaling(Pnt(L"2", 612001.25, 5000000.0, 100.0), 1.0004);
    page.SetRangeText(L"1-100000");
}

void BM_RotTransApply(benchmark::State& state)
{
    // Declared before the page, so the page is destroyed first, while the project's points are
    // still attached to the application.
    Project project;
    CPageRotTrans page(CPageRotTrans::IDD_PORTRAIT);
    Configure(page);
    for (auto _ : state) {
        page.Apply();
        // The time only counts for 100,000 points; a page that handled fewer would look faster
        // than it is.
        if (page.GetLastCount() != kPoints)
            state.SkipWithError("not every point was handled");
    }
}
BENCHMARK(BM_RotTransApply)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore(benchmark::State& state)
{
    Project project;
    CPageRotTrans page(CPageRotTrans::IDD_PORTRAIT);
    Configure(page);
    for (auto _ : state) {
        // Each restore needs a fresh Apply to give it held points. That Apply is kept out of the
        // measured time.
        state.PauseTiming();
        page.Apply();
        state.ResumeTiming();
        if (page.StoreHeldPoints() != kPoints)
            state.SkipWithError("not every point was restored");
    }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 100,000 point records rewritten by a plain shapelib loop.
void BM_ShapelibRewrite(benchmark::State& state)
{
    const std::string host = vl::path::ToHost(MakeTable(L"Plain"));
    for (auto _ : state) {
        // Opening and closing happen within the pass, so the time includes writing out the last
        // record and the header.
        DBFHandle h = DBFOpen(host.c_str(), "r+b");
        const int count = DBFGetRecordCount(h);
        const int north = DBFGetFieldIndex(h, "NORTH"), east = DBFGetFieldIndex(h, "EAST");
        const int elev = DBFGetFieldIndex(h, "ELEVATION");
        // Shapelib keeps one current record in memory and writes it out when another is asked for.
        // Going record by record therefore loads and writes each one once, although three fields
        // change hands.
        for (int i = 0; i < count; ++i) {
            const double n = DBFReadDoubleAttribute(h, i, north), e = DBFReadDoubleAttribute(h, i, east);
            DBFWriteDoubleAttribute(h, i, north, n + 0.001);
            DBFWriteDoubleAttribute(h, i, east, e + 0.001);
            // The elevation goes back unchanged, so that all three coordinates are written.
            DBFWriteDoubleAttribute(h, i, elev, DBFReadDoubleAttribute(h, i, elev));
        }
        DBFClose(h);
    }
}
BENCHMARK(BM_ShapelibRewrite)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<Pnt> Coordinates()
{
    std::vector<Pnt> points;
    points.reserve(kPoints);
    for (long i = 0; i < kPoints; ++i)
        points.emplace_back(L"", 612000.0 + (i % 1000) * 1.25, 5000000.0 + (i / 1000) * 1.25, 100.0);
    return points;
}

// The page's arithmetic: rotate, shift, scale every point.
void BM_Arithmetic(benchmark::State& state)
{
    std::vector<Pnt> points = Coordinates();
    const Pnt pivot(L"P", 612000.0, 5000000.0, 100.0), base(L"B", 612001.25, 5000000.0, 100.0);
    // The points are not reset between passes: each pass moves the result of the last. The amount
    // of arithmetic stays the same.
    for (auto _ : state) {
        for (Pnt& p : points) {
            rottrans::RotatePoint(pivot, 12.5, p);
            rottrans::TranslatePoint(3.25, -1.5, 0.0, p);
            rottrans::ScalePoint(base, 1.0004, p);
        }
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_Arithmetic)->Unit(benchmark::kMillisecond);

// PROJ: the same rotation, shift and scale as one affine pipeline.
void BM_ProjAffine(benchmark::State& state)
{
    const double a = 12.5 * M_PI / 180, c = std::cos(a), s = std::sin(a), f = 1.0004;
    char text[512];
    // The first step puts the origin at the pivot. The second rotates clockwise, adds the shift
    // and moves the origin to the scaling base, so its offsets are 2.0 and -1.5. The third scales
    // and moves back. The pivot itself goes to (0, 0), then (2.0, -1.5), then (612003.2508,
    // 4999998.4994).
    std::snprintf(text, sizeof text,
                  "+proj=pipeline +step +proj=affine +xoff=-612000 +yoff=-5000000 "
                  "+step +proj=affine +s11=%.15g +s12=%.15g +s21=%.15g +s22=%.15g +xoff=%.15g +yoff=%.15g "
                  "+step +proj=affine +s11=%.15g +s22=%.15g +xoff=612001.25 +yoff=5000000",
                  c, s, -s, c, 612000 + 3.25 - 612001.25, 5000000 - 1.5 - 5000000.0, f, f);
    PJ_CONTEXT* ctx = proj_context_create();
    PJ* pj = proj_create(ctx, text);
    if (!pj) {
        state.SkipWithError("PROJ refused the pipeline");
        proj_context_destroy(ctx);
        return;
    }
    std::vector<double> x(kPoints), y(kPoints);
    for (long i = 0; i < kPoints; ++i) {
        x[i] = 612000.0 + (i % 1000) * 1.25;
        y[i] = 5000000.0 + (i / 1000) * 1.25;
    }
    for (auto _ : state) {
        // Transforms the two arrays in place, with a stride of one double. Height and time are
        // passed as null with a count of 0.
        proj_trans_generic(pj, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double), kPoints,
                           nullptr, 0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(x.data());
    }
    // The transformation goes before the context it was created in.
    proj_destroy(pj);
    proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjAffine)->Unit(benchmark::kMillisecond);

// Any key with a full stack: the slowest operations of the key table.
void BM_CalculatorKey(benchmark::State& state)
{
    CalcStack stack;
    for (int i = 0; i < CalcStack::kLevels; ++i)
        stack.Push(1.0 + i, CalcStack::FEET);
    const int codes[] = {CalcStack::KEY_R2P, CalcStack::KEY_DMS_ADD, CalcStack::KEY_METER, CalcStack::KEY_SIN};
    int k = 0;
    for (auto _ : state) {
        // A key can change the stack, so each one works on a copy and meets a full stack. The
        // copying is part of the time, and the result is a mean over the four keys.
        CalcStack copy = stack;
        benchmark::DoNotOptimize(copy.Apply(codes[k++ % 4]));
        benchmark::DoNotOptimize(copy.RowText(0));
    }
}
BENCHMARK(BM_CalculatorKey)->Unit(benchmark::kMicrosecond);

void BM_CalculatorFile(benchmark::State& state)
{
    App();
    CalcStack stack;
    for (int i = 0; i < CalcStack::kLevels; ++i)
        stack.Push(1.0 + i, CalcStack::DEGREES);
    const CString path = CalcStack::FilePath(L"\\VL Projects");
    for (auto _ : state) {
        stack.Write(path);
        // Reading into a new stack keeps the values just written from standing in for those read.
        // The time covers the write and the read together.
        CalcStack read;
        benchmark::DoNotOptimize(read.Read(path));
    }
}
BENCHMARK(BM_CalculatorFile)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
