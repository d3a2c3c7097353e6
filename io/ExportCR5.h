// CR5 coordinate file export. Least form until the CR5 writer is built: both
// writes fail with an error text and create no file.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CSvPnts;

class CExportCR5 {
public:
    CExportCR5() = default;
    virtual ~CExportCR5() = default;
    CExportCR5(const CExportCR5&) = delete;
    CExportCR5& operator=(const CExportCR5&) = delete;

    // The existing numeric points only; 0 on failure with error set.
    virtual int Write(CSvPnts* points, LPCTSTR path, CString& error);
    // Every number in the range, missing ones filled; 0 on failure with error set.
    virtual int WriteSequential(CSvPnts* points, LPCTSTR path, CString& error);
};
