// Loading an 8,000 x 8,000 JPEG background image (world file, decoding, rows
// copied into the layer's RGB buffer, picture and textured shell put into the
// map scene), beside Qt's own decoding of the same file in the same run.
// Target: at most 1.5 times Qt's decoding. The counter "ratio" is the
// measured multiple; "peak_rss_mb" the process's peak resident memory.
//
// Run: build/bench/vl_bench_image (the picture is made once in a folder
// under /tmp, VL_BENCH_ROOT overrides it).
#include "BackGndMgrDlg.h"
#include "DevicePath.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "VLBaseApp.h"
#include "WinFile.h"
#include "ximage.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include "BenchMain.h"
#include "SceneBenchApp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kSide = 8000;
constexpr const wchar_t* kPicture = L"\\VL Projects\\ortho.jpg";

using BenchApp = vl::bench::SceneApp;

BenchApp& App() { return vl::bench::SceneAppAt("/tmp/vl_bench_image"); }

// The picture: smooth gradients with a fine pattern, so that the JPEG is of
// an ordinary photo's size (tens of megabytes), and its world file.
std::string Picture()
{
    App();
    const std::string host = vl::path::ToHost(kPicture);
    if (!std::filesystem::exists(host)) {
        QImage image(kSide, kSide, QImage::Format_RGB32);
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kSide; ++x)
                row[x] = qRgb((x / 31) & 0xFF, (y / 31) & 0xFF, ((x ^ y) * 7) & 0xFF);
        }
        if (!image.save(QString::fromStdString(host), "JPG", 90))
            return {};
        vl::file::WriteFileAtomically(L"\\VL Projects\\ortho.jgw", "0.1\n0\n0\n-0.1\n500000.05\n4000799.95\n");
    }
    return host;
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadJpeg8000(benchmark::State& state)
{
    const std::string host = Picture();
    if (host.empty()) {
        state.SkipWithError("the picture could not be made");
        return;
    }
    CBackGndMgrDlg manager;
    manager.SetDrawingTarget(nullptr, &App().m_Scene);
    double ours = 0, qt = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            RecTree node;
            const int ok = manager.LoadImageLayer(&node, kPicture, L".jpg");
            ours += Seconds(start);
            state.PauseTiming();
            if (!ok) {
                CxImage picture;
                const bool decoded = picture.Load(host);
                state.SkipWithError(("the image did not load (picture " +
                                     (decoded ? std::string("decodes") : picture.GetLastError()) + ")")
                                        .c_str());
                return;
            }
            manager.RemoveImageGraphics(&node);
        }
        start = std::chrono::steady_clock::now();
        {
            QImageReader reader(QString::fromStdString(host));
            reader.setAllocationLimit(1024);
            QImage image;
            benchmark::DoNotOptimize(reader.read(&image));
            qt += Seconds(start);
            if (image.width() != kSide) {
                state.SkipWithError("Qt did not decode the picture");
                return;
            }
        }
        state.ResumeTiming();
        ++runs;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["ours_s"] = ours / runs;
    state.counters["qt_s"] = qt / runs;
    state.counters["ratio"] = ours / qt;
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadJpeg8000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

VL_BENCHMARK_MAIN();
