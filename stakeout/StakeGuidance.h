// Staking guidance as numbers and rows, without windows: the angle the
// instrument still has to turn, the reference direction and the two guidance
// components by reference mode, the cut or fill, and the label/value/colour
// rows of one display page. The stake bar gathers the settings and the
// instrument's state into the inputs below, runs these and applies what they
// ask for (a reference-mode fallback, a notice, the map rotation).
#pragma once

#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

namespace stakeguide {

inline constexpr double kUnset = -99999999.0;
inline bool IsSet(double v) { return v != kUnset; }
inline bool HasPlan(const Pnt& p) { return IsSet(p.x) && IsSet(p.y); }

// Staking kinds.
enum : int { KIND_POINT = 1, KIND_LINE = 3, KIND_SURFACE = 5, KIND_ELEVATION = 6 };
// Display pages (bits).
enum : int { PAGE_TURN = 1, PAGE_COMPONENTS = 2, PAGE_DIRDIST = 4, PAGE_STAOFF = 8, PAGE_STAOFF_DIFF = 16,
             PAGE_ELEVATION = 32 };
// Value colours.
inline constexpr COLORREF kGreen = 0x8000;
inline constexpr COLORREF kRed = 0xFF;

// Text numbers of the guidance.
enum : UINT {
    IDS_CAPTION_NORTH = 24725, IDS_CAPTION_TO_STATION = 24726, IDS_CAPTION_FROM_STATION = 24727,
    IDS_CAPTION_REF_POINT = 24728, IDS_CAPTION_LINE = 24597,
    IDS_NOTICE_TITLE = 28402, IDS_REF_TOO_CLOSE = 24624, IDS_REF_MISSING = 24625,
    IDS_ON_LINE = 24632, IDS_CUT = 24637, IDS_FILL = 24652, IDS_SUFFIX_SURFACE = 24629, IDS_SUFFIX_GRADE = 15765,
    IDS_TARGET_HZ = 24611, IDS_CURRENT_HZ = 24659, IDS_DIRECTION = 24658, IDS_DISTANCE = 24694,
    IDS_STATION = 24698, IDS_OFFSET = 24700, IDS_NO_STATION = 24619, IDS_PREFIX_RIGHT = 24718,
    IDS_PREFIX_LEFT = 24719, IDS_STATION_DIFF = 24720, IDS_OFFSET_DIFF = 24647, IDS_DESIGN_ELEV = 24617,
    IDS_NO_DESIGN_ELEV = 24620, IDS_CURRENT_ELEV = 27602,
    // Placeholders shown while nothing at all could be computed.
    IDS_PLACEHOLDER1 = 69601, IDS_PLACEHOLDER2 = 69602, IDS_PLACEHOLDER3 = 69603,
};

// Instrument turn: target angle minus the current angle, brought into
// [-180, 180]; reversed in reference mode 1. Unset when either angle is.
double TurnAngle(double targetHz, double currentHz, int referenceMode);

// The line or road staked against, as the guidance uses it.
class LineGeometry {
public:
    virtual ~LineGeometry() = default;
    // Station and offset of a point; 1 found.
    virtual int StationOffset(const Pnt& p, double* station, double* offset) = 0;
    // The point on the line at a station (offset 0); 1 found.
    virtual int PointAt(double station, Pnt& out) = 0;
    // Crossings of the ray from p along the azimuth: the count (0-2).
    virtual int IntersectRay(const Pnt& p, double azimuth, Pnt& first, Pnt& second) = 0;
    // Display station (station equations applied) and the station range.
    virtual double DisplayStation(double station) { return station; }
    virtual double StartStation() { return 0.0; }
    virtual double Length() { return 0.0; }
};

// What the computation reads besides the positions.
struct Inputs {
    int kind = KIND_POINT;
    int referenceMode = 0;
    int roadTemplate = 0;
    int lineMode = 0;
    LineGeometry* line = nullptr;
    // The instrument's station point (modes 1 and 2), when there is a setup.
    int hasStation = 0;
    Pnt station;
    // The stake manager's reference point (mode 4), when it was found.
    int refPointFound = 0;
    Pnt refPoint;
    double metresPerUnit = 1.0;
    // Reference line points (mode 7), when both are stored points.
    int refLineFound = 0;
    Pnt refLine1, refLine2;
};

// The guidance state the stake bar keeps (its members of the same names).
struct State {
    Pnt current, target, dirRef, linePoint, intersect1, intersect2;
    int intersectState = -1;
    double intersectDist1 = 0.0, intersectDist2 = 0.0;
    double horizDist = kUnset, delta1 = kUnset, delta2 = kUnset, cutFill = kUnset;
    // Reference direction (degrees) and its caption text.
    double direction = 0.0;
    UINT caption = 0;
    int valid = 0;
};

// Result of Compute: 0 computed; FALLBACK the reference mode must become 0
// and the computation run again (notice: the text to show first, 0 none).
enum : int { COMPUTED = 0, FALLBACK = 1 };
int Compute(const Inputs& in, double northing, double easting, double elevation, State& st, UINT* notice);

// Cut (positive) or fill of the position against a design elevation; unset
// when either elevation is unset.
double CutFill(double current, double design);

// The extent of the road section view: the cross section's offset and
// elevation ranges (any of them unset) repaired, then widened to hold the
// current position (offset and elevation, both set or unset); when the
// position lies farther out than the design point, the view reaches from
// the design point's offset to it.
struct SectionRange {
    double minOffset = kUnset, maxOffset = kUnset, minElevation = kUnset, maxElevation = kUnset;
};
SectionRange SectionViewRange(SectionRange r, double currentOffset, double currentElevation, double designOffset);

// Formatting of the rows (the stake bar hands in the survey utility's).
class Formats {
public:
    virtual ~Formats() = default;
    virtual CString Distance(double value);
    virtual CString Station(double value);
    virtual CString Angle(double degrees, int direction);
    // The value as the text shows it, read back.
    virtual double Shown(double value);
    virtual CString Text(UINT id);
};

// One page's three label/value/colour pairs. Label ids (0 none) are kept
// beside the texts; label 3 may be a sign word followed by a suffix.
struct Rows {
    CString label[3], value[3];
    UINT labelId[3] = {0, 0, 0};
    UINT label3Suffix = 0;
    COLORREF colour[3] = {0, 0, 0};
};

struct PageInputs {
    int kind = KIND_POINT;
    int byStationOffset = 0;
    int roadTemplate = 0;
    int referenceMode = 0;
    double tolerance = 0.03;
    int surfaceActive = 0;
    int stakingMethod = 1;
    double angleAccuracySeconds = -1.0;
    int targetHeightPresets = 0;  // the profile's target-height presets are on
    double designStation = 0.0, designOffset = 0.0;
    LineGeometry* line = nullptr;
    double targetHz = kUnset, currentHz = kUnset;
};

// Fills the rows of one page; canStore receives 1 when the page holds a
// value that may be stored. Returns 1, or 0 when the auto-location offsets
// cannot be computed.
int BuildPage(int page, const PageInputs& in, const State& st, Formats& fmt, Rows& out, int* canStore);

// The pages to show, in the order they go to the observation bar: the bits
// of viewFlags in the order 2, 4, 1, 8, 16, 32, or else the kind's page
// (kinds 5 and 6 always page 32; none for other kinds).
std::vector<int> PagesToShow(int viewFlags, int kind, int pageSetting);

} // namespace stakeguide
