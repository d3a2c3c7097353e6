// A winding road for the alignment benchmarks: repeated tangent, entry
// spiral, curve and exit spiral groups with random lengths and radii,
// alternating the turning side.
#pragma once

#include "AlignmentVL.h"

#include <cmath>
#include <memory>
#include <random>

namespace vl::bench {

// Appends tangent, entry spiral, curve and exit spiral groups, alternating
// the turning side, until the geometry holds `count` elements.
inline std::unique_ptr<AlignmentVL> MakeRoad(int count)
{
    auto road = std::make_unique<AlignmentVL>();
    road->setStaStart(0.0);
    CoordGeomVL* geom = road->GetCoordGeoms()->GetFirst();
    Pnt at(nullptr, 500000.0, 6000000.0, 100.0);
    double dir = 30.0;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> tangent(50, 150), radius(300, 900), spiralLength(40, 90),
        curveLength(60, 200);
    auto endOf = [](CoordGeomType* e, Pnt& p) { e->getEnd()->GetPnt(p, e); };
    int rot = 1;
    while (static_cast<int>(geom->GeomList().size()) < count) {
        const int kind = static_cast<int>(geom->GeomList().size()) % 4;
        if (kind == 0) {
            auto* line = new LineVL(geom);
            Pnt end;
            dcalc_trav(at, dir, tangent(rng), end, 1);
            line->SetEndPoints(at, end);
            geom->GeomList().push_back(line);
            at = end;
            continue;
        }
        if (kind == 2) {
            auto* curve = new CurveVL(geom);
            const double r = radius(rng), len = curveLength(rng);
            const double ca = (dir + (rot == 1 ? 90.0 : -90.0)) * kDegToRad;
            Pnt centre(nullptr, at.x + r * std::sin(ca), at.y + r * std::cos(ca), Pnt::kUnset);
            const double a0 = std::atan2(at.y - centre.y, at.x - centre.x);
            const double a1 = a0 + (rot == 1 ? -1 : 1) * len / r;
            curve->Init(at, centre, Pnt(nullptr, centre.x + r * std::cos(a1), centre.y + r * std::sin(a1), at.z), rot);
            geom->GeomList().push_back(curve);
            dir = curve->getDirEnd();
            endOf(curve, at);
            continue;
        }
        // Spirals: the entry from a tangent to the next curve's radius, the
        // exit from the last curve's radius to a tangent.
        auto* spiral = new SpiralVL(geom);
        spiral->setStart(new PointType(at.x, at.y, at.z));
        spiral->setLength(spiralLength(rng));
        const double r = radius(rng);
        if (kind == 1) {
            spiral->setRadiusStartInfinite();
            spiral->setRadiusEndValue(r);
        } else {
            auto* last = static_cast<CurveVL*>(geom->GeomList().back());
            spiral->setRadiusStartValue(last->getRadius());
            spiral->setRadiusEndInfinite();
        }
        spiral->setRot(rot);
        spiral->setDirStartAttr(dir);
        spiral->Validate();
        geom->GeomList().push_back(spiral);
        dir = spiral->getDirEnd();
        endOf(spiral, at);
        if (kind == 3)
            rot = rot == 1 ? 2 : 1;
    }
    return road;
}

} // namespace vl::bench
