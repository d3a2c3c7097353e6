// Trilateration on a project: one million records solved by
// CTrilaterationDlg::ComputePoint beside a vectorised numpy intersection of
// the same circles (bench/circle_intersection.py, run in the same process
// run and timed inside Python around the computation only), and the list's
// grid refilled with 1,000 records.
//
// Targets: "vs_numpy" (numpy's seconds over ours) at least 1, with
// "max_diff" (metres between the two results) near 1e-9 and
// "flag_mismatch" (records one side solves and the other not) 0; the grid
// refill under 20 ms. Both sides take the best of five runs. The records
// are solved where they lie, 160 bytes apart (the point's id, description
// and note are strings of the record), so the loop is bound by memory:
// solving the same circles in cache takes about a quarter of the time.
//
// Run: build/bench/vl_bench_trilateration (needs /usr/bin/python3 with
// python3-numpy; its texts from build/bin/langbase.dll). The project is
// made on disk in "vl_bench_trilateration" under $TMPDIR (VL_BENCH_ROOT
// overrides it) and removed at the end.
#include "BenchFolder.h"
#include "BenchMain.h"
#include "CgPointsVL.h"
#include "GridCtrl.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TrilaterationDlg.h"
#include "VeltranoApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::size_t kRecords = 1000000;
constexpr int kGridRecords = 1000;
constexpr double kE1 = 1000.0, kN1 = 2000.0, kE2 = 1040.0, kN2 = 2030.0;

std::string TriBenchRoot()
{
    return BenchRoot("vl_bench_trilateration");
}

struct TriProject {
    CVeltranoApp app;
    CSvPnts store;
    std::unique_ptr<CgPointsVL> points;
    std::unique_ptr<CTrilaterationDlg> dialog;

    TriProject()
    {
        app.m_AlphaNumericIds = 1;
        app.SetPnts(&store);
        app.CreateManagers();
        points = std::make_unique<CgPointsVL>();
        if (points->OpenDatabase(L"\\VL Projects\\Bench\\Bench.dbf") != 1)
            std::abort();
        store.SetCollection(points.get());
        for (const auto& [id, e, n] : {std::tuple{L"A", kE1, kN1}, std::tuple{L"B", kE2, kN2}}) {
            Pnt p(id, e, n, 100.0);
            if (store.StorePoint(p, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, L"") != 1)
                std::abort();
        }
        dialog = std::make_unique<CTrilaterationDlg>();
        dialog->ShowModeless(1);
        dialog->Prepare();
        dialog->SetBaseId(0, L"A");
        dialog->SetBaseId(1, L"B");
        if (!dialog->IsBaseKnown(0) || !dialog->IsBaseKnown(1))
            std::abort();
    }
    ~TriProject()
    {
        dialog->CloseModeless();
        dialog.reset();
        store.SetCollection(nullptr);
        app.SetPnts(nullptr);
        points.reset();
        std::filesystem::remove_all(TriBenchRoot() + "/VL Projects/Bench");
    }
};

// The project with its dialog, made on first use and ended by main before it
// returns (BenchMain.h).
std::unique_ptr<TriProject> g_TriProject;

TriProject& Project()
{
    if (!g_TriProject) {
        PrepareBenchFolder(TriBenchRoot());
        g_TriProject = std::make_unique<TriProject>();
    }
    return *g_TriProject;
}

// Records whose points lie around the base line, their distances measured
// to them, every hundredth pair pulled apart so that the circles miss.
std::vector<structObsRec> MakeRecords(std::size_t count, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> east(900.0, 1140.0), north(1900.0, 2130.0);
    std::vector<structObsRec> records(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double e = east(random), n = north(random);
        structObsRec& r = records[i];
        r.m_Distance1 = std::hypot(e - kE1, n - kN1);
        r.m_Distance2 = std::hypot(e - kE2, n - kN2);
        if (i % 100 == 0)
            r.m_Distance2 = std::hypot(kE2 - kE1, kN2 - kN1) + r.m_Distance1 + 1.0;
        r.m_Solution = static_cast<int>(i & 1);
    }
    return records;
}

void BM_ComputePointVsNumpy(benchmark::State& state)
{
    TriProject& p = Project();
    std::vector<structObsRec> records = MakeRecords(kRecords, 116);
    std::vector<unsigned char> solved(kRecords);
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kRecords; ++i)
            solved[i] = static_cast<unsigned char>(p.dialog->ComputePoint(&records[i]));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(solved.data());
    }
    state.counters["ours_s"] = best;

    // The same circles and our results for numpy.
    const std::string circlesFile = TriBenchRoot() + "/VL Projects/Bench/circles.f8";
    const std::string oursFile = TriBenchRoot() + "/VL Projects/Bench/ours.f8";
    {
        std::ofstream circles(circlesFile, std::ios::binary), ours(oursFile, std::ios::binary);
        for (std::size_t i = 0; i < kRecords; ++i) {
            const structObsRec& r = records[i];
            const double c[3] = {r.m_Distance1, r.m_Distance2, static_cast<double>(r.m_Solution)};
            const double o[3] = {r.m_Point.x, r.m_Point.y, static_cast<double>(solved[i])};
            circles.write(reinterpret_cast<const char*>(c), sizeof c);
            ours.write(reinterpret_cast<const char*>(o), sizeof o);
        }
    }
    char bases[128];
    std::snprintf(bases, sizeof bases, " %.6f %.6f %.6f %.6f", kE1, kN1, kE2, kN2);
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) +
                                "/bench/circle_intersection.py' '" + circlesFile + "' '" + oursFile + "'" + bases;
    double numpySeconds = 0, maxDiff = -1, mismatched = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string text;
        char buffer[256];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        pclose(pipe);
        std::istringstream in(text);
        in >> numpySeconds >> maxDiff >> mismatched;
    }
    if (!(numpySeconds > 0)) {
        state.SkipWithError("numpy's intersection could not be timed (python3-numpy missing?)");
        return;
    }
    state.counters["numpy_s"] = numpySeconds;
    state.counters["vs_numpy"] = numpySeconds / best;
    state.counters["max_diff"] = maxDiff;
    state.counters["flag_mismatch"] = mismatched;
    state.counters["solved"] = static_cast<double>(std::count(solved.begin(), solved.end(), 1));
}
BENCHMARK(BM_ComputePointVsNumpy)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillGrid1000(benchmark::State& state)
{
    TriProject& p = Project();
    p.dialog->ClearRecords();
    std::vector<structObsRec> records = MakeRecords(kGridRecords, 7);
    for (int i = 0; i < kGridRecords; ++i) {
        records[static_cast<std::size_t>(i)].m_Point.SetIdTxt(CString(std::to_wstring(5000 + i).c_str()));
        records[static_cast<std::size_t>(i)].m_Stored = i % 3 == 0 ? 1 : 0;
        p.dialog->AppendRecord(records[static_cast<std::size_t>(i)]);
    }
    for (auto _ : state)
        p.dialog->FillGrid();
    state.counters["rows"] = static_cast<double>(p.dialog->GetGrid()->GetRowCount());
}
BENCHMARK(BM_FillGrid1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] { g_TriProject.reset(); });
}
