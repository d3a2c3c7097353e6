// The NTRIP mount-point dialog given a caster's source table of 5,000
// records: the grid filled and the profile's mount point (record 4,321)
// preselected and scrolled into view, then painted offscreen, on a 480x640
// screen. Target: under 200 ms from the table's arrival. The grid makes cell
// texts only for the rows it draws; the "rows_drawn" counter is the data
// rows on screen, "first_row_drawn" the first of them.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vl_bench_ntripmount
#include "GPSDlgNTRIP.h"

#include "G2.h"
#include "G2Base.h"
#include "G2Internet.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "UiTestHooks.h"

#include "BenchProgram.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr int kRecords = 5000;
constexpr int kChosen = 4321;

// The wait dialog of an operation: waits until the worker ends it.
class MountBenchWait : public CGnssServices {
public:
    void BeginWaitOperation() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ended = false;
    }
    int RunWaitDialog(LPCTSTR, LPCTSTR, int) override
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_wake.wait(guard, [this] { return m_ended; });
        return 1;
    }
    void EndWaitWithError(LPCTSTR) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_ended = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_ended = false;
};

// A receiver whose table operation leaves a large caster's table.
class TableDriver : public G2Base {
public:
    int GetNtripSourceTable(int) override
    {
        G2DataNTRIPSourcetable& table = *GetSourceTable();
        table.RemoveAll();
        for (int i = 0; i < kRecords; ++i) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "STR;MOUNT%04d;Station %d;RTCM 3.2;1004(1),1012(1);2;GPS+GLO;NET;DEU;%.4f;%.4f;1;0;"
                          "caster;none;B;N;9600;",
                          i, i, 47.0 + i * 0.001, 8.0 + i * 0.001);
            G2DataNTRIPMountpoint record;
            if (G2Internet::ParseSourceTableLine(line, record))
                table.AddMountpoint(record);
        }
        return 1;
    }
};

void BM_SourceTableFillAndPaint(benchmark::State& state)
{
    static BenchProgram* program = StartBenchProgram("/tmp/vl_bench_ntripmount");
    (void)program;
    MountBenchWait wait;
    CGnssServices* previous = GnssServices::Install(&wait);
    G2 manager;
    TableDriver driver;
    driver.SetConfig(manager.GetConfig());
    manager.SetDriver(&driver);
    manager.GetConfig()->ChangeActiveProfile(
        [](structProfileG2& p) { SetProfileText(p.NTRIP.CasterMountpoint, "MOUNT4321"); });
    {
        CGPSDlgNTRIP dialog(nullptr, &manager);
        if (!dialog.CreateModeless() || dialog.Grid().GetRowCount() != kRecords + 1) {
            state.SkipWithError("the dialog did not open on the table");
        } else {
            dialog.ShowWindow(SW_SHOW);
            vl::ui::test::ProcessEvents();
            for (auto _ : state) {
                dialog.FillSourceTableGrid();
                dialog.Grid().UpdateWindow();
                benchmark::DoNotOptimize(vl::ui::test::ScreenPicture(&dialog).pixels.size());
            }
            if (dialog.GetPreselectedRow() != kChosen + 1)
                state.SkipWithError("the profile's mount point was not preselected");
            const CCellRange visible = dialog.Grid().GetVisibleNonFixedCellRange();
            state.counters["rows_drawn"] = visible.GetRowSpan();
            state.counters["first_row_drawn"] = visible.GetMinRow();
        }
        dialog.CloseModeless();
    }
    driver.JoinWorker();
    manager.SetDriver(nullptr);
    GnssServices::Install(previous);
}
BENCHMARK(BM_SourceTableFillAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
