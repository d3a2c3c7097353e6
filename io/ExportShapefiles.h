// Shapefile export of the project's points (kind 11) or figures (kind 13),
// with their feature attributes. The export chooses the files' names and
// places itself. Least form until the shapefile writer is built: it writes
// nothing, and with the final-notice flag tells the user so.
#pragma once

#include "WinTypes.h"

#include <vector>

class CFeatureDB;

namespace vl::io {
enum : int { SHAPE_POINTS = 11, SHAPE_FIGURES = 13 };
}

// 1 when the shapefiles were written, else 0. finalNotice 1: the completion
// prompt (help page "shape_file_export.htm") tells the outcome.
int ExportShapefiles(CFeatureDB* db, int kind, int finalNotice);

// ---- Test support ----
// One call of ExportShapefiles as it was made.
struct ExportShapefilesCall {
    CFeatureDB* db = nullptr;
    int kind = 0;
    int finalNotice = 0;
};
// Every call since the last reset, oldest first.
const std::vector<ExportShapefilesCall>& ExportShapefilesCalls();
void ResetExportShapefilesCalls();
