// The receiver tools' screens: one refresh of the position information on
// its 1 s timer (the snapshot copied, every value cell formatted, the
// changed ones rewritten; target under 1 ms) and the receiver's file list
// filled with 1,000 files (target under 100 ms).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/vl_bench_receivertools
#include "G2.h"
#include "G2Base.h"
#include "G2DataStatus.h"
#include "GPSDlgDatumInfo.h"
#include "GPSDlgLogView.h"
#include "UiTestHooks.h"

#include "BenchMain.h"
#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A receiver that lists 1,000 files.
class ToolsBenchDriver : public G2Base {
public:
    // Emptying the list first keeps repeated fills equal: each call leaves exactly 1,000 entries
    // instead of adding to those of the call before.
    int ListFiles() override
    {
        G2DataFileList& list = GetFileList();
        list.RemoveAll();
        for (int i = 0; i < 1000; ++i) {
            G2DataFile file;
            file.m_Name.Format(L"LOG%04d.T02", i);
            file.m_Size = 1024 + i;
            // The remainders keep every field in range, and days stop at 28 so that each date
            // exists in every month: file 30 gets month 7, day 3, 06:30.
            file.m_Time = COleDateTime(2026, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0);
            list.AddFile(file);
        }
        return 1;
    }
};

// Stands in for a real projection with plain scaling, so the converter costs almost nothing in the
// refresh. One step of 1e-8 degrees in latitude becomes 0.001 in the northing, so the grid value
// moves along with the fix.
int ToolsBenchGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

void StartToolsProgramOnce()
{
    // Being static, the program is started by whichever benchmark runs first and shared by the
    // other.
    static BenchProgram* program = StartBenchProgram("/tmp/vl_bench_receivertools");
    (void)program;
}

// Joins a manager and the file-listing driver for one benchmark. The driver is declared last and
// so destroyed first, which is why the destructor takes it out of the manager before either goes.
struct ToolsManager {
    G2 manager;
    ToolsBenchDriver driver;
    ToolsManager()
    {
        driver.SetConfig(manager.GetConfig());
        manager.SetDriver(&driver);
        manager.GetPosition()->m_Converter = ToolsBenchGrid;
        manager.GetConfig()->GetActiveModel()->LogDeleteOne = 1;
    }
    ~ToolsManager() { manager.SetDriver(nullptr); }
    // A new fix each second: position, precision, time and satellites move.
    void Commit(int second)
    {
        G2DataPosition& p = driver.GetWorkingData().m_Position;
        p.m_Position.m_Latitude = 49.5 + second * 1e-8;
        p.m_Position.m_Longitude = -117.25;
        p.m_Position.m_Height = 612.0 + (second % 10) * 0.001;
        p.m_Position.m_SigmaLatitude = 0.01 + (second % 3) * 0.001;
        p.m_Position.m_SigmaLongitude = 0.012;
        p.m_Position.m_SigmaHeight = 0.02;
        p.m_SolutionType = G2_SOLUTION_FIXED;
        COleDateTime time(2026, 12, 17, 8, 0, 0);
        // The date value counts days, so a second is 1/86400 of one.
        time.m_dt += second / 86400.0;
        p.SetTime(time, 2);
        driver.GetWorkingData().m_Satellites.m_UsedCount = 12 + second % 4;
        driver.GetWorkingData().m_Satellites.m_Pdop = 1.3;
        // Committing comes last, once position, time and satellites all belong to the same second.
        driver.CommitPosition(1, 0);
    }
};

void BM_PositionInformationRefresh(benchmark::State& state)
{
    StartToolsProgramOnce();
    ToolsManager tools;
    CGPSDlgDatumInfo dialog;
    dialog.CreateModeless();
    // Work left over from opening the dialog is handled here, so that it does not fall into the
    // first timed refresh.
    vl::ui::test::ProcessEvents();
    int second = 0;
    for (auto _ : state) {
        // Making the new fix is kept off the clock; only the refresh that shows it is measured.
        state.PauseTiming();
        tools.Commit(++second);
        state.ResumeTiming();
        dialog.Refresh();
        // Events gathered by the refreshes are handled every 200 rounds, off the clock, so they
        // neither pile up through a long run nor count as refresh time.
        if (second % 200 == 0) {
            state.PauseTiming();
            vl::ui::test::ProcessEvents();
            state.ResumeTiming();
        }
    }
    dialog.CloseModeless();
}
BENCHMARK(BM_PositionInformationRefresh)->Unit(benchmark::kMicrosecond);

void BM_ReceiverFileListFill(benchmark::State& state)
{
    StartToolsProgramOnce();
    ToolsManager tools;
    CGPSDlgLogView dialog;
    dialog.CreateModeless();
    vl::ui::test::ProcessEvents();
    for (auto _ : state) {
        // The grid must hold one row more than the 1,000 files; checking it each round keeps an
        // empty or partial fill from passing as a fast one.
        if (dialog.Fill() != 1 || dialog.Grid().GetRowCount() != 1001)
            state.SkipWithError("the list was not filled");
    }
    dialog.CloseModeless();
}
BENCHMARK(BM_ReceiverFileListFill)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
