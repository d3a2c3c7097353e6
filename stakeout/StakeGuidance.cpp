#include "StakeGuidance.h"

#include "Cogo.h"
#include "LoadStr.h"

#include <algorithm>
#include <cmath>

namespace stakeguide {

double TurnAngle(double targetHz, double currentHz, int referenceMode)
{
    if (!IsSet(targetHz) || !IsSet(currentHz))
        return kUnset;
    double turn = targetHz - currentHz;
    if (std::fabs(turn) > 180.0)
        turn += turn > 180.0 ? -360.0 : 360.0;
    return referenceMode == 1 ? -turn : turn;
}

double CutFill(double current, double design)
{
    return IsSet(current) && IsSet(design) ? current - design : kUnset;
}

namespace {

void ClearPnt(Pnt& p)
{
    p.x = p.y = p.z = kUnset;
}

void Unset(State& st)
{
    st.cutFill = st.delta1 = st.delta2 = st.intersectDist1 = kUnset;
}

// Reference direction and point by mode; FALLBACK when the mode cannot be
// used here.
int Reference(const Inputs& in, int mode, State& st, UINT* notice)
{
    const Pnt& cur = st.current;
    switch (mode) {
    case 0:
    case 8:
        st.caption = IDS_CAPTION_NORTH;
        if (st.valid) {
            st.dirRef.x = cur.x;
            st.dirRef.y = std::fabs(2.0 * cur.y);
            st.dirRef.z = 0.0;
        }
        return COMPUTED;
    case 1:
    case 2:
        // Without a setup there is no station to refer to.
        if (!in.hasStation || !HasPlan(in.station))
            return FALLBACK;
        // Mode 1 turns the map towards the instrument ("To instrument"),
        // mode 2 away from it ("From instrument").
        st.caption = mode == 1 ? IDS_CAPTION_TO_STATION : IDS_CAPTION_FROM_STATION;
        st.dirRef = in.station;
        if (st.valid)
            st.direction = mode == 1 ? azm(cur, in.station) : azm(in.station, cur);
        return COMPUTED;
    case 4:
        if (!in.refPointFound || !HasPlan(in.refPoint)) {
            *notice = IDS_REF_MISSING;
            return FALLBACK;
        }
        if (HasPlan(st.target) && dist(in.refPoint, st.target, 1) * in.metresPerUnit <= 5.0) {
            *notice = IDS_REF_TOO_CLOSE;
            return FALLBACK;
        }
        st.caption = IDS_CAPTION_REF_POINT;
        st.dirRef = in.refPoint;
        if (st.valid)
            st.direction = azm(cur, in.refPoint);
        return COMPUTED;
    case 6: {
        if (in.kind != KIND_LINE)
            return COMPUTED;
        if (!in.line)
            return FALLBACK;
        st.caption = IDS_CAPTION_LINE;
        double s = 0.0, o = 0.0;
        Pnt on;
        if (st.valid && in.line->StationOffset(cur, &s, &o) && in.line->PointAt(s, on)) {
            st.direction = NormalizeAzimuth(azm(on, cur) + (o >= 0.0 ? -90.0 : 90.0));
            dcalc_trav(on, st.direction, 100.0, st.dirRef, 1);
        }
        return COMPUTED;
    }
    case 7:
        if (in.kind != KIND_POINT)
            return COMPUTED;
        if (!in.refLineFound || !HasPlan(in.refLine1) || !HasPlan(in.refLine2))
            return FALLBACK;
        st.caption = IDS_CAPTION_LINE;
        st.dirRef = in.refLine1;
        st.direction = azm(in.refLine1, in.refLine2);
        return COMPUTED;
    default:
        return COMPUTED;
    }
}

void LineComponents(const Inputs& in, int mode, State& st)
{
    LineGeometry* line = in.line;
    const Pnt& cur = st.current;
    double s = 0.0, o = 0.0;
    Pnt on;
    if (mode != 6) {
        Pnt a, b;
        const double ray = azm(st.dirRef, cur);
        int n = line->IntersectRay(cur, ray, a, b);
        st.intersectState = n;
        if (n == 2) {
            const double da = dist(cur, a, 1), db = dist(cur, b, 1);
            const bool aFirst = da <= db;
            st.intersect1 = aFirst ? a : b;
            st.intersectDist1 = aFirst ? da : db;
            st.intersect2 = aFirst ? b : a;
            st.intersectDist2 = aFirst ? db : da;
        } else if (n == 1) {
            st.intersect1 = a;
            st.intersectDist1 = dist(cur, a, 1);
        }
        if (n <= 1) {
            Pnt c, d;
            if (line->IntersectRay(cur, ray + 90.0, c, d) == 1) {
                const double dc = dist(cur, c, 1);
                if ((n == 0 || dc < st.intersectDist1 || in.lineMode == 2) && in.lineMode != 1) {
                    st.intersect1 = c;
                    st.intersectDist1 = dc;
                    st.intersectState = 0;
                }
            }
        }
        st.delta1 = st.delta2 = st.horizDist = kUnset;
        ClearPnt(st.linePoint);
        if (line->StationOffset(cur, &s, &o) && line->PointAt(s, on)) {
            st.delta1 = s;
            st.delta2 = o;
            st.horizDist = std::fabs(o);
            st.linePoint = on;
        }
        return;
    }
    st.intersectState = 0;
    if (line->StationOffset(cur, &s, &o) && line->PointAt(s, on)) {
        st.linePoint = on;
        st.intersectDist1 = o;
        st.intersect1 = on;
        st.delta1 = s;
        st.delta2 = o;
        st.horizDist = std::fabs(o);
    } else {
        st.delta1 = st.delta2 = st.horizDist = kUnset;
        ClearPnt(st.linePoint);
    }
}

void PointComponents(const Inputs& in, int mode, State& st)
{
    const Pnt& cur = st.current;
    const Pnt& tgt = st.target;
    st.horizDist = HasPlan(tgt) ? dist(cur, tgt, 1) : kUnset;
    if (!HasPlan(tgt)) {
        st.delta1 = st.delta2 = kUnset;
        return;
    }
    double along = 0.0, off = 0.0;
    switch (mode) {
    case 0:
    case 8:
        st.delta1 = tgt.y - cur.y;
        st.delta2 = tgt.x - cur.x;
        break;
    case 2:
        if (stacalc_lineDistOff(st.dirRef, cur, tgt, &along, &off)) {
            st.delta1 = along - dist(st.dirRef, cur, 1);
            st.delta2 = off;
        } else {
            st.delta1 = st.delta2 = kUnset;
        }
        break;
    case 7: {
        if (in.kind != KIND_POINT)
            break;
        double a2 = 0.0, o2 = 0.0;
        if (stacalc_lineDistOff(in.refLine1, in.refLine2, tgt, &along, &off) &&
            stacalc_lineDistOff(in.refLine1, in.refLine2, cur, &a2, &o2)) {
            st.delta1 = along - a2;
            st.delta2 = off - o2;
        } else {
            st.delta1 = st.delta2 = kUnset;
        }
        break;
    }
    default:
        // Modes 1, 4 and 6: the line from the position towards the reference.
        if (stacalc_lineDistOff(cur, st.dirRef, tgt, &along, &off)) {
            st.delta1 = along;
            st.delta2 = off;
        } else {
            st.delta1 = st.delta2 = kUnset;
        }
        break;
    }
}

} // namespace

int Compute(const Inputs& in, double northing, double easting, double elevation, State& st, UINT* notice)
{
    UINT none = 0;
    if (!notice)
        notice = &none;
    *notice = 0;
    st.intersectState = -1;
    st.current.x = easting;
    st.current.y = northing;
    st.current.z = elevation;
    st.valid = IsSet(northing) && IsSet(easting) ? 1 : 0;
    const int mode = st.valid ? in.referenceMode : 0;
    st.direction = 0.0;
    st.caption = 0;
    if (Reference(in, mode, st, notice) == FALLBACK)
        return FALLBACK;
    if (!st.valid) {
        Unset(st);
        return COMPUTED;
    }
    st.intersectDist1 = kUnset;
    if (in.kind == KIND_LINE && in.line && !in.roadTemplate)
        LineComponents(in, mode, st);
    else
        PointComponents(in, mode, st);
    return COMPUTED;
}

SectionRange SectionViewRange(SectionRange r, double currentOffset, double currentElevation, double designOffset)
{
    if (!IsSet(r.minOffset))
        r.minOffset = IsSet(r.maxOffset) ? -r.maxOffset : -50.0;
    if (!IsSet(r.maxOffset))
        r.maxOffset = r.minOffset + 100.0;
    if (!IsSet(r.minElevation))
        r.minElevation = -20.0;
    if (!IsSet(r.maxElevation)) {
        r.maxElevation = 20.0;
        r.minElevation = -10.0;
    }
    if (r.minElevation == r.maxElevation) {
        r.minElevation -= 1.0;
        r.maxElevation += 1.0;
    }
    if (IsSet(currentOffset) && IsSet(currentElevation)) {
        const int side = currentOffset < 0.0 ? -1 : 1;
        r.minElevation = std::min(r.minElevation, currentElevation);
        r.maxElevation = std::max(r.maxElevation, currentElevation);
        r.minOffset = std::min(r.minOffset, currentOffset);
        r.maxOffset = std::max(r.maxOffset, currentOffset);
        if (IsSet(designOffset) && std::fabs(currentOffset) > std::fabs(designOffset)) {
            if (side > 0)
                r.minOffset = designOffset;
            else
                r.maxOffset = designOffset;
        }
    }
    return r;
}

// ---- Pages -----------------------------------------------------------------------

CString Formats::Distance(double value)
{
    CString s;
    s.Format(L"%.3f", value);
    return s;
}

CString Formats::Station(double value)
{
    return Distance(value);
}

CString Formats::Angle(double degrees, int)
{
    CString s;
    s.Format(L"%.4f", degrees);
    return s;
}

double Formats::Shown(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

CString Formats::Text(UINT id)
{
    return CString(CLoadStr(id));
}

namespace {

COLORREF ByTolerance(double value, double tolerance)
{
    return std::fabs(value) <= tolerance ? kGreen : kRed;
}

void Label(Rows& r, int i, UINT id, Formats& fmt)
{
    r.labelId[i] = id;
    r.label[i] = id ? fmt.Text(id) : CString();
}

// Station range colour: green within the alignment's stations.
COLORREF StationColour(LineGeometry* line, double station)
{
    const double start = line->StartStation();
    return station >= start && station <= start + line->Length() ? kGreen : kRed;
}

// The direction words of the guidance frame. The frame's forward axis is the
// reference direction (north in modes 0 and 8, towards the instrument in
// mode 1, away from it in mode 2, towards the reference point in mode 4,
// along the line or the reference line in modes 6 and 7); its right axis is
// 90 degrees clockwise from it. The words name the way the rod has to move
// along each axis, whatever way the map is turned.
UINT ForwardWord(int mode, bool forward)
{
    switch (mode) {
    case 0: return forward ? 24681 : 24668;
    case 2: return forward ? 24670 : 24666;
    case 7: return forward ? 24710 : 24705;
    case 8: return forward ? 24622 : 24705;
    default: return forward ? 24666 : 24670;
    }
}

UINT SideWord(int mode, bool right)
{
    if (mode == 0)
        return right ? 24691 : 24683;
    return right ? 24686 : 24688;
}

int PageComponents(const PageInputs& in, const State& st, Formats& fmt, Rows& r)
{
    if (in.kind == KIND_SURFACE || in.kind == KIND_ELEVATION)
        return 1;
    const bool lineCase = in.kind == KIND_LINE && !in.roadTemplate && in.line;
    const int mode = in.referenceMode;
    if (IsSet(st.delta1)) {
        if (lineCase) {
            Label(r, 0, IDS_STATION, fmt);
            r.value[0] = fmt.Station(in.line->DisplayStation(st.delta1));
            r.colour[0] = StationColour(in.line, st.delta1);
        } else {
            // The first component is the rod-to-target vector along the
            // frame's forward axis.
            r.value[0] = fmt.Distance(std::fabs(st.delta1));
            r.colour[0] = ByTolerance(st.delta1, in.tolerance);
            Label(r, 0, ForwardWord(mode, st.delta1 >= 0.0), fmt);
        }
    }
    if (st.intersectState >= 0 && IsSet(st.intersectDist1))
        r.value[1] = fmt.Distance(std::fabs(st.intersectDist1));
    else if (IsSet(st.delta2))
        r.value[1] = fmt.Distance(std::fabs(st.delta2));
    else
        return 1;
    r.colour[1] = IsSet(st.delta2) ? ByTolerance(st.delta2, in.tolerance) : kRed;
    UINT id = 0;
    if (lineCase) {
        // Towards the crossing with the line: a crossing on the reference
        // ray lies along the forward axis, the perpendicular one across it;
        // without a crossing, towards the line's nearest point.
        const bool crossing = IsSet(st.intersectDist1) && HasPlan(st.intersect1);
        const Pnt& to = crossing ? st.intersect1 : st.linePoint;
        if (HasPlan(to) && HasPlan(st.current)) {
            const double a = st.direction * kDegToRad;
            const double dx = to.x - st.current.x, dy = to.y - st.current.y;
            const double along = dx * std::sin(a) + dy * std::cos(a), across = dx * std::cos(a) - dy * std::sin(a);
            const bool onAxis = crossing ? st.intersectState >= 1 : std::fabs(along) > std::fabs(across);
            id = onAxis ? ForwardWord(mode, along >= 0.0) : SideWord(mode, across > 0.0);
        }
    } else {
        id = SideWord(mode, st.delta2 > 0.0);
    }
    Label(r, 1, id, fmt);
    return 1;
}

CString Prefixed(double shown, double value, Formats& fmt)
{
    CString prefix;
    if (shown > 0)
        prefix = fmt.Text(IDS_PREFIX_RIGHT);
    else if (shown < 0)
        prefix = fmt.Text(IDS_PREFIX_LEFT);
    CString s;
    s.Format(L"%s%s", static_cast<LPCTSTR>(prefix), static_cast<LPCTSTR>(fmt.Distance(std::fabs(value))));
    return s;
}

void PageStations(int page, const PageInputs& in, const State& st, Formats& fmt, Rows& r)
{
    if (!HasPlan(st.current) || !in.line)
        return;
    LineGeometry* line = in.line;
    if (in.byStationOffset) {
        double s = 0.0, o = 0.0;
        if (!line->StationOffset(st.current, &s, &o)) {
            Label(r, 0, page == PAGE_STAOFF ? IDS_STATION : IDS_STATION_DIFF, fmt);
            Label(r, 1, page == PAGE_STAOFF ? IDS_OFFSET : IDS_OFFSET_DIFF, fmt);
            r.value[0] = fmt.Text(IDS_NO_STATION);
            r.value[1].Empty();
            r.value[2].Empty();
            return;
        }
        if (page == PAGE_STAOFF) {
            Label(r, 0, IDS_STATION, fmt);
            Label(r, 1, IDS_OFFSET, fmt);
            r.value[0] = fmt.Station(line->DisplayStation(s));
            r.value[1] = Prefixed(fmt.Shown(o), o, fmt);
            r.colour[0] = ByTolerance(in.designStation - s, in.tolerance);
            r.colour[1] = ByTolerance(in.designOffset - o, in.tolerance);
        } else {
            const double ds = in.designStation - s, dof = in.designOffset - o;
            r.value[0] = fmt.Distance(std::fabs(ds));
            r.value[1] = fmt.Distance(std::fabs(dof));
            const double shownS = fmt.Shown(ds), shownO = fmt.Shown(dof);
            Label(r, 0, shownS > 0 ? 24710 : shownS < 0 ? 24705 : IDS_STATION_DIFF, fmt);
            Label(r, 1, shownO > 0 ? 24686 : shownO < 0 ? 24688 : IDS_OFFSET_DIFF, fmt);
            r.colour[0] = ByTolerance(ds, in.tolerance);
            r.colour[1] = ByTolerance(dof, in.tolerance);
        }
        return;
    }
    Label(r, 0, IDS_STATION, fmt);
    if (page == PAGE_STAOFF)
        Label(r, 1, IDS_OFFSET, fmt);
    if (!IsSet(st.delta1) || !IsSet(st.delta2)) {
        r.value[0] = fmt.Text(IDS_NO_STATION);
        r.value[1].Empty();
        r.value[2].Empty();
        return;
    }
    r.value[0] = fmt.Station(line->DisplayStation(st.delta1));
    r.colour[0] = StationColour(line, st.delta1);
    r.colour[1] = ByTolerance(st.delta2, in.tolerance);
    const double shown = fmt.Shown(st.delta2);
    if (page == PAGE_STAOFF) {
        r.value[1] = Prefixed(shown, st.delta2, fmt);
    } else {
        r.value[1] = fmt.Distance(std::fabs(st.delta2));
        Label(r, 1, shown > 0 ? 24688 : shown < 0 ? 24686 : 0, fmt);
    }
}

} // namespace

int BuildPage(int page, const PageInputs& in, const State& st, Formats& fmt, Rows& r, int* canStore)
{
    int store = 0;
    const CString placeholder[3] = {fmt.Text(IDS_PLACEHOLDER1), fmt.Text(IDS_PLACEHOLDER2),
                                    fmt.Text(IDS_PLACEHOLDER3)};
    r = Rows();
    for (int i = 0; i < 3; ++i)
        r.value[i] = placeholder[i];
    if (in.stakingMethod == 4 || in.stakingMethod == 5) {
        // Auto-location guides by the located pipe's offsets; without pipe
        // data they cannot be computed and nothing may be stored.
        r.label[0] = L"Horz.Offset";
        r.label[1] = L"Vert.Offset";
        if (canStore)
            *canStore = 0;
        return IsSet(st.current.x) ? 0 : 1;
    }
    if (IsSet(st.cutFill)) {
        r.value[0].Empty();
        r.value[1].Empty();
        r.colour[2] = ByTolerance(st.cutFill, in.tolerance);
        if (r.colour[2] == kGreen) {
            Label(r, 2, IDS_ON_LINE, fmt);
        } else {
            Label(r, 2, st.cutFill > 0 ? IDS_CUT : IDS_FILL, fmt);
            r.label3Suffix = in.surfaceActive ? IDS_SUFFIX_SURFACE : IDS_SUFFIX_GRADE;
            r.label[2] += fmt.Text(r.label3Suffix);
        }
        r.value[2] = fmt.Distance(std::fabs(st.cutFill));
    }
    switch (page) {
    case PAGE_TURN:
        Label(r, 0, IDS_TARGET_HZ, fmt);
        Label(r, 1, IDS_CURRENT_HZ, fmt);
        Label(r, 2, 0, fmt);
        r.label3Suffix = 0;
        r.value[0] = IsSet(in.targetHz) ? fmt.Angle(in.targetHz, 0) : CString();
        r.value[1].Empty();
        r.value[2].Empty();
        r.colour[2] = 0;
        if (IsSet(in.currentHz)) {
            r.value[1] = fmt.Angle(in.currentHz, 0);
            double d = std::fmod(in.currentHz - in.targetHz, 360.0);
            if (d > 180.0)
                d -= 360.0;
            else if (d < -180.0)
                d += 360.0;
            r.colour[1] = IsSet(in.targetHz) && in.angleAccuracySeconds >= 0.0 &&
                                  std::fabs(d) <= in.angleAccuracySeconds / 3600.0
                              ? kGreen
                              : kRed;
        }
        break;
    case PAGE_COMPONENTS:
        PageComponents(in, st, fmt, r);
        break;
    case PAGE_DIRDIST:
        if (HasPlan(st.current) && HasPlan(st.target)) {
            Label(r, 0, IDS_DIRECTION, fmt);
            r.value[0] = fmt.Angle(azm(st.current, st.target), 1);
            Label(r, 1, IDS_DISTANCE, fmt);
            const double d = dist(st.current, st.target, 1);
            r.value[1] = fmt.Distance(d);
            r.colour[1] = ByTolerance(d, in.tolerance);
        }
        break;
    case PAGE_STAOFF:
    case PAGE_STAOFF_DIFF:
        PageStations(page, in, st, fmt, r);
        break;
    case PAGE_ELEVATION:
        if (HasPlan(st.current)) {
            Label(r, 0, IDS_DESIGN_ELEV, fmt);
            Label(r, 1, IDS_CURRENT_ELEV, fmt);
            r.value[1] = IsSet(st.current.z) ? fmt.Distance(st.current.z) : CString();
            if (IsSet(st.target.z)) {
                r.value[0] = fmt.Distance(st.target.z);
                const double d = CutFill(st.current.z, st.target.z);
                r.colour[1] = IsSet(d) ? ByTolerance(d, in.tolerance) : 0;
            } else {
                r.value[0] = fmt.Text(IDS_NO_DESIGN_ELEV);
                r.colour[0] = kRed;
                r.value[2].Empty();
            }
        }
        break;
    default:
        break;
    }
    bool any = false;
    for (int i = 0; i < 3; ++i)
        any = any || r.value[i] != placeholder[i];
    if (any)
        for (int i = 0; i < 3; ++i)
            if (r.value[i] == placeholder[i])
                r.value[i].Empty();
    store = r.value[0] != placeholder[0] ? 1 : 0;
    if (in.targetHeightPresets && (in.stakingMethod == 2 || in.stakingMethod == 3) &&
        (r.colour[0] == kRed || r.colour[1] == kRed))
        store = 0;
    if (canStore)
        *canStore = store;
    return 1;
}

std::vector<int> PagesToShow(int viewFlags, int kind, int pageSetting)
{
    std::vector<int> pages;
    if (viewFlags) {
        for (int page : {2, 4, 1, 8, 16, 32})
            if (viewFlags & page)
                pages.push_back(page);
        return pages;
    }
    if (kind == KIND_SURFACE || kind == KIND_ELEVATION)
        pages.push_back(PAGE_ELEVATION);
    else if (kind == KIND_POINT || kind == KIND_LINE)
        pages.push_back(pageSetting);
    return pages;
}

} // namespace stakeguide
