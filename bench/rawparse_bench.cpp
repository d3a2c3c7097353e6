// The raw record parser of the ASCII export over a large raw file: one
// million lines (GNSS point blocks with their comments and side records,
// stored points and side shots) parsed in the export's calling order, each
// completed point taking the carried values into the next record. Target:
// under 2 s for the million lines.
//
// Run: build/bench/vl_bench_rawparse
#include "BenchMain.h"
#include "RawRecord.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

std::vector<CString> MakeLines(int count)
{
    const wchar_t* block[] = {
        L"--GNSS Statistics RT: Obs=12,Solution=RTK Fixed,PDOPMax=1.50,SVMin=8,StdDevH=0.005m,StdDevV=0.008m,"
        L"MountPoint=MOUNT1",
        L"--GNSS Statistics PP: Not Active",
        L"--Antenna: Desc=Survey antenna,True=1.800m,Meas=1.800m,ARP_V=0.0mm,ARP_H=0.0mm,NGS_ID=\"ANT\","
        L"NGS_L1=60.2mm,NGS_L2=55.0mm",
        L"AH,DC2,MA1.800,ME2,RA1.800",
        L"EP,TM12:30:15.0000,LA45.50420138889,LN-75.10000000000,HT101.2345,RN0.0030,RE0.0040,RV0.0080,DH0.8,"
        L"DV1.1,GM6,CL1",
        L"BL,DCROVER,PN200,DX10.0000,DY-20.0000,DZ5.0000,--CP,GM6,CL1,HP0.005,VP0.008",
        L"CV,DCROVER,SV8,SC1,XX0.00001000000,XY0.00000000000,XZ0.00000000000,YY0.00002000000,YZ0.00000000000,"
        L"ZZ0.00003000000",
        L"GS,PN200,N 5000.0000,E 2000.0000,EL100.0000,--CP",
        L"JB,NMJob1,DT03-05-2024,TM07:08:09",
        L"SP,PN201,N 5001.0000,E 2001.0000,EL101.0000,--TREE",
        L"LS,HI1.500,HR1.800",
        L"SS,OP1,FP202,AR45.30000,ZE90.00000,SD12.3456,--FENCE",
    };
    std::vector<CString> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.emplace_back(block[i % (sizeof block / sizeof block[0])]);
    return lines;
}

void BM_ParseMillionLines(benchmark::State& state)
{
    const std::vector<CString> lines = MakeLines(1000000);
    for (auto _ : state) {
        auto records = std::make_unique<CRawRecordCollection>();
        auto current = std::make_unique<CRawRecord>();
        CRawRecord* previous = nullptr;
        for (const CString& line : lines) {
            current->ParseLine(line, previous);
            if (current->IsPointRecord()) {
                previous = current.get();
                records->Add(current.release());
                current = std::make_unique<CRawRecord>();
                current->CopyCarriedValues(previous);
            }
        }
        benchmark::DoNotOptimize(records->GetSize());
        // Freeing the records is not parsing.
        state.PauseTiming();
        records.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ParseMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
