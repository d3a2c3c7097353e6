// The area of a boundary of straight segments and circular arcs, and the
// adjustment that moves its open ends along their segments until the
// boundary, closed by a straight line, encloses a target area.
//
// A boundary is a list of records: vertices (kind 0) and, between an arc's
// start and end vertex, the arc's middle record: 1 the centre of an arc
// the shorter way, 2 the centre of an arc the longer way, 3 a point on an
// arc through three points. The area walks the records in order and
// closes the figure by a straight line from the last point back to the
// first.
//
// The adjustment is a pattern search over a station along the moving
// end's segment (steps 100 down to 0.0001). Every area evaluation of the
// search recomputes only the terms of the segments that touch a moving
// end, so its cost does not grow with the boundary. The search is bounded:
// the station stays within the segment's length on an arc and within
// 1,000,000 on a straight, and a search that sees 1,000 equal scores at
// one step size stops, so a boundary whose area cannot change (two
// vertices, an end moving along the closing line) fails in bounded time.
#pragma once

#include "Pnt.h"

#include <vector>

struct structAreaRec {
    Pnt point;       // id and coordinates of the record
    int kind = 0;    // 0 vertex, 1 centre (shorter arc), 2 centre (longer arc), 3 point on an arc
};

static_assert(sizeof(structAreaRec) == 56, "a boundary record: the point value and its kind");

namespace area_adjust {

// Bounds of the searches.
inline constexpr double kMaxStation = 1000000.0;
inline constexpr int kMaxEqualScores = 1000;
// Tolerances of a valid result: area units, and degrees of the direction.
inline constexpr double kAreaTolerance = 0.5;
inline constexpr double kDirectionTolerance = 0.0001;

// Area and perimeter of the records closed by a straight line, walked with
// the framekit area functions. Fewer than two records: 0 with both 0.
// Returns 1 when computed.
int ComputeArea(const std::vector<structAreaRec>& records, double* area, double* perimeter);

struct Result {
    int valid = 0;
    Pnt first;            // result point 1: the moved end (A)
    Pnt second;           // result point 2: the fixed vertex (hinge) or the moved end B (direction)
    double score = 0.0;   // best area difference reached
    long evaluations = 0; // area evaluations made
};

// Hinged adjustment: fixedEnd 0 keeps the first vertex and moves the last
// one along the last segment; 1 keeps the last and moves the first along
// the first segment. target in the area unit of the records' lengths.
Result SolveHinged(const std::vector<structAreaRec>& records, double target, int fixedEnd);

// The closing line held to a direction (degrees, either way along it): the
// first vertex moves along the first segment, the last along the last.
Result SolveDirection(const std::vector<structAreaRec>& records, double target, double direction);

} // namespace area_adjust
