// The stakeout's tolerance comparison: strict bounds, and no answer of 1 for
// a value that is not a number.
#include "WithinTolerance.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(WithinTolerance, StrictBoundsAndNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double a, b, tolerance;
        int expected;
    } rows[] = {
        {1.0, 1.0, 0.001, 1}, {1.0005, 1.0, 0.001, 1}, {1.0, 1.0005, 0.001, 1},
        {1.5, 1.0, 0.5, 0},   {1.0, 1.5, 0.5, 0},      {1.0, 1.0, 0.0, 0},
        {nan, 1.0, 1.0, 0},   {1.0, nan, 1.0, 0},      {1.0, 1.0, nan, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(IsWithinTolerance(&r.a, &r.b, r.tolerance), r.expected) << r.a << " " << r.b << " " << r.tolerance;
    const double one = 1.0;
    EXPECT_EQ(IsWithinTolerance(nullptr, &one, 1.0), 0);
}

} // namespace
