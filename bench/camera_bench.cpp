// The point photo's camera: a 640 x 480 still written as a quality-80 JPEG
// by CCamera beside libjpeg-turbo's cjpeg on the same picture (its process
// start, a 1 x 1 picture, taken off), and GStreamer's test source at 30
// frames a second counted through the preview for dropped frames.
//
//   build/bench/vl_bench_camera
//
// Targets: the still at most 1.5 times cjpeg's; at most 1 frame in 100
// dropped.
#include "BenchMain.h"
#include "BenchRatio.h"
#include "Camera.h"
#include "DevicePath.h"
#include "LumenoCamera.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string& Folder()
{
    // The initialiser runs on the first call alone, so the folder is made and set as the device
    // root once, and later calls return the same path. The process number in the name keeps two
    // runs at the same time apart.
    static const std::string folder = [] {
        const std::string f = (fs::temp_directory_path() / ("vl_camera_bench_" + std::to_string(getpid()))).string();
        fs::create_directories(f);
        vl::path::SetDeviceRoot(f);
        return f;
    }();
    return folder;
}

// One frame of the test source (its colour bars), taken once.
const CameraFrame& SourceFrame()
{
    // A failed selection or opening leaves the frame as constructed, and that result is kept for
    // the whole run, so each user tests IsValid() before measuring.
    static const CameraFrame frame = [] {
        Folder();
        setenv(LumenoCamera::kTestSourceVariable, "videotestsrc is-live=true", 1);
        LumenoCamera driver;
        driver.ListDevices();
        CameraFrame f;
        if (driver.SelectDevice(LumenoCamera::kTestDeviceName) && driver.Open())
            driver.GetFrame(f);
        driver.Close();
        return f;
    }();
    return frame;
}

// Gives the same frame for every still.
class FrameDriver : public ICameraDriver {
public:
    // The picture is copied into the driver, so the driver does not depend on the caller's frame
    // staying alive.
    explicit FrameDriver(const CameraFrame& frame) : ICameraDriver(L"Frame"), m_Frame(frame) {}
    bool Open() override { return m_Opened = m_Running = true; }
    bool Close() override
    {
        m_Opened = m_Running = false;
        return true;
    }
    bool ListDevices() override { return AddDevice(L"Frame") >= 0; }
    bool Run() override { return m_Running = true; }
    // The assignment yields false and the negation turns it into true, so stopping reports
    // success.
    bool Stop() override { return !(m_Running = false); }
    bool GetFrame(CameraFrame& frame) override
    {
        frame = m_Frame;
        return true;
    }
    // The driver writes no still itself; its picture can be had only through GetFrame.
    bool SaveStill(const CString&) override { return false; }

private:
    CameraFrame m_Frame;
};

// Writes a binary PPM: a text header, then three bytes a pixel in the order red, green, blue, with
// no padding between rows. A pixel 0x00FF8040 becomes FF 80 40; its top byte is dropped.
void WritePpm(const std::string& path, const CameraFrame& frame)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << frame.width << ' ' << frame.height << "\n255\n";
    std::string row(static_cast<std::size_t>(frame.width) * 3, '\0');
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t p = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
            row[static_cast<std::size_t>(x) * 3] = static_cast<char>(p >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>(p >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>(p);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_SaveStill640x480(benchmark::State& state)
{
    const CameraFrame& frame = SourceFrame();
    if (!frame.IsValid()) {
        state.SkipWithError("the test source gave no frame (GStreamer's base plugins missing?)");
        return;
    }
    CCamera camera(std::make_unique<FrameDriver>(frame));
    // The name selected next is the one FrameDriver adds while listing, so the listing comes
    // first.
    camera.ListDevices();
    camera.SelectDevice(L"Frame");
    camera.Open();
    int written = 0;
    for (auto _ : state)
        written += camera.SaveStill(L"\\still.jpg");
    state.counters["written"] = written;
}
// Thirty stills a repetition and the minimum over five repetitions; the cjpeg benchmark below uses
// the same settings, so the two minima can be compared.
BENCHMARK(BM_SaveStill640x480)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(5)
    ->ComputeStatistics("min", BenchMinimum)
    ->ReportAggregatesOnly(true);

// cjpeg of the same picture less cjpeg of a 1 x 1 picture (its process start).
void BM_CjpegQuality80LessItsStart(benchmark::State& state)
{
    const CameraFrame& frame = SourceFrame();
    if (!frame.IsValid()) {
        state.SkipWithError("the test source gave no frame");
        return;
    }
    const std::string big = Folder() + "/frame.ppm", tiny = Folder() + "/tiny.ppm";
    WritePpm(big, frame);
    CameraFrame one;
    one.width = one.height = 1;
    one.pixels = {0};
    WritePpm(tiny, one);
    // The prefix ends inside an open quote; each call appends the picture's path and the closing
    // quote.
    const std::string run = "cjpeg -quality 80 -outfile '" + Folder() + "/cjpeg.jpg' '";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (std::system((run + big + "'").c_str()) != 0) {
            state.SkipWithError("cjpeg failed (libjpeg-turbo-progs missing?)");
            return;
        }
        const double whole = Seconds(start);
        start = std::chrono::steady_clock::now();
        std::system((run + tiny + "'").c_str());
        const double startup = Seconds(start);
        // With 9 ms for the picture and 2 ms for the start, 7 ms is recorded. Timing noise could
        // make the difference zero or negative, so it is held to at least a microsecond.
        state.SetIterationTime(std::max(whole - startup, 1e-6));
    }
}
// Manual time makes the library use the difference set in the loop instead of the wall time of
// both processes.
BENCHMARK(BM_CjpegQuality80LessItsStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->Repetitions(5)
    ->ComputeStatistics("min", BenchMinimum)
    ->ReportAggregatesOnly(true);

// Ten seconds of the test source at 30 frames a second through the preview.
void BM_PreviewAt30FramesASecond(benchmark::State& state)
{
    Folder();
    // Replaces the source text set for the single frame and fixes the rate, so 300 frames take
    // about ten seconds.
    setenv(LumenoCamera::kTestSourceVariable, "videotestsrc is-live=true ! capsfilter caps=video/x-raw,framerate=30/1", 1);
    for (auto _ : state) {
        LumenoCamera driver;
        driver.ListDevices();
        if (!driver.SelectDevice(LumenoCamera::kTestDeviceName) || !driver.Open()) {
            state.SkipWithError("the test source did not play");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        // The 60 second limit ends the wait when the source stalls; the target then counts as
        // missed, since fewer than 300 frames were produced.
        while (driver.FramesProduced() < 300 && Seconds(start) < 60)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        driver.Stop();
        const double produced = static_cast<double>(driver.FramesProduced());
        const double delivered = static_cast<double>(driver.FramesDelivered());
        driver.Close();
        state.counters["produced"] = produced;
        state.counters["delivered"] = delivered;
        // 300 produced and 297 delivered give 1.0, which still meets the target. No frames at all
        // count as 100 dropped, which also avoids dividing by zero.
        state.counters["dropped_per_100"] = produced > 0 ? 100.0 * (produced - delivered) / produced : 100.0;
        state.counters["target_met"] = produced >= 300 && 100.0 * (produced - delivered) / produced <= 1.0;
    }
}
BENCHMARK(BM_PreviewAt30FramesASecond)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The reporter keeps the measured times, so the ratio can be printed only after the run.
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintBenchRatio(reporter, "BM_SaveStill640x480", "BM_CjpegQuality80LessItsStart",
                    "640 x 480 still, ours vs cjpeg -quality 80", 1.5);
    benchmark::Shutdown();
    unsetenv(LumenoCamera::kTestSourceVariable);
    // When a filter left out the benchmarks that use the folder, this call creates it and removes
    // it at once.
    fs::remove_all(Folder());
    vl::host::End();
    return 0;
}
