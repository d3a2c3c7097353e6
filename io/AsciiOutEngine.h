// The ASCII export engine: writes the project's points in a user format.
// Least form until the ASCII writer is built: it writes no file and says so
// through its error text.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CAsciiOutSpec;
class CProgressWnd;
class CSvPnts;

class CAsciiOutEngine {
public:
    CAsciiOutEngine() = default;
    virtual ~CAsciiOutEngine() = default;
    CAsciiOutEngine(const CAsciiOutEngine&) = delete;
    CAsciiOutEngine& operator=(const CAsciiOutEngine&) = delete;

    // Writes the points of the store (and the raw file's observations) to
    // outputPath as the ASCII output settings say. 1 on success with the
    // completion text set; 0 with the error text set. Any pointer may be null.
    virtual int ExportAscii(LPCTSTR outputPath, LPCTSTR rawPath, CAsciiOutSpec* spec, CSvPnts* points,
                            CString* completion, CString* error, CProgressWnd* progress);
};
