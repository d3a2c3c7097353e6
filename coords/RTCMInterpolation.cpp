#include "RTCMInterpolation.h"

namespace {

constexpr std::size_t kPoints = 16;

bool NearZero(double value)
{
    return value > -1e-7 && value < 1e-7;
}

} // namespace

int CRTCMInterpolation::FindCell(double x, double y, int& cell) const
{
    if (!(x >= m_X0 - 1.5 * m_Dx && x <= m_X0 + 1.5 * m_Dx && y >= m_Y0 - 1.5 * m_Dy && y <= m_Y0 + 1.5 * m_Dy))
        return 0;
    const int c = x <= m_X0 - 0.5 * m_Dx ? 0 : x <= m_X0 + 0.5 * m_Dx ? 1 : 2;
    const int band = y <= m_Y0 - 0.5 * m_Dy ? 0 : y <= m_Y0 + 0.5 * m_Dy ? 1 : 2;
    cell = 1 + 3 * (2 - band) + c;
    return 1;
}

int CRTCMInterpolation::GetCellBounds(int cell, double& x1, double& x2, double& y1, double& y2) const
{
    if (cell < 1 || cell > 9)
        return 0;
    const int r = (cell - 1) / 3;
    const int c = (cell - 1) % 3;
    x1 = m_X0 + (c - 1.5) * m_Dx;
    x2 = m_X0 + (c - 0.5) * m_Dx;
    y1 = m_Y0 + (0.5 - r) * m_Dy;
    y2 = m_Y0 + (1.5 - r) * m_Dy;
    return 1;
}

int CRTCMInterpolation::GetCellCorners(double x, double y, const std::vector<double>& values, double bounds[4],
                                       double& southWest, double& southEast, double& northWest,
                                       double& northEast) const
{
    int cell = 0;
    if (values.size() != kPoints || !FindCell(x, y, cell))
        return 0;
    GetCellBounds(cell, bounds[0], bounds[1], bounds[2], bounds[3]);
    const int r = (cell - 1) / 3;
    const int c = (cell - 1) % 3;
    northWest = values[4 * r + c];
    northEast = values[4 * r + c + 1];
    southWest = values[4 * (r + 1) + c];
    southEast = values[4 * (r + 1) + c + 1];
    return 1;
}

int CRTCMInterpolation::GetQuadraticWindow(double x, double y, const std::vector<double>& values, double& tx,
                                           double& ty, double window[9]) const
{
    int cell = 0;
    if (values.size() != kPoints || !FindCell(x, y, cell))
        return 0;
    // Top row and west column of the window.
    int top = 1, west = 1;
    switch (cell) {
    case 1: case 2: case 4: top = 0; west = 0; break;
    case 3: top = 0; west = 1; break;
    case 7: top = 1; west = 0; break;
    default: break;   // 5, 6, 8, 9
    }
    const double xWest = m_X0 + (west - 1.5) * m_Dx;
    const double ySouth = m_Y0 + (1.5 - (top + 2)) * m_Dy;
    tx = (x - xWest) / m_Dx;
    ty = (y - ySouth) / m_Dy;
    for (int row = 0; row < 3; ++row)   // from the south
        for (int col = 0; col < 3; ++col)
            window[3 * row + col] = values[4 * (top + 2 - row) + west + col];
    return 1;
}

double CRTCMInterpolation::Quadratic(double t, double a, double b, double c)
{
    return a + (b - a) * t + (c - 2.0 * b + a) * t * (t - 1.0) / 2.0;
}

int CRTCMInterpolation::Bilinear(double x, double y, const std::vector<double>& values, double& result) const
{
    double b[4];
    double sw = 0, se = 0, nw = 0, ne = 0;
    if (!GetCellCorners(x, y, values, b, sw, se, nw, ne))
        return 0;
    const double area = (b[1] - b[0]) * (b[3] - b[2]);
    if (NearZero(area))
        return 0;
    result = (sw * (b[1] - x) * (b[3] - y) + se * (x - b[0]) * (b[3] - y) + nw * (b[1] - x) * (y - b[2]) +
              ne * (x - b[0]) * (y - b[2])) /
             area;
    return 1;
}

int CRTCMInterpolation::Biquadratic(double x, double y, const std::vector<double>& values, double& result) const
{
    double tx = 0, ty = 0, w[9];
    // A zero spacing gives no window to place the point in.
    if (NearZero(m_Dx) || NearZero(m_Dy) || !GetQuadraticWindow(x, y, values, tx, ty, w))
        return 0;
    double q[3];
    for (int row = 0; row < 3; ++row)
        q[row] = Quadratic(tx, w[3 * row], w[3 * row + 1], w[3 * row + 2]);
    result = Quadratic(ty, q[0], q[1], q[2]);
    return 1;
}

int CRTCMInterpolation::Bicubic(double x, double y, const std::vector<double>& values, double& result) const
{
    int cell = 0;
    if (values.size() != kPoints || NearZero(m_Dx) || NearZero(m_Dy) || !FindCell(x, y, cell) || cell != 5)
        return 0;
    const double tx = (x - (m_X0 - 0.5 * m_Dx)) / m_Dx;
    const double ty = (y - (m_Y0 - 0.5 * m_Dy)) / m_Dy;
    const std::vector<double>& g = values;
    // Corners [i][j]: i = 0 west, 1 east; j = 0 south, 1 north.
    const double f[2][2] = {{g[9], g[5]}, {g[10], g[6]}};
    const double fx[2][2] = {{(-3 * g[9] + 4 * g[10] - g[11]) / 2, (-3 * g[5] + 4 * g[6] - g[7]) / 2},
                             {(3 * g[10] - 4 * g[9] + g[8]) / 2, (3 * g[6] - 4 * g[5] + g[4]) / 2}};
    const double fy[2][2] = {{(-3 * g[9] + 4 * g[5] - g[1]) / 2, (3 * g[5] - 4 * g[9] + g[13]) / 2},
                             {(-3 * g[10] + 4 * g[6] - g[2]) / 2, (3 * g[6] - 4 * g[10] + g[14]) / 2}};
    const double fxy[2][2] = {{(g[6] + g[12] - g[4] - g[14]) / 4, (g[2] + g[8] - g[0] - g[10]) / 4},
                              {(g[7] + g[13] - g[5] - g[15]) / 4, (g[3] + g[9] - g[1] - g[11]) / 4}};
    // Hermite bases as polynomial coefficients (t^0..t^3): H0 for index 0 and
    // 1, H1 for index 0 and 1.
    static constexpr double H0[2][4] = {{1, 0, -3, 2}, {0, 0, 3, -2}};
    static constexpr double H1[2][4] = {{0, 1, -2, 1}, {0, 0, -1, 1}};
    double a[4][4] = {};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int p = 0; p < 4; ++p)
                for (int q = 0; q < 4; ++q)
                    a[p][q] += f[i][j] * H0[i][p] * H0[j][q] + fx[i][j] * H1[i][p] * H0[j][q] +
                               fy[i][j] * H0[i][p] * H1[j][q] + fxy[i][j] * H1[i][p] * H1[j][q];
    double value = 0.0;
    double xp = 1.0;
    for (int p = 0; p < 4; ++p, xp *= tx) {
        double yq = 1.0;
        for (int q = 0; q < 4; ++q, yq *= ty)
            value += a[p][q] * xp * yq;
    }
    result = value;
    return 1;
}

int CRTCMInterpolation::Interpolate(int method, double x, double y, const std::vector<double>& values,
                                    double& result) const
{
    switch (method) {
    case 0: return Bilinear(x, y, values, result);
    case 1: return Biquadratic(x, y, values, result);
    case 2: return Bicubic(x, y, values, result);
    default: return 0;
    }
}
