// The geometry of the four line measuring modes, apart from their dialogs:
// a new point from a line given by two observed points P1 and P2 and a
// sight from the station (angle offset), a second line (intersection), a
// third point dropped onto the line (perpendicular point) or typed offsets
// along, across and up from the line (distance offset).
//
// The elevation of a point on the line follows the line's grade through
// the point's signed position along it, so that it does not matter which
// of the two points was measured first and the midpoint has a value. Every
// function fails (false) where the line has no direction in plan or the
// lines do not meet; an unset elevation gives an unset elevation.
#pragma once

#include "Pnt.h"

namespace linemode {

// The elevation at the plan position of `at` on the line P1-P2 extended
// beyond either end; false when P1 and P2 coincide in plan.
bool ElevationOnLine(const Pnt& p1, const Pnt& p2, const Pnt& at, double* elevation);

// Where the sight from the station along the azimuth meets the line.
bool AngleOffsetPoint(const Pnt& p1, const Pnt& p2, const Pnt& station, double sightAzimuth, Pnt& out);

// Where the line P1-P2 meets the line P3-P4; the elevation is the mean of
// the two lines' elevations there.
bool IntersectionPoint(const Pnt& p1, const Pnt& p2, const Pnt& p3, const Pnt& p4, Pnt& out);

// The foot of the perpendicular from P3 onto the line P1-P2 (the elevation
// is the line's, not P3's).
bool PerpendicularPoint(const Pnt& p1, const Pnt& p2, const Pnt& p3, Pnt& out);

// Typed offsets of the distance offset: distances never negative, signs
// +1 or -1.
struct LineOffsets {
    double along = 0.0;
    double across = 0.0;
    double vertical = 0.0;
    double alongSign = 1.0;
    double acrossSign = 1.0;
    double verticalSign = 1.0;
};

// The distance offset: from P1 along the line's 3D direction (from P2
// towards P1 when the circle reading of P2 lies anticlockwise of P1's),
// then level across it (with the sign +1 away from the station), then up.
// It cannot fail.
void DistanceOffsetPoint(const Pnt& p1, const Pnt& p2, double reading1, double reading2, const Pnt& station,
                         const LineOffsets& offsets, Pnt& out);

} // namespace linemode
