/*
 * Holds a line by its two ends and answers plan questions about it: azimuth, crossing with a sight
 * line, foot and offset of a point, with heights interpolated between the ends. Writers of the
 * ends call Changed, which drops the derived values; Line rebuilds them at the next question.
 * Queries must pass through Line, Ends or GetAzimuth before they read m_Cache. The const queries
 * write the caches too, so sharing one object between threads needs a lock.
 */
#include "AutoLocPipeData.h"

#include "AutoLocShot.h"
#include "Cogo.h"
#include "DXFObject.h"
#include "EdFcfDocBase.h"
#include "Figures.h"
#include "LoadStr.h"
#include "ProjectFigures.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Degrees to radians as the line geometry has always converted them.
constexpr double kRad = 0.017453292519943334;
// Texts of the segment description: the label of a figure without a
// feature name, and the segment with and without a following point.
constexpr UINT kTextFigureLabel = 22769;
constexpr UINT kTextSegmentBetween = 15654;
constexpr UINT kTextSegmentAt = 15655;
// A ray whose angle with the line has a smaller sine is taken as parallel.
constexpr double kParallelSine = 1e-12;

// Only the coordinates are written; whatever else the point carries, such as its id text, stays.
void Fill(Pnt& out, const double c[3])
{
    out.x = c[0];
    out.y = c[1];
    out.z = c[2];
}

} // namespace

CAutoLocPipeData::CAutoLocPipeData() { Reset(); }

CAutoLocPipeData::CAutoLocPipeData(const CAutoLocPipeData& other) { *this = other; }

CAutoLocPipeData& CAutoLocPipeData::operator=(const CAutoLocPipeData& other)
{
    // Needed for more than speed: SetWallPoints frees the old wall points before it copies, so
    // assigning an object to itself would read freed points.
    if (this == &other)
        return *this;
    for (int i = 0; i < 3; ++i) {
        m_First[i] = other.m_First[i];
        m_Second[i] = other.m_Second[i];
    }
    // The caches are not copied but start empty here and are rebuilt on demand from the copied
    // ends.
    Changed();
    m_FirstShotChoice = other.m_FirstShotChoice;
    m_FirstName = other.m_FirstName;
    m_SecondName = other.m_SecondName;
    m_FigureLink = other.m_FigureLink;
    // The wall points are copied into new objects, so each line owns its own pair.
    SetWallPoints(other.m_pWall1.get(), other.m_pWall2.get());
    return *this;
}

CAutoLocPipeData::~CAutoLocPipeData() = default;

void CAutoLocPipeData::Reset()
{
    for (int i = 0; i < 3; ++i)
        m_First[i] = m_Second[i] = kCogoUnset;
    Changed();
    m_FirstName.Empty();
    m_SecondName.Empty();
    m_pWall1.reset();
    m_pWall2.reset();
}

void CAutoLocPipeData::SetFirstEnd(double easting, double northing, double elevation)
{
    m_First[0] = easting;
    m_First[1] = northing;
    m_First[2] = elevation;
    Changed();
}

void CAutoLocPipeData::SetSecondEnd(double easting, double northing, double elevation)
{
    m_Second[0] = easting;
    m_Second[1] = northing;
    m_Second[2] = elevation;
    Changed();
}

void CAutoLocPipeData::GetFirstEnd(Pnt& out) const { Fill(out, m_First); }

void CAutoLocPipeData::GetSecondEnd(Pnt& out) const { Fill(out, m_Second); }

// The height is halved like the plan coordinates: ends at 10 and 14 give (14 - 10) * 0.5 + 10 =
// 12. Nothing tests the ends, so both must have been set.
void CAutoLocPipeData::GetMidpoint(Pnt& out) const
{
    double mid[3];
    for (int i = 0; i < 3; ++i)
        mid[i] = (m_Second[i] - m_First[i]) * 0.5 + m_First[i];
    Fill(out, mid);
}

// Must follow each write to m_First or m_Second, or later queries answer for the former line.
// Count and next slot go back to 0 together because IntersectRay scans the slots from 0 up to the
// count.
void CAutoLocPipeData::Changed()
{
    m_Cache.valid = false;
    m_RayCount = 0;
    m_RayNext = 0;
    m_Projected.set = false;
}

// Two flags: valid says the values have been worked out, ok that the ends give a usable line. A
// line that is too short is remembered as well, so it is not measured again until an end changes.
const CAutoLocPipeData::LineCache& CAutoLocPipeData::Line() const
{
    if (m_Cache.valid)
        return m_Cache;
    Pnt a, b;
    GetFirstEnd(a);
    GetSecondEnd(b);
    m_Cache = LineCache();
    m_Cache.valid = true;
    m_Cache.ok = a.IsDefined() && b.IsDefined() && dist(a, b, 1) >= kMinLineLength;
    if (m_Cache.ok) {
        m_Cache.azimuth = azm(a, b);
        m_Cache.length = dist(a, b, 1);
        const double radians = m_Cache.azimuth * kDegToRad;
        m_Cache.sinAzimuth = std::sin(radians);
        m_Cache.cosAzimuth = std::cos(radians);
    }
    return m_Cache;
}

// Azimuths run clockwise from north, hence sine for easting and cosine for northing: azimuth 90
// and distance 5 add 5 to x and nothing to y. A negative distance goes back past the first end.
// The height is just the first end's, and ProjectPoint replaces it.
void CAutoLocPipeData::AlongFromFirst(double distance, Pnt& out) const
{
    const LineCache& line = Line();
    out.x = m_First[0] + distance * line.sinAzimuth;
    out.y = m_First[1] + distance * line.cosAzimuth;
    out.z = m_First[2];
}

// Both points are filled even when the answer is false. The call also brings m_Cache up to date,
// which the callers rely on when they read its azimuth and length directly.
bool CAutoLocPipeData::Ends(Pnt& first, Pnt& second) const
{
    GetFirstEnd(first);
    GetSecondEnd(second);
    return Line().ok;
}

bool CAutoLocPipeData::GetAzimuth(double& azimuth) const
{
    if (!Line().ok)
        return false;
    azimuth = m_Cache.azimuth;
    return true;
}

bool CAutoLocPipeData::IsAlong(double azimuth) const
{
    double line = 0.0;
    if (!GetAzimuth(line)) {
        Pnt a, b;
        GetFirstEnd(a);
        GetSecondEnd(b);
        line = azm(a, b);
    }
    const double x = normang(line - azimuth);
    return x <= 1.0 || x >= 359.0;
}

bool CAutoLocPipeData::IntersectRay(const Pnt& start, double azimuth, Pnt& out) const
{
    Pnt first, second;
    if (!Ends(first, second) || !start.IsDefined())
        return false;
    // A search asks for the same sight lines again (the first shot's at
    // every step, each new shot's in its classification and at the next
    // step): the last few crossings are kept, and a sight line with the
    // same start and azimuth, bit for bit, gets the crossing it got before.
    const std::uint64_t key[3] = {std::bit_cast<std::uint64_t>(start.x), std::bit_cast<std::uint64_t>(start.y),
                                  std::bit_cast<std::uint64_t>(azimuth)};
    // The start's height is left out of the key because the crossing does not depend on it.
    for (int i = 0; i < m_RayCount; ++i) {
        const RayMemo& memo = m_Rays[i];
        if (memo.key[0] == key[0] && memo.key[1] == key[1] && memo.key[2] == key[2]) {
            out.x = memo.x;
            out.y = memo.y;
            out.z = memo.z;
            return true;
        }
    }
    // The sine rule in the triangle start, first end, crossing.
    const double b = m_Cache.azimuth;
    // Example: start (0, 0), line from (10, 0) to (10, 20), sight azimuth 45. Then b is 0, c 90
    // and d 10; the angle e at the first end is 90 and the angle f at the crossing 45, so s is 10
    // / 0.7071 = 14.14 and the crossing (10, 10). That is halfway, so the height is the mean of
    // the ends.
    const double c = azm(start, first);
    const double d = dist(start, first, 1);
    const double e = normang(b - (c - 180.0));
    const double f = normang((azimuth + 180.0) - (b + 180.0));
    const double sinF = std::sin(f * kRad);
    // Written as a negated test so that a NaN sine is refused as well.
    if (!(std::fabs(sinF) >= kParallelSine))
        return false;
    // The distance comes out negative when the crossing lies behind the start, and nothing limits
    // the crossing to the stretch between the ends.
    const double s = std::sin(e * kRad) / sinF * d;
    Pnt q;
    dcalc_trav(start, azimuth, s, q, 1);
    q.z = first.z + dist(first, q, 1) / m_Cache.length * (second.z - first.z);
    out.x = q.x;
    out.y = q.y;
    out.z = q.z;
    // The slots form a ring: once all are filled, the oldest crossing is overwritten. Failed
    // crossings are not kept.
    RayMemo& memo = m_Rays[m_RayNext];
    m_RayNext = (m_RayNext + 1) % kRayMemos;
    m_RayCount = m_RayCount < kRayMemos ? m_RayCount + 1 : kRayMemos;
    memo = RayMemo{{key[0], key[1], key[2]}, q.x, q.y, q.z};
    return true;
}

bool CAutoLocPipeData::ProjectPoint(const Pnt& point, double& offset, double& dz, Pnt& foot) const
{
    Pnt first, second;
    if (!Ends(first, second) || !point.IsDefined())
        return false;
    // The last point projected is kept: a search projects its last hit in
    // the tolerance test and again for the next aim.
    const std::uint64_t key[3] = {std::bit_cast<std::uint64_t>(point.x), std::bit_cast<std::uint64_t>(point.y),
                                  std::bit_cast<std::uint64_t>(point.z)};
    // The height belongs to this key, unlike the one for sight lines, because dz depends on it.
    if (m_Projected.set && m_Projected.key[0] == key[0] && m_Projected.key[1] == key[1] &&
        m_Projected.key[2] == key[2]) {
        offset = m_Projected.offset;
        dz = m_Projected.dz;
        foot.x = m_Projected.x;
        foot.y = m_Projected.y;
        foot.z = m_Projected.z;
        return true;
    }
    const double b = m_Cache.azimuth;
    const double c = azm(first, point);
    const double d = dist(first, point, 1);
    // Example: line from (0, 0, 0) to (0, 10, 1), point (2, 5, 0). The cosine part is 5, so the
    // foot is (0, 5); the sine part gives offset 2, positive to the right looking from the first
    // end to the second. The foot's height is 5 / 10 * 1 = 0.5, and dz 0.5 is positive because the
    // line runs above the point.
    const double t = normang(c - b) * kRad;
    Pnt f;
    AlongFromFirst(std::cos(t) * d, f);
    // A distance has no sign, so a foot before the first end would get its height change the wrong
    // way round; the azimuth test turns it. In the example a foot at (0, -5) gets -0.5.
    double r = dist(first, f, 1) / m_Cache.length * (second.z - first.z);
    if (!IsAlong(azm(first, f)))
        r = -r;
    f.z = first.z + r;
    offset = std::sin(t) * d;
    dz = f.z - point.z;
    foot.x = f.x;
    foot.y = f.y;
    foot.z = f.z;
    m_Projected = ProjectMemo{true, {key[0], key[1], key[2]}, offset, dz, f.x, f.y, f.z};
    return true;
}

bool CAutoLocPipeData::PerpendicularFoot(const Pnt& start, double azimuth, const Pnt& point, Pnt& out) const
{
    double b = 0.0;
    Pnt x;
    if (!GetAzimuth(b) || !IntersectRay(start, azimuth, x))
        return false;
    // Compares how far the sight line's crossing and the point lie from the start, to choose the
    // side the perpendicular is sent to. Either choice stands at 90 degrees to the line, so the
    // second crossing cannot fail as parallel.
    const double a2 = dist(start, x, 1) - dist(start, point, 1) < -1e-12 ? normang(b + 90.0) : normang(b - 90.0);
    return IntersectRay(point, a2, out);
}

bool CAutoLocPipeData::MoveAlong(const CAutoLocShot& first, const CAutoLocShot& second, Pnt& point) const
{
    const double d = dist(first.m_Point, second.m_Point, 1);
    const double a = azm(second.m_Point, first.m_Point);
    double g = 0.0;
    if (!GetAzimuth(g))
        return false;
    // The point moves in the sense from the second shot to the first, but exactly on the line's
    // azimuth. With line azimuth 90 and shots at x 5 and x 3 it gains 2 in x; with the shots
    // exchanged it loses 2. The shots should lie along the line, since anything over one degree
    // off counts as backward. The point's height stays.
    if (!IsAlong(a))
        g = normang(g + 180.0);
    Pnt moved;
    dcalc_trav(point, g, d, moved, 1);
    point.x = moved.x;
    point.y = moved.y;
    return true;
}

void CAutoLocPipeData::OrderEndsFrom(const Pnt& point)
{
    Pnt a, b;
    GetFirstEnd(a);
    GetSecondEnd(b);
    // The ends change places only when the second is nearer by more than 0.001, so nearly equal
    // distances, such as 10.0005 and 10, keep their order. A swap reverses the azimuth, hence the
    // call to Changed.
    if (dist(point, b, 1) - dist(point, a, 1) < -0.001) {
        for (int i = 0; i < 3; ++i)
            std::swap(m_First[i], m_Second[i]);
        Changed();
    }
}

void CAutoLocPipeData::SetSource(const CString& firstName, const CString& secondName, const SegmentPnt* segment)
{
    m_FirstName = firstName;
    m_SecondName = secondName;
    // The segment's key is kept rather than its pointer, so Describe looks the segment up afresh
    // each time; -1 stands for no figure.
    m_FigureLink = segment ? segment->key : -1;
}

bool CAutoLocPipeData::Describe(CString& text) const
{
    CFigures* figures = m_FigureLink != -1 ? ProjectFigures() : nullptr;
    const SegmentPnt* node = figures ? figures->FindSegmentByObject(m_FigureLink) : nullptr;
    const FigInfo* figure = node ? node->owner : nullptr;
    if (!figure)
        return false;
    // The feature's name becomes part of a format: a '%' in it is doubled
    // so that it stays text.
    CString format = CLoadStr(kTextFigureLabel);
    // The code takes precedence over the description: code CL with index 3 gives the label CL:3.
    // With neither, the loaded text stays the format and has to take one integer.
    if (const FeatureControl* feature = figure->feature) {
        CString name = !feature->m_strCode.IsEmpty() ? feature->m_strCode : feature->m_strDescription;
        if (!name.IsEmpty()) {
            name.Replace(L"%", L"%%");
            format = name + L":%d";
        }
    }
    CString label;
    label.Format(format, static_cast<int>(figure->index));
    const CString name = node->point.GetIdTxt();
    if (node->next)
        text.Format(CString(CLoadStr(kTextSegmentBetween)), label.GetString(), name.GetString(),
                    node->next->point.GetIdTxt().GetString());
    else
        text.Format(CString(CLoadStr(kTextSegmentAt)), label.GetString(), name.GetString());
    return true;
}

void CAutoLocPipeData::SetWallPoints(const Pnt* first, const Pnt* second)
{
    // The points are kept as a pair: if either is null, both end up cleared. The old ones go
    // first, so the arguments must not point at this object's own wall points.
    m_pWall1.reset();
    m_pWall2.reset();
    if (first && second) {
        m_pWall1 = std::make_unique<Pnt>(*first);
        m_pWall2 = std::make_unique<Pnt>(*second);
    }
}

bool CAutoLocPipeData::GetWallPoints(Pnt& first, Pnt& second) const
{
    // On false the outputs are left untouched.
    if (!m_pWall1 || !m_pWall2 || !m_pWall1->IsDefined() || !m_pWall2->IsDefined())
        return false;
    first.x = m_pWall1->x;
    first.y = m_pWall1->y;
    first.z = m_pWall1->z;
    second.x = m_pWall2->x;
    second.y = m_pWall2->y;
    second.z = m_pWall2->z;
    return true;
}
