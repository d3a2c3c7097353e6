// The reference-line solution: two shots from an unknown station to points A
// and B of a line, the line's azimuth and three typed distances A-C, C-D and
// D-B. The line is laid out from A at (5000, 5000, 100); with both shots and
// the instrument height the station is placed beside it from the triangle
// S-A-B, on the side the two circle readings give.
#pragma once

#include "Pnt.h"
#include "Shot.h"

namespace refline {

constexpr double kUnset = -99999999.0;

struct Input {
    double height = kUnset;    // instrument height
    double d1 = kUnset;        // A to C
    double d2 = kUnset;        // C to D
    double d3 = kUnset;        // D to B
    double azimuth = kUnset;   // the line from A towards B, decimal degrees
    Shot shot1, shot2;         // the shots on A and on B
    int received1 = 0, received2 = 0;
};

struct Solution {
    int computed = 0;          // the line points are set
    int station = 0;           // the station is set as well
    Pnt S, A, B, C, D;
    double misclosure = kUnset;   // d1 + d2 + d3 minus the measured A-B
};

// The angle at A of the triangle with sides dSA, dAB and the opposite side
// dSB, in decimal degrees; -1 when the three lengths close no triangle or a
// side at A is 0.
double AngleAtA(double dSA, double dAB, double dSB);

// The signed turn from direction a to direction b in degrees, -180 to 180:
// positive when b lies clockwise of a.
double TurnBetween(double a, double b);

Solution Solve(const Input& in);

} // namespace refline
