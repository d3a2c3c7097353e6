// GNSS reply routines: field splitting and checksum of 1 million recorded
// sentences beside gpsd's gpsdecode reading the same file (both on one core),
// the time-dependent Helmert transformation of 1 million points beside PROJ's
// helmert (proj_trans_generic), the NovAtel CRC-32, and the copy of a
// receiver state with 60 satellites.
//
//   build/bench/vl_bench_gnss
//
// gpsdecode (Debian gpsd-clients, installed by scripts/setup) is skipped with
// a message when missing. Its input file is written under $TMPDIR (default
// /tmp) and removed at the end.
#include "BenchMain.h"
#include "BenchGpsdecode.h"
#include "G2Base.h"
#include "G2Data.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSentences = 1000000;
constexpr int kPoints = 1000000;

// The sentences of the recorded GPS+GLONASS capture (GGA, GSA, GSV, RMC,
// ZDA), repeated to a million.
const std::vector<std::string>& Sentences()
{
    static const std::vector<std::string> sentences = [] {
        std::ifstream in(VL_SOURCE_DIR_PATH "/testdata/gnss/bu353-glonass.log");
        std::vector<std::string> recorded;
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] == '$')
                recorded.push_back(line);
        std::vector<std::string> all;
        all.reserve(kSentences);
        while (!recorded.empty() && all.size() < static_cast<std::size_t>(kSentences))
            all.push_back(recorded[all.size() % recorded.size()]);
        return all;
    }();
    return sentences;
}

// The recorded sentences as a file for gpsdecode, under $TMPDIR (or /tmp);
// the file (48 MB) goes when the benchmark ends.
class SentenceFileOnDisk {
public:
    SentenceFileOnDisk()
    {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vl_bench_gnss_" + std::to_string(getpid()) + ".nmea";
        std::ofstream out(path, std::ios::binary);
        for (const std::string& s : Sentences())
            out << s << "\r\n";
    }
    ~SentenceFileOnDisk() { std::remove(path.c_str()); }
    SentenceFileOnDisk(const SentenceFileOnDisk&) = delete;
    SentenceFileOnDisk& operator=(const SentenceFileOnDisk&) = delete;
    std::string path;
};

std::string SentenceFile()
{
    static const SentenceFileOnDisk file;
    return file.path;
}

// Checksum, then every field of every sentence, as a driver's parser reads
// them (the frame arrives as bytes and is widened first).
void BM_FieldsAndChecksum(benchmark::State& state)
{
    const std::vector<std::string>& sentences = Sentences();
    CString text;
    CString field;
    for (auto _ : state) {
        long long fields = 0;
        int passed = 0;
        for (const std::string& s : sentences) {
            passed += G2Base::VerifyChecksum(reinterpret_cast<const BYTE*>(s.data()), static_cast<int>(s.size()));
            text = CString(CStringA(s.c_str()));
            const int count = G2Base::CountFields(text);
            for (int n = 1; n <= count; ++n)
                fields += G2Base::GetField(text, n, field);
        }
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(passed);
    }
    state.counters["sentences/s"] =
        benchmark::Counter(static_cast<double>(sentences.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FieldsAndChecksum)->Unit(benchmark::kMillisecond)->Iterations(3);

// gpsdecode reading the same file, pinned to one core.
void BM_Gpsdecode(benchmark::State& state)
{
    if (!TimeGpsdecode(state, SentenceFile()))
        return;
    state.counters["sentences/s"] =
        benchmark::Counter(static_cast<double>(kSentences), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Gpsdecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

struct Helmert {
    double t[3] = {0.5, -0.3, 0.2};
    double dt[3] = {0.01, -0.02, 0.005};
    double r[3] = {0.01, -0.02, 0.015};      // arc-seconds
    double dr[3] = {0.001, -0.0005, 0.002};  // arc-seconds a year
    double ppm = 1.5;
    double dppm = 0.1;
    double referenceEpoch = 2010.0;
    double epoch = 2020.5;
};

std::vector<double> PointsX()
{
    std::vector<double> x(kPoints);
    for (int i = 0; i < kPoints; ++i)
        x[i] = 4027894.006 + (i % 1000) * 13.7;
    return x;
}

void BM_HelmertWithRates(benchmark::State& state)
{
    const Helmert h;
    const double arcsec = 3.14159265358979323846 / (180.0 * 3600.0);
    std::vector<double> x = PointsX();
    std::vector<double> y(kPoints, 307045.600);
    std::vector<double> z(kPoints, 4919474.910);
    for (auto _ : state) {
        for (int i = 0; i < kPoints; ++i)
            G2Base::ApplyHelmertWithRates(h.referenceEpoch, h.t[0], h.t[1], h.t[2], h.dt[0], h.dt[1], h.dt[2],
                                          h.r[0] * arcsec, h.r[1] * arcsec, h.r[2] * arcsec, h.dr[0] * arcsec,
                                          h.dr[1] * arcsec, h.dr[2] * arcsec, h.ppm * 1e-6, h.dppm * 1e-6, 0, h.epoch,
                                          x[i], y[i], z[i]);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HelmertWithRates)->Unit(benchmark::kMillisecond);

void BM_ProjHelmert(benchmark::State& state)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* helmert = proj_create(context,
                              "+proj=helmert +convention=coordinate_frame +x=0.5 +y=-0.3 +z=0.2 +dx=0.01 +dy=-0.02 "
                              "+dz=0.005 +rx=0.01 +ry=-0.02 +rz=0.015 +drx=0.001 +dry=-0.0005 +drz=0.002 +s=1.5 "
                              "+ds=0.1 +t_epoch=2010.0");
    if (!helmert) {
        state.SkipWithError("PROJ could not make the Helmert transformation");
        proj_context_destroy(context);
        return;
    }
    std::vector<double> x = PointsX();
    std::vector<double> y(kPoints, 307045.600);
    std::vector<double> z(kPoints, 4919474.910);
    std::vector<double> t(kPoints, 2020.5);
    for (auto _ : state) {
        proj_trans_generic(helmert, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(), sizeof(double), kPoints,
                           z.data(), sizeof(double), kPoints, t.data(), sizeof(double), kPoints);
        benchmark::DoNotOptimize(x.data());
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(kPoints), benchmark::Counter::kIsIterationInvariantRate);
    proj_destroy(helmert);
    proj_context_destroy(context);
}
BENCHMARK(BM_ProjHelmert)->Unit(benchmark::kMillisecond);

void BM_Crc32(benchmark::State& state)
{
    std::vector<BYTE> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 31 + 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(G2Base::Crc32(static_cast<int>(bytes.size()), bytes.data()));
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(bytes.size()));
}
BENCHMARK(BM_Crc32);

// The copy into the snapshot under the data mutex, twice per fix.
void BM_CopyWith60Satellites(benchmark::State& state)
{
    G2Data source;
    for (int i = 0; i < 60; ++i) {
        G2DataSatellite s;
        s.m_Number = i % 32 + 1;
        s.m_System = i < 32 ? G2_SYSTEM_GPS : G2_SYSTEM_GLONASS;
        s.m_Elevation = i;
        s.m_Signal[0] = 40.0;
        s.m_Used = i % 2;
        source.m_Satellites.AddOrUpdate(s, 0);
    }
    source.m_Position.m_SolutionType = G2_SOLUTION_FIXED;
    source.m_Correction.m_StationId = L"REF1";
    source.m_Correction.m_Format = L"RTCM3";
    G2Data snapshot;
    for (auto _ : state) {
        snapshot.CopyFrom(source);
        benchmark::DoNotOptimize(&snapshot);
    }
}
BENCHMARK(BM_CopyWith60Satellites)->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
