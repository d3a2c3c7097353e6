// The computations of the traverse and intersection bar, without a window: a
// traverse leg, a leg by an angle turned from a backsight line and the three
// intersections (direction with distance, two directions, two distances),
// the construction line drawn for one known point, and the text report of a
// computation in its screen and its log form.
#pragma once

#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

#include <array>
#include <functional>

namespace travint {

inline constexpr double kUnset = -99999999.0;

// The bar's computation kinds (the combo's item data).
enum Mode : int { kLeg = 1, kDirDist = 5, kDistDist = 6, kDirDir = 8, kAngleLeg = 9 };

// Which value a mode reads from its two value boxes: value 1 is direction 1
// (the angle in the angle mode) or, with two distances, distance 1; value 2
// is distance 2 or, with two directions, direction 2.
bool Value1IsDistance(int mode);
bool Value2IsDirection(int mode);
bool UsesPoint2(int mode);

struct Inputs {
    int mode = kLeg;
    Pnt p1, p2;
    double dir1 = kUnset, dir2 = kUnset, dist1 = kUnset, dist2 = kUnset;
};

struct Solution {
    int solved = 0;
    int two = 0;   // solutions 1 and 2 are both on offer
    Pnt result, sol1, sol2;
};

// The project's direction convention applied to an entered direction before
// it is computed with (identity when none is given).
using Convention = std::function<double(double)>;

// Computes the mode's point(s) when its inputs are present.
Solution Solve(const Inputs& in, const Convention& convention = {});

// What is drawn from a known point: nothing, a line (with or without an
// arrow head) or a full circle of the distance about the point.
struct Construction {
    enum Kind : int { kNone = 0, kLine = 1, kCircle = 2 };
    int kind = kNone;
    Pnt from, to;
    int arrow = 0;
    double radius = 0.0;
};
// The line has the distance as its length; without a distance the reach of
// the farther solution, or 1000 before there is one.
Construction ConstructionFrom(const Pnt& point, double direction, double distance, const Solution& solution,
                              const Convention& convention = {});
// The direction the angle mode turns to: the backsight azimuth plus the
// angle; unset without the angle or either point.
double AngleModeDirection(const Inputs& in, const Convention& convention = {});

// How the report prints values (the survey utility in the program).
class ReportFormat {
public:
    virtual ~ReportFormat() = default;
    virtual CString Direction(double value) = 0;
    virtual CString Angle(double value) = 0;
    virtual CString Distance(double value) = 0;
    // The three coordinate lines' label and value, in display order.
    virtual std::array<std::pair<CString, CString>, 3> Coordinates(const Pnt& point) = 0;
};

enum ReportForm : int { kScreen = 0, kLog = 1 };
// The report of a solved computation; each line is a text of the language
// library formatted with its values (the texts carry their line breaks).
CString BuildReport(const Inputs& in, const Solution& solution, int form, ReportFormat& format);

} // namespace travint
