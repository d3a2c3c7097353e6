// The station and offset of a point found through the elements' index
// against the walk over every element, on a road of lines, curves and
// spirals that turns through every direction and passes near itself; and
// the index made again after the elements are edited.
#include "AlignmentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

struct PlanAnswer {
    int ok = 0;
    double station = 0, offset = 0;
};

// Every element tried in road order: the nearest foot wins, the first of
// equal ones stays; with a reference station a nearer foot whose station is
// farther from the reference (beyond 0.000001) does not replace the one kept.
PlanAnswer PlanWalkOverEveryElement(AlignmentVL& a, const Pnt& p, int withinOnly, const double* reference)
{
    PlanAnswer best;
    const auto& list = a.GetGeometry()->GeomList();
    const int count = static_cast<int>(list.size());
    double s = 0.0;
    int i = 0;
    for (CoordGeomType* e : list) {
        const double L = e->getLength();
        double dist = 0, off = 0;
        if (e->getDistanceOffsetAtPnt(&dist, &off, p.x, p.y, 0) == 1) {
            bool candidate = 0 <= dist && dist <= L;
            if (!candidate && !withinOnly && e->GetKind() == 19)
                candidate = (i == 0 && dist <= L) || (i == count - 1 && dist >= 0);
            if (candidate) {
                const double t = a.DistanceToStation(s + dist);
                bool replace = !best.ok;
                if (best.ok && std::fabs(off) < std::fabs(best.offset))
                    replace = !reference ||
                              std::fabs(*reference - t) - std::fabs(*reference - best.station) < 0.000001;
                if (replace)
                    best = {1, t, off};
            }
        }
        s += L;
        ++i;
    }
    return best;
}

PlanAnswer PlanIndexed(AlignmentVL& a, const Pnt& p, int withinOnly, const double* reference)
{
    PlanAnswer r;
    r.ok = a.StationOffsetOfPoint(&r.station, &r.offset, p, withinOnly, reference, 0);
    return r;
}

// Chains elements on from the end of the last one.
class PlanRoad {
public:
    PlanRoad(AlignmentVL& a, double startStation, Pnt start, double dir) : m_B(a, startStation), m_At(start), m_Dir(dir)
    {
    }
    void Line(double length)
    {
        Pnt end;
        dcalc_trav(m_At, m_Dir, length, end, 1);
        Advance(m_B.Line(m_At, end));
    }
    void Curve(double r, double angle, int rot) { Advance(m_B.Curve(m_At, m_Dir, r, angle, rot)); }
    void Spiral(double r0, double r1, double length, int rot) { Advance(m_B.Spiral(m_At, m_Dir, r0, r1, length, rot)); }
    CoordGeomVL* Geometry() { return m_B.Geometry(); }

private:
    void Advance(CoordGeomType* e, double endDir)
    {
        e->getPntAtDistanceOffset(m_At, e->getLength(), 0, 0);
        m_At.z = Pnt::kUnset;
        m_Dir = endDir;
    }
    void Advance(LineVL* e) { Advance(e, e->getDir()); }
    void Advance(CurveVL* e) { Advance(e, e->getDirEnd()); }
    void Advance(SpiralVL* e) { Advance(e, e->getDirEnd()); }
    AlignmentBuilder m_B;
    Pnt m_At;
    double m_Dir;
};

// North-east from (1000, 2000): a spiralled right-hand curve through every
// direction (a full loop and more, so that the road crosses itself), a
// left-hand curve, then a hairpin whose two straights lie 20 m apart.
class PlanIndexRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlanRoad r(road, 500.0, At(1000, 2000), 45.0);
        r.Line(80);
        r.Spiral(0, 60, 40, 1);
        r.Curve(60, 300, 1);
        r.Spiral(60, 0, 40, 1);
        r.Line(50);
        r.Spiral(0, 90, 30, 2);
        r.Curve(90, 70, 2);
        r.Spiral(90, 0, 30, 2);
        r.Line(60);
        r.Curve(10, 180, 1);
        r.Line(60);
        r.Curve(150, 40, 2);
        r.Line(70);
    }

    // Points on a grid over the road and well beyond it, each element's
    // joins (exactly and a little either side, both sides of the road).
    std::vector<Pnt> Positions()
    {
        std::vector<Pnt> points;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (CoordGeomType* e : road.GetGeometry()->GeomList()) {
            for (double share : {0.0, 0.5, 1.0}) {
                Pnt p;
                e->getPntAtDistanceOffset(p, share * e->getLength(), 0, 0);
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
                for (double off : {0.0, 3.0, -3.0, 25.0, -25.0})
                    for (double along : {-1e-7, 0.0, 1e-7, 0.4}) {
                        Pnt q;
                        e->getPntAtDistanceOffset(q, share * e->getLength() + along, off, 0);
                        points.push_back(At(q.x, q.y));
                    }
            }
        }
        for (double x = x0 - 150; x <= x1 + 150; x += 7.3)
            for (double y = y0 - 150; y <= y1 + 150; y += 7.3)
                points.push_back(At(x, y));
        return points;
    }

    AlignmentTestApp app;
    AlignmentVL road;
};

void ExpectSameAsWalk(AlignmentVL& a, const std::vector<Pnt>& points, const std::vector<double>& references)
{
    int answered = 0;
    for (const Pnt& p : points)
        for (int within : {0, 1}) {
            std::vector<std::optional<double>> refs = {std::nullopt};
            for (double r : references)
                refs.push_back(r);
            for (const auto& ref : refs) {
                const double* reference = ref ? &*ref : nullptr;
                const PlanAnswer want = PlanWalkOverEveryElement(a, p, within, reference);
                const PlanAnswer got = PlanIndexed(a, p, within, reference);
                ASSERT_EQ(got.ok, want.ok) << p.x << " " << p.y << " within " << within << " ref " << (ref ? *ref : -1);
                if (!want.ok)
                    continue;
                ++answered;
                // The same answer to the last bit, not merely a near one.
                ASSERT_EQ(got.station, want.station) << p.x << " " << p.y << " within " << within;
                ASSERT_EQ(got.offset, want.offset) << p.x << " " << p.y << " within " << within;
            }
        }
    EXPECT_GT(answered, 1000);
}

TEST_F(PlanIndexRoad, TheIndexAnswersAsTheWalkOverEveryElement)
{
    const double end = 500.0 + road.GetLength();
    ExpectSameAsWalk(road, Positions(), {500.0, 620.0, 700.0, 0.5 * (500.0 + end), end - 100.0, end + 50.0});
}

TEST_F(PlanIndexRoad, BeforeTheStartAndBeyondTheEndTheEndLinesExtend)
{
    const auto& list = road.GetGeometry()->GeomList();
    Pnt before, beyond;
    list.front()->getPntAtDistanceOffset(before, -40, -2, 0);
    list.back()->getPntAtDistanceOffset(beyond, list.back()->getLength() + 30, 4, 0);
    PlanAnswer r = PlanIndexed(road, before, 0, nullptr);
    ASSERT_EQ(r.ok, 1);
    EXPECT_NEAR(r.station, 460.0, 1e-9);
    EXPECT_NEAR(r.offset, -2.0, 1e-9);
    r = PlanIndexed(road, beyond, 0, nullptr);
    ASSERT_EQ(r.ok, 1);
    EXPECT_NEAR(r.station, 500.0 + road.GetLength() + 30, 1e-9);
    EXPECT_NEAR(r.offset, 4.0, 1e-9);
    // Kept within the elements, the points go to another element (a curve's
    // wedge reaches them), as with the walk.
    for (const Pnt& p : {before, beyond}) {
        const PlanAnswer within = PlanIndexed(road, p, 1, nullptr);
        const PlanAnswer walk = PlanWalkOverEveryElement(road, p, 1, nullptr);
        ASSERT_EQ(within.ok, walk.ok);
        EXPECT_EQ(within.station, walk.station);
        EXPECT_GT(std::fabs(within.offset), 4.0);
    }
}

// Halfway between a hairpin's straights both are exactly 10 m away: the
// first in road order is kept, as the walk keeps it, also when the reference
// station is the second's.
TEST(AlignmentPlanIndex, EqualFeetKeepTheFirstInRoadOrder)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a, 1000);
    b.Line(At(0, 0), At(0, 100));
    b.Curve(At(0, 100), 0.0, 10.0, 180.0, 1);
    b.Line(At(20, 100), At(20, 0));
    const double second = 1100 + 10 * M_PI + 50;
    for (const double* reference : {static_cast<const double*>(nullptr), &second}) {
        const PlanAnswer r = PlanIndexed(a, At(10, 50), 1, reference);
        ASSERT_EQ(r.ok, 1);
        EXPECT_EQ(r.station, 1050.0);
        EXPECT_EQ(r.offset, 10.0);
        const PlanAnswer w = PlanWalkOverEveryElement(a, At(10, 50), 1, reference);
        EXPECT_EQ(r.station, w.station);
    }
}

// Every kind of edit reaches the index: a point moved, an attribute set, an
// element added, an element removed, the whole road moved.
TEST_F(PlanIndexRoad, TheIndexFollowsEditsOfTheElements)
{
    auto& list = road.GetGeometry()->GeomList();
    auto* last = static_cast<LineVL*>(list.back());
    Pnt probe;
    last->getPntAtDistanceOffset(probe, last->getLength() + 40, 5, 0);
    const std::vector<Pnt> near = {probe, At(probe.x + 30, probe.y - 20), At(probe.x - 200, probe.y + 120)};
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        for (const Pnt& p : near)
            for (int within : {0, 1}) {
                const PlanAnswer want = PlanWalkOverEveryElement(road, p, within, nullptr);
                const PlanAnswer got = PlanIndexed(road, p, within, nullptr);
                ASSERT_EQ(got.ok, want.ok);
                if (want.ok) {
                    EXPECT_EQ(got.station, want.station);
                    EXPECT_EQ(got.offset, want.offset);
                }
            }
    };
    check("before");
    const double oldEnd = 500.0 + road.GetLength();
    const PlanAnswer before = PlanIndexed(road, probe, 1, nullptr);
    EXPECT_FALSE(before.ok && std::fabs(before.offset - 5.0) < 1e-6);   // past the end of the elements

    // The last line's end point moved on by 60 m: now it holds the foot.
    Pnt end;
    last->getPntAtDistanceOffset(end, last->getLength() + 60, 0, 0);
    last->getEnd()->setEasting(end.x);
    last->getEnd()->setNorthing(end.y);
    last->resetValue_Length();
    check("end point moved");
    const PlanAnswer after = PlanIndexed(road, probe, 1, nullptr);
    ASSERT_EQ(after.ok, 1);
    EXPECT_NEAR(after.station, oldEnd + 40, 1e-6);
    EXPECT_NEAR(after.offset, 5.0, 1e-6);

    // A curve's radius changed (its geometry is derived again).
    auto* loop = static_cast<CurveVL*>(list[2]);
    loop->setDirStartAttr(loop->getDirStart());
    loop->setLength(loop->getLength());
    loop->setCenter(nullptr);
    loop->setEnd(nullptr);
    loop->setRadius(70.0);
    check("curve radius");

    // An element appended, then removed and destroyed.
    auto* extra = new LineVL(road.GetGeometry());
    extra->SetEndPoints(At(probe.x - 300, probe.y + 100), At(probe.x - 100, probe.y + 120));
    list.push_back(extra);
    check("element added");
    list.pop_back();
    delete extra;
    check("element removed");

    // The whole road moved by a new start.
    ASSERT_EQ(road.Relocate(500.0, 1100.0, 1900.0), 1);
    check("road relocated");
    const PlanAnswer moved = PlanIndexed(road, At(1100.0, 1900.0), 1, nullptr);
    ASSERT_EQ(moved.ok, 1);
    EXPECT_NEAR(moved.station, 500.0, 1e-6);
    EXPECT_NEAR(moved.offset, 0.0, 1e-6);
}

} // namespace
