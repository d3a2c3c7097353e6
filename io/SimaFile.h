// SIMA (".sim") coordinate files: comma-separated records, one a line, in
// the Japanese code page 932.
//
// Export writes
//   G00,<version>,<job>,        Z00,        Z01,0, (a "JGD2K..." system) or Z01,
// and, when the project has points, A00, one A01 record per point
//   A01,<name>,<description>,<first>,<second>,<elevation>,[<note>,]
// then A99 and G99. The coordinates follow the coordinate order (1: northing
// first, else easting first), "%f" each, the elevation with "+" when above
// 0. Names are the ids when every id is numeric, else running numbers. A
// comma in a text (job, id, description, note) is written as the full-width
// comma, so that it cannot shift the fields after it. Each line ends with LF
// alone. Characters CP932 cannot hold become "?" and the
// notice counts the points changed.
//
// Import reads the A01 records of a file into the point store: a file with a
// UTF-8 or UTF-16 byte-order mark in that encoding, any other as CP932. Whole
// lines are read before they are converted (a double-byte character is never
// cut), and the line end is LF or CR LF. Field 1 is the id, 2 the
// description, 3 and 4 the coordinates (northing first with the coordinate
// order 1 or 4), 5 the elevation ("." or empty: none); a coordinate field of
// other characters than "+-1234567890. " is not used. A point whose id is
// stored already, or longer than the point database's names, asks whether to
// go on; a point the store refuses for another reason (a database that
// cannot be written) ends the import with that reason, keeping the points
// stored before it.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <string>

class CSvPnts;

namespace vl::io {
// Tells the surveyor that an import stopped at a line whose point the point
// store refused for another reason than its id (the store's reason shown),
// under the import's title.
void TellPointNotStored(const CString& title, int line, const CString& reason);
} // namespace vl::io

class SimaFile {
public:
    SimaFile();
    virtual ~SimaFile() = default;
    SimaFile(const SimaFile&) = delete;
    SimaFile& operator=(const SimaFile&) = delete;

    // The number of points stored, or -1 when the file cannot be opened.
    virtual int Import(LPCTSTR path);
    // Writes the project's points to path: 1 when the whole file was
    // written; 0 when it could not be created or a write failed, the reason
    // then in *error.
    virtual int Export(LPCTSTR path, LPCTSTR jobName, CString* error = nullptr);

    // After an export: what the user should know about characters replaced
    // (empty when none were).
    const CString& GetNotice() const { return m_notice; }

    // The A01 record's coordinate texts, in the coordinate order.
    static CString FormatCoordinates(double northing, double easting, double elevation, int coordinateOrder);
    // The line's text in code page 932 (replaced: characters that became "?").
    static std::string ToCodePage932(const CString& line, std::size_t* replaced = nullptr);

    // The point store an import fills and an export reads (the
    // application's when none is set).
    void SetPointStore(CSvPnts* points) { m_pPoints = points; }

    CString m_strVersion;

protected:
    // A line whose point could not be stored: asks whether to go on with
    // the next line (true) or to stop reading (false).
    virtual bool GoOnAfterRefusedLine(int lineCounter);

private:
    CSvPnts* Points() const;

    CSvPnts* m_pPoints = nullptr;
    CString m_notice;
};
