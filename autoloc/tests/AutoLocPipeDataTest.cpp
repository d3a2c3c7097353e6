// The auto-location line: crossings of sight lines, feet and offsets, end
// order, and the answers of a line that is not there (undefined or
// coincident ends, rays parallel to it); feet and offsets against GEOS.
#include "AutoLocPipeData.h"
#include "AutoLocShot.h"
#include "Cogo.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace {

CAutoLocPipeData LineData(double e1, double n1, double z1, double e2, double n2, double z2)
{
    CAutoLocPipeData line;
    line.SetFirstEnd(e1, n1, z1);
    line.SetSecondEnd(e2, n2, z2);
    return line;
}

Pnt At(double e, double n, double z) { return Pnt(L"", e, n, z); }

// The crossing on (0, 0, 10)-(10, 0, 20) seen from (5, 5) along both
// directions of the sight line, and rays that never cross.
TEST(AutoLocPipeData, IntersectRayOnBothSidesAndParallel)
{
    const CAutoLocPipeData line = LineData(0, 0, 10, 10, 0, 20);
    struct Case {
        const char* name;
        double e, n, azimuth;
        bool crosses;
        double xe, xn, xz;
    };
    const Case cases[] = {
        {"ahead, azimuth 180", 5, 5, 180.0, true, 5, 0, 15},
        {"behind, azimuth 0 (negative distance)", 5, 5, 0.0, true, 5, 0, 15},
        {"from south-west, azimuth 45", 0, -3, 45.0, true, 3, 0, 13},
        {"beyond the second end", 12, 2, 180.0, true, 12, 0, 22},
        {"parallel east", 5, 5, 90.0, false, 0, 0, 0},
        {"parallel west", 5, 5, 270.0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pnt x;
        ASSERT_EQ(line.IntersectRay(At(c.e, c.n, 0), c.azimuth, x), c.crosses);
        if (!c.crosses) {
            EXPECT_FALSE(x.IsDefined());
            continue;
        }
        EXPECT_NEAR(x.x, c.xe, 1e-9);
        EXPECT_NEAR(x.y, c.xn, 1e-9);
        EXPECT_NEAR(x.z, c.xz, 1e-9);
    }
}

TEST(AutoLocPipeData, IsAlongWithinOneDegree)
{
    const CAutoLocPipeData line = LineData(0, 0, 0, 0, 10, 0);   // azimuth 0
    const struct {
        double azimuth;
        bool along;
    } cases[] = {{0.0, true}, {1.0, true}, {359.0, true}, {1.5, false}, {358.5, false}, {180.0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(line.IsAlong(c.azimuth), c.along) << c.azimuth;
}

TEST(AutoLocPipeData, OrderEndsFromSwapsOnlyBeyondAMillimetre)
{
    const struct {
        double nearer;   // how much nearer the second end is
        bool swapped;
    } cases[] = {{0.0, false}, {0.001, false}, {0.0011, true}, {5.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nearer);
        // From (0, 0): the first end 10 away, the second 10 - nearer.
        CAutoLocPipeData line = LineData(10, 0, 1, 0, 10 - c.nearer, 2);
        line.OrderEndsFrom(At(0, 0, 0));
        Pnt first;
        line.GetFirstEnd(first);
        EXPECT_EQ(first.z == 2.0, c.swapped);
    }
}

// Offsets are positive right of first-to-second in every quadrant; a foot
// behind the first end is extrapolated down a rising line.
TEST(AutoLocPipeData, ProjectPointSideAndElevation)
{
    struct Case {
        const char* name;
        double e2, n2;       // second end (first at the origin, elevation 0 -> 10 over 10)
        double pe, pn, pz;   // the point
        double offset, footZ, dz;
    };
    const Case cases[] = {
        {"north, point east is right", 0, 10, 2, 5, 3, 2, 5, 2},
        {"east, point south is right", 10, 0, 5, -2, 5, 2, 5, 0},
        {"south, point west is right", 0, -10, -2, -5, 0, 2, 5, 5},
        {"west, point north is right", -10, 0, -5, 2, 0, 2, 5, 5},
        {"north, point west is left", 0, 10, -3, 5, 5, -3, 5, 0},
        {"foot behind the first end", 0, 10, 1, -4, -9, 1, -4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CAutoLocPipeData line = LineData(0, 0, 0, c.e2, c.n2, 10);
        double offset = 0, dz = 0;
        Pnt foot;
        ASSERT_TRUE(line.ProjectPoint(At(c.pe, c.pn, c.pz), offset, dz, foot));
        EXPECT_NEAR(offset, c.offset, 1e-9);
        EXPECT_NEAR(foot.z, c.footZ, 1e-9);
        EXPECT_NEAR(dz, c.dz, 1e-9);
    }
}

TEST(AutoLocPipeData, PerpendicularFootAndMoveAlong)
{
    const CAutoLocPipeData line = LineData(0, 0, 0, 10, 0, 0);
    Pnt foot;
    // From a station north of the line, a hit short of it and one beyond.
    ASSERT_TRUE(line.PerpendicularFoot(At(5, 10, 0), 180.0, At(3, 2, 0), foot));
    EXPECT_NEAR(foot.x, 3, 1e-9);
    EXPECT_NEAR(foot.y, 0, 1e-9);
    ASSERT_TRUE(line.PerpendicularFoot(At(5, 10, 0), 180.0, At(7, -2, 0), foot));
    EXPECT_NEAR(foot.x, 7, 1e-9);
    EXPECT_NEAR(foot.y, 0, 1e-9);

    // Moved by the two shots' plan distance in their direction, both ways.
    const CAutoLocShot later(Shot {}, At(4, 0.05, 0)), earlier(Shot {}, At(1, 0, 0));
    const double step = dist(later.m_Point, earlier.m_Point, 1);
    Pnt p = At(5, 0, 0);
    ASSERT_TRUE(line.MoveAlong(later, earlier, p));
    EXPECT_NEAR(p.x, 5 + step, 1e-9);
    p = At(5, 0, 0);
    ASSERT_TRUE(line.MoveAlong(earlier, later, p));
    EXPECT_NEAR(p.x, 5 - step, 1e-9);
}

// A line that is not there answers false and leaves the outputs alone.
TEST(AutoLocPipeData, NoLineAnswersFalse)
{
    CAutoLocPipeData reset = LineData(0, 0, 0, 10, 0, 0);
    reset.SetFirstShotChoice(1);
    reset.Reset();
    EXPECT_EQ(reset.GetFirstShotChoice(), 1);
    const CAutoLocPipeData coincident = LineData(3, 4, 0, 3.0005, 4.0005, 9);
    for (const CAutoLocPipeData* line : {static_cast<const CAutoLocPipeData*>(&reset), &coincident}) {
        double azimuth = -1, offset = -1, dz = -1;
        Pnt out, point = At(5, 5, 0);
        EXPECT_FALSE(line->GetAzimuth(azimuth));
        EXPECT_FALSE(line->IntersectRay(At(5, 5, 0), 180.0, out));
        EXPECT_FALSE(line->ProjectPoint(At(5, 5, 0), offset, dz, out));
        EXPECT_FALSE(line->PerpendicularFoot(At(5, 5, 0), 180.0, At(1, 1, 0), out));
        EXPECT_FALSE(line->MoveAlong(CAutoLocShot(Shot {}, At(0, 0, 0)), CAutoLocShot(Shot {}, At(1, 0, 0)), point));
        EXPECT_EQ(azimuth, -1);
        EXPECT_EQ(offset, -1);
        EXPECT_FALSE(out.IsDefined());
        EXPECT_EQ(point.x, 5);
    }
    Pnt mid;
    reset.GetMidpoint(mid);
    EXPECT_FALSE(mid.IsDefined());
}

// The line keeps its figures and its last crossings and projection
// between calls: every change of the ends answers from the new line.
TEST(AutoLocPipeData, ChangedEndsAnswerFromTheNewLine)
{
    CAutoLocPipeData line = LineData(0, 0, 10, 10, 0, 20);
    const Pnt start = At(5, 5, 0), point = At(4, 3, 0);
    Pnt x, foot;
    double offset = 0, dz = 0, azimuth = 0;
    ASSERT_TRUE(line.IntersectRay(start, 180.0, x));
    ASSERT_TRUE(line.ProjectPoint(point, offset, dz, foot));
    EXPECT_NEAR(offset, -3.0, 1e-12);   // left of east

    // Values from Python: the signed distance of (4, 3) from the line and
    // the line's azimuth.
    const struct {
        const char* name;
        std::function<void(CAutoLocPipeData&)> change;
        double crossingNorth, offset, azimuth;
    } cases[] = {
        {"second end moved", [](CAutoLocPipeData& l) { l.SetSecondEnd(10, 2, 20); }, 1.0, -2.1572774865200244,
         78.69006752597979},
        {"first end moved", [](CAutoLocPipeData& l) { l.SetFirstEnd(0, 1, 10); }, 1.5, -1.5920595043359826,
         84.28940686250037},
        {"ends swapped from a point", [](CAutoLocPipeData& l) { l.OrderEndsFrom(At(20, 1, 0)); }, 1.5,
         1.5920595043359826, 264.28940686250036},
        {"copied from another line", [](CAutoLocPipeData& l) { l = LineData(0, -1, 0, 10, -1, 0); }, -1.0, -4.0, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(line);
        ASSERT_TRUE(line.IntersectRay(start, 180.0, x));
        EXPECT_NEAR(x.x, 5.0, 1e-9);
        EXPECT_NEAR(x.y, c.crossingNorth, 1e-9);
        ASSERT_TRUE(line.ProjectPoint(point, offset, dz, foot));
        EXPECT_NEAR(offset, c.offset, 1e-9);
        ASSERT_TRUE(line.GetAzimuth(azimuth));
        EXPECT_NEAR(azimuth, c.azimuth, 1e-9);
    }
    line.Reset();
    EXPECT_FALSE(line.IntersectRay(start, 180.0, x));
    EXPECT_FALSE(line.ProjectPoint(point, offset, dz, foot));
}

TEST(AutoLocPipeData, WallPointsBothOrNone)
{
    CAutoLocPipeData line;
    const Pnt a = At(1, 2, 3), b = At(4, 5, 6);
    Pnt x, y;
    line.SetWallPoints(&a, nullptr);
    EXPECT_FALSE(line.GetWallPoints(x, y));
    line.SetWallPoints(&a, &b);
    ASSERT_TRUE(line.GetWallPoints(x, y));
    EXPECT_EQ(y.z, 6);
    line.Reset();
    EXPECT_FALSE(line.GetWallPoints(x, y));
    line.SetSource(L"P1", L"P2", nullptr);
    EXPECT_EQ(line.GetFigureLink(), -1);
    EXPECT_EQ(line.GetSecondName(), CString(L"P2"));
}

void GeosQuiet(const char*, ...) {}

// Feet and offsets of seeded lines and points against GEOS's projection on
// the line (drawn long enough that GEOS never clamps to an end).
TEST(AutoLocPipeData, FeetAndOffsetsAgreeWithGeos)
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSContext_setNoticeHandler_r(ctx, GeosQuiet);
    std::mt19937 random(116);
    std::uniform_real_distribution<double> coord(-500.0, 500.0);
    for (int i = 0; i < 1000; ++i) {
        const double e1 = 500000 + coord(random), n1 = 4200000 + coord(random);
        const double e2 = e1 + coord(random), n2 = n1 + coord(random);
        const double pe = e1 + coord(random), pn = n1 + coord(random);
        const CAutoLocPipeData line = LineData(e1, n1, 0, e2, n2, 0);
        const double len = std::hypot(e2 - e1, n2 - n1);
        if (len < 1.0)
            continue;
        const double ue = (e2 - e1) / len, un = (n2 - n1) / len;
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 2, 2);
        GEOSCoordSeq_setXY_r(ctx, seq, 0, e1 - 5000 * ue, n1 - 5000 * un);
        GEOSCoordSeq_setXY_r(ctx, seq, 1, e2 + 5000 * ue, n2 + 5000 * un);
        GEOSGeometry* geosLine = GEOSGeom_createLineString_r(ctx, seq);
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(ctx, pe, pn);
        GEOSGeometry* geosFoot = GEOSInterpolate_r(ctx, geosLine, GEOSProject_r(ctx, geosLine, point));
        double fx = 0, fy = 0, distance = 0;
        GEOSGeomGetX_r(ctx, geosFoot, &fx);
        GEOSGeomGetY_r(ctx, geosFoot, &fy);
        GEOSDistance_r(ctx, geosLine, point, &distance);
        GEOSGeom_destroy_r(ctx, geosFoot);
        GEOSGeom_destroy_r(ctx, point);
        GEOSGeom_destroy_r(ctx, geosLine);

        double offset = 0, dz = 0;
        Pnt foot;
        ASSERT_TRUE(line.ProjectPoint(At(pe, pn, 0), offset, dz, foot));
        EXPECT_NEAR(foot.x, fx, 1e-6) << i;
        EXPECT_NEAR(foot.y, fy, 1e-6) << i;
        EXPECT_NEAR(std::fabs(offset), distance, 1e-6) << i;
    }
    GEOS_finish_r(ctx);
}

} // namespace
