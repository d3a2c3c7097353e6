// The road design editors' computations: the profile's elevation at one
// million stations of a 1,000-point profile with symmetric and
// unsymmetrical parabolas and circular curves (as the profile editor's
// graph and road staking evaluate it); a template's section drawn at a
// station with 20 zones a side; one slider step of the template tool on the
// program's frame (the grid refreshed and the section graph redrawn); and
// the template's design cross section built at 10,000 stations.
#include "BenchMain.h"
#include "SysMetrics.h"
#include "BenchProgram.h"

#include "AlignmentVL.h"
#include "CrossSectsVL.h"
#include "DocView.h"
#include "GradeModelVL.h"
#include "LXDocVL.h"
#include "LandXMLReader.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "TemplateTool.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "ProfileVL.h"
#include "RenderHull.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::unique_ptr<ProfAlignVL> ThousandPointProfile()
{
    // Stations run from 0 to 99900 in steps of 100, and i % 4 picks the element: a plain PVI, a
    // symmetric parabola, an unsymmetrical one, then a circular curve. The curves stay clear of
    // their neighbours. The parabolas reach at most 30 from their point, and the sine changes the
    // grade by at most about 0.0235 at a point, so a radius of 300 needs a tangent of only about
    // 3.5. Larger lengths or radii could make neighbours overlap.
    auto profile = std::make_unique<ProfAlignVL>();
    auto& list = profile->PVIElements();
    for (int i = 0; i < 1000; ++i) {
        const double station = i * 100.0;
        const double elevation = 100.0 + 5.0 * std::sin(i * 0.7);
        PVI* e = nullptr;
        switch (i % 4) {
        case 1: {
            auto* p = new ParaCurve(profile.get());
            p->setLength(40);
            e = p;
            break;
        }
        case 2: {
            auto* u = new UnsymParaCurve(profile.get());
            u->setLengthIn(20);
            u->setLengthOut(30);
            e = u;
            break;
        }
        case 3: {
            auto* c = new CircCurve(profile.get());
            c->setRadius(300);
            e = c;
            break;
        }
        default: e = new PVI(profile.get()); break;
        }
        e->setStation(station);
        e->setElevation(elevation);
        list.push_back(e);
    }
    return profile;
}

void BM_ProfileElevationMillionStations(benchmark::State& state)
{
    auto profile = ThousandPointProfile();
    // This is the station of the last PVI, so the evenly spaced stations (about 0.0999 apart)
    // cover the profile from end to end and none lies beyond it.
    const double length = 999 * 100.0;
    std::vector<double> stations(1000000), z(stations.size());
    for (std::size_t k = 0; k < stations.size(); ++k)
        stations[k] = length * static_cast<double>(k) / 999999.0;
    // Holds the fastest pass in seconds. The comparison with numpy uses it instead of the mean
    // that the benchmark library reports.
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A station without an elevation is stored as NaN, so the comparison further down can
        // leave it out instead of reading a stale value from an earlier pass.
        for (std::size_t k = 0; k < stations.size(); ++k)
            if (!profile->ElevationAtStation(stations[k], &z[k]))
                z[k] = std::nan("");
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(z.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(stations.size()));
    // The same stations through numpy in the same run: its rate and the
    // largest difference where both give an elevation.
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string points = dir + "/vl_profile_points.bin", in = dir + "/vl_profile_stations.bin",
                      out = dir + "/vl_profile_numpy.bin";
    {
        // The stream lives in a block of its own so that the file is flushed and closed before the
        // Python script opens it.
        std::ofstream rows(points, std::ios::binary);
        for (PVI* e : profile->PVIElements()) {
            // One element is five doubles, 40 bytes: kind, station, elevation, then the length,
            // incoming length or radius, then the outgoing length. The third element (i = 2) is
            // written as 2, 200, about 104.927, 20, 30. The script reads these rows, so a change
            // of layout has to be made on both sides.
            double row[5] = {0, e->getStation(), e->getElevation(), 0, 0};
            // The kind decides which static_cast is valid, as nothing else checks the type. Kinds
            // other than these three keep code 0 and go out as plain points.
            switch (e->GetKind()) {
            case 41: row[0] = 1; row[3] = static_cast<ParaCurve*>(e)->getLength(); break;
            case 42:
                row[0] = 2;
                row[3] = static_cast<UnsymParaCurve*>(e)->getLengthIn();
                row[4] = static_cast<UnsymParaCurve*>(e)->getLengthOut();
                break;
            case 43: row[0] = 3; row[3] = static_cast<CircCurve*>(e)->getRadius(); break;
            default: break;
            }
            rows.write(reinterpret_cast<const char*>(row), sizeof row);
        }
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the command runs.
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(stations.data()), static_cast<std::streamsize>(stations.size() * 8));
    }
    const std::string command = std::string("/usr/bin/python3 '") + VL_SOURCE_DIR_PATH + "/bench/profile_numpy.py' '" +
                                points + "' '" + in + "' '" + out + "'";
    double numpyRate = 0;
    // The script prints its rate as a single number. pclose waits for the script to end, so its
    // output file is finished before it is read below. A pipe that does not open and output that
    // is not a number both leave the rate at 0.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &numpyRate) != 1)
            numpyRate = 0;
        pclose(pipe);
    }
    // Written as a negated comparison so that a NaN rate is turned away along with zero and
    // negative ones. It also keeps the division by the rate below from running on such a value.
    if (!(numpyRate > 0)) {
        state.SkipWithError("numpy's rate could not be measured (python3-numpy missing?)");
        return;
    }
    std::vector<double> reference(stations.size());
    std::ifstream(out, std::ios::binary)
        .read(reinterpret_cast<char*>(reference.data()), static_cast<std::streamsize>(reference.size() * 8));
    double largest = 0;
    for (std::size_t k = 0; k < z.size(); ++k)
        if (std::isfinite(z[k]) && std::isfinite(reference[k]))
            largest = std::max(largest, std::fabs(z[k] - reference[k]));
    state.counters["numpy_per_s"] = numpyRate;
    // Stations per second of the best pass over numpy's rate, so above 1 means faster than numpy.
    // A best pass of 0.05 s is 20 million stations per second; against a numpy rate of 10 million
    // the counter shows 2.
    state.counters["vs_numpy"] = (static_cast<double>(stations.size()) / best) / numpyRate;
    state.counters["largest_diff"] = largest;
}
BENCHMARK(BM_ProfileElevationMillionStations)->Unit(benchmark::kMillisecond);

void BM_TemplateSectionTwentyZonesASide(benchmark::State& state)
{
    GradeSurfaceVL set;
    for (int side : {ZonesVL::kSideLeft, ZonesVL::kSideRight}) {
        auto* zones = new ZonesVL(set.GetZones());
        zones->setSide(side);
        // The widths grow from 1.0 to 2.9 and add up to 39 on a side. All the zones span stations
        // 0 to 1000, so the section drawn at 500 meets the full twenty.
        for (int i = 0; i < 20; ++i) {
            auto* z = new Zone(zones);
            z->setPriority((i + 1) * 1000);
            z->setStaStart(0);
            z->setStaEnd(1000);
            z->setStartWidth(1.0 + i * 0.1);
            z->setStartVertValue(-0.02);
            z->setStartVertType(Zone::kVertSlope);
            zones->ZoneList().push_back(z);
        }
        set.GetZones()->AddTail(zones);
    }
    rh::OpenSegment("/bench/section");
    for (auto _ : state) {
        // Emptying the open segment first keeps the passes alike; otherwise the sections would
        // pile up in it and later passes would work in an ever larger segment. The flush is part
        // of the measured time.
        rh::FlushContents(".", "geometry,segments");
        set.DrawSectionAt(500.0, 1.0, 1);
        benchmark::DoNotOptimize(set.m_MaxOffset);
    }
    rh::CloseSegment();
}
BENCHMARK(BM_TemplateSectionTwentyZonesASide)->Unit(benchmark::kMicrosecond);

// The program's frame with a 1 km road whose template set has 20 zones a
// side, read from LandXML into a document of its own.
struct TemplateRig {
    // The rig deletes none of these objects. The road and the set are found inside lx, so they are
    // usable only as long as lx exists.
    CVeltranoDoc* doc = nullptr;
    LXDocVL* lx = nullptr;
    AlignmentVL* road = nullptr;
    GradeSurfaceVL* set = nullptr;
};

// Builds the rig on the first call and returns the same one afterwards. Both template benchmarks
// share it and call it before their timed loops, so the setup is not measured, but a change that
// one makes to the road or the set is seen by the other.
TemplateRig& TemplateBenchRig()
{
    static TemplateRig rig = [] {
        TemplateRig r;
        BenchProgram* program = StartBenchProgram("/tmp/vl_bench_roaddesign");
        CVeltranoApp* a = program->app;
        a->m_FirstLoadLanguage = 0;
        a->SetExeDir(L"\\Programs\\Veltrano");
        ::setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        a->GetNDCModel()->Init();
        r.doc = new CVeltranoDoc;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        context.m_pCurrentDoc = r.doc;
        auto* frame = new CMainFrame;
        // There is no benchmark state here through which to report an error, so a failed setup
        // step ends the process.
        if (!frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr, 0,
                           &context))
            std::abort();
        a->m_pMainWnd = frame;
        frame->InitialUpdateFrame(r.doc, TRUE);
        vl::ui::test::ProcessEvents();
        std::string zones;
        for (const char* side : {"left", "right"}) {
            zones += std::string("<Zones side=\"") + side + "\">";
            // Unlike the constant zones of the section benchmark, these carry a ZoneWidth that
            // goes from 1.5 at station 0 to 2.5 at station 1000.
            for (int i = 0; i < 20; ++i)
                zones += "<Zone priority=\"" + std::to_string((i + 1) * 1000) +
                         "\" staStart=\"0\" staEnd=\"1000\" startWidth=\"" + std::to_string(1.0 + 0.1 * i) +
                         "\" startVertValue=\"-0.02\" startVertType=\"slope\"><ZoneWidth staStart=\"0\" "
                         "staEnd=\"1000\" startWidth=\"1.5\" endWidth=\"2.5\"/></Zone>";
            zones += "</Zones>";
        }
        // The names tie the parts together: alignmentRef has to match the alignment's name, and
        // the lookups below ask for "Bench" and "Twenty". The profile climbs at 0.02 to station
        // 500 and falls at 0.016 after it, with a parabola of 200 around the top.
        const std::string xml =
            "<?xml version=\"1.0\"?><LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\" version=\"1.0\">"
            "<Alignments name=\"Roads\"><Alignment name=\"Bench\" staStart=\"0\" length=\"1000\"><CoordGeom>"
            "<Line staStart=\"0\" length=\"1000\" dir=\"0\"><Start>5000 1000</Start><End>6000 1000</End></Line>"
            "</CoordGeom><Profile name=\"P\"><ProfAlign name=\"FG\"><PVI>0 10</PVI><ParaCurve length=\"200\">500 20"
            "</ParaCurve><PVI>1000 12</PVI></ProfAlign></Profile></Alignment></Alignments>"
            "<GradeModel name=\"T\"><GradeSurface name=\"Twenty\" alignmentRef=\"Bench\">" +
            zones + "</GradeSurface></GradeModel></LandXML>";
        {
            // VELTRANO_ROOT must be set by now, since a std::string cannot be built from the null
            // that getenv returns for an unset variable. The file is written by its host path and
            // read below by its device path.
            const std::string folder = std::string(std::getenv("VELTRANO_ROOT")) + "/VL Projects";
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/bench-road.xml", std::ios::binary) << xml;
        }
        LandXML reader;
        Units units;
        CString error, warnings;
        r.lx = new LXDocVL;
        if (!reader.Load(L"\\VL Projects\\bench-road.xml", r.lx, &units, &error, &warnings)) {
            std::fprintf(stderr, "the road did not read: %s\n", CStringA(error).GetString());
            std::abort();
        }
        r.road = r.lx->FindAlignment(L"Bench");
        // front() relies on the single GradeModel in the XML above. A missing template set shows
        // up as null and is caught by the next check.
        r.set = r.lx->GetGradeModels()->GetList().front()->GetGradeSurfaces()->GetMap().Find(L"Twenty");
        if (!r.road || !r.set) {
            std::fprintf(stderr, "no road or template set\n");
            std::abort();
        }
        // The slider benchmark hands the tool the road and a null second argument, not the set, so
        // the set is attached to the road here.
        r.road->SelectFirstProfile();
        r.road->m_TemplateSet = r.set;
        return r;
    }();
    return rig;
}

void BM_TemplateToolSliderStep(benchmark::State& state)
{
    TemplateRig& rig = TemplateBenchRig();
    CTemplateTool tool;
    tool.ShowModeless(1);
    tool.Open(rig.road, nullptr);
    // CheckDlgButton changes the button without sending a click notification, so the handler is
    // called by hand.
    tool.CheckDlgButton(CTemplateTool::IDC_AT_STATION, BST_CHECKED);
    tool.OnAtStationCheck();
    tool.OnSide(0);
    // Handles the events left over from opening the tool, so that they do not fall into the first
    // timed step.
    vl::ui::test::ProcessEvents();
    int position = 0;
    for (auto _ : state) {
        // 7 and 1000 have no common factor, so the slider visits all 1000 positions before one
        // repeats, and two steps in a row never share a position. After 994 comes 1001 % 1000 = 1.
        position = (position + 7) % 1000;
        tool.OnSliderMoved(position, 1);
    }
    // These counters show whether the tool really had something to work on: with no rows or no
    // bound road, the time would be that of an empty tool.
    state.counters["rows"] = tool.GetGrid().GetRowCount();
    state.counters["bound"] = tool.GetBoundAlignment() ? 1 : 0;
    state.counters["graph"] = tool.GetGraphExtents().maxOffset;
    tool.HideModeless();
}
BENCHMARK(BM_TemplateToolSliderStep)->Unit(benchmark::kMillisecond);

void BM_TemplateCrossSectionTenThousandStations(benchmark::State& state)
{
    TemplateRig& rig = TemplateBenchRig();
    for (auto _ : state) {
        // Stations 0 to 999.9 in steps of 0.1, all within the zones' range. One benchmark
        // iteration is the whole sweep, so the time per section is the reported time divided by
        // 10,000.
        for (int k = 0; k < 10000; ++k) {
            // Reset for each station, so that a call that hands nothing back leads to a harmless
            // delete of null and not to a second delete of the previous section. The returned
            // surface is not deleted separately.
            CrossSectVL* made = nullptr;
            CrossSectSurfVL* surface = rig.set->BuildCrossSection(k * 0.1, 0, &made);
            benchmark::DoNotOptimize(surface);
            delete made;
        }
    }
}
BENCHMARK(BM_TemplateCrossSectionTenThousandStations)->Unit(benchmark::kMillisecond);

} // namespace

VL_BENCHMARK_MAIN();
