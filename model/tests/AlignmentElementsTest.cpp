// Alignment elements: lines and their extensions, element lists built from
// figures and copied, the points a geometry stores; chains of named points.
#include "AlignmentTestSupport.h"
#include "CgPointsVL.h"
#include "ChainVL.h"
#include "FStream.h"
#include "LoadStr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AlignmentElements, LineExtendsAlongItsGradeAndSurvivesNoLength)
{
    AlignmentTestApp app;
    LineVL line;
    line.SetEndPoints(At(0, 0, 10), At(30, 40, 20));   // 50 long, rising 10
    EXPECT_DOUBLE_EQ(line.getLength(), 50);
    EXPECT_NEAR(line.getDir(), std::atan2(30.0, 40.0) * 180 / M_PI, 1e-12);
    const struct {
        double d, off, e, n, z;
    } cases[] = {
        {25, 0, 15, 20, 15},
        {-50, 0, -30, -40, 0},    // before the start, elevation extrapolated
        {100, 5, 60 + 4, 80 - 3, 30},
    };
    for (const auto& c : cases) {
        Pnt p;
        ASSERT_EQ(line.getPntAtDistanceOffset(p, c.d, c.off, 0), 1);
        EXPECT_NEAR(p.x, c.e, 1e-9) << c.d;
        EXPECT_NEAR(p.y, c.n, 1e-9) << c.d;
        EXPECT_NEAR(p.z, c.z, 1e-9) << c.d;
    }
    // A line of no plan length takes its start's elevation: no NaN.
    LineVL vertical;
    vertical.SetEndPoints(At(5, 5, 1), At(5, 5, 9));
    Pnt p;
    ASSERT_EQ(vertical.getPntAtDistanceOffset(p, 3, 0, 0), 1);
    EXPECT_DOUBLE_EQ(p.z, 1);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    double d = 0, off = 0;
    EXPECT_EQ(vertical.getDistanceOffsetAtPnt(&d, &off, 1, 1, 0), 0);
    // Without end points there is nothing to compute.
    LineVL empty;
    EXPECT_EQ(empty.getPntAtDistanceOffset(p, 1, 0, 0), 0);
    EXPECT_EQ(empty.getDistanceOffsetAtPnt(&d, &off, 1, 1, 0), 0);
}

TEST(AlignmentElements, LineEndsAndRays)
{
    AlignmentTestApp app;
    LineVL line;
    line.SetEndPoints(At(0, 0), At(0, 100));
    // ComputeEnd leaves the end alone while the length is unset.
    line.resetValue_Length();
    line.setDir(90);
    line.ComputeEnd();
    Pnt end;
    line.getEnd()->GetPnt(end, &line);
    EXPECT_DOUBLE_EQ(end.y, 100);
    line.setLength(10);
    line.ComputeEnd();
    line.getEnd()->GetPnt(end, &line);
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 0, 1e-9);

    LineVL seg;
    seg.SetEndPoints(At(0, 0), At(0, 100));
    Pnt h1, h2;
    EXPECT_EQ(seg.IntersectRay(At(-10, 50), 90, h1, h2), 1);
    EXPECT_EQ(seg.IntersectRay(At(-10, 100.00004), 90, h1, h2), 1);   // just past the end: within 0.0001
    EXPECT_EQ(seg.IntersectRay(At(-10, 100.01), 90, h1, h2), 0);
    EXPECT_EQ(seg.IntersectRay(At(-10, 50), 270, h1, h2), 0);          // pointing away

    // UpdateStart moves and turns the line, keeping its length.
    PointType anchor(100, 100, Pnt::kUnset);
    seg.UpdateStart(&anchor, 90, 1);
    seg.getEnd()->GetPnt(end, &seg);
    EXPECT_NEAR(end.x, 200, 1e-9);
    EXPECT_NEAR(end.y, 100, 1e-9);
}

TEST(AlignmentElements, BuildFromFigure)
{
    AlignmentTestApp app;
    auto sp = [](double e, double n, int kind) {
        SegmentPoint p;
        p.pnt = At(e, n);
        p.kind = kind;
        return p;
    };
    CoordGeomVL geom;
    // Straight, arc about a centre, straight, a spline run, a straight, and
    // an arc point with nothing after it.
    geom.BuildFromFigure({sp(0, 0, 0), sp(0, 100, 0), sp(100, 100, 1), sp(100, 200, 0), sp(150, 200, 0),
                          sp(160, 210, 6), sp(170, 200, 6), sp(180, 200, 0), sp(200, 200, 0), sp(210, 200, 3)});
    std::vector<int> kinds;
    for (CoordGeomType* e : geom.GeomList())
        kinds.push_back(e->GetKind());
    EXPECT_EQ(kinds, (std::vector<int>{19, 18, 19, 19, 19}));
    auto* arc = static_cast<CurveVL*>(geom.GeomList()[1]);
    EXPECT_NEAR(arc->getLength(), 50 * M_PI, 1e-9);   // the short way round: clockwise
    EXPECT_EQ(arc->getRot(), 1);
    Pnt s;
    geom.GeomList()[3]->getStart()->GetPnt(s, &geom);   // after the spline gap
    EXPECT_DOUBLE_EQ(s.x, 180);

    // Collinear points make no arc.
    CoordGeomVL straight;
    straight.AppendThreePointArc(At(0, 0), At(1, 1), At(2, 2));
    EXPECT_TRUE(straight.GeomList().empty());
    straight.AppendThreePointArc(At(-100, 0), At(0, 100), At(100, 0));
    ASSERT_EQ(straight.GeomList().size(), 1u);
    EXPECT_NEAR(straight.GeomList()[0]->getLength(), 100 * M_PI, 1e-9);

    // A copy holds elements of the same kinds and geometry.
    CoordGeomVL copy;
    copy.CopyFrom(geom);
    ASSERT_EQ(copy.GeomList().size(), geom.GeomList().size());
    EXPECT_NE(dynamic_cast<CurveVL*>(copy.GeomList()[1]), nullptr);
    EXPECT_NEAR(copy.GeomList()[1]->getLength(), 50 * M_PI, 1e-9);
    EXPECT_EQ(copy.GeomList()[1]->GetOwner(), &copy);

    // The points a geometry stores: no repeated joint, arcs flagged.
    const auto stored = geom.CollectStorePoints();
    ASSERT_EQ(stored.size(), 2u + 2u + 1u + 2u + 1u);
    EXPECT_EQ(stored[2].lineCommand, 2336);   // the arc's middle
    EXPECT_EQ(stored[3].lineCommand, 2332);
}

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        points = doc.AdoptPoints(new CgPointsVL(&doc));
        Add(L"1", 0, 0);
        Add(L"2", 0, 100);
        Add(L"3", 100, 100);
        Add(L"A", 100, 200)->setPointGeometry(2);   // on a curve
        Add(L"B", 200, 300);
    }
    CgPoint* Add(const CString& name, double e, double n)
    {
        return points->AddPoint(std::make_unique<CgPoint>(name, e, n, 0.0));
    }
    ChainVL* Chain(std::vector<CString> names)
    {
        chain = std::make_unique<ChainVL>(&doc);
        chain->Names() = std::move(names);
        return chain.get();
    }
    AlignmentTestApp app;
    LXDocVL doc;
    CgPointsVL* points = nullptr;
    std::unique_ptr<ChainVL> chain;
};

TEST_F(ChainTest, TwoPointsBehaveLikeALineWithoutExtension)
{
    ChainVL* c = Chain({L"1", L"2"});
    EXPECT_DOUBLE_EQ(c->getLength(), 100);
    Pnt p;
    ASSERT_EQ(c->getPntAtDistanceOffset(p, 40, 2, 0), 1);
    EXPECT_NEAR(p.x, 2, 1e-12);
    EXPECT_NEAR(p.y, 40, 1e-12);
    EXPECT_EQ(c->getPntAtDistanceOffset(p, 100.0009, 0, 0), 1);
    EXPECT_EQ(c->getPntAtDistanceOffset(p, 100.002, 0, 0), 0);
    double d, off;
    ASSERT_EQ(c->getDistanceOffsetAtPnt(&d, &off, -3, 60, 0), 1);
    EXPECT_NEAR(d, 60, 1e-12);
    EXPECT_NEAR(off, -3, 1e-12);
    EXPECT_EQ(c->getDistanceOffsetAtPnt(&d, &off, 0, 120, 0), 0);   // past the last point
    EXPECT_DOUBLE_EQ(c->GetStartDirection(), 0);
    EXPECT_EQ(c->AllPointsExist(), 1);
    ASSERT_NE(c->SetEndReference(), nullptr);
    EXPECT_EQ(c->getEnd()->getPntRef(), CString(L"2"));
}

TEST_F(ChainTest, MissingPointsAreJoinedOverAndALastCurvePointIsStraight)
{
    ChainVL* c = Chain({L"1", L"missing", L"2", L"3", L"A"});
    EXPECT_DOUBLE_EQ(c->getLength(), 300);   // 1-2-3 and a straight last span to A
    EXPECT_EQ(c->AllPointsExist(), 0);
    Pnt p;
    ASSERT_EQ(c->getPntAtDistanceOffset(p, 250, 0, 0), 1);
    EXPECT_NEAR(p.x, 100, 1e-12);
    EXPECT_NEAR(p.y, 150, 1e-12);
    double d, off;
    ASSERT_EQ(c->getDistanceOffsetAtPnt(&d, &off, 50, 97, 0), 1);
    EXPECT_NEAR(d, 150, 1e-12);
    EXPECT_NEAR(off, 3, 1e-12);
}

TEST_F(ChainTest, ACurvePointMakesAThreePointArc)
{
    // 3 -> A (on the curve) -> B: the circle through them.
    ChainVL* c = Chain({L"3", L"A", L"B"});
    Pnt centre;
    ASSERT_EQ(tsc3ptc_calc3PntCurve(0, At(100, 100), At(100, 200), At(200, 300), centre), 1);
    const double r = std::hypot(100 - centre.x, 100 - centre.y);
    StaCalc calc;
    const Pnt a = At(100, 100), m = At(100, 200), b = At(200, 300);
    stacalc_initWithPnts(calc, 2, 0, 0.0, &a, nullptr, &m, nullptr, &b);
    EXPECT_NEAR(c->getLength(), stacalc_getArclen(calc), 1e-9);
    Pnt p;
    ASSERT_EQ(c->getPntAtDistanceOffset(p, 10, 0, 0), 1);
    EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-9);
    double d, off;
    ASSERT_EQ(c->getDistanceOffsetAtPnt(&d, &off, p.x, p.y, 0), 1);
    EXPECT_NEAR(d, 10, 1e-9);
    EXPECT_NEAR(off, 0, 1e-9);
}

TEST_F(ChainTest, TextIsReadIntoNamesAndWrittenBack)
{
    ChainVL* c = Chain({});
    EXPECT_TRUE(c->OnText(L"  1   2\t3 \r\n"));
    EXPECT_EQ(c->Names(), (std::vector<CString>{L"1", L"2", L"3"}));
    FStream s;
    EXPECT_TRUE(c->WriteXml(s));
    EXPECT_EQ(s.str(), "<Chain>1 2 3</Chain>");

    // Names longer than 63 characters are read whole, not cut; an
    // over-long text is refused with a message and read not at all.
    const CString n64(std::wstring(64, L'y').c_str());
    Add(n64, 0, 0);
    ChainVL* d = Chain({});
    EXPECT_TRUE(d->OnText(CString(L"5 ") + n64));
    EXPECT_EQ(d->Names().back(), n64);
    EXPECT_NE(d->FindPoint(n64), nullptr);
    EXPECT_FALSE(d->OnText(CString(std::wstring(16384, L'7').c_str())));
    EXPECT_EQ(d->Names().size(), 2u);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(15113)));

    // A name with a blank could not read back as one name: not written.
    ChainVL* e = Chain({L"1", L"two words"});
    FStream t;
    EXPECT_FALSE(e->WriteXml(t));
    EXPECT_TRUE(t.str().empty());
}

} // namespace
