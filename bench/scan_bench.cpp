// Scanning: a progress reply through the driver's GeoCOM reader against
// sscanf of the same bytes (target at most 2x), and the polygon check of a
// 100,000-corner scan area against numpy's unwrap with min and max over the
// same directions (target: at least as fast; the interpreter's start is not
// counted), and the scan document of 1,000 scans of 20 corners written by
// the LandXML writer against `xmllint --noout` reading it (target: at most
// 2x; both as CPU time, which a busy machine does not stretch).
#include "BenchCpu.h"
#include "BenchRatio.h"
#include "DevicePath.h"
#include "LXDocVL.h"
#include "OcSurvey.h"
#include "SceneBenchApp.h"
#include "ScanDriver.h"
#include "ScanParameters.h"
#include "T2.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Handed to the driver as its last command; it carries the same 23816 that the reply below
// returns.
constexpr char kProgressRequest[] = "%R1Q,23816,23816:\r\n";
// The fields are those the sscanf benchmark reads: link 0, transaction 23816, code 0 and 57
// percent. The check after the reader's loop expects the same 57, so change both together.
constexpr char kProgressReply[] = "%R1P,0,23816:0,57";
constexpr int kCorners = 100000;

// One object for the whole run: the driver is given its address, and the benchmark reads the
// progress back from it.
CScanParameters& BenchParameters()
{
    static CScanParameters parameters;
    return parameters;
}

T2& ScanningDriver()
{
    // Built on the first call and never deleted, so the setup cost is paid once and no destructor
    // runs at exit while the driver still points at the static parameters.
    static T2* driver = [] {
        auto* t2 = new T2;
        InstrumentModelRecord record;
        record.ModelId = CScanDriver::kScanningModel;
        record.CommandSeparator = '\n';
        record.ReplyTerminators[0] = '\r';
        // The table holds just this record, and the model is then selected by the record's own id.
        // The scan driver is fetched only after that selection.
        t2->SetModelTable({record});
        t2->SelectModel(static_cast<int>(record.ModelId), 0);
        CScanDriver::Of(*t2)->SetParameters(&BenchParameters());
        return t2;
    }();
    return *driver;
}

void BM_ProgressReplyThroughTheReader(benchmark::State& state)
{
    T2& driver = ScanningDriver();
    driver.SetLastCommand(kProgressRequest, static_cast<int>(std::strlen(kProgressRequest)));
    char frame[64];
    const int length = static_cast<int>(std::strlen(kProgressReply));
    for (auto _ : state) {
        // The frame is a writable buffer refilled on each pass, so every dispatch starts from the
        // same bytes. sizeof copies 18 bytes with the terminating zero, while the length passed on
        // is 17. The sscanf loop makes the same copy, which keeps the two comparable.
        std::memcpy(frame, kProgressReply, sizeof kProgressReply);
        benchmark::DoNotOptimize(driver.Dispatch(frame, length, 0));
    }
    // Checked once, outside the timed loop, so that a reader which drops the reply cannot pass for
    // a fast one.
    if (BenchParameters().GetProgress() != 57)
        state.SkipWithError("the reply did not reach the scan parameters");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressReplyThroughTheReader)->Repetitions(5)->ComputeStatistics("min", BenchMinimum);

void BM_ProgressReplySscanf(benchmark::State& state)
{
    char frame[64];
    for (auto _ : state) {
        std::memcpy(frame, kProgressReply, sizeof kProgressReply);
        // Makes the compiler assume the bytes may have changed, so the parse cannot be worked out
        // ahead of the loop.
        benchmark::DoNotOptimize(frame);
        int link = 0, transaction = 0, code = 0, percent = 0;
        benchmark::DoNotOptimize(std::sscanf(frame, "%%R1P,%d,%d:%d,%d", &link, &transaction, &code, &percent));
        benchmark::DoNotOptimize(percent);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressReplySscanf)->Repetitions(5)->ComputeStatistics("min", BenchMinimum);

// A polygon winding round the north direction several times over, as a
// long scan outline taken with the instrument.
std::vector<std::pair<double, double>> PolygonCorners()
{
    std::vector<std::pair<double, double>> corners;
    corners.reserve(kCorners);
    for (int i = 0; i < kCorners; ++i) {
        const double t = static_cast<double>(i) / kCorners;
        // Three sine periods swing the direction 40 degrees either side of 350, and fmod wraps it
        // into 0 to 360. At i = 25000 the sine is -1 and hz is 310; at the other extreme 390
        // becomes 30. A plain minimum and maximum would therefore see nearly the full circle,
        // where the true span is 80 degrees.
        const double hz = std::fmod(350.0 + 40.0 * std::sin(t * 6.283185307179586 * 3.0) + 360.0, 360.0);
        corners.emplace_back(hz, 60.0 + 50.0 * t);
    }
    return corners;
}

double g_numpySeconds = 0.0;

void BM_ValidatePolygon100k(benchmark::State& state)
{
    CScanParameters parameters;
    // The corners are added before the loop; the manual time below covers Validate alone.
    for (const auto& corner : PolygonCorners())
        parameters.AddCorner(corner.first, corner.second, CScanParameters::kUnsetDistance, 0, 0, nullptr);
    CString error;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(parameters.Validate(&error));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ValidatePolygon100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ComputeStatistics("min", BenchMinimum);

void BM_NumpyUnwrapMinMax100k(benchmark::State& state)
{
    const std::string in = std::filesystem::temp_directory_path().string() + "/vl_scan_corners.bin";
    {
        // The inner block closes the stream, so all the bytes are in the file before python opens
        // it.
        std::ofstream out(in, std::ios::binary);
        for (const auto& corner : PolygonCorners()) {
            // Each corner is two raw doubles, direction then vertical angle, so the file is
            // 1,600,000 bytes and loses no precision. The script has to read the same layout.
            const double pair[2] = {corner.first, corner.second};
            out.write(reinterpret_cast<const char*>(pair), sizeof pair);
        }
    }
    const std::string command = "/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) + "/bench/scan_numpy.py' '" +
                                in + "'";
    for (auto _ : state) {
        // Reset on each pass: a pipe that does not open and output short of three numbers both
        // leave zero seconds, which the check below turns into a skip.
        double seconds = 0.0, spanHz = 0.0, spanZ = 0.0;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            if (std::fscanf(pipe, "%lf %lf %lf", &seconds, &spanHz, &spanZ) != 3)
                seconds = 0.0;
            pclose(pipe);
        }
        // Written as a negation so that a NaN is refused as well.
        if (!(seconds > 0.0)) {
            state.SkipWithError("numpy's time could not be measured (python3-numpy missing?)");
            break;
        }
        g_numpySeconds = seconds;
        // The time reported is the one the script printed, not the time spent waiting for the
        // process.
        state.SetIterationTime(seconds);
    }
    // A failed measurement leaves the loop by break, not return, so the temporary file is removed
    // in that case too.
    std::filesystem::remove(in);
}
BENCHMARK(BM_NumpyUnwrapMinMax100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The project's document with ten setups of a hundred polygon scans each,
// every scan of 20 corners, as the completion page writes it.
constexpr wchar_t kScanDocument[] = L"\\VL Projects\\Bench_Scan.xml";
constexpr int kSetups = 10, kScansPerSetup = 100, kCornersPerScan = 20;

// Builds the document on the first call and shares it between the writing and the xmllint
// benchmark. The application is set up at its root folder before the document is created.
LXDocVL& ScanDocument()
{
    static LXDocVL* doc = [] {
        vl::bench::SceneAppAt("/tmp/vl_bench_scan");
        auto* d = new LXDocVL;
        for (int s = 1; s <= kSetups; ++s) {
            auto* setup = new COcInstrumentSetup;
            setup->SetId(s);
            setup->SetStationName(CString(std::to_wstring(s).c_str()));
            setup->SetNorthing(2000.0 + s);
            setup->SetEasting(3000.0);
            setup->SetElevation(50.0);
            setup->SetSetupMethod(L"KnownBacksight");
            for (int n = 1; n <= kScansPerSetup; ++n) {
                auto* scan = new COcScan;
                CString name;
                // Setup and scan number together keep the names distinct, from 1_1 to 10_100.
                name.Format(L"%d_%d", s, n);
                scan->SetName(name);
                scan->SetState(L"scanned");
                scan->SetStartTime(L"2026-12-19T10:00:00");
                scan->SetEndTime(L"2026-12-19T10:05:00");
                scan->SetScanArea(2);
                scan->SetScanMode(0);
                scan->SetScanRate(1);
                scan->SetHorizontalResolution(0.1);
                scan->SetVerticalResolution(0.1);
                // The quotation marks are part of the value itself.
                scan->SetFileName(L"\"\\SCANS\\Scan0001.xyz\"");
                for (int c = 0; c < kCornersPerScan; ++c)
                    scan->AddScanPoint(c * 17.5, 60.0 + c);
                setup->GetScans().Add(scan);
            }
            d->GetSurvey()->GetSetups().Add(setup);
        }
        return d;
    }();
    return *doc;
}

void BM_WriteScanDocument1000(benchmark::State& state)
{
    // Fetched before the loop, so building the 1,000 scans is not timed.
    LXDocVL& doc = ScanDocument();
    for (auto _ : state) {
        const double c0 = OwnCpu();
        if (!doc.WriteLandXMLFile(kScanDocument, 0, 1, 1, 0, 0, 0)) {
            state.SkipWithError("the scan document could not be written");
            break;
        }
        state.SetIterationTime(OwnCpu() - c0);
    }
}
BENCHMARK(BM_WriteScanDocument1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)
    ->ComputeStatistics("min", BenchMinimum);

void BM_XmllintScanDocument1000(benchmark::State& state)
{
    // Needed even when the file already exists: the first call sets up the application before the
    // path is translated.
    LXDocVL& doc = ScanDocument();
    const std::string host = vl::path::ToHost(kScanDocument);
    // With a benchmark filter the writing benchmark may not have run, so the file is written here
    // if absent, outside the timing.
    if (!std::filesystem::exists(host) && !doc.WriteLandXMLFile(kScanDocument, 0, 1, 1, 0, 0, 0)) {
        state.SkipWithError("the scan document could not be written");
        return;
    }
    const std::string command = "xmllint --noout '" + host + "'";
    for (auto _ : state) {
        // std::system waits for the command to end, so the second reading includes its CPU time,
        // along with that of the shell that starts it.
        const double c0 = ChildrenCpu();
        // A missing program and a document that xmllint rejects both give a nonzero status and end
        // here.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("xmllint failed (libxml2-utils missing?)");
            break;
        }
        state.SetIterationTime(ChildrenCpu() - c0);
    }
}
BENCHMARK(BM_XmllintScanDocument1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)
    ->ComputeStatistics("min", BenchMinimum);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Passed to the run so that the ratios can be taken from its results afterwards; they must be
    // printed after the run.
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Benchmarks are looked up by name, the measured one first and its reference second, so
    // renaming a function means changing its string here. The last argument is the target ratio.
    PrintBenchRatio(reporter, "BM_ProgressReplyThroughTheReader", "BM_ProgressReplySscanf",
                    "a progress reply through the reader against sscanf", 2.0);
    PrintBenchRatio(reporter, "BM_ValidatePolygon100k", "BM_NumpyUnwrapMinMax100k",
                    "the 100,000-corner polygon check against numpy", 1.0);
    PrintBenchRatio(reporter, "BM_WriteScanDocument1000", "BM_XmllintScanDocument1000",
                    "the scan document of 1,000 scans written against xmllint reading it", 2.0);
    benchmark::Shutdown();
    return 0;
}
