// Stand-in until the GNSS framework is built: the statistics record of a GNSS
// measurement with the members the raw file's GNSS point block reads.
#pragma once

#include "WinString.h"

struct G2TimeRecord {
    int week = 0;
    double secondsOfWeek = 0.0;
};

class G2DataStatistics {
public:
    int m_ObservationCount = 0;
    double m_Latitude = 0.0, m_Longitude = 0.0, m_Height = 0.0;   // degrees, metres
    double m_SdNorth = 0.0, m_SdEast = 0.0, m_SdHeight = 0.0;     // metres
    double m_DX = 0.0, m_DY = 0.0, m_DZ = 0.0;                    // metres
    double m_Covariance[9] = {};                                   // row by row
    double m_PdopMax = 0.0, m_Hdop = 0.0, m_Vdop = 0.0;
    int m_SatellitesMin = 0;
    int m_SolutionType = 0;
    int m_OrventSolution = -1;
    CString m_RefId, m_RefFormat;
    double m_RefLatitude = 0.0, m_RefLongitude = 0.0, m_RefHeight = 0.0;
    unsigned int m_OccupationMs = 0;
    G2TimeRecord m_Start, m_Stop;
    int m_PpSatellitesMin = 0;
    CString m_RawDataFile;
    int m_RealTimeActive = 0;
    int m_PostProcessingActive = 0;
    int m_ArdenoTilt = 0;
    int m_TiltPresent = 0;
    int m_TiltCompensated = 0;
    double m_Tilt = 0.0;
    int m_HasDepth = 0;
    double m_Depth = 0.0;
    int m_WaterElevationFlag = 0;
    double m_WaterElevation = 0.0;
    CString m_DepthStatus;
    // What the store point dialog reads and writes: the point's elevation
    // in the project unit and how the antenna height was measured (0: the
    // entered height is the vertical height).
    double m_Elevation = 0.0;
    int m_AntennaMeasureKind = 0;
};
