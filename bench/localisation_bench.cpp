// The localisation's hot paths beside reference implementations:
// - the similarity solve on 1,000 pairs, free and fixed scale, beside
//   Eigen::umeyama on the same pairs (target: no slower);
// - GeodeticToGrid with the Helmert method beside PROJ's pipeline cart,
//   helmert (with rates), inverse cart, UTM through proj_trans_generic
//   (target: at least half PROJ's rate);
// - TransformGrid with the similarity and the scale step beside the same
//   affine arithmetic in a bare loop (target: at least half its rate);
// - ProcessMeasurementEpoch with nine entries in the averaging list beside
//   an Eigen weighted solve of the same nine epochs, local vectors included
//   (target: at least half its rate);
// - the GNSS control-point list page with 200 pairs (the solve, each pair's
//   conversion and residuals) beside Eigen::umeyama and proj_trans_generic
//   over the same positions (target: at most twice their time).
//
// Run: build/bench/vl_bench_localisation. Works in "vl_bench_localisation"
// under $TMPDIR, removed at the end.
#include "DevicePath.h"
#include "G2Data.h"
#include "GNSSProfile.h"
#include "GPSPosition.h"
#include "GnssPositionMeasure.h"
#include "Transform.h"
#include "TransformControlRows.h"
#include "VLBaseApp.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const int kPairs = 1000;
const int kPoints = 100000;

std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp ? tmp : "/tmp") + "/vl_bench_localisation";
}

// The application the converter's chain asks for the localisation.
class LocBenchApp : public CVLBaseApp {
public:
    // Settings put on m_Transform reach GeodeticToGrid through this call, without being handed to
    // the converter. Benchmarks that change them must put the defaults back.
    CTransform* GetTransform() override { return &m_Transform; }
    CTransform m_Transform;
};

struct Setup {
    Setup()
    {
        // Leftovers of a run that was cut short must go first, since copy_file below throws when
        // its target exists.
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder() + "/mapping");
        // The device root has to point at the folder before a benchmark calls
        // OpenCoordSysDictionaries, which is why those benchmarks call Ready() first.
        vl::path::SetDeviceRoot(Folder());
        for (const char* name : {"Map3_Systems", "Map3_Datums", "Map3_Ellipsoids"})
            std::filesystem::copy_file(std::string(VL_BENCH_MAPPING) + "/" + name, Folder() + "/mapping/" + name);
    }
    ~Setup() { std::filesystem::remove_all(Folder()); }
    LocBenchApp app;
};

// Built at the first call, so a run filtered down to the solve benchmarks copies no dictionaries.
// The one application then serves the remaining benchmarks, and the folder is removed when the
// static is destroyed after main.
Setup& Ready()
{
    static Setup setup;
    return setup;
}

// 1,000 grid pairs: turned by 30 degrees, scaled, shifted and with 5 mm noise.
CTransControl Pairs()
{
    // The fixed seed gives Solve and Umeyama the same pairs, although each builds its own list.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> spread(-2000.0, 2000.0), noise(-0.005, 0.005);
    // The angle is negative, so the turn is clockwise: c is 0.8660 and s is -0.5. The centre
    // (500000, 4000000) goes to about (2434256.00, 3216423.03) before noise: the turned X is
    // 2433012.70, times 1.0001 is 2433256.00, plus 1000.
    const double c = std::cos(-30.0 * 3.14159265358979323846 / 180.0), s = std::sin(-30.0 * 3.14159265358979323846 / 180.0);
    CTransControl list;
    for (int i = 0; i < kPairs; ++i) {
        CCtrlPnt p;
        p.Source_X = 500000.0 + spread(random);
        p.Source_Y = 4000000.0 + spread(random);
        p.Local_X = 1.0001 * (c * p.Source_X - s * p.Source_Y) + 1000.0 + noise(random);
        p.Local_Y = 1.0001 * (s * p.Source_X + c * p.Source_Y) + 2000.0 + noise(random);
        list.AddCopy(&p, CCtrlPnt::KIND_GRID);
    }
    return list;
}

void Solve(benchmark::State& state, int freeScale)
{
    const CTransControl list = Pairs();
    CTransSimilarity s;
    // 1 lets the solve estimate the scale, 0 holds it fixed. It has to match the scaling flag of
    // the Umeyama run it is compared with.
    s.CalculateScale = freeScale;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Solve(&list));
        benchmark::DoNotOptimize(s.Rotation);
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void Umeyama(benchmark::State& state, bool scaling)
{
    const CTransControl list = Pairs();
    for (auto _ : state) {
        // The pairs are read from the list as the solve reads them.
        Eigen::Matrix2Xd src(2, kPairs), dst(2, kPairs);
        // Filling the matrices is part of the measured time, because Solve also walks the list
        // inside its timed loop.
        for (int i = 0; i < kPairs; ++i) {
            const CCtrlPnt* p = list.GetAt(i);
            src.col(i) << p->Source_X, p->Source_Y;
            dst.col(i) << p->Local_X, p->Local_Y;
        }
        // The result is a 3 x 3 homogeneous matrix. Without scaling it holds rotation and shift
        // alone, the counterpart of the fixed-scale solve.
        const Eigen::Matrix3d t = Eigen::umeyama(src, dst, scaling);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_SolveFreeScale(benchmark::State& state) { Solve(state, 1); }
void BM_UmeyamaWithScaling(benchmark::State& state) { Umeyama(state, true); }
void BM_SolveFixedScale(benchmark::State& state) { Solve(state, 0); }
void BM_UmeyamaWithoutScaling(benchmark::State& state) { Umeyama(state, false); }
BENCHMARK(BM_SolveFreeScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UmeyamaWithScaling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolveFixedScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UmeyamaWithoutScaling)->Unit(benchmark::kMicrosecond);

// The Helmert values of both runs (m, degrees and arc seconds, scale
// difference and ppm), reference epoch 2010, applied now.
const double kTx = 0.5, kTy = -0.3, kTz = 0.8, kRxSec = 0.02, kRySec = -0.015, kRzSec = 0.03, kPpm = 1.5;
const double kRate = 0.01;

void BM_GeodeticToGridHelmert(benchmark::State& state)
{
    Setup& setup = Ready();
    CGPSPosition chain;
    if (chain.OpenCoordSysDictionaries(0) != 1 || !chain.SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr)) {
        state.SkipWithError("the dictionaries did not open");
        return;
    }
    CTransform::Settings s;
    s.Method = CTransform::METHOD_HELMERT;
    s.Helmert.Tx = kTx, s.Helmert.Ty = kTy, s.Helmert.Tz = kTz;
    // The settings take degrees, whereas PROJ's rx, ry and rz are arc seconds: 0.02 seconds become
    // about 5.56e-6 degrees here.
    s.Helmert.Rx = kRxSec / 3600.0, s.Helmert.Ry = kRySec / 3600.0, s.Helmert.Rz = kRzSec / 3600.0;
    // A difference from one, not a factor: 1.5 ppm is stored as 0.0000015.
    s.Helmert.Scale = kPpm * 1e-6;
    s.Helmert.RateTx = s.Helmert.RateTy = s.Helmert.RateTz = kRate;
    s.Helmert.ReferenceEpoch = 2010.0;
    setup.app.m_Transform.SetSettings(s);
    int64_t failed = 0;
    for (auto _ : state) {
        double n = 0, e = 0, z = 0;
        // The points form a grid of 1,000 latitudes by 100 longitudes, 0.001 degree apart. Point
        // 12,345 is at latitude 33.345 and longitude -116.988. BM_ProjHelmertPipeline uses the
        // same formula, and the two must stay alike for the rates to compare.
        for (int i = 0; i < kPoints; ++i)
            failed += chain.GeodeticToGrid(33.0 + (i % 1000) * 1e-3, -117.0 + (i / 1000) * 1e-3, 100.0, &n, &e, &z) !=
                      CGPSPosition::CONVERTED;
        benchmark::DoNotOptimize(z);
    }
    // The application outlives this benchmark, so a Helmert step left on it would also apply to
    // conversions in the benchmarks that follow.
    setup.app.m_Transform.SetSettings(CTransform::Settings());
    // One unconverted point voids the run, since the rate below counts kPoints conversions an
    // iteration.
    if (failed != 0)
        state.SkipWithError("some points did not convert");
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GeodeticToGridHelmert)->Unit(benchmark::kMillisecond);

void BM_ProjHelmertPipeline(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    // The steps swap latitude and longitude, turn degrees into radians, go to geocentric
    // coordinates, apply the Helmert step, come back and project to UTM zone 11. The numbers are
    // typed into the text, so a change to kTx, kRxSec, kPpm or kRate must be repeated here. PROJ
    // takes the rotations in arc seconds and the scale in ppm, and the convention fixes the sign
    // of the rotations.
    const std::string pipeline =
        "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        "+step +proj=cart +ellps=WGS84 +step +proj=helmert +x=0.5 +y=-0.3 +z=0.8 +rx=0.02 +ry=-0.015 +rz=0.03 "
        "+s=1.5 +dx=0.01 +dy=0.01 +dz=0.01 +t_epoch=2010 +convention=coordinate_frame "
        "+step +inv +proj=cart +ellps=WGS84 +step +proj=utm +zone=11 +ellps=GRS80";
    PJ* transform = proj_create(context, pipeline.c_str());
    if (!transform) {
        state.SkipWithError("PROJ could not make the pipeline");
        return;
    }
    std::vector<double> x(kPoints), y(kPoints), z(kPoints), t(kPoints);
    for (auto _ : state) {
        // proj_trans_generic writes its results over its input, so the arrays are filled anew each
        // pass. Otherwise the second pass would read grid metres as degrees.
        for (int i = 0; i < kPoints; ++i) {
            x[i] = 33.0 + (i % 1000) * 1e-3;
            y[i] = -117.0 + (i / 1000) * 1e-3;
            z[i] = 100.0;
            // The fourth coordinate is the epoch in years. At 2024.5 the rates have run for 14.5
            // years since 2010, which adds 0.145 m to each shift: x goes from 0.5 to 0.645.
            t[i] = 2024.5;
        }
        proj_trans_generic(transform, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double), kPoints,
                           z.data(), sizeof(double), kPoints, t.data(), sizeof(double), kPoints);
        benchmark::DoNotOptimize(z.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    // The transformation belongs to the context, so it is destroyed before it.
    proj_destroy(transform);
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjHelmertPipeline)->Unit(benchmark::kMillisecond);

// Similarity (30 degrees, scale 1.0001) with a combined factor of 0.9996.
CTransform::Settings GridSettings()
{
    CTransform::Settings s;
    s.Method = CTransform::METHOD_SIMILARITY;
    // The shift is counted from this origin: the origin itself lands on (TransX, TransY), here
    // (1000, 2000), not on its old coordinates plus the shift.
    s.Similarity.OriginX = 500000.0, s.Similarity.OriginY = 4000000.0;
    s.Similarity.TransX = 1000.0, s.Similarity.TransY = 2000.0, s.Similarity.TransZ = 1.5;
    s.Similarity.Rotation = 30.0, s.Similarity.Scale = 1.0001;
    s.Scale.ScaleGrid = 0.9996;
    return s;
}

void BM_TransformGridSimilarity(benchmark::State& state)
{
    Ready();
    // A transform of its own, not the application's, so there are no settings to put back
    // afterwards.
    CTransform transform;
    transform.SetSettings(GridSettings());
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            double x = 500000.0 + i, y = 4000000.0 - i, z = 10.0;
            transform.TransformGrid(x, y, z);
            // Summing the three results keeps the compiler from dropping the calls. The bare loop
            // carries the same sum, so both pay for it.
            sum += x + y + z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TransformGridSimilarity)->Unit(benchmark::kMillisecond);

void BM_AffineBareLoop(benchmark::State& state)
{
    const CTransform::Settings s = GridSettings();
    const CTransSimilarity& m = s.Similarity;
    // One factor for the horizontal axes: 1.0001 times 0.9996 is 0.99969996, times ScaleElev,
    // which GridSettings leaves at its default. Height is not scaled.
    const double k = m.Scale * s.Scale.ScaleGrid * s.Scale.ScaleElev;
    // A positive Rotation turns clockwise while the formula below turns counterclockwise, hence
    // the minus sign.
    const double theta = -m.Rotation * 3.14159265358979323846 / 180.0;
    const double c = std::cos(theta), sn = std::sin(theta);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            double x = 500000.0 + i, y = 4000000.0 - i, z = 10.0;
            // The offsets are taken before x and y are overwritten, because the height line still
            // needs them unscaled and unturned. For i = 100 they are 100 and -100, which turn into
            // 36.60 and -136.60 before the factor k. For i = 0 they are zero, and the point lands
            // on (1000, 2000, 11.5).
            const double dx = x - m.OriginX, dy = y - m.OriginY;
            x = k * (dx * c - dy * sn) + m.TransX;
            y = k * (dy * c + dx * sn) + m.TransY;
            // The slopes stay at their defaults in GridSettings. Their terms remain so that the
            // loop does the full arithmetic.
            z = z + m.TransZ + m.SlopeX * dx + m.SlopeY * dy;
            sum += x + y + z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_AffineBareLoop)->Unit(benchmark::kMillisecond);

// Nine epochs around 45 N 7 E within a few centimetres.
void Epoch(int i, G2Data& d)
{
    G2DataPosition& p = d.m_Position;
    // The different periods (3, 5 and 4) spread the epochs without random numbers: 1e-7 degree of
    // latitude is about 1.1 cm. Epoch 8 gets latitude steps of 2, longitude steps of 3 and height
    // 100.00. Both nine-epoch benchmarks take their data from here.
    p.m_Position.m_Latitude = 45.0 + (i % 3) * 1e-7;
    p.m_Position.m_Longitude = 7.0 + (i % 5) * 1e-7;
    p.m_Position.m_Height = 100.0 + (i % 4) * 0.01;
    p.m_Position.m_SigmaLatitude = 0.01 + 0.001 * (i % 2);
    p.m_Position.m_SigmaLongitude = 0.012;
    p.m_Position.m_SigmaHeight = 0.02;
    p.m_SolutionType = 1024;
    d.m_Satellites.m_UsedCount = 12;
    d.m_Satellites.m_Pdop = 1.2;
    d.m_Correction.m_Age = 1.0;
}

void BM_ProcessMeasurementEpochNine(benchmark::State& state)
{
    Ready();
    CGPSPosition chain;
    if (chain.OpenCoordSysDictionaries(0) != 1 || !chain.SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr)) {
        state.SkipWithError("the dictionaries did not open");
        return;
    }
    ProfileTolerance t;
    t.Observations = 1 << 30;   // never complete: the list stays at nine entries
    t.Solution = 8;
    t.SVComputed = 4;
    CGnssPositionMeasure measure(chain);
    measure.ResetMeasurement(t);
    auto d = std::make_unique<G2Data>();
    // Eight epochs go in before the clock starts, so the first timed one is the ninth.
    for (int i = 0; i < 8; ++i) {
        Epoch(i, *d);
        measure.ProcessMeasurementEpoch(d.get(), nullptr, 0, 0);
    }
    // Each further epoch meets a full list: two entries make way for the mean.
    Epoch(8, *d);
    for (auto _ : state)
        benchmark::DoNotOptimize(measure.ProcessMeasurementEpoch(d.get(), nullptr, 0, 0));
    // Every epoch must have been averaged (a refusal would be fast for nothing).
    G2DataStatistics statistics;
    // No epoch is passed here: the call just fills the statistics for the check below.
    measure.ProcessMeasurementEpoch(nullptr, &statistics, 0, 0);
    // The eight epochs from before the loop plus one for each iteration: after 1,000 iterations
    // the count must be at least 1,008. On a shortfall the measurement's own text becomes the
    // error message.
    if (statistics.m_EpochCount < 8 + state.iterations())
        state.SkipWithError(CStringA(statistics.m_RealTimeText).GetString());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessMeasurementEpochNine)->Unit(benchmark::kMicrosecond);

void BM_EigenWeightedSolveNine(benchmark::State& state)
{
    // No coordinate system is set, since the chain is used here for local vectors and offsets, not
    // for grid conversion.
    CGPSPosition chain;
    std::vector<std::unique_ptr<G2Data>> epochs;
    for (int i = 0; i < 9; ++i) {
        epochs.push_back(std::make_unique<G2Data>());
        Epoch(i, *epochs.back());
    }
    for (auto _ : state) {
        // The last epoch is the base of the local vectors, so the horizontal unknowns stay within
        // centimetres. Its height is passed neither to GetLocalVector nor to OffsetGeodetic.
        const G2DataPosGeod& base = epochs.back()->m_Position.m_Position;
        Eigen::Matrix<double, 27, 3> a = Eigen::Matrix<double, 27, 3>::Zero();
        Eigen::Matrix<double, 27, 1> l, w;
        for (int i = 0; i < 9; ++i) {
            const G2DataPosGeod& g = epochs[static_cast<size_t>(i)]->m_Position.m_Position;
            double east = 0, north = 0, up = 0;
            chain.GetLocalVector(base.m_Latitude, base.m_Longitude, g.m_Latitude, g.m_Longitude, g.m_Height, &east,
                                 &north, &up);
            // Each epoch observes north, east and up directly, so its rows are an identity block.
            // The solution is therefore the weighted mean of each component.
            a.block<3, 3>(3 * i, 0).setIdentity();
            // The order north, east, up must match the sigmas below: latitude, longitude, height.
            // GetLocalVector returns east first, so the two are exchanged here.
            l.segment<3>(3 * i) << north, east, up;
            // Weights are one over the variance: a sigma of 0.010 gives 10,000, and the 0.011 of
            // the odd epochs about 8,264.
            w.segment<3>(3 * i) << 1.0 / (g.m_SigmaLatitude * g.m_SigmaLatitude),
                1.0 / (g.m_SigmaLongitude * g.m_SigmaLongitude), 1.0 / (g.m_SigmaHeight * g.m_SigmaHeight);
        }
        const Eigen::Matrix3d n = a.transpose() * w.asDiagonal() * a;
        const Eigen::Vector3d x = n.ldlt().solve(a.transpose() * w.asDiagonal() * l);
        const Eigen::Matrix<double, 27, 1> v = l - a * x;
        // The divisor is the nine epochs less one. The sum runs over the residuals of all three
        // components together.
        const double s0 = v.dot(w.asDiagonal() * v) / 8.0;
        double lat = 0, lon = 0, h = 0;
        // The offset is wanted east first, so x(1) comes before x(0).
        chain.OffsetGeodetic(base.m_Latitude, base.m_Longitude, x(1), x(0), x(2), &lat, &lon, &h);
        benchmark::DoNotOptimize(s0);
        benchmark::DoNotOptimize(lat);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EigenWeightedSolveNine)->Unit(benchmark::kMicrosecond);

// The GNSS control-point list page with 200 pairs: the solve and each
// pair's conversion to the grid with its residuals, beside Eigen's umeyama
// and one proj_trans_generic over the same 200 positions (target: at most
// twice their time).
const int kListPairs = 200;

CTransControl GeodeticPairs(CGPSPosition& chain)
{
    CTransControl list;
    for (int i = 0; i < kListPairs; ++i) {
        CCtrlPnt p;
        // Latitude goes into Y and longitude into X, the reverse of the argument order of
        // GeodeticToGrid. The pairs form a grid of 20 by 10: pair 25 is at latitude 33.005 and
        // longitude -116.999.
        p.Source_Y = 33.0 + (i % 20) * 1e-3;      // latitude
        p.Source_X = -117.0 + (i / 20) * 1e-3;    // longitude
        p.Source_Z = 100.0;
        double n = 0, e = 0, z = 0;
        // The conversion passes through the application's localisation, so the list has to be made
        // while that is at its defaults.
        chain.GeodeticToGrid(p.Source_Y, p.Source_X, p.Source_Z, &n, &e, &z);
        // The local points: the grid turned by 1 degree about the first
        // pair and shifted, with a few millimetres of noise.
        const double c = std::cos(1.0 * 3.14159265358979323846 / 180.0),
                     s = std::sin(1.0 * 3.14159265358979323846 / 180.0);
        // The noise, up to 6 mm here and 4 mm in Y, follows the pair's index. It repeats from run
        // to run and keeps the fit from being exact.
        p.Local_X = c * (e - 500000.0) - s * (n - 3650000.0) + 1000.0 + (i % 7) * 0.001;
        p.Local_Y = s * (e - 500000.0) + c * (n - 3650000.0) + 2000.0 - (i % 5) * 0.001;
        p.Local_Z = z + 0.5;
        list.AddCopy(&p, CCtrlPnt::KIND_GEODETIC);
    }
    return list;
}

void BM_ControlListPageTwoHundred(benchmark::State& state)
{
    Setup& setup = Ready();
    CGPSPosition chain;
    if (chain.OpenCoordSysDictionaries(0) != 1 || !chain.SetCoordinateSystem(L"UTM83-11", 0, L"", nullptr)) {
        state.SkipWithError("the dictionaries did not open");
        return;
    }
    // Made before SetSettings below puts the similarity on the application, which would otherwise
    // take part in making the local points.
    const CTransControl list = GeodeticPairs(chain);
    CTransform::Settings s;
    s.Method = CTransform::METHOD_SIMILARITY;
    s.Similarity.Calculate = 1;
    // The scale is estimated too, as in the umeyama call with scaling in
    // BM_UmeyamaAndProjTwoHundred.
    s.Similarity.CalculateScale = 1;
    setup.app.m_Transform.SetSettings(s);
    CTransSimilarity similarity = s.Similarity;
    CTransHelmert helmert;
    size_t withResiduals = 0;
    for (auto _ : state) {
        const std::vector<CTransformControlRow> rows =
            SolveAndComputeControlRows(setup.app.m_Transform, similarity, helmert, list, &chain);
        // Counted afresh each pass, so the check after the loop looks at the last pass and not at
        // a running total.
        withResiduals = 0;
        for (const CTransformControlRow& row : rows)
            withResiduals += row.haveResiduals ? 1 : 0;
        benchmark::DoNotOptimize(rows.data());
    }
    // Puts the shared application back to its defaults for whatever benchmark runs next.
    setup.app.m_Transform.SetSettings(CTransform::Settings());
    // A pair without residuals would mean less work than the comparison assumes, so the run then
    // counts as an error.
    if (withResiduals != static_cast<size_t>(kListPairs))
        state.SkipWithError("some pairs have no residuals");
    state.SetItemsProcessed(state.iterations() * kListPairs);
}
BENCHMARK(BM_ControlListPageTwoHundred)->Unit(benchmark::kMicrosecond);

void BM_UmeyamaAndProjTwoHundred(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    // The same axis swap and unit change as in the Helmert pipeline, then UTM alone, as the list
    // page is timed without a datum step.
    PJ* utm = proj_create(context, "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert "
                                   "+xy_in=deg +xy_out=rad +step +proj=utm +zone=11 +ellps=GRS80");
    if (!utm) {
        state.SkipWithError("PROJ could not make the projection");
        return;
    }
    std::vector<double> x(kListPairs), y(kListPairs), z(kListPairs);
    Eigen::Matrix2Xd local(2, kListPairs);
    // These targets lie on a straight line and do not match the grid points, so the fit is poor.
    // The matrix is used for its timing, not for its values.
    for (int i = 0; i < kListPairs; ++i)
        local.col(i) << 1000.0 + i, 2000.0 - i;
    for (auto _ : state) {
        // Refilled each pass because the projection overwrites x, y and z in place.
        for (int i = 0; i < kListPairs; ++i) {
            x[i] = 33.0 + (i % 20) * 1e-3;
            y[i] = -117.0 + (i / 20) * 1e-3;
            z[i] = 100.0;
        }
        // The null pointer with zero stride and count leaves out the time coordinate, which this
        // pipeline has no use for.
        proj_trans_generic(utm, PJ_FWD, x.data(), sizeof(double), kListPairs, y.data(), sizeof(double), kListPairs,
                           z.data(), sizeof(double), kListPairs, nullptr, 0, 0);
        // After the projection x holds the easting and y the northing.
        Eigen::Matrix2Xd grid(2, kListPairs);
        for (int i = 0; i < kListPairs; ++i)
            grid.col(i) << x[i], y[i];
        const Eigen::Matrix3d t = Eigen::umeyama(grid, local, true);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetItemsProcessed(state.iterations() * kListPairs);
    proj_destroy(utm);
    proj_context_destroy(context);
}
BENCHMARK(BM_UmeyamaAndProjTwoHundred)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
