// The road design editors' computations: the profile's elevation at one
// million stations of a 1,000-point profile with symmetric and
// unsymmetrical parabolas and circular curves (as the profile editor's
// graph and road staking evaluate it); a template's section drawn at a
// station with 20 zones a side; one slider step of the template tool on the
// program's frame (the grid refreshed and the section graph redrawn); and
// the template's design cross section built at 10,000 stations.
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

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::unique_ptr<ProfAlignVL> ThousandPointProfile()
{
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
    const double length = 999 * 100.0;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 1000000; ++k) {
            double z = 0;
            if (profile->ElevationAtStation(length * k / 999999.0, &z))
                sum += z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ProfileElevationMillionStations)->Unit(benchmark::kMillisecond);

void BM_TemplateSectionTwentyZonesASide(benchmark::State& state)
{
    GradeSurfaceVL set;
    for (int side : {ZonesVL::kSideLeft, ZonesVL::kSideRight}) {
        auto* zones = new ZonesVL(set.GetZones());
        zones->setSide(side);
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
    CVeltranoDoc* doc = nullptr;
    LXDocVL* lx = nullptr;
    AlignmentVL* road = nullptr;
    GradeSurfaceVL* set = nullptr;
};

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
        if (!frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, nullptr, 0,
                           &context))
            std::abort();
        a->m_pMainWnd = frame;
        frame->InitialUpdateFrame(r.doc, TRUE);
        vl::ui::test::ProcessEvents();
        std::string zones;
        for (const char* side : {"left", "right"}) {
            zones += std::string("<Zones side=\"") + side + "\">";
            for (int i = 0; i < 20; ++i)
                zones += "<Zone priority=\"" + std::to_string((i + 1) * 1000) +
                         "\" staStart=\"0\" staEnd=\"1000\" startWidth=\"" + std::to_string(1.0 + 0.1 * i) +
                         "\" startVertValue=\"-0.02\" startVertType=\"slope\"><ZoneWidth staStart=\"0\" "
                         "staEnd=\"1000\" startWidth=\"1.5\" endWidth=\"2.5\"/></Zone>";
            zones += "</Zones>";
        }
        const std::string xml =
            "<?xml version=\"1.0\"?><LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\" version=\"1.0\">"
            "<Alignments name=\"Roads\"><Alignment name=\"Bench\" staStart=\"0\" length=\"1000\"><CoordGeom>"
            "<Line staStart=\"0\" length=\"1000\" dir=\"0\"><Start>5000 1000</Start><End>6000 1000</End></Line>"
            "</CoordGeom><Profile name=\"P\"><ProfAlign name=\"FG\"><PVI>0 10</PVI><ParaCurve length=\"200\">500 20"
            "</ParaCurve><PVI>1000 12</PVI></ProfAlign></Profile></Alignment></Alignments>"
            "<GradeModel name=\"T\"><GradeSurface name=\"Twenty\" alignmentRef=\"Bench\">" +
            zones + "</GradeSurface></GradeModel></LandXML>";
        {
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
        r.set = r.lx->GetGradeModels()->GetList().front()->GetGradeSurfaces()->GetMap().Find(L"Twenty");
        if (!r.road || !r.set) {
            std::fprintf(stderr, "no road or template set\n");
            std::abort();
        }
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
    tool.CheckDlgButton(CTemplateTool::IDC_AT_STATION, BST_CHECKED);
    tool.OnAtStationCheck();
    tool.OnSide(0);
    vl::ui::test::ProcessEvents();
    int position = 0;
    for (auto _ : state) {
        position = (position + 7) % 1000;
        tool.OnSliderMoved(position, 1);
    }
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
        for (int k = 0; k < 10000; ++k) {
            CrossSectVL* made = nullptr;
            CrossSectSurfVL* surface = rig.set->BuildCrossSection(k * 0.1, 0, &made);
            benchmark::DoNotOptimize(surface);
            delete made;
        }
    }
}
BENCHMARK(BM_TemplateCrossSectionTenThousandStations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
