// Geometry templates of 10,000 points and 1,000 figures of 10 nodes: the
// file read and written by CTemplateFile against a plain C loop over the
// same file (fgets and strtod of every number; fprintf of every line), and
// the placement and drawing of the template in a map scene.
#include "BenchMain.h"
#include "CgPoint.h"
#include "SceneBenchApp.h"
#include "TemplateFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Measures a template's reading, writing, placing and drawing on one generated file, with plain C
// loops as the lower bound for reading and writing. The file is made on first use by TemplatePath,
// which starts the scene application beforehand. The same file goes by two names: a device path
// with backslashes for CTemplateFile, and a host path for the C library. Every benchmark fetches
// its path or loads its template before the loop, so generating the file is not timed.
constexpr int kPoints = 10000, kFigures = 1000, kNodes = 10;

vl::bench::SceneApp& App()
{
    // The same folder as the fallback in HostRoot; the two have to agree, or the device path and
    // the host path would point to different files.
    return vl::bench::SceneAppAt("/tmp/vl_bench_template");
}

std::string HostRoot()
{
    const char* env = std::getenv("VELTRANO_ROOT");
    return env ? env : "/tmp/vl_bench_template";
}

// Writes the template file once; its device and host paths.
const CString& TemplatePath()
{
    static const CString path = [] {
        // Started before HostRoot is called below, so the root is looked up only once the
        // application is set up.
        App();
        std::string text = "Points_Start\n";
        char line[160];
        for (int i = 0; i < kPoints; ++i) {
            // A lattice of 100 by 100 points, the integer division picking the line. Point 205
            // gets 4180000 + 5 * 1.25 = 4180006.25, 512000 + 2 * 1.5 = 512003, height 100.2 and
            // "kerb 10".
            std::snprintf(line, sizeof line, "  Point,P%d,%.4f,%.4f,%.4f,kerb %d\n", i, 4180000.0 + (i % 100) * 1.25,
                          512000.0 + (i / 100) * 1.5, 100.0 + (i % 7) * 0.1, i % 13);
            text += line;
        }
        text += "Points_End\n\nFigures_Start\n";
        for (int f = 0; f < kFigures; ++f) {
            text += "  Figure_Start\n";
            for (int n = 0; n < kNodes; ++n) {
                // Figures take consecutive points, so 1,000 figures of 10 nodes name each of the
                // 10,000 points once. Node 7 of figure 3 is P37 and, as 7 % 4 is 3, a Spline; the
                // modulo keeps names valid if the constants change.
                std::snprintf(line, sizeof line, "    Node,P%d,%s\n", (f * kNodes + n) % kPoints,
                              n % 4 == 3 ? "Spline" : "Tangent");
                text += line;
            }
            text += "  Figure_End\n";
        }
        text += "Figures_End\n\n";
        std::FILE* f = std::fopen((HostRoot() + "/VL Projects/bench.tpl").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        // The device path of the file just written under the host root.
        return CString(L"\\VL Projects\\bench.tpl");
    }();
    return path;
}

std::string HostPath()
{
    // Called for its effect: the file has to exist before a caller opens it by its host path.
    TemplatePath();
    return HostRoot() + "/VL Projects/bench.tpl";
}

void BM_TemplateRead(benchmark::State& state)
{
    TemplatePath();
    CTemplateFile t(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Read(TemplatePath()));
    // Taken after the last read, so the counts show whether repeated reads into one object replace
    // its content.
    state.counters["points"] = t.GetPointCount();
    state.counters["figures"] = t.GetFigureCount();
}
BENCHMARK(BM_TemplateRead)->Unit(benchmark::kMillisecond);

// The floor: every line read with fgets, every number of a point line
// converted with strtod, nodes counted.
void BM_PlainFgetsStrtodRead(benchmark::State& state)
{
    const std::string path = HostPath();
    double sum = 0;
    long nodes = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "r");
        char line[300];
        while (std::fgets(line, sizeof line, f)) {
            // The lengths 8 and 9 cover the indent, the keyword and its comma, so only whole
            // keywords match and the start and end lines are skipped.
            if (std::strncmp(line, "  Point,", 8) == 0) {
                // Searching from just after the keyword finds the comma that ends the point's
                // name, right before the first number.
                char* p = std::strchr(line + 8, ',');
                for (int k = 0; k < 3 && p; ++k) {
                    char* end = nullptr;
                    sum += std::strtod(p + 1, &end);
                    // Moves on from where strtod stopped to the next comma; a null result on a
                    // short line ends the loop through its condition.
                    p = std::strchr(end, ',');
                }
            } else if (std::strncmp(line, "    Node,", 9) == 0) {
                ++nodes;
            }
        }
        std::fclose(f);
    }
    // Uses the results, so that the compiler cannot drop the parsing as dead work.
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(nodes);
}
BENCHMARK(BM_PlainFgetsStrtodRead)->Unit(benchmark::kMillisecond);

void BM_TemplateWrite(benchmark::State& state)
{
    CTemplateFile t(1);
    // Read once before the loop; the iterations time Write alone.
    t.Read(TemplatePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Write(L"\\VL Projects\\written.tpl"));
}
BENCHMARK(BM_TemplateWrite)->Unit(benchmark::kMillisecond);

// The floor of writing: the same lines with fprintf.
void BM_PlainFprintfWrite(benchmark::State& state)
{
    // A file of its own, so the template that the other benchmarks read stays untouched.
    const std::string path = HostRoot() + "/VL Projects/plain.tpl";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("Points_Start\n", f);
        for (int i = 0; i < kPoints; ++i)
            std::fprintf(f, "  Point,P%d,%.4f,%.4f,%.4f,kerb %d\n", i, 4180000.0 + (i % 100) * 1.25,
                         512000.0 + (i / 100) * 1.5, 100.0 + (i % 7) * 0.1, i % 13);
        std::fputs("Points_End\n\nFigures_Start\n", f);
        for (int fi = 0; fi < kFigures; ++fi) {
            std::fputs("  Figure_Start\n", f);
            for (int n = 0; n < kNodes; ++n)
                std::fprintf(f, "    Node,P%d,%s\n", (fi * kNodes + n) % kPoints, "Tangent");
            std::fputs("  Figure_End\n", f);
        }
        std::fputs("Figures_End\n\n", f);
        std::fclose(f);
    }
}
BENCHMARK(BM_PlainFprintfWrite)->Unit(benchmark::kMillisecond);

void BM_TemplatePlace(benchmark::State& state)
{
    CTemplateFile t(1);
    t.Read(TemplatePath());
    const CgPoint target(L"T", 600000.0, 4200000.0, 50.0);
    double rotation = 0.0;
    for (auto _ : state) {
        t.Place(target, rotation);
        // Each placement gets a new angle, so no iteration repeats the one before it.
        rotation += 7.5;
    }
}
BENCHMARK(BM_TemplatePlace)->Unit(benchmark::kMillisecond);

void BM_TemplateDraw(benchmark::State& state)
{
    NDCModel& scene = App().m_Scene;
    CTemplateFile t(1);
    t.Read(TemplatePath());
    const CgPoint target(L"T", 600000.0, 4200000.0, 50.0);
    // Placed once before the loop, so only clearing and drawing are timed.
    t.Place(target, 30.0);
    for (auto _ : state) {
        // Without this the figures of every earlier iteration would stay in the sketch and the
        // scene would keep growing. The name has to be the one the new segment is made under.
        scene.ClearSketch("templatetoolbar");
        t.Draw(scene.NewSketchSegment("templatetoolbar"));
    }
}
BENCHMARK(BM_TemplateDraw)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
