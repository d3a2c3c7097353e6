// Converting DWG and DGN drawings to DXF. This build has no outside
// converter: only the name checks are made, and every conversion fails with
// a text that tells the user to convert the drawing to DXF elsewhere.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CDwgConverter {
public:
    enum : UINT {
        IDS_NOT_A_DRAWING = 16329,
        IDS_NO_CONVERTER = 16330,
        IDS_NO_FREE_NAME = 16331,
        IDS_START_FAILED = 16332,
        IDS_NOTHING_WRITTEN = 16333,
    };

    CDwgConverter() = default;
    virtual ~CDwgConverter() = default;

    // Converts a ".dwg" or ".dgn" drawing (compared in lower case) into a
    // DXF file in the project folder; 1 with the DXF path, else 0 with an
    // error text (16329 for another extension, 16330: no converter here).
    virtual int ConvertToDxf(const CString& drawing, CString* dxfPath, CString* error);
};
