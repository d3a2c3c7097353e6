// The values of one finished scan as the raw file's scan block writes them.
// The scan parameters fill it; the raw file knows nothing else of scanning.
#pragma once

#include "WinString.h"
#include "WinTime.h"

#include <utility>
#include <vector>

struct RawScanRecord {
    int valid = 0;                 // 1 when the scan finished and its data file is known
    int recordType = 0;            // the raw record's area code
    CString dataFile;              // the instrument's data file name, as reported
    double stepH = 0.0, stepV = 0.0;   // decimal degrees
    SYSTEMTIME start{}, end{};
    int mode = 0, rate = 0;
    int distanceFilter = 0;
    double minDistance = 0.0, maxDistance = 0.0;   // metres
    // Definition directions: horizontal (with the circle offset) and zenith, decimal degrees.
    std::vector<std::pair<double, double>> directions;
};
