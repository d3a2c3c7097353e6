// The tangent between two circles, checked against what a tangent is rather
// than against the formulas: the line through the two tangent points lies
// at each circle's radius from its centre, each point lies on its circle,
// and each point lies on the side of the line from centre 1 to centre 2
// that the method names.
#include "Pnt.h"
#include "TangentCircleToolbar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kTol = 1e-4;   // 0.1 mm

// Distance of p from the line through a and b.
double LineDistance(double ae, double an, double be, double bn, double pe, double pn)
{
    const double de = be - ae, dn = bn - an;
    return std::fabs(de * (pn - an) - dn * (pe - ae)) / std::hypot(de, dn);
}

// +1 left of the directed line a -> b, -1 right, 0 on it.
int SideOf(const Pnt& a, const Pnt& b, const Pnt& p)
{
    const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return c > 1e-9 ? 1 : c < -1e-9 ? -1 : 0;
}

struct TangentCase {
    const char* name;
    int method;
    double e2, n2;      // centre 2 relative to centre 1 at (5000, 3000)
    double r1, r2;
    bool solves;
};

TEST(TangentCircleSolve, EachCaseIsATrueTangentOnTheNamedSides)
{
    const TangentCase cases[] = {
        {"equal radii, outer left", 0, 30.0, 40.0, 5.0, 5.0, true},
        {"equal radii, outer right", 1, 30.0, 40.0, 5.0, 5.0, true},
        {"equal radii, inner left-right", 2, 30.0, 40.0, 5.0, 5.0, true},
        {"equal radii, inner right-left", 3, 30.0, 40.0, 5.0, 5.0, true},
        {"r1 > r2, outer left", 0, -25.0, 12.0, 8.0, 3.0, true},
        {"r1 > r2, outer right", 1, -25.0, 12.0, 8.0, 3.0, true},
        {"r1 > r2, inner left-right", 2, -25.0, 12.0, 8.0, 3.0, true},
        {"r1 > r2, inner right-left", 3, -25.0, 12.0, 8.0, 3.0, true},
        {"r1 < r2, method 0 still left", 0, 18.0, -31.0, 2.5, 9.0, true},
        {"r1 < r2, method 1 still right", 1, 18.0, -31.0, 2.5, 9.0, true},
        {"touching outside, outer", 0, 10.0, 0.0, 4.0, 6.0, true},
        {"touching outside, outer right", 1, 10.0, 0.0, 4.0, 6.0, true},
        {"touching outside, inner fails", 2, 10.0, 0.0, 4.0, 6.0, false},
        {"touching outside, inner fails too", 3, 10.0, 0.0, 4.0, 6.0, false},
        {"overlapping, outer", 1, 6.0, 0.0, 4.0, 5.0, true},
        {"overlapping, inner fails", 3, 6.0, 0.0, 4.0, 5.0, false},
        {"touching inside fails", 0, 2.0, 0.0, 5.0, 3.0, false},
        {"touching inside fails, right", 1, 2.0, 0.0, 5.0, 3.0, false},
        {"nested fails", 1, 1.0, 1.0, 9.0, 2.0, false},
        {"same centre and radius fails", 0, 0.0, 0.0, 4.0, 4.0, false},
        {"same centre and radius fails, inner", 2, 0.0, 0.0, 4.0, 4.0, false},
        {"radius 0: tangent from a point", 0, 40.0, 0.0, 0.0, 7.0, true},
        {"radius 0: inner from a point", 3, 40.0, 0.0, 0.0, 7.0, true},
        {"unknown method", 4, 30.0, 40.0, 5.0, 5.0, false},
        {"radius unset", 0, 30.0, 40.0, Pnt::kUnset, 5.0, false},
    };
    for (const TangentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Pnt c1(L"1", 5000.0, 3000.0, 120.0);
        const Pnt c2(L"2", 5000.0 + c.e2, 3000.0 + c.n2, 87.5);
        Pnt t1, t2;
        const bool solved = CTangentCircleToolbar::Solve(c.method, c1, c.r1, c2, c.r2, t1, t2);
        ASSERT_EQ(solved, c.solves);
        if (!solved)
            continue;
        // On the circles.
        EXPECT_NEAR(std::hypot(t1.x - c1.x, t1.y - c1.y), c.r1, kTol);
        EXPECT_NEAR(std::hypot(t2.x - c2.x, t2.y - c2.y), c.r2, kTol);
        // Tangent to both: the line is at each radius from its centre.
        if (std::hypot(t2.x - t1.x, t2.y - t1.y) > kTol) {
            EXPECT_NEAR(LineDistance(t1.x, t1.y, t2.x, t2.y, c1.x, c1.y), c.r1, kTol);
            EXPECT_NEAR(LineDistance(t1.x, t1.y, t2.x, t2.y, c2.x, c2.y), c.r2, kTol);
        }
        // The sides the method names (a point at a centre has no side).
        const int want1 = c.method == 0 || c.method == 2 ? 1 : -1;
        const int want2 = c.method == 0 || c.method == 3 ? 1 : -1;
        if (c.r1 > 0.0)
            EXPECT_EQ(SideOf(c1, c2, t1), want1);
        if (c.r2 > 0.0)
            EXPECT_EQ(SideOf(c1, c2, t2), want2);
        // Each tangent point keeps its own centre's elevation.
        EXPECT_EQ(t1.z, 120.0);
        EXPECT_EQ(t2.z, 87.5);
    }
}

// A centre without plan coordinates gives no tangent.
TEST(TangentCircleSolve, UnsetCentreFails)
{
    Pnt unset, c2(L"2", 10.0, 0.0, 0.0), t1, t2;
    unset.Clear();
    EXPECT_FALSE(CTangentCircleToolbar::Solve(0, unset, 1.0, c2, 1.0, t1, t2));
}

} // namespace
