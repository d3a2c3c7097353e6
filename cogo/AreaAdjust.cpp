#include "AreaAdjust.h"

#include "Cogo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace area_adjust {

namespace {

// One segment of the walk: a straight (type 0), an arc about a centre (1)
// or an arc through a point (2), from record `from` to record `to`, with
// its middle record for arcs.
struct Element {
    int type = 0;
    int from = 0, mid = -1, to = 0;
    int major = 0;
};

// The segments in the order the area walk adds them, and the record the
// walk ends on (where the closing line starts).
std::vector<Element> Elements(const std::vector<structAreaRec>& records, int* closingFrom)
{
    std::vector<Element> out;
    int current = 0;
    for (int i = 1; i < static_cast<int>(records.size()); ++i) {
        const int before = records[static_cast<std::size_t>(i - 1)].kind;
        Element e;
        e.from = current;
        e.to = i;
        if (before == 0) {
            if (records[static_cast<std::size_t>(i)].kind != 0)
                continue;
        } else if (before == 1 || before == 2) {
            e.type = 1;
            e.mid = i - 1;
            e.major = before == 2 ? 1 : 0;
        } else {
            e.type = 2;
            e.mid = i - 1;
        }
        out.push_back(e);
        current = i;
    }
    *closingFrom = current;
    return out;
}

// Twice the signed area of the triangle origin-p-q (counter-clockwise
// positive), relative to the origin.
double Cross(const Pnt& p, const Pnt& q, double ox, double oy)
{
    return (p.x - ox) * (q.y - oy) - (q.x - ox) * (p.y - oy);
}

// Signed area term of one segment: its chord's shoelace term plus, for an
// arc, the region between the chord and the arc. False when a point lacks
// a plan position.
bool Term(const Element& e, const Pnt& from, const Pnt* mid, const Pnt& to, double ox, double oy, double* term)
{
    if (!from.IsDefined() || !to.IsDefined() || (mid && !mid->IsDefined()))
        return false;
    double value = 0.5 * Cross(from, to, ox, oy);
    if (e.type != 0) {
        CogoAreaAccumulator arc;
        arc.Init(from);
        if (e.type == 1)
            arc.AddArc(*mid, to, e.major);
        else
            arc.Add3ptArc(*mid, to);
        double region = 0.0;
        if (!arc.Close(nullptr, nullptr, &region, nullptr))
            return false;
        value += region;
    }
    *term = value;
    return true;
}

// The area with the first and the last record moved: the terms of the
// segments that touch neither end are summed once.
class Evaluator {
public:
    explicit Evaluator(const std::vector<structAreaRec>& records) : m_Records(records)
    {
        m_Last = static_cast<int>(records.size()) - 1;
        m_Elements = Elements(records, &m_ClosingFrom);
        m_Ox = records.front().point.x;
        m_Oy = records.front().point.y;
        for (const Element& e : m_Elements) {
            if (Touches(e)) {
                m_Moving.push_back(e);
                continue;
            }
            double term = 0.0;
            if (!Term(e, At(e.from), e.mid >= 0 ? &At(e.mid) : nullptr, At(e.to), m_Ox, m_Oy, &term))
                m_Ok = false;
            m_Fixed += term;
        }
    }
    bool Ok() const { return m_Ok && m_Last >= 1; }

    // Area (absolute) with the first record at a and the last at b; NaN when
    // a term cannot be computed.
    double Area(const Pnt& a, const Pnt& b) const
    {
        double sum = m_Fixed;
        auto at = [&](int i) -> const Pnt& { return i == 0 ? a : i == m_Last ? b : At(i); };
        for (const Element& e : m_Moving) {
            double term = 0.0;
            if (!Term(e, at(e.from), e.mid >= 0 ? &at(e.mid) : nullptr, at(e.to), m_Ox, m_Oy, &term))
                return std::numeric_limits<double>::quiet_NaN();
            sum += term;
        }
        sum += 0.5 * Cross(at(m_ClosingFrom), a, m_Ox, m_Oy);
        return std::fabs(sum);
    }

    const std::vector<Element>& GetElements() const { return m_Elements; }

private:
    const Pnt& At(int i) const { return m_Records[static_cast<std::size_t>(i)].point; }
    bool Touches(const Element& e) const
    {
        for (int i : {e.from, e.mid, e.to})
            if (i == 0 || i == m_Last)
                return true;
        return false;
    }

    const std::vector<structAreaRec>& m_Records;
    std::vector<Element> m_Elements;
    std::vector<Element> m_Moving;
    int m_Last = 0;
    int m_ClosingFrom = 0;
    double m_Ox = 0.0, m_Oy = 0.0;
    double m_Fixed = 0.0;
    bool m_Ok = true;
};

// An end moving along its segment: the station calculator set up from the
// segment's other end (station 0) towards the end's own record.
struct Mover {
    bool ok = false;
    StaCalc calc;
    double bound = kMaxStation;
};

Mover MakeMover(const std::vector<structAreaRec>& records, const Element& e, bool lastEnd)
{
    Mover m;
    const Pnt& start = records[static_cast<std::size_t>(lastEnd ? e.from : e.to)].point;
    const Pnt& end = records[static_cast<std::size_t>(lastEnd ? e.to : e.from)].point;
    const Pnt* middle = e.mid >= 0 ? &records[static_cast<std::size_t>(e.mid)].point : nullptr;
    m.ok = stacalc_initElement(m.calc, e.type, e.major, 0.0, &start, middle, &end) == 1;
    if (m.ok && e.type != 0)
        m.bound = stacalc_getTotallen(m.calc);
    return m;
}

bool Place(const Mover& m, double station, const Pnt& original, Pnt& out)
{
    out = original;
    return stacalc_xy(m.calc, station, 0.0, out) == 1;
}

struct SearchResult {
    double station = 0.0;
    double score = std::numeric_limits<double>::infinity();
    bool evaluated = false;
};

// The pattern search over a station: forward while the score is not worse
// (strict: only while it is better), back two steps and on with the next
// smaller step when it got worse, until it gets worse at the smallest
// step. A station beyond the bound counts as worse; 1,000 equal scores at
// one step size end the search.
template <typename ScoreAt>
SearchResult PatternSearch(double bound, bool strict, ScoreAt scoreAt)
{
    static constexpr double kSteps[] = {100.0, 10.0, 1.0, 0.1, 0.01, 0.001, 0.0001};
    constexpr int kLastStep = 6;
    SearchResult best;
    int step = 0;
    double station = 0.0;
    bool first = true;
    int equal = 0;
    for (;;) {
        bool improved = false;
        if (station <= bound) {
            const double score = scoreAt(station);
            if (!std::isnan(score)) {
                const bool same = !first && score == best.score;
                if (first || (strict ? score < best.score : score <= best.score)) {
                    equal = same ? equal + 1 : 0;
                    best.station = station;
                    best.score = score;
                    best.evaluated = true;
                    first = false;
                    improved = true;
                }
            }
        }
        if (improved) {
            if (equal >= kMaxEqualScores)
                break;
            station += kSteps[step];
            continue;
        }
        if (step == kLastStep)
            break;
        station = std::max(0.0, station - 2.0 * kSteps[step]);
        ++step;
        first = true;
        equal = 0;
    }
    return best;
}

bool Usable(const std::vector<structAreaRec>& records)
{
    return records.size() >= 2;
}

} // namespace

int ComputeArea(const std::vector<structAreaRec>& records, double* area, double* perimeter)
{
    if (records.size() < 2) {
        if (area)
            *area = 0.0;
        if (perimeter)
            *perimeter = 0.0;
        return 0;
    }
    // One pass on a local accumulator; the roots of the perimeter only when
    // it is asked for.
    CogoAreaAccumulator sum;
    sum.Init(records.front().point, perimeter ? 1 : 0);
    const auto pointOf = [](const structAreaRec& r) -> const Pnt& { return r.point; };
    const std::size_t count = records.size();
    for (std::size_t i = 1; i < count; ++i) {
        const structAreaRec& before = records[i - 1];
        const structAreaRec& record = records[i];
        if (before.kind == 0) {
            if (record.kind != 0)
                continue;
            // A run of vertices: straights in one loop.
            std::size_t end = i + 1;
            while (end < count && records[end].kind == 0)
                ++end;
            sum.AddLines(records.begin() + static_cast<std::ptrdiff_t>(i),
                         records.begin() + static_cast<std::ptrdiff_t>(end), pointOf);
            i = end - 1;
        } else if (before.kind == 1 || before.kind == 2) {
            sum.AddArc(before.point, record.point, before.kind == 2 ? 1 : 0);
        } else {
            sum.Add3ptArc(before.point, record.point);
        }
    }
    sum.AddLine(records.front().point);
    double a = 0.0, p = 0.0;
    const int ok = sum.Close(&a, perimeter ? &p : nullptr, nullptr, nullptr);
    if (area)
        *area = ok ? a : 0.0;
    if (perimeter)
        *perimeter = ok ? p : 0.0;
    return ok;
}

Result SolveHinged(const std::vector<structAreaRec>& records, double target, int fixedEnd)
{
    Result result;
    if (!Usable(records))
        return result;
    Evaluator evaluator(records);
    const auto& elements = evaluator.GetElements();
    if (!evaluator.Ok() || elements.empty())
        return result;
    const bool moveLast = fixedEnd == 0;
    const Element& segment = moveLast ? elements.back() : elements.front();
    const int last = static_cast<int>(records.size()) - 1;
    if ((moveLast && segment.to != last) || (!moveLast && segment.from != 0))
        return result;
    const Mover mover = MakeMover(records, segment, moveLast);
    if (!mover.ok)
        return result;
    const Pnt& a0 = records.front().point;
    const Pnt& b0 = records.back().point;
    const Pnt& moving = moveLast ? b0 : a0;
    Pnt at;
    const SearchResult best = PatternSearch(mover.bound, false, [&](double station) {
        ++result.evaluations;
        if (!Place(mover, station, moving, at))
            return std::numeric_limits<double>::quiet_NaN();
        const double area = moveLast ? evaluator.Area(a0, at) : evaluator.Area(at, b0);
        return std::fabs(target - area);
    });
    result.score = best.score;
    if (!best.evaluated || best.score > kAreaTolerance)
        return result;
    result.first.InitPnt();
    Pnt placed;
    Place(mover, best.station, moving, placed);
    result.first.x = placed.x;
    result.first.y = placed.y;
    result.first.z = placed.z;
    result.second = moveLast ? a0 : b0;
    result.valid = 1;
    return result;
}

Result SolveDirection(const std::vector<structAreaRec>& records, double target, double direction)
{
    Result result;
    if (!Usable(records))
        return result;
    Evaluator evaluator(records);
    const auto& elements = evaluator.GetElements();
    const int last = static_cast<int>(records.size()) - 1;
    if (!evaluator.Ok() || elements.empty() || elements.front().from != 0 || elements.back().to != last)
        return result;
    const Mover moverA = MakeMover(records, elements.front(), false);
    const Mover moverB = MakeMover(records, elements.back(), true);
    if (!moverA.ok || !moverB.ok)
        return result;
    const Pnt& a0 = records.front().point;
    const Pnt& b0 = records.back().point;
    Pnt a, b;
    // B for a position of A: the inner search holds the closing line to the
    // direction; false when it found no station.
    auto solveB = [&](double* innerScore) {
        const SearchResult inner = PatternSearch(moverB.bound, true, [&](double stationB) {
            ++result.evaluations;
            if (!Place(moverB, stationB, b0, b))
                return std::numeric_limits<double>::quiet_NaN();
            return std::min(std::fabs(difazm(direction, azm(a, b))), std::fabs(difazm(direction, azm(b, a))));
        });
        *innerScore = inner.score;
        return inner.evaluated && Place(moverB, inner.station, b0, b);
    };
    const SearchResult outer = PatternSearch(moverA.bound, false, [&](double stationA) {
        double innerScore = 0.0;
        if (!Place(moverA, stationA, a0, a) || !solveB(&innerScore))
            return std::numeric_limits<double>::quiet_NaN();
        return std::fabs(target - evaluator.Area(a, b));
    });
    result.score = outer.score;
    if (!outer.evaluated || outer.score > kAreaTolerance)
        return result;
    // A at its best station and B found again for it.
    double innerScore = 0.0;
    if (!Place(moverA, outer.station, a0, a) || !solveB(&innerScore) || innerScore > kDirectionTolerance)
        return result;
    const Pnt placed = a, bestB = b;
    result.first.InitPnt();
    result.first.x = placed.x;
    result.first.y = placed.y;
    result.first.z = placed.z;
    result.second.InitPnt();
    result.second.x = bestB.x;
    result.second.y = bestB.y;
    result.second.z = bestB.z;
    result.valid = 1;
    return result;
}

} // namespace area_adjust
