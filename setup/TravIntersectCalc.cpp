/*
 * Computes a new point from known points and entered values, with directions in degrees clockwise
 * from the y axis, and turns the outcome into map geometry and text. Solve comes first: its
 * Solution gives ConstructionFrom the line length and BuildReport the point or candidates to
 * print. The functions share no state beyond their arguments, and kUnset marks a value that was
 * not entered. Entered directions pass through the convention before any geometry, while the
 * report prints them as given.
 */
#include "TravIntersectCalc.h"

#include "Cogo.h"
#include "LoadStr.h"

#include <algorithm>
#include <cmath>

namespace travint {

namespace {

// Report texts: headings (log), inputs, candidates and coordinate lines.
enum : UINT {
    IDS_LOG_LEG = 26079, IDS_FROM = 26080, IDS_DIRECTION = 26081, IDS_DISTANCE = 26082,
    IDS_RESULT = 26083, IDS_LOG_DIRDIR = 26087, IDS_LOG_DIRDIST = 26098, IDS_DIRDIST_FROM = 26099,
    IDS_DIRDIST_TO = 26102, IDS_CANDIDATES = 26105, IDS_CAND_FROM = 26106, IDS_CAND_DIRECTION = 26107,
    IDS_CAND_DISTANCE = 26108, IDS_CAND_TO = 26109, IDS_CAND_POINT = 26112, IDS_SECOND = 26116,
    IDS_LOG_DISTDIST = 26127, IDS_CAND_CIRCLE = 26135, IDS_STORED = 26156, IDS_LOG_ANGLE = 26166,
    IDS_BACKSIGHT = 26168, IDS_ANGLE = 26169, IDS_CAND_COORD = 15105, IDS_RESULT_COORD = 15106
};

constexpr double kRay = 1000.0;
constexpr double kRad = 0.017453292519943295;

bool Set(double v)
{
    // The exact comparison works because the marker is assigned, not computed. Arithmetic must
    // therefore stay away from unset values: kUnset plus 180 is -99999819, which would pass as
    // entered.
    return v != kUnset;
}

double Convert(const Convention& convention, double direction)
{
    // An unset direction stays exactly kUnset, so the result can still be tested with Set.
    return convention && Set(direction) ? convention(direction) : direction;
}

class Lines {
public:
    explicit Lines(ReportFormat& format) : m_Format(format) {}
    void Add(UINT text, const CString& a = CString(), const CString& b = CString())
    {
        CString line;
        // The loaded text is the format string and receives two string arguments on each call, so
        // it may hold at most two string placeholders; a text with fewer leaves the rest unused.
        line.Format(CString(CLoadStr(text)), static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
        m_Text += line;
    }
    void Block(UINT text, const Pnt& p)
    {
        for (const auto& [label, value] : m_Format.Coordinates(p))
            Add(text, label, value);
    }
    CString Dir(double v) { return m_Format.Direction(v); }
    CString Dist(double v) { return m_Format.Distance(v); }
    CString Reach(const Pnt& a, const Pnt& b) { return Dist(dist(a, b, 1)); }
    CString Heading(const Pnt& a, const Pnt& b) { return Dir(azm(a, b)); }
    ReportFormat& Format() { return m_Format; }
    const CString& Text() const { return m_Text; }

private:
    ReportFormat& m_Format;
    CString m_Text;
};

// One candidate of an intersection on the screen: how it is reached from
// each known point, then its coordinates.
void Candidate(Lines& out, const Inputs& in, const Pnt& s)
{
    // For each known point one value was entered and is printed as given, and the other is
    // measured to the candidate. With a direction and a distance, point 1 has the entered
    // direction and point 2 the entered distance; with two distances, both directions are
    // measured.
    if (in.mode == kDirDist) {
        out.Add(IDS_CAND_FROM, in.p1.GetIdTxt());
        out.Add(IDS_CAND_DIRECTION, out.Dir(in.dir1));
        out.Add(IDS_CAND_DISTANCE, out.Reach(in.p1, s));
        out.Add(IDS_CAND_TO, in.p2.GetIdTxt());
        out.Add(IDS_CAND_DIRECTION, out.Heading(in.p2, s));
        out.Add(IDS_CAND_DISTANCE, out.Dist(in.dist2));
    } else {
        out.Add(IDS_CAND_CIRCLE, in.p1.GetIdTxt());
        out.Add(IDS_CAND_DIRECTION, out.Heading(in.p1, s));
        out.Add(IDS_CAND_DISTANCE, out.Dist(in.dist1));
        out.Add(IDS_CAND_CIRCLE, in.p2.GetIdTxt());
        out.Add(IDS_CAND_DIRECTION, out.Heading(in.p2, s));
        out.Add(IDS_CAND_DISTANCE, out.Dist(in.dist2));
    }
    out.Add(IDS_CAND_POINT);
    out.Block(IDS_CAND_COORD, s);
}

} // namespace

bool Value1IsDistance(int mode)
{
    return mode == kDistDist;
}

bool Value2IsDirection(int mode)
{
    return mode == kDirDir;
}

bool UsesPoint2(int mode)
{
    return mode != kLeg;
}

double AngleModeDirection(const Inputs& in, const Convention& convention)
{
    if (!Set(in.dir1) || !crds_xyDefined(in.p1) || !crds_xyDefined(in.p2))
        return kUnset;
    // The sum is not brought back into one circle: a backsight azimuth of 300 and an angle of 100
    // give 400.
    return azm(in.p1, in.p2) + Convert(convention, in.dir1);
}

Solution Solve(const Inputs& in, const Convention& convention)
{
    // A missing input leaves through an early return with solved and two still 0, so solved has to
    // be tested before a point is used.
    Solution out;
    const bool both = crds_xyDefined(in.p1) && crds_xyDefined(in.p2);
    const double d1 = Convert(convention, in.dir1);
    Pnt found[2];
    switch (in.mode) {
    case kLeg:
        if (!Set(in.dir1) || !Set(in.dist2) || !crds_xyDefined(in.p1))
            return out;
        out.solved = trav(in.p1, d1, in.dist2, out.sol1) == 1;
        break;
    case kAngleLeg:
        if (!Set(in.dir1) || !Set(in.dist2) || !both)
            return out;
        out.solved = trav(in.p1, AngleModeDirection(in, convention), in.dist2, out.sol1) == 1;
        break;
    case kDirDist:
        if (!Set(in.dir1) || !Set(in.dist2) || !both)
            return out;
        out.solved = intersect(found, 2, in.p1, d1, in.p2, in.dist2) >= 1;
        out.two = out.solved;
        break;
    case kDistDist:
        if (!Set(in.dist1) || !Set(in.dist2) || !both)
            return out;
        out.solved = intersect(found, 3, in.p1, in.dist1, in.p2, in.dist2) >= 1;
        out.two = out.solved;
        break;
    case kDirDir:
        if (!Set(in.dir1) || !Set(in.dir2) || !both)
            return out;
        // Two directions give one point at most, so two stays 0 and sol2 is left unfilled.
        out.solved = intersect(found, 1, in.p1, d1, in.p2, Convert(convention, in.dir2)) >= 1;
        break;
    default:
        return out;
    }
    if (!out.solved) {
        out.two = 0;
        return out;
    }
    if (in.mode == kLeg || in.mode == kAngleLeg) {
        out.result.SetCoords(out.sol1.x, out.sol1.y, out.sol1.z);
        return out;
    }
    // An intersection takes its elevation from point 1, whatever point 2 has: with z 10 at point 1
    // and 14 at point 2, the result gets 10.
    out.sol1.SetCoords(found[0].x, found[0].y, in.p1.z);
    if (in.mode == kDirDir) {
        out.result.SetCoords(found[0].x, found[0].y, in.p1.z);
        return out;
    }
    // A tangent line or touching circles give one point; it is offered as
    // both candidates, so the choice asked for stores the same point.
    const Pnt& second = crds_xyDefined(found[1]) ? found[1] : found[0];
    out.sol2.SetCoords(second.x, second.y, in.p1.z);
    // The result starts as candidate 1; to log candidate 2, its coordinates must be put into
    // result before the report is built.
    out.result.SetCoords(out.sol1.x, out.sol1.y, out.sol1.z);
    return out;
}

Construction ConstructionFrom(const Pnt& point, double direction, double distance, const Solution& solution,
                              const Convention& convention)
{
    Construction c;
    if (!crds_xyDefined(point))
        return c;
    c.from = point;
    if (Set(direction)) {
        const double reach1 = crds_xyDefined(solution.sol1) ? dist(point, solution.sol1, 1) : 0.0;
        const double reach2 = crds_xyDefined(solution.sol2) ? dist(point, solution.sol2, 1) : 0.0;
        double length = kRay;
        if (Set(distance))
            length = distance;
        else if (solution.solved)
            length = std::max(reach1, reach2);
        // Direction 90 and distance 50 from x 100, y 200 end at x 150, y 200.
        const double a = Convert(convention, direction) * kRad;
        c.kind = Construction::kLine;
        c.to.SetCoords(point.x + length * std::sin(a), point.y + length * std::cos(a), point.z);
        c.arrow = !(solution.solved && !Set(distance) && reach1 != 0.0 && reach2 != 0.0);
    } else if (Set(distance)) {
        c.kind = Construction::kCircle;
        c.radius = distance;
    }
    return c;
}

// Expects a solved computation and does not test for it, although it measures to the result or the
// candidates. Where there are two candidates, the screen form lists both and the log form only the
// one held in result. An unknown mode gives an empty string.
CString BuildReport(const Inputs& in, const Solution& solution, int form, ReportFormat& format)
{
    Lines out(format);
    const bool log = form == kLog;
    const Pnt& r = solution.result;
    switch (in.mode) {
    case kLeg:
    case kDirDir:
        if (log)
            out.Add(in.mode == kLeg ? IDS_LOG_LEG : IDS_LOG_DIRDIR);
        out.Add(IDS_FROM, in.p1.GetIdTxt());
        out.Add(IDS_DIRECTION, out.Dir(in.dir1));
        if (in.mode == kLeg) {
            out.Add(IDS_DISTANCE, out.Dist(in.dist2));
        } else {
            out.Add(IDS_DISTANCE, out.Reach(in.p1, r));
            out.Add(IDS_FROM, in.p2.GetIdTxt());
            out.Add(IDS_DIRECTION, out.Dir(in.dir2));
            out.Add(IDS_DISTANCE, out.Reach(in.p2, r));
        }
        if (!log) {
            out.Add(IDS_RESULT);
            out.Block(IDS_RESULT_COORD, r);
        }
        break;
    case kAngleLeg:
        if (log)
            out.Add(IDS_LOG_ANGLE);
        out.Add(IDS_FROM, in.p1.GetIdTxt());
        out.Add(IDS_BACKSIGHT, in.p2.GetIdTxt());
        out.Add(IDS_ANGLE, format.Angle(in.dir1));
        out.Add(IDS_DISTANCE, out.Dist(in.dist2));
        if (!log) {
            out.Add(IDS_RESULT);
            out.Block(IDS_RESULT_COORD, r);
        }
        break;
    case kDirDist:
    case kDistDist:
        if (log && in.mode == kDirDist) {
            out.Add(IDS_LOG_DIRDIST);
            out.Add(IDS_DIRDIST_FROM, in.p1.GetIdTxt());
            out.Add(IDS_DIRECTION, out.Dir(in.dir1));
            out.Add(IDS_DISTANCE, out.Reach(in.p1, r));
            out.Add(IDS_DIRDIST_TO, in.p2.GetIdTxt());
            out.Add(IDS_DIRECTION, out.Heading(in.p2, r));
            out.Add(IDS_DISTANCE, out.Dist(in.dist2));
        } else if (log) {
            out.Add(IDS_LOG_DISTDIST);
            out.Add(IDS_FROM, in.p1.GetIdTxt());
            out.Add(IDS_DIRECTION, out.Heading(in.p1, r));
            out.Add(IDS_DISTANCE, out.Dist(in.dist1));
            out.Add(IDS_FROM, in.p2.GetIdTxt());
            out.Add(IDS_DIRECTION, out.Heading(in.p2, r));
            out.Add(IDS_DISTANCE, out.Dist(in.dist2));
        } else {
            out.Add(IDS_CANDIDATES);
            Candidate(out, in, solution.sol1);
            out.Add(IDS_SECOND);
            Candidate(out, in, solution.sol2);
        }
        break;
    default:
        return CString();
    }
    if (log) {
        // Solve sets only the coordinates of the result, so the id printed here is the one put
        // into the solution afterwards.
        out.Add(IDS_STORED, r.GetIdTxt());
        out.Block(IDS_RESULT_COORD, r);
    }
    return out.Text();
}

} // namespace travint
