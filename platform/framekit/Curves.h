// Plane geometry of the survey library: azimuths and distances between
// coordinates, the traverse (a point reached along an azimuth), the smooth
// curve through four control points, and the station curves (a circular arc
// about a centre, or through three points) walked by station.
//
// Azimuths are decimal degrees clockwise from north; x is the easting and y
// the northing.
#pragma once

#include "Cogo.h"
#include "Pnt.h"

// Azimuth from (x1, y1) to (x2, y2) in [0, 360); coincident points give 0.
// (`azm` of two points is the survey library's, in Cogo.h.)
double azm(double x1, double y1, double x2, double y2);
// Plan distance between two coordinates, and between two points.
double dist(double x1, double y1, double x2, double y2);
double dist(const Pnt& a, const Pnt& b);

// The point reached from `from` along the azimuth over the distance; the
// height is copied from `from`, id and texts are left empty.
Pnt CalcTraverse(const Pnt& from, double azimuth, double distance);

// Smooth curve between the two middle points of four control points
// (a centripetal-free, uniform Catmull-Rom segment): spline_init prepares the
// walk with the number of pieces the segment is cut into; spline_getNextXY
// hands out the points strictly between p1 and p2, one a call, and returns 0
// when there are no more (the caller adds p1 and p2 itself).
struct SplineState {
    double px[4] = {}, py[4] = {}, pz[4] = {};
    int segments = 0;
    int next = 1;
};
void spline_init(SplineState& state, const Pnt& p0, const Pnt& p1, const Pnt& p2, const Pnt& p3, int segments);
int spline_getNextXY(SplineState& state, double& x, double& y, double& z);

// A station curve: kind 1 is the circular arc from a start about a centre to
// the end direction (direction 0 clockwise, 1 counter-clockwise); kind 2 the
// circular arc through three points (start, a point on the arc, end). Stations
// run from 0 at the start along the arc. A curve that cannot be made (a
// zero radius, three points in line) is the straight line from start to end,
// and a start and end that coincide as well leave the start point alone.
// The curve is the survey library's station calculator (Cogo.h) set up with
// the three points, unset heights taken as 0, so its heights run linearly
// from the start's to the end's along it.
struct StationCurve {
    StaCalc calc;            // the arc, or the straight when no arc could be made
    bool straight = false;   // no arc could be made
};
// kind 1: (start, centre, end, direction); kind 2: (start, onArc, end). 1
// when the arc was made, 0 when the curve is the straight.
int stacalc_initWithPnts(StationCurve& curve, int kind, const Pnt& a, const Pnt& b, const Pnt& c, int direction);
// The length of the arc or straight (0 for a single point).
double stacalc_endStation(const StationCurve& curve);
// The plan point at a station (heights interpolated from start to end).
void stacalc_xy(const StationCurve& curve, double station, double& x, double& y, double& z);
