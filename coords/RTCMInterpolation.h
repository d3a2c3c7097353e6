// Interpolation on the 4-by-4 residual grid of the RTCM 3 messages 1023 and
// 1024. The grid is laid around its broadcast origin (x0, y0), which is the
// centre of the grid and not a grid point: point (R, C) lies at
// x = x0 + (C - 1.5) dx, y = y0 + (1.5 - R) dy, row 0 the northernmost,
// column 0 the westernmost, and its value is element 4R + C of the array
// (the order of the points in the message). x grows east and y north: arc
// seconds of longitude and latitude for 1023, easting and northing in
// metres for 1024.
//
// The nine cells between the points are numbered 1 + 3r + c, cell row r = 0
// (north) to 2 (south), cell column c = 0 (west) to 2 (east); a point on a
// line shared by two cells belongs to the western, respectively southern, one.
#pragma once

#include <vector>

class CRTCMInterpolation {
public:
    CRTCMInterpolation() = default;
    CRTCMInterpolation(double x0, double y0, double dx, double dy) : m_X0(x0), m_Y0(y0), m_Dx(dx), m_Dy(dy) {}
    virtual ~CRTCMInterpolation() = default;

    void SetGrid(double x0, double y0, double dx, double dy)
    {
        m_X0 = x0;
        m_Y0 = y0;
        m_Dx = dx;
        m_Dy = dy;
    }
    double GetX0() const { return m_X0; }
    double GetY0() const { return m_Y0; }
    double GetDx() const { return m_Dx; }
    double GetDy() const { return m_Dy; }

    // Results are 1 done, 0 failed; a failure leaves the outputs untouched.

    // The cell (1 to 9) that holds the point; 0 outside the closed grid.
    int FindCell(double x, double y, int& cell) const;
    // West, east, south and north bounds of cell 1 to 9.
    int GetCellBounds(int cell, double& x1, double& x2, double& y1, double& y2) const;
    // Cell search, its bounds (x1, x2, y1, y2) and its four corner values.
    int GetCellCorners(double x, double y, const std::vector<double>& values, double bounds[4], double& southWest,
                       double& southEast, double& northWest, double& northEast) const;
    // The 3-by-3 window of the bi-quadratic method, its values row by row
    // from the south-west point eastwards, and the point's local coordinates
    // in it (0 to 2 in grid steps).
    int GetQuadraticWindow(double x, double y, const std::vector<double>& values, double& tx, double& ty,
                           double window[9]) const;
    // The quadratic through (0, a), (1, b), (2, c) at t.
    static double Quadratic(double t, double a, double b, double c);

    // Method 0.
    int Bilinear(double x, double y, const std::vector<double>& values, double& result) const;
    // Method 1.
    int Biquadratic(double x, double y, const std::vector<double>& values, double& result) const;
    // Method 2: only inside the centre cell (5).
    int Bicubic(double x, double y, const std::vector<double>& values, double& result) const;
    // The method by its number in the messages (0, 1, 2); 0 for any other.
    int Interpolate(int method, double x, double y, const std::vector<double>& values, double& result) const;

private:
    double m_X0 = 0.0;
    double m_Y0 = 0.0;
    double m_Dx = 0.0;
    double m_Dy = 0.0;
};
