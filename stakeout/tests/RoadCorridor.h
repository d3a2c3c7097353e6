// A corridor for the road staking benchmarks and tests: a straight road of
// 2500 feet running north from station 1000, cross sections every 25 feet
// whose design surface "Design" has seven points (ditches, shoulders, crown)
// with elevations that rise and fall along the road, and a vertical profile
// of grades and parabolic vertical curves.
//
// WriteCorridorSections and WriteCorridorProfile write the same design as
// text for the independent numpy computation (bench/roads_numpy.py).
#pragma once

#include "AlignmentVL.h"
#include "CrossSectsVL.h"
#include "ProfileVL.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vl::bench {

inline constexpr double kCorridorStart = 1000.0;
inline constexpr double kCorridorLength = 2500.0;
inline constexpr double kCorridorSpacing = 25.0;

// Offsets and elevations of the section at a station.
inline std::vector<std::pair<double, double>> CorridorSectionPoints(double station)
{
    const double t = (station - kCorridorStart) / kCorridorLength;
    const double crown = 100.0 + 6.0 * std::sin(6.0 * t) + 0.8 * std::cos(31.0 * t);
    const double cross = 0.02 + 0.01 * std::sin(13.0 * t);
    const double ditch = 1.5 + 0.5 * std::cos(9.0 * t);
    return {{-30.0, crown - 24.0 * cross - ditch + 1.0},
            {-24.0, crown - 24.0 * cross - ditch},
            {-12.0, crown - 12.0 * cross},
            {0.0, crown},
            {12.0, crown - 12.0 * cross * 1.1},
            {24.0, crown - 24.0 * cross * 1.1 - ditch},
            {30.0, crown - 24.0 * cross * 1.1 - ditch + 1.2}};
}

// The profile's points: station, elevation and the length of the symmetric
// parabolic curve at the point (0 for none).
struct CorridorPvi {
    double station, elevation, curve;
};
inline std::vector<CorridorPvi> CorridorProfile()
{
    return {{1000.0, 98.0, 0.0},   {1400.0, 110.0, 300.0}, {1900.0, 101.0, 400.0},
            {2300.0, 104.5, 200.0}, {2750.0, 96.0, 350.0}, {3500.0, 102.0, 0.0}};
}

inline std::unique_ptr<AlignmentVL> MakeCorridor()
{
    auto road = std::make_unique<AlignmentVL>();
    road->SetName(L"Corridor");
    road->setStaStart(kCorridorStart);
    CoordGeomVL* geom = road->GetCoordGeoms()->GetFirst();
    auto* line = new LineVL(geom);
    line->SetEndPoints(Pnt(nullptr, 2000.0, 10000.0, Pnt::kUnset),
                       Pnt(nullptr, 2000.0, 10000.0 + kCorridorLength, Pnt::kUnset));
    geom->GeomList().push_back(line);
    for (double s = kCorridorStart; s <= kCorridorStart + kCorridorLength + 1e-9; s += kCorridorSpacing) {
        auto* section = new CrossSectVL(road->GetCrossSects());
        section->setSta(s);
        auto* surface = new CrossSectSurfVL(section);
        surface->setName(L"Design");
        auto* list = new PntList2D;
        for (const auto& p : CorridorSectionPoints(s))
            list->Add(p.first, p.second);
        surface->PointLists().push_back(list);
        section->Surfaces().push_back(surface);
        road->GetCrossSects()->Sections().push_back(section);
    }
    road->m_UseCrossSections = 1;
    road->m_CurrentCrossSectSurfName = L"Design";
    return road;
}

// A vertical profile of the corridor's points (not attached to a road: its
// stations are alignment distances from the start).
inline std::unique_ptr<ProfAlignVL> MakeCorridorProfile()
{
    auto profile = std::make_unique<ProfAlignVL>();
    for (const CorridorPvi& p : CorridorProfile()) {
        PVI* pvi = nullptr;
        if (p.curve > 0.0) {
            auto* curve = new ParaCurve(profile.get());
            curve->setLength(p.curve);
            pvi = curve;
        } else {
            pvi = new PVI(profile.get());
        }
        pvi->setStation(p.station - kCorridorStart);
        pvi->setElevation(p.elevation);
        profile->PVIElements().push_back(pvi);
    }
    return profile;
}

// "station o1 z1 o2 z2 ..." a line for each section.
inline bool WriteCorridorSections(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (double s = kCorridorStart; s <= kCorridorStart + kCorridorLength + 1e-9; s += kCorridorSpacing) {
        std::fprintf(f, "%.17g", s);
        for (const auto& p : CorridorSectionPoints(s))
            std::fprintf(f, " %.17g %.17g", p.first, p.second);
        std::fprintf(f, "\n");
    }
    return std::fclose(f) == 0;
}

// "distance elevation curve" a line for each profile point.
inline bool WriteCorridorProfile(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (const CorridorPvi& p : CorridorProfile())
        std::fprintf(f, "%.17g %.17g %.17g\n", p.station - kCorridorStart, p.elevation, p.curve);
    return std::fclose(f) == 0;
}

// Doubles to and from a file of native float64 values.
inline bool WriteDoubles(const std::string& path, const std::vector<double>& values)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(values.data(), sizeof(double), values.size(), f) == values.size();
    return std::fclose(f) == 0 && ok;
}
inline std::vector<double> ReadDoubles(const std::string& path)
{
    std::vector<double> values;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return values;
    double v = 0.0;
    while (std::fread(&v, sizeof(double), 1, f) == 1)
        values.push_back(v);
    std::fclose(f);
    return values;
}

} // namespace vl::bench
