// Plane survey geometry of the model: azimuths and distances, traverses,
// line intersections, the circle through three points, the station
// calculator (straights and circular arcs: the point at a distance and
// offset, the distance and offset of a point), the clothoid (spiral)
// series, and station texts.
//
// Conventions: points are Pnt values (x easting, y northing, z elevation);
// azimuths are decimal degrees clockwise from north in [0, 360); offsets
// are positive to the right of the direction of travel; distances along an
// element are measured from its start. No function lets a NaN out: every
// square root, arc sine and arc cosine works on a clamped argument, and a
// zero length or radius is a failure.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"
#include "WinTypes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

inline constexpr double kCogoUnset = -99999999.0;
inline constexpr double kDegToRad = 0.01745329251994;

// ---- Azimuths and distances -------------------------------------------------
// Azimuth from a to b in [0, 360); 0 for coincident points.
double azm(const Pnt& a, const Pnt& b);
// Distance a-b. flag 1: plan distance; otherwise the spatial distance when
// both have an elevation, else the plan distance.
double dist(const Pnt& a, const Pnt& b, int flag);
// An azimuth brought into [0, 360).
double NormalizeAzimuth(double degrees);
// Traverse: the point at the distance from `from` along the azimuth (flag 1:
// plan only, the elevation is copied; flag 0 likewise). Returns 1.
int dcalc_trav(const Pnt& from, double azimuth, double distance, Pnt& out, int flag);
// Intersection of the line through p1 with azimuth a1 and the line through
// p2 with azimuth a2 (mode 1: both lines unbounded). 1 with the point in
// out; 0 when the lines are parallel.
int intersect(const Pnt& p1, double a1, const Pnt& p2, double a2, Pnt& out, int mode);
// Intersection of two offset lines: each runs parallel to its direction
// (azimuth, degrees) through its point, shifted by its offset to the right
// of the direction (negative: left). 1 with the crossing in out (its
// elevation the first point's); 0 when a point has no easting or northing
// or the lines are parallel (their directions' cross product below 1e-8).
int intersect_offx(const Pnt& p1, double direction1, double offset1, const Pnt& p2, double direction2,
                   double offset2, Pnt& out);
// Centre of the circle through three points; 1 when they define one (0 for
// collinear or coincident points). flag is not used.
int tsc3ptc_calc3PntCurve(int flag, const Pnt& p1, const Pnt& p2, const Pnt& p3, Pnt& centre);
// The curve of the last tsc3ptc_calc3PntCurve call on this thread, from its
// first point through its second to its third: length, radius, turning (1
// clockwise, that is with increasing azimuth; -1 counter-clockwise) and
// central angle (degrees, up to 360). Any output may be null. 1 when that
// call found a circle; 0 otherwise, with length, radius and angle 0 and
// turning 0.
int c3ptc_getCurveInfo(double* length, double* radius = nullptr, int* direction = nullptr,
                       double* centralAngle = nullptr);

// ---- Arcs about a centre ------------------------------------------------------
// The radius is the plan distance start-centre. An arc whose points lack an
// easting or northing, or whose radius is 0, has length and angle 0 (the
// callers add lengths up, so a failure must not count). A start and end on
// opposite sides of the centre make a half circle either way.
//
// Length of the shorter (minor) and of the longer (major) arc from start to
// the end's direction; with start and end in one direction the minor arc
// is 0 and the major one the full circle.
double arc_len(const Pnt& start, const Pnt& centre, const Pnt& end);
double arc_longLen(const Pnt& start, const Pnt& centre, const Pnt& end);
// The smaller central angle between start and end, degrees in [0, 180].
double shrtang(const Pnt& start, const Pnt& centre, const Pnt& end);
// 1 when the shorter arc from start to end turns clockwise (a half circle
// counts as clockwise), 0 when it turns counter-clockwise or cannot be made.
int crvdir(const Pnt& start, const Pnt& centre, const Pnt& end);

// ---- Area of a figure ------------------------------------------------------------
// Accumulates one closed figure segment by segment: straights, arcs about a
// centre and arcs through a point; arcs count with their exact circular
// segments, not their chords. The figure is closed by a straight from the
// last point back to the first when the area is asked for; asking does not
// end the figure, so more segments may follow and the area be asked again.
// Sums run relative to the first point, so large coordinates keep their
// precision.
//
// An arc about a centre runs with the radius start-centre to the end's
// direction and reaches the end itself by a straight along that direction
// when the end lies off the circle. Its minor arc is the one below half a
// turn; a half circle runs clockwise for the minor and counter-clockwise for
// the major arc; an end in the start's direction gives no arc (minor) or the
// full circle counter-clockwise (major). A zero radius gives a straight to
// the end. An arc through a point whose start and end coincide is the full
// circle on the diameter start-point (clockwise); three points in line give
// the straights start-point-end.
//
// A point without easting or northing spoils the figure: every later call
// answers 0 and the area is the unset value until the next init.
class CogoAreaAccumulator {
public:
    // Starts a figure at the point (0 when it lacks easting or northing).
    // Without the perimeter (withPerimeter 0) only the area is summed, and
    // the perimeter asked of Close is 0.
    int Init(const Pnt& first, int withPerimeter = 1);
    // Each answers 1 when the figure so far encloses an area (two segments,
    // or one arc), else 0.
    int AddLine(const Pnt& to);
    // AddLine on each item of [first, last) in turn; pointOf(item) gives the
    // item's point (a Pnt, or anything with easting x and northing y). One
    // loop with the sums held in registers, for boundaries given as arrays.
    template <class It, class PointOf>
    int AddLines(It first, It last, PointOf pointOf);
    int AddArc(const Pnt& centre, const Pnt& end, int major);
    int Add3ptArc(const Pnt& onArc, const Pnt& end);
    // The closed figure: area (square length units), perimeter, the signed
    // area (positive when the boundary runs counter-clockwise on the map)
    // and the area with chords in place of the arcs. Any output may be
    // null. 1 on success; 0 with every output the unset value when no figure
    // was started or a point was unset.
    int Close(double* area, double* perimeter, double* signedArea, double* chordArea) const;

private:
    static bool PlanUsable(double x, double y)
    {
        return x != kCogoUnset && y != kCogoUnset && std::isfinite(x) && std::isfinite(y);
    }
    template <bool kPerimeter, class It, class PointOf>
    void LinesLoop(It first, It last, PointOf& pointOf);
    bool Usable(const Pnt& p) const;
    void LineTo(double x, double y);
    // Arc from the current point to (ex, ey) (relative) on a circle of
    // radius squared r2 through the signed sweep (radians, counter-clockwise
    // positive) whose sine is given.
    void ArcTo(double ex, double ey, double r2, double sweep, double sinSweep);
    int Ready() const;

    bool m_Started = false;
    bool m_Failed = false;
    bool m_WithPerimeter = true;
    double m_X0 = 0, m_Y0 = 0;           // first point
    double m_X = 0, m_Y = 0;             // current point, relative to the first
    double m_TwiceChordArea = 0;         // shoelace sum of the chords
    double m_ArcSegments = 0;            // signed circular segments of the arcs
    double m_Perimeter = 0;
    int m_Segments = 0;
    bool m_HasArc = false;
};
template <class It, class PointOf>
int CogoAreaAccumulator::AddLines(It first, It last, PointOf pointOf)
{
    if (first == last)
        return Ready();
    if (!m_Started || m_Failed) {
        m_Failed = true;
        return 0;
    }
    if (m_WithPerimeter)
        LinesLoop<true>(first, last, pointOf);
    else
        LinesLoop<false>(first, last, pointOf);
    return m_Failed ? 0 : Ready();
}

template <bool kPerimeter, class It, class PointOf>
void CogoAreaAccumulator::LinesLoop(It first, It last, PointOf& pointOf)
{
    // As LineTo, point by point: a straight shorter than a nanometre adds no
    // segment. The points' usability is gathered without branching and
    // judged after the loop (a failed figure keeps nothing of its sums): the
    // unset value by its bits, and a coordinate that is not finite by the
    // square of the step to it, which is then infinite or not a number (the
    // point before being finite; a step beyond 1e154 fails as well).
    constexpr double kSameSpotSquare = 1e-18;
    constexpr double kEndless = std::numeric_limits<double>::infinity();
    constexpr std::uint64_t kUnsetBits = std::bit_cast<std::uint64_t>(kCogoUnset);
    const double x0 = m_X0, y0 = m_Y0;
    double x = m_X, y = m_Y, twice = 0.0, perimeter = 0.0;
    bool spoilt = false;
    int segments = 0;
    for (; first != last; ++first) {
        const auto& p = pointOf(*first);
        spoilt |= (std::bit_cast<std::uint64_t>(p.x) == kUnsetBits) | (std::bit_cast<std::uint64_t>(p.y) == kUnsetBits);
        const double px = p.x - x0, py = p.y - y0;
        const double dx = px - x, dy = py - y;
        const double square = dx * dx + dy * dy;
        spoilt |= !(square < kEndless);
        if (square > kSameSpotSquare) {
            twice += x * py - px * y;
            if constexpr (kPerimeter)
                perimeter += std::sqrt(square);
            ++segments;
        }
        x = px;
        y = py;
    }
    if (spoilt) {
        m_Failed = true;
        return;
    }
    m_X = x;
    m_Y = y;
    m_TwiceChordArea += twice;
    m_Perimeter += perimeter;
    m_Segments += segments;
}

// The same on one accumulator per thread, for one figure at a time.
int cogoArea_init(const Pnt& first);
int cogoArea_addLine(const Pnt& to);
int cogoArea_addArc(const Pnt& centre, const Pnt& end, int major);
int cogoArea_add3ptArc(const Pnt& onArc, const Pnt& end);
// Area and perimeter of the closed figure (the third output is the signed
// area); 1, or 0 with the outputs unset.
int cogoArea_closeArea(double* area, double* perimeter, double* signedArea);
// The same with the chord area as a fourth output: the area, the perimeter
// (the second result), the signed area, the area with chords for arcs.
int area_closeArea(double* area, double* perimeter, double* signedArea = nullptr, double* chordArea = nullptr);

// ---- Survey library: shots, angles, traverses, intersections ---------------
// Every function keeps the unset value: an unset operand gives unset (or
// a failure) rather than a number computed from -99999999.
//
// The value is not the unset value.
bool defined(double value);
// Easting and northing are both set.
int crds_xyDefined(const Pnt& point);
// Codes of stored points: survey roles none, measured, keyed in and
// computed (the point store's role list); no surface (DTM) attribute, no
// point type (both 0, which also keeps an overwritten point's own).
int crds_roleNull();
int crds_roleMeas();
int crds_roleEntered();
int crds_roleCalcd();
int crds_dtmNull();
int crds_typeNull();
// The project's length unit by family: 2 metric, 1 international feet, 3
// US survey feet (2 when no program runs or the unit is unknown).
int crds_distUnits();
// A numeric point id as its text; 0 (no id) gives an empty text.
CString crds_idToStr(long long id);
// Horizontal and vertical components of a shot's slope distance by its
// zenith angle; unset without a distance or zenith.
double hdist(const Shot& shot);
double vdist(const Shot& shot);
// b - a reduced into (-180, 180]; unset when either is unset.
double difazm(double a, double b);
// The angle reduced into [0, 360); the unset value is kept.
double normang(double angle);
// The direction reversed by half a turn, within one turn; unset is kept.
double rvrs_azm(double direction);
// The point at the azimuth and horizontal distance from the start (the
// elevation copied). 0 and out untouched when an operand is unset.
int trav(const Pnt& start, double azimuth, double distance, Pnt& out);
// Intersections, filling results[0] and results[1] and returning how many
// were found (0 when there is none, -1 for bad input):
// kind 1: the direction v1 from p1 and the direction v2 from p2 (one
//         solution, 0 for parallel lines);
// kind 2: the direction v1 from p1 and the distance v2 from p2 (0, 1 or 2
//         solutions, the nearer one along the direction first);
// kind 3: the distance v1 from p1 and the distance v2 from p2 (0, 1 or 2
//         solutions, the one to the right of p1->p2 first).
int intersect(Pnt results[2], int kind, const Pnt& p1, double v1, const Pnt& p2, double v2);
// The same with the two results apart: intersect(p1, p2, kind, out1, out2,
// v1, v2). For kind 3 (distance v1 from p1, v2 from p2) out1 is the
// solution to the right of p1->p2 (north up, east right), out2 the other
// one (left as it was when there is one solution). Only the plan position
// of an output is set; its elevation is left to the caller.
int intersect(const Pnt& p1, const Pnt& p2, int kind, Pnt& out1, Pnt& out2, double v1, double v2);
// Two circle centres prepared for intersecting many pairs of circles about
// them (intersect kind 3 for each pair, the line between the centres worked
// out once).
struct CircleCentres {
    int defined = 0;     // both centres have an easting and northing
    double x1 = 0.0, y1 = 0.0;
    double d = 0.0;      // plan distance between the centres
    double ex = 0.0, ey = 0.0;
};
CircleCentres PrepareCircleCentres(const Pnt& p1, const Pnt& p2);
// intersect kind 3 for prepared centres: the distance v1 from the first
// and v2 from the second; the solutions as (easting, northing) pairs in
// out[0..3], the one right of centre 1 -> centre 2 first. Returns as
// intersect does: -1 bad input, 0 no solution, 1 or 2 solutions.
int IntersectCircles(const CircleCentres& centres, double v1, double v2, double out[4]);
// The zenith angle (degrees, 0-180) and the slope distance of a leg with
// the horizontal distance and the height difference; 0 when both are zero
// or either is unset (the outputs stay untouched).
int tscalc_zenithAndSlopeFromHV(double* zenith, double* slope, double horizontal, double heightDifference);
// The station from two known points observed with angles and distances:
// the two circles about the points whose radii are the shots' horizontal
// distances, the solution whose angle between the points matches the
// shots' circle readings (the nearer of the two when noise leaves neither
// exact; face-II shots count with the size of their horizontal distance and
// their readings as given, so the caller turns a face-II reading by half a
// turn). The four pointers and the two trailing flags are not used. 1 with the station's easting and northing in result; 0 when the
// circles do not meet or a shot has no distance.
int resect_twoPnt(Pnt& result, void* unused1, void* unused2, void* unused3, void* unused4, const Shot& first,
                  const Shot& second, const Pnt& firstPoint, const Pnt& secondPoint, int flag1, int flag2);

// ---- Matrices: rows of doubles -------------------------------------------
double** dalloc2d(int rows, int cols);
double* dalloc1d(int count);
void dclear2d(double** m, int rows, int cols);
// Inverts the n x n matrix in place; non-zero when it is singular.
int dinvert2d(double** m, int n);
// out (ar x bc) = a (ar x ac) * b (br x bc); with transposeA 1, out (ac x
// bc) = transpose(a) * b. Non-zero when the sizes do not fit.
int dmult2d(double** a, int ar, int ac, double** b, int br, int bc, double** out, int transposeA);
// out (rows) = m (rows x cols) * v (cols).
void dmult2d1d(double** m, int rows, int cols, const double* v, double* out);
void dfree2d(double** m, int rows);
void dfree1d(double* v);

// ---- Station calculator -----------------------------------------------------
// One element at a time: a straight (kind 0) from start to end, a circular
// arc about a centre from the start to the end's direction (kind 1) or the
// arc through three points (kind 2: start, a point on the arc, end). Set up
// once, then asked any number of times.
//
// Stations: the start is at the start station (0 unless the element was set
// up with one), the end at the start station plus the length. Offsets are
// positive to the right of the direction of travel.
//
// Outside the element: a straight is extended both ways, and stacalc_staoff
// answers for any point (a station below the start station before the
// start, beyond the end station past the end); an arc continues on its
// circle for stacalc_xy, but stacalc_staoff answers only for points whose
// foot lies on the arc itself (0.1 mm tolerance at either end) and 0 for the
// others. An offset larger than the radius towards the centre goes on along
// the same normal through and past the centre.
//
// Elevations are interpolated linearly by station between the start's and
// the end's (extrapolated outside) when both are set, else unset.
//
// A calculator that could not be set up (an unset coordinate, a straight
// of zero length, a zero radius, an end at the centre, three points in
// line, a shorter arc of zero length) answers 0 to every call and 0 to
// every query; no call lets a NaN out.
struct StaCalc {
    int kind = -1;              // -1: not set up
    double station0 = 0;        // station of the start
    double sx = 0, sy = 0, sz = 0;   // start
    double ex = 0, ey = 0, ez = 0;   // end
    // Straight: unit direction and length.
    double ux = 0, uy = 0, len = 0;
    // Arc: centre, radius, start angle (math radians from the centre to the
    // start), signed sweep (radians, negative clockwise), arc length.
    double cx = 0, cy = 0, radius = 0, a0 = 0, sweep = 0, arclen = 0;
    // Neighbours of a straight (stacalc_initPrevNext): the zone of the
    // straight is bounded by the angle bisectors with them.
    bool zoned = false;   // stacalc_initPrevNext was called
    bool hasPrev = false, hasNext = false;
    double px = 0, py = 0, nx = 0, ny = 0;
};

// Sets the calculator up with an explicit turning: kind 1 runs from the
// start about the centre to the end's direction with rotation 1 clockwise,
// 2 counter-clockwise (an end in the start's direction makes the full
// circle); a radius above 0 replaces the distance start-centre. Kind 2 takes
// the middle point; kind 0 only start and end. Stations start at 0. 1 when
// the element is usable, else 0 (see above). Unused points may be null.
int stacalc_initWithPnts(StaCalc& calc, int kind, int rotation, double radius, const Pnt* start, const Pnt* centre,
                         const Pnt* middle, const Pnt* pi, const Pnt* end);
// Sets the calculator up by type: 0 the straight start-end; 1 the arc from
// the start about the centre `middle` to the end's direction, flag 0 the
// shorter and 1 the longer way round (a half circle runs clockwise as the
// shorter and counter-clockwise as the longer; an end in the start's
// direction gives no shorter arc, so 0, and the full circle counter-
// clockwise as the longer); 2 the arc from the start through `middle` to
// the end (the flag is not used: the middle point fixes the arc). The start
// lies at startStation. 1 when usable, else 0.
int stacalc_initElement(StaCalc& calc, int type, int flag, double startStation, const Pnt* start, const Pnt* middle,
                        const Pnt* end);
// Gives a straight its neighbouring points (either may be null): the point
// before its start and the point after its end. From then on the straight
// answers only for points in its zone (see stacalc_staoff).
void stacalc_initPrevNext(StaCalc& calc, const Pnt* prev, const Pnt* next);
// Station and offset of a point (see above for points off the element). A
// straight given neighbours answers only for points between the bisector
// with the previous straight (or the start's perpendicular when there is
// none) and the bisector with the next one (or the end's perpendicular).
// 0 when not set up, for a point without easting or northing and for a
// point at an arc's centre (it has no station).
int stacalc_staoff(const StaCalc& calc, const Pnt& point, double* station, double* offset);
// The point at a station and offset: 1, or 0 when not set up or a value is
// not a number.
int stacalc_xy(const StaCalc& calc, double station, double offset, Pnt& out);
// Length of the set-up arc (or straight); 0 when not set up.
double stacalc_getArclen(const StaCalc& calc);
// The same length (of a straight or an arc); 0 when not set up.
double stacalc_getTotallen(const StaCalc& calc);
// The arc's radius; 0 for a straight or when not set up.
double stacalc_getRadius(const StaCalc& calc);
// Turning of the arc: 1 clockwise (increasing azimuth), -1
// counter-clockwise; 0 for a straight or when not set up.
int stacalc_getDir(const StaCalc& calc);
// The station of the end: the start station plus the length; 0 when not
// set up.
double stacalc_endStation(const StaCalc& calc);

// The same on one calculator per thread, for one element at a time:
// stacalc_initWithPnts(type, flag, start station, start, -, middle, -, end)
// is stacalc_initElement on it (the two unnamed points are not used; for
// type 1 the centre is `middle`), and the others ask it.
int stacalc_initWithPnts(int type, int flag, double startStation, const Pnt* start, const Pnt* unused1,
                         const Pnt* middle, const Pnt* unused2, const Pnt* end);
int stacalc_xy(double station, double offset, Pnt& out);
int stacalc_staoff(const Pnt& point, double* station, double* offset);
double stacalc_getArclen();
double stacalc_getTotallen();
double stacalc_getRadius();
int stacalc_getDir();
double stacalc_endStation();
// The point at a distance and offset on the straight p1-p2 (plan position
// only). 0 when p1 and p2 coincide.
int stacalc_lineXYZ(double distance, double offset, const Pnt& p1, const Pnt& p2, Pnt& out);

// ---- Clothoid ---------------------------------------------------------------
// A spiral whose curvature changes linearly with length from k0 to k1
// (1/radius; 0 for an infinite radius) over `length`, turning left
// (counter-clockwise) for positive curvatures, in a local frame with x along
// the start tangent and y to the left. The position is the clothoid's
// eight-term series about the spiral's origin (where the curvature is 0);
// spirals whose series angles grow past 2 radians (long partial spirals of
// nearly equal radii) are integrated by Gauss-Legendre quadrature instead.
class ClothoidPath {
public:
    // False when the length is not positive.
    bool Init(double k0, double k1, double length);
    // Local position and tangent angle (radians, counter-clockwise) at s.
    void At(double s, double* x, double* y, double* theta) const;
    double Length() const { return m_Length; }
    double Curvature(double s) const { return m_K0 + m_C * s; }

    // Eight-term series of the full clothoid with curvature c*u at u:
    // position (x, y) and angle c*u*u/2.
    static void Series(double c, double u, double* x, double* y);

private:
    double m_K0 = 0, m_C = 0, m_Length = 0;
    double m_U0 = 0;                 // series parameter of the start
    double m_X0 = 0, m_Y0 = 0;       // series position of the start
    double m_Cos0 = 1, m_Sin0 = 0;   // rotation of the start tangent
    bool m_Series = true;
};

// A clothoid through five points in order (a spiral given by its start,
// three points along it and its end), found by least squares: the start
// tangent, the curvatures at start and end, and the lengths to the other
// points, from first estimates by chords and circles through neighbouring
// points. The fit must pass every point within 1 mm plus a thousandth of
// its length, with the points in order along it. The result is kept per
// thread for spiral_getLengths. 1 when fitted; 0 for an unset, repeated or
// unusable point or a fit that does not pass the points.
int spiral_calcFromPnts(const Pnt& p1, const Pnt& p2, const Pnt& p3, const Pnt& p4, const Pnt& p5);
// The last fitted spiral: its length from the first point to the fifth
// and, in pieces (four values, may be null), the lengths between
// neighbouring points; the curvatures (1/radius, positive turning
// counter-clockwise) at start and end when asked. 1 after a successful fit;
// 0 with every output 0 otherwise.
int spiral_getLengths(double* total, double* pieces = nullptr, double* startCurvature = nullptr,
                      double* endCurvature = nullptr);

// ---- Station texts ----------------------------------------------------------
// A station as the user sees it ("1+234.567" with the program's station
// form and length precision; "%.3f" with a plus before the last three whole
// digits when no program is running).
CString d2sta(double station);
// Reads a typed station: digits with one optional plus sign anywhere in
// the whole part ("12+34.5", "1+234.5" and "1234.5" are 1234.5), an optional
// leading minus. False with a message in *error (when given) for anything
// else.
bool ParseStationText(const CString& text, double* value, CString* error);

// ---- Stakeout: lines, aims and slope staking -----------------------------------
// The point's place against the line from start to end: the distance along
// the line from the start to the point's foot (negative before the start)
// and the point's offset (positive right of the direction start->end).
// Either output may be null. 1; 0 with the outputs untouched when a point
// lacks an easting or northing or start and end coincide in plan.
int stacalc_lineDistOff(const Pnt& start, const Pnt& end, const Pnt& point, double* along, double* offset);

// The observation under which an instrument set up on `station` sees
// `target`: the horizontal circle reading (the backsight's reading plus the
// turn from the backsight's azimuth to the target's, in [0, 360)), the
// zenith angle (degrees, 90 level) and the slope distance from the
// instrument's axis (station elevation + instrumentHeight) to the target
// (target elevation + targetHeight). The target height of the shot is
// targetHeight. Without an elevation at either end, or an unset height, the
// aim is level: zenith 90 and the slope distance the plan distance (an
// instrument is then turned level rather than to a made-up angle). 1; 0
// with out untouched when a point lacks an easting or northing, the
// backsight values are unset, or the points coincide in plan.
int shotcalc_shotToPnt(Shot& out, double backsightReading, double backsightAzimuth, const Pnt& station,
                       double instrumentHeight, double targetHeight, const Pnt& target);

// Slope staking: the catch point, where the design slope from a hinge
// meets the ground, found from the rod positions a surveyor walks.
//
// The slope runs from the hinge (a point with elevation) along `direction`,
// the azimuth pointing away from the road; the side (1 right, -1 left) is
// recorded for the caller, the direction already carrying it. The cut slope
// rises by cutRatio and the fill slope falls by fillRatio per unit of
// horizontal distance (1 / slope for an H:V slope; a huge ratio such as
// 99999999999.0 makes a vertical face). A position is placed on the slope's
// line by its projection t onto the direction (its distance across the line
// is ignored); its elevation is the ground there. The ground at the rod
// above the hinge's elevation is in cut, below it in fill, and each
// position is judged on that slope: g(t) = ground - slope elevation at t.
//
// Refinement: every position adds a ground sample (t, ground), the latest
// sixteen kept; a position at the latest sample's t (within 1 mm) replaces
// it, the rod having stayed put. The catch
// distance t* where g = 0 comes from the latest sample and a partner:
// the latest earlier sample on the same slope with g of the other sign
// (the catch lies between them: linear interpolation, as regula falsi), or
// else the latest earlier sample on the same slope (the secant through
// both, taken only when the ground and the slope differ in grade by at least
// a tenth of the slope's ratio and the result is not behind the hinge).
// Without a usable partner the ground is taken as level at the rod's
// elevation: t* = |ground - hinge elevation| / ratio, which is exact on
// level ground and moves the rod towards the catch on sloping ground, so
// that the next position refines it. The catch point lies t* along the
// direction from the hinge, at the slope's elevation there.
class SlopeStaker {
public:
    // Starts over: 1 when the hinge has easting, northing and elevation,
    // the direction is set and both ratios are above 0; 0 otherwise (the
    // staker is then inactive).
    int Activate(int side, const Pnt& hinge, double direction, double cutRatio, double fillRatio);
    // Adds a rod position. 1 when it became a sample (active, with easting,
    // northing and elevation), else 0.
    int AddPosition(const Pnt& position);
    // The catch point from the samples so far (elevation on the slope). 1
    // when one was computed; 0 with out untouched when inactive, without a
    // sample, or when the slope cannot meet the ground.
    int CatchPoint(Pnt& out) const;
    // The slope's elevation at the position minus the position's elevation
    // (positive: the ground lies below the slope, fill to reach it; the
    // caller negates it for a cut/fill shown as position minus design). The
    // slope is judged for the position itself as above. Unset when inactive
    // or the position lacks a coordinate.
    double CutFillToSlope(const Pnt& position) const;
    // 1 when the latest sample lies on the cut slope, 0 on the fill slope or
    // without a sample.
    int UsingCutSlope() const;
    int Side() const { return m_Side; }
    bool IsActive() const { return m_Active; }
    // Ends staking: inactive, samples dropped.
    void Done();

private:
    struct Sample {
        double t = 0, ground = 0;
        bool cut = false;
    };
    // Distance of a plan position along the direction from the hinge.
    double Along(double x, double y) const;
    bool IsCut(double ground) const { return ground >= m_Hz; }
    // Slope elevation at t on the cut or fill slope.
    double SlopeAt(double t, bool cut) const { return cut ? m_Hz + m_Cut * t : m_Hz - m_Fill * t; }
    double Ratio(bool cut) const { return cut ? m_Cut : m_Fill; }

    static constexpr int kMaxSamples = 16;
    bool m_Active = false;
    int m_Side = 1;
    double m_Hx = 0, m_Hy = 0, m_Hz = 0;   // hinge
    double m_Ux = 0, m_Uy = 1;             // unit direction (east, north)
    double m_Cut = 1, m_Fill = 1;
    Sample m_Samples[kMaxSamples];
    int m_Count = 0;                       // samples held, oldest first
};
// The same on one staker per thread (the stake bar's).
int slopestk_activate(int side, const Pnt& hinge, double direction, double cutRatio, double fillRatio);
int slopestk_pnt(const Pnt& position);
int slopestk_getCalcdCatchPnt(Pnt& out);
double slopestk_getCutFillToSlope(const Pnt& position);
int slopestk_getUsingCutSlope();
void slopestk_done();

// ---- Three-dimensional legs and sides of a line ------------------------------
class CCogo {
public:
    // The point at the distance from (x, y, z) along the azimuth and the
    // zenith-style vertical angle (90: level, 0: straight up).
    static void Traverse3D(double x, double y, double z, double azimuth, double verticalAngle, double distance,
                           double* outX, double* outY, double* outZ);
    // The zenith-style vertical angle of the leg from the first to the
    // second point (90 when level or when the points coincide).
    static double ComputeVerticalAngle(double x1, double y1, double z1, double x2, double y2, double z2);
    // 1 when the point lies left of the line from a to b (in plan), else 0.
    static int IsLeft(const Pnt& a, const Pnt& b, const Pnt& point);
};
