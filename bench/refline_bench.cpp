// Staking relative to a reference line.
//
// PerPosition: the stake bar text, the observation texts and the stake
// record for one measured position, with a 10,000-vertex reference line
// beside a 10,000-element alignment (target: under 1 ms together).
//
// FootAndStation: the foot on the reference line and its station on the
// alignment of many points, against shapely's line_locate_point (GEOS) on
// the same alignment line in the same run (bench/refline_numpy.py locate);
// counter "vs_shapely" is our rate over shapely's (target: at least 1).
//
// StakeViewPaint: one paint of the graphic stake view's picture (walk, grid
// and turn) at 640x480 and 480x640 (target: under 2 ms).
#include "BenchTemp.h"
#include "AlignStakeRefLogic.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "BenchMain.h"
#include "DXFObject.h"
#include "Dc.h"
#include "Encoding.h"
#include "ResourceLibrary.h"
#include "STScreenBuffer.h"
#include "StakeViewDlg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs a shell command and returns what it printed. The output is read to its end before the pipe
// is closed, so a command that prints a lot is not cut off. The text comes back even when ok is
// false, which lets the caller show it as the reason.
std::string RefLineRun(const std::string& command, bool& ok)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    ok = pipe != nullptr;
    if (!pipe)
        return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    // Closing the pipe waits for the command and gives its status; zero means that it ran and
    // exited with 0.
    ok = ::pclose(pipe) == 0;
    return out;
}

constexpr int kElements = 10000;
constexpr int kVertices = 10000;

// A winding road of 10,000 one-metre-ish straights running north, and a
// reference line of 10,000 vertices 6 to 9 m to its right.
struct RefLineRig {
    // The rig owns the road and the line and hands plain pointers to the logic, so both are
    // declared before it and would outlive it.
    std::unique_ptr<AlignmentVL> road;
    std::unique_ptr<FigInfo> line;
    // The road's vertices as easting, northing pairs, 10,001 of them, kept so that shapely
    // measures the very line the elements describe.
    std::vector<double> roadXY;
    CAlignStakeRefLogic logic;

    RefLineRig()
    {
        road = std::make_unique<AlignmentVL>();
        road->SetName(L"Bench road");
        CoordGeomVL* geom = road->GetCoordGeoms()->GetFirst();
        double e = 1000.0, n = 5000.0;
        roadXY = {e, n};
        for (int i = 0; i < kElements; ++i) {
            // The easting comes from the index, not from the previous point, so the curve does not
            // drift. Its slope is at most 0.03, which keeps each straight between 1 and about
            // 1.0005 m long.
            const double ne = 1000.0 + 3.0 * std::sin((i + 1) * 0.01), nn = n + 1.0;
            auto* straight = new LineVL(geom);
            straight->SetEndPoints(Pnt(nullptr, e, n, Pnt::kUnset), Pnt(nullptr, ne, nn, Pnt::kUnset));
            geom->GeomList().push_back(straight);
            e = ne;
            n = nn;
            roadXY.push_back(e);
            roadXY.push_back(n);
        }
        line = std::make_unique<FigInfo>();
        line->number = 1;
        const double step = static_cast<double>(kElements) / kVertices;
        for (int i = 0; i < kVertices; ++i) {
            // The factor 0.999 ends the line short of the road: the last vertex is at 5000.5 +
            // 9999 * 0.999 = 14989.501, while the road runs on to 15000. The easting below takes
            // the road's sine at this same northing and adds 7.5 m, give or take 1.5.
            const double nn = 5000.5 + i * step * 0.999;
            line->Append(1000.0 + 3.0 * std::sin((nn - 5000.0) * 0.01) + 7.5 + 1.5 * std::sin(i * 0.05), nn,
                         100.0 + i * 0.001, 0, 0, 0);
        }
        logic.SetAlignment(nullptr, road.get(), line.get());
    }
};

RefLineRig& Rig()
{
    // Built on first use and never deleted, so the benchmarks share one rig and the 10,000
    // elements are not made again. The logic's station is therefore shared state, and each
    // benchmark that uses the rig sets its own.
    static RefLineRig* rig = new RefLineRig;
    return *rig;
}

void PerPosition(benchmark::State& state)
{
    RefLineRig& rig = Rig();
    CAlignStakeRefLogic& logic = rig.logic;
    // Station 5000 is about halfway along the road, so the search meets long stretches on both
    // sides. It has to be set before the design point is computed.
    logic.SetStationText(L"5000", nullptr);
    Pnt design;
    if (!logic.ComputeDesignPoint(design, nullptr, nullptr, nullptr)) {
        state.SkipWithError("no design point");
        return;
    }
    // The fixed seed gives the same sequence of measured points in every run, so results can be
    // compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-3.0, 3.0);
    CString bar, station, offset, cutFill, record;
    for (auto _ : state) {
        // Each position lies up to 3 m from the design point in both directions and 0.1 above it,
        // so the texts change from round to round.
        const Pnt m(L"S1", design.x + jitter(rng), design.y + jitter(rng), design.z + 0.1);
        logic.GetStakeBarText(bar, m, design, 5000.0);
        logic.GetObservationTexts(m, station, offset, cutFill, nullptr);
        logic.FormatStakeRecord(record, m);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(PerPosition)->Unit(benchmark::kMicrosecond);

void FootAndStation(benchmark::State& state)
{
    RefLineRig& rig = Rig();
    CAlignStakeRefLogic& logic = rig.logic;
    logic.SetStationText(L"5000", nullptr);
    const long count = state.range(0);
    std::mt19937 rng(11);
    // Points stay 5 m of northing inside the road's ends. Eastings run from 990 to 1020, while the
    // road swings between 997 and 1003 and the reference line between 1003 and 1012, so points
    // fall on both sides of each.
    std::uniform_real_distribution<double> along(5.0, kElements - 5.0), across(-10.0, 20.0);
    std::vector<double> points;
    points.reserve(static_cast<std::size_t>(count) * 2);
    for (long i = 0; i < count; ++i) {
        const double n = 5000.0 + along(rng);
        points.push_back(1000.0 + across(rng));
        points.push_back(n);
    }
    double ours = 0.0;
    for (auto _ : state) {
        // Timed by hand because the rate is needed after the loop for the comparison: 20,000
        // points in 0.01 s would give 2,000,000 a second.
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < count; ++i) {
            const Pnt m(nullptr, points[2 * i], points[2 * i + 1], Pnt::kUnset);
            double footStation = 0.0, side = 0.0;
            Pnt foot;
            // The foot on the serving segment and its station on the road.
            logic.RelateMeasuredPoint(m, nullptr, &footStation, &side, &foot, nullptr);
            benchmark::DoNotOptimize(footStation);
        }
        ours = count / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["points_per_s"] = ours;
    const std::string dir = BenchTempPath("vl_bench_refline");
    std::filesystem::create_directories(dir);
    // Writes bare doubles with no count or header, so the file's size alone tells how many there
    // are: 20,000 points take 320,000 bytes.
    auto write = [](const std::string& path, const std::vector<double>& v) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = std::fwrite(v.data(), sizeof(double), v.size(), f) == v.size();
        std::fclose(f);
        return ok;
    };
    if (!write(dir + "/line.bin", rig.roadXY) || !write(dir + "/points.bin", points)) {
        state.SkipWithError("cannot write the shapely inputs");
        return;
    }
    bool ok = false;
    // The quotes keep folders with spaces in one piece. Error output is merged into the result, so
    // that a Python failure ends up in the label below.
    const std::string out = RefLineRun("/usr/bin/python3 '" + std::string(VL_SOURCE_DIR_PATH) +
                                                     "/bench/refline_numpy.py' locate '" + dir + "/line.bin' '" +
                                                     dir + "/points.bin' 2>&1",
                                                 ok);
    // A failed run gives 0, and so does output that does not begin with a number; both then take
    // the label branch, which also avoids a division by zero.
    const double theirs = ok ? std::atof(out.c_str()) : 0.0;
    if (theirs > 0.0) {
        state.counters["shapely_points_per_s"] = theirs;
        state.counters["vs_shapely"] = ours / theirs;
    } else {
        state.SetLabel("shapely not run: " + out);
    }
}
// One iteration is enough, as it already covers 20,000 points and only the last iteration's rate
// is kept.
BENCHMARK(FootAndStation)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void StakeViewPaint(benchmark::State& state)
{
    // Loaded on the first paint benchmark and kept until the program ends, because the resource
    // base is given only a plain pointer to it.
    static std::unique_ptr<vl::res::ResourceLibrary> texts = [] {
        std::wstring error;
        auto library = vl::res::ResourceLibrary::LoadHost(std::string(VL_BINARY_DIR_PATH) + "/bin/langbase.dll", &error);
        vl::res::SetBase(library.get());
        return library;
    }();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int picture = static_cast<int>(state.range(2));
    CStakeViewDlg view;
    view.m_HasData = 1;
    view.m_Procedure = picture;
    view.m_DistanceText = L"12.345m";
    view.m_ArrowAngle = 33.0;
    view.m_Heading = 20.0;
    for (int i = 0; i < 3; ++i) {
        view.m_RowAngle[i] = i * 90.0;
        view.m_RowValue[i] = L"0.123m";
        // The middle row gets -1 and the outer two 1, so the rows do not all take the same
        // tolerance value.
        view.m_RowInTol[i] = i == 1 ? -1 : 1;
        view.m_RowWord[i] = L"N";
    }
    view.m_TurnText = L"Target angle: 123\u00B030'00\"";
    view.m_TurnValueText = L"3\u00B000'00\"";
    view.m_TurnArrowAngle = 90.0;
    CSTScreenBuffer screen;
    screen.Create(w, h);
    // The strip left free at the top is a tenth of the height but at least 20 pixels: 48 of 480,
    // leaving a picture of 640x432, or 64 of 640, leaving 480x576.
    const int strip = std::max(static_cast<int>(h * 0.1), 20);
    const CRect r(0, 0, w, h - strip);
    for (auto _ : state) {
        // As the paint: an off-screen picture, drawn, copied in one transfer.
        CDC memory;
        // The memory context and bitmap are made anew in each round, so their cost is part of the
        // paint measured.
        memory.CreateCompatibleDC(screen.GetDC());
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(screen.GetDC(), r.Width(), r.Height());
        CBitmap* old = memory.SelectObject(&bitmap);
        view.DrawPicture(&memory, r);
        screen.GetDC()->BitBlt(0, strip, r.Width(), r.Height(), &memory, 0, 0, SRCCOPY);
        // The bitmap is destroyed before the context, being declared after it, so it must be
        // deselected first.
        memory.SelectObject(old);
    }
}
BENCHMARK(StakeViewPaint)
    ->Args({640, 480, 1})
    ->Args({640, 480, 2})
    ->Args({640, 480, 3})
    ->Args({480, 640, 1})
    ->Args({480, 640, 2})
    ->Args({480, 640, 3})
    ->Unit(benchmark::kMicrosecond);

} // namespace

VL_BENCHMARK_MAIN();
