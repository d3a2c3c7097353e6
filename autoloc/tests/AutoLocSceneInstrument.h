// A motorised instrument in a scene of sloping planes (floors, ceilings)
// and vertical walls, for the auto-locator's tests: it turns exactly where
// it is told, measures reflectorless to the nearest surface along the line
// of sight and computes the hit from the station setup. Each turn and
// measurement is recorded.
#pragma once

#include "AutoLocInstrument.h"
#include "CgPoint.h"
#include "Orientate.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace autoloc_test {

// z = Z + GradeE (e - E0) + GradeN (n - N0) over the whole plan.
struct ScenePlane {
    double Z = 0.0, GradeE = 0.0, GradeN = 0.0;
    double E0 = 0.0, N0 = 0.0;
};

// A vertical face between two plan points, unbounded in height.
struct SceneWallFace {
    double E1 = 0.0, N1 = 0.0, E2 = 0.0, N2 = 0.0;
};

class SceneInstrument : public AutoLocInstrument {
public:
    static constexpr double kDeg = 0.017453292519943295;
    static constexpr int kMaxMeasures = 1000;

    // The instrument over the station (easting, northing, elevation) with
    // the instrument height; its circle reads azimuths minus orientation.
    SceneInstrument(double e, double n, double z, double height, double orientation = 0.0)
        : m_E(e), m_N(n), m_Z(z), m_Height(height), m_Orientation(orientation)
    {
    }

    // A setup that matches the scene: backsight azimuth 0 read as
    // -orientation, the station point and the instrument height.
    // The returned station point must outlive the setup's use.
    std::unique_ptr<CgPoint> FillSetup(COrientate& setup) const
    {
        auto station = std::make_unique<CgPoint>(L"STN", m_E, m_N, m_Z);
        setup.SetStationPoint(station.get());
        setup.m_BacksightAzimuth = 0.0;
        setup.m_BacksightObs.m_HzAngle = std::fmod(360.0 - m_Orientation, 360.0);
        setup.m_InstrumentHeight = m_Height;
        return station;
    }

    std::vector<ScenePlane> Planes;
    std::vector<SceneWallFace> Walls;
    std::uint32_t Model = 0x00010001;
    int Strict = 0;
    int FailTurns = 0;
    int FailMeasures = 0;
    // A slope distance every measurement reports instead of the scene's.
    std::optional<double> ForcedSlope;
    // The target height every measurement reports (the driver's own
    // targets').
    double ReportedTargetHeight = 0.0;
    double Hz = 0.0, V = 90.0;
    std::vector<Shot> Turns;
    int Measures = 0;
    int AutoLocating = 0;
    std::vector<int> AutoLocatingCalls;
    std::vector<int> LaserCalls;

    int TurnTo(double hz, double v, int* error) override
    {
        Turns.push_back(Shot {hz, v, 0.0, 0.0});
        if (FailTurns > 0) {
            --FailTurns;
            if (error)
                *error = 8704;
            return 0;
        }
        Hz = hz;
        V = v;
        return 1;
    }

    int Measure(Shot* shot, int* error) override
    {
        // A search that never settles fails here rather than running on.
        if (++Measures > kMaxMeasures) {
            if (error)
                *error = 1;
            return 0;
        }
        const std::optional<double> d = FailMeasures > 0 ? std::nullopt : Distance();
        if (FailMeasures > 0)
            --FailMeasures;
        if (!d) {
            if (error)
                *error = 64;
            return 0;
        }
        *shot = Shot {Hz, V, ForcedSlope ? *ForcedSlope : *d, ReportedTargetHeight};
        return 1;
    }

    int ComputeObservedPoint(const Shot& shot, Pnt* point, const COrientate* setup) override
    {
        if (!setup)
            return 0;
        const double az = (setup->m_BacksightAzimuth - setup->m_BacksightObs.m_HzAngle + shot.m_HzAngle) * kDeg;
        const double hd = shot.m_SlopeDist * std::sin(shot.m_VAngle * kDeg);
        point->SetCoords(m_E + hd * std::sin(az), m_N + hd * std::cos(az),
                         m_Z + setup->m_InstrumentHeight + shot.m_SlopeDist * std::cos(shot.m_VAngle * kDeg)
                             - shot.m_TargetHeight);
        return 1;
    }

    std::uint32_t GetModelId() override { return Model; }
    int CanAutoLocate(int strict) override { return strict ? Strict : 1; }
    int GetTargetFamily() override { return 1; }
    void LaserPointer(int on) override { LaserCalls.push_back(on); }
    void SetAutoLocating(int on) override
    {
        AutoLocating = on;
        AutoLocatingCalls.push_back(on);
    }

    // The elevation of plane i at a plan position.
    double PlaneZ(std::size_t i, double e, double n) const
    {
        const ScenePlane& p = Planes[i];
        return p.Z + p.GradeE * (e - p.E0) + p.GradeN * (n - p.N0);
    }

private:
    // The slope distance to the nearest surface along the line of sight.
    std::optional<double> Distance() const
    {
        const double az = (Hz + m_Orientation) * kDeg, zen = V * kDeg;
        const double de = std::sin(zen) * std::sin(az), dn = std::sin(zen) * std::cos(az), du = std::cos(zen);
        const double e0 = m_E, n0 = m_N, h0 = m_Z + m_Height;
        std::optional<double> best;
        auto take = [&](double t) {
            if (t > 1e-9 && (!best || t < *best))
                best = t;
        };
        for (const ScenePlane& p : Planes) {
            // h0 + t du = Z + GE (e0 + t de - E0) + GN (n0 + t dn - N0)
            const double denom = du - p.GradeE * de - p.GradeN * dn;
            if (std::fabs(denom) < 1e-12)
                continue;
            take((p.Z + p.GradeE * (e0 - p.E0) + p.GradeN * (n0 - p.N0) - h0) / denom);
        }
        for (const SceneWallFace& w : Walls) {
            const double we = w.E2 - w.E1, wn = w.N2 - w.N1;
            const double det = de * (-wn) - dn * (-we);
            if (std::fabs(det) < 1e-12)
                continue;
            const double re = w.E1 - e0, rn = w.N1 - n0;
            const double t = (re * (-wn) - rn * (-we)) / det;
            take(t);
        }
        return best;
    }

    double m_E, m_N, m_Z, m_Height, m_Orientation;
};

} // namespace autoloc_test
