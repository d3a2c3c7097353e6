// The project's scan parameters ("_Scan.xml"). Least form until the
// auto-location and scanning subsystem is built: the document makes it on
// first use and deletes it at close; it carries the values the raw file's
// scan block writes.
#pragma once

#include "WinString.h"
#include "WinTime.h"

#include <utility>
#include <vector>

class CScanParameters {
public:
    CScanParameters() = default;
    virtual ~CScanParameters() = default;
    CScanParameters(const CScanParameters&) = delete;
    CScanParameters& operator=(const CScanParameters&) = delete;

    // 1 when the scan may be written.
    int IsValid() const { return m_Valid; }

    int m_Valid = 0;
    int m_ScanType = 0;
    CString m_DataFile;
    double m_StepH = 0.0, m_StepV = 0.0;        // decimal degrees
    SYSTEMTIME m_Time1{}, m_Time2{};
    int m_Mode = 0, m_Rate = 0;
    int m_DistanceFilter = 0;
    double m_MinDistance = 0.0, m_MaxDistance = 0.0;   // metres
    // Definition directions: horizontal and zenith angle (decimal degrees).
    std::vector<std::pair<double, double>> m_Directions;
};
