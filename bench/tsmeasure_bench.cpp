// The driver's measuring side:
// - a full GeoCOM measurement (EDM mode and target, distance start, the
//   measurement, the clearing request) against the simulator over a
//   pseudo-terminal set to 115200 baud. The terminal carries the bytes at
//   once, so the whole wall time (beyond_line_ms) is what the driver and
//   the simulator add beyond the line time; line_ms is the line time of the
//   bytes that crossed (10 bits a byte). Target: under 2 ms.
// - a tracking reply, from the reader to the tracking mailbox (the reply
//   read into the continuous values, the point, speed and mailbox).
//   Target: under 1 ms.
// - the point a shot reaches from a setup. Target: 5 million a second.
//
//   QT_QPA_PLATFORM=offscreen VELTRANO_ROOT=<folder> build/bench/vl_bench_tsmeasure
#include "CgPoint.h"
#include "SimSetup.h"
#include "TsSim.h"

#include "BenchMain.h"
#include "Orientate.h"
#include "Pnt.h"
#include "Shot.h"
#include "T2.h"
#include "T2Host.h"
#include "TargetCollection.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

constexpr int kComNumber = 15;
constexpr int kBaud = 115200;

InstrumentModelRecord MeasureRecord()
{
    InstrumentModelRecord r;
    r.ModelId = 0x00010001;
    r.BaudRate = kBaud;
    r.FrameMode = 2;
    r.CommandSeparator = '\n';
    r.ReplyTerminators[0] = '\r';
    r.ReplyTimeout = 2;
    r.WakeCommand.Set("%R1Q,5004,5004:\r\n");
    r.DistanceStartCommand.Set("%R1Q,2008,2008:1,1\r\n");
    r.MeasureCommand.Set("%R1Q,2108,2108:30000,1\r\n");
    r.MeasureTimeout = 10;
    r.ClearCommand.Set("%R1Q,2008,2008:3,1\r\n");
    r.EdmModes[0].Command.Set("%R1Q,2020,2020:2\r\n");
    return r;
}

CgPoint g_benchStation(L"1", 1000.0, 2000.0, 100.0);

COrientate Setup()
{
    COrientate setup;
    setup.SetStationPoint(&g_benchStation);
    setup.m_AzimuthSet = setup.m_HeightSet = setup.m_ObservationSet = 1;
    setup.m_BacksightAzimuth = 30.0;
    setup.m_BacksightObs.m_HzAngle = 10.0;
    setup.m_InstrumentHeight = 1.5;
    return setup;
}

void BM_GeoComMeasurement(benchmark::State& state)
{
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    const char* root = std::getenv("VELTRANO_ROOT");
    const std::string link = std::string(root ? root : "/tmp") + "/measure-tty";
    if (!sim.StartPty(link) || !tssim::MapComPort(kComNumber, link)) {
        state.SkipWithError("simulator terminal");
        return;
    }
    T2 driver;
    // The built-in targets a program's settings always hold: a measurement
    // puts the active one on the instrument first.
    CTargetCollection targets;
    targets.BuildDefaults();
    driver.SetTargetCollection(&targets);
    const InstrumentModelRecord record = MeasureRecord();
    driver.SetModelTable({record});
    driver.SelectModel(static_cast<int>(record.ModelId), 0);
    driver.GetProfile()->Description = L"Measure";
    driver.GetProfile()->GetPortSetting(0)->Port = kComNumber;
    driver.GetProfile()->GetPortSetting(0)->Baud = kBaud;
    driver.GetProfile()->EdmMin = 0.0;
    if (driver.Connect(nullptr, 0) != 1) {
        state.SkipWithError("connect");
        return;
    }
    double seconds = 0, lineSeconds = 0;
    for (auto _ : state) {
        sim.GetTranscript().Clear();
        Shot shot;
        int error = 0;
        const auto start = std::chrono::steady_clock::now();
        const int measured = driver.Measure(&shot, T2::kMeasureFull, nullptr, &error, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (measured != 1) {
            const std::string why = "measurement failed (error " + std::to_string(error) + ")";
            state.SkipWithError(why.c_str());
            break;
        }
        std::size_t bytes = 0;
        for (const tssim::Transcript::Entry& entry : sim.GetTranscript().Entries())
            if (entry.Direction != '!')
                bytes += entry.Text.size();
        lineSeconds += bytes * 10.0 / kBaud;
    }
    if (state.iterations() > 0) {
        state.counters["beyond_line_ms"] = seconds * 1000.0 / static_cast<double>(state.iterations());
        state.counters["line_ms"] = lineSeconds * 1000.0 / static_cast<double>(state.iterations());
    }
    driver.Disconnect(1);
    sim.Stop();
}
BENCHMARK(BM_GeoComMeasurement)->Unit(benchmark::kMillisecond)->UseRealTime();

// A host whose tracking mailbox counts the points and whose setup is fixed.
class TrackingHost : public T2Host {
public:
    int GetCurrentSetup(COrientate* out) override
    {
        *out = setup;
        return 1;
    }
    void PostTrackUpdate(double, double, double, double, double) override { ++posted; }
    COrientate setup = Setup();
    std::atomic<long> posted{0};
};

void BM_TrackingReplyToMailbox(benchmark::State& state)
{
    TrackingHost host;
    T2Host* previous = SetT2Host(&host);
    T2 driver;
    driver.SetModelTable({MeasureRecord()});
    driver.SelectModel(0x00010001, 0);
    std::string reply;
    const std::string request = "%R1Q,2108,2108:0,1\r\n";
    double hz = 0.5;
    for (auto _ : state) {
        hz += 1e-6;
        reply = "%R1P,0,2108:0," + std::to_string(hz) + ",1.5,12.345";
        driver.SetLastCommand(request.data(), static_cast<int>(request.size()));
        driver.Dispatch(reply.data(), static_cast<int>(reply.size()), 0);
        benchmark::DoNotOptimize(driver.UpdateTracking());
    }
    state.counters["posted"] = static_cast<double>(host.posted.load());
    SetT2Host(previous);
}
BENCHMARK(BM_TrackingReplyToMailbox)->Unit(benchmark::kMicrosecond);

void BM_ComputeObservedPoint(benchmark::State& state)
{
    T2 driver;
    const COrientate setup = Setup();
    Shot shot{70.0, 88.0, 100.0, 1.5};
    Pnt point;
    for (auto _ : state) {
        shot.m_HzAngle += 1e-9;
        benchmark::DoNotOptimize(driver.ComputeObservedPoint(shot, &point, 0, &setup));
        benchmark::DoNotOptimize(point.x);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ComputeObservedPoint);

} // namespace

VL_BENCHMARK_MAIN();
