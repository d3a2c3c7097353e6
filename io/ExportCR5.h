// CR5 coordinate files: a binary job header and one fixed-size record per
// point, all little-endian, no padding.
//
//   header (38 bytes)   job name     30 bytes, Windows-1252, at most 10 used,
//                                    the rest zero
//                       last number  int32: the number of the point in the
//                                    database's last record, -1 when that id
//                                    is not a number
//                       layout       int32: 1 sequential, -1 plain
//   record (45 bytes)   number int32, northing, easting, elevation (double),
//                       description 17 bytes, Windows-1252, at most 16 used,
//                       the rest zero
//
// Only points whose id is the plain decimal text of a 32-bit number go out
// (PointNumber). The plain layout writes them in database order. The
// sequential layout makes record k hold point k: the points are sorted by
// number, and each number not written gets a placeholder record (number -1,
// 5000.0, 5000.0, 100.0, empty description). Numbers the sequential layout
// has no room for (zero, negative, repeated) are left out and counted in the
// notice; a largest number above kMaxSequentialNumber is refused, since the
// file would need a record for every number below it.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CSvPnts;

class CExportCR5 {
public:
    static constexpr int kHeaderBytes = 38;
    static constexpr int kRecordBytes = 45;
    static constexpr int kMaxSequentialNumber = 10000000;

    CExportCR5() = default;
    virtual ~CExportCR5() = default;
    CExportCR5(const CExportCR5&) = delete;
    CExportCR5& operator=(const CExportCR5&) = delete;

    // Both write a new file; an existing file is never replaced. 1 when the
    // file was written; 0 with the reason in error (left unchanged when
    // there is no point store or database) and no file.
    virtual int Write(CSvPnts* points, LPCTSTR path, CString& error);
    virtual int WriteSequential(CSvPnts* points, LPCTSTR path, CString& error);

    // After a written file: what the user should know about points left out
    // or changed (empty when nothing was).
    const CString& GetNotice() const { return m_notice; }

    // The number of a point id that is exactly the decimal text of a 32-bit
    // integer ("12", "-3"); -1 for any other id ("012", "12.0", "1e3", "12A",
    // " 12", "") and for "-1" itself.
    static int PointNumber(const CString& id);

private:
    int WriteFile(CSvPnts* points, LPCTSTR path, CString& error, bool sequential);

    CString m_notice;
};
