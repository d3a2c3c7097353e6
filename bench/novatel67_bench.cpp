// The OEM7 receiver's hot paths: one IGS antenna name lookup (the table
// filled, searched and freed; aim under 100 microseconds) and the
// "#BESTPOSA" line through the OEM7 parser with its used-satellite count
// from the satellite list and the expiry of quiet systems (aim 500,000
// lines a second on one core).
//
//   build/bench/vl_bench_novatel67
#include "AntennaNGS.h"
#include "BenchMain.h"
#include "G2Novatel6.h"
#include "GPSConfig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_AntennaNameLookup(benchmark::State& state)
{
    double offset = 0.0;
    for (auto _ : state) {
        AntennaNGSList list;
        benchmark::DoNotOptimize(list.FindOffset(L"TRM59800.00     SCIS", offset));
    }
    if (offset == 0.0)
        state.SkipWithError("the name was not found");
}
BENCHMARK(BM_AntennaNameLookup)->Unit(benchmark::kMicrosecond);

void BM_Oem7BestPos(benchmark::State& state)
{
    CGPSConfig config;
    G2Novatel7 driver;
    driver.SetConfig(&config);
    int verdict = 0;
    auto feed = [&](const std::string& line) { return driver.ParseData(line.data(), int(line.size()), verdict); };
    feed("$GPGSV,1,1,03,05,45,120,44,07,30,200,40,13,60,300,47*7A\r\n");
    feed("$GPGSA,A,3,05,07,13,,,,,,,,,,1.6,0.9,1.3*35\r\n");
    const std::string line =
        "#BESTPOSA,COM1,0,55.0,FINESTEERING,1419,340033.000,00000040,6145,2724;SOL_COMPUTED,NARROW_INT,"
        "51.11636418888,-114.03832502118,1064.9520,-16.2712,WGS84,0.0085,0.0069,0.0150,\"AAAA\",1.000,0.000,12,12,"
        "12,12,0,01,0,33*e9eafeca\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(feed(line));
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Oem7BestPos);

}   // namespace

VL_BENCHMARK_MAIN();
