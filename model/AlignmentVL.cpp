/*
 * Ties stations, distances along the road and ground points together, lays the plan elements end
 * to end, and writes the road as LandXML. Most queries walk the first coordinate geometry, pass
 * over null entries and sum element lengths into a distance from the start. Three measures must be
 * kept apart: that distance, the internal station, which runs on without jumps, and the display
 * station, which adds the jumps of the station equations. Edits place each element at the end of
 * the one before, so a change travels down the road. The set of alignments at the end owns the
 * alignment collection and its features.
 */
#include "AlignmentVL.h"

#include "AlignmentPlanIndex.h"
#include "ChainVL.h"
#include "ControlsList.h"
#include "CrossSectsVL.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "ProfileVL.h"
#include "Prompt.h"
#include "StkManagerBase.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"
#include "Wnd.h"

#include <algorithm>
#include <cmath>

namespace {
// Gives null when there is no application object, so callers test the result before using it.
StkManagerBase* StakeManager()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetStakeManagerBase() : nullptr;
}

// Without an application or its survey utility the text falls back to three fixed decimals, so a
// caller gets a readable value either way.
CString FormatDistanceText(double value)
{
    if (CVLBaseApp* app = GetVLBaseApp())
        if (CSurveyUtilityBase* util = app->UtilBase())
            return util->FormatDistance(value, DistanceFormat{});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

CString FormatAngleText(double value)
{
    if (CVLBaseApp* app = GetVLBaseApp())
        if (CSurveyUtilityBase* util = app->UtilBase())
            return util->FormatAngle(value, 0, 0, 0, -1);
    CString text;
    text.Format(L"%.6f", value);
    return text;
}

// The 0.0 for any other type cannot be told from a true direction of zero, so RebuildStationing
// and RotateElementsFrom filter with IsGeometryKind before they ask.
double StartDirection(CoordGeomType* e)
{
    if (auto* s = dynamic_cast<Spiral*>(e))
        return s->getDirStart();
    if (auto* c = dynamic_cast<Curve*>(e))
        return c->getDirStart();
    if (auto* l = dynamic_cast<Line*>(e))
        return l->getDir();
    return 0.0;
}

double EndDirection(CoordGeomType* e)
{
    if (auto* s = dynamic_cast<Spiral*>(e))
        return s->getDirEnd();
    if (auto* c = dynamic_cast<Curve*>(e))
        return c->getDirEnd();
    if (auto* l = dynamic_cast<Line*>(e))
        return l->getDir();
    return 0.0;
}

// Re-places a spiral, curve or line at the anchor (direction dir when setDir).
void PlaceElement(CoordGeomType* e, const PointType* anchor, double dir, int setDir)
{
    // An element that is none of the three types is left where it is, and the caller gets no sign
    // of it.
    if (auto* s = dynamic_cast<Spiral*>(e))
        s->UpdateStart(anchor, dir, setDir);
    else if (auto* c = dynamic_cast<Curve*>(e))
        c->UpdateStart(anchor, dir, setDir);
    else if (auto* l = dynamic_cast<LineVL*>(e))
        l->UpdateStart(anchor, dir, setDir);
}

// A copy of an element's end point as an anchor (own coordinates).
bool EndAnchor(CoordGeomType* e, PointType& anchor)
{
    Pnt p;
    // On failure the anchor keeps its former value; only the result tells whether it is new.
    if (!e->getEnd() || !e->getEnd()->GetPnt(p, e))
        return false;
    // A fresh point drops whatever the anchor carried before, such as a point reference copied
    // from the road's start in Relocate.
    anchor = PointType();
    anchor.SetPnt(p);
    return true;
}

bool IsGeometryKind(int kind)
{
    // Spiral, curve and line, in that order.
    return kind == 17 || kind == 18 || kind == 19;
}
} // namespace

AlignmentVL::AlignmentVL(Object* owner) : Alignment(owner)
{
    SetKind(1);
}

AlignmentVL::~AlignmentVL()
{
    // Unloading comes first, while the owned collections still exist. Collections that were never
    // asked for are null, and deleting null does nothing.
    if (GetSegmentKey())
        CacheUnload();
    delete m_pCrossSects;
    delete m_pProfiles;
    delete m_pCoordGeoms;
}

// Creates the collection on first request and keeps ownership, so a call is not a mere look. Code
// that only wants existing sections, such as CrossSectAtStation or toXml, tests m_pCrossSects
// itself and so leaves no empty collection behind. GetProfiles and GetCoordGeoms work the same
// way.
CrossSectsVL* AlignmentVL::GetCrossSects()
{
    if (!m_pCrossSects)
        m_pCrossSects = new CrossSectsVL(this);
    return m_pCrossSects;
}

ProfileCollection* AlignmentVL::GetProfiles()
{
    if (!m_pProfiles)
        m_pProfiles = new ProfileCollection(this);
    return m_pProfiles;
}

CoordGeomCollectionVL* AlignmentVL::GetCoordGeoms()
{
    if (!m_pCoordGeoms)
        m_pCoordGeoms = new CoordGeomCollectionVL(this);
    return m_pCoordGeoms;
}

// Unlike GetCoordGeoms this creates nothing: null means there is no geometry yet, and callers must
// handle it. Only the first geometry of the collection is used for stationing.
CoordGeomVL* AlignmentVL::GetGeometry()
{
    if (!m_pCoordGeoms || m_pCoordGeoms->GetList().empty())
        return nullptr;
    return m_pCoordGeoms->GetList().front();
}

// ---- Geometry and stations ----------------------------------------------------------

int AlignmentVL::PointAtStation(Pnt& out, double station, double offset, int withinOnly, int keepScale)
{
    CoordGeomVL* geom = GetGeometry();
    if (!geom)
        return 0;
    const double d = StationToDistance(station);
    const auto& list = geom->GeomList();
    const int count = static_cast<int>(list.size());
    double s = 0.0;
    int i = 0;
    for (CoordGeomType* e : list) {
        if (!e)
            continue;
        const double L = e->getLength();
        // Both ends are inclusive and the first match wins, so a joint belongs to the earlier
        // element: with lengths 100 and 50, d = 100 is taken by the first element at its end, not
        // by the second at 0.
        bool take = s <= d && d <= s + L;
        // Unless withinOnly is set, stations off the road are still answered by an end element. A
        // distance of -5 goes to the first element as -5, so the element must cope with values
        // outside 0 to its length.
        if (!take && !withinOnly)
            take = (i == 0 && d <= s + L) || (i == count - 1 && d >= s);
        if (take)
            return e->getPntAtDistanceOffset(out, d - s, offset, keepScale);
        s += L;
        ++i;
    }
    return 0;
}

int AlignmentVL::StationOffsetOfPoint(double* outStation, double* outOffset, const Pnt& p, int withinOnly,
                                      const double* reference, int keepScale)
{
    CoordGeomVL* geom = GetGeometry();
    if (!geom)
        return 0;   // no coordinate geometry at all: the outputs stay
    // Made on the first question and then kept. The index compares the element list and the edit
    // count on each call and rebuilds itself, so an edit needs no reset here.
    if (!m_PlanIndex)
        m_PlanIndex = std::make_unique<AlignmentPlanIndex>();
    // The index leaves the outputs alone when no element takes the point, so kUnset is written
    // here. Either output may be null.
    if (!m_PlanIndex->StationOffset(geom, *this, p.x, p.y, withinOnly, reference, keepScale, outStation, outOffset)) {
        if (outStation)
            *outStation = kUnset;
        if (outOffset)
            *outOffset = kUnset;
        return 0;
    }
    return 1;
}

double AlignmentVL::GetLength()
{
    CoordGeomVL* geom = GetGeometry();
    return geom ? geom->getLength() : 0.0;
}

// An equation answers with its own internal station; an element is found by pointer identity while
// the lengths before it are summed. Null, or an element outside the first geometry, gives kUnset.
double AlignmentVL::GetElementStartStation(Object* element)
{
    if (auto* eq = dynamic_cast<StaEquation*>(element))
        return eq->getStaInternal();
    CoordGeomVL* geom = GetGeometry();
    if (!geom || !element)
        return kUnset;
    double s = 0.0;
    for (CoordGeomType* e : geom->GeomList()) {
        if (!e)
            continue;
        if (e == element)
            return DistanceToStation(s);
        s += e->getLength();
    }
    return kUnset;
}

double AlignmentVL::GetElementEndStation(Object* element)
{
    // An equation has no length, so its start and end stations are the same.
    if (auto* eq = dynamic_cast<StaEquation*>(element))
        return eq->getStaInternal();
    const double start = GetElementStartStation(element);
    // kUnset is a marker, not a number to add to, so it is passed on before the length is added.
    if (start == kUnset)
        return kUnset;
    auto* e = dynamic_cast<CoordGeomType*>(element);
    return start + (e ? e->getLength() : 0.0);
}

int AlignmentVL::ElementIndexAtStation(double station)
{
    const double d = StationToDistance(station);
    // Anything before the road or within 0.0001 of its start counts as element 0. The loop below
    // could not find it, since it asks for s < d. This answer comes before the geometry check, so
    // it is given even when there is no geometry.
    if (d < 0.0001)
        return 0;
    CoordGeomVL* geom = GetGeometry();
    if (!geom)
        return -1;
    double s = 0.0;
    int i = 0;
    for (CoordGeomType* e : geom->GeomList()) {
        if (!e)
            continue;
        const double L = e->getLength();
        // The start is excluded, so a joint belongs to the earlier element, and the slack of 0.001
        // absorbs rounding at the end. With lengths 100 and 50, d = 100.0005 gives 0 and d =
        // 150.0005 gives 1 instead of -1.
        if (s < d && d <= s + L + 0.001)
            return i;
        s += L;
        ++i;
    }
    return -1;
}

// Here n counts from 1, while GetElementAt and ElementIndexAtStation count from 0, so add one when
// passing an index over. With lengths 100 and 50, n = 2 gives 100 and n = 3 gives kUnset, not the
// total of 150.
double AlignmentVL::DistanceAtElementStart(int n)
{
    CoordGeomVL* geom = GetGeometry();
    if (!geom)
        return kUnset;
    double s = 0.0;
    int k = 1;
    for (CoordGeomType* e : geom->GeomList()) {
        if (!e)
            continue;
        if (k == n)
            return s;
        s += e->getLength();
        ++k;
    }
    return kUnset;
}

CoordGeomType* AlignmentVL::GetElementAt(int index)
{
    CoordGeomVL* geom = GetGeometry();
    if (!geom || index < 0)
        return nullptr;
    int i = 0;
    for (CoordGeomType* e : geom->GeomList()) {
        if (!e)
            continue;
        if (i == index)
            return e;
        ++i;
    }
    return nullptr;
}

// Null entries are counted here but passed over by GetElementAt, so a loop up to this count must
// be ready for null elements at its end.
int AlignmentVL::GetElementCount()
{
    CoordGeomVL* geom = GetGeometry();
    return geom ? static_cast<int>(geom->GeomList().size()) : 0;
}

// Measures the direction from the centre line to a point 10 to the positive offset side at the
// same station. withinOnly is 0 in both calls, so stations beyond the ends may be answered too.
double AlignmentVL::NormalAzimuthAtStation(double station)
{
    Pnt p0, p10;
    if (!PointAtStation(p0, station, 0.0, 0, 0) || !PointAtStation(p10, station, 10.0, 0, 0))
        return kUnset;
    return azm(p0, p10);
}

int AlignmentVL::IntersectRay(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2)
{
    CoordGeomVL* geom = GetGeometry();
    if (!geom)
        return 0;
    // Azimuths run clockwise from north, hence sine for x and cosine for y: 0 gives (0, 1) and 90
    // gives (1, 0).
    const double ux = std::sin(azimuth * kDegToRad), uy = std::cos(azimuth * kDegToRad);
    for (CoordGeomType* e : geom->GeomList()) {
        // An element lies within its length of its start point: a ray that
        // passes that disk by cannot meet it (this spares the spirals'
        // iterations on long roads).
        Pnt start, end;
        PointType* sp = e->getStart();
        PointType* ep = e->getEnd();
        const double length = e->getLength();
        // The quick rejection needs both end points and a usable length. Without them the element
        // goes straight to the exact test, so missing data costs time but loses no hit.
        if (sp && ep && sp->GetPnt(start, e) && ep->GetPnt(end, e) && start.x != kUnset && start.y != kUnset &&
            end.x != kUnset && end.y != kUnset && length > 0.0 && length != kUnset) {
            const double dx = start.x - p.x, dy = start.y - p.y;
            // The clamp at zero keeps the nearest point on the ray itself, not on the line behind
            // p. From (0, 0) at azimuth 90, an element starting at (50, 30) with length 20 gives
            // along = 50 and a remainder of (0, 30); 900 exceeds 400, so it is skipped.
            const double along = std::max(0.0, dx * ux + dy * uy);
            // The larger of length and chord is used, so a stored length shorter than the distance
            // between the end points still covers the far end. The small addition allows for
            // rounding.
            const double reach = std::max(length, std::hypot(end.x - start.x, end.y - start.y)) + 1e-6;
            const double cx = dx - along * ux, cy = dy - along * uy;
            if (cx * cx + cy * cy > reach * reach)
                continue;
        }
        int r = 0;
        if (auto* s = dynamic_cast<Spiral*>(e))
            r = s->getIntersect(p, azimuth, out1, out2);
        else if (auto* c = dynamic_cast<Curve*>(e))
            r = c->getIntersect(p, azimuth, out1, out2);
        else if (auto* l = dynamic_cast<LineVL*>(e))
            r = l->IntersectRay(p, azimuth, out1, out2);
        // The first element in road order that is met gives the answer, even if a later one is met
        // nearer to p. Hits are not gathered over several elements.
        if (r > 0)
            return r;
    }
    return 0;
}

// ---- Station equations ----------------------------------------------------------------

double AlignmentVL::ToDisplayStation(double station, int mode, Object* ignore)
{
    double sum = 0.0;
    for (StaEquation* eq : m_Equations.List()) {
        if (!eq || eq == ignore)
            continue;
        const double tol = eq->GetLinearTol();
        const double rel = eq->getStaInternal() - station;
        // Mode 1 leaves out an equation lying at the station itself, the other modes count it. For
        // an equation at internal 100 from back 100 to ahead 200, station 100 shows as 100 in mode
        // 1 and as 200 in mode 0; station 150 shows as 250 in both.
        const bool applies = mode == 1 ? rel < -tol : rel < tol;
        if (applies)
            sum += eq->getStaAhead() - eq->getStaBack();
    }
    return station + sum;
}

int AlignmentVL::GetStationRanges(std::vector<double>& starts, std::vector<double>& ends, std::vector<double>& offsets)
{
    // Each range starts where the equation before it lies, so the equations must be in order
    // first.
    m_Equations.Sort();
    double start = m_HasStaStart ? m_StaStart : 0.0;
    double offset = 0.0;
    for (StaEquation* eq : m_Equations.List()) {
        // Ranges are appended without clearing the lists, so callers pass empty ones. With start
        // 0, length 300 and an equation at 100 from back 100 to ahead 200, the ranges are 0 to 100
        // with offset 0 and 100 to 300 with offset 100; n equations give n + 1 ranges.
        starts.push_back(start);
        ends.push_back(eq->getStaInternal());
        offsets.push_back(offset);
        start = eq->getStaInternal();
        offset += eq->getStaAhead() - eq->getStaBack();
    }
    starts.push_back(start);
    ends.push_back((m_HasStaStart ? m_StaStart : 0.0) + GetLength());
    offsets.push_back(offset);
    return 1;
}

int AlignmentVL::GetRangeStations(std::vector<AlignmentStation>& startList, std::vector<AlignmentStation>& endList)
{
    std::vector<double> starts, ends, offsets;
    GetStationRanges(starts, ends, offsets);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Each end is stored as an internal and display pair. At an equation, one range's end and
        // the next one's start share the internal station but may differ in display, such as
        // 100/100 and 100/200.
        startList.emplace_back(starts[i], starts[i] + offsets[i]);
        endList.emplace_back(ends[i], ends[i] + offsets[i]);
    }
    return 1;
}

// Finds the internal stations that show as d. There may be none, when an equation jumps forward
// over d, or several, when one jumps back and display stations repeat.
int AlignmentVL::InternalStationsAt(double d, std::vector<double>& out)
{
    const double tol = GetLinearTol();
    out.clear();
    auto add = [&](double v) {
        // Neighbouring ranges can both yield the place where they meet; without this check the
        // caller would see one place as two choices.
        for (double have : out)
            if (std::fabs(have - v) < tol)
                return;
        out.push_back(v);
    };
    // Before the road's start no equation applies, so display and internal stations are equal
    // there.
    if (d - (m_HasStaStart ? m_StaStart : 0.0) < -tol)
        out.push_back(d);
    std::vector<AlignmentStation> starts, ends;
    GetRangeStations(starts, ends);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Between two equations at one place the stationing has no length:
        // its display stations lie on the ground nowhere (either side of the
        // place shows the stations of the ranges around it).
        if (i > 0 && i + 1 < starts.size() && ends[i].GetInternalSta() - starts[i].GetInternalSta() < tol)
            continue;
        // A station within the tolerance of a range's ends still maps
        // along the range, not onto the end itself: the place then shows as
        // the station typed (on the side of an equation it belongs to)
        // rather than as the equation's station a fraction away.
        const double ds = starts[i].GetDisplaySta(), de = ends[i].GetDisplaySta();
        // With start 0, length 300 and an equation at 100 from back 100 to ahead 50, the display
        // ranges are 0 to 100 and 50 to 250. Display station 80 then lies at 80 and at 80 - 50 +
        // 100 = 130.
        if (d - ds > -tol && d - de < tol)
            add(d - ds + starts[i].GetInternalSta());
    }
    // Past the end the last range's stationing runs on: in the same example 260 gives 260 - 250 +
    // 300 = 310. At the end itself the last range usually has found the place already, and add
    // drops the repeat.
    if (!ends.empty() && d - ends.back().GetDisplaySta() > -tol)
        add(d - ends.back().GetDisplaySta() + ends.back().GetInternalSta());
    return 1;
}

bool AlignmentVL::ParseStation(const CString& text, double* out, CString* error)
{
    if (error)
        error->Empty();
    // Cleared up front, so a failed parse leaves 0.0 and not the caller's old value; the result
    // must be tested.
    if (out)
        *out = 0.0;
    double value = 0.0;
    if (!StaEquation::ConvertStationStr(text, &value, error))
        return false;
    std::vector<double> candidates;
    InternalStationsAt(value, candidates);
    // The text is a proper station but falls in a gap, such as 150 where an equation goes from
    // back 100 to ahead 200.
    if (candidates.empty()) {
        if (error)
            error->Format(CLoadStr(IDS_STATION_NOT_ON_ALIGNMENT).GetString(), text.GetString());
        return false;
    }
    if (candidates.size() == 1) {
        if (out)
            *out = candidates.front();
        return true;
    }
    // The station occurs more than once, and the choice is left to ModelServices. If it makes
    // none, the parse fails rather than taking the first candidate.
    if (double chosen = 0.0; ModelServices::Get().AskStationOccurrence(*this, value, candidates, chosen)) {
        if (out)
            *out = chosen;
        return true;
    }
    if (error)
        error->Format(L"Unclear location for station \"%s\"", text.GetString());
    return false;
}

// Appends to the list and then sorts all of it. stationOf casts whatever is not an equation to a
// plan element, so the list must hold nothing else on entry.
int AlignmentVL::GetSortedElements(std::vector<Object*>& out)
{
    if (CoordGeomVL* geom = GetGeometry())
        for (CoordGeomType* e : geom->GeomList())
            if (e)
                out.push_back(e);
    for (StaEquation* eq : m_Equations.List())
        if (eq)
            out.push_back(eq);
    const double tol = IsMetric() == 1 ? 0.000001 : 0.0001;
    auto stationOf = [](Object* o) {
        if (auto* eq = dynamic_cast<StaEquation*>(o))
            return eq->GetStartStation().GetInternalSta();
        return static_cast<CoordGeomType*>(o)->GetStartStation().GetInternalSta();
    };
    std::stable_sort(out.begin(), out.end(), [&](Object* a, Object* b) {
        const double sa = stationOf(a), sb = stationOf(b);
        // At one station kind 71 goes before the rest. Otherwise objects within the tolerance
        // count as equal, and the stable sort keeps elements in road order.
        if (std::fabs(sa - sb) < tol)
            return a->GetKind() == 71 && b->GetKind() != 71;
        return sa - sb < -tol;
    });
    return 1;
}

// ---- Editing and life cycle ----------------------------------------------------------

void AlignmentVL::InitNew(Alignments* set, const CString& name)
{
    if (set) {
        set->GetAlignments().SetAt(name, this);
        set->GetAlignmentCollection()->setCache();
        SetOwner(set->GetAlignmentCollection());
    }
    setName(name);
    CreateSegment(name);
    CoordGeomCollectionVL* geoms = GetCoordGeoms();
    // A new road starts with one geometry without elements, so GetGeometry answers at once and
    // elements have a list to go into.
    auto* geom = new CoordGeomVL(geoms);
    geom->CreateNDCSegment(nullptr);
    geoms->AddTail(geom);
    geoms->setCache();
    geoms->OrState(STATE_DRAWN);
}

void AlignmentVL::OnLoaded()
{
    if (loadCache())
        setCache();
    if (HasState(STATE_SHOWN))
        OrState(STATE_DRAWN);
    // The first road loaded becomes the current one; those loaded later do not displace it.
    if (StkManagerBase* stk = StakeManager())
        if (!stk->m_pCurrentRoad)
            stk->m_pCurrentRoad = this;
}

// Stamps each spiral, curve and line with its running station and, when tangency is forced, turns
// elements to close bends at the joints. The result is true only if a joint was corrected, so
// false also covers a plain restamping and is no sign of failure.
bool AlignmentVL::RebuildStationing(int report)
{
    m_LastReport.Empty();
    CoordGeomVL* geom = GetGeometry();
    if (!geom)
        return false;
    PointType* start = getStart();
    bool startUsed = false;
    double t = m_HasStaStart ? m_StaStart : 0.0;
    StkManagerBase* stk = StakeManager();
    const int force = stk ? stk->m_ForceTangential : 0;
    CString lines;
    int corrections = 0;
    CoordGeomType* prev = nullptr;
    double e = 0.0;
    for (CoordGeomType* el : geom->GeomList()) {
        if (!el || !IsGeometryKind(el->GetKind()))
            continue;
        // Two lines may meet at an angle, so such a joint is left out of the tangency correction.
        const bool lineAfterLine = el->GetKind() == 19 && prev && prev->GetKind() == 19;
        if (!lineAfterLine && force == 1 && prev) {
            // The turn at the joint, brought into (-180, 180]: directions on
            // either side of north (359.999995 against 0) differ by a hair,
            // not by a whole turn.
            double delta = e - StartDirection(el);
            // The remainder lies between -180 and 180, and the step below folds -180 onto 180. For
            // 359.999995 against 0 it gives -0.000005, which is under the limit, so nothing is
            // turned.
            delta = std::remainder(delta, 360.0);
            if (delta <= -180.0)
                delta += 360.0;
            if (!(std::fabs(delta) < 0.00001)) {
                // Read before setStaStart overwrites it below, so the report names the station the
                // element had until now.
                const double storedStart = el->hasValue_StaStart() ? el->getStaStart() : t;
                // Turns this element and those after it by the same angle, so later joints keep
                // their bends and are checked in turn against the moved geometry.
                if (RotateElementsFrom(el, delta, 1, 1) == 1) {
                    ++corrections;
                    const UINT kindText = el->GetKind() == 17   ? IDS_ELEMENT_SPIRAL
                                          : el->GetKind() == 18 ? IDS_ELEMENT_CURVE
                                                                : IDS_ELEMENT_LINE;
                    lines += CLoadStr(kindText);
                    lines += d2sta(storedStart);
                    lines += L" [";
                    lines += FormatAngleText(delta);
                    lines += L"]\r\n";
                }
            }
        } else if (start && !startUsed && !prev) {
            // setDir is 0, so the first element moves to the road's start point but keeps its
            // direction.
            PlaceElement(el, start, 0.0, 0);
            startUsed = true;
        }
        el->setStaStart(t);
        t += el->getLength();
        // Taken after any rotation above; an earlier reading would compare the next joint with the
        // old direction.
        e = EndDirection(el);
        prev = el;
    }
    if (corrections == 0)
        return false;
    m_LastReport = lines;
    CVLBaseApp* app = GetVLBaseApp();
    // Quiet mode holds back only the prompt; m_LastReport is filled either way.
    if (report == 1 && !(app && app->GetQuietMode())) {
        CString text;
        text.Format(CLoadStr(IDS_TANGENCY_TEXT).GetString(), getName().GetString());
        text += L"\r\n\r\n";
        text += lines;
        CPrompt prompt(CLoadStr(IDS_TANGENCY_TITLE), nullptr, 4, 0);
        prompt.ShowSingleButton(text, CString(), nullptr, 594, 628);
    }
    return true;
}

// Turns the road from the element on and joins the pieces up again, each at the end of the one
// before. With include 0 the element itself stays and the work starts behind it. An element that
// is not in the list gives 0 and changes nothing.
int AlignmentVL::RotateElementsFrom(CoordGeomType* element, double angle, int include, int setDirection)
{
    CoordGeomVL* geom = GetGeometry();
    if (!geom || geom->GeomList().empty() || !element)
        return 0;
    auto& list = geom->GeomList();
    const auto it = std::find(list.begin(), list.end(), element);
    if (it == list.end())
        return 0;
    PointType anchor;
    bool haveAnchor = false;
    auto from = it;
    if (it != list.begin())
        haveAnchor = EndAnchor(*(it - 1), anchor);
    if (!include) {
        haveAnchor = EndAnchor(element, anchor);
        ++from;
    }
    for (auto k = from; k != list.end(); ++k) {
        CoordGeomType* e = *k;
        if (!e || !IsGeometryKind(e->GetKind()))
            continue;
        // An element that already starts where it must, unturned, stays as
        // it is: placing it again would only add rounding to its end.
        Pnt at, want;
        // The comparison is exact on purpose of the test: even the smallest gap counts as out of
        // place and is closed.
        const bool inPlace = angle == 0.0 && haveAnchor && e->getStart() && e->getStart()->GetPnt(at, e) &&
                             anchor.GetPnt(want, this) && at.x == want.x && at.y == want.y;
        // The same angle is added to each element's own direction, so bends between them survive:
        // 30 and 45 turned by 10 become 40 and 55.
        if (!inPlace)
            PlaceElement(e, haveAnchor ? &anchor : nullptr, StartDirection(e) + angle, setDirection);
        // Refreshed even when the element stayed, since the next one must follow the end as it now
        // is.
        haveAnchor = EndAnchor(e, anchor);
    }
    return 1;
}

int AlignmentVL::ChainElementAfter(CoordGeomType* element, CoordGeomType* predecessor, const PointType* start)
{
    if (!element || !IsGeometryKind(element->GetKind()))
        return 0;
    if (!predecessor) {
        element->setStaStart(m_HasStaStart ? m_StaStart : 0.0);
        // The caller's start point goes before the alignment's own.
        PlaceElement(element, start ? start : m_Start.get(), 0.0, 1);
        return 1;
    }
    element->setStaStart(predecessor->GetStartStation().GetInternalSta() + predecessor->getLength());
    PointType anchor;
    const PointType* from = nullptr;
    double direction = 0.0;
    // A chain is asked for its own end and direction, since EndDirection knows only spirals,
    // curves and lines.
    if (auto* chain = dynamic_cast<ChainVL*>(predecessor)) {
        from = chain->SetEndReference();
        direction = chain->GetEndDirection();
    } else {
        // If the end cannot be resolved, from stays null and only the direction is handed on.
        if (EndAnchor(predecessor, anchor))
            from = &anchor;
        direction = EndDirection(predecessor);
    }
    PlaceElement(element, from, direction, 1);
    return 1;
}

int AlignmentVL::Relocate(double station, double easting, double northing)
{
    // An unset coordinate never moves the road: the start point and the
    // elements then keep their place and only the stations follow.
    const bool move = easting != kUnset && northing != kUnset && std::isfinite(easting) && std::isfinite(northing);
    if (move) {
        if (!m_Start)
            m_Start.reset(new PointType);
        // A start moved off its point no longer refers to it.
        if (m_Start->hasPntRef() &&
            (!m_Start->hasNorthing() || !m_Start->hasEasting() || m_Start->getNorthing() != northing ||
             m_Start->getEasting() != easting))
            m_Start->resetPntRef();
        m_Start->setNorthing(northing);
        m_Start->setEasting(easting);
    }
    // Must be read before setStaStart, or the shift worked out below would come to zero.
    const double old = m_HasStaStart ? m_StaStart : 0.0;
    setStaStart(station);
    double t = station;
    // A copy, so the anchor can move along the road without changing m_Start.
    PointType anchor = move ? *m_Start : PointType();
    if (CoordGeomVL* geom = GetGeometry())
        for (CoordGeomType* e : geom->GeomList()) {
            if (!e || !IsGeometryKind(e->GetKind()))
                continue;
            if (move) {
                // Directions are kept, and each element is set at the end of the one before, so
                // the road moves without turning.
                PlaceElement(e, &anchor, 0.0, 0);
                EndAnchor(e, anchor);
            }
            e->setStaStart(t);
            t += e->getLength();
        }
    // Equations and profile points store stations, not distances, so they move by the same amount
    // to stay at the same place on the road. Going from start 0 to 1000, a profile point at 250
    // becomes 1250.
    const double shift = station - old;
    for (StaEquation* eq : m_Equations.List())
        eq->setStaInternal(eq->getStaInternal() + shift);
    if (m_pProfiles)
        for (auto& entry : m_pProfiles->GetMap())
            if (entry.second)
                for (auto& pa : entry.second->ProfAlign()->GetMap())
                    if (pa.second)
                        for (PVI* v : pa.second->PVIElements())
                            v->setStation(v->getStation() + shift);
    return 1;
}

bool AlignmentVL::HasValidStart()
{
    if (!m_HasStaStart || !m_Start)
        return false;
    // A start that refers to a point counts only if the document has that point; coordinates
    // stored beside the reference are not considered.
    if (m_Start->hasPntRef()) {
        LXDoc* doc = GetLXDocParent();
        return doc && doc->FindCgPoint(m_Start->getPntRef());
    }
    return m_Start->hasEasting() && m_Start->hasNorthing();
}

// Takes the first profile in map order that has a profile alignment and passes over those without
// one. If none is found, the current choice stays. The chosen pointer is borrowed; the destructor
// does not delete it.
bool AlignmentVL::SelectFirstProfile()
{
    if (!m_pProfiles)
        return false;
    for (auto& entry : m_pProfiles->GetMap()) {
        Profile* profile = entry.second;
        if (!profile || profile->ProfAlign()->GetMap().IsEmpty())
            continue;
        auto& first = *profile->ProfAlign()->GetMap().begin();
        m_pCurrentProfile = first.second;
        m_CurrentProfileName = first.first;
        return true;
    }
    return false;
}

CrossSectVL* AlignmentVL::CrossSectAtStation(double station)
{
    return m_pCrossSects ? m_pCrossSects->FindAtStation(station) : nullptr;
}

void AlignmentVL::FillCrossSectStations(CComboBox* list, LPCTSTR surfaceName)
{
    if (!list)
        return;
    CWnd* wnd = list;
    wnd->SendMessage(CB_RESETCONTENT, 0, 0);
    if (!m_pCrossSects)
        return;
    for (CrossSectVL* section : m_pCrossSects->Sections()) {
        for (CrossSectSurfVL* surf : section->Surfaces()) {
            // A null name accepts the section's first surface. The break below then keeps it to
            // one row for each section.
            if (surfaceName && surf->GetLabel() != surfaceName)
                continue;
            CString station;
            section->StationText(station);
            const LRESULT index = wnd->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(station.GetString()));
            // The row is addressed by the index CB_ADDSTRING returned, since a sorted box may put
            // it anywhere. It carries a plain pointer to the surface, so the box must be refilled
            // before its sections are deleted.
            wnd->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(surf));
            break;
        }
    }
}

// Adds to the list without clearing it. Names already there are not repeated, but they are part of
// the returned count.
int AlignmentVL::CollectSurfaceNames(CStringArray& list)
{
    if (m_pCrossSects)
        for (CrossSectVL* section : m_pCrossSects->Sections())
            for (CrossSectSurfVL* surf : section->Surfaces()) {
                const CString label = surf->GetLabel();
                bool present = false;
                for (int i = 0; i < list.GetSize(); ++i)
                    if (list[i] == label)
                        present = true;
                if (!present)
                    list.Add(label);
            }
    return static_cast<int>(list.GetSize());
}

void AlignmentVL::getHUDInfo(CString& text)
{
    const double start = m_HasStaStart ? m_StaStart : 0.0;
    text += CLoadStr(IDS_HUD_NAME);
    text += getName();
    text += L" ";
    text += getDesc();
    text += L"\r\n";
    text += CLoadStr(IDS_HUD_START);
    text += d2sta(start);
    text += CLoadStr(IDS_HUD_END);
    // The end is shown as a display station: with start 0, length 300 and an equation at 100 from
    // back 100 to ahead 200, it reads as 400. Mode 0 also counts an equation lying right at the
    // end.
    text += d2sta(ToDisplayStation(start + GetLength(), 0, nullptr));
    text += L"\r\n";
    text += CLoadStr(IDS_HUD_LENGTH);
    text += FormatDistanceText(GetLength());
}

// ---- LandXML ------------------------------------------------------------------------

void AlignmentVL::toXml(FStream& s)
{
    s.write("<Alignment");
    // The schema requires name and staStart: an alignment without them is
    // written with an empty name and the start station its stationing uses.
    WriteAttr(s, "name", m_Name, true);
    // Worked out from the elements at the time of writing, so it follows any edit.
    WriteAttr(s, "length", GetLength(), true);
    WriteAttr(s, "staStart", m_HasStaStart ? m_StaStart : 0.0, true);
    WriteAttr(s, "desc", m_Desc, m_HasDesc);
    WriteAttr(s, "oID", m_OID, m_HasOID);
    WriteStateAttr(s, "state", m_State, m_HasState);
    s.write(">");
    if (m_Start)
        m_Start->toXml(s, "Start");
    // An empty pair is written when there is no geometry, so the CoordGeom element is present
    // either way.
    if (m_pCoordGeoms && m_pCoordGeoms->GetCount() > 0)
        m_pCoordGeoms->toXml(s);
    else
        s.write("<CoordGeom></CoordGeom>");
    m_Equations.toXml(s);
    if (m_pProfiles)
        m_pProfiles->toXml(s);
    if (m_pCrossSects && !m_pCrossSects->Sections().empty())
        m_pCrossSects->toXml(s);
    m_Superelevation.toXml(s);
    m_Features.toXml(s);
    s.write("</Alignment>");
}

// ---- Alignments ---------------------------------------------------------------------

Alignments::Alignments(Object* owner) : Object(owner)
{
    SetState(0x805);
    SetKind(0);
    // The map is owned by the set and has it as its owner, so that an
    // alignment finds its document (chain points, start point references).
    m_pAlignments = new AlignmentCollectionVL(this);
    m_pFeatures = new FeatureCollection(this);
}

Alignments::~Alignments()
{
    delete m_pAlignments;
    delete m_pFeatures;
}

void Alignments::toXml(FStream& s)
{
    s.write("<Alignments");
    WriteAttr(s, "desc", m_Desc, m_HasDesc != 0);
    WriteAttr(s, "name", m_Name, m_HasName != 0);
    WriteStateAttr(s, "state", m_StateValue, m_HasState != 0);
    s.write(">");
    if (m_pAlignments)
        m_pAlignments->toXml(s);
    if (m_pFeatures)
        m_pFeatures->toXml(s);
    s.write("</Alignments>");
}

void Alignments::ReadAttributes(const char** attributes)
{
    CString text;
    if (xmlGetAttr(attributes, "name", &text))
        setName(text);
    if (xmlGetAttr(attributes, "desc", &text))
        setDesc(text);
    if (xmlGetAttr(attributes, "state", &text)) {
        const int state = EnumStateType::parseString(text);
        // A negative parse result is dropped, and the set keeps the state it had.
        if (state >= 0)
            setState(state);
    }
    // Comes after the attributes are read, because the segment is made with the name taken from
    // them.
    if (HasState(STATE_SHOWN) && !HasState(STATE_DRAWN))
        Object::CreateNDCSegment(m_Name);
}

void Alignments::OnLoaded()
{
    if (loadCache())
        setCache();
    if (HasState(STATE_SHOWN))
        OrState(STATE_DRAWN);
}

void Alignments::getHUDInfo(CString& text)
{
    text += m_Name;
}
