// Fills a benchmark project's point database with points 1..n on a
// 1000-column grid, 2 m apart, and loads them into the collection.
#pragma once

#include "CgPointDB.h"
#include "CgPointsVL.h"

#include <cstdlib>
#include <string>

inline void FillPointGrid(CgPointsVL& points, long n)
{
    CCgPointDB* db = points.GetDatabase();
    for (long i = 1; i <= n; ++i) {
        CgPointRecord r;
        r.name = CString(std::to_wstring(i).c_str());
        r.east = 1000.0 + 2.0 * static_cast<double>(i % 1000);
        r.north = 5000.0 + 2.0 * static_cast<double>(i / 1000);
        r.elev = 100.0;
        r.code = L"TOPO";
        if (db->RecAdd(r, 0) != 1)
            std::abort();
    }
    db->DBFlush();
    if (points.LoadPoints() != 1)
        std::abort();
}
