// Staking relative to a reference line: which segment serves a station,
// stepping, typed values, offsets, the guidance texts and the raw record;
// the geometry of 200 random positions against an independent numpy
// computation (bench/refline_numpy.py).
#include "RoadCorridor.h"

#include "AlignStakeRefLogic.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "DXFObject.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "StakeReportFormat.h"
#include "SurveyUtility.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

namespace {

// A road running north from (1000, 5000) at station -200 to station 300, in
// two straight elements that meet at station 104.2.
constexpr double kRefE0 = 1000.0, kRefN0 = 5000.0, kRefS0 = -200.0;

std::unique_ptr<AlignmentVL> RefLineRoad(const std::vector<double>& equations = {})
{
    auto road = std::make_unique<AlignmentVL>();
    road->SetName(L"North Road");
    road->setStaStart(kRefS0);
    CoordGeomVL* geom = road->GetCoordGeoms()->GetFirst();
    const double breakN = kRefN0 + (104.2 - kRefS0);
    auto* first = new LineVL(geom);
    first->SetEndPoints(Pnt(nullptr, kRefE0, kRefN0, Pnt::kUnset), Pnt(nullptr, kRefE0, breakN, Pnt::kUnset));
    auto* second = new LineVL(geom);
    second->SetEndPoints(Pnt(nullptr, kRefE0, breakN, Pnt::kUnset), Pnt(nullptr, kRefE0, kRefN0 + 500.0, Pnt::kUnset));
    geom->GeomList().push_back(first);
    geom->GeomList().push_back(second);
    for (double s : equations) {
        auto* eq = new StaEquation(road.get());
        eq->setStaInternal(s);
        eq->setStaBack(s);
        eq->setStaAhead(s);
        road->staequation()->Add(eq);
    }
    return road;
}

// The reference line beside the road, vertex stations -199, -140, 50 and 299.
struct RefLineVertex {
    double e, n, z;
};
const std::vector<RefLineVertex> kRefLineVertices = {
    {1010.0, 5001.0, 50.0}, {1013.0, 5060.0, 52.0}, {1008.0, 5250.0, 51.0}, {1011.0, 5499.0, 55.0}};

std::unique_ptr<FigInfo> RefLineFigure(bool reversed = false)
{
    auto figure = std::make_unique<FigInfo>();
    figure->number = 7;
    figure->name = L"EDGE";
    std::vector<RefLineVertex> v = kRefLineVertices;
    if (reversed)
        std::reverse(v.begin(), v.end());
    for (const auto& p : v)
        figure->Append(p.e, p.n, p.z, 0, 0, 0);
    return figure;
}

class RefLineStakeTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        m_road = RefLineRoad();
        m_figure = RefLineFigure();
        m_logic.SetAlignment(&m_util, m_road.get(), m_figure.get());
    }
    void SetStation(double station)
    {
        CString text, message;
        text.Format(L"%.4f", station);
        ASSERT_EQ(m_logic.SetStationText(text, &message), 1) << vl::enc::ToUtf8(message.GetString());
    }
    void SetValues(double station, double offset, double vertical)
    {
        SetStation(station);
        CString text;
        text.Format(L"%.4f", offset);
        ASSERT_EQ(m_logic.SetOffsetText(text, nullptr), 1);
        text.Format(L"%.4f", vertical);
        ASSERT_EQ(m_logic.SetVerticalOffsetText(text, nullptr), 1);
    }

    CSurveyUtility m_util;
    std::unique_ptr<AlignmentVL> m_road;
    std::unique_ptr<FigInfo> m_figure;
    CAlignStakeRefLogic m_logic;
};

TEST_F(RefLineStakeTest, NewLineStartsAtItsFirstStationAndResumingSteps)
{
    EXPECT_NEAR(m_logic.GetStationMin(), -199.0, 1e-9);
    EXPECT_NEAR(m_logic.GetStationMax(), 299.0, 1e-9);
    EXPECT_NEAR(m_logic.GetStation(), -199.0, 1e-9);
    // The same road and line again: one step on (to the next multiple).
    m_logic.SetAlignment(&m_util, m_road.get(), m_figure.get());
    EXPECT_NEAR(m_logic.GetStation(), -190.0, 1e-9);
    m_logic.SetDirection(1);
    m_logic.SetAlignment(&m_util, m_road.get(), m_figure.get());
    EXPECT_NEAR(m_logic.GetStation(), -199.0, 1e-9) << "previous step stops at the line's start";
    m_logic.SetAutoAdvance(0);
    m_logic.SetAlignment(&m_util, m_road.get(), m_figure.get());
    EXPECT_NEAR(m_logic.GetStation(), -199.0, 1e-9);
    // Another line starts over with the offsets cleared.
    ASSERT_EQ(m_logic.SetOffsetText(L"2", nullptr), 1);
    auto other = RefLineFigure(true);
    m_logic.SetAlignment(&m_util, m_road.get(), other.get());
    EXPECT_NEAR(m_logic.GetStation(), -199.0, 1e-9);
    EXPECT_EQ(m_logic.GetOffset(), 0.0);
}

TEST_F(RefLineStakeTest, SegmentServingAStationIsTheSameEitherWayAndOrderedByStation)
{
    auto reversed = RefLineFigure(true);
    CAlignStakeRefLogic back;
    back.SetAlignment(&m_util, m_road.get(), reversed.get());
    struct Case {
        double station;
        double aN, bN;   // northings of A and B
    } cases[] = {
        {-199.0, 5001.0, 5060.0}, {-150.0, 5001.0, 5060.0}, {-140.0, 5060.0, 5250.0}, // inner vertex: the following
        {10.0, 5060.0, 5250.0},   {50.0, 5250.0, 5499.0},   {298.9, 5250.0, 5499.0},
        {299.0, 5250.0, 5499.0}, // the last vertex: the last segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        SetStation(c.station);
        CString text;
        text.Format(L"%.4f", c.station);
        ASSERT_EQ(back.SetStationText(text, nullptr), 1);
        Pnt a, b, a2, b2;
        ASSERT_EQ(m_logic.FindRefLineSegment(a, b, nullptr), 1);
        ASSERT_EQ(back.FindRefLineSegment(a2, b2, nullptr), 1);
        EXPECT_EQ(a.y, c.aN);
        EXPECT_EQ(b.y, c.bN);
        EXPECT_EQ(a2.y, c.aN);
        EXPECT_EQ(b2.y, c.bN);
        Pnt d1, d2;
        ASSERT_EQ(m_logic.ComputeDesignPoint(d1, nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(back.ComputeDesignPoint(d2, nullptr, nullptr, nullptr), 1);
        EXPECT_NEAR(d1.x, d2.x, 1e-9);
        EXPECT_NEAR(d1.y, d2.y, 1e-9);
        EXPECT_NEAR(d1.z, d2.z, 1e-9);
    }
}

TEST_F(RefLineStakeTest, StationStepsStopAtKeyStationsAndEquationsAndStayOnTheLine)
{
    auto plain = RefLineRoad();
    auto withEquation = RefLineRoad({103.0});
    auto negativeEquation = RefLineRoad({-103.0});
    struct Case {
        const char* name;
        AlignmentVL* road;
        int keyStations;
        double from;
        int next;
        double to;
        int equation;
    } cases[] = {
        {"105 next", plain.get(), 0, 105.0, 1, 110.0, 0},
        {"105 previous", plain.get(), 0, 105.0, 0, 100.0, 0},
        {"-105 next", plain.get(), 0, -105.0, 1, -100.0, 0},
        {"-105 previous", plain.get(), 0, -105.0, 0, -110.0, 0},
        {"110 next", plain.get(), 0, 110.0, 1, 120.0, 0},
        {"110 previous", plain.get(), 0, 110.0, 0, 100.0, 0},
        {"key station 104.2", plain.get(), 1, 100.0, 1, 104.2, 0},
        {"key station back", plain.get(), 1, 110.0, 0, 104.2, 0},
        {"key stations off", plain.get(), 0, 100.0, 1, 110.0, 0},
        {"equation 103", withEquation.get(), 1, 100.0, 1, 103.0, 1},
        {"equation 103, no key stations", withEquation.get(), 0, 100.0, 1, 103.0, 1},
        {"negative equation alone", negativeEquation.get(), 1, -100.0, 0, -103.0, 1},
        {"end of the line", plain.get(), 0, 295.0, 1, 299.0, 0},
        {"start of the line", plain.get(), 0, -195.0, 0, -199.0, 0},
        {"decimals", plain.get(), 0, 0.3, 1, 10.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAlignStakeRefLogic logic;
        logic.SetAlignment(&m_util, c.road, m_figure.get());
        logic.SetStopAtKeyStations(c.keyStations);
        CString text;
        text.Format(L"%.4f", c.from);
        // Equations of zero length leave display and internal stations alike.
        ASSERT_EQ(logic.SetStationText(text, nullptr), 1);
        EXPECT_EQ(c.next ? logic.NextStation() : logic.PreviousStation(), c.equation);
        EXPECT_NEAR(logic.GetStation(), c.to, 1e-9);
    }
}

TEST_F(RefLineStakeTest, TypedValuesAreCheckedAndRoundedStationTextKeepsTheStation)
{
    struct Case {
        const char* name;
        int (CAlignStakeRefLogic::*set)(const CString&, CString*);
        const wchar_t* text;
        UINT message;   // 0: accepted
    } cases[] = {
        {"empty station", &CAlignStakeRefLogic::SetStationText, L"", 16385},
        {"station before the line", &CAlignStakeRefLogic::SetStationText, L"-199.1", 16393},
        {"station beyond the line", &CAlignStakeRefLogic::SetStationText, L"299.1", 16393},
        {"empty interval", &CAlignStakeRefLogic::SetStationIntervalText, L"", 16386},
        {"zero interval", &CAlignStakeRefLogic::SetStationIntervalText, L"0", 16386},
        {"negative interval", &CAlignStakeRefLogic::SetStationIntervalText, L"-5", 16386},
        {"zero offset interval", &CAlignStakeRefLogic::SetOffsetIntervalText, L"0", 16388},
        {"empty offset", &CAlignStakeRefLogic::SetOffsetText, L" ", 16387},
        {"empty vertical offset", &CAlignStakeRefLogic::SetVerticalOffsetText, L"", 16389},
        {"interval", &CAlignStakeRefLogic::SetStationIntervalText, L"25", 0},
        {"negative offset", &CAlignStakeRefLogic::SetOffsetText, L"-2.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = m_logic.GetStationInterval();
        CString message = L"stale";
        EXPECT_EQ((m_logic.*c.set)(c.text, &message), c.message ? 0 : 1);
        EXPECT_EQ(message, c.message ? CString(CLoadStr(c.message)) : CString());
        if (c.message)
            EXPECT_EQ(m_logic.GetStationInterval(), before);
    }
    EXPECT_EQ(m_logic.GetStationInterval(), 25.0);
    EXPECT_EQ(m_logic.GetOffset(), -2.5);
    // The shown station is rounded; typing it back keeps the exact one.
    ASSERT_EQ(m_logic.SetStationText(L"12.34567", nullptr), 1);
    CString shown;
    m_logic.GetStationText(shown);
    EXPECT_EQ(m_logic.SetStationText(shown, nullptr), 1) << vl::enc::ToUtf8(shown.GetString());
    EXPECT_NEAR(m_logic.GetStation(), 12.34567, 1e-9);
    // A line none of whose vertices lies beside the road refuses every station.
    auto far = std::make_unique<FigInfo>();
    far->Append(5000.0, 90000.0, 0.0, 0, 0, 0);
    far->Append(5001.0, 90001.0, 0.0, 0, 0, 0);
    auto nowhere = std::make_unique<AlignmentVL>();
    CAlignStakeRefLogic empty;
    empty.SetAlignment(&m_util, nowhere.get(), far.get());
    double hi = 0.0, lo = 0.0;
    EXPECT_EQ(empty.GetStationRange(&hi, &lo), 1);
    EXPECT_LT(hi, lo);
    EXPECT_EQ(empty.GetStation(), 0.0);
}

TEST_F(RefLineStakeTest, OffsetsMoveTheDesignPointSquareToTheLineAndRaiseIt)
{
    SetValues(10.0, 0.0, 0.0);
    Pnt p, a, b;
    ASSERT_EQ(m_logic.ComputeDesignIntersection(&a, &b, p, nullptr), 1);
    Pnt d;
    double station = 0.0, offset = 0.0;
    ASSERT_EQ(m_logic.ComputeDesignPoint(d, &station, &offset, nullptr), 1);
    EXPECT_NEAR(d.x, p.x, 1e-9);
    EXPECT_NEAR(d.y, kRefN0 + 210.0, 1e-9);
    EXPECT_NEAR(station, 10.0, 1e-9);
    EXPECT_NEAR(offset, p.x - kRefE0, 1e-9);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    for (double side : {3.0, -3.0}) {
        SetValues(10.0, side, 0.25);
        ASSERT_EQ(m_logic.ComputeDesignPoint(d, nullptr, nullptr, nullptr), 1);
        // Signed distance from A-B, positive right.
        const double cross = ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / length;
        EXPECT_NEAR(-cross, side, 1e-9);
        EXPECT_NEAR((d.x - p.x) * (b.x - a.x) + (d.y - p.y) * (b.y - a.y), 0.0, 1e-9);
        EXPECT_NEAR(d.z, p.z + 0.25, 1e-9);
    }
    // Overlapping ends: no elevation.
    double dz = 0.0;
    CString message;
    EXPECT_EQ(CAlignStakeRefLogic::InterpolateElevation(1.0, a, a, &dz, &message), 0);
    EXPECT_EQ(message, CString(L"Unable to compute elevation because the two points are overlapping"));
}

TEST_F(RefLineStakeTest, MeasuredPointOnTheLineAndGuidanceTexts)
{
    SetValues(10.0, 2.0, 0.0);
    Pnt p;
    ASSERT_EQ(m_logic.ComputeDesignIntersection(nullptr, nullptr, p, nullptr), 1);
    // On the reference line 5 m before the design intersection.
    Pnt a, b;
    ASSERT_EQ(m_logic.FindRefLineSegment(a, b, nullptr), 1);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    Pnt m(L"M1", p.x - 5.0 * (b.x - a.x) / len, p.y - 5.0 * (b.y - a.y) / len, 60.0);
    double along = 0.0, footStation = 0.0, offset = 1.0;
    ASSERT_EQ(m_logic.RelateMeasuredPoint(m, &along, &footStation, &offset, nullptr, nullptr), 1);
    EXPECT_NEAR(offset, 0.0, 1e-9);
    EXPECT_NEAR(along, -5.0, 1e-9);
    const auto dist = [this](double v) { return m_util.FormatDistance(v, DistanceFormat{}); };
    EXPECT_EQ(m_logic.FormatSideDistance(offset), CString(CLoadStr(24591)) + L" " + dist(0.0));
    EXPECT_EQ(m_logic.FormatSideDistance(-1.5), CString(CLoadStr(24593)) + L" " + dist(1.5));
    Pnt d;
    ASSERT_EQ(m_logic.ComputeDesignPoint(d, nullptr, nullptr, nullptr), 1);
    CString text;
    m_logic.GetStakeBarText(text, m, d, 10.0);
    CString station;
    station = m_util.FormatDistance(footStation, [] {
        DistanceFormat f;
        f.station = 1;
        return f;
    }());
    const CString eol = L"\r\r\n";
    EXPECT_EQ(text, CString(CLoadStr(16392)) + station + L" " + CLoadStr(24591) + L" " + dist(0.0) + eol +
                        CLoadStr(24643) + CLoadStr(24645) + dist(5.0) + eol + L"        " + CLoadStr(24648) +
                        dist(2.0) + eol);
    CString st, off, cf;
    ASSERT_EQ(m_logic.GetObservationTexts(m, st, off, cf, nullptr), 1);
    EXPECT_EQ(st, station);
    EXPECT_EQ(off, CString(CLoadStr(24591)) + L" " + dist(0.0) + L" " + CLoadStr(16390));
    EXPECT_EQ(cf, m_util.FormatDistance(d.z - 60.0, DistanceFormat{}));
    // No design point: no text; no alignment: the notice.
    m_logic.GetStakeBarText(text, m, Pnt(), 10.0);
    EXPECT_TRUE(text.IsEmpty());
    CAlignStakeRefLogic unset;
    unset.GetStakeBarText(text, m, d, 10.0);
    EXPECT_EQ(text, CString(L"RefLine not initialized"));
}

std::vector<CString> RefLineSplit(const CString& line)
{
    std::vector<CString> out;
    CString field;
    for (int i = 0; i < line.GetLength(); ++i) {
        if (line[i] == L',') {
            out.push_back(field);
            field.Empty();
        } else {
            field += line[i];
        }
    }
    out.push_back(field);
    return out;
}

TEST_F(RefLineStakeTest, StakeRecordHasEighteenTaggedFieldsThatTheRawReportReads)
{
    SetValues(10.0, 2.0, 0.5);
    Pnt d;
    ASSERT_EQ(m_logic.ComputeDesignPoint(d, nullptr, nullptr, nullptr), 1);
    Pnt m(L"S1", d.x - 0.4, d.y + 0.3, d.z - 0.12);
    m.SetDesc(L"KERB");
    CString record;
    m_logic.FormatStakeRecord(record, m);
    const std::vector<CString> fields = RefLineSplit(record);
    ASSERT_EQ(fields.size(), 19u) << vl::enc::ToUtf8(record.GetString());
    EXPECT_EQ(fields[0], CString(L"RefLineStake"));
    const wchar_t* tags[] = {L"SS", L"DS", L"SO", L"DO", L"SH", L"DH", L"SV", L"DV", L"PN",
                             L"SY", L"DY", L"SX", L"DX", L"SZ", L"DZ", L"CF", L"DE", L"NM"};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(fields[i + 1].Left(2), CString(tags[i])) << i;
    EXPECT_EQ(fields[9], CString(L"PNS1"));
    EXPECT_EQ(fields[16], CString(L"CF") + m_util.FormatDistance(0.12, DistanceFormat{}));
    EXPECT_EQ(fields[17], CString(L"DEKERB"));
    EXPECT_EQ(fields[18], CString(L"NMNorth Road"));
    EXPECT_FALSE(vl::raw::RefLineStakeLine(L"--" + record).IsEmpty());

    // A comma in the description is kept: the report skips that line.
    m.SetDesc(L"KERB, LEFT");
    m_logic.FormatStakeRecord(record, m);
    EXPECT_GT(RefLineSplit(record).size(), 19u);
    EXPECT_TRUE(vl::raw::RefLineStakeLine(L"--" + record).IsEmpty());
    // Line breaks never split the record.
    m.SetDesc(L"KERB\r\n--forged");
    m_logic.FormatStakeRecord(record, m);
    EXPECT_EQ(record.Find(L'\n'), -1);
    EXPECT_EQ(record.Find(L'\r'), -1);
    EXPECT_EQ(RefLineSplit(record).size(), 19u);

    // Failures: the record carries the message and no tags.
    auto bare = std::make_unique<AlignmentVL>();
    CAlignStakeRefLogic failing;
    failing.SetAlignment(&m_util, bare.get(), m_figure.get());
    failing.FormatStakeRecord(record, m);
    EXPECT_EQ(record, CString(L"RefLineStake,Unable to find intersection point on reference line - two computation "
                              L"points not found"));
    CAlignStakeRefLogic none;
    none.FormatStakeRecord(record, m);
    EXPECT_EQ(record, CString(L"RefLineStake,"));
}

// Runs bench/refline_numpy.py; false (the test is skipped) without numpy.
bool RefLineRunNumpy(const std::string& args, std::string* out)
{
    bool ok = false;
    *out = vl::test::RunCommand("/usr/bin/python3 '" + vl::test::SourceDir() + "/bench/refline_numpy.py' " + args +
                                    " 2>&1",
                                ok);
    return ok && out->find("No module") == std::string::npos;
}

TEST_F(RefLineStakeTest, RandomPositionsAgreeWithNumpy)
{
    const std::string dir = vl::test::DeviceRoot() + "/numpy_refline";
    std::filesystem::create_directories(dir);
    {
        FILE* f = std::fopen((dir + "/vertices.txt").c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "%.6f %.6f %.6f\n", kRefE0, kRefN0, kRefS0);
        for (const auto& v : kRefLineVertices)
            std::fprintf(f, "%.6f %.6f %.6f\n", v.e, v.n, v.z);
        std::fclose(f);
    }
    std::mt19937 rng(75);
    std::uniform_real_distribution<double> station(-198.0, 298.0), offset(-6.0, 6.0), vertical(-1.0, 1.0),
        east(990.0, 1030.0), north(5002.0, 5498.0), elev(40.0, 60.0);
    std::vector<double> queries, got;
    for (int i = 0; i < 200; ++i) {
        // Values with four decimals, as typed.
        const double s = std::round(station(rng) * 1e4) / 1e4, o = std::round(offset(rng) * 1e4) / 1e4,
                     v = std::round(vertical(rng) * 1e4) / 1e4;
        const Pnt m(nullptr, east(rng), north(rng), elev(rng));
        SetValues(s, o, v);
        double along = 0.0, fs = 0.0, side = 0.0, ds = 0.0, doff = 0.0;
        Pnt f, d;
        CString message;
        ASSERT_EQ(m_logic.RelateMeasuredPoint(m, &along, &fs, &side, &f, &message), 1)
            << vl::enc::ToUtf8(message.GetString());
        ASSERT_EQ(m_logic.ComputeDesignPoint(d, &ds, &doff, &message), 1);
        queries.insert(queries.end(), {s, o, v, m.x, m.y, m.z});
        got.insert(got.end(), {along, fs, side, f.x, f.y, d.x, d.y, d.z, ds, doff});
    }
    ASSERT_TRUE(vl::bench::WriteDoubles(dir + "/queries.bin", queries));
    std::string out;
    if (!RefLineRunNumpy("stake '" + dir + "/vertices.txt' '" + dir + "/queries.bin' '" + dir + "/out.bin'", &out))
        GTEST_SKIP() << "python3-numpy is not available: " << out;
    const std::vector<double> expected = vl::bench::ReadDoubles(dir + "/out.bin");
    ASSERT_EQ(expected.size(), got.size()) << out;
    const char* names[] = {"along", "foot station", "side", "foot E", "foot N",
                           "design E", "design N", "design Z", "design station", "design offset"};
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], expected[i], 1e-4) << "row " << i / 10 << " " << names[i % 10];
}

} // namespace
