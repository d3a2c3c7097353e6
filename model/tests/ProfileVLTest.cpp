// Vertical profiles: elevations along PVIs and vertical curves, the
// characteristic points, overlapping curves and the LandXML form.
#include "AlignmentTestSupport.h"
#include "FStream.h"
#include "ProfileVL.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An alignment 3000 long from station 0 with one vertical alignment.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AlignmentBuilder b(road, 0);
        b.Line(At(0, 0), At(0, 3000));
        auto* profile = new Profile(road.GetProfiles());
        road.GetProfiles()->GetMap().SetAt(L"Design", profile);
        vertical = new ProfAlignVL(profile->ProfAlign());
        vertical->setName(L"FG");
        profile->ProfAlign()->GetMap().SetAt(L"FG", vertical);
    }
    template <class T = PVI>
    T* Add(double station, double elevation)
    {
        auto* e = new T(vertical);
        e->setStation(station);
        e->setElevation(elevation);
        vertical->PVIElements().push_back(e);
        return e;
    }
    double Z(double x)
    {
        double z = -1;
        EXPECT_TRUE(vertical->ElevationAtStation(x, &z)) << x;
        return z;
    }
    AlignmentTestApp app;
    AlignmentVL road;
    ProfAlignVL* vertical = nullptr;
};

TEST_F(ProfileTest, SymmetricParabola)
{
    // Grades +0.02 and -0.01 about a PVI at 1000, elevation 50, curve 200.
    Add(0, 30);
    Add<ParaCurve>(1000, 50)->setLength(200);
    Add(2000, 40);
    EXPECT_NEAR(Z(900), 48.0, 1e-9);
    EXPECT_NEAR(Z(1000), 49.25, 1e-9);
    EXPECT_NEAR(Z(1100), 49.0, 1e-9);
    EXPECT_NEAR(Z(500), 40.0, 1e-9);
    EXPECT_NEAR(Z(1500), 45.0, 1e-9);
    // The turning point (the crest) and the extents.
    ASSERT_TRUE(vertical->ResetVertexIterator());
    double s, z;
    int high;
    ASSERT_TRUE(vertical->NextVertex(&s, &z, &high));   // the first PVI
    EXPECT_EQ(high, 0);
    ASSERT_TRUE(vertical->NextVertex(&s, &z, &high));
    EXPECT_EQ(high, 1);
    EXPECT_NEAR(s, 900 + 0.02 / (0.03 / 200), 1e-9);
    EXPECT_NEAR(z, Z(s), 1e-9);
    ASSERT_TRUE(vertical->NextVertex(&s, &z, &high));
    EXPECT_FALSE(vertical->NextVertex(&s, &z, &high));
    vertical->ComputeExtents();
    EXPECT_DOUBLE_EQ(vertical->m_MinElev, 30);
    EXPECT_DOUBLE_EQ(vertical->m_MaxSta, 2000);
    // The 3D point.
    Pnt p;
    ASSERT_TRUE(vertical->PointAtDistance(p, 1000));
    EXPECT_DOUBLE_EQ(p.y, 1000);
    EXPECT_NEAR(p.z, 49.25, 1e-9);
    EXPECT_FALSE(vertical->PointAtDistance(p, 3000.5));
}

TEST_F(ProfileTest, IntervalsEndsAndTheAreaBeforeTheFirstPvi)
{
    Add(100, 0);
    Add(200, 10);
    // Two PVIs: one grade, extended both ways.
    EXPECT_NEAR(Z(50), -5, 1e-9);
    EXPECT_NEAR(Z(400), 30, 1e-9);
    Add(300, 0);
    // 0.005 past the PVI at 200 still belongs to the interval ending there.
    EXPECT_NEAR(Z(200.005), 10 + 0.005 * 0.1, 1e-9);
    EXPECT_NEAR(Z(200.02), 10 - 0.02 * 0.1, 1e-9);
    // Past the last PVI the last grade goes on; before the first there is
    // no elevation with three PVIs.
    EXPECT_NEAR(Z(350), -5, 1e-9);
    double z = 123;
    EXPECT_FALSE(vertical->ElevationAtStation(50, &z));
    EXPECT_EQ(z, 123);
    EXPECT_NEAR(Z(99.995), 0, 1e-3);   // within 0.01 of the first PVI
}

TEST_F(ProfileTest, ACurveOnTheLastPviCannotBeEvaluated)
{
    Add(0, 0);
    Add<ParaCurve>(100, 10)->setLength(40);
    double z;
    EXPECT_FALSE(vertical->ElevationAtStation(90, &z));
    EXPECT_TRUE(vertical->ElevationAtStation(50, &z));
    EXPECT_NEAR(z, 5, 1e-9);
    // Fewer than two PVIs give nothing; a zero-length curve fails.
    ProfAlignVL lone;
    EXPECT_FALSE(lone.ElevationAtStation(0, &z));
    Add(200, 0);
    static_cast<ParaCurve*>(vertical->PVIElements()[1])->setLength(0);
    EXPECT_TRUE(vertical->ElevationAtStation(99, &z));   // no curve: the grade
    EXPECT_NEAR(z, 9.9, 1e-9);
}

TEST_F(ProfileTest, UnsymmetricParabolaIsContinuousAndSmooth)
{
    Add(0, 0);
    auto* u = Add<UnsymParaCurve>(500, 20);
    u->setLengthIn(100);
    u->setLengthOut(300);
    Add(1500, 10);
    const double h = 1e-4;
    for (double x : {400.0, 500.0, 800.0}) {
        // Continuous and with one grade across each joint.
        EXPECT_NEAR(Z(x - 1e-9), Z(x + 1e-9), 1e-6) << x;
        const double left = (Z(x) - Z(x - h)) / h, right = (Z(x + h) - Z(x)) / h;
        EXPECT_NEAR(left, right, 1e-4) << x;
    }
    EXPECT_NEAR(Z(400), 16, 1e-9);
    EXPECT_NEAR(Z(800), 17, 1e-9);
}

TEST_F(ProfileTest, CircularCurves)
{
    Add(0, 0);
    auto* c = Add<CircCurve>(1000, 20);
    c->setRadius(5000);
    Add(2000, 0);
    // Crest: tangent to both grades at its ends, on a circle of the radius.
    const double z = Z(1000);
    EXPECT_LT(z, 20);
    c->CalcLengthInAndLengthOut(0.02, -0.02);
    const double T = c->getLengthIn();
    EXPECT_GT(T, 0);
    EXPECT_NEAR(Z(1000 - T), 20 - T * 0.02, 1e-9);
    EXPECT_NEAR(Z(1000 + T - 1e-9), 20 - T * 0.02, 1e-6);
    // Equal grades: the straight grade.
    ProfAlignVL& v = *vertical;
    v.PVIElements()[2]->setElevation(40);
    EXPECT_NEAR(Z(1100), 22, 1e-9);
}

TEST_F(ProfileTest, VerticesSkipEqualNeighbours)
{
    Add(0, 0);
    Add(100, 5);
    Add(200, 5);
    Add(300, 0);
    ASSERT_TRUE(vertical->ResetVertexIterator());
    std::vector<double> stations;
    double s, z;
    int high;
    while (vertical->NextVertex(&s, &z, &high))
        stations.push_back(s);
    EXPECT_EQ(stations, (std::vector<double>{0, 300}));
}

TEST_F(ProfileTest, FindCurveOverlap)
{
    Add(0, 0);
    auto* b = Add<ParaCurve>(100, 10);
    b->setLength(80);
    auto* c = Add<ParaCurve>(160, 0);
    c->setLength(60);
    Add(300, 5);
    EXPECT_EQ(vertical->FindCurveOverlap(), b);   // 100 + 40 > 160 - 30
    c->setLength(20);
    EXPECT_EQ(vertical->FindCurveOverlap(), nullptr);
    c->setStation(100);   // equal stations
    EXPECT_EQ(vertical->FindCurveOverlap(), b);
}

TEST_F(ProfileTest, LandXmlForm)
{
    Add(0, 30);
    Add<ParaCurve>(1000, 50)->setLength(200);
    auto* profile = road.GetProfiles()->GetMap().Find(L"Design");
    profile->setName(L"Design");
    profile->setStaStart(0);
    FStream s;
    profile->toXml(s);
    EXPECT_EQ(s.str(), "<Profile name=\"Design\" staStart=\"0\"><ProfAlign name=\"FG\"><PVI>0 30</PVI>"
                       "<ParaCurve length=\"200\">1000 50</ParaCurve></ProfAlign></Profile>");
    // Attributes read back; staStart only when it is one number.
    const char* attrs[] = {"name", "P2", "staStart", "12.5", "state", "proposed", nullptr};
    Profile read(nullptr);
    read.OnStartElement(attrs);
    EXPECT_EQ(read.getName(), CString(L"P2"));
    EXPECT_DOUBLE_EQ(read.getStaStart(), 12.5);
    EXPECT_EQ(read.getState(), 3);
    const char* bad[] = {"staStart", "12.5 3", nullptr};
    Profile other(nullptr);
    other.OnStartElement(bad);
    EXPECT_FALSE(other.hasValue_StaStart());
    // A PVI's text.
    UnsymParaCurve u;
    const char* ua[] = {"lengthIn", "30", "lengthOut", "40", nullptr};
    u.ReadAttributes(ua);
    u.InputCallback(" 150.5\n 12 ", 11);
    EXPECT_DOUBLE_EQ(u.getStation(), 150.5);
    EXPECT_DOUBLE_EQ(u.getElevation(), 12);
    EXPECT_DOUBLE_EQ(u.getLengthOut(), 40);
}

} // namespace
