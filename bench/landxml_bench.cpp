// LandXML at scale: reading a 105 MB file (a million points and a TIN of
// 999,698 faces) into a document beside
// `xmllint --stream --noout` on the same file in the same run (target: at
// most 1.5 times xmllint), and the import of a LandXML TIN of a million
// faces with duplicate points beside a std::sort of its points (target: at
// most 3 times the sort). Then files whose one item is long (an attribute
// value, a comment, an element's text) of 256 KB to 8 MB: the reading time
// must grow with the size, not with its square; a markup item beyond the
// reader's limit (1 MB) is refused, and the time to the refusal is measured
// ("read" 0).
//
// Run: build/bench/vl_bench_landxml (the file is generated once in a
// folder under /tmp, VL_BENCH_ROOT overrides it). The counters "ratio" are
// the measured multiples.
#include "DevicePath.h"
#include "Encoding.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "NDCModel.h"
#include "SurfacesVL.h"
#include "VLBaseApp.h"

#include "BenchCpu.h"
#include "BenchMain.h"
#include "SceneBenchApp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <ctime>
#include <string>

namespace {

using BenchApp = vl::bench::SceneApp;

BenchApp& App() { return vl::bench::SceneAppAt("/tmp/vl_bench_landxml"); }

constexpr const wchar_t* kBigFile = L"\\VL Projects\\big-1m.xml";
constexpr long long kTargetBytes = 100LL << 20;

// A LandXML file of about 105 MB, made once: a million survey points, then
// one TIN surface of a 708 x 708 grid (999,698 faces, two a cell).
std::string BigFile()
{
    App();
    const std::string host = vl::path::ToHost(kBigFile);
    if (std::filesystem::exists(host) && static_cast<long long>(std::filesystem::file_size(host)) >= kTargetBytes)
        return host;
    std::FILE* f = std::fopen(host.c_str(), "wb");
    std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/"
                    "LandXML-1.0\" date=\"2026-01-01\" time=\"00:00:00\" version=\"1.0\">\n<Units><Metric "
                    "areaUnit=\"squareMeter\" linearUnit=\"meter\" volumeUnit=\"cubicMeter\" temperatureUnit=\"celsius\" "
                    "pressureUnit=\"milliBars\"/></Units>\n<CgPoints name=\"Survey\">\n");
    for (int i = 1; i <= 1000000; ++i)
        std::fprintf(f, "<CgPoint name=\"%d\" code=\"TOPO\">%.3f %.3f %.3f</CgPoint>\n", i, 5000.0 + i * 0.0013,
                     1000.0 + (i % 977) * 0.25, 100.0 + (i % 13) * 0.1);
    std::fprintf(f, "</CgPoints>\n<Surfaces><Surface name=\"Ground\"><Definition surfType=\"TIN\"><Pnts>\n");
    const int side = 708;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            std::fprintf(f, "<P id=\"%d\">%.3f %.3f %.3f</P>\n", r * side + c + 1, 5000.0 + r * 0.5, 1000.0 + c * 0.5,
                         100.0 + ((r * 7 + c * 3) % 100) * 0.01);
    std::fprintf(f, "</Pnts><Faces>\n");
    for (int r = 0; r + 1 < side; ++r)
        for (int c = 0; c + 1 < side; ++c) {
            const int a = r * side + c + 1, b = a + 1, d = a + side, e = d + 1;
            std::fprintf(f, "<F>%d %d %d</F>\n<F>%d %d %d</F>\n", a, b, e, a, e, d);
        }
    std::fprintf(f, "</Faces></Definition></Surface></Surfaces>\n</LandXML>\n");
    std::fclose(f);
    return host;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_ReadLandXml100MB(benchmark::State& state)
{
    const std::string host = BigFile();
    double xmllint = 0, reader = 0, xmllintCpu = 0, readerCpu = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = ChildrenCpu();
        const int rc = std::system(("xmllint --stream --noout '" + host + "'").c_str());
        xmllint = Seconds(t0);
        xmllintCpu = ChildrenCpu() - c0;
        if (rc != 0)
            state.SkipWithError("xmllint failed");
        LXDocVL doc;
        t0 = std::chrono::steady_clock::now();
        c0 = OwnCpu();
        LandXML landxml;
        CString error;
        const bool ok = landxml.Load(kBigFile, &doc, nullptr, &error, nullptr);
        reader = Seconds(t0);
        readerCpu = OwnCpu() - c0;
        if (!ok)
            state.SkipWithError("the read failed");
        state.SetIterationTime(reader);
        benchmark::DoNotOptimize(doc.GetSurfaces());
    }
    // "ratio" compares the CPU time of the two reads (steady on a busy
    // machine); "wall_ratio" their elapsed times.
    state.counters["xmllint_s"] = xmllint;
    state.counters["reader_s"] = reader;
    state.counters["ratio"] = readerCpu / xmllintCpu;
    state.counters["wall_ratio"] = reader / xmllint;
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(std::filesystem::file_size(host)));
}
BENCHMARK(BM_ReadLandXml100MB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A grid TIN of a million faces whose points come in shuffled order, one
// point in twenty repeated under another id (the faces use either).
struct TinFixture {
    Definition definition;
    std::vector<std::array<double, 3>> points;
    TinFixture()
    {
        const int side = 708;   // 2 * 707 * 707 = 999,698 faces
        std::mt19937 random(7);
        auto* pnts = new LXPnts(&definition);
        std::vector<long long> idOf(static_cast<std::size_t>(side * side));
        long long next = 1;
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                LXP p;
                p.id = next++;
                p.northing = r * 1.5 + (random() % 1000) * 1e-4;
                p.easting = c * 1.5 + (random() % 1000) * 1e-4;
                p.elevation = 100 + (random() % 500) * 0.01;
                p.hasCoords = true;
                idOf[static_cast<std::size_t>(r * side + c)] = p.id;
                pnts->GetList().push_back(p);
            }
        std::vector<long long> twin(idOf.size(), 0);
        for (std::size_t i = 0; i < idOf.size(); i += 20) {
            LXP p = pnts->GetList()[i];
            p.id = next++;
            p.elevation += 1;
            twin[i] = p.id;
            pnts->GetList().push_back(p);
        }
        std::shuffle(pnts->GetList().begin(), pnts->GetList().end(), random);
        definition.SetPnts(pnts);
        definition.SetSurfType(Definition::SURF_TIN);
        auto* faces = new Faces(&definition);
        auto id = [&](int r, int c) {
            const auto i = static_cast<std::size_t>(r * side + c);
            return twin[i] && (r + c) % 2 ? twin[i] : idOf[i];
        };
        for (int r = 0; r + 1 < side; ++r)
            for (int c = 0; c + 1 < side; ++c) {
                LXF f1, f2;
                f1.Add(id(r, c));
                f1.Add(id(r, c + 1));
                f1.Add(id(r + 1, c + 1));
                f2.Add(id(r, c));
                f2.Add(id(r + 1, c + 1));
                f2.Add(id(r + 1, c));
                faces->GetList().push_back(f1);
                faces->GetList().push_back(f2);
            }
        definition.GetFacesMap().SetAt(L"Faces", faces);
        for (const LXP& p : pnts->GetList())
            points.push_back({p.easting, p.northing, p.elevation});
    }
};

void BM_TinImport1MFaces(benchmark::State& state)
{
    static TinFixture fixture;
    double sortTime = 0, importTime = 0;
    for (auto _ : state) {
        auto copy = fixture.points;
        auto t0 = std::chrono::steady_clock::now();
        std::sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
            return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0];
        });
        sortTime = Seconds(t0);
        benchmark::DoNotOptimize(copy.data());
        vl::tin::PreparedTin tin;
        t0 = std::chrono::steady_clock::now();
        if (!vl::tin::PrepareLandXMLTin(fixture.definition, 0, tin))
            state.SkipWithError("the import failed");
        importTime = Seconds(t0);
        state.SetIterationTime(importTime);
        benchmark::DoNotOptimize(tin.neighbours.data());
    }
    state.counters["sort_s"] = sortTime;
    state.counters["import_s"] = importTime;
    state.counters["ratio"] = importTime / sortTime;
}
BENCHMARK(BM_TinImport1MFaces)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A file whose one long item is `kind` (0 an attribute value, 1 a comment,
// 2 an element's text) of `kilobytes` KB, made once.
CString LongItemFile(int kind, int kilobytes)
{
    App();
    static const char* const kKinds[] = {"attribute", "comment", "text"};
    const std::wstring device =
        L"\\VL Projects\\long-" + vl::enc::FromUtf8(kKinds[kind]) + L"-" + std::to_wstring(kilobytes) + L"k.xml";
    const std::string host = vl::path::ToHost(device);
    if (!std::filesystem::exists(host)) {
        const std::string filler(static_cast<std::size_t>(kilobytes) << 10, 'x');
        std::string bytes = "<?xml version=\"1.0\"?>\n<LandXML><CgPoints name=\"G\">";
        if (kind == 0)
            bytes += "<CgPoint name=\"1\" desc=\"" + filler + "\">1 2 3</CgPoint>";
        else if (kind == 1)
            bytes += "<!--" + filler + "--><CgPoint name=\"1\">1 2 3</CgPoint>";
        else
            bytes += "<CgPoint name=\"1\">1 2 3 " + filler + "</CgPoint>";
        bytes += "</CgPoints></LandXML>\n";
        std::FILE* f = std::fopen(host.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return CString(device.c_str());
}

void BM_ReadLongItem(benchmark::State& state)
{
    const CString path = LongItemFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bool ok = false;
    for (auto _ : state) {
        LXDocVL doc;
        LandXML landxml;
        CString error;
        ok = landxml.Load(path, &doc, nullptr, &error, nullptr);
        benchmark::DoNotOptimize(doc.GetCgPointsCollection());
    }
    state.counters["read"] = ok ? 1 : 0;   // 0: refused
    state.SetBytesProcessed(state.iterations() * (state.range(1) << 10));
}
BENCHMARK(BM_ReadLongItem)
    ->ArgNames({"kind", "KB"})
    ->ArgsProduct({{0, 1, 2}, {256, 1000, 1024, 2048, 4096, 8192}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
