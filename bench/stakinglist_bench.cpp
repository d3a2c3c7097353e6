// Sorting a staking list of 10,000 points by path (the nearest-neighbour
// tour of the staking list dialog, with its writes to the point database and
// the grid refilled) beside a greedy nearest-neighbour tour over a
// scipy.spatial.cKDTree on the same points with the same tie rule (run by
// bench/greedy_tour.py in the same run, timed inside Python around the tree
// and the tour).
//
// Target: "vs_scipy" (scipy's seconds over ours) at least 1; "same_tour" 1
// when both tours visit the points in the same order. The sort writes every
// changed point unsynced and syncs the point database once at its end
// (`strace -f -e trace=fsync` over a run shows one fsync for the timed sorts:
// the later sorts find the same orders stored and write nothing).
//
// Run: build/bench/vl_bench_stakinglist (needs /usr/bin/python3 with
// python3-scipy).
#include "BenchFolder.h"
#include "BenchMain.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "GridCtrl.h"
#include "LXDocVL.h"
#include "StakingListVL.h"
#include "VLBaseApp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long kPoints = 10000;

class ListBenchApp : public CVLBaseApp {};

ListBenchApp& ListApp()
{
    static ListBenchApp* app = [] {
        PrepareBenchFolder(BenchRoot("vl_bench_stakinglist"));
        return new ListBenchApp;
    }();
    return *app;
}

void BM_SortByPathVsScipy(benchmark::State& state)
{
    ListApp();
    const std::wstring path = L"\\VL Projects\\Bench\\List.dbf";
    // Random points on a 1 km square, and a few on a lattice so that ties
    // occur.
    std::mt19937_64 random(73);
    std::uniform_real_distribution<double> coord(0.0, 1000.0);
    {
        CCgPointDB db;
        db.DBCreate(path.c_str());
        for (long i = 0; i < kPoints; ++i) {
            CgPointRecord r;
            r.name.Format(L"P%05ld", i + 1);
            r.east = i % 10 == 0 ? 5.0 * static_cast<double>(i % 200) : coord(random);
            r.north = i % 10 == 0 ? 5.0 * static_cast<double>(i / 200) : coord(random);
            r.elev = 100.0;
            db.RecAdd(r, 0);
        }
        db.DBFlush();
        db.DBClose();
    }
    LXDocVL doc;
    doc.BuildSegmentTree(0, false);
    CgPointsVL* points = doc.AdoptPoints(new CgPointsVL(&doc));
    points->CreateSegment(L"Bench");
    if (points->OpenDatabase(path.c_str()) != 1 || points->LoadFromDatabase() != 1) {
        state.SkipWithError("no point database");
        return;
    }
    StakingListVL list(points);
    points->SetFlush(0);
    for (const auto& entry : points->GetMap())
        list.AddPoint(entry.second, nullptr);
    points->SetFlush(1);
    CGridCtrl grid;
    grid.SetColumnCount(StakingListVL::COL_COUNT);
    grid.SetRowCount(1);
    grid.SetFixedRowCount(1);
    list.FillGrid(&grid);

    // The points in grid order for scipy, and the list's order before each
    // sort (every sort starts from the same grid).
    std::vector<CgPoint*> rows;
    const std::string file = BenchRoot("vl_bench_stakinglist") + "/points.txt";
    {
        std::ofstream out(file);
        out.precision(17);
        for (int r = 1; r < grid.GetRowCount(); ++r) {
            auto* p = reinterpret_cast<CgPoint*>(grid.GetItemData(r, StakingListVL::COL_NAME));
            rows.push_back(p);
            out << p->getEasting() << ' ' << p->getNorthing() << '\n';
        }
    }
    std::vector<int> initial;
    for (CgPoint* p : rows)
        initial.push_back(p->GetStakeOrder());

    double best = 1e300;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i]->SetStakeOrder(initial[i]);
        list.FillGrid(&grid);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        list.OrderByNearestFrom(&grid, 1);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Our tour as indices of the first grid order.
    std::map<CgPoint*, int> index;
    for (std::size_t i = 0; i < rows.size(); ++i)
        index[rows[i]] = static_cast<int>(i);
    std::vector<int> ours(rows.size());
    for (CgPoint* p : rows)
        ours[static_cast<std::size_t>(p->GetStakeOrder() - 1)] = index[p];

    double scipySeconds = 0;
    std::vector<int> theirs;
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) + "/bench/greedy_tour.py' '" +
                                file + "'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string text;
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        pclose(pipe);
        std::istringstream in(text);
        in >> scipySeconds;
        std::string tour;
        in >> tour;
        std::istringstream items(tour);
        for (std::string item; std::getline(items, item, ',');)
            theirs.push_back(std::stoi(item));
    }
    state.counters["ours_s"] = best;
    if (!(scipySeconds > 0)) {
        state.SkipWithError("scipy's tour could not be timed (python3-scipy missing?)");
        return;
    }
    state.counters["scipy_s"] = scipySeconds;
    state.counters["vs_scipy"] = scipySeconds / best;
    state.counters["same_tour"] = theirs == ours ? 1 : 0;
}
BENCHMARK(BM_SortByPathVsScipy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
