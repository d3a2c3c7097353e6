// The road design editors' computations: the profile's elevation at one
// million stations of a 1,000-point profile with symmetric and
// unsymmetrical parabolas and circular curves (as the profile editor's
// graph and road staking evaluate it), and a template's section drawn at a
// station with 20 zones a side (the template tool's slider step draws it
// once a step).
#include "GradeModelVL.h"
#include "ProfileVL.h"
#include "RenderHull.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

} // namespace

BENCHMARK_MAIN();
