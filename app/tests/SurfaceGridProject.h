// A project left with a 1 m grid of points on the plane z = 100 + E / 10
// over the square E 0 to 10, N 0 to 10 (points 1000 to 1120, row by row
// from the south-west corner), set up over station 1 at 5 N, 5 E, 100.5 on
// the plane; its backsight 9 (105 N, 5 E) is kept out of surfaces. Written
// as WriteStationProject writes its project, so that OpenStationProject
// opens it and connects the simulator.
#pragma once

#include "CgPoint.h"
#include "CgPointDB.h"
#include "StationProjectSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

constexpr double kGridStationNorth = 5.0, kGridStationEast = 5.0, kGridStationElevation = 100.5;
constexpr int kGridSide = 10;   // metres, one point a metre: 11 by 11 points

// The plane's elevation at an easting.
inline double GridPlaneElevation(double east) { return 100.0 + east / 10.0; }

inline void WriteSurfaceGridProject(const std::string& name)
{
    ASSERT_NO_FATAL_FAILURE(
        WriteStationProject(name, kGridStationNorth, kGridStationEast, kGridStationElevation));
    const std::wstring wide(name.begin(), name.end());
    const std::wstring dbf = L"\\VL Projects\\" + wide + L"\\" + wide + L".dbf";
    std::filesystem::remove(vl::test::HostPath(dbf.c_str()));
    CCgPointDB points;
    ASSERT_EQ(points.DBCreate(dbf.c_str()), 1);
    ASSERT_EQ(points.RecAdd(CgPoint(L"1", kGridStationEast, kGridStationNorth, kGridStationElevation, L"STN")), 1);
    CgPoint backsight(L"9", kGridStationEast, kGridStationNorth + 100.0, kGridStationElevation + 1.0, L"BS");
    backsight.setDTMAttribute(2);   // not a surface point
    ASSERT_EQ(points.RecAdd(backsight), 1);
    for (int n = 0; n <= kGridSide; ++n)
        for (int e = 0; e <= kGridSide; ++e) {
            const std::wstring id = std::to_wstring(1000 + n * (kGridSide + 1) + e);
            ASSERT_EQ(points.RecAdd(CgPoint(id.c_str(), e, n, GridPlaneElevation(e), L"GRID"), 0), 1);
        }
    points.DBClose();
}
