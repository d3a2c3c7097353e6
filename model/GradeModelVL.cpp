/*
 * Models a road surface as sets of zones, strips laid side by side from the alignment outwards,
 * and reads, writes, copies, measures and draws them. A zone answers for its own width and rise at
 * a station; its set sums these in priority order into offsets and heights, which the cross
 * sections, the template drawing and the 3D strips build on. The grade surface finds its alignment
 * by reference and hands it to the sets, which place points on it using the current profile's
 * elevation. Sets own their zones, a surface owns its sets, and the grade model owns its surfaces.
 */
#include "GradeModelVL.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "ChainVL.h"
#include "CrossSectsVL.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "NDCModel.h"
#include "ProfileVL.h"
#include "RenderHull.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

namespace {
// False when the attribute is absent or its text is not a known state; *state is then left alone,
// so callers set the state only on true.
bool ReadState(const char** a, int* state)
{
    CString text;
    if (!Object::xmlGetAttr(a, "state", &text))
        return false;
    const int v = EnumStateType::parseString(text);
    if (v < 0)
        return false;
    *state = v;
    return true;
}

// Any text other than "vertical distance", in whatever case, counts as a slope.
int VertType(const CString& text)
{
    return text.CompareNoCase(L"vertical distance") == 0 ? 1 : 0;
}

const char* VertTypeText(int type)
{
    return type == 1 ? "vertical distance" : "slope";
}

// The side code 3 stands for both sides; a code that is neither left nor 3 is written as right.
CString SideText(int side)
{
    return side == ZonesVL::kSideLeft ? L"left" : (side == 3 ? L"both" : L"right");
}

// Elevation of the last vertical element of the current profile (0 when
// there is none).
double LastPviElevation(AlignmentVL* alignment)
{
    // PointAtStationOffset falls back on this when the profile gives no elevation at a distance.
    // Only kinds 40 to 43 are asked for an elevation; a last element of another kind gives 0.
    auto* profile = dynamic_cast<ProfAlignVL*>(alignment->m_pCurrentProfile);
    if (!profile || profile->PVIElements().empty())
        return 0.0;
    PVI* last = profile->PVIElements().back();
    const int kind = last ? last->GetKind() : 0;
    return kind >= 40 && kind <= 43 ? last->getElevation() : 0.0;
}

double StepLength()
{
    // 5 metres in the project's length unit.
    if (CVLBaseApp* app = GetVLBaseApp())
        if (auto* util = dynamic_cast<CSurveyUtility*>(app->UtilBase())) {
            // A conversion that yields zero, a negative or a non-finite length is dropped for
            // plain 5.0, because Draw3D advances by this step and would not get ahead with it.
            const double v = util->ConvertLength(5.0, 1, util->GetUnitLen(0));
            if (v > 0 && std::isfinite(v))
                return v;
        }
    return 5.0;
}
} // namespace

// ---- Zone ---------------------------------------------------------------------------

namespace {
// The range of a list that holds the station, or null.
template <class Range>
const Range* RangeAt(const std::vector<Range>& ranges, double station)
{
    // Both ends belong to a range and the first match wins. With ranges 0-100 and 100-200, station
    // 100 takes its values from whichever stands earlier in the list.
    for (const Range& r : ranges)
        if (station >= r.staStart && station <= r.staEnd)
            return &r;
    return nullptr;
}

// Value at a station between from and to, held at the end values outside them: Lerp(3, 5, 100,
// 200, 150) is 4 and at 250 it is 5. An empty or reversed span gives a, which also avoids a
// division by zero.
double Lerp(double a, double b, double from, double to, double at)
{
    const double span = to - from;
    if (!(span > 0))
        return a;
    const double f = std::min(1.0, std::max(0.0, (at - from) / span));
    return a + f * (b - a);
}
} // namespace

// A ZoneWidth record covering the station overrides the zone's own widths; outside the records the
// zone's start and end width apply. Without a start width the zone is 0 wide there, even if it has
// an end width, and without an end station the start width holds along the whole zone.
double Zone::getWidthAtSta(double station) const
{
    if (const ZoneWidth* w = RangeAt(m_Widths, station))
        return Lerp(w->startWidth, w->hasEndWidth ? w->endWidth : w->startWidth, w->staStart, w->staEnd, station);
    if (!m_HasStartWidth)
        return 0.0;
    const double end = m_HasEndWidth ? m_EndWidth : m_StartWidth;
    return m_HasStaEnd ? Lerp(m_StartWidth, end, m_StaStart, m_StaEnd, station) : m_StartWidth;
}

// Height gained from the zone's inner to its outer edge. A vertical distance counts as it is, a
// slope is multiplied by the width at this station: -0.02 on a width of 3.5 gives -0.07. Both ends
// are turned into rises before interpolating, so a slope at one end and a distance at the other
// can still be blended.
double Zone::getRiseAtSta(double station) const
{
    const double width = getWidthAtSta(station);
    auto rise = [width](double value, int type) { return type == 1 ? value : value * width; };
    if (const ZoneSlope* z = RangeAt(m_Slopes, station)) {
        // A record without a start value uses its end value at both ends, which makes the rise
        // depend on the station only through the width.
        const double a = z->hasStartVert ? rise(z->startVertValue, z->startVertType) : rise(z->endVertValue, z->endVertType);
        return Lerp(a, rise(z->endVertValue, z->endVertType), z->staStart, z->staEnd, station);
    }
    if (!m_HasStartVertValue)
        return 0.0;
    const double a = rise(m_StartVertValue, m_StartVertType);
    // An end value without a type of its own is read in the start's type.
    const double b = m_HasEndVertValue ? rise(m_EndVertValue, m_HasEndVertType ? m_EndVertType : m_StartVertType) : a;
    return m_HasStaEnd ? Lerp(a, b, m_StaStart, m_StaEnd, station) : a;
}

// Gives the value as entered, a slope or a distance as *type says, where getRiseAtSta gives a
// height. type may be null.
double Zone::getVertValueAtSta(double station, int* type) const
{
    if (const ZoneSlope* z = RangeAt(m_Slopes, station)) {
        if (type)
            *type = z->startVertType;
        // A slope and a distance have no common scale to interpolate on, so the start value stands
        // for the whole stretch and matches the type handed out above.
        if (z->startVertType != z->endVertType)
            return z->startVertValue;
        return Lerp(z->startVertValue, z->endVertValue, z->staStart, z->staEnd, station);
    }
    const int startType = m_HasStartVertType ? m_StartVertType : kVertSlope;
    if (type)
        *type = startType;
    if (!m_HasStartVertValue)
        return 0.0;
    const int endType = m_HasEndVertType ? m_EndVertType : startType;
    // The zone's own values follow the same rule: they are interpolated only with an end value of
    // the same type and a known end station.
    if (!m_HasEndVertValue || endType != startType || !m_HasStaEnd)
        return m_StartVertValue;
    return Lerp(m_StartVertValue, m_EndVertValue, m_StaStart, m_StaEnd, station);
}

// The first record covering the station decides. On false, cut and fill keep what the caller put
// in them.
bool Zone::getCutFillAtSta(double station, double* cut, double* fill) const
{
    for (const ZoneCutFill& c : m_CutFills)
        if (station >= c.staStart && station <= c.staEnd) {
            *cut = c.cutSlope;
            *fill = c.fillSlope;
            return true;
        }
    return false;
}

// An attribute that is missing leaves its member as it was, so reading into a fresh zone keeps the
// difference between unset and zero. The getters and toXml depend on that difference.
void Zone::ReadAttributes(const char** a)
{
    CString text;
    double v = 0;
    int state = 0;
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (ReadState(a, &state))
        setState(state);
    // The priority is read as a double and cut to a whole number, so 2.7 becomes 2.
    if (ReadDoubleAttr(a, "priority", &v))
        setPriority(static_cast<int>(v));
    if (xmlGetAttr(a, "category", &text))
        setCategory(text);
    if (ReadDoubleAttr(a, "staStart", &v))
        setStaStart(v);
    if (ReadDoubleAttr(a, "staEnd", &v))
        setStaEnd(v);
    if (ReadDoubleAttr(a, "startWidth", &v))
        setStartWidth(v);
    if (ReadDoubleAttr(a, "endWidth", &v))
        setEndWidth(v);
    if (ReadDoubleAttr(a, "startVertValue", &v))
        setStartVertValue(v);
    if (xmlGetAttr(a, "startVertType", &text))
        setStartVertType(VertType(text));
    if (ReadDoubleAttr(a, "endVertValue", &v))
        setEndVertValue(v);
    if (xmlGetAttr(a, "endVertType", &text))
        setEndVertType(VertType(text));
}

// Adds one record per child element, in document order, which is also the order RangeAt searches.
// Element names are compared without regard to case, a null name counts as empty, and other
// elements are ignored.
void Zone::ReadChild(const char* element, const char** a)
{
    const CString name(CStringA(element ? element : ""));
    double v = 0;
    CString text;
    if (name.CompareNoCase(L"ZoneWidth") == 0) {
        ZoneWidth w;
        ReadDoubleAttr(a, "staStart", &w.staStart);
        ReadDoubleAttr(a, "staEnd", &w.staEnd);
        ReadDoubleAttr(a, "startWidth", &w.startWidth);
        w.hasEndWidth = ReadDoubleAttr(a, "endWidth", &w.endWidth);
        m_Widths.push_back(w);
    } else if (name.CompareNoCase(L"ZoneSlope") == 0) {
        ZoneSlope s;
        ReadDoubleAttr(a, "staStart", &s.staStart);
        ReadDoubleAttr(a, "staEnd", &s.staEnd);
        s.hasStartVert = ReadDoubleAttr(a, "startVertValue", &s.startVertValue);
        if (xmlGetAttr(a, "startVertType", &text))
            s.startVertType = VertType(text);
        const bool hasEnd = ReadDoubleAttr(a, "endVertValue", &s.endVertValue);
        const bool hasEndType = xmlGetAttr(a, "endVertType", &text) != 0;
        if (hasEndType)
            s.endVertType = VertType(text);
        // With only an end value present, the start takes the end's type so that the two agree;
        // the missing start is remembered in hasStartVert for getRiseAtSta and toXml.
        if (!s.hasStartVert)
            s.startVertType = s.endVertType;
        // A record without its end value holds its start value along its
        // stretch (as a zone without an end value does), rather than
        // running down to a flat 0 at its end.
        if (!hasEnd && s.hasStartVert) {
            // For example, a record with just startVertValue -0.02 gets -0.02 as its end value as
            // well. The start's type is carried over only if the element named no end type.
            s.endVertValue = s.startVertValue;
            if (!hasEndType)
                s.endVertType = s.startVertType;
        }
        m_Slopes.push_back(s);
    } else if (name.CompareNoCase(L"ZoneCutFill") == 0) {
        ZoneCutFill c;
        ReadDoubleAttr(a, "staStart", &c.staStart);
        ReadDoubleAttr(a, "staEnd", &c.staEnd);
        c.hasCut = ReadDoubleAttr(a, "cutSlope", &c.cutSlope);
        c.hasFill = ReadDoubleAttr(a, "fillSlope", &c.fillSlope);
        m_CutFills.push_back(c);
    }
    (void)v;
}

// Where the last argument is a has-flag, an unset attribute is left out, so that it is still unset
// after reading the file back. Category, when unset, is written as "road surface".
void Zone::toXml(FStream& s)
{
    s.write("<Zone");
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteStateAttr(s, "state", m_State, m_HasState);
    WriteAttr(s, "priority", static_cast<double>(m_Priority), true);
    WriteAttr(s, "category", m_HasCategory ? m_Category : CString(L"road surface"), true);
    WriteAttr(s, "staStart", m_StaStart, true);
    WriteAttr(s, "staEnd", m_StaEnd, m_HasStaEnd);
    // The schema requires the start width and vertical value.
    WriteAttr(s, "startWidth", m_HasStartWidth ? m_StartWidth : 0.0, true);
    WriteAttr(s, "startVertValue", m_HasStartVertValue ? m_StartVertValue : 0.0, true);
    s.write(" startVertType=\"");
    s.write(VertTypeText(m_StartVertType));
    s.write("\"");
    WriteAttr(s, "endWidth", m_EndWidth, m_HasEndWidth);
    WriteAttr(s, "endVertValue", m_EndVertValue, m_HasEndVertValue);
    if (m_HasEndVertType) {
        s.write(" endVertType=\"");
        s.write(VertTypeText(m_EndVertType));
        s.write("\"");
    }
    s.write(">");
    for (const ZoneWidth& w : m_Widths) {
        s.write("<ZoneWidth");
        WriteAttr(s, "staStart", w.staStart, true);
        WriteAttr(s, "staEnd", w.staEnd, true);
        WriteAttr(s, "startWidth", w.startWidth, true);
        WriteAttr(s, "endWidth", w.endWidth, w.hasEndWidth);
        s.write("/>");
    }
    for (const ZoneSlope& z : m_Slopes) {
        s.write("<ZoneSlope");
        WriteAttr(s, "staStart", z.staStart, true);
        WriteAttr(s, "staEnd", z.staEnd, true);
        // The start is left out when the record never had one, so ReadChild finds it missing
        // again. The end can always be written, since ReadChild filled it from the start when
        // needed.
        if (z.hasStartVert) {
            WriteAttr(s, "startVertValue", z.startVertValue, true);
            s.write(" startVertType=\"");
            s.write(VertTypeText(z.startVertType));
            s.write("\"");
        }
        WriteAttr(s, "endVertValue", z.endVertValue, true);
        s.write(" endVertType=\"");
        s.write(VertTypeText(z.endVertType));
        s.write("\"/>");
    }
    for (const ZoneCutFill& c : m_CutFills) {
        s.write("<ZoneCutFill");
        WriteAttr(s, "staStart", c.staStart, true);
        WriteAttr(s, "staEnd", c.staEnd, true);
        WriteAttr(s, "cutSlope", c.cutSlope, c.hasCut);
        WriteAttr(s, "fillSlope", c.fillSlope, c.hasFill);
        s.write("/>");
    }
    s.write("</Zone>");
}

// The caller owns the new zone, which gets the given owner rather than this zone's. The colour
// index and the segment key are not copied: they belong to the drawing of one particular zone.
Zone* Zone::Copy(Object* owner) const
{
    auto* z = new Zone(owner);
// Value and has-flag travel together; copying the value alone would leave it looking unset in the
// copy. An attribute added to Zone must be listed here and in AssignFrom.
#define COPY_ATTR(N) z->m_##N = m_##N; z->m_Has##N = m_Has##N;
    COPY_ATTR(Name) COPY_ATTR(Desc) COPY_ATTR(State) COPY_ATTR(Priority) COPY_ATTR(Category)
    COPY_ATTR(StaStart) COPY_ATTR(StaEnd) COPY_ATTR(StartWidth) COPY_ATTR(EndWidth) COPY_ATTR(StartVertValue)
    COPY_ATTR(StartVertType) COPY_ATTR(EndVertValue) COPY_ATTR(EndVertType)
#undef COPY_ATTR
    z->m_Widths = m_Widths;
    z->m_Slopes = m_Slopes;
    z->m_CutFills = m_CutFills;
    return z;
}

// Unlike GradeSurfaceVL::Assign this also takes over unset flags, so an attribute that o lacks
// becomes unset here. The three record lists are replaced, not appended to.
void Zone::AssignFrom(const Zone& o)
{
    if (&o == this)
        return;
#define COPY_ATTR(N) m_##N = o.m_##N; m_Has##N = o.m_Has##N;
    COPY_ATTR(Name) COPY_ATTR(Desc) COPY_ATTR(State) COPY_ATTR(Priority) COPY_ATTR(Category)
    COPY_ATTR(StaStart) COPY_ATTR(StaEnd) COPY_ATTR(StartWidth) COPY_ATTR(EndWidth) COPY_ATTR(StartVertValue)
    COPY_ATTR(StartVertType) COPY_ATTR(EndVertValue) COPY_ATTR(EndVertType)
#undef COPY_ATTR
    m_Widths = o.m_Widths;
    m_Slopes = o.m_Slopes;
    m_CutFills = o.m_CutFills;
}

// ---- ZonesVL ------------------------------------------------------------------------

ZonesVL::~ZonesVL()
{
    for (Zone* z : m_Zones)
        delete z;
}

// The zone with the lowest priority strictly above after, or null at the end. Stepping through a
// set this way passes over duplicates: with priorities 1, 2, 2, 3 the call after 2 gives 3, so the
// second 2 never comes up. ZonesInPriority keeps both.
Zone* ZonesVL::getZoneByPriority(int after) const
{
    Zone* best = nullptr;
    for (Zone* z : m_Zones)
        if (z->getPriority() > after && (!best || z->getPriority() < best->getPriority()))
            best = z;
    return best;
}

// A sorted list of pointers to the set's own zones; m_Zones keeps its order. The stable sort
// leaves zones of equal priority in list order, so offsets and segment names come out the same on
// each call.
std::vector<Zone*> ZonesVL::ZonesInPriority() const
{
    std::vector<Zone*> out(m_Zones.begin(), m_Zones.end());
    std::stable_sort(out.begin(), out.end(), [](Zone* a, Zone* b) { return a->getPriority() < b->getPriority(); });
    return out;
}

// Distance from the alignment to the zone's outer edge: the widths up to and including the zone.
// Widths of 3.5 and 1.5 give 5.0 for the second zone. The result carries no side, so callers
// negate it for a left set. A zone that is not in the set, or null, gives the total width.
double ZonesVL::getZoneOffset(const Zone* zone, double station, int flag) const
{
    (void)flag;
    double sum = 0.0;
    for (Zone* z : ZonesInPriority()) {
        sum += z->getWidthAtSta(station);
        if (z == zone)
            break;
    }
    return sum;
}

// The same walk over the rises, giving the height of the outer edge relative to the alignment.
// inner, if not null, receives the sum before the zone, the height of its inner edge: rises of
// -0.07 and 0.15 give inner -0.07 and a result of 0.08 for the second zone. It stays untouched
// when the zone is not in the set.
double ZonesVL::getZoneVertOffset(const Zone* zone, double station, double* inner, int flag) const
{
    (void)flag;
    double sum = 0.0;
    for (Zone* z : ZonesInPriority()) {
        if (z == zone && inner)
            *inner = sum;
        sum += z->getRiseAtSta(station);
        if (z == zone)
            break;
    }
    return sum;
}

void ZonesVL::ApplyZoneColours()
{
    // Left sets count their colours up from 23, others from 33. The index moves on only after a
    // zone whose segment could be opened, while the position in the segment name counts every
    // zone.
    int index = getSide() == kSideLeft ? 23 : 33;
    CVLBaseApp* app = GetVLBaseApp();
    int position = 0;
    for (Zone* z : ZonesInPriority()) {
        // Each zone its own segment, named by its place in the set (zone
        // names need not be unique).
        CString segment;
        segment.Format(L"zone%d", position++);
        // Zone segments are made only once the set has one itself, and a zone that already has a
        // key keeps its segment.
        if (!z->GetSegmentKey() && GetSegmentKey())
            z->CreateNDCSegment(segment);
        z->m_ColourIndex = index;
        if (GetSegmentKey() && z->GetSegmentKey() && rh::OpenSegmentByKey(z->GetSegmentKey())) {
            rh::SetColorByIndex("faces", index);
            rh::SetColorByIndex("edges", app ? app->GetDrawingColourIndex() : 7);
            rh::SetColorByIndex("lines", 5);
            rh::CloseSegment();
            ++index;
        }
    }
}

// Draws the set's profile across the road at station S. U scales heights only, offsets stay true:
// with V 0 and U 10, a height of 0.08 is drawn at 0.8.
int ZonesVL::DrawTemplate(double S, double V, double U, int flag)
{
    if (m_Zones.empty())
        return 0;
    // The line first (other geometry in between would break it), then the
    // zone edge marks.
    std::vector<HPoint> edges;
    for (Zone* z : ZonesInPriority()) {
        const double y = (getZoneVertOffset(z, S, nullptr, flag) + V) * U;
        double x = getZoneOffset(z, S, flag);
        if (getSide() == kSideLeft)
            x = -x;
        edges.push_back(HPoint{x, y, 0});
    }
    // Starts a new line; without it the ink would go on from the last point of the set drawn
    // before.
    rh::RestartInk();
    rh::InsertInk(0, V, 0);
    for (const HPoint& p : edges)
        rh::InsertInk(p.x, p.y, 0);
    for (const HPoint& p : edges)
        rh::InsertMarker(p.x, p.y, 0);
    return 0;
}

// Empties the zones' segments but keeps them and their keys, so a later drawing can fill them
// again.
void ZonesVL::ClearGraphics()
{
    for (Zone* z : m_Zones)
        if (z->GetSegmentKey() && rh::OpenSegmentByKey(z->GetSegmentKey())) {
            rh::FlushContents(".", "geometry");
            rh::CloseSegment();
        }
}

// The point at an offset from the alignment, with the profile's elevation on the alignment itself;
// callers add the zone's vertical offset. out is cleared first, so on false it holds no old point.
bool ZonesVL::PointAtStationOffset(AlignmentVL* alignment, double S, double offset, Pnt& out)
{
    out.Clear();
    if (!alignment)
        return false;
    const double d = alignment->StationToDistance(S);
    // The 0.001 lets a station at the very end through when rounding puts it slightly past the
    // length.
    if (d < 0 || d > alignment->GetLength() + 0.001)
        return false;
    double e = 0.0;
    if (auto* profile = dynamic_cast<ProfAlignVL*>(alignment->m_pCurrentProfile))
        if (!profile->ElevationAtStation(d, &e))
            e = LastPviElevation(alignment);
    Pnt p;
    if (!alignment->PointAtStation(p, S, offset, 0, 0))
        return false;
    out.x = p.x;
    out.y = p.y;
    out.z = e;
    return true;
}

// Fits the zones to a road whose range has changed. Zones without a usable range and those that
// covered the whole road follow it; zones on a part keep their stations. When a road of 0-500
// becomes 0-600, a zone at 0-500 is stretched to 0-600 and one at 100-200 stays.
void ZonesVL::SetStationRange(double start, double length)
{
    const double end = start + length;
    auto same = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    for (Zone* z : m_Zones) {
        const bool none = !z->hasValue_StaStart() || !z->hasValue_StaEnd() || !(z->getStaEnd() > z->getStaStart());
        const bool wholeRoad = (m_HasRoadRange && same(z->getStaStart(), m_RoadStart) && same(z->getStaEnd(), m_RoadEnd)) ||
                               (same(z->getStaStart(), start) && same(z->getStaEnd(), end));
        if (none || wholeRoad) {
            z->setStaStart(start);
            z->setStaEnd(end);
        }
    }
    // The range is remembered so that the next call can tell which zones covered the road as it
    // was until then.
    m_HasRoadRange = true;
    m_RoadStart = start;
    m_RoadEnd = end;
}

// Adds one point per zone edge at station S to the surface's first point list, which must exist
// already. Stations off the alignment add nothing.
void ZonesVL::BuildCrossSectionPoints(AlignmentVL* alignment, CrossSectSurfVL* surface, double S)
{
    if (!surface || surface->PointLists().empty())
        return;
    PntList2D* list = surface->PointLists().front();
    const bool left = getSide() == kSideLeft;
    bool centreZone = false;
    Zone* last = nullptr;
    // The outer edges' offsets and vertical offsets summed in one walk (as
    // getZoneOffset and getZoneVertOffset sum them zone by zone).
    double o = 0.0, v = 0.0;
    for (Zone* z : ZonesInPriority()) {
        o += z->getWidthAtSta(S);
        v += z->getRiseAtSta(S);
        // An outer edge within 0.001 of the alignment already supplies the centre point, so the
        // left set must not add it a second time below.
        if (std::fabs(o) < 0.001)
            centreZone = true;
        Pnt p;
        if (PointAtStationOffset(alignment, S, left ? -o : o, p))
            list->Add(left ? -o : o, p.z + v);
        last = z;
    }
    // Only a left set adds the point on the alignment, so that two sets in one surface do not both
    // bring it.
    if (left && !centreZone) {
        Pnt p;
        if (PointAtStationOffset(alignment, S, 0.0, p))
            list->Add(0.0, p.z);
    }
    double cut = 0, fill = 0;
    // The outermost zone decides the cut and fill slopes, as the side slopes start from its edge.
    // Without a record at S the surface keeps its values.
    if (last && last->getCutFillAtSta(S, &cut, &fill)) {
        surface->m_Cut = cut;
        surface->m_Fill = fill;
    }
}

// Draws each zone as a strip of four-cornered pieces between its inner and outer edge. elevations
// 0 lays the strip flat at height 0; faces 0 hides the faces and leaves lines and edges.
void ZonesVL::Draw3D(AlignmentVL* alignment, int elevations, int faces)
{
    if (!alignment)
        return;
    if (!GetSegmentKey())
        CreateNDCSegment(hasValue_Name() && !getName().IsEmpty() ? getName() : SideText(getSide()));
    if (!GetSegmentKey())
        return;
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    const HPoint origin = model ? model->GetOrigin() : HPoint{};
    const double step = StepLength();
    if (!rh::OpenSegmentByKey(GetSegmentKey()))
        return;
    rh::FlushContents(".", "geometry");
    rh::SetVisibility("lines=on,edges=on");
    rh::SetVisibility(faces ? "faces=on" : "faces=off");
    rh::SetColor("edges=black");
    // The set's segment is closed before the zones' segments are created and opened by their own
    // keys.
    rh::CloseSegment();
    ApplyZoneColours();
    const bool left = getSide() == kSideLeft;
    for (Zone* z : ZonesInPriority()) {
        if (!z->GetSegmentKey())
            continue;
        // A zone without an end station runs to the end station of the alignment.
        const double zoneEnd = z->hasValue_StaEnd() ? z->getStaEnd() : alignment->DistanceToStation(alignment->GetLength());
        auto edges = [&](double t, float* inner, float* outer) {
            const double o = getZoneOffset(z, t, 1), w = z->getWidthAtSta(t);
            double vin = 0;
            const double vout = getZoneVertOffset(z, t, &vin, 1);
            // The inner edge is the outer one less the zone's own width: with o 5.0 and w 1.5 the
            // strip lies between 3.5 and 5.0, or between -3.5 and -5.0 on the left.
            const double oi = left ? -(o - w) : o - w, oo = left ? -o : o;
            Pnt pi, po;
            if (!PointAtStationOffset(alignment, t, oi, pi) || !PointAtStationOffset(alignment, t, oo, po))
                return false;
            // The origin is taken off in double before the cast. A float near 500123 moves in
            // steps of about 0.03, which would make the edges visibly jagged.
            inner[0] = static_cast<float>(pi.x - origin.x);
            inner[1] = static_cast<float>(pi.y - origin.y);
            inner[2] = static_cast<float>(elevations ? pi.z + vin - origin.z : 0.0);
            outer[0] = static_cast<float>(po.x - origin.x);
            outer[1] = static_cast<float>(po.y - origin.y);
            outer[2] = static_cast<float>(elevations ? po.z + vout - origin.z : 0.0);
            return true;
        };
        if (!rh::OpenSegmentByKey(z->GetSegmentKey()))
            continue;
        rh::FlushContents(".", "geometry");
        double m = z->getStaStart();
        float pin[3], pout[3];
        bool havePrev = edges(m, pin, pout);
        // Adds the piece from the previous pair of edge points to the one at next. The corners run
        // inner, outer, outer, inner, round the piece, so that its sides do not cross.
        auto stepTo = [&](double next) {
            float nin[3], nout[3];
            if (edges(next, nin, nout)) {
                if (havePrev) {
                    const float quad[12] = {pin[0], pin[1], pin[2], pout[0], pout[1], pout[2],
                                            nout[0], nout[1], nout[2], nin[0], nin[1], nin[2]};
                    rh::InsertPolygon(4, quad);
                }
                std::copy(nin, nin + 3, pin);
                std::copy(nout, nout + 3, pout);
                havePrev = true;
            }
            // The station moves on even where no point was found, otherwise the loops below would
            // not end. The last good edge is kept and joined to the next one found.
            m = next;
        };
        const int first = alignment->ElementIndexAtStation(z->getStaStart());
        const int lastIndex = alignment->ElementIndexAtStation(zoneEnd);
        const int count = alignment->GetElementCount();
        // A negative first index starts at the first element; a negative last index sets no limit,
        // and the running station ends the loop.
        for (int i = std::max(0, first); i < count && (lastIndex < 0 || i <= lastIndex) && m < zoneEnd; ++i) {
            CoordGeomType* e = alignment->GetElementAt(i);
            if (!e)
                continue;
            const int kind = e->GetKind();
            if (kind == 12) {
                // A chain span by span: a straight span is one strip piece,
                // an arc through three points is stepped along its length.
                auto* chain = static_cast<ChainVL*>(e);
                const auto& names = chain->Names();
                const int n = static_cast<int>(names.size());
                CgPoint* prev = nullptr;
                for (int k = 0; k < n && m < zoneEnd - 1e-9; ++k) {
                    CgPoint* c = chain->FindPoint(names[k]);
                    if (!c)
                        continue;
                    if (!prev) {
                        prev = c;
                        continue;
                    }
                    // A curve needs a third point, so a point of geometry 2 at the end of the
                    // chain is taken as the end of a straight span.
                    const bool arc = k + 1 < n && (ChainVL::PointGeometryOf(prev) == 2 ||
                                                   ChainVL::PointGeometryOf(c) == 2);
                    if (!arc) {
                        stepTo(std::min(m + prev->Distance(c, 0), zoneEnd));
                        prev = c;
                        continue;
                    }
                    // The extra ++k uses up the arc's end point, which then starts the next span.
                    CgPoint* end = chain->FindPoint(names[++k]);
                    if (!end) {
                        prev = c;
                        continue;
                    }
                    StaCalc calc;
                    const Pnt a = prev->getPnt(), mid = c->getPnt(), b = end->getPnt();
                    // If no arc goes through the three points, the two chords stand in for its
                    // length.
                    const double length = stacalc_initWithPnts(calc, 2, 0, 0.0, &a, nullptr, &mid, nullptr, &b)
                                              ? stacalc_getArclen(calc)
                                              : prev->Distance(c, 0) + c->Distance(end, 0);
                    const double spanEnd = std::min(m + length, zoneEnd);
                    // Steps of the fixed length with a shorter last one: from 100 to 112 with step
                    // 5 the stops are 105, 110 and 112. The 1e-9 keeps a rounding remainder from
                    // adding a sliver.
                    while (m < spanEnd - 1e-9)
                        stepTo(std::min(m + step, spanEnd));
                    prev = end;
                }
            } else if (kind == 17 || kind == 18 || kind == 19) {
                // The element is entered at the running station; its span
                // ends at its own end station (limited to the zone's end).
                const double elementStart = alignment->GetElementStartStation(e);
                // Counting from the element's own start matters when the zone begins inside it:
                // with an element from 100, 50 long, and a zone from 120, the span ends at 150,
                // not at 170.
                const double spanEnd = std::min(
                    (elementStart != AlignmentVL::kUnset ? elementStart : m) + e->getLength(), zoneEnd);
                while (m < spanEnd - 1e-9)
                    stepTo(std::min(m + step, spanEnd));
            }
        }
        rh::CloseSegment();
    }
}

// Replaces this set's zones with copies it owns. other must be a different set, since the old
// zones are deleted before other's are read. The segment key and the remembered road range are not
// taken over.
void ZonesVL::Copy(const ZonesVL& other)
{
    for (Zone* z : m_Zones)
        delete z;
    m_Zones.clear();
#define COPY_ATTR(N) m_##N = other.m_##N; m_Has##N = other.m_Has##N;
    COPY_ATTR(Side) COPY_ATTR(Name) COPY_ATTR(Desc) COPY_ATTR(State)
#undef COPY_ATTR
    for (Zone* z : other.m_Zones)
        m_Zones.push_back(z->Copy(this));
}

void ZonesVL::ReadAttributes(const char** a)
{
    CString text;
    int state = 0;
    // A side text other than "left" or "both" is read as right; without the attribute the side is
    // not touched.
    if (xmlGetAttr(a, "side", &text))
        setSide(text.CompareNoCase(L"left") == 0 ? kSideLeft : (text.CompareNoCase(L"both") == 0 ? 3 : kSideRight));
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (ReadState(a, &state))
        setState(state);
}

void ZonesVL::toXml(FStream& s)
{
    s.write("<Zones");
    WriteAttr(s, "side", SideText(m_HasSide ? m_Side : kSideRight), true);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    // Zones go out in list order, not by priority, so that zones of equal priority keep their
    // order after reading back.
    for (Zone* z : m_Zones)
        z->toXml(s);
    s.write("</Zones>");
}

// Appends copies to what the collection already holds; a caller that wants a replacement empties
// it first, as GradeSurfaceVL::Assign does.
void ZonesCollectionVL::CopyFrom(ZonesCollectionVL& other)
{
    for (ZonesVL* set : other.GetList()) {
        auto* copy = new ZonesVL(GetOwner());
        copy->Copy(*set);
        AddTail(copy);
    }
}

// ---- GradeSurfaceVL -----------------------------------------------------------------

GradeSurfaceVL::GradeSurfaceVL(Object* owner) : Object(owner), m_Features(this)
{
    m_pZones = new ZonesCollectionVL(this);
}

GradeSurfaceVL::~GradeSurfaceVL()
{
    delete m_pZones;
}

// Cross sections and station ranges work through this, so they reach only the first left and the
// first right set; a set for both sides is not found by either call.
ZonesVL* GradeSurfaceVL::FirstSet(int side)
{
    for (ZonesVL* set : m_pZones->GetList())
        if (set->getSide() == side)
            return set;
    return nullptr;
}

// Looked up anew on each call, so a changed reference takes effect at once. Null without a
// document, without a reference or when the document finds none; callers then do nothing.
AlignmentVL* GradeSurfaceVL::FindAlignment()
{
    auto* doc = dynamic_cast<LXDocVL*>(GetLXDocParent());
    if (!doc || !m_HasAlignmentRef)
        return nullptr;
    return doc->FindAlignment(m_AlignmentRef);
}

// Merges the plain attributes, since one that o lacks keeps its value here, but replaces the start
// point and the zone sets, even with nothing. The segment key is taken over as well, so both
// surfaces refer to the same segment. The features are not copied.
void GradeSurfaceVL::Assign(GradeSurfaceVL& o)
{
    SetSegmentKey(o.GetSegmentKey());
#define COPY_IF(N) if (o.m_Has##N) { m_##N = o.m_##N; m_Has##N = true; }
    COPY_IF(AlignmentRef) COPY_IF(Desc) COPY_IF(Name) COPY_IF(State) COPY_IF(StationAlignmentRef)
    COPY_IF(SurfaceRef) COPY_IF(SurfaceType)
#undef COPY_IF
    if (o.m_Start) {
        if (!m_Start)
            m_Start.reset(new PointType);
        *m_Start = *o.m_Start;
    } else {
        m_Start.reset();
    }
    m_pZones->RemoveAll();
    if (o.m_pZones->GetCount() > 0)
        m_pZones->CopyFrom(*o.m_pZones);
}

void GradeSurfaceVL::Draw3D(int elevations, int faces)
{
    if (!GetSegmentKey())
        CreateNDCSegment(m_HasName && !m_Name.IsEmpty() ? m_Name : CString(L"grade surface"));
    if (!GetSegmentKey())
        return;
    AlignmentVL* alignment = FindAlignment();
    if (!alignment)
        return;
    // PointAtStationOffset reads the elevation from the current profile, so one has to be selected
    // before the sets draw, or the strips would lie at elevation 0.
    if (!alignment->m_pCurrentProfile)
        alignment->SelectFirstProfile();
    for (ZonesVL* set : m_pZones->GetList())
        set->Draw3D(alignment, elevations, faces);
}

void GradeSurfaceVL::ClearGraphics()
{
    for (ZonesVL* set : m_pZones->GetList())
        set->ClearGraphics();
}

// Bounds of the zones' outer edges at station S. A left set moves only the minimum offset, others
// only the maximum; a bound that no zone touches keeps its start value of plus or minus 99999999,
// which a reader of these fields must expect.
void GradeSurfaceVL::ComputeExtents(double S, int flag)
{
    m_MinVert = 99999999.0;
    m_MaxVert = -99999999.0;
    m_MinOffset = 99999999.0;
    m_MaxOffset = -99999999.0;
    for (ZonesVL* set : m_pZones->GetList())
        for (Zone* z : set->ZonesInPriority()) {
            const double v = set->getZoneVertOffset(z, S, nullptr, flag);
            m_MinVert = std::min(m_MinVert, v);
            m_MaxVert = std::max(m_MaxVert, v);
            double o = set->getZoneOffset(z, S, flag);
            if (set->getSide() == ZonesVL::kSideLeft) {
                o = -o;
                m_MinOffset = std::min(m_MinOffset, o);
            } else {
                m_MaxOffset = std::max(m_MaxOffset, o);
            }
        }
}

void GradeSurfaceVL::DrawTemplate(double S, double scale, int flag)
{
    ComputeExtents(S, flag);
    for (ZonesVL* set : m_pZones->GetList())
        set->DrawTemplate(S, 0.0, scale, flag);
}

// Unlike DrawTemplate it draws left and right sets only, and each edge counts for both offset
// bounds: a left set with edges at -3.5 and -5.0 gives a minimum of -5.0 and a maximum of -3.5.
void GradeSurfaceVL::DrawSectionAt(double S, double scale, int flag)
{
    m_MinVert = m_MinOffset = 99999999.0;
    m_MaxVert = m_MaxOffset = -99999999.0;
    for (ZonesVL* set : m_pZones->GetList()) {
        const int side = set->getSide();
        if (side != ZonesVL::kSideLeft && side != ZonesVL::kSideRight)
            continue;
        for (Zone* z : set->ZonesInPriority()) {
            double o = set->getZoneOffset(z, S, flag);
            const double v = set->getZoneVertOffset(z, S, nullptr, flag);
            // One infinite or undefined value would spoil the bounds for the whole section.
            if (!std::isfinite(o) || !std::isfinite(v))
                continue;
            if (side == ZonesVL::kSideLeft)
                o = -o;
            m_MinOffset = std::min(m_MinOffset, o);
            m_MaxOffset = std::max(m_MaxOffset, o);
            m_MinVert = std::min(m_MinVert, v);
            m_MaxVert = std::max(m_MaxVert, v);
        }
        set->DrawTemplate(S, 0.0, scale, flag);
    }
}

// Adds a surface to the section at S, making the section if there is none; each call adds another
// surface. Null without an alignment. created is written only for a new section, so the caller
// should set it to null beforehand. With add 0 and created given, the new section is the caller's
// to keep or delete.
CrossSectSurfVL* GradeSurfaceVL::BuildCrossSection(double S, int add, CrossSectVL** created)
{
    AlignmentVL* alignment = FindAlignment();
    if (!alignment)
        return nullptr;
    CrossSectsVL* sections = alignment->GetCrossSects();
    CrossSectVL* section = sections->FindAtStation(S);
    if (!section) {
        section = new CrossSectVL(sections);
        if (created)
            *created = section;
        section->setSta(S);
        // A new section that is neither added nor handed to the caller
        // would be lost with the surface in it: it is added then too.
        if (add || !created)
            sections->Sections().push_back(section);
    }
    auto* surface = new CrossSectSurfVL(section);
    section->Surfaces().push_back(surface);
    // The sets write into the first point list, so it has to exist before they are called.
    surface->PointLists().push_back(new PntList2D);
    if (ZonesVL* left = FirstSet(ZonesVL::kSideLeft))
        left->BuildCrossSectionPoints(alignment, surface, S);
    if (ZonesVL* right = FirstSet(ZonesVL::kSideRight))
        right->BuildCrossSectionPoints(alignment, surface, S);
    // The left set adds its points from the alignment outwards and the centre last, such as -3.5,
    // -5.0, 0, so the list is sorted once both sides are in.
    surface->PointLists().front()->Sort();
    surface->m_Base = 1;
    return surface;
}

void GradeSurfaceVL::SetStationRange(double start, double length)
{
    if (ZonesVL* left = FirstSet(ZonesVL::kSideLeft))
        left->SetStationRange(start, length);
    if (ZonesVL* right = FirstSet(ZonesVL::kSideRight))
        right->SetStationRange(start, length);
}

// As with the zones, missing attributes leave their members alone.
void GradeSurfaceVL::ReadAttributes(const char** a)
{
    CString text;
    int state = 0;
    if (xmlGetAttr(a, "alignmentRef", &text))
        setAlignmentRef(text);
    if (xmlGetAttr(a, "stationAlignmentRef", &text))
        setStationAlignmentRef(text);
    if (xmlGetAttr(a, "surfaceType", &text))
        setSurfaceType(text);
    if (xmlGetAttr(a, "surfaceRef", &text))
        setSurfaceRef(text);
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (ReadState(a, &state))
        setState(state);
}

void GradeSurfaceVL::toXml(FStream& s)
{
    s.write("<GradeSurface");
    WriteAttr(s, "alignmentRef", m_AlignmentRef, true);   // required by the schema
    WriteAttr(s, "stationAlignmentRef", m_StationAlignmentRef, m_HasStationAlignmentRef);
    WriteAttr(s, "surfaceType", m_HasSurfaceType ? m_SurfaceType : CString(L"finalSurface"), true);
    WriteAttr(s, "surfaceRef", m_SurfaceRef, m_HasSurfaceRef);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    // The start point is optional and comes before the zone sets and the features.
    if (m_Start)
        m_Start->toXml(s, "Start");
    m_pZones->toXml(s);
    m_Features.toXml(s);
    s.write("</GradeSurface>");
}

// ---- GradeModelVL -------------------------------------------------------------------

GradeModelVL::GradeModelVL(Object* owner) : Object(owner), m_Features(this)
{
    m_pSurfaces = new GradeSurfaceCollectionVL(this);
}

GradeModelVL::~GradeModelVL()
{
    // The surfaces go with the model, and each takes its zone sets along.
    delete m_pSurfaces;
}

void GradeModelVL::ReadAttributes(const char** a)
{
    CString text;
    int state = 0;
    if (xmlGetAttr(a, "desc", &text))
        setDesc(text);
    if (xmlGetAttr(a, "name", &text))
        setName(text);
    if (ReadState(a, &state))
        setState(state);
}

// Surfaces come before the features, as the sets do in a surface.
void GradeModelVL::toXml(FStream& s)
{
    s.write("<GradeModel");
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "name", m_Name, m_HasName);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    m_pSurfaces->toXml(s);
    m_Features.toXml(s);
    s.write("</GradeModel>");
}
