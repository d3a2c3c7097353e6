// The whole-surface volume through the surface volume dialog beside the
// library's dfVolSurface alone, on a project surface of 500,000 random
// points (a TIN) against an elevation: Calculate in the dialog computes with
// the same call, then formats the report, shows it (the text window answered
// at once) and appends it to the project's "CogoCalcs.txt". The dialog only
// formats and records, so the target is at most 1.1x the call alone. Both
// are timed in turn in one run, so that each meets the state the other
// leaves (heap, caches): the call alone measured in a process where no
// report was shown yet ran faster than the same call after one.
//
// Sizes shrink under AddressSanitizer or with VL_BENCH_SMALL.
// Run: build/bench/vl_bench_surfacedlg. The project is made in
// "vl_bench_surfacedlg" under /tmp (VL_BENCH_ROOT overrides).
#include "BenchMain.h"
#include "BenchProjectFrame.h"
#include "BenchRatio.h"
#include "BenchSurface.h"
#include "LXDocVL.h"
#include "Mesaform.h"
#include "SurfaceVolumeDlg.h"
#include "SurfacesVL.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kElevation = 105.0;

long SurfacePoints() { return BenchSurfaceSize("VL_BENCH_SURFACEDLG_POINTS", 500000, 20000); }

struct VolumeRig {
    BenchProgram* program = nullptr;
    CMainFrame* frame = nullptr;
    CSurfaceVolumeDlg* dlg = nullptr;
    SurfaceVL* surface = nullptr;
};

// A built surface of the project in the set "Bench", triangulated in the
// library from random points over the benchmarks' ground.
SurfaceVL* AddGround(SurfacesCollectionVL* sets)
{
    auto* set = new SurfacesVL(sets);
    set->SetName(L"Bench");
    sets->GetMap().SetAt(L"Bench", set);
    auto* surface = new SurfaceVL(set);
    surface->SetName(L"Ground");
    surface->SetSourceKind(SurfaceVL::SOURCE_SURFACE_FILE);
    surface = set->Adopt(surface);
    const std::vector<structDFPoint> pts =
        BenchRandomPoints(static_cast<std::size_t>(SurfacePoints()), 31, BenchGround);
    if (dfSetPoints(surface->LibraryName().c_str(), static_cast<unsigned>(pts.size()), pts.data()) != 1 ||
        dfCallTri() != 1)
        std::abort();
    surface->OrFlags(SurfaceVL::STATE_TIN);
    if (!surface->UpdateDisplay(1, nullptr))
        std::abort();
    return surface;
}

VolumeRig& Rig()
{
    static VolumeRig* rig = [] {
        auto* r = new VolumeRig;
        const BenchProjectFrame made = StartBenchProjectFrame("/tmp/vl_bench_surfacedlg", L"VolumeBench");
        r->program = made.program;
        r->frame = made.frame;
        CVeltranoApp* app = made.program->app;
        r->surface = AddGround(made.doc->GetLXDoc()->GetSurfaces());
        // The dialog as the manager's Volume opens it, the whole surface
        // against the elevation typed.
        r->dlg = app->GetSurfaceVolumeDlg();
        r->dlg->ShowModeless(1);
        r->dlg->Refresh();
        vl::ui::test::ProcessEvents();
        CString text;
        text.Format(L"%.1f", kElevation);
        CWnd* edit = r->dlg->GetDlgItem(CSurfaceVolumeDlg::IDC_ELEVATION);
        edit->SetWindowText(text);
        r->dlg->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(CSurfaceVolumeDlg::IDC_ELEVATION), EN_KILLFOCUS),
                            reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
        if (r->dlg->GetFirstSurface() != r->surface || r->dlg->GetElevation() != kElevation ||
            r->dlg->IsInBoundary())
            std::abort();
        return r;
    }();
    return *rig;
}

double Ms(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Calculate tapped in the dialog; the report window answered when it opens.
double DialogVolumeMs(VolumeRig& rig)
{
    vl::ui::test::AnswerNextModal(IDOK);
    const auto t0 = std::chrono::steady_clock::now();
    rig.dlg->SendMessage(WM_COMMAND, MAKELONG(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(rig.dlg->GetDlgItem(IDOK)->GetSafeHwnd()));
    return Ms(t0);
}

double LibraryVolumeMs(VolumeRig& rig, double (&r)[5])
{
    const std::string name = rig.surface->LibraryName();
    const auto t0 = std::chrono::steady_clock::now();
    const int ok = dfVolSurface(name.c_str(), "", kElevation, &r[0], &r[1], &r[2], &r[3], &r[4]);
    const double ms = Ms(t0);
    return ok ? ms : -1.0;
}

// The fastest of each side, kept for the ratio printed after the runs.
double g_DialogMs = 0.0, g_LibraryMs = 0.0;

// Both sides in turn, the one first changing each time, so that both meet
// the same heap, caches and load of the machine; each side's fastest time
// is its measure (on a loaded machine the others measure the load too).
void BM_DialogBesideLibrary(benchmark::State& state)
{
    VolumeRig& rig = Rig();
    std::vector<double> dialog, library;
    double r[5] = {};
    bool dialogFirst = true;
    for (auto _ : state) {
        if (dialogFirst)
            dialog.push_back(DialogVolumeMs(rig));
        library.push_back(LibraryVolumeMs(rig, r));
        if (!dialogFirst)
            dialog.push_back(DialogVolumeMs(rig));
        dialogFirst = !dialogFirst;
        state.SetIterationTime((dialog.back() + library.back()) / 1000.0);
    }
    if (rig.dlg->GetReport().IsEmpty() || vl::ui::test::PendingModalAnswers() != 0) {
        state.SkipWithError("the dialog showed no report");
        return;
    }
    if (BenchMinimum(library) < 0.0) {
        state.SkipWithError("dfVolSurface refused the surface");
        return;
    }
    g_DialogMs = BenchMinimum(dialog);
    g_LibraryMs = BenchMinimum(library);
    state.counters["dialog_ms"] = g_DialogMs;
    state.counters["library_ms"] = g_LibraryMs;
    state.counters["cut"] = r[0];
    state.counters["fill"] = r[1];
    state.counters["plan"] = r[4];
}
BENCHMARK(BM_DialogBesideLibrary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

} // namespace

// The report's own line once the benchmarks have run; then every window
// left open ends before the interface layer does.
int main(int argc, char** argv)
{
    return RunBenchmarksThenEnd(argc, argv, [] {
        if (g_LibraryMs > 0.0)
            std::printf("whole-surface volume through the dialog beside dfVolSurface alone: ours %.1f ms, theirs %.1f ms, "
                        "ratio %.2f (target at most 1.1: %s)\n",
                        g_DialogMs, g_LibraryMs, g_DialogMs / g_LibraryMs, g_DialogMs / g_LibraryMs <= 1.1 ? "met" : "NOT met");
        else
            std::printf("whole-surface volume through the dialog beside dfVolSurface alone: no ratio (not run)\n");
    });
}
