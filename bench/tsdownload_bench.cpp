// A 1 MB file downloaded from the simulated GeoCOM instrument over a
// pseudo-terminal at 115200 baud, through the driver's command sender and
// receive thread. A real line carries every hexadecimal reply in its line
// time (10 bits a byte); the counter time_per_line_time compares the
// download's wall time with the line time of the replies it read. Target:
// 1.1 or less.
//
//   build/bench/vl_bench_tsdownload
#include "SimSetup.h"
#include "TsSim.h"

#include "App.h"
#include "FileTransferGeocom.h"
#include "T2.h"
#include "T2Host.h"
#include "WinFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kComNumber = 14;
constexpr int kBaud = 115200;
constexpr std::size_t kFileSize = 1 << 20;

InstrumentModelRecord DownloadRecord()
{
    InstrumentModelRecord r;
    r.ModelId = 0x00010001;
    r.BaudRate = kBaud;
    r.FrameMode = 2;
    r.CommandSeparator = '\n';
    // The array's first slot is set to carriage return; the other fields not assigned here keep
    // the record's defaults.
    r.ReplyTerminators[0] = '\r';
    r.ReplyTimeout = 2;
    r.WakeCommand.Set("%R1Q,5004,5004:\r\n");
    return r;
}

void BM_Download1MB(benchmark::State& state)
{
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    // main sets VELTRANO_ROOT before the benchmarks run; std::string must not be built from the
    // null pointer that getenv gives for an unset variable.
    const std::string link = std::string(std::getenv("VELTRANO_ROOT")) + "/download-tty";
    if (!sim.StartPty(link) || !tssim::MapComPort(kComNumber, link)) {
        state.SkipWithError("simulator terminal");
        return;
    }
    std::string content(kFileSize, '\0');
    // The cast keeps the low eight bits: bytes 0, 1 and 9 become 7, 38 and 30 (286 - 256). As 31
    // is odd, all 256 byte values occur before the pattern repeats, control characters included.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 31 + 7);
    sim.UpdateState([&](tssim::InstrumentState& s) { s.Files["big.bin"] = content; });
    T2 driver;
    const InstrumentModelRecord record = DownloadRecord();
    driver.SetModelTable({record});
    driver.SelectModel(static_cast<int>(record.ModelId), 0);
    driver.GetProfile()->Description = L"Download";
    driver.GetProfile()->GetPortSetting(0)->Port = kComNumber;
    driver.GetProfile()->GetPortSetting(0)->Baud = kBaud;
    if (driver.Connect(nullptr, 0) != 1) {
        state.SkipWithError("connect");
        return;
    }
    double seconds = 0, lineSeconds = 0;
    for (auto _ : state) {
        DeleteFile(L"\\Downloads\\big.bin");
        // Emptied per pass, so that the sum below holds this download's replies and not the
        // connection's or an earlier pass's.
        sim.GetTranscript().Clear();
        CFileTransferGeocom transfer(&driver);
        CString error;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = transfer.Download(1, L"big.bin", 2, L"\\Downloads", &error);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("download failed");
            break;
        }
        std::size_t replyBytes = 0;
        for (const auto& e : sim.GetTranscript().Entries())
            if (e.Direction == '<')
                replyBytes += e.Text.size();
        // Ten bits a byte make 11,520 reply bytes count as one second. Requests are left out of
        // this sum, though the wall time includes sending them.
        lineSeconds += static_cast<double>(replyBytes) * 10.0 / kBaud;
    }
    // A failed download breaks out of the loop and still gets here; the driver disconnects while
    // the simulator is still running.
    driver.Disconnect(1);
    sim.Stop();
    state.counters["line_time_s"] = benchmark::Counter(lineSeconds, benchmark::Counter::kAvgIterations);
    // Both sums cover the same passes, so the ratio needs no division by their number; with no
    // reply bytes it is reported as 0.
    state.counters["time_per_line_time"] = lineSeconds > 0 ? seconds / lineSeconds : 0.0;
}
BENCHMARK(BM_Download1MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A writable array, because mkdtemp replaces the X characters in place with the name it
    // created.
    char root[] = "/tmp/vl-download-XXXXXX";
    if (!::mkdtemp(root))
        return 1;
    ::setenv("VELTRANO_ROOT", root, 1);
    vl::ui::InitApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
