// Numbers of the texts the import and export engines report with.
#pragma once

#include "WinTypes.h"

namespace vl::io {
enum : UINT {
    IDS_SDR_UNAVAILABLE = 62403,
    // CR5 files.
    IDS_CR5_NO_PATH = 16344,
    IDS_CR5_NO_POINTS = 16345,
    IDS_CR5_FILE_EXISTS = 16346,
    IDS_CR5_CANNOT_CREATE = 16347,
    IDS_CR5_NUMBER_TOO_LARGE = 62440,   // %d the largest number, %d the limit
    IDS_CR5_LEFT_OUT = 62441,           // %d points
    // Any export whose file cannot hold every character (%d points).
    IDS_CHARACTERS_REPLACED = 62442,
    // The GNSS survey report.
    IDS_REPORT_NO_RAW_FILE = 62443,
    IDS_REPORT_NOT_WRITTEN = 62444,
    // A file of points that could not be created, or not written whole
    // (%s the job name).
    IDS_FILE_NOT_CREATED = 62445,
    IDS_FILE_WRITE_FAILED = 25118,
    // KML: points the position converter failed on (%d points, %s the first
    // error).
    IDS_KML_CONVERSION_FAILED = 62446,
    // SIMA: the file cannot be read.
    IDS_SIMA_CANNOT_OPEN = 62447,
    // An import's point the point store refused for another reason than its
    // id (%d the line, %s the store's reason).
    IDS_POINT_NOT_STORED = 62462,
};
} // namespace vl::io
