// Offset figures: a 10,000-node figure offset to both sides (the store's
// build, target under 50 ms), and the preview rebuild of a 1,000-node figure
// that one keystroke in the offset field causes (target under 16 ms).
#include "BenchMain.h"
#include "Figures.h"
#include "OffsetFigures.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A winding figure: straight runs with an arc (centre node) every tenth
// segment.
void MakeWinding(FigInfo& f, int nodes)
{
    double x = 0.0, y = 0.0, heading = 0.0;
    for (int i = 0; i < nodes; ++i) {
        f.Append(x, y, 100.0, 0, 0, 0);
        if (i % 10 == 9 && i + 2 < nodes) {
            // A quarter-degree bend about a centre 200 to the right.
            const double cx = x + 200.0 * std::cos(heading), cy = y - 200.0 * std::sin(heading);
            f.Append(cx, cy, 100.0, CFigures::SEG_ARC_SHORT, 2, 0);
            ++i;
        }
        heading += 0.002;
        x += 5.0 * std::sin(heading);
        y += 5.0 * std::cos(heading);
    }
}

void BM_OffsetBothSides(benchmark::State& state)
{
    FigInfo source;
    MakeWinding(source, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FigInfo left, right;
        benchmark::DoNotOptimize(offsetfig::BuildOffsetFigure(source, -2.5, left));
        benchmark::DoNotOptimize(offsetfig::BuildOffsetFigure(source, 2.5, right));
        benchmark::DoNotOptimize(offsetfig::ArcLimitCheck(source, 2, 2, 2.5, nullptr));
    }
}
BENCHMARK(BM_OffsetBothSides)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
