/*
 * Measures along a design line that is stored as a list of point names. Each query walks the
 * names, has FindPoint look them up in the document, and joins the points into straight or arc
 * spans through the stacalc functions. The two location queries keep a running distance T to the
 * start of the current span and work in opposite directions: distance and offset to position, and
 * back. No point pointers are kept between calls, so a moved point counts at the next query.
 */
#include "ChainVL.h"

#include "CgPoint.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "ModelBase.h"
#include "Prompt.h"

#include <cmath>

namespace {
enum : UINT { IDS_CHAIN_TEXT_TITLE = 15113, IDS_CHAIN_TEXT_TOO_LONG = 15114 };

Pnt ToPnt(const CgPoint* p)
{
    return Pnt(nullptr, p->getEasting(), p->getNorthing(), p->getElevation());
}

bool Usable(const CgPoint* p)
{
    return p && p->getEasting() != CgPoint::kUnset && p->getNorthing() != CgPoint::kUnset;
}

void ShowTextRefused()
{
    CPrompt prompt(CLoadStr(IDS_CHAIN_TEXT_TITLE), nullptr, 4, 0);
    prompt.ShowSingleButton(CLoadStr(IDS_CHAIN_TEXT_TOO_LONG), CString(), nullptr, 594, 628);
}
} // namespace

ChainVL::ChainVL(Object* owner) : Chain(owner) {}

ChainVL::ChainVL(const ChainVL& other) : Chain(other.GetOwner())
{
    Chain::operator=(other);
}

ChainVL& ChainVL::operator=(const ChainVL& other)
{
    Chain::operator=(other);
    return *this;
}

// A name whose point lacks an easting or northing gives null too, so the walks treat it like a
// missing point. The elevation is not required; the height code tests for that itself.
CgPoint* ChainVL::FindPoint(const CString& name)
{
    LXDoc* doc = GetLXDocParent();
    CgPoint* p = doc ? doc->FindCgPoint(name) : nullptr;
    return Usable(p) ? p : nullptr;
}

int ChainVL::PointGeometryOf(const CgPoint* point)
{
    return point ? point->getPointGeometry() : 1;
}

double ChainVL::getLength()
{
    ScaleOneScope scale(0);
    const int n = GetNameCount();
    if (n == 0)
        return 0.0;
    CgPoint* start = FindPoint(m_Names[0]);
    if (!start)
        return 0.0;
    double sum = 0.0;
    int j = 1;   // the name after the span start; missing points are passed over
    while (j < n) {
        CgPoint* next = FindPoint(m_Names[j]);
        if (!next) {
            ++j;
            continue;
        }
        // A point on a curve opens an arc to the name after it; as the last
        // name it closes a straight span, as it does when finding points.
        if (PointGeometryOf(next) == 2 && j + 1 < n) {
            CgPoint* end = FindPoint(m_Names[j + 1]);
            if (!end)
                break;
            StaCalc calc;
            const Pnt a = ToPnt(start), m = ToPnt(next), e = ToPnt(end);
            if (stacalc_initWithPnts(calc, 2, 0, 0.0, &a, nullptr, &m, nullptr, &e))
                sum += stacalc_getArclen(calc);
            else
                sum += dist(a, m, 1) + dist(m, e, 1);
            start = end;
            // Middle and end are both used up. With names A, B, C, D and B on a curve, the arc
            // A-B-C is added at j = 1, then j = 3 adds the straight span C-D.
            j += 2;
        } else {
            sum += dist(ToPnt(start), ToPnt(next), 1);
            start = next;
            ++j;
        }
    }
    return sum;
}

// Walks the spans until one contains d. With straight spans of 10 and 20, d = 15 fails the first
// test (15 < 10.001), T becomes 10, and the point lies 5 into the second span. A negative d is
// caught by the first span measured. On 0, out is as it was.
int ChainVL::getPntAtDistanceOffset(Pnt& out, double d, double offset, int keepScale)
{
    ScaleOneScope scale(keepScale);
    const int n = GetNameCount();
    CgPoint* prev = nullptr;
    double T = 0.0;
    for (int k = 0; k < n; ++k) {
        CgPoint* c = FindPoint(m_Names[k]);
        if (!c)
            continue;
        if (!prev) {
            prev = c;
            continue;
        }
        // k is 0-based; the span's end is at 1-based position k + 1.
        const bool arc = (k + 1 < n) && (PointGeometryOf(prev) == 2 || PointGeometryOf(c) == 2);
        if (!arc) {
            const double L = prev->Distance(c, 0);
            // The extra 0.001 lets a distance equal to the chain's full length still land in the
            // last span after rounding.
            if (d < T + L + 0.001) {
                Pnt p1 = ToPnt(prev), p2 = ToPnt(c), plan;
                if (!stacalc_lineXYZ(d - T, offset, p1, p2, plan))
                    return 0;
                out.x = plan.x;
                out.y = plan.y;
                // The height runs linearly along the span: from 100 to 104 over L = 20, a point 5
                // in gets 101. If either end has no elevation, or the span has no length to divide
                // by, the start's value is used, which may itself be unset.
                out.z = (p1.z != Pnt::kUnset && p2.z != Pnt::kUnset && L > 0) ? p1.z + (p2.z - p1.z) * (d - T) / L
                                                                               : p1.z;
                return 1;
            }
            T += L;
            prev = c;
            continue;
        }
        ++k;   // the arc's end name is consumed
        CgPoint* e = FindPoint(m_Names[k]);
        if (!e) {
            prev = c;
            continue;
        }
        StaCalc calc;
        const Pnt a = ToPnt(prev), m = ToPnt(c), b = ToPnt(e);
        if (!stacalc_initWithPnts(calc, 2, 0, 0.0, &a, nullptr, &m, nullptr, &b)) {
            prev = e;
            continue;
        }
        const double L = stacalc_getArclen(calc);
        if (d < T + L + 0.001) {
            Pnt p;
            stacalc_xy(calc, d - T, offset, p);
            out.x = p.x;
            out.y = p.y;
            out.z = (a.z != Pnt::kUnset && b.z != Pnt::kUnset && L > 0) ? a.z + (b.z - a.z) * (d - T) / L : a.z;
            return 1;
        }
        T += L;
        prev = e;
    }
    return 0;
}

// Projects the position span by span and keeps the result with the smallest offset by size,
// whatever its sign: of -3 and 2, the 2 wins. An equal offset further on does not replace the
// earlier one. The outputs are written only on success, and either pointer may be null.
int ChainVL::getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing, int keepScale)
{
    ScaleOneScope scale(keepScale);
    const int n = GetNameCount();
    CgPoint* prev = nullptr;
    double T = 0.0;
    bool haveBest = false;
    double bestD = 0, bestO = 0;
    Pnt q;
    q.x = easting;
    q.y = northing;
    for (int k = 0; k < n; ++k) {
        CgPoint* c = FindPoint(m_Names[k]);
        if (!c)
            continue;
        if (!prev) {
            prev = c;
            continue;
        }
        const bool arc = (k + 1 < n) && (PointGeometryOf(prev) == 2 || PointGeometryOf(c) == 2);
        if (!arc) {
            StaCalc calc;
            const Pnt a = ToPnt(prev), b = ToPnt(c);
            if (stacalc_initWithPnts(calc, 0, 0, 0.0, &a, nullptr, nullptr, nullptr, &b)) {
                CgPoint* before = k >= 2 ? FindPoint(m_Names[k - 2]) : nullptr;
                CgPoint* after = k + 1 < n ? FindPoint(m_Names[k + 1]) : nullptr;
                Pnt pb, pa;
                if (before)
                    pb = ToPnt(before);
                if (after)
                    pa = ToPnt(after);
                stacalc_initPrevNext(calc, before ? &pb : nullptr, after ? &pa : nullptr);
                double d = 0, o = 0;
                if (stacalc_staoff(calc, q, &d, &o) == 1 && (!haveBest || std::fabs(o) < std::fabs(bestO))) {
                    haveBest = true;
                    bestD = T + d;
                    bestO = o;
                }
            }
            T += dist(a, b, 1);
            prev = c;
            continue;
        }
        ++k;
        CgPoint* e = FindPoint(m_Names[k]);
        if (!e) {
            prev = c;
            continue;
        }
        StaCalc calc;
        const Pnt a = ToPnt(prev), m = ToPnt(c), b = ToPnt(e);
        if (stacalc_initWithPnts(calc, 2, 0, 0.0, &a, nullptr, &m, nullptr, &b)) {
            double d = 0, o = 0;
            if (stacalc_staoff(calc, q, &d, &o) && (!haveBest || std::fabs(o) < std::fabs(bestO))) {
                haveBest = true;
                bestD = T + d;
                bestO = o;
            }
            T += stacalc_getArclen(calc);
        }
        prev = e;
    }
    if (!haveBest)
        return 0;
    if (distance)
        *distance = bestD;
    if (offset)
        *offset = bestO;
    return 1;
}

// Azimuth of the straight line between the first two names, also where the second lies on a curve.
// A missing point gives 0.0, the same value as a true azimuth of zero.
double ChainVL::GetStartDirection()
{
    if (GetNameCount() < 2)
        return 0.0;
    CgPoint* a = FindPoint(m_Names[0]);
    CgPoint* b = FindPoint(m_Names[1]);
    return a && b ? azm(ToPnt(a), ToPnt(b)) : 0.0;
}

double ChainVL::GetEndDirection()
{
    const int n = GetNameCount();
    if (n < 2)
        return 0.0;
    CgPoint* a = FindPoint(m_Names[n - 2]);
    CgPoint* b = FindPoint(m_Names[n - 1]);
    return a && b ? azm(ToPnt(a), ToPnt(b)) : 0.0;
}

// The reference is made only when the document has the chain's last point, and an existing one is
// reused. The chain keeps ownership of the returned object.
PointType* ChainVL::SetEndReference()
{
    if (m_Names.empty())
        return nullptr;
    LXDoc* doc = GetLXDocParent();
    if (!doc || !doc->FindCgPoint(m_Names.back()))
        return nullptr;
    if (!m_End)
        m_End.reset(new PointType);
    m_End->setPntRef(m_Names.back());
    return m_End.get();
}

// An empty chain gives 0. Existence alone counts here: a point without coordinates passes, though
// FindPoint would not return it.
int ChainVL::AllPointsExist()
{
    if (m_Names.empty())
        return 0;
    LXDoc* doc = GetLXDocParent();
    if (!doc)
        return 0;
    for (const CString& name : m_Names)
        if (!doc->FindCgPoint(name))
            return 0;
    return 1;
}

// The names are collected before the chain changes, so a refused text leaves it as it was.
// Accepted names are appended to those already there.
bool ChainVL::OnText(const CString& text)
{
    std::vector<CString> names;
    bool refused = text.GetLength() >= kMaxTextLength;
    if (!refused) {
        const std::wstring s(text.GetString());
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == L' ' || s[i] == L'\t' || s[i] == L'\r' || s[i] == L'\n'))
                ++i;
            // The text "7  12 " gives 7 and 12; after the trailing blank j equals i, so no empty
            // name is added.
            std::size_t j = i;
            while (j < s.size() && !(s[j] == L' ' || s[j] == L'\t' || s[j] == L'\r' || s[j] == L'\n'))
                ++j;
            if (j > i)
                names.emplace_back(s.substr(i, j - i).c_str());
            i = j;
        }
    }
    if (refused) {
        ShowTextRefused();
        return false;
    }
    if (loadCache())
        setCache();
    for (CString& n : names)
        m_Names.push_back(n);
    if (HasState(STATE_SHOWN) && !HasState(STATE_DRAWN))
        OrState(STATE_DRAWN);
    return true;
}

// The text is UTF-8 and need not end in a null, as length bounds it. A negative length must be
// stopped before the cast, which would turn it into a huge size.
void ChainVL::InputCallback(const char* text, int length)
{
    if (!text || length < 0)
        return;
    OnText(CString(vl::enc::FromUtf8(std::string(text, static_cast<std::size_t>(length))).c_str()));
}
