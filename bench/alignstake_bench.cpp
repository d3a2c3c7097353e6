// Road staking: the design elevation of 100,000 station and offset pairs on
// a corridor with cross sections every 25 feet, worked out by the road
// staking dialog's computation, against the same pairs in numpy
// (bench/roads_numpy.py: searchsorted for the section, interp across the
// offsets) in the same run, with the largest difference; and one entry in
// the dialog on the program's frame, from the offset field losing the focus
// to the redrawn section view and map markers.
#include "BenchMain.h"
#include "SysMetrics.h"
#include "../stakeout/tests/RoadCorridor.h"
#include "BenchProgram.h"

#include "AlignStakeDlg.h"
#include "DocView.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCControl.h"
#include "StkManager.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long kPairs = 100000;

double AlignStakeSecondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Built on the first call and kept in a static for the rest of the run, so both benchmarks share
// one program, document and main frame. It is never deleted.
CVeltranoApp* AlignStakeRig()
{
    static CVeltranoApp* app = [] {
        BenchProgram* program = StartBenchProgram("/tmp/vl_bench_alignstake");
        CVeltranoApp* a = program->app;
        a->m_FirstLoadLanguage = 0;
        a->SetExeDir(L"\\Programs\\Veltrano");
        ::setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        a->GetNDCModel()->Init();
        auto* doc = new CVeltranoDoc;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        context.m_pCurrentDoc = doc;
        auto* frame = new CMainFrame;
        // The context names the view class and the document for the frame to use. Without a frame
        // there is nothing to measure, so failure ends the process.
        if (!frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr, 0,
                           &context))
            std::abort();
        a->m_pMainWnd = frame;
        frame->InitialUpdateFrame(doc, TRUE);
        // Handles the events the new window has queued, so that they don't fall into a benchmark's
        // timed part.
        vl::ui::test::ProcessEvents();
        return a;
    }();
    return app;
}

void BM_CorridorDesignElevationVsNumpy(benchmark::State& state)
{
    AlignStakeRig();
    auto road = vl::bench::MakeCorridor();
    // One more section than there are intervals: a corridor 100 long with sections every 25 would
    // have 5, at 0, 25, 50, 75 and 100.
    const int sections = static_cast<int>(vl::bench::kCorridorLength / vl::bench::kCorridorSpacing) + 1;
    // The fixed seed gives the same pairs in every run.
    std::mt19937_64 random(74);
    std::uniform_int_distribution<int> section(0, sections - 1);
    std::uniform_real_distribution<double> offset(-30.0, 30.0);
    std::vector<double> pairs(static_cast<std::size_t>(kPairs) * 2);
    for (long i = 0; i < kPairs; ++i) {
        // Station and offset alternate in one array, pair i at 2i and 2i + 1. Stations fall
        // exactly on a section (index 3 at spacing 25 is the start plus 75), so the comparison
        // covers interpolation across offsets, not between sections.
        pairs[2 * i] = vl::bench::kCorridorStart + vl::bench::kCorridorSpacing * section(random);
        pairs[2 * i + 1] = offset(random);
    }
    // Only the computation is used here; no window is created for this dialog.
    CAlignStakeDlg dlg;
    dlg.SetAlignment(road.get(), 1);
    std::vector<double> ours(static_cast<std::size_t>(kPairs));
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kPairs; ++i) {
            // The station goes in before LoadSection, and the section and offset are in place
            // before ComputeDesignPoint, whose result is read from m_DesignElev.
            dlg.m_Station = pairs[2 * i];
            dlg.m_PointIndex = -1;
            dlg.LoadSection();
            dlg.SetTypedOffset(pairs[2 * i + 1]);
            dlg.ComputeDesignPoint();
            ours[i] = dlg.m_DesignElev;
        }
        // Keeps the fastest pass; the huge starting value makes the first pass count.
        best = std::min(best, AlignStakeSecondsSince(start));
        benchmark::DoNotOptimize(ours.data());
    }
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string sectionsFile = dir + "/vl_alignstake_sections.txt", in = dir + "/vl_alignstake_pairs.bin",
                      out = dir + "/vl_alignstake_numpy.bin";
    vl::bench::WriteCorridorSections(sectionsFile);
    vl::bench::WriteDoubles(in, pairs);
    // The script prints its rate, read through the pipe below, and leaves its elevations in the
    // third file, in the order of the pairs.
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) +
                                "/bench/roads_numpy.py' design '" + sectionsFile + "' '" + in + "' '" + out + "'";
    double numpyRate = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &numpyRate) != 1)
            numpyRate = 0;
        pclose(pipe);
    }
    state.counters["ours_per_s"] = kPairs / best;
    // A failed start or unreadable output leaves the rate at 0, which must not reach the division
    // below. Written this way the test also catches NaN.
    if (!(numpyRate > 0)) {
        state.SkipWithError("numpy's rate could not be measured (python3-numpy missing?)");
        return;
    }
    const std::vector<double> theirs = vl::bench::ReadDoubles(out);
    double worst = 0.0;
    for (long i = 0; i < kPairs && i < static_cast<long>(theirs.size()); ++i)
        worst = std::max(worst, std::fabs(ours[i] - theirs[i]));
    state.counters["numpy_per_s"] = numpyRate;
    // Above 1 means the dialog's computation is faster than numpy.
    state.counters["vs_numpy"] = (kPairs / best) / numpyRate;
    state.counters["max_diff"] = worst;
}
BENCHMARK(BM_CorridorDesignElevationVsNumpy)->Unit(benchmark::kMillisecond)->Iterations(3);

// One entry: the offset typed, the field left; timed until the section view
// and the map have been redrawn (the window events handled).
void BM_EntryToRedrawnSectionAndMarkers(benchmark::State& state)
{
    CVeltranoApp* app = AlignStakeRig();
    static auto road = vl::bench::MakeCorridor();
    StkManager* stk = app->GetStakeManager();
    stk->StakeAlignment(road.get(), 1);
    vl::ui::test::ProcessEvents();
    CAlignStakeDlg* dlg = stk->GetAlignStakeDlg();
    if (!dlg || !dlg->GetSafeHwnd()) {
        state.SkipWithError("the road staking dialog did not open");
        return;
    }
    // Taken after the dialog has opened, so the counter reports only paints caused by the entries.
    const int paintsBefore = dlg->GetSectionView()->GetPaintCount();
    CWnd* field = dlg->GetDlgItem(CAlignStakeDlg::IDC_OFFSET);
    int n = 0;
    for (auto _ : state) {
        // Offsets run from -20 to 19 and start again at the 41st entry, so each differs from the
        // one before.
        const std::wstring text = std::to_wstring(-20.0 + (n++ % 40));
        dlg->SetDlgItemText(CAlignStakeDlg::IDC_OFFSET, text.c_str());
        // Sends the notification the field would send on losing the focus: control id in the low
        // word, code in the high word. The focus itself need not move.
        dlg->SendMessage(WM_COMMAND, MAKELONG(CAlignStakeDlg::IDC_OFFSET, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
        // Inside the timed loop on purpose: repaints wait as window events, and without this the
        // redraw would go unmeasured.
        vl::ui::test::ProcessEvents();
    }
    state.counters["section_paints"] = dlg->GetSectionView()->GetPaintCount() - paintsBefore;
    dlg->ForgetAlignment(road.get());
}
BENCHMARK(BM_EntryToRedrawnSectionAndMarkers)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

VL_BENCHMARK_MAIN();
