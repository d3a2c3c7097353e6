// The ASCII export engine: collects the project's observations from the raw
// file and its points from the point database into one list of raw records,
// keeps those the export settings select, orders them by the format's sort
// rule and writes one line per record in the chosen output format (or hands
// the list to the CST writer when the format is "CST").
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <cstdio>
#include <vector>

class CAsciiOutSpec;
class CProgressWnd;
class CRawRecordCollection;
class CSvPnts;
struct RawOutputSpec;

namespace vl::asciiout {
enum : UINT {
    IDS_READING_RAW = 16038,
    IDS_CANCELLED = 16039,
    IDS_ADDING_POINTS = 16040,
    IDS_CANNOT_CREATE = 16041,
    IDS_WRITING = 16042,
    IDS_RAW_UNREADABLE = 16043,
    IDS_LINES_WRITTEN = 22009,
    IDS_EXPORT_TITLE = 16055,
    // Values the plain 8-bit code page cannot hold (%d values), and the
    // answers that write UTF-8 or nothing.
    IDS_VALUES_OUTSIDE_CODE_PAGE = 62463,
    IDS_WRITE_UTF8 = 62464,
    IDS_CANCEL_EXPORT = 62465,
    // A user format without fields (%s its name).
    IDS_FORMAT_WITHOUT_FIELDS = 62466,
};
// What the raw record needs of the export settings and its chosen format.
RawOutputSpec MakeRawOutputSpec(const CAsciiOutSpec& spec);
} // namespace vl::asciiout

class CAsciiOutEngine {
public:
    CAsciiOutEngine() = default;
    virtual ~CAsciiOutEngine() = default;
    CAsciiOutEngine(const CAsciiOutEngine&) = delete;
    CAsciiOutEngine& operator=(const CAsciiOutEngine&) = delete;

    // Writes the file; 1 on success with the summary set, 0 with the error
    // set (the summary is set too after the failures past the format check).
    // Any pointer but spec and points may be null.
    int ExportAscii(LPCTSTR outputPath, LPCTSTR rawPath, CAsciiOutSpec* spec, CSvPnts* points, CString* summary,
                    CString* error, CProgressWnd* progress);
    // Reads the raw file's records into the list; 0 when the file cannot be
    // opened (error set) or without a list.
    int LoadRawRecords(LPCTSTR rawPath, const CAsciiOutSpec* spec, CRawRecordCollection* records, CString* error);
    // One record per database point, refreshed or added; the averaging
    // rules applied. 0 only when an argument is missing.
    int MergeDatabasePoints(CRawRecordCollection* records, CSvPnts* points, const CAsciiOutSpec* spec);
    // The header line; 0 (nothing written) for a bad delimiter or format.
    int WriteHeader(FILE* file, const CAsciiOutSpec* spec);
    // Selects, orders and writes the records; count is the lines written.
    int WriteRecords(FILE* file, CRawRecordCollection* records, const CAsciiOutSpec* spec, CSvPnts* points,
                     int* count);
    // The lines WriteRecords writes, in their order.
    std::vector<CString> FormatRecords(CRawRecordCollection* records, const CAsciiOutSpec* spec, CSvPnts* points);
    // The record selection: false for an empty id or an id the store does
    // not hold; else whether the id lies in the range expression.
    static bool IsInSelection(const CString& selection, const CString& pointId, CSvPnts* points);
};
