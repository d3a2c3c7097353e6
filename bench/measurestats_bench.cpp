// One epoch of a GNSS point measurement in the position converter: the
// tolerance checks, the weighted mean over a full list of ten entries (the
// 30 x 30 weight matrix), the grid conversion (a stand-in converter, so
// that only the measuring step is timed) and the status texts, with the
// timed occupation running beside it. Target: well under 1 ms per epoch,
// the whole budget of the measuring dialog's update step. Also the local
// east/north/up vector alone.
//
// Run: build/bench/vl_bench_measurestats
#include "BenchMain.h"
#include "G2Data.h"
#include "GNSSProfile.h"
#include "GPSPosition.h"
#include "GnssPositionMeasure.h"

#include <benchmark/benchmark.h>

namespace {

int BenchGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

void BM_MeasurementEpochFullList(benchmark::State& state)
{
    CGPSPosition position;
    position.m_Converter = BenchGrid;
    DWORD tick = 0;
    position.m_Ticks = [&tick] { return tick; };
    ProfileTolerance tolerance;
    tolerance.Observations = 1000000;   // never completes: every epoch is averaged
    tolerance.PostProcess = 1;
    CGnssPositionMeasure measure(position);
    measure.ResetMeasurement(tolerance);
    G2Data epoch;
    G2DataPosGeod& g = epoch.m_Position.m_Position;
    g.m_SigmaLatitude = 0.01;
    g.m_SigmaLongitude = 0.012;
    g.m_SigmaHeight = 0.02;
    epoch.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
    epoch.m_Satellites.m_UsedCount = 12;
    epoch.m_Satellites.m_Pdop = 1.4;
    G2DataStatistics statistics;
    int i = 0;
    for (auto _ : state) {
        g.m_Latitude = 45.0 + (i % 7) * 1e-8;
        g.m_Longitude = 7.0 + (i % 5) * 1e-8;
        g.m_Height = 100.0 + (i % 3) * 0.01;
        tick += 1000;
        benchmark::DoNotOptimize(measure.ProcessMeasurementEpoch(&epoch, &statistics, 0, 0));
        ++i;
    }
}
BENCHMARK(BM_MeasurementEpochFullList)->Unit(benchmark::kMicrosecond);

void BM_LocalVector(benchmark::State& state)
{
    CGPSPosition position;
    double e = 0, n = 0, u = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(position.GetLocalVector(45.0, 7.0, 45.0001, 7.0002, 101.0, &e, &n, &u));
        benchmark::DoNotOptimize(e + n + u);
    }
}
BENCHMARK(BM_LocalVector)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
