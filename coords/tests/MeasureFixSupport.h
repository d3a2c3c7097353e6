// One receiver epoch for the tests of the position converter and of the
// point measurement: a fix that passes the default tolerance set unless a
// field is changed, and a grid conversion that shows which position was
// converted.
#pragma once

#include "G2Data.h"

#include "Encoding.h"
#include "ResourceLibrary.h"

#include <string>

namespace measuretest {

inline CString MeasureTestText(UINT id)
{
    return CString(vl::res::LoadText(id).c_str());
}

inline std::string MeasureUtf8(const CString& text)
{
    return vl::enc::ToUtf8(text.GetString());
}

// One receiver epoch; the defaults pass the default tolerance set.
struct MeasureFix {
    double lat = 45.0, lon = 7.0, h = 100.0;
    double sn = 0.01, se = 0.01, su = 0.02;
    int solution = G2_SOLUTION_FIXED;
    int satellites = 10;
    double pdop = 1.5, hdop = 0.8, vdop = 1.2;
    double age = 1.0;
    int second = 0;
};

inline void FillMeasureEpoch(G2Data& d, const MeasureFix& f)
{
    d.Reset();
    G2DataPosGeod& g = d.m_Position.m_Position;
    g.m_Latitude = f.lat;
    g.m_Longitude = f.lon;
    g.m_Height = f.h;
    g.m_SigmaLatitude = f.sn;
    g.m_SigmaLongitude = f.se;
    g.m_SigmaHeight = f.su;
    d.m_Position.m_SolutionType = f.solution;
    d.m_Position.m_FixTime = COleDateTime(2026, 5, 1, 10, 0, f.second);
    d.m_Satellites.m_UsedCount = f.satellites;
    d.m_Satellites.m_Pdop = f.pdop;
    d.m_Satellites.m_Hdop = f.hdop;
    d.m_Satellites.m_Vdop = f.vdop;
    d.m_Correction.m_Age = f.age;
}

// Grid coordinates that show which position was converted.
inline int MeasureGrid(double lat, double lon, double h, double* n, double* e, double* z)
{
    *n = lat * 1e5;
    *e = lon * 1e5;
    *z = h;
    return 1;
}

} // namespace measuretest
