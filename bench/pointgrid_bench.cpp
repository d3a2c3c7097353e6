// The point database grid and the staking list at scale: filling one screen
// of a 100k-row grid with station, offset and cut/fill (cached per record,
// and on a page seen for the first time), sorting by a column against a
// std::sort of the same keys, deleting 1,000 rows, and ordering 10k listed
// points by nearest neighbour.
//
// Run: build/bench/vl_bench_pointgrid (tables are made once in a folder
// under /tmp, VL_BENCH_ROOT overrides it).
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "BenchMain.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointGridModel.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "GridCtrl.h"
#include "ModelCollections.h"
#include "NDCModel.h"
#include "ProfileVL.h"
#include "StakingListVL.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class BenchApp : public CVLBaseApp {
public:
    BenchApp() { m_Scene.Init(); }
    NDCModel* GetNDCModel() override { return &m_Scene; }
    void CreateSurveyUtility() override
    {
        if (!m_pUtil)
            m_pUtil = new CSurveyUtility;
    }
    NDCModel m_Scene;
};

BenchApp& App()
{
    static BenchApp* app = [] {
        const char* root = std::getenv("VL_BENCH_ROOT");
        const std::string dir = root ? root : "/tmp/vl_bench_pointgrid";
        std::filesystem::create_directories(dir + "/VL Projects");
        ::setenv("VELTRANO_ROOT", dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new BenchApp;
    }();
    return *app;
}

// Points on a 1.25 m grid, 1000 a row, names in a shuffled order.
std::wstring Table(long points)
{
    App();
    const std::wstring path = L"\\VL Projects\\Grid" + std::to_wstring(points) + L".dbf";
    if (std::filesystem::exists(vl::path::ToHost(path)))
        return path;
    CCgPointDB db;
    db.DBCreate(path.c_str());
    CgPointRecord r;
    for (long i = 0; i < points; ++i) {
        const long k = (i * 7919) % points;
        r.name.Format(L"%ld", k + 1);
        r.code = (k % 3) ? L"TOPO" : L"FENCE";
        r.east = 1000.0 + (k % 1000) * 1.25;
        r.north = 2000.0 + (k / 1000) * 1.25;
        r.elev = 100.0 + (k % 17) * 0.125;
        r.timeStamp = L"2024-03-05T14:07:09";
        db.RecAdd(r, 0);
    }
    db.DBFlush();
    db.DBClose();
    return path;
}

std::wstring Copy(long points)
{
    const std::wstring from = Table(points);
    const std::string host = vl::path::ToHost(from);
    const std::string target = host.substr(0, host.rfind('/') + 1) + "Work" + std::to_string(points) + ".dbf";
    std::filesystem::copy_file(host, target, std::filesystem::copy_options::overwrite_existing);
    return L"\\VL Projects\\Work" + std::to_wstring(points) + L".dbf";
}

// An alignment through the grid (line, curve, line) with a profile.
struct Road {
    AlignmentVL alignment;
    Road()
    {
        alignment.setStaStart(0.0);
        CoordGeomVL* geom = alignment.GetCoordGeoms()->GetFirst();
        auto* a = new LineVL(geom);
        a->SetEndPoints(Pnt(nullptr, 1500, 1900, 0), Pnt(nullptr, 1500, 2050, 0));
        geom->GeomList().push_back(a);
        auto* c = new CurveVL(geom);
        c->Init(Pnt(nullptr, 1500, 2050, 0), Pnt(nullptr, 1800, 2050, 0), Pnt(nullptr, 1800, 2350, 0), 1);
        geom->GeomList().push_back(c);
        auto* b = new LineVL(geom);
        b->SetEndPoints(Pnt(nullptr, 1800, 2350, 0), Pnt(nullptr, 2400, 2350, 0));
        geom->GeomList().push_back(b);
        auto* profile = new Profile(alignment.GetProfiles());
        alignment.GetProfiles()->GetMap().SetAt(L"Design", profile);
        auto* vertical = new ProfAlignVL(profile->ProfAlign());
        profile->ProfAlign()->GetMap().SetAt(L"FG", vertical);
        for (double s : {0.0, 500.0, 1200.0}) {
            auto* pvi = new PVI(vertical);
            pvi->setStation(s);
            pvi->setElevation(100.0 + s / 200.0);
            vertical->PVIElements().push_back(pvi);
        }
    }
};

// The grid of a project on a handheld screen.
struct GridBench {
    CgPointsVL points;
    CgPointGridModel model{&points};
    Road road;
    CWnd host;
    CGridCtrl grid;
    explicit GridBench(const std::wstring& path)
    {
        vl::ui::SetScreenSize(480, 640);
        host.CreateEx(0, nullptr, L"Points", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0);
        grid.Create(CRect(0, 0, 480, 640), &host, 1150);
        points.OpenDatabase(path.c_str());
        points.LoadFromDatabase();
        CgPointGridModel::Services s;
        s.currentAlignment = [this] { return &road.alignment; };
        s.deleteProgress = [](int, int) { return false; };
        model.SetServices(s);
        model.SetupGrid(&grid, 1, 0);
    }
    ~GridBench()
    {
        grid.DestroyWindow();
        host.DestroyWindow();
    }
    // Every visible cell, as a paint asks for them.
    long FillScreen()
    {
        long chars = 0;
        const CCellRange visible = grid.GetVisibleNonFixedCellRange();
        for (int r = 0; r <= visible.GetMaxRow(); r = r == 0 ? visible.GetMinRow() : r + 1)
            for (int c = 0; c <= visible.GetMaxCol(); ++c)
                chars += grid.GetItemText(r, c).GetLength();
        return chars;
    }
};

GridBench& Grid100k()
{
    static GridBench* bench = new GridBench(Table(100000));
    return *bench;
}

// One screen with the station, offset and cut/fill columns in view, the
// values of its records cached.
void BM_GridFillScreenCached(benchmark::State& state)
{
    GridBench& b = Grid100k();
    b.grid.SetScrollPos(b.grid.GetVirtualWidth(), b.grid.GetRowHeight(1) * 40000);
    b.FillScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.FillScreen());
}
BENCHMARK(BM_GridFillScreenCached)->Unit(benchmark::kMillisecond);

// A page seen for the first time: its station, offset and cut/fill are
// computed on the way.
void BM_GridFillScreenNewPage(benchmark::State& state)
{
    GridBench& b = Grid100k();
    const int page = b.grid.GetRowHeight(1) * 30;
    int y = 0;
    for (auto _ : state) {
        y = (y + page) % (page * 3000);
        b.grid.SetScrollPos(b.grid.GetVirtualWidth(), y);
        benchmark::DoNotOptimize(b.FillScreen());
    }
}
BENCHMARK(BM_GridFillScreenNewPage)->Unit(benchmark::kMillisecond);

// A header tap on the northing column (ascending and descending in turn).
void BM_GridSortByNorthing(benchmark::State& state)
{
    GridBench& b = Grid100k();
    b.model.OnGridHeaderClick(&b.grid, 0, 1);
    for (auto _ : state)
        b.model.OnGridHeaderClick(&b.grid, 0, 1);
    b.model.OnGridHeaderClick(&b.grid, 0, 0);
}
BENCHMARK(BM_GridSortByNorthing)->Unit(benchmark::kMillisecond);

// std::sort of the same 100k northings.
void BM_StdSortNorthings(benchmark::State& state)
{
    GridBench& b = Grid100k();
    std::vector<double> keys;
    for (const auto& entry : b.points.GetMap())
        keys.push_back(entry.second->getNorthing());
    std::vector<double> work;
    bool descending = false;
    for (auto _ : state) {
        work = keys;
        if (descending)
            std::sort(work.begin(), work.end(), std::greater<>());
        else
            std::sort(work.begin(), work.end());
        descending = !descending;
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StdSortNorthings)->Unit(benchmark::kMillisecond);

// A header tap on the code column (texts).
void BM_GridSortByCode(benchmark::State& state)
{
    GridBench& b = Grid100k();
    b.model.OnGridHeaderClick(&b.grid, 0, 4);
    for (auto _ : state)
        b.model.OnGridHeaderClick(&b.grid, 0, 4);
    b.model.OnGridHeaderClick(&b.grid, 0, 0);
}
BENCHMARK(BM_GridSortByCode)->Unit(benchmark::kMillisecond);

void BM_StdSortCodes(benchmark::State& state)
{
    GridBench& b = Grid100k();
    std::vector<std::wstring> keys;
    for (const auto& entry : b.points.GetMap())
        keys.emplace_back(entry.second->getCode().GetString());
    std::vector<const std::wstring*> work;
    for (auto _ : state) {
        work.clear();
        for (const std::wstring& k : keys)
            work.push_back(&k);
        std::sort(work.begin(), work.end(), [](const std::wstring* a, const std::wstring* b) { return *a < *b; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StdSortCodes)->Unit(benchmark::kMillisecond);

// 1,000 selected rows of a 100k grid sorted by northing deleted, each
// through the point collection (database, name map, map marker).
constexpr int kRows = 1000;
void BM_GridDelete1000Rows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<GridBench>(Copy(100000));
        b->model.OnGridHeaderClick(&b->grid, 0, 1);
        b->grid.SetSelectedRange(50000, 0, 50000 + kRows - 1, b->grid.GetColumnCount() - 1);
        ::sync();   // the copy's own pages are not the deletion's to write
        state.ResumeTiming();
        b->model.DeleteSelectedRows(&b->grid);
        state.PauseTiming();
        if (b->points.GetDatabase()->RecCount() != 100000 - kRows)
            state.SkipWithError("rows not deleted");
        b.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridDelete1000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every one of 10k points listed, then renumbered by nearest neighbour.
void BM_OrderAllByNearest(benchmark::State& state)
{
    CgPointsVL points;
    points.OpenDatabase(Copy(10000).c_str());
    points.LoadFromDatabase();
    StakingListVL list(&points);
    for (const auto& entry : points.GetMap())
        list.AddPoint(entry.second, nullptr);
    CgPoint* start = points.FindByName(L"1");
    for (auto _ : state)
        list.OrderAllByNearest(start);
}
BENCHMARK(BM_OrderAllByNearest)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
