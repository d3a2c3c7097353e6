/*
 * Computes what to stake from a reference line beside an alignment. At the current station the
 * normal to the alignment is intersected with the reference line, and the offsets then move that
 * intersection to the design point. SetAlignment chooses the starting station, the text setters
 * and StepStation change the values, and the Compute methods build on each other from
 * FindRefLineSegment up to ComputeDesignPoint. Measured points are related to the same segment by
 * RelateMeasuredPoint. Results are kept in two memos stamped with generation and station, so
 * asking for several texts in a row does not repeat the geometry. A missing elevation stays unset
 * instead of failing the plan position.
 */
#include "AlignStakeRefLogic.h"

#include "AlignmentVL.h"
#include "Cogo.h"
#include "DXFObject.h"
#include "LoadStr.h"
#include "SurveyUtility.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRangeMax = 3.4028234663852886e38;

// The test for a usable value: the unset mark, NaN and infinity all fail it.
bool Set(double v) { return v != CAlignStakeRefLogic::kUnset && std::isfinite(v); }

void Fail(CString* message, const wchar_t* text)
{
    if (message)
        *message = text;
}

// Id, description and road name go into the record as they are (commas
// included, the report skips such lines), but without the characters that
// would end the line early and make one record two.
CString OneLine(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c != L'\r' && c != L'\n' && c != L'\0')
            out += c;
    }
    return out;
}

} // namespace

// ---- Setting up ------------------------------------------------------------------------

int CAlignStakeRefLogic::SetAlignment(CSurveyUtility* util, AlignmentVL* alignment, FigInfo* figure)
{
    // A new alignment or another figure starts over at the beginning of the
    // reference line; the same pair again (staking resumed) steps on.
    const bool fresh = alignment != m_pAlignment || (figure && figure != m_pRefLine) || !m_pRefLine;
    // A null figure with the same alignment does not start over as long as a line is already set;
    // it counts as staking resumed.
    if (fresh) {
        m_pUtil = util;
        m_pAlignment = alignment;
        m_pRefLine = figure;
        // The stored vertex stations belong to the previous line and must go before
        // GetStationRange below fills them for the new one.
        DropVertexStations();
        m_StationMax = kRangeMax;
        m_StationMin = -kRangeMax;
        m_Station = 0.0;
        // When no vertex relates to the alignment, GetStationRange still returns 1 but leaves the
        // limits inverted. The comparison catches that: the station stays 0, and StepStation later
        // sees the same inverted limits and does not move.
        if (m_pAlignment && m_pRefLine && GetStationRange(&m_StationMax, &m_StationMin) == 1 &&
            m_StationMin <= m_StationMax)
            m_Station = m_StationMin;
        m_Offset = 0.0;
        m_VerticalOffset = 0.0;
    } else if (m_AutoAdvance == 1) {
        if (util)
            m_pUtil = util;
        DropVertexStations();
        // Direction 0 goes on to the next station, any other value goes back. Without automatic
        // advance a resumed staking stays at its station.
        if (m_Direction != 0)
            PreviousStation();
        else
            NextStation();
    }
    return 1;
}

// The alignment is kept, but with no line set the next SetAlignment starts over even for the same
// pair.
void CAlignStakeRefLogic::ClearRefLine()
{
    m_pRefLine = nullptr;
    DropVertexStations();
}

CString& CAlignStakeRefLogic::GetRefLineName(CString& text) const
{
    if (!m_pAlignment || !m_pRefLine)
        text = CLoadStr(IDS_NO_REFLINE);
    else if (m_pRefLine->source == FigInfo::kDxfLine)
        text = CString(L"DXF: ") + m_pRefLine->name;
    else
        text = m_pRefLine->GetDisplayName();
    return text;
}

// Fills two parallel lists, one entry per vertex in the order of the line. Without an alignment or
// a line they are left empty and still marked valid, so the loops over them simply find nothing.
void CAlignStakeRefLogic::EnsureVertexStations()
{
    // Comparing the count notices vertices added or removed. A change that keeps the count needs
    // m_VertexValid cleared to be picked up.
    const int count = m_pRefLine ? m_pRefLine->Count() : 0;
    if (m_VertexValid && count == m_VertexCount)
        return;
    m_Vertices.clear();
    m_VertexStations.clear();
    if (m_pAlignment && m_pRefLine) {
        m_Vertices.reserve(count);
        m_VertexStations.reserve(count);
        for (SegmentPnt* v = m_pRefLine->First(); v; v = v->next) {
            double station = kUnset, offset = kUnset;
            // A vertex that does not relate is still stored, with an unset station, whatever the
            // failed call wrote. That keeps the indices of both lists in step.
            if (!m_pAlignment->StationOffsetOfPoint(&station, &offset, v->point, 0, nullptr, 0))
                station = kUnset;
            m_Vertices.push_back(v->point);
            m_VertexStations.push_back(station);
        }
    }
    m_VertexCount = count;
    m_VertexValid = true;
}

// Both outputs are written even on failure, as an inverted range. A return of 1 only means that
// there is a line with a vertex, so callers must also see that smallest does not exceed largest.
// Vertices at 10, unset and 25 give 10 and 25.
int CAlignStakeRefLogic::GetStationRange(double* largest, double* smallest)
{
    double hi = -kRangeMax, lo = kRangeMax;
    if (largest)
        *largest = hi;
    if (smallest)
        *smallest = lo;
    if (!m_pAlignment || !m_pRefLine || !m_pRefLine->First())
        return 0;
    EnsureVertexStations();
    for (double s : m_VertexStations) {
        if (!Set(s))
            continue;
        hi = std::max(hi, s);
        lo = std::min(lo, s);
    }
    if (largest)
        *largest = hi;
    if (smallest)
        *smallest = lo;
    return 1;
}

// ---- Texts of the values ---------------------------------------------------------------

CString CAlignStakeRefLogic::FormatDistance(double value, int stationStyle) const
{
    // An unset value becomes an empty text. Without the survey utility the format falls back to
    // three decimals, so 12.3456 reads 12.346.
    if (!Set(value))
        return CString();
    if (m_pUtil) {
        DistanceFormat f;
        f.station = stationStyle;
        return m_pUtil->FormatDistance(value, f);
    }
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

CString CAlignStakeRefLogic::FormatStation(double station) const
{
    if (!Set(station))
        return CString();
    // The stored station is internal; it is converted to the alignment's own numbering for
    // display, and SetStationText converts typed text back.
    const double display = m_pAlignment ? m_pAlignment->ToDisplayStation(station, 0, nullptr) : station;
    return FormatDistance(display, 1);
}

CString& CAlignStakeRefLogic::GetStationText(CString& text) const { return text = FormatStation(m_Station); }
CString& CAlignStakeRefLogic::GetStationIntervalText(CString& text) const
{
    return text = FormatDistance(m_StationInterval, 0);
}
CString& CAlignStakeRefLogic::GetOffsetText(CString& text) const { return text = FormatDistance(m_Offset, 0); }
CString& CAlignStakeRefLogic::GetOffsetIntervalText(CString& text) const
{
    return text = FormatDistance(m_OffsetInterval, 0);
}
CString& CAlignStakeRefLogic::GetVerticalOffsetText(CString& text) const
{
    return text = FormatDistance(m_VerticalOffset, 0);
}

// Shared parser of the setters. The message is emptied first, so after a success it holds no
// earlier refusal, and *value is written only on success; the setters can therefore keep their old
// number until the end.
int CAlignStakeRefLogic::ReadDistance(const CString& text, unsigned emptyText, int stationStyle, double* value,
                                      CString* message) const
{
    if (message)
        message->Empty();
    CString t = text;
    t.Trim();
    if (t.IsEmpty()) {
        if (message)
            *message = CLoadStr(emptyText);
        return 0;
    }
    CString error;
    double v = kUnset;
    if (m_pUtil) {
        v = m_pUtil->ParseDistanceEntry(t, 0, 0, 0, &error, 1, stationStyle ? 0 : 1);
    } else {
        wchar_t* end = nullptr;
        v = std::wcstod(t.GetString(), &end);
        // The whole text must be a number: 12x stops at the x and is refused.
        if (!end || *end)
            v = kUnset;
    }
    // Either an error text or an unusable number refuses the entry. Without an error text the
    // prompt to enter a value is used.
    if (!error.IsEmpty() || !Set(v)) {
        if (message)
            *message = error.IsEmpty() ? CString(CLoadStr(emptyText)) : error;
        return 0;
    }
    *value = v;
    return 1;
}

int CAlignStakeRefLogic::SetStationText(const CString& text, CString* message)
{
    double value = 0.0;
    // Serves mainly to refuse empty and unreadable text. With an alignment its number is replaced
    // below by the internal station that ParseStation finds in the same text.
    if (!ReadDistance(text, IDS_ENTER_STATION, 1, &value, message))
        return 0;
    if (m_pAlignment) {
        CString error;
        double internal = kUnset;
        if (!m_pAlignment->ParseStation(text, &internal, &error) || !Set(internal)) {
            if (message)
                *message = error;
            return 0;
        }
        value = internal;
    }
    double hi = 0.0, lo = 0.0;
    // Stations up to kTol outside the line still pass. Without a reference line there is no range
    // to test against; with one whose vertices do not relate to the alignment, the inverted limits
    // refuse every station.
    if (GetStationRange(&hi, &lo) == 1 && (lo - value > kTol || value - hi > kTol)) {
        if (message)
            *message = CLoadStr(IDS_STATION_OUT_OF_RANGE);
        return 0;
    }
    // The displayed station is rounded: typing it back keeps the exact one.
    const int decimals = m_pUtil ? m_pUtil->GetPrecLen(0) : 3;
    // With three decimals, 10.0004 is shown as 10.000; typing that back differs by less than 0.001
    // and changes nothing, while 10.002 is taken.
    if (std::fabs(value - m_Station) >= 1.0 / std::pow(10.0, decimals))
        m_Station = value;
    return 1;
}

int CAlignStakeRefLogic::SetStationIntervalText(const CString& text, CString* message)
{
    double value = 0.0;
    if (!ReadDistance(text, IDS_ENTER_STATION_INTERVAL, 0, &value, message))
        return 0;
    // Stepping divides by the interval and must move forward.
    if (!(value > 0.0)) {
        if (message)
            *message = CLoadStr(IDS_ENTER_STATION_INTERVAL);
        return 0;
    }
    m_StationInterval = value;
    return 1;
}

int CAlignStakeRefLogic::SetOffsetText(const CString& text, CString* message)
{
    double value = 0.0;
    if (!ReadDistance(text, IDS_ENTER_OFFSET, 0, &value, message))
        return 0;
    // Negative offsets are valid and mean the left of the reference line in the direction of
    // rising stations.
    m_Offset = value;
    return 1;
}

int CAlignStakeRefLogic::SetOffsetIntervalText(const CString& text, CString* message)
{
    double value = 0.0;
    if (!ReadDistance(text, IDS_ENTER_OFFSET_INTERVAL, 0, &value, message))
        return 0;
    // Zero and negative steps are refused and the previous interval stays.
    if (!(value > 0.0)) {
        if (message)
            *message = CLoadStr(IDS_ENTER_OFFSET_INTERVAL);
        return 0;
    }
    m_OffsetInterval = value;
    return 1;
}

int CAlignStakeRefLogic::SetVerticalOffsetText(const CString& text, CString* message)
{
    double value = 0.0;
    if (!ReadDistance(text, IDS_ENTER_VERTICAL_OFFSET, 0, &value, message))
        return 0;
    m_VerticalOffset = value;
    return 1;
}

// ---- Stepping --------------------------------------------------------------------------

double CAlignStakeRefLogic::FindKeyStation(double from, double to)
{
    // Finds the nearest element boundary on the way from one station to the other, in either
    // direction. It must lie at least kTol away from the start, so a station already on a boundary
    // does not find itself again. With elements of 50 and 30 from station 0, going from 40 to 60
    // finds 50; going from 50 to 60 finds none, as the next boundary is 80.
    if (!m_pAlignment)
        return kUnset;
    const double start = m_pAlignment->DistanceToStation(0.0);
    const int count = m_pAlignment->GetElementCount();
    if (from <= to) {
        // The loop below only yields the ends of elements, so the beginning of the alignment needs
        // its own test.
        if (start - from > kTol && to - start > kTol)
            return start;
        double boundary = start;
        for (int i = 0; i < count; ++i) {
            CoordGeomType* e = m_pAlignment->GetElementAt(i);
            if (!e)
                continue;
            boundary += e->getLength();
            // The first boundary ahead decides: if it lies beyond the target, the later ones do
            // too.
            if (boundary - from >= kTol)
                return boundary - to > kTol ? kUnset : boundary;
        }
        return kUnset;
    }
    // Going back, the same search runs from the end of the alignment and takes the lengths off
    // again: with elements of 50 and 30, going from 60 to 40 reaches 80 - 30 = 50.
    const double end = start + m_pAlignment->GetLength();
    if (from - end > kTol && end - to > kTol)
        return end;
    double boundary = end;
    for (int i = count - 1; i >= 0; --i) {
        CoordGeomType* e = m_pAlignment->GetElementAt(i);
        if (!e)
            continue;
        boundary -= e->getLength();
        if (from - boundary >= kTol)
            return to - boundary > kTol ? kUnset : boundary;
    }
    return kUnset;
}

double CAlignStakeRefLogic::FindStationEquation(double from, double to)
{
    if (!m_pAlignment)
        return kUnset;
    // Same search as for key stations, over the internal stations of the equations. They are
    // sorted because the first one past the start decides the result.
    std::vector<double> stations;
    for (StaEquation* eq : m_pAlignment->staequation()->List())
        if (eq)
            stations.push_back(eq->getStaInternal());
    std::sort(stations.begin(), stations.end());
    if (from <= to) {
        for (double s : stations)
            if (s - from >= kTol)
                return s - to > kTol ? kUnset : s;
        return kUnset;
    }
    for (auto it = stations.rbegin(); it != stations.rend(); ++it)
        if (from - *it >= kTol)
            return to - *it > kTol ? kUnset : *it;
    return kUnset;
}

// Moves to the next or previous multiple of the interval, not by a full interval. With an interval
// of 5, station 12.5 steps on to 15 and back to 10; from 15 the steps reach 20 and 10. A key
// station or equation on the way, or the end of the reference line, cuts the step short.
int CAlignStakeRefLogic::StepStation(int next)
{
    const double interval = m_StationInterval;
    if (!(interval > 0.0) || !std::isfinite(interval))
        return 0;
    const double s = m_Station;
    // The remainder is taken from the absolute value and the sign put back afterwards, so stations
    // below zero land on multiples as well: from -12 with an interval of 5 the next is -10 and the
    // previous -15.
    const double sign = s < -kTol ? -1.0 : 1.0;
    const double a = std::floor(std::fabs(s) * 10000.0 + 0.5) / 10000.0;
    double r = std::fmod(a, interval);
    // A station on a multiple of the interval leaves a remainder of almost 0
    // or almost the interval in floating point: both mean "on the multiple".
    if (r < 1e-7 || interval - r < 1e-7)
        r = 0.0;
    double candidate;
    if (next)
        candidate = sign > 0 ? a + (interval - r) : (r == 0.0 ? -a + interval : -a + r);
    else
        candidate = sign > 0 ? (r == 0.0 ? a - interval : a - r) : (r == 0.0 ? -a - interval : -a - (interval - r));

    const double key = m_StopAtKeyStations == 1 ? FindKeyStation(s, candidate) : kUnset;
    const double equation = FindStationEquation(s, candidate);
    double target = candidate;
    if (Set(key) || Set(equation)) {
        // The one met first wins: from 40 towards 60, with a key station at 50 and an equation at
        // 45, the step stops at 45.
        if (Set(key) && Set(equation))
            target = next ? std::min(key, equation) : std::max(key, equation);
        else
            target = Set(key) ? key : equation;
    }
    // Steps stay on the reference line; an empty range (no vertex related to
    // the alignment) has nothing to step along.
    if (m_StationMin <= m_StationMax) {
        if (next)
            target = std::min(target, m_StationMax);
        else
            target = std::max(target, m_StationMin);
        m_Station = target;
    }
    // Tells whether an equation lies within the step, even if a nearer key station became the
    // target.
    return Set(equation) ? 1 : 0;
}

int CAlignStakeRefLogic::NextStation() { return StepStation(1); }
int CAlignStakeRefLogic::PreviousStation() { return StepStation(0); }

// ---- Geometry --------------------------------------------------------------------------

bool CAlignStakeRefLogic::DesignMemoFor(DesignMemo& memo)
{
    // True means the memo still belongs to the present generation and station. Otherwise it is
    // replaced by a fresh one with the new stamp. The offsets are not part of the stamp;
    // ComputeDesignPoint compares them itself.
    EnsureVertexStations();
    if (memo.generation == m_Generation && memo.station == m_Station)
        return true;
    memo = DesignMemo{};
    memo.generation = m_Generation;
    memo.station = m_Station;
    return false;
}

int CAlignStakeRefLogic::FindRefLineSegment(Pnt& a, Pnt& b, CString* message)
{
    if (message)
        message->Empty();
    // A negative state means not yet computed, so a remembered failure is answered too, with the
    // same message and without searching again.
    if (DesignMemoFor(m_Design) && m_Design.segmentOk >= 0) {
        if (m_Design.segmentOk) {
            a = m_Design.a;
            b = m_Design.b;
            return 1;
        }
        Fail(message, L"Unable to find intersection point on reference line - two computation points not found");
        return 0;
    }
    // Recorded as failed first, so leaving the loop without a hit needs no further bookkeeping.
    m_Design.segmentOk = 0;
    if (m_pAlignment && m_pRefLine) {
        EnsureVertexStations();
        const size_t n = m_Vertices.size();
        // The segment handed out runs from a to b in rising stations whichever way the line was
        // digitised. The azimuth from a to b, and with it left and right, therefore does not
        // depend on the drawing direction.
        for (size_t i = 1; i < n; ++i) {
            const double here = m_VertexStations[i];
            if (!Set(here))
                continue;
            const double before = m_VertexStations[i - 1];
            bool serves;
            if (before - here > kTol) {
                // Walking down the stations: this segment ends at its lower
                // vertex, which it serves too, so that a station on an inner
                // vertex is served by the segment above it whichever way the
                // line was digitised.
                a = m_Vertices[i];
                b = m_Vertices[i - 1];
                serves = m_Station - here > -kTol;
            } else {
                a = m_Vertices[i - 1];
                b = m_Vertices[i];
                // Walking up, a segment does not serve its far vertex. With vertices at 0, 10 and
                // 20, station 10 is passed over by the first segment and taken by the second, the
                // same one that a line digitised from 20 to 0 gives.
                serves = m_Station - here < -kTol;
            }
            // No segment follows the last vertex, so the last segment serves it: station 20 on a
            // line ending at 20.
            if (!serves && std::fabs(m_Station - here) < kTol && i + 1 == n)
                serves = true;
            if (serves) {
                m_Design.segmentOk = 1;
                m_Design.a = a;
                m_Design.b = b;
                return 1;
            }
        }
    }
    Fail(message, L"Unable to find intersection point on reference line - two computation points not found");
    return 0;
}

// Gives the height difference from a, not an elevation: with a at 100, b at 102 and 10 apart, a
// distance of 4 gives 0.8. A return of 1 can come with *dz unset, when one of the elevations is
// missing, so callers test both.
int CAlignStakeRefLogic::InterpolateElevation(double distance, const Pnt& a, const Pnt& b, double* dz,
                                              CString* message)
{
    if (message)
        message->Empty();
    if (!a.IsDefined() || !b.IsDefined())
        return 0;
    const double ab = dist(a, b, 1);
    // Two points in one place have no slope; this also keeps the division below from dividing by
    // zero.
    if (std::fabs(ab) < 1e-12) {
        Fail(message, L"Unable to compute elevation because the two points are overlapping");
        return 0;
    }
    // Without both elevations there is no slope to interpolate: unset.
    *dz = (Set(a.z) && Set(b.z)) ? (b.z - a.z) / ab * distance : kUnset;
    return 1;
}

// Answers from the memo when it can, failures and their message included; otherwise it computes
// once and stores the result. The segment ends come from the memo too, where FindRefLineSegment
// put them.
int CAlignStakeRefLogic::ComputeDesignIntersection(Pnt* outA, Pnt* outB, Pnt& p, CString* message)
{
    if (DesignMemoFor(m_Design) && m_Design.intersectionOk >= 0) {
        if (!m_Design.intersectionOk) {
            if (message)
                *message = m_Design.message;
            return 0;
        }
        p = m_Design.p;
        if (outA)
            *outA = m_Design.a;
        if (outB)
            *outB = m_Design.b;
        return 1;
    }
    CString why;
    // The check above has already stamped the memo, so the nested FindRefLineSegment finds it
    // current and adds the segment without discarding anything.
    const int ok = ComputeDesignIntersectionNow(p, &why);
    m_Design.intersectionOk = ok;
    m_Design.message = why;
    m_Design.p = p;
    if (message)
        *message = why;
    if (!ok)
        return 0;
    if (outA)
        *outA = m_Design.a;
    if (outB)
        *outB = m_Design.b;
    return 1;
}

int CAlignStakeRefLogic::ComputeDesignIntersectionNow(Pnt& p, CString* message)
{
    Pnt a, b;
    if (!FindRefLineSegment(a, b, message))
        return 0;
    // The intersection is taken between the line through a and b and the line through the
    // alignment point in the direction of the alignment's normal at the station.
    const double reference = azm(a, b);
    Pnt c;
    // The alignment needs no test here, because a segment is found only when there is one.
    if (!m_pAlignment->PointAtStation(c, m_Station, 0.0, 0, 0)) {
        Fail(message, L"Failed to calculate point on alignment at selected station");
        return 0;
    }
    const double perpendicular = m_pAlignment->NormalAzimuthAtStation(m_Station);
    if (!Set(perpendicular) || !intersect(a, reference, c, perpendicular, p, 1)) {
        Fail(message, L"Failed to intersect on refline from alignment at selected station");
        return 0;
    }
    double dz = 0.0;
    if (!InterpolateElevation(dist(a, p, 1), a, b, &dz, message))
        return 0;
    // A missing elevation does not fail the intersection: p keeps its plan position and its z is
    // unset.
    p.z = Set(dz) ? a.z + dz : kUnset;
    return 1;
}

int CAlignStakeRefLogic::DesignIntersectionStation(double* station, double* offset, CString* message)
{
    Pnt p;
    // Called first because it renews the memo when the station has changed; stationOk is only
    // meaningful after that.
    if (!ComputeDesignIntersection(nullptr, nullptr, p, message))
        return 0;
    if (m_Design.stationOk < 0) {
        m_Design.stationOk =
            m_pAlignment->StationOffsetOfPoint(&m_Design.pStation, &m_Design.pOffset, p, 0, nullptr, 0) ? 1 : 0;
    }
    // The outputs are filled from the memo even when the point did not relate, so callers go by
    // the return value.
    if (station)
        *station = m_Design.pStation;
    if (offset)
        *offset = m_Design.pOffset;
    return m_Design.stationOk;
}

// Moves the point at right angles to the reference line segment, not to the alignment: negative
// offsets to the left of a to b, positive ones to the right.
int CAlignStakeRefLogic::ApplyOffsets(Pnt& point, const Pnt* a, const Pnt* b, CString* message) const
{
    if (!a || !b) {
        Fail(message, L"Unable to apply offsets to intersection point");
        return 0;
    }
    if (m_Offset != 0.0) {
        double direction = m_Offset < -kTol ? azm(*a, *b) - 90.0 : azm(*a, *b) + 90.0;
        // Brings the azimuth back into one turn: 30 with a negative offset gives -60 and becomes
        // 300, 300 with a positive one gives 390 and becomes 30.
        if (direction < -0.001)
            direction += 360.0;
        if (direction - 360.0 > -0.001)
            direction -= 360.0;
        Pnt moved;
        dcalc_trav(point, direction, std::fabs(m_Offset), moved, 1);
        // Only x and y are taken over, so the elevation interpolated on the reference line stays
        // with the point.
        point.x = moved.x;
        point.y = moved.y;
    }
    // A point without an elevation stays without one; adding to the unset mark would make it look
    // like a real height.
    if (m_VerticalOffset != 0.0 && Set(point.z))
        point.z += m_VerticalOffset;
    return 1;
}

// Keeps the result for the last measured point, recognised by its exact x and y besides generation
// and station. The outputs are optional, and those that are null are skipped.
int CAlignStakeRefLogic::RelateMeasuredPoint(const Pnt& m, double* along, double* footStation, double* offset,
                                             Pnt* foot, CString* message)
{
    EnsureVertexStations();
    PointMemo& memo = m_Point;
    if (!(memo.generation == m_Generation && memo.station == m_Station && memo.x == m.x && memo.y == m.y &&
          memo.ok >= 0)) {
        memo = PointMemo{};
        memo.generation = m_Generation;
        memo.station = m_Station;
        memo.x = m.x;
        memo.y = m.y;
        memo.ok = RelateMeasuredPointNow(m, &memo.along, &memo.footStation, &memo.offset, &memo.foot, &memo.message);
    }
    // Comes from the memo, so asking again for the same point reports the same reason.
    if (message)
        *message = memo.message;
    if (!memo.ok) {
        // The foot is handed out as far as it was found.
        if (foot && memo.foot.IsDefined())
            *foot = memo.foot;
        return 0;
    }
    if (along)
        *along = memo.along;
    if (footStation)
        *footStation = memo.footStation;
    if (offset)
        *offset = memo.offset;
    if (foot)
        *foot = memo.foot;
    return 1;
}

// Drops a perpendicular from the measured point to the reference line and measures from its foot.
// Both results are signed: the offset is negative to the left, and the distance along is negative
// while the foot lies before the design point.
int CAlignStakeRefLogic::RelateMeasuredPointNow(const Pnt& m, double* along, double* footStation, double* offset,
                                                Pnt* foot, CString* message)
{
    Pnt a, b;
    if (!FindRefLineSegment(a, b, message))
        return 0;
    const double r = azm(a, b);
    double q = r + 90.0;
    if (q >= 360.0)
        q -= 360.0;
    Pnt f;
    if (!m.IsDefined() || !intersect(a, r, m, q, f, 1)) {
        Fail(message, L"Failed to intersect perpendicularly from measured point to refline");
        return 0;
    }
    double dz = 0.0;
    // Without an elevation the foot is still good in plan, so this failure is not reported.
    f.z = InterpolateElevation(dist(a, f, 1), a, b, &dz, nullptr) && Set(dz) ? a.z + dz : kUnset;
    // Handed out before the steps that can still fail, so RelateMeasuredPoint can pass on a foot
    // whose station was not found.
    if (foot)
        *foot = f;
    double fStation = kUnset, fOffset = kUnset;
    if (!m_pAlignment->StationOffsetOfPoint(&fStation, &fOffset, f, 0, nullptr, 0)) {
        Fail(message, L"Failed to compute station of measured point along refline");
        return 0;
    }
    double mOffset = dist(m, f, 1);
    // Left is seen from a to b, that is with rising stations, which matches the sign of m_Offset.
    if (CCogo::IsLeft(a, b, m) == 1)
        mOffset = -mOffset;
    Pnt p;
    if (!ComputeDesignIntersection(nullptr, nullptr, p, message))
        return 0;
    double pStation = kUnset, pOffset = kUnset;
    if (!DesignIntersectionStation(&pStation, &pOffset, nullptr)) {
        Fail(message, L"Failed to compute station of design point along refline");
        return 0;
    }
    // The length is measured between the two points themselves; the stations on the alignment only
    // give the sign. A foot at station 12 that is 3 away from a design point at 15 gives -3.
    double d = dist(f, p, 1);
    if (fStation - pStation < -kTol)
        d = -d;
    if (along)
        *along = d;
    if (footStation)
        *footStation = fStation;
    if (offset)
        *offset = mOffset;
    return 1;
}

// c is already filled when the intersection fails, so it says nothing about success.
int CAlignStakeRefLogic::ComputeAlignmentAndIntersection(Pnt& c, Pnt& p, CString* message)
{
    if (!m_pAlignment || !m_pAlignment->PointAtStation(c, m_Station, 0.0, 0, 0)) {
        Fail(message, L"Unable to calculate design point at given station");
        return 0;
    }
    return ComputeDesignIntersection(nullptr, nullptr, p, message);
}

// Works in the opposite order to the design side: first the foot on the reference line, then the
// alignment point at the foot's station. The foot may be set even when 0 is returned.
int CAlignStakeRefLogic::ComputeMeasuredFoot(const Pnt& m, Pnt& alignmentPoint, Pnt& foot, CString* message)
{
    double station = kUnset;
    if (!RelateMeasuredPoint(m, nullptr, &station, nullptr, &foot, message))
        return 0;
    if (!m_pAlignment->PointAtStation(alignmentPoint, station, 0.0, 0, 0)) {
        Fail(message, L"Unable to calculate point on alignment at given station");
        return 0;
    }
    return 1;
}

// Last step of the chain: the intersection, then the offsets, then the station and offset of the
// result on the alignment. Without an alignment or a reference line it returns 0 and leaves the
// message as it was.
int CAlignStakeRefLogic::ComputeDesignPoint(Pnt& d, double* station, double* offset, CString* message)
{
    if (!m_pAlignment || !m_pRefLine || !m_pRefLine->First())
        return 0;
    Pnt a, b, p;
    if (!ComputeDesignIntersection(&a, &b, p, message))
        return 0;
    DesignMemo& memo = m_Design;
    // The offsets are not part of the memo's stamp, so they are compared here. Changing one
    // repeats only this step; the intersection is reused.
    if (memo.designOk < 0 || memo.designOffset != m_Offset || memo.designVertical != m_VerticalOffset) {
        memo.designOffset = m_Offset;
        memo.designVertical = m_VerticalOffset;
        // Set before the offsets are applied, so that leaving early counts as a failure for these
        // offsets and not as an older success.
        memo.designOk = 0;
        if (!ApplyOffsets(p, &a, &b, message))
            return 0;
        memo.d = p;
        memo.designOk =
            m_pAlignment->StationOffsetOfPoint(&memo.dStation, &memo.dOffset, p, 0, nullptr, 0) ? 1 : 0;
    }
    if (!memo.designOk) {
        Fail(message, L"Unable to compute station offset at intersection point");
        return 0;
    }
    d = memo.d;
    if (station)
        *station = memo.dStation;
    if (offset)
        *offset = memo.dOffset;
    return 1;
}

// ---- Texts for the other screens -------------------------------------------------------

CString CAlignStakeRefLogic::FormatSideDistance(double value) const
{
    // The side is told by the word and the number carries no sign: -2 reads as left with 2, and
    // anything within kTol of 0 as on the line.
    const unsigned word = std::fabs(value) < kTol ? IDS_SIDE_ON : (value > kTol ? IDS_SIDE_RIGHT : IDS_SIDE_LEFT);
    CString text;
    text.Format(L"%s %s", CString(CLoadStr(word)).GetString(), FormatDistance(std::fabs(value), 0).GetString());
    return text;
}

CString& CAlignStakeRefLogic::GetOffsetDisplayText(CString& text, int signedFlag) const
{
    if (signedFlag == 1)
        text = FormatSideDistance(m_Offset);
    else
        text.Format(L"%s", FormatDistance(m_Offset, 0).GetString());
    return text;
}

CString& CAlignStakeRefLogic::GetStakeBarText(CString& text, const Pnt& m, const Pnt& d, double nearStation)
{
    // The text stays empty when a point is undefined or the measured point cannot be related to
    // the reference line. A point that does not relate to the alignment gives a message in its
    // place.
    text.Empty();
    if (!m.IsDefined() || !d.IsDefined())
        return text;
    if (!m_pAlignment) {
        text = L"RefLine not initialized";
        return text;
    }
    double ds = kUnset, dOff = kUnset, ms = kUnset, mOff = kUnset;
    Pnt design;
    double designStation = kUnset, designOffset = kUnset;
    // When d is exactly the current design point, its station and offset are already known. Any
    // other point is projected on the alignment, with nearStation passed along.
    if (ComputeDesignPoint(design, &designStation, &designOffset, nullptr) && design.x == d.x && design.y == d.y) {
        ds = designStation;
        dOff = designOffset;
    } else {
        m_pAlignment->StationOffsetOfPoint(&ds, &dOff, d, 0, &nearStation, 0);
    }
    if (!Set(ds) || !Set(dOff)) {
        text = CLoadStr(IDS_DESIGN_NOT_RELATED);
        return text;
    }
    m_pAlignment->StationOffsetOfPoint(&ms, &mOff, m, 0, &nearStation, 0);
    if (!Set(ms) || !Set(mOff)) {
        text = CLoadStr(IDS_POSITION_NOT_RELATED);
        return text;
    }
    double along = 0.0, footStation = 0.0, offset = 0.0;
    if (!RelateMeasuredPoint(m, &along, &footStation, &offset, nullptr, nullptr))
        return text;
    const CString eol = L"\r\r\n";
    text = CString(CLoadStr(IDS_STATION_PREFIX)) + FormatStation(footStation) + L" " + FormatSideDistance(offset) + eol;
    text += CLoadStr(IDS_ALONG);
    // A negative distance means that the foot has not reached the design point, so -3 reads as 3
    // ahead and 3 as 3 back.
    if (std::fabs(along) < kTol)
        text += CLoadStr(IDS_ALONG_ON);
    else
        text += CString(CLoadStr(along < 0.0 ? IDS_ALONG_AHEAD : IDS_ALONG_BACK)) + FormatDistance(std::fabs(along), 0);
    text += eol;
    // Positive when the point must move further from the reference line, on either side: a design
    // offset of 5 with 3 measured gives 2, and so does -5 with -3. A measured 6 for a design of 5
    // gives -1, towards the line.
    const double across = m_Offset >= -kTol ? m_Offset - offset : offset - m_Offset;
    text += L"        ";
    if (std::fabs(across) < kTol)
        text += CLoadStr(IDS_ACROSS_ON);
    else
        text += CString(CLoadStr(across > kTol ? IDS_ACROSS_AWAY : IDS_ACROSS_TOWARDS)) +
                FormatDistance(std::fabs(across), 0);
    text += eol;
    return text;
}

// The three texts are written only after both calculations have succeeded, so a failure leaves the
// caller's strings alone.
int CAlignStakeRefLogic::GetObservationTexts(const Pnt& m, CString& station, CString& offset, CString& cutFill,
                                             CString* message)
{
    double footStation = 0.0, side = 0.0;
    if (!RelateMeasuredPoint(m, nullptr, &footStation, &side, nullptr, message))
        return 0;
    Pnt d;
    if (!ComputeDesignPoint(d, nullptr, nullptr, message))
        return 0;
    station = FormatStation(footStation);
    offset = FormatSideDistance(side) + L" " + CString(CLoadStr(IDS_FROM_REFLINE));
    // Design minus measured: 101 against 100.4 gives 0.6, positive where the design is higher. The
    // text is empty if either elevation is missing.
    cutFill = Set(d.z) && Set(m.z) ? FormatDistance(d.z - m.z, 0) : CString();
    return 1;
}

// The prefix is there in all cases; on a failure a message takes the place of the fields.
CString& CAlignStakeRefLogic::FormatStakeRecord(CString& text, const Pnt& m)
{
    text = L"RefLineStake,";
    if (!m_pAlignment || !m_pRefLine || !m_pRefLine->First())
        return text;
    CString message;
    Pnt a, b, c, p, alignmentAtFoot, f, d;
    double fs = kUnset, fo = kUnset, ps = kUnset, po = kUnset;
    // The chain stops at the first step that fails, so the message belongs to that step.
    if (!FindRefLineSegment(a, b, &message) || !ComputeAlignmentAndIntersection(c, p, &message) ||
        !ComputeMeasuredFoot(m, alignmentAtFoot, f, &message)) {
        text += message;
        return text;
    }
    if (!m_pAlignment->StationOffsetOfPoint(&fs, &fo, f, 0, nullptr, 0)) {
        text += L"Unable to calculate station/offset of measured intersection point related to alignment";
        return text;
    }
    if (!DesignIntersectionStation(&ps, &po, nullptr)) {
        text += L"Unable to calculate station/offset of design intersection point related to alignment";
        return text;
    }
    if (!ComputeDesignPoint(d, nullptr, nullptr, &message)) {
        text += message;
        return text;
    }
    double side = dist(f, m, 1);
    // Same sign rule as in RelateMeasuredPointNow, so SH and DH can be compared directly.
    if (CCogo::IsLeft(a, b, m) == 1)
        side = -side;
    // An unset elevation gives an unset difference, which FormatDistance turns into an empty text;
    // the tag is still written. SV is taken against the intersection and CF against the design
    // point: with 100.4 measured, 100 on the line and a vertical offset of 0.5, SV is 0.4, DV 0.5
    // and CF 0.1.
    auto diff = [](double x, double y) { return Set(x) && Set(y) ? x - y : kUnset; };
    CString station;
    GetStationText(station);
    const struct {
        const wchar_t* tag;
        CString value;
    } fields[] = {
        {L"SS", FormatStation(fs)},
        {L"DS", station},
        {L"SO", FormatDistance(fo, 0)},
        {L"DO", FormatDistance(po, 0)},
        {L"SH", FormatDistance(side, 0)},
        {L"DH", FormatDistance(m_Offset, 0)},
        {L"SV", FormatDistance(diff(m.z, p.z), 0)},
        {L"DV", FormatDistance(m_VerticalOffset, 0)},
        {L"PN", OneLine(m.GetIdTxt())},
        {L"SY", FormatDistance(m.y, 0)},
        {L"DY", FormatDistance(d.y, 0)},
        {L"SX", FormatDistance(m.x, 0)},
        {L"DX", FormatDistance(d.x, 0)},
        {L"SZ", FormatDistance(m.z, 0)},
        {L"DZ", FormatDistance(d.z, 0)},
        {L"CF", FormatDistance(diff(d.z, m.z), 0)},
        {L"DE", OneLine(m.GetDesc())},
        {L"NM", OneLine(m_pAlignment->getName())},
    };
    bool first = true;
    for (const auto& field : fields) {
        // The comma goes before all fields but the first, since the prefix already ends in one.
        // Tag and value are joined without a separator.
        if (!first)
            text += L",";
        first = false;
        text += field.tag;
        text += field.value;
    }
    return text;
}
