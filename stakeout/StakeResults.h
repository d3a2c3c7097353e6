// What storing a staked point computes without the bar's window: the id of
// the stored point by the staking settings' id method, the differences
// against a design value that may be unset, and the text of the stake
// results dialog for the record set being written (2011 point, 2012 line,
// 2013 point by station and offset, 2014 road point or slope stake). The
// values come from the job record (TscStat), which the raw file writer also
// reads; the texts are formatted through stakeguide::Formats so that tests
// read plain numbers.
#pragma once

#include "StakeGuidance.h"
#include "TscStat.h"
#include "WinString.h"

#include <functional>

namespace stakeres {

enum : int { MODE_POINT = 2011, MODE_LINE = 2012, MODE_STATION_OFFSET = 2013, MODE_ROAD = 2014 };

// The whole number a design id starts with: its leading digits, 0 when it
// does not start with a digit. 0 (and *out untouched) when the digits do
// not fit a long.
int ReadLeadingNumber(const CString& id, long* out);

// Settings of the id of a stored staked point.
struct IdRule {
    int method = 1;
    long additive = 0;
    CString prefix, suffix;
};

// The id of the stored point for a design id. An empty design id, method 1,
// an unknown method and a design number that does not fit (or whose sum
// with the additive number does not) take nextShotId.
// The next shot id is asked only when it is needed.
CString StakePointId(const IdRule& rule, const CString& designId, const std::function<CString()>& nextShotId);

// a - b, unset when either is unset.
double Diff(double a, double b);
// a + b, unset when either is unset.
double Sum(double a, double b);
// |v|, unset stays unset.
double Abs(double v);

// The values of the results text besides the job record.
struct ResultsInput {
    int mode = 0;
    int kind = stakeguide::KIND_POINT;
    int close = 1;               // within tolerance (no warning lines)
    double distance = stakeguide::kUnset, tolerance = 0.0;
    CString caption;             // kinds 5 and 6
    int methodRelative = 0;      // staking method 2 or 3
    // 2012: the guidance values.
    double delta1 = stakeguide::kUnset, delta2 = stakeguide::kUnset, cutFill = stakeguide::kUnset;
    // 2013: the target's elevation minus the measured one.
    double targetElevation = stakeguide::kUnset;
    // 2011: the road the design point has a station on (empty: none).
    CString roadName;
    double roadStation = stakeguide::kUnset, roadOffset = stakeguide::kUnset;
};

// The title (text number, 0 for an unknown mode) and the body of the stake
// results dialog. An unset value is shown as an empty field.
UINT ResultsTitle(int mode);
CString ResultsText(const TscStat& job, const ResultsInput& in, stakeguide::Formats& fmt);

} // namespace stakeres
