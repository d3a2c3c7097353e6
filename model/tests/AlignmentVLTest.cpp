// The alignment: points at stations and stations of points over lines,
// curves and spirals; station equations and typed stations; re-chaining for
// tangency; relocation; the LandXML form of alignments and their sets.
#include "AlignmentTestSupport.h"
#include "CgPointsVL.h"
#include "ChainVL.h"
#include "FStream.h"
#include "ModelServices.h"
#include "ProfileVL.h"
#include "TestSupport.h"

#include <gtest/gtest.h>


namespace {

constexpr double kUnset = -99999999.0;

// A road from (0, 0) north to (0, 100), a clockwise quarter curve of radius
// 100 to (100, 200), then east to (200, 200); start station 1000.
class RoadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AlignmentBuilder b(road, 1000.0);
        b.Line(At(0, 0, 10), At(0, 100, 20));
        b.Curve(At(0, 100), 0.0, 100.0, 90.0, 1);
        b.Line(At(100, 200), At(200, 200));
    }
    AlignmentTestApp app;
    AlignmentVL road;
};

TEST_F(RoadFixture, PointAtStation)
{
    const double curveMid = 1100 + 25 * M_PI;
    const struct {
        double station, offset;
        int within;
        int ok;
        double e, n;
    } cases[] = {
        {1050, 0, 0, 1, 0, 50},
        {1050, 5, 1, 1, 5, 50},               // right of north is east
        {990, 0, 0, 1, 0, -10},               // before the start, along the first line
        {990, 0, 1, 0, 0, 0},
        {1000 + road.GetLength() + 10, 0, 0, 1, 210, 200},   // beyond the end, along the last line
        {1000 + road.GetLength() + 10, 0, 1, 0, 0, 0},
        {curveMid, 0, 1, 1, 100 - 100 / std::sqrt(2.0), 100 + 100 / std::sqrt(2.0)},
        {curveMid, 10, 1, 1, 100 - 90 / std::sqrt(2.0), 100 + 90 / std::sqrt(2.0)},   // inside the curve
    };
    for (const auto& c : cases) {
        Pnt p;
        ASSERT_EQ(road.PointAtStation(p, c.station, c.offset, c.within, 0), c.ok) << c.station;
        if (!c.ok)
            continue;
        EXPECT_NEAR(p.x, c.e, 1e-9) << c.station;
        EXPECT_NEAR(p.y, c.n, 1e-9) << c.station;
    }
    // The first line's elevation is interpolated and extrapolated.
    Pnt p;
    road.PointAtStation(p, 990, 0, 0, 0);
    EXPECT_NEAR(p.z, 9.0, 1e-9);
    EXPECT_NEAR(road.NormalAzimuthAtStation(1050), 90.0, 1e-9);
}

// A point, the within-only flag, and the expected answer of
// StationOffsetOfPoint: result, station and offset.
struct StationOffsetCase {
    double e, n;
    int within;
    int ok;
    double station, offset;
};

void ExpectStationOffsets(AlignmentVL& alignment, std::initializer_list<StationOffsetCase> cases)
{
    for (const auto& c : cases) {
        double s = 0, o = 0;
        EXPECT_EQ(alignment.StationOffsetOfPoint(&s, &o, At(c.e, c.n), c.within, nullptr, 0), c.ok) << c.e << " " << c.n;
        EXPECT_NEAR(s, c.station, 1e-9) << c.e << " " << c.n;
        EXPECT_NEAR(o, c.offset, 1e-9) << c.e << " " << c.n;
    }
}

TEST_F(RoadFixture, StationOffsetOfPoint)
{
    const double end = 1000 + road.GetLength();
    ExpectStationOffsets(road, {
                                   {3, 40, 1, 1, 1040, 3},
                                   {-2, -20, 0, 1, 980, -2},        // beside the first line, before the start
                                   {-2, -20, 1, 0, kUnset, kUnset},
                                   {250, 199, 0, 1, end + 50, 1},   // beyond the end of the last line
                                   {250, 199, 1, 0, kUnset, kUnset},
                               });
    // Round trip on the curve.
    Pnt p;
    road.PointAtStation(p, 1130, -4, 1, 0);
    double s = 0, o = 0;
    ASSERT_EQ(road.StationOffsetOfPoint(&s, &o, p, 1, nullptr, 0), 1);
    EXPECT_NEAR(s, 1130, 1e-9);
    EXPECT_NEAR(o, -4, 1e-9);
}

// A single line is the first element and the last: it extends both ways.
TEST(AlignmentVL, ASingleLineExtendsBeforeItsStartAndBeyondItsEnd)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a, 1000);
    b.Line(At(0, 0), At(0, 100));
    ExpectStationOffsets(a, {
                                {2, 120, 0, 1, 1120, 2},    // 20 m past the end, 2 m right
                                {-3, -10, 0, 1, 990, -3},   // before the start, 3 m left
                                {2, 50, 1, 1, 1050, 2},
                                {2, 120, 1, 0, kUnset, kUnset},
                                {-3, -10, 1, 0, kUnset, kUnset},
                            });
}

TEST(AlignmentVL, AFinalCurveDoesNotExtend)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a);
    b.Line(At(0, 0), At(0, 100));
    b.Curve(At(0, 100), 0.0, 100.0, 90.0, 1);
    double s = 1, o = 1;
    EXPECT_EQ(a.StationOffsetOfPoint(&s, &o, At(150, 210), 0, nullptr, 0), 0);
    EXPECT_EQ(s, kUnset);
    EXPECT_EQ(o, kUnset);
    Pnt p;
    EXPECT_EQ(a.PointAtStation(p, a.GetLength() + 5, 0, 0, 0), 1);   // the curve's own continuation
}

TEST(AlignmentVL, TiesKeepTheFirstAndAReferenceStationRefusesFarCandidates)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a, 1000);
    b.Line(At(0, 0), At(0, 100));
    b.Line(At(0, 100), At(100, 100));
    double s = 0, o = 0;
    // 10 from both lines: the first found stays.
    ASSERT_EQ(a.StationOffsetOfPoint(&s, &o, At(10, 90), 1, nullptr, 0), 1);
    EXPECT_NEAR(s, 1090, 1e-9);
    // Closer to the second line: it wins, unless it lies farther from the
    // reference station than the first.
    ASSERT_EQ(a.StationOffsetOfPoint(&s, &o, At(10, 91), 1, nullptr, 0), 1);
    EXPECT_NEAR(s, 1110, 1e-9);
    EXPECT_NEAR(o, 9, 1e-9);
    const double reference = 1090;
    ASSERT_EQ(a.StationOffsetOfPoint(&s, &o, At(10, 91), 1, &reference, 0), 1);
    EXPECT_NEAR(s, 1091, 1e-9);
    EXPECT_NEAR(o, 10, 1e-9);
}

TEST(AlignmentVL, WithoutGeometry)
{
    AlignmentTestApp app;
    AlignmentVL a;
    double s = 5, o = 6;
    EXPECT_EQ(a.StationOffsetOfPoint(&s, &o, At(0, 0), 0, nullptr, 0), 0);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(o, 6);
    Pnt p;
    EXPECT_EQ(a.PointAtStation(p, 0, 0, 0, 0), 0);
    EXPECT_EQ(a.GetLength(), 0.0);
    EXPECT_EQ(a.GetElementCount(), 0);
    EXPECT_EQ(a.ElementIndexAtStation(10), -1);
    EXPECT_EQ(a.ElementIndexAtStation(-10), 0);   // below 0.0001 first
    EXPECT_EQ(a.NormalAzimuthAtStation(0), kUnset);
}

TEST_F(RoadFixture, ElementsByStation)
{
    EXPECT_EQ(road.ElementIndexAtStation(900), 0);
    EXPECT_EQ(road.ElementIndexAtStation(1000.00005), 0);
    EXPECT_EQ(road.ElementIndexAtStation(1100.0005), 0);   // within 0.001 past the first element's end
    EXPECT_EQ(road.ElementIndexAtStation(1101), 1);
    EXPECT_EQ(road.ElementIndexAtStation(1000 + road.GetLength() + 1), -1);
    EXPECT_NEAR(road.GetElementStartStation(road.GetElementAt(2)), 1100 + 50 * M_PI, 1e-9);
    EXPECT_NEAR(road.GetElementEndStation(road.GetElementAt(2)), 1200 + 50 * M_PI, 1e-9);
    EXPECT_NEAR(road.DistanceAtElementStart(2), 100, 1e-9);
    EXPECT_EQ(road.DistanceAtElementStart(4), kUnset);
    LineVL stranger;
    EXPECT_EQ(road.GetElementStartStation(&stranger), kUnset);
    EXPECT_EQ(road.GetElementEndStation(&stranger), kUnset);
    EXPECT_EQ(road.GetElementAt(3), nullptr);
    Pnt h1, h2;
    EXPECT_EQ(road.IntersectRay(At(-50, 50), 90.0, h1, h2), 1);   // meets the first line
    EXPECT_NEAR(h1.y, 50, 1e-9);
}

// Stations 0 to 300 with a back equation at internal 100 (back 100, ahead
// 80): the displays 80 to 100 occur twice.
class EquationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AlignmentBuilder b(road, 0);
        b.Line(At(0, 0), At(0, 300));
        auto* eq = new StaEquation(&road);
        eq->setStaInternal(100);
        eq->setStaBack(100);
        eq->setStaAhead(80);
        road.staequation()->Add(eq);
    }
    AlignmentTestApp app;
    AlignmentVL road;
};

TEST_F(EquationFixture, DisplayAndInternalStations)
{
    EXPECT_DOUBLE_EQ(road.ToDisplayStation(100, 1, nullptr), 100);   // back side
    EXPECT_DOUBLE_EQ(road.ToDisplayStation(100, 0, nullptr), 80);    // ahead side
    EXPECT_DOUBLE_EQ(road.ToDisplayStation(150, 1, nullptr), 130);
    EXPECT_DOUBLE_EQ(road.ToDisplayStation(150, 1, road.staequation()->List()[0]), 150);
    const struct {
        double display;
        std::vector<double> internal;
    } cases[] = {
        {90, {90, 110}},
        {100, {120, 100}},   // the back station of the equation is the first range's end
        {150, {170}},
        {-5, {-5}},
        {290, {310}},        // beyond the end
    };
    for (const auto& c : cases) {
        std::vector<double> out;
        road.InternalStationsAt(c.display, out);
        std::sort(out.begin(), out.end());
        std::vector<double> want = c.internal;
        std::sort(want.begin(), want.end());
        ASSERT_EQ(out.size(), want.size()) << c.display;
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], want[i], 1e-9) << c.display;
    }
    std::vector<AlignmentStation> starts, ends;
    road.GetRangeStations(starts, ends);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_DOUBLE_EQ(starts[1].GetInternalSta(), 100);
    EXPECT_DOUBLE_EQ(starts[1].GetDisplaySta(), 80);
    EXPECT_DOUBLE_EQ(ends[1].GetDisplaySta(), 280);
}

// The surveyor's answer where a typed station occurs more than once:
// cancelled, or the place at the index picked; the question is recorded.
class StationOccurrenceAnswer : public CModelServices {
public:
    bool AskStationOccurrence(AlignmentVL& alignment, double station, const std::vector<double>& places,
                              double& chosen) override
    {
        askedFor = &alignment;
        askedStation = station;
        askedPlaces = places;
        if (pick < 0)
            return false;
        chosen = places[static_cast<std::size_t>(pick)];
        return true;
    }
    int pick = -1;
    AlignmentVL* askedFor = nullptr;
    double askedStation = 0;
    std::vector<double> askedPlaces;
};

TEST_F(EquationFixture, ParseStationAsksWhereADisplayStationOccursTwice)
{
    StationOccurrenceAnswer answer;
    ScopedServices<CModelServices> installed(&answer);
    double out = -1;
    CString error;
    EXPECT_TRUE(road.ParseStation(L"1+50", &out, &error));
    EXPECT_DOUBLE_EQ(out, 170);
    EXPECT_EQ(answer.askedFor, nullptr);   // one place: nothing to ask
    // Two places: the surveyor is asked with both; cancelled, the station
    // stays unclear; confirmed, the place picked is taken.
    EXPECT_FALSE(road.ParseStation(L"0+090", &out, &error));
    EXPECT_EQ(error, CString(L"Unclear location for station \"0+090\""));
    EXPECT_EQ(answer.askedFor, &road);
    EXPECT_DOUBLE_EQ(answer.askedStation, 90);
    EXPECT_EQ(answer.askedPlaces, (std::vector<double>{90, 110}));
    answer.pick = 0;
    EXPECT_TRUE(road.ParseStation(L"0+090", &out, &error));
    EXPECT_DOUBLE_EQ(out, 90);
    answer.pick = 1;
    EXPECT_TRUE(road.ParseStation(L"0+090", &out, &error));
    EXPECT_DOUBLE_EQ(out, 110);
    // Not a station at all.
    EXPECT_FALSE(road.ParseStation(L"x1", &out, &error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(AlignmentVL, AStationInTheGapOfAForwardEquationIsNotOnTheAlignment)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a);
    b.Line(At(0, 0), At(0, 300));
    auto* eq = new StaEquation(&a);
    eq->setStaInternal(100);
    eq->setStaBack(100);
    eq->setStaAhead(150);
    a.staequation()->Add(eq);
    double out = 0;
    CString error;
    EXPECT_FALSE(a.ParseStation(L"1+20", &out, &error));
    EXPECT_NE(error.Find(L"1+20"), -1);
    EXPECT_TRUE(a.ParseStation(L"1+60", &out, &error));
    EXPECT_DOUBLE_EQ(out, 110);
    // Sorted with the elements: the equation at its internal station.
    std::vector<Object*> sorted;
    a.GetSortedElements(sorted);
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[1], eq);
}

// Two equations at one place (100: back 100 ahead 110, then back 110 ahead
// 130): the stationing between them has no length, so its display station
// is on the ground nowhere; the stations either side are the place itself
// and read back as they show.
TEST(AlignmentVL, CoincidentEquationsGiveOneStationEachSideOfThePlace)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a);
    b.Line(At(0, 0), At(0, 300));
    for (const double ahead : {110.0, 130.0}) {
        auto* eq = new StaEquation(&a);
        eq->setStaInternal(100);
        eq->setStaBack(ahead - (ahead == 110.0 ? 10.0 : 20.0));
        eq->setStaAhead(ahead);
        a.staequation()->Add(eq);
    }
    a.staequation()->Sort();
    double out = -1;
    CString error;
    EXPECT_FALSE(a.ParseStation(L"1+10", &out, &error)) << "between the two equations";
    EXPECT_NE(error.Find(L"1+10"), -1);
    for (const auto& [text, side] : {std::pair{L"1+00", 1}, std::pair{L"1+30", 0}}) {
        SCOPED_TRACE(CString(text).ToUtf8());
        ASSERT_TRUE(a.ParseStation(text, &out, &error));
        EXPECT_DOUBLE_EQ(out, 100);
        EXPECT_DOUBLE_EQ(a.ToDisplayStation(out, side, nullptr), side == 1 ? 100.0 : 130.0);
    }
}

TEST(AlignmentVL, RebuildStationingMakesJointsTangent)
{
    AlignmentTestApp app;
    app.Stake()->m_ForceTangential = 1;
    app.SetQuietMode(1);
    const struct {
        double lineDir;
        bool corrected;
    } cases[] = {
        {359.999995, false},   // read as -0.000005: tangent enough
        {0.00001, true},
        {0.5, true},
    };
    for (const auto& c : cases) {
        AlignmentVL a;
        AlignmentBuilder b(a, 500);
        LineVL* line = b.Line(At(0, 0), At(0, 100));
        line->setDir(c.lineDir);
        line->ComputeEnd();
        Pnt joint;
        line->getEnd()->GetPnt(joint, line);
        SpiralVL* spiral = b.Spiral(joint, 0.0, 0, 200, 50, 1);
        Pnt spiralEnd, afterEnd;
        spiral->getEnd()->GetPnt(spiralEnd, spiral);
        dcalc_trav(spiralEnd, spiral->getDirEnd(), 100, afterEnd, 1);
        LineVL* after = b.Line(spiralEnd, afterEnd);   // tangent to the spiral
        const double afterDir = after->getDir();
        EXPECT_EQ(a.RebuildStationing(1), c.corrected) << c.lineDir;
        if (c.corrected) {
            EXPECT_NEAR(spiral->getDirStart(), c.lineDir, 1e-9);
            EXPECT_NEAR(after->getDir(), afterDir + c.lineDir, 1e-9);   // turned about the joint
            EXPECT_NE(a.GetLastRebuildReport().Find(L"Spiral at "), -1);
        } else {
            EXPECT_NEAR(spiral->getDirStart(), 0.0, 1e-12);
        }
        EXPECT_DOUBLE_EQ(spiral->getStaStart(), 600);
        EXPECT_DOUBLE_EQ(after->getStaStart(), 650);
    }
}

TEST(AlignmentVL, RebuildStationingLeavesLineJointsAndChainsAlone)
{
    AlignmentTestApp app;
    app.Stake()->m_ForceTangential = 1;
    LXDocVL doc;
    auto* set = new Alignments(doc.GetAlignments());
    doc.GetAlignments()->GetMap().SetAt(L"Roads", set);
    auto* a = new AlignmentVL(set->GetAlignmentCollection());
    set->GetAlignments().SetAt(L"CL", a);
    a->setStart(new PointType(5, 5, Pnt::kUnset));
    AlignmentBuilder b(*a, 0);
    LineVL* first = b.Line(At(0, 0), At(0, 100));
    auto* chain = new ChainVL(b.Geometry());
    chain->Names() = {L"P1", L"P2"};
    chain->setStaStart(42);
    b.Geometry()->GeomList().push_back(chain);
    LineVL* second = b.Line(At(0, 100), At(100, 100));   // a right angle
    EXPECT_FALSE(a->RebuildStationing(0));
    EXPECT_DOUBLE_EQ(second->getDir(), 90.0);
    EXPECT_DOUBLE_EQ(chain->getStaStart(), 42);
    EXPECT_DOUBLE_EQ(second->getStaStart(), 100);   // the chain adds nothing
    // The first element moved to the start point, keeping its direction.
    Pnt s;
    first->getStart()->GetPnt(s, first);
    EXPECT_DOUBLE_EQ(s.x, 5);
    EXPECT_DOUBLE_EQ(s.y, 5);
    EXPECT_EQ(a->RotateElementsFrom(nullptr, 1.0, 1, 1), 0);
}

TEST(AlignmentVL, RelocateMovesGeometryEquationsAndProfiles)
{
    AlignmentTestApp app;
    AlignmentVL a;
    AlignmentBuilder b(a, 1000);
    b.Line(At(0, 0), At(0, 100));
    b.Curve(At(0, 100), 0.0, 100.0, 90.0, 1);
    auto* eq = new StaEquation(&a);
    eq->setStaInternal(1050);
    eq->setStaBack(1050);
    eq->setStaAhead(1060);
    a.staequation()->Add(eq);
    auto* profile = new Profile(a.GetProfiles());
    a.GetProfiles()->GetMap().SetAt(L"P", profile);
    auto* vertical = new ProfAlignVL(profile->ProfAlign());
    profile->ProfAlign()->GetMap().SetAt(L"FG", vertical);
    auto* pvi = new PVI(vertical);
    pvi->setStation(1020);
    vertical->PVIElements().push_back(pvi);
    EXPECT_EQ(a.Relocate(2000, 500, 600), 1);
    Pnt p;
    ASSERT_EQ(a.PointAtStation(p, 2100 + 50 * M_PI, 0, 0, 0), 1);
    EXPECT_NEAR(p.x, 600, 1e-9);
    EXPECT_NEAR(p.y, 800, 1e-9);
    EXPECT_DOUBLE_EQ(eq->getStaInternal(), 2050);
    EXPECT_DOUBLE_EQ(pvi->getStation(), 2020);
    EXPECT_TRUE(a.HasValidStart());
    EXPECT_TRUE(a.SelectFirstProfile());
    EXPECT_EQ(a.m_pCurrentProfile, vertical);
    EXPECT_EQ(a.m_CurrentProfileName, CString(L"FG"));
}

TEST(AlignmentVL, ANewAlignmentInASet)
{
    AlignmentTestApp app;
    LXDocVL doc;
    ASSERT_TRUE(doc.BuildSegmentTree(0, false));
    auto* set = new Alignments(doc.GetAlignments());
    doc.GetAlignments()->GetMap().SetAt(L"Roads", set);
    auto* a = new AlignmentVL(nullptr);
    a->InitNew(set, L"Ramp 2");
    EXPECT_EQ(doc.FindAlignment(L"Ramp 2"), a);
    EXPECT_EQ(a->getName(), CString(L"Ramp 2"));
    ASSERT_NE(a->GetGeometry(), nullptr);
    EXPECT_EQ(a->GetCoordGeoms()->GetCount(), 1);
    EXPECT_TRUE(a->GetCoordGeoms()->HasState(Object::STATE_DRAWN));
    EXPECT_EQ(a->GetGeometry()->GetAlignment(), a);
    // A start point by name is valid once the document finds the point.
    auto* start = new PointType;
    start->setPntRef(L"S1");
    a->setStart(start);
    a->setStaStart(0);
    EXPECT_FALSE(a->HasValidStart());
    doc.AdoptPoints(new CgPointsVL(&doc))->AddPoint(std::make_unique<CgPoint>(L"S1", 10, 20, 0));
    EXPECT_TRUE(a->HasValidStart());
    a->resetValue_StaStart();
    EXPECT_FALSE(a->HasValidStart());
    CString hud;
    a->getHUDInfo(hud);
    EXPECT_NE(hud.Find(L"Ramp 2"), -1);
}

TEST(AlignmentVL, OnLoadedMakesTheFirstAlignmentTheCurrentRoad)
{
    AlignmentTestApp app;
    AlignmentVL first, second;
    first.OnLoaded();
    second.OnLoaded();
    EXPECT_EQ(app.Stake()->m_pCurrentRoad, &first);
    EXPECT_EQ(first.isLoadedCache(), 1);
}

TEST(AlignmentVL, LandXmlForm)
{
    AlignmentTestApp app;
    Alignments bare;
    FStream s1;
    bare.toXml(s1);
    EXPECT_EQ(s1.str(), "<Alignments></Alignments>");

    Alignments set;
    set.setName(L"Roads & Co");
    set.setState(2);
    auto* a = new AlignmentVL(set.GetAlignmentCollection());
    set.GetAlignments().SetAt(L"CL", a);
    a->setName(L"CL");
    AlignmentBuilder b(*a);
    a->resetValue_StaStart();
    b.Line(At(0, 0), At(0, 100));
    FStream s2;
    set.toXml(s2);
    EXPECT_EQ(s2.str(),
              "<Alignments name=\"Roads &amp; Co\" state=\"existing\"><Alignment name=\"CL\" length=\"100\" "
              "staStart=\"0\"><CoordGeom><Line dir=\"0\" length=\"100\" staStart=\"0\"><Start>0 0</Start>"
              "<End>100 0</End></Line></CoordGeom></Alignment></Alignments>");

    // The set's attributes read back; an unknown state is left unset.
    const char* attrs[] = {"name", "North", "desc", "Main roads", "state", "planned", nullptr};
    Alignments read;
    read.ReadAttributes(attrs);
    EXPECT_EQ(read.getName(), CString(L"North"));
    EXPECT_EQ(read.getDesc(), CString(L"Main roads"));
    EXPECT_FALSE(read.hasValue_State());
}

// Ray crossings skip the elements a ray passes by: every ray finds what a
// walk over all elements finds, on a line, a curve and a spiral.
TEST(AlignmentRays, CrossingsEqualThoseOfEveryElement)
{
    AlignmentVL road;
    AlignmentBuilder b(road);
    b.Line(At(0, 0), At(0, 100));
    CurveVL* curve = b.Curve(At(0, 100), 0.0, 200.0, 30.0, 1);
    Pnt end;
    curve->getEnd()->GetPnt(end, curve);
    b.Spiral(end, curve->getDirEnd(), 200.0, 0.0, 80.0, 1);
    int crossings = 0;
    for (double e = -150.0; e <= 250.0; e += 50.0)
        for (double n = -50.0; n <= 350.0; n += 50.0)
            for (double azimuth = 0.0; azimuth < 360.0; azimuth += 15.0) {
                const Pnt from = At(e, n);
                Pnt a1, a2, w1, w2;
                int walked = 0;
                for (CoordGeomType* el : road.GetGeometry()->GeomList()) {
                    if (auto* sp = dynamic_cast<Spiral*>(el))
                        walked = sp->getIntersect(from, azimuth, w1, w2);
                    else if (auto* c = dynamic_cast<Curve*>(el))
                        walked = c->getIntersect(from, azimuth, w1, w2);
                    else if (auto* l = dynamic_cast<LineVL*>(el))
                        walked = l->IntersectRay(from, azimuth, w1, w2);
                    if (walked > 0)
                        break;
                }
                const int found = road.IntersectRay(from, azimuth, a1, a2);
                ASSERT_EQ(found, std::max(walked, 0)) << e << " " << n << " " << azimuth;
                if (found > 0) {
                    ++crossings;
                    EXPECT_NEAR(a1.x, w1.x, 1e-9);
                    EXPECT_NEAR(a1.y, w1.y, 1e-9);
                }
            }
    EXPECT_GT(crossings, 100);
}

} // namespace
