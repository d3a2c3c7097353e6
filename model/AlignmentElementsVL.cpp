/*
 * Supplies the program's own behaviour for the lines, curves and spirals of an alignment, and for
 * the list that holds them. A line works out its points from its two end points, or its end from
 * start, direction and length. The list is filled either span by span from a figure or by copying
 * another list, and can be read back as points for storing. Elements are created with the list as
 * owner, and that owner chain serves both the HUD text and the search for the alignment.
 */
#include "AlignmentElementsVL.h"

#include "AlignmentVL.h"
#include "ChainVL.h"
#include "LoadStr.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {
enum : UINT { IDS_HUD_LINE = 27895, IDS_HUD_CURVE = 27732, IDS_HUD_SPIRAL = 27949 };

// Falls back to three decimals without a unit when there is no application object or it has no
// survey utility.
CString FormatLength(double value)
{
    if (CVLBaseApp* app = GetVLBaseApp())
        if (CSurveyUtilityBase* util = app->UtilBase())
            return util->FormatDistance(value, DistanceFormat{});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

// Each element calls this before adding its own text, so the owner's text stands in front of the
// element's.
void OwnerHud(Object* self, CString& text)
{
    if (Object* owner = self->GetOwner())
        owner->getHUDInfo(text);
}
} // namespace

// ---- LineVL ------------------------------------------------------------------------

LineVL::LineVL(Object* owner) : Line(owner), m_Features(this) {}

// The feature collection is built for this line and starts without the other line's features;
// assignment likewise copies only the Line part.
LineVL::LineVL(const LineVL& other) : Line(other.GetOwner()), m_Features(this)
{
    Line::operator=(other);
}

LineVL& LineVL::operator=(const LineVL& other)
{
    Line::operator=(other);
    return *this;
}

void LineVL::getHUDInfo(CString& text)
{
    OwnerHud(this, text);
    CString line;
    line.Format(CLoadStr(IDS_HUD_LINE).GetString(), FormatLength(getLength()).GetString());
    text += line;
}

int LineVL::getPntAtDistanceOffset(Pnt& out, double d, double offset, int keepScale)
{
    ScaleOneScope scale(keepScale);
    Pnt p1, p2;
    if (!m_Start || !m_End || !m_Start->GetPnt(p1, this) || !m_End->GetPnt(p2, this))
        return 0;
    const double h = dist(p1, p2, 1);
    // Written as a negated comparison so that a NaN length also lands here instead of reaching the
    // division by h below.
    if (!(h > 0.0)) {
        // No plan length: the line has no direction of its own but its
        // stored one, and its elevation is its start's.
        const double a = (m_HasDir ? m_Dir : 0.0) * kDegToRad;
        // A positive offset lies to the right of the direction: with direction 0, d = 5 and offset
        // = 2 the point is 2 east and 5 north of the start.
        out.x = p1.x + d * std::sin(a) + offset * std::cos(a);
        out.y = p1.y + d * std::cos(a) - offset * std::sin(a);
        out.z = p1.z;
        return 1;
    }
    Pnt plan;
    stacalc_lineXYZ(d, offset, p1, p2, plan);
    out.x = plan.x;
    out.y = plan.y;
    // Both elevations must be set, or the unset marker would enter the interpolation as a number.
    // With 100 and 110 over a length of 50, d = 75 gives 115.
    if (p1.z != Pnt::kUnset && p2.z != Pnt::kUnset)
        out.z = d / h * (p2.z - p1.z) + p1.z;
    else
        out.z = p1.z;
    return 1;
}

int LineVL::getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing, int keepScale)
{
    return Line::getDistanceOffsetAtPnt(distance, offset, easting, northing, keepScale);
}

// A straight line gives one meeting point at most, so out2 is left untouched. out1 is written only
// when 1 is returned, and its elevation is marked unset because only the plan position is found.
int LineVL::IntersectRay(const Pnt& p, double azimuth, Pnt& out1, Pnt& out2)
{
    (void)out2;
    Pnt s, e;
    if (!m_Start || !m_End || !m_Start->GetPnt(s, this) || !m_End->GetPnt(e, this))
        return 0;
    Pnt x;
    if (!intersect(s, azm(s, e), p, azimuth, x, 1))
        return 0;
    // The ray runs forward from p only.
    const double a = azimuth * kDegToRad;
    // This is the signed distance from p to the meeting point along the ray. The small negative
    // limit keeps a p that lies on the line itself from being rejected by rounding.
    if ((x.x - p.x) * std::sin(a) + (x.y - p.y) * std::cos(a) < -1e-9)
        return 0;
    // Between the ends the two partial distances add up to the length. A point 1 beyond the end of
    // a 10 long line gives 11 + 1 = 12 and is rejected.
    if (dist(s, e, 1) + 0.0001 < dist(s, x, 1) + dist(x, e, 1))
        return 0;
    out1.x = x.x;
    out1.y = x.y;
    out1.z = Pnt::kUnset;
    return 1;
}

void LineVL::SetEndPoints(const Pnt& start, const Pnt& end)
{
    m_Start.reset(new PointType(start.x, start.y, start.z));
    m_End.reset(new PointType(end.x, end.y, end.z));
    setStaStart(0.0);
    // The flags come down before the getters run, so that direction and length stored for the
    // previous end points do not count as known.
    m_HasDir = false;
    m_HasLength = false;
    const double dir = getDir(), len = getLength();
    setDir(dir);
    setLength(len);
}

// Moves the start and lets the end follow from direction and length. A null start keeps the
// present one; the direction argument counts only when setDir is 1. That parameter hides the
// method of the same name, which is why the calls below are written Line::setDir.
void LineVL::UpdateStart(const PointType* start, double direction, int setDir)
{
    ScaleOneScope scale(0);
    if (!m_Start)
        m_Start.reset(new PointType);
    if (start) {
        if (start->hasPntRef()) {
            m_Start->setPntRef(start->getPntRef());
        } else {
            m_Start->resetPntRef();
            if (start->hasEasting())
                m_Start->setEasting(start->getEasting());
            if (start->hasNorthing())
                m_Start->setNorthing(start->getNorthing());
            if (start->hasElevation())
                m_Start->setElevation(start->getElevation());
        }
    }
    if (!m_HasLength)
        setLength(getLength());
    if (!m_HasDir)
        Line::setDir(getDir());
    if (setDir == 1)
        Line::setDir(NormalizeAzimuth(direction));
    Pnt s, e;
    if (m_Start->GetPnt(s, this)) {
        dcalc_trav(s, m_Dir, m_Length, e, 1);
        if (!m_End)
            m_End.reset(new PointType);
        // The end gives up its point reference because its position is now computed; ComputeEnd
        // would otherwise leave it alone.
        m_End->resetPntRef();
        m_End->setNorthing(e.y);
        m_End->setEasting(e.x);
    }
    ComputeEnd();
}

// Needs a stored length and a start with a position, otherwise the end stays as it is. An end tied
// to a point reference is not moved either. Only northing and easting are written, not the
// elevation.
void LineVL::ComputeEnd()
{
    if (!m_HasLength || m_Length == kCogoUnset)
        return;
    Pnt s;
    if (!m_Start || !m_Start->GetPnt(s, this))
        return;
    const double a = getDir() * kDegToRad;
    if (!m_End)
        m_End.reset(new PointType);
    if (m_End->hasPntRef())
        return;
    m_End->setNorthing(s.y + m_Length * std::cos(a));
    m_End->setEasting(s.x + m_Length * std::sin(a));
}

std::vector<SegmentPoint> LineVL::GetSegment()
{
    std::vector<SegmentPoint> chain;
    Pnt s, e;
    if (!m_Start || !m_End || !m_Start->GetPnt(s, this) || !m_End->GetPnt(e, this))
        return chain;
    chain.push_back({s, 0, false});
    chain.push_back({e, 0, false});
    return chain;
}

// ---- CurveVL, SpiralVL --------------------------------------------------------------

CurveVL::CurveVL(Object* owner) : Curve(owner) {}

CurveVL::CurveVL(const CurveVL& other) : Curve(other.GetOwner())
{
    Curve::operator=(other);
}

CurveVL& CurveVL::operator=(const CurveVL& other)
{
    Curve::operator=(other);
    return *this;
}

void CurveVL::getHUDInfo(CString& text)
{
    OwnerHud(this, text);
    text += CLoadStr(IDS_HUD_CURVE);
}

SpiralVL::SpiralVL(Object* owner) : Spiral(owner) {}

SpiralVL::SpiralVL(const SpiralVL& other) : Spiral(other.GetOwner())
{
    Spiral::operator=(other);
}

SpiralVL& SpiralVL::operator=(const SpiralVL& other)
{
    Spiral::operator=(other);
    return *this;
}

void SpiralVL::getHUDInfo(CString& text)
{
    OwnerHud(this, text);
    text += CLoadStr(IDS_HUD_SPIRAL);
}

// ---- CoordGeomVL --------------------------------------------------------------------

CoordGeomVL::CoordGeomVL(Object* owner) : CoordGeom(owner) {}

AlignmentVL* CoordGeomVL::GetAlignment()
{
    Object* owner = GetOwner();
    if (!owner || owner->GetKind() != 66)
        return nullptr;
    Object* alignment = owner->GetOwner();
    if (!alignment || alignment->GetKind() != 1)
        return nullptr;
    return dynamic_cast<AlignmentVL*>(alignment);
}

void CoordGeomVL::AppendLine(const Pnt& start, const Pnt& end)
{
    auto* line = new LineVL(this);
    line->SetEndPoints(start, end);
    // The running distance at the start of the element last before the
    // append (0 for an empty list or a list outside an alignment); the
    // alignment's re-chaining sets every start station anew.
    double station = 0.0;
    if (AlignmentVL* alignment = GetAlignment())
        if (!m_List.empty()) {
            const double d = alignment->DistanceAtElementStart(static_cast<int>(m_List.size()));
            if (d != kCogoUnset)
                station = d;
        }
    // Has to follow SetEndPoints, which sets the start station to 0.
    line->setStaStart(station);
    m_List.push_back(line);
}

void CoordGeomVL::AppendCentreArc(const Pnt& p, const Pnt& c, const Pnt& q, int reverse)
{
    const double aS = azm(c, p), aE = azm(c, q);
    // t is the clockwise sweep from p to q plus half a turn, brought into 0 to 360, so t < 180
    // means a sweep of 180 or more. Azimuths 0 and 90 give t = 270 and, with reverse 0, value 1;
    // azimuths 0 and 270 give t = 90 and value 0.
    double t = aE + 180.0 - aS;
    if (t >= 360.0)
        t -= 360.0;
    if (t < 0)
        t += 360.0;
    const int value = ((reverse == 0) ? 1 : 0) ^ (t < 180.0 ? 1 : 0);
    auto* curve = new CurveVL(this);
    curve->Init(p, c, q, value);
    m_List.push_back(curve);
}

void CoordGeomVL::AppendThreePointArc(const Pnt& p1, const Pnt& p2, const Pnt& p3)
{
    Pnt centre;
    if (!tsc3ptc_calc3PntCurve(0, p1, p2, p3, centre))
        return;
    // Two of three comparisons decide the turning side, because an angle that spans north upsets
    // one of them. For (0,0), (5,-5), (10,0) the first two hold (135 > 90, 225 < 270) but the
    // third does not (315 < 45), and the value is 0. With (5,5) in the middle none holds and it is
    // 1.
    int holds = 0;
    if (azm(p1, p2) > azm(p1, p3))
        ++holds;
    if (azm(p3, p2) < azm(p3, p1))
        ++holds;
    if (azm(p2, p1) < azm(p2, p3))
        ++holds;
    auto* curve = new CurveVL(this);
    curve->Init(p1, centre, p3, holds < 2 ? 1 : 0);
    m_List.push_back(curve);
}

// Looks at each point together with the next one, whose kind tells how the span between them runs.
// Kinds 0, 1, 0, 0 give an arc from the first three points, then a line from the third to the
// fourth.
void CoordGeomVL::BuildFromFigure(const std::vector<SegmentPoint>& fig)
{
    const std::size_t count = fig.size();
    std::size_t n = 0;
    while (n < count) {
        const int kind = fig[n].kind;
        // Arc centres and points on an arc start no span. After an arc, n stands on such a point
        // and is stepped over here to reach the arc's end.
        if ((kind != 0 && kind != 6) || n + 1 >= count) {
            ++n;
            continue;
        }
        const std::size_t m = n + 1;
        const int mk = fig[m].kind;
        const bool hasAfter = m + 1 < count;
        // Splines yield no element: the whole run is passed over, including the span that leads
        // out of it, and building resumes at the point behind it.
        if (mk == 6 && hasAfter) {
            std::size_t k = m;
            while (k < count && fig[k].kind == 6)
                ++k;
            n = k;   // the first point after the spline run
            continue;
        }
        if (mk == 0) {
            AppendLine(fig[n].pnt, fig[m].pnt);
        } else if ((mk == 1 || mk == 2) && hasAfter) {
            AppendCentreArc(fig[n].pnt, fig[m].pnt, fig[m + 1].pnt, mk == 2 ? 1 : 0);
        } else if (mk == 3 && hasAfter) {
            AppendThreePointArc(fig[n].pnt, fig[m].pnt, fig[m + 1].pnt);
        } else if (mk == 1 || mk == 2 || mk == 3) {
            AppendLine(fig[n].pnt, fig[m].pnt);
        }
        n = m;
    }
}

// Values the other list does not have set leave this list's own in place, while the elements are
// replaced altogether.
void CoordGeomVL::CopyFrom(const CoordGeom& other)
{
    if (other.hasValue_Desc())
        setDesc(other.getDesc());
    if (other.hasValue_Name())
        setName(other.getName());
    if (other.hasValue_State())
        setState(other.getState());
    ClearList();
    for (CoordGeomType* e : other.GeomList()) {
        CoordGeomType* copy = nullptr;
        if (auto* c = dynamic_cast<ChainVL*>(e)) {
            auto* n = new ChainVL(this);
            *n = *c;
            copy = n;
        } else if (auto* s = dynamic_cast<Spiral*>(e)) {
            auto* n = new SpiralVL(this);
            // Assigned through the base class, since the source element need not be of the
            // program's own class.
            static_cast<Spiral&>(*n) = *s;
            copy = n;
        } else if (auto* cu = dynamic_cast<Curve*>(e)) {
            auto* n = new CurveVL(this);
            static_cast<Curve&>(*n) = *cu;
            copy = n;
        } else if (auto* l = dynamic_cast<Line*>(e)) {
            auto* n = new LineVL(this);
            static_cast<Line&>(*n) = *l;
            copy = n;
        }
        // An element of a type not handled above has no copy and is left out.
        if (copy) {
            copy->SetOwner(this);
            m_List.push_back(copy);
        }
    }
}

std::vector<CoordGeomVL::StoredPoint> CoordGeomVL::CollectStorePoints()
{
    std::vector<StoredPoint> out;
    bool haveLast = false;
    Pnt last;
    for (CoordGeomType* e : m_List) {
        std::vector<SegmentPoint> chain;
        if (auto* c = dynamic_cast<Curve*>(e))
            chain = c->getSegment();
        else if (auto* l = dynamic_cast<LineVL*>(e))
            chain = l->GetSegment();
        for (std::size_t i = 0; i < chain.size() && i < 3; ++i) {
            const Pnt& p = chain[i].pnt;
            // Only an element's first point is compared, as it normally repeats the previous end.
            // Lines (0,0)-(10,0) and (10,0)-(10,5) therefore give three points, whereas a gap
            // between elements keeps both.
            if (i == 0 && haveLast && std::fabs(p.x - last.x) <= 0.00001 && std::fabs(p.y - last.y) <= 0.00001)
                continue;
            // Only the middle point of an arc carries the arc command; its start and end are
            // straight nodes.
            const int command = (i == 1 && chain[i].arc) ? 2336 : 2332;
            out.push_back({p, command});
            last = p;
            haveLast = true;
        }
    }
    return out;
}
