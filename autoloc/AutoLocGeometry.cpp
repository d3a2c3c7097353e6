// The auto-locator's tolerance tests and next-aim rules: point searches on
// floors and ceilings step the assumed surface elevation; wall searches
// compare in three dimensions; line searches (pipes, and the line square to
// a wall) bracket the design position between shots along the line.
#include "AutoLocator.h"

#include "AutoLocServices.h"
#include "Cogo.h"
#include "Orientate.h"

#include <cmath>
#include <cstdio>

namespace {

// Judges whether a measured shot is close enough to the design position and, if not, works out
// where to aim next. Points on floors and ceilings, walls, and lines have separate tests. The
// point search runs from CheckTolerances into DetermineNextPoint; the line search rates a shot
// with ClassifyPipeShot, narrows a pair of limits in StepShotLimits and chooses the aim in
// DetermineNextPoint_Pipe. They share m_Shots, oldest first, and m_ShotKeys has to match it entry
// for entry.
constexpr double kRadToDeg = 57.295779513082195;
constexpr double kStep = 0.1;

} // namespace

// Turns the shot's circle reading into an azimuth through the backsight: with backsight azimuth
// 100, backsight reading 10 and shot reading 30 the result is 120. Without a setup it is 0.
double CAutoLocator::GetShotAzimuth(const CAutoLocShot& shot) const
{
    if (!m_pSetup)
        return 0.0;
    return normang(m_pSetup->m_BacksightAzimuth - m_pSetup->m_BacksightObs.m_HzAngle + shot.m_Obs.m_HzAngle);
}

// Compares distances from the station; an equal distance counts as not beyond, and so does a
// missing station.
bool CAutoLocator::IsNotBeyond(const Pnt& reference, const Pnt& point) const
{
    const Pnt* station = StationPnt();
    if (!station)
        return true;
    return dist(*station, point, 1) <= dist(*station, reference, 1);
}

// Compares x and y separately, each against half the tolerance: at 0.02 they may differ by 0.01.
// Elevation is left out, because the caller uses the answer to decide whether to step it.
bool CAutoLocator::LastTwoShotsAgree() const
{
    if (m_Shots.size() < 2)
        return false;
    const Pnt& l = m_Shots.back()->m_Point;
    const Pnt& m = m_Shots[m_Shots.size() - 2]->m_Point;
    const double half = Tolerance() * 0.5;
    return std::fabs(l.x - m.x) <= half && std::fabs(l.y - m.y) <= half;
}

// The angle in degrees that half the tolerance spans at the mean slope distance. With tolerance
// 0.02 and mean 20 it is 57.2958 * sin(0.0005), about 0.029. The 0 for no shots and the undefined
// value for a zero mean are both turned away by DetermineNextPoint.
double CAutoLocator::GetAngleResolution() const
{
    if (m_Shots.empty())
        return 0.0;
    double sum = 0.0;
    for (const auto& shot : m_Shots)
        sum += shot->m_Obs.m_SlopeDist;
    const double mean = sum / static_cast<double>(m_Shots.size());
    return kRadToDeg * std::sin(0.5 * Tolerance() / mean);
}

// Returns true when the search is over, which means success or no further aim; only giveUp tells
// the two apart. It is set here but never cleared, so the caller must zero it first. next is
// filled only when the point is out of tolerance.
bool CAutoLocator::CheckTolerances(const Pnt& design, const Pnt& measured, int mode, Pnt& next, int& giveUp)
{
    // These values stay when there is no station and keep the test from passing.
    double u = -99999999.0, v = -99999999.0;
    const Pnt* station = StationPnt();
    if (station)
        stacalc_lineDistOff(measured, *station, design, &u, &v);
    const double t = Tolerance();
    const bool within = std::fabs(u) <= t && std::fabs(v) <= t;
    if (within)
        WriteLogLine("; CheckTolerances SUCCESS");
    else
        WriteLogf("; CheckTolerances %.3f %.3f", u, v);
    if (within)
        return true;
    if (!DetermineNextPoint(design, mode, next)) {
        giveUp = 1;
        return true;
    }
    return false;
}

// Aims at the design x and y on an assumed surface elevation, at first the design's and then that
// of the last shot. Returns false when no useful new aim is left.
bool CAutoLocator::DetermineNextPoint(const Pnt& design, int mode, Pnt& next)
{
    const CAutoLocShot* last = m_Shots.empty() ? nullptr : m_Shots.back().get();
    const CAutoLocShot* before = m_Shots.size() >= 2 ? m_Shots[m_Shots.size() - 2].get() : nullptr;
    next.x = design.x;
    next.y = design.y;
    if (!last) {
        next.z = design.z;
        return true;
    }
    next.z = last->m_Point.z;
    const double up = mode == kCeiling ? -kStep : kStep;
    // Two agreeing shots show that the same elevation brings nothing new, so it is stepped by 0.1.
    // On a floor a shot that fell short raises the aim, from 10.0 to 10.1, to reach farther; one
    // beyond the design lowers it. On a ceiling the signs are reversed.
    if (LastTwoShotsAgree())
        next.z += IsNotBeyond(design, last->m_Point) ? up : -up;

    // The angle below which two aims are the same; a mean distance that
    // gives none (no distance measured) ends the search rather than letting
    // an undefined angle decide.
    const double r = GetAngleResolution();
    if (!std::isfinite(r) || !(r > 0.0))
        return false;

    Shot aim;
    // A point that cannot be aimed at counts as horizontal.
    auto zen = [&](const Pnt& p) { return AimFor(p, aim) ? aim.m_VAngle : 90.0; };
    double zenNext = zen(next);
    const double zenLast = zen(last->m_Point);
    const double zenBefore = before ? zen(before->m_Point) : 0.0;

    const CAutoLocShot* nearShot = nullptr;
    const CAutoLocShot* farShot = nullptr;
    // Later shots overwrite earlier ones, so the latest shot on each side of the design position
    // remains.
    for (const auto& shot : m_Shots) {
        if (IsNotBeyond(design, shot->m_Point))
            nearShot = shot.get();
        else
            farShot = shot.get();
    }
    if (nearShot && farShot) {
        const Pnt& n = nearShot->m_Point;
        const Pnt& f = farShot->m_Point;
        const double zenNear = zen(n), zenFar = zen(f);
        // On a floor the nearer shot has the larger zenith angle. With near at 100 and far at 95,
        // an aim at 102 lies outside the pair and is replaced by the midpoint of the two shots.
        if (zenNext > zenNear || zenNext < zenFar) {
            next.x = n.x - (n.x - f.x) * 0.5;
            next.y = n.y - (n.y - f.y) * 0.5;
            next.z = n.z - (n.z - f.z) * 0.5;
            zenNext = zen(next);
        }
        // The pair has closed: a new aim could not be told from either shot.
        if (std::fabs(zenNext - zenNear) < r && std::fabs(zenNext - zenFar) < r)
            return false;
    } else if (before && std::fabs(zenNext - zenLast) < r && std::fabs(zenNext - zenBefore) < r) {
        return false;
    }
    // A floor aim must not point above the horizontal, nor a ceiling aim below it; exactly 90
    // passes both.
    if (mode == kFloor)
        return !(zen(next) < 90.0);
    if (mode == kCeiling)
        return !(zen(next) > 90.0);
    return true;
}

// Tests each axis alone, not the distance: at tolerance 0.01, differences of 0.009 on all three
// pass although the points are about 0.0156 apart.
bool CAutoLocator::CheckTolerances_Wall(const Pnt& design, const Pnt& measured)
{
    const double dE = design.x - measured.x, dN = design.y - measured.y, dZ = design.z - measured.z;
    const double t = Tolerance();
    const bool within = std::fabs(dE) <= t && std::fabs(dN) <= t && std::fabs(dZ) <= t;
    if (within)
        WriteLogLine("; CheckTolerances_Wall SUCCESS");
    else
        WriteLogf("; CheckTolerances_Wall %.3f %.3f %.3f", dE, dN, dZ);
    return within;
}

// Fills in m_Short, m_Offset and m_Station by comparing the shot with the place where its own ray
// meets the line. The first shot's crossing is the zero of the stations, so with no earlier shot
// the station is 0. On false some of the fields may already be written.
bool CAutoLocator::ClassifyPipeShot(CAutoLocShot& shot, const CAutoLocPipeData& line) const
{
    const Pnt* stationPtr = StationPnt();
    if (!stationPtr)
        return false;
    const Pnt& station = *stationPtr;
    const CAutoLocShot* first = m_Shots.empty() ? nullptr : m_Shots.front().get();
    Pnt x, y;
    if (!line.IntersectRay(station, GetShotAzimuth(shot), x)
        || !line.PerpendicularFoot(station, GetShotAzimuth(shot), shot.m_Point, y))
        return false;
    // Short means that the shot ended before the line as seen from the station; the small margin
    // keeps rounding from setting the flag.
    shot.m_Short = dist(station, shot.m_Point, 1) - dist(station, x, 1) < -0.000001 ? 1 : 0;
    shot.m_Offset = dist(shot.m_Point, y, 1);
    shot.m_Station = 0.0;
    if (first) {
        Pnt xf;
        if (!line.IntersectRay(station, GetShotAzimuth(*first), xf))
            return false;
        shot.m_Station = dist(xf, x, 1);
        if (!line.IsAlong(azm(xf, x)))
            shot.m_Station = -shot.m_Station;
    }
    return true;
}

// A null tolerance means the search's own; AreShotsOnLine passes a fixed one.
bool CAutoLocator::CheckTolerances_Pipe(const CAutoLocPipeData& line, const Pnt& point, const double* tolerance)
{
    const double t = tolerance ? *tolerance : Tolerance();
    double o = 0.0, h = 0.0;
    Pnt foot;
    if (!line.ProjectPoint(point, o, h, foot))
        return false;
    const bool within = std::fabs(o) <= t && std::fabs(h) <= t;
    if (within)
        WriteLogLine("; CheckTolerances_Pipe SUCCESS");
    else
        WriteLogf("; CheckTolerances_Pipe %.3f %.3f", o, h);
    return within;
}

// Uses the same zero and sign as ClassifyPipeShot, so the result can be compared with m_Station.
// On false, station is left as it was.
bool CAutoLocator::GetStationAlongLine(const CAutoLocPipeData& line, const Pnt& point, double& station) const
{
    const Pnt* stationPnt = StationPnt();
    if (m_Shots.empty() || !stationPnt)
        return false;
    Pnt xf;
    if (!line.IntersectRay(*stationPnt, GetShotAzimuth(*m_Shots.front()), xf))
        return false;
    station = dist(xf, point, 1);
    if (!line.IsAlong(azm(xf, point)))
        station = -station;
    return true;
}

// Takes in shot i, which must be at least 1, and moves the limits held from the steps before;
// steps therefore have to run in order, one for each shot.
void CAutoLocator::StepShotLimits(std::size_t i)
{
    const ShotKey* keys = m_ShotKeys.data();
    const ShotKey& a = keys[i - 1];
    const ShotKey& b = keys[i];
    const bool hasC = i >= 2;
    std::size_t& low = m_ShotLimits.low;
    std::size_t& up = m_ShotLimits.up;
    // One shot fell short and the other did not, so the two bracket the design position and are
    // sorted by station: 1.2 followed by 0.8 makes the newer shot the lower limit.
    if (a.shortFlag != b.shortFlag) {
        if (a.station - b.station < 0.0001) {
            low = i - 1;
            up = i;
        } else {
            low = i;
            up = i - 1;
        }
    } else {
        // Not going on along the line: an offset that did not grow moves
        // the upper limit, else the lower one; going on, the other way round.
        const bool back = b.station - a.station < 0.0001;
        std::size_t& held = back ? up : low;
        std::size_t& other = back ? low : up;
        // Going on from station 0.2 to 0.5, an offset falling from 0.30 to 0.20 moves the lower
        // limit to the new shot. If it grows instead, the upper limit is set: to the new shot when
        // the step before had not grown, else to the shot before it.
        if (b.offset - a.offset < 0.01)
            held = i;
        else if (hasC && a.offset - keys[i - 2].offset < 0.01)
            other = i;
        else
            other = i - 1;
    }
}

bool CAutoLocator::DeterminePipeShotLimits(const CAutoLocShot** lower, const CAutoLocShot** upper)
{
    *lower = *upper = nullptr;
    const std::size_t n = m_Shots.size();
    // The limits are indices into m_Shots, so they mean nothing unless the keys match it in
    // number.
    if (n < 2 || m_ShotKeys.size() != n)
        return false;
    // The walk over the shots' keys was made as they were appended
    // (StepShotLimits); the log still lists every shot at every step.
    if (IsLogOpen())
        for (const auto& s : m_Shots)
            WriteLogf("; DeterminePipeShotLimits - Short:%d\t\tSta:%.3f\t\tOffset:%.3f", s->m_Short, s->m_Station,
                      s->m_Offset);
    // A side without a limit yet gives a null pointer, and the call still returns true.
    const ShotLimits& limits = m_ShotLimits;
    *lower = limits.low == ShotLimits::kNone ? nullptr : m_Shots[limits.low].get();
    *upper = limits.up == ShotLimits::kNone ? nullptr : m_Shots[limits.up].get();
    return true;
}

bool CAutoLocator::IsPointOnLineWithinLimits(const CAutoLocPipeData& line, const Pnt& point)
{
    const CAutoLocShot* lower = nullptr;
    const CAutoLocShot* upper = nullptr;
    // The result can be ignored because both pointers are null on failure, and a null limit
    // restricts nothing. A station equal to a limit is accepted.
    DeterminePipeShotLimits(&lower, &upper);
    double s = 0.0;
    bool ok = GetStationAlongLine(line, point, s);
    if (ok && lower && s < lower->m_Station)
        ok = false;
    if (ok && upper && s > upper->m_Station)
        ok = false;
    if (!ok)
        WriteLogLine("; IsPointOnLineWithinLimits failed");
    return ok;
}

// Sorts the shots by station, lays a line through the outer two and tests the middle one against
// it. Stations 2.0, 0.5 and 1.0 give b as low, c as middle and a as high. start and azimuth may be
// null and are written only on success.
bool CAutoLocator::AreShotsOnLine(const CAutoLocShot& a, const CAutoLocShot& b, const CAutoLocShot& c, Pnt* start,
                                  double* azimuth)
{
    const CAutoLocShot *low, *mid, *high;
    const double sa = a.m_Station, sb = b.m_Station, sc = c.m_Station;
    if (sa < sb && sa < sc) {
        low = &a;
        mid = sb < sc ? &b : &c;
        high = sb < sc ? &c : &b;
    } else if (sb < sa && sb < sc) {
        low = &b;
        mid = sa < sc ? &a : &c;
        high = sa < sc ? &c : &a;
    } else {
        low = &c;
        mid = sa < sb ? &a : &b;
        high = sa < sb ? &b : &a;
    }
    CAutoLocPipeData through;
    through.SetFirstEnd(low->m_Point.x, low->m_Point.y, low->m_Point.z);
    through.SetSecondEnd(high->m_Point.x, high->m_Point.y, high->m_Point.z);
    const double tolerance = 0.01;
    if (!CheckTolerances_Pipe(through, mid->m_Point, &tolerance))
        return false;
    if (start)
        start->SetCoords(low->m_Point.x, low->m_Point.y, low->m_Point.z);
    if (azimuth)
        *azimuth = azm(low->m_Point, high->m_Point);
    return true;
}

// Compares b and c with a, not with each other. Offsets 0.100, 0.105 and 0.104 agree; 0.107 in
// place of 0.105 would not.
bool CAutoLocator::OffsetsAgree(const CAutoLocShot& a, const CAutoLocShot& b, const CAutoLocShot& c)
{
    return std::fabs(a.m_Offset - b.m_Offset) - 0.005 < 0.001 && std::fabs(a.m_Offset - c.m_Offset) - 0.005 < 0.001;
}

bool CAutoLocator::AdjustNextToTryIfWithinTol(const Pnt& previous, Pnt& next)
{
    const double t = Tolerance();
    if (dist(previous, next, 1) - t < -0.001) {
        Pnt moved;
        dcalc_trav(previous, azm(previous, next), t, moved, 1);
        next.x = moved.x;
        next.y = moved.y;
        WriteLogLine("; AdjustNextToTryIfWithinTol - Move NextToTry to at least StakingTol away from PrevShot");
        return true;
    }
    return false;
}

// The rule depends on the number of shots: none, one, two, or the last three. False means that no
// aim could be found or that it fell outside the limits.
bool CAutoLocator::DetermineNextPoint_Pipe(const CAutoLocPipeData& line, Pnt& next)
{
    const Pnt* stationPtr = StationPnt();
    if (!stationPtr)
        return false;
    const Pnt& station = *stationPtr;
    const std::size_t n = m_Shots.size();
    double o = 0.0, h = 0.0;
    if (n == 0) {
        if (m_pReference)
            return line.ProjectPoint(m_pReference->m_Point, o, h, next);
        line.GetMidpoint(next);
        return next.IsDefined();
    }
    const CAutoLocShot& first = *m_Shots.front();
    const CAutoLocShot& last = *m_Shots.back();
    // The last shot's foot on the line is the default aim, which the cases below adjust or
    // replace.
    if (!line.ProjectPoint(last.m_Point, o, h, next))
        return false;
    Pnt x;
    if (n == 1) {
        if (!line.IntersectRay(station, GetShotAzimuth(first), x))
            return false;
        AdjustNextToTryIfWithinTol(x, next);
        return true;
    }
    if (n == 2) {
        if (!line.IntersectRay(station, GetShotAzimuth(first), x))
            return false;
        // The second offset grew, so the search went the wrong way: offsets 0.10 and 0.15 leave
        // 0.04 after the margin. The aim is then mirrored to the other side of the first ray's
        // crossing, at the same distance.
        if (last.m_Offset - first.m_Offset - 0.01 > 0.0001) {
            Pnt mirrored;
            dcalc_trav(x, normang(azm(x, next) + 180.0), dist(x, next, 1), mirrored, 1);
            next.x = mirrored.x;
            next.y = mirrored.y;
            WriteLogLine("; DetermineNextPoint_Pipe - Offset in opposite direction along pipeline");
        }
        AdjustNextToTryIfWithinTol(x, next);
        return true;
    }
    const CAutoLocShot& before = *m_Shots[n - 2];
    const CAutoLocShot& third = *m_Shots[n - 3];
    Pnt start;
    double b = 0.0;
    if (AreShotsOnLine(last, before, third, &start, &b)) {
        // Three shots in a row with equal offsets lie on a surface parallel to the line, which it
        // would not usefully meet, so the aim moves along the line instead.
        if (OffsetsAgree(third, before, last)) {
            if (!line.MoveAlong(last, before, next))
                return false;
        } else {
            WriteLogLine("; DetermineNextPoint_Pipe - Intersect points-on-line with pipe line");
            if (!line.IntersectRay(start, b, next) || !IsPointOnLineWithinLimits(line, next))
                return false;
        }
    }
    if (!line.IntersectRay(station, GetShotAzimuth(last), x))
        return false;
    AdjustNextToTryIfWithinTol(x, next);
    // Checked after the adjustment, which may have pushed the aim past a limit.
    return IsPointOnLineWithinLimits(line, next);
}
