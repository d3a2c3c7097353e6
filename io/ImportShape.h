// Shapefile import into the project. Least form until the shapefile reader is
// built: the import fails with an error text and changes nothing.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CProgressWnd;

class CImportShape {
public:
    CImportShape() = default;
    virtual ~CImportShape() = default;
    CImportShape(const CImportShape&) = delete;
    CImportShape& operator=(const CImportShape&) = delete;

    // 1 on success with the success text set; 0 with the error text set.
    virtual int Import(LPCTSTR path, CString& success, CString& error, CProgressWnd* progress);
};
