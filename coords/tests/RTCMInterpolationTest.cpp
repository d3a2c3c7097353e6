// Interpolation on the 4-by-4 residual grid: fields each method gives
// exactly, the cells and their boundaries, the bicubic method's centre cell
// and zero spacing.
#include "RTCMInterpolation.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A grid of spacing 2 by 3 around (10, 20), its values from a field.
const CRTCMInterpolation kGrid(10.0, 20.0, 2.0, 3.0);

std::vector<double> Sample(const CRTCMInterpolation& grid, const std::function<double(double, double)>& field)
{
    std::vector<double> values(16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            values[4 * r + c] = field(grid.GetX0() + (c - 1.5) * grid.GetDx(), grid.GetY0() + (1.5 - r) * grid.GetDy());
    return values;
}

using Method = int (CRTCMInterpolation::*)(double, double, const std::vector<double>&, double&) const;

TEST(RTCMInterpolation, EachMethodReproducesItsFieldsExactly)
{
    struct Case {
        const char* name;
        Method method;
        std::function<double(double, double)> field;
        double xLo, xHi, yLo, yHi;   // where the method holds
    };
    const auto bilinear = [](double x, double y) { return 1.5 + 0.3 * x - 0.7 * y + 0.05 * x * y; };
    const auto biquadratic = [](double x, double y) { return x * x * y * y - 3 * x * y * y + 2 * x * x + y; };
    const auto quadratic = [](double x, double y) { return 0.3 * x * x - 0.2 * x * y + 0.1 * y * y + x - 2 * y + 4; };
    const Case cases[] = {
        {"bilinear", &CRTCMInterpolation::Bilinear, bilinear, 7.0, 13.0, 15.5, 24.5},
        {"bi-quadratic", &CRTCMInterpolation::Biquadratic, biquadratic, 7.0, 13.0, 15.5, 24.5},
        {"bicubic", &CRTCMInterpolation::Bicubic, quadratic, 9.0 + 1e-9, 11.0, 18.5 + 1e-9, 21.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> values = Sample(kGrid, c.field);
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const double x = c.xLo + (c.xHi - c.xLo) * i / 8, y = c.yLo + (c.yHi - c.yLo) * j / 8;
                double result = 0;
                ASSERT_EQ((kGrid.*c.method)(x, y, values, result), 1) << x << " " << y;
                EXPECT_NEAR(result, c.field(x, y), 1e-9) << x << " " << y;
            }
    }
}

TEST(RTCMInterpolation, CellsAndTheirBoundaries)
{
    struct Case {
        double x, y;
        int cell;   // 0: outside
    };
    const Case cases[] = {
        {10.0 - 0.5 * 2, 20.0, 4},          // x0 - 0.5 dx belongs to the western column
        {10.0 - 0.5 * 2 + 1e-9, 20.0, 5},
        {10.0 + 1.5 * 2, 20.0, 6},          // x0 + 1.5 dx: still inside
        {10.0 + 1.5 * 2 + 1e-9, 20.0, 0},   // a little east: outside
        {10.0 - 1.5 * 2, 20.0 + 1.5 * 3, 1},
        {10.0, 20.0 - 0.5 * 3, 8},          // y0 - 0.5 dy belongs to the southern band
        {10.0, 20.0 - 1.5 * 3 - 1e-9, 0},
        {12.5, 23.0, 3},
        {8.0, 16.0, 7},
    };
    for (const Case& c : cases) {
        int cell = 0;
        EXPECT_EQ(kGrid.FindCell(c.x, c.y, cell), c.cell ? 1 : 0) << c.x << " " << c.y;
        if (c.cell) {
            EXPECT_EQ(cell, c.cell) << c.x << " " << c.y;
        }
        double v = -7;
        const std::vector<double> values(16, 1.0);
        EXPECT_EQ(kGrid.Bilinear(c.x, c.y, values, v), c.cell ? 1 : 0);
        EXPECT_EQ(kGrid.Biquadratic(c.x, c.y, values, v), c.cell ? 1 : 0);
        EXPECT_EQ(kGrid.Bicubic(c.x, c.y, values, v), c.cell == 5 ? 1 : 0);   // the centre cell only
    }

    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    EXPECT_EQ(kGrid.GetCellBounds(0, x1, x2, y1, y2), 0);
    EXPECT_EQ(kGrid.GetCellBounds(10, x1, x2, y1, y2), 0);
    ASSERT_EQ(kGrid.GetCellBounds(9, x1, x2, y1, y2), 1);
    EXPECT_EQ(x1, 11.0);
    EXPECT_EQ(x2, 13.0);
    EXPECT_EQ(y1, 15.5);
    EXPECT_EQ(y2, 18.5);

    // The north-west cell: bilinear from points 0, 1, 4, 5, bi-quadratic
    // from rows 0-2, columns 0-2.
    std::vector<double> values(16, 0.0);
    values[0] = 4, values[1] = 8, values[4] = 12, values[5] = 16;
    double v = 0;
    ASSERT_EQ(kGrid.Bilinear(8.0, 23.0, values, v), 1);   // cell 1's centre
    EXPECT_DOUBLE_EQ(v, 10.0);
    double tx = 0, ty = 0, window[9];
    ASSERT_EQ(kGrid.GetQuadraticWindow(8.0, 23.0, values, tx, ty, window), 1);
    EXPECT_DOUBLE_EQ(tx, 0.5);
    EXPECT_DOUBLE_EQ(ty, 1.5);
    EXPECT_EQ(window[6], 4.0);   // the north row's west point is index 0
    EXPECT_EQ(window[7], 8.0);
    EXPECT_EQ(window[3], 12.0);
}

TEST(RTCMInterpolation, BicubicAtTheCentreCellsEdges)
{
    const std::vector<double> values = Sample(kGrid, [](double x, double y) { return x * x + 3 * y; });
    double v = 0;
    // The east edge: tx = 1, still inside the centre cell.
    ASSERT_EQ(kGrid.Bicubic(11.0, 20.0, values, v), 1);
    EXPECT_NEAR(v, 121.0 + 60.0, 1e-9);
    // The north-east corner is that grid point's value.
    ASSERT_EQ(kGrid.Bicubic(11.0, 21.5, values, v), 1);
    EXPECT_NEAR(v, values[6], 1e-12);
    // West and south edges belong to the neighbours.
    EXPECT_EQ(kGrid.Bicubic(9.0, 20.0, values, v), 0);
    EXPECT_EQ(kGrid.Bicubic(10.0, 18.5, values, v), 0);
}

TEST(RTCMInterpolation, ZeroSpacingAndWrongArraysFail)
{
    const CRTCMInterpolation flat(10.0, 20.0, 0.0, 3.0);
    const std::vector<double> values(16, 2.0);
    double v = -1;
    for (Method method : {&CRTCMInterpolation::Bilinear, &CRTCMInterpolation::Biquadratic, &CRTCMInterpolation::Bicubic})
        EXPECT_EQ((flat.*method)(10.0, 20.0, values, v), 0);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(kGrid.Bilinear(10.0, 20.0, std::vector<double>(15, 2.0), v), 0);
    EXPECT_EQ(kGrid.Biquadratic(10.0, 20.0, std::vector<double>(17, 2.0), v), 0);
    EXPECT_EQ(kGrid.Interpolate(3, 10.0, 20.0, values, v), 0);
    EXPECT_EQ(kGrid.Interpolate(1, 10.0, 20.0, values, v), 1);
    EXPECT_DOUBLE_EQ(v, 2.0);
    EXPECT_DOUBLE_EQ(CRTCMInterpolation::Quadratic(0.5, 1.0, 2.0, 5.0), 1.25);
}

} // namespace
