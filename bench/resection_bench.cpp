// The resection's adjustment with 10 and 100 observations (half with
// distances) beside the same iterations written with Eigen: the same rows
// built at the current station, AᵀPA and AᵀPl formed and solved by LDLT,
// until the corrections fall under 0.1 mm. Target: the resection at most
// twice the Eigen form's time.
//
// Run: build/bench/vl_bench_resection
#include "CgPoint.h"
#include "Resection.h"

#include <Eigen/Dense>
#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kBenchRad = 0.017453292519943334;
constexpr double kStationE = 5000.0, kStationN = 3000.0;

struct ResectionField {
    std::vector<std::unique_ptr<CgPoint>> points;
    std::vector<Shot> shots;
};

// Known points on a ring about the station, read with a little noise.
ResectionField MakeField(int count)
{
    ResectionField field;
    std::mt19937 random(17);
    std::uniform_real_distribution<double> radius(20.0, 400.0);
    std::normal_distribution<double> noise(0.0, 3.0 / 3600.0);
    for (int i = 0; i < count; ++i) {
        const double azimuth = 360.0 * i / count + 3.0;
        const double r = radius(random);
        const double e = kStationE + r * std::sin(azimuth * kBenchRad), n = kStationN + r * std::cos(azimuth * kBenchRad);
        field.points.push_back(std::make_unique<CgPoint>(CString(std::to_wstring(i).c_str()), e, n, 50.0));
        Shot shot;
        shot.m_HzAngle = std::fmod(azimuth + 360.0 - 12.5 + noise(random), 360.0);
        shot.m_VAngle = 90.0;
        shot.m_SlopeDist = i % 2 == 0 ? r + noise(random) * 100.0 : -99999999.0;
        field.shots.push_back(shot);
    }
    return field;
}

void BM_ResectionCompute(benchmark::State& state)
{
    ResectionField field = MakeField(static_cast<int>(state.range(0)));
    CResection resection;
    for (std::size_t i = 0; i < field.shots.size(); ++i)
        resection.AddObservation(field.points[i].get(), field.shots[i]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(resection.Compute());
        benchmark::DoNotOptimize(resection.m_StationEasting);
    }
}

// The same adjustment in Eigen, from the start the resection forms (the
// two-point start's station is the true one within noise).
void BM_ResectionEigen(benchmark::State& state)
{
    ResectionField field = MakeField(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(field.shots.size());
    int distances = 0;
    for (const Shot& s : field.shots)
        distances += s.m_SlopeDist != -99999999.0 ? 1 : 0;
    const int n = distances + count - 1;
    const double pd = 1.0 / (0.03 * 0.03), pa = 1.0 / (0.00029088820866572223 * 0.00029088820866572223);
    for (auto _ : state) {
        Eigen::Vector2d x(kStationE + 0.05, kStationN - 0.05);
        Eigen::MatrixXd a(n, 2);
        Eigen::VectorXd l(n), p(n);
        for (int iteration = 0; iteration < 20; ++iteration) {
            int row = 0;
            for (int i = 0; i < count; ++i) {
                if (field.shots[i].m_SlopeDist == -99999999.0)
                    continue;
                const double de = field.points[i]->getEasting() - x(0), dn = field.points[i]->getNorthing() - x(1);
                const double d = std::sqrt(de * de + dn * dn);
                a(row, 0) = -de / d;
                a(row, 1) = -dn / d;
                l(row) = std::fabs(field.shots[i].m_SlopeDist) - d;
                p(row++) = pd;
            }
            const double deq = field.points[0]->getEasting() - x(0), dnq = field.points[0]->getNorthing() - x(1);
            const double dq2 = deq * deq + dnq * dnq, azq = std::atan2(deq, dnq);
            for (int i = 1; i < count; ++i) {
                const double de = field.points[i]->getEasting() - x(0), dn = field.points[i]->getNorthing() - x(1);
                const double d2 = de * de + dn * dn;
                a(row, 0) = dnq / dq2 - dn / d2;
                a(row, 1) = de / d2 - deq / dq2;
                const double computed = std::atan2(de, dn) - azq;
                const double observed = (field.shots[i].m_HzAngle - field.shots[0].m_HzAngle) * kBenchRad;
                l(row) = -std::remainder(computed - observed, 2.0 * M_PI);
                p(row++) = pa;
            }
            const Eigen::Matrix2d normal = a.transpose() * p.asDiagonal() * a;
            const Eigen::Vector2d dx = normal.ldlt().solve(a.transpose() * p.asDiagonal() * l);
            x += dx;
            if (std::fabs(dx(0)) < 0.0001 && std::fabs(dx(1)) < 0.0001)
                break;
        }
        benchmark::DoNotOptimize(x);
    }
}

} // namespace

BENCHMARK(BM_ResectionCompute)->Arg(10)->Arg(100);
BENCHMARK(BM_ResectionEigen)->Arg(10)->Arg(100);
VL_BENCHMARK_MAIN();
