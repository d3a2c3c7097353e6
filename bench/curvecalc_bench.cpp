// The curve computation behind the curve calculator (Curve::CalcCurv) over
// one million curves spread evenly over its fifteen solve modes, against the
// same closed forms vectorised in numpy (bench/curve_numpy.py) in the same
// run, with the sums of radii and end points as a check; the re-chaining
// of a 10,000-element alignment after an edit of its first element; and one
// entry in the curve calculator on the program's frame, from the end of the
// cell's editing to the refilled grid and the redrawn curve.
#include "SysMetrics.h"
#include "BenchMain.h"
#include "BenchProgram.h"

#include "AlignmentElementsVL.h"
#include "AlignEditor.h"
#include "AlignmentVL.h"
#include "CurveEditor.h"
#include "DocView.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "StkManager.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long kCurves = 1000000;
constexpr double kCurvePi = 3.14159265358979323846;

double CurveSecondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct BenchCurve {
    int mode;
    double a, b, az, sign;
};

// Curves of radius 20-2000 and delta 1-170 degrees, given as each mode takes
// them; the radius-point modes give the radius point (and for mode 11 the
// end point) from the same radius and delta.
std::vector<BenchCurve> MakeCurves()
{
    std::mt19937_64 rng(76);
    std::uniform_real_distribution<double> radius(60, 2000), delta(1, 170), az(0, 360);
    std::vector<BenchCurve> out;
    out.reserve(kCurves);
    for (long i = 0; i < kCurves; ++i) {
        const int mode = static_cast<int>(i % CCurveEditor::kModeCount);
        const double r = radius(rng), d = delta(rng), dr = d * kCurvePi / 180.0;
        const double chord = 2 * r * std::sin(dr / 2), length = r * dr;
        const double degArc = 100.0 / r * 180.0 / kCurvePi, degChord = 2 * std::asin(50.0 / r) * 180.0 / kCurvePi;
        BenchCurve c{mode, 0, 0, az(rng), (i / 15) % 2 ? 1.0 : -1.0};
        const double second[3] = {d, chord, length};
        if (mode < 9) {
            c.a = mode / 3 == 0 ? r : mode / 3 == 1 ? degArc : degChord;
            c.b = second[mode % 3];
        } else if (mode == 9) {
            c.a = chord;
            c.b = d;
        } else if (mode == 10) {
            c.a = length;
            c.b = d;
        } else {
            c.a = r;
            c.b = mode == 11 ? d : second[mode - 12];
        }
        out.push_back(c);
    }
    return out;
}

void SetUp(CurveVL& curve, const BenchCurve& c)
{
    curve.givenMask = CCurveEditor::kModeMasks[c.mode];
    curve.setRot(c.sign > 0 ? 1 : 2);
    curve.setDirStartAttr(c.az);
    curve.setStart(new PointType(0.0, 0.0, 0.0));
    const double a = c.az * kCurvePi / 180.0;
    const int group = c.mode < 9 ? c.mode / 3 : c.mode < 11 ? 3 + c.mode - 9 : 5;
    switch (group) {
    case 0: curve.setRadius(c.a); break;
    case 1: curve.setDegreeArc(c.a); break;
    case 2: curve.setDegreeChord(c.a); break;
    case 3: curve.setChord(c.a); break;
    case 4: curve.setLength(c.a); break;
    default: {
        const double cx = c.sign * c.a * std::cos(a), cy = -c.sign * c.a * std::sin(a);
        curve.setCenter(new PointType(cx, cy, 0.0));
        if (c.mode == 11) {
            const double chord = 2 * c.a * std::sin(c.b * kCurvePi / 360.0), ca = a + c.sign * c.b * kCurvePi / 360.0;
            curve.setEnd(new PointType(chord * std::sin(ca), chord * std::cos(ca), 0.0));
        }
        break;
    }
    }
    const int second = c.mode < 9 ? c.mode % 3 : c.mode < 11 ? 0 : c.mode == 11 ? -1 : c.mode - 12;
    if (second == 0)
        curve.setDelta(c.b);
    else if (second == 1)
        curve.setChord(c.b);
    else if (second == 2)
        curve.setLength(c.b);
}

void BM_CalcCurvOverTheFifteenModesVsNumpy(benchmark::State& state)
{
    const std::vector<BenchCurve> curves = MakeCurves();
    std::vector<CurveVL> prepared(static_cast<std::size_t>(kCurves));
    for (long i = 0; i < kCurves; ++i)
        SetUp(prepared[i], curves[i]);
    double best = 1e300, sumR = 0, sumE = 0, sumN = 0;
    long failed = 0;
    for (auto _ : state) {
        sumR = sumE = sumN = 0;
        failed = 0;
        const auto start = std::chrono::steady_clock::now();
        for (CurveVL& c : prepared) {
            if (c.CalcCurv() != 1) {
                ++failed;
                continue;
            }
            sumR += c.getRadius();
            Pnt e;
            c.getEnd()->GetPnt(e, &c);
            sumE += e.x;
            sumN += e.y;
        }
        best = std::min(best, CurveSecondsSince(start));
    }
    const std::string in = std::filesystem::temp_directory_path().string() + "/vl_curvecalc_curves.bin";
    {
        std::ofstream out(in, std::ios::binary);
        for (const BenchCurve& c : curves) {
            const double row[5] = {static_cast<double>(c.mode), c.a, c.b, c.az, c.sign};
            out.write(reinterpret_cast<const char*>(row), sizeof row);
        }
    }
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) + "/bench/curve_numpy.py' '" +
                                in + "'";
    double numpyRate = 0, numpyR = 0, numpyE = 0, numpyN = 0;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf %lf %lf %lf", &numpyRate, &numpyR, &numpyE, &numpyN) != 4)
            numpyRate = 0;
        pclose(pipe);
    }
    state.counters["ours_per_s"] = kCurves / best;
    state.counters["failed"] = static_cast<double>(failed);
    if (!(numpyRate > 0)) {
        state.SkipWithError("numpy's rate could not be measured (python3-numpy missing?)");
        return;
    }
    state.counters["numpy_per_s"] = numpyRate;
    state.counters["vs_numpy"] = (kCurves / best) / numpyRate;
    state.counters["radius_sum_rel_diff"] = std::fabs(sumR - numpyR) / numpyR;
    state.counters["end_sum_diff"] = std::fabs(sumE - numpyE) + std::fabs(sumN - numpyN);
}
BENCHMARK(BM_CalcCurvOverTheFifteenModesVsNumpy)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 alternating lines and curves; the first line turned by one degree
// and the rest re-chained behind it, as the alignment editor does after an
// element editor closes.
void BM_RechainTenThousandElementsAfterTheFirst(benchmark::State& state)
{
    AlignmentVL road;
    road.setStart(new PointType(1000.0, 5000.0, 0.0));
    road.setStaStart(0.0);
    CoordGeomVL* geom = road.GetCoordGeoms()->GetFirst();
    if (!geom) {
        geom = new CoordGeomVL(road.GetCoordGeoms());
        road.GetCoordGeoms()->AddTail(geom);
    }
    CoordGeomType* previous = nullptr;
    for (int i = 0; i < 10000; ++i) {
        CoordGeomType* e = nullptr;
        if (i % 2 == 0) {
            auto* line = new LineVL(geom);
            line->setLength(20.0);
            e = line;
        } else {
            auto* curve = new CurveVL(geom);
            curve->Init();
            curve->setRot(i % 4 == 1 ? 1 : 2);
            curve->setRadius(500.0);
            curve->setLength(15.0);
            e = curve;
        }
        geom->GeomList().push_back(e);
        road.ChainElementAfter(e, previous);
        if (auto* c = dynamic_cast<CurveVL*>(e))
            c->CalcCurv();
        previous = e;
    }
    CoordGeomType* first = geom->GeomList().front();
    double turn = 1.0;
    for (auto _ : state) {
        road.RotateElementsFrom(first, turn, 1, 1);
        turn = -turn;
    }
    state.counters["elements"] = static_cast<double>(geom->GeomList().size());
}
BENCHMARK(BM_RechainTenThousandElementsAfterTheFirst)->Unit(benchmark::kMillisecond)->Iterations(20);

// The program, kept for the whole run.
BenchProgram* g_CurveCalcProgram = nullptr;

CVeltranoApp* CurveCalcRig()
{
    static CVeltranoApp* app = [] {
        g_CurveCalcProgram = StartBenchProgram("/tmp/vl_bench_curvecalc");
        CVeltranoApp* a = g_CurveCalcProgram->app;
        a->m_FirstLoadLanguage = 0;
        a->SetExeDir(L"\\Programs\\Veltrano");
        ::setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        a->GetNDCModel()->Init();
        auto* doc = new CVeltranoDoc;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        context.m_pCurrentDoc = doc;
        auto* frame = new CMainFrame;
        if (!frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr, 0,
                           &context))
            std::abort();
        a->m_pMainWnd = frame;
        frame->InitialUpdateFrame(doc, TRUE);
        vl::ui::test::ProcessEvents();
        return a;
    }();
    return app;
}

// One entry: a new radius applied as the grid hands it over; timed until
// the grid is refilled, the curve redrawn and the window events handled.
void BM_CalculatorEntryToRefilledGridAndCurve(benchmark::State& state)
{
    CVeltranoApp* app = CurveCalcRig();
    app->GetStakeManager()->ShowCurveCalculator();
    vl::ui::test::ProcessEvents();
    CCurveEditor* editor = CCurveEditor::Instance();
    if (!editor || !editor->GetSafeHwnd()) {
        state.SkipWithError("the curve calculator did not open");
        return;
    }
    editor->ApplyEdit(CCurveEditor::ROW_LENGTH, L"80");
    int n = 0;
    for (auto _ : state) {
        const std::wstring text = std::to_wstring(100 + (n++ % 50));
        editor->ApplyEdit(CCurveEditor::ROW_RADIUS, text.c_str());
        vl::ui::test::ProcessEvents();
    }
    state.counters["radius"] = editor->GetWorkingCurve()->getRadius();
    editor->HideModeless();
}
BENCHMARK(BM_CalculatorEntryToRefilledGridAndCurve)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    // The frame and the alignment editor (kept by a static of its own, with
    // the curve calculator in it) end before main returns (BenchMain.h).
    return RunBenchmarksThenEnd(argc, argv, [] {
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
            app->m_pMainWnd->DestroyWindow();
        DestroyAlignEditor();
    });
}
