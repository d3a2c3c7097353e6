// Stored points and point values: direction and distance between points,
// copying a stored point into a value.
#include "CgPoint.h"

#include "Encoding.h"
#include "Pnt.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

constexpr double kUnsetCg = -99999999.0;

TEST(CgPointTest, DirectionAndDistance)
{
    const CgPoint origin(L"1", 100.0, 200.0, 10.0);
    const struct {
        double e, n;
        double azimuth;
        double plan;
    } cases[] = {
        {100.0, 300.0, 0.0, 100.0},     // north
        {200.0, 200.0, 90.0, 100.0},    // east
        {100.0, 100.0, 180.0, 100.0},
        {0.0, 200.0, 270.0, 100.0},
        {0.0, 300.0, 315.0, 100.0 * std::sqrt(2.0)},
        {100.0 - 1e-12, 300.0, 360.0 - 1e-12 / 100.0 * 180.0 / M_PI, 100.0},   // just west of north
        {100.0, 200.0, 0.0, 0.0},       // the same place
    };
    for (const auto& c : cases) {
        const CgPoint other(L"2", c.e, c.n, 20.0);
        const double az = origin.Direction(other);
        EXPECT_NEAR(az, c.azimuth, 1e-9) << c.e << "," << c.n;
        EXPECT_GE(az, 0.0);
        EXPECT_LT(az, 360.0);
        EXPECT_NEAR(origin.Distance(other, 0), c.plan, 1e-9);
    }
    const CgPoint above(L"3", 100.0, 300.0, 110.0);
    EXPECT_NEAR(origin.Distance(above, 1), 100.0 * std::sqrt(2.0), 1e-9);   // spatial
    EXPECT_NEAR(origin.Distance(&above, 0), 100.0, 1e-9);
    const CgPoint flat(L"4", 100.0, 300.0, kUnsetCg);
    EXPECT_NEAR(origin.Distance(flat, 1), 100.0, 1e-9);                     // no elevation: plan

    // Missing coordinates and missing points give the unset value, never a number.
    const CgPoint missing(L"5", kUnsetCg, 300.0, 0.0);
    EXPECT_EQ(origin.Direction(missing), kUnsetCg);
    EXPECT_EQ(origin.Distance(missing, 0), kUnsetCg);
    EXPECT_EQ(missing.Direction(origin), kUnsetCg);
    EXPECT_EQ(origin.Direction(nullptr), kUnsetCg);
    EXPECT_EQ(origin.Distance(nullptr, 0), kUnsetCg);
}

// Traverse legs: a slope distance at a zenith angle rises or falls by its
// vertical part; the plan form keeps the elevation; a point without a
// position moves nothing.
TEST(CgPointTest, TraverseLegs)
{
    const CgPoint from(L"1", 1000.0, 2000.0, 50.0);
    CgPoint to;
    from.CalcTraverse(to, 10.0, 90.0, 60.0);   // east, 30 degrees up
    EXPECT_NEAR(to.getEasting(), 1000.0 + 10.0 * std::sin(M_PI / 3), 1e-9);
    EXPECT_NEAR(to.getNorthing(), 2000.0, 1e-9);
    EXPECT_NEAR(to.getElevation(), 55.0, 1e-9);
    from.CalcTraverse(to, 5.0, 180.0, 90.0);   // level, south
    EXPECT_NEAR(to.getNorthing(), 1995.0, 1e-9);
    EXPECT_NEAR(to.getElevation(), 50.0, 1e-9);
    from.CalcTraverse(to, 8.0, 225.0);
    EXPECT_NEAR(to.getEasting(), 1000.0 - 8.0 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(to.getNorthing(), 2000.0 - 8.0 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(to.getElevation(), 50.0, 1e-9);
    EXPECT_NEAR(from.Distance(to, 0), 8.0, 1e-9);
    const CgPoint nowhere(L"2", CgPoint::kUnset, 2000.0, 50.0);
    nowhere.CalcTraverse(to, 3.0, 0.0);
    EXPECT_NEAR(to.getEasting(), 1000.0 - 8.0 / std::sqrt(2.0), 1e-9);
}

TEST(CgPointTest, PointValues)
{
    CgPoint stored(L"CP7", 1.5, 2.5, 3.5, L"control");
    Pnt value;
    EXPECT_FALSE(value.IsDefined());
    stored.getPnt(value);
    EXPECT_EQ(value.m_pPoint, &stored);
    EXPECT_EQ(value.GetIdTxt(), CString(L"CP7"));
    EXPECT_EQ(value.GetDesc(), CString(L"control"));
    EXPECT_EQ(value.x, 1.5);
    EXPECT_EQ(value.y, 2.5);
    EXPECT_EQ(value.z, 3.5);
    EXPECT_TRUE(value.IsDefined());
    EXPECT_FALSE(value.Is2d());

    value.z = kUnsetCg;
    EXPECT_TRUE(value.Is2d());
    value.InitPnt();
    EXPECT_EQ(value.m_pPoint, nullptr);
    EXPECT_TRUE(value.GetIdTxt().IsEmpty());
    EXPECT_EQ(value.x, 0.0);
    EXPECT_TRUE(value.IsDefined());
    value.Clear();
    EXPECT_FALSE(value.IsDefined());
    EXPECT_EQ(value.z, kUnsetCg);
}

// A code kept as the description's, and the texts few points have, read
// back as set whatever order they are set in.
TEST(CgPointTest, TextsReadBackAsSet)
{
    CgPoint p(L"P1", 1.0, 2.0, 3.0, L"TOPO");
    p.setCode(L"TOPO");
    EXPECT_EQ(p.getCode(), CString(L"TOPO"));
    p.setDesc(L"kerb");   // the code stays
    EXPECT_EQ(p.getCode(), CString(L"TOPO"));
    EXPECT_EQ(p.getDesc(), CString(L"kerb"));
    p.setCode(L"kerb");
    p.setDesc(L"kerb");
    EXPECT_EQ(p.getCode(), CString(L"kerb"));
    p.setCode(L"");
    EXPECT_TRUE(p.getCode().IsEmpty());
    EXPECT_EQ(p.getDesc(), CString(L"kerb"));
    p.setCode(nullptr);
    p.setDesc(nullptr);
    EXPECT_TRUE(p.getCode().IsEmpty());
    EXPECT_TRUE(p.getDesc().IsEmpty());

    EXPECT_TRUE(p.getNote().IsEmpty());
    EXPECT_TRUE(p.getEventID().IsEmpty());
    EXPECT_EQ(p.HasGeodetic(), 0);
    EXPECT_EQ(p.GetLat(), 0.0);
    p.setNote(L"under the hedge");
    p.setEventID(L"E12");
    p.SetGeodetic(47.5, 8.25, 410.0, 0.01, 0.02, 0.03);
    EXPECT_EQ(p.getNote(), CString(L"under the hedge"));
    EXPECT_EQ(p.getEventID(), CString(L"E12"));
    EXPECT_EQ(p.HasGeodetic(), 1);
    EXPECT_EQ(p.GetLon(), 8.25);
    EXPECT_EQ(p.GetHgtStdDev(), 0.03);
    p.ClearGeodetic();
    EXPECT_EQ(p.HasGeodetic(), 0);
    p.setNote(nullptr);
    EXPECT_TRUE(p.getNote().IsEmpty());
    EXPECT_EQ(p.getEventID(), CString(L"E12"));
}

// Points holding the same texts each read back their own, whichever of
// them is changed or destroyed first.
TEST(CgPointTest, EqualTextsOfManyPoints)
{
    auto a = std::make_unique<CgPoint>(L"1", 0.0, 0.0, 0.0, L"TOPO");
    auto b = std::make_unique<CgPoint>(L"2", 0.0, 0.0, 0.0, L"TOPO");
    CgPoint c(L"3", 0.0, 0.0, 0.0, L"FENCE");
    a->setCode(L"TOPO");
    b->setCode(L"FENCE");
    c.setCode(L"TOPO");
    a->setDesc(L"FENCE");   // a's code stays TOPO
    a.reset();
    EXPECT_EQ(b->getDesc(), CString(L"TOPO"));
    EXPECT_EQ(b->getCode(), CString(L"FENCE"));
    EXPECT_EQ(c.getCode(), CString(L"TOPO"));
    b->setDesc(L"FENCE");   // b's code now equals its description
    b->setCode(L"");
    EXPECT_EQ(b->getDesc(), CString(L"FENCE"));
    EXPECT_TRUE(b->getCode().IsEmpty());
    b.reset();
    EXPECT_EQ(c.getDesc(), CString(L"FENCE"));
    EXPECT_EQ(c.getCode(), CString(L"TOPO"));
    CgPoint d(L"4", 0.0, 0.0, 0.0, L"TOPO");   // the text made again
    EXPECT_EQ(d.getDesc(), CString(L"TOPO"));
    // The code made the description from the point's own text, as loading
    // does, and each text then set from the other's.
    d.setCode(d.getDescRef());
    EXPECT_EQ(d.getCodeRef(), CString(L"TOPO"));
    d.setDesc(L"kerb");
    EXPECT_EQ(d.getCode(), CString(L"TOPO"));
    d.setDesc(d.getCodeRef());
    EXPECT_EQ(d.getDescRef(), CString(L"TOPO"));
    d.setCode(L"wall");
    d.setDesc(d.getCodeRef());
    EXPECT_EQ(d.getDesc(), CString(L"wall"));
    EXPECT_EQ(d.getCode(), CString(L"wall"));
}

// Survey numbers read back as set, small or not (a number too large for
// its place in the point goes to the side record).
TEST(CgPointTest, SurveyNumbersReadBackAsSet)
{
    const int values[] = {0, 1, -1, 2, 127, -127, 128, -128, -129, 255, 32767, -32768, 32768, 70000, INT_MAX, INT_MIN};
    for (const int v : values) {
        CgPoint p;
        p.setRole(v);
        p.setDTMAttribute(v);
        p.setPntSurv(v);
        p.setPointGeometry(v);
        p.setZoneNumber(v);
        p.SetStakeOrder(v);
        EXPECT_EQ(p.getRole(), v);
        EXPECT_EQ(p.getDTMAttribute(), v);
        EXPECT_EQ(p.getPntSurv(), v);
        EXPECT_EQ(p.getPointGeometry(), v);
        EXPECT_EQ(p.getZoneNumber(), v);
        EXPECT_EQ(p.GetStakeOrder(), v);
        p.setZoneNumber(12);   // back in its place
        p.setRole(3);
        EXPECT_EQ(p.getZoneNumber(), 12);
        EXPECT_EQ(p.getRole(), 3);
        EXPECT_EQ(p.getDTMAttribute(), v);
    }
    EXPECT_EQ(CgPoint().getDTMAttribute(), -1);
}

// Time stamps of the stored form and of any other form read back unchanged.
TEST(CgPointTest, TimeStampsReadBackUnchanged)
{
    const wchar_t* stamps[] = {
        L"2024-03-05T14:07:09", L"0000-00-00T00:00:00", L"9999-99-99T99:99:99", L"2024-03-05T14:07:09Z",
        L"2024-03-05T14:07:0",  L"2024-03-05 14:07:09", L"2024-03-05T14:07:09.250", L"yesterday", L"",
    };
    CgPoint p;
    for (const wchar_t* stamp : stamps) {
        p.setTimeStamp(stamp);
        EXPECT_EQ(p.getTimeStamp(), CString(stamp)) << vl::enc::ToUtf8(stamp);
    }
    p.setTimeStamp(L"2024-13-05T14:07:09.5");
    p.setTimeStamp(nullptr);
    EXPECT_TRUE(p.getTimeStamp().IsEmpty());
}

} // namespace

namespace {

// A point value and the model point: loading, copying back with the link and
// stored flag, comparing coordinates, and the optional geodetic position.
TEST(PntValue, InitCopyCompare)
{
    Pnt value(L"12", 100.0, 200.0, Pnt::kUnset);
    value.SetDesc(L"TREE");
    value.SetNote(L"oak");
    CgPoint point;
    point.Init(value, 1);
    EXPECT_EQ(point.getName(), CString(L"12"));
    EXPECT_EQ(point.getCode(), CString(L"TREE"));
    EXPECT_EQ(point.getNote(), CString(L"oak"));
    Pnt back;
    point.getPnt(back);
    EXPECT_EQ(back.m_pPoint, &point);
    EXPECT_EQ(back.m_Stored, 1);
    EXPECT_EQ(back.GetNote(), CString(L"oak"));
    EXPECT_FALSE(back == value);   // the link and the stored flag differ
    back.m_pPoint = nullptr;
    back.m_Stored = 0;
    EXPECT_TRUE(back == value);

    EXPECT_EQ(value.CompareCoords(100.0005, 200.0, Pnt::kUnset, 0.001), 1);
    EXPECT_EQ(value.CompareCoords(100.0, 200.0, 0.0, 0.001), 0);   // unset against a value
    EXPECT_EQ(value.CompareCoords(100.01, 200.0, Pnt::kUnset, 0.001), 0);
    EXPECT_TRUE(value.Is2d());
    value.SetCoords(1.0, 2.0, 3.0);
    EXPECT_FALSE(value.Is2d());
    value.InitPnt();
    EXPECT_EQ(value.m_Stored, 0);
    EXPECT_EQ(value.x, 0.0);

    EXPECT_EQ(point.HasGeodetic(), 0);
    point.SetGeodetic(45.5, -75.25, 101.0, 0.01, 0.02, 0.03);
    EXPECT_EQ(point.HasGeodetic(), 1);
    EXPECT_EQ(point.GetLon(), -75.25);
    EXPECT_EQ(point.GetHgtStdDev(), 0.03);
    point.ClearGeodetic();
    EXPECT_EQ(point.HasGeodetic(), 0);
}

} // namespace

// A point element's attributes: names without regard to case, the first of
// two spellings of a name, UTF-8 values, others ignored.
TEST(CgPointTest, AttributesReadFromAnElement)
{
    const char* attributes[] = {"Name", "7", "CODE", "TOPO", "other", "x", "desc", "Zaun \xc3\xa4", "timestamp",
                                "2026-05-12T14:03:09", "name", "8", "Desc", "second", nullptr};
    CgPoint point;
    point.ReadAttributes(attributes);
    EXPECT_EQ(point.getName(), L"7");
    EXPECT_EQ(point.getCode(), L"TOPO");
    EXPECT_EQ(point.getDesc(), L"Zaun \x00e4");
    EXPECT_EQ(point.getTimeStamp(), L"2026-05-12T14:03:09");

    const char* none[] = {"id", "3", nullptr};
    CgPoint bare;
    bare.ReadAttributes(none);
    EXPECT_EQ(bare.getName(), L"");
    EXPECT_EQ(bare.getCode(), L"");
    bare.ReadAttributes(nullptr);
}
