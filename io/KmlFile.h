// KML export of the project. Least form until the KML writer is built: it
// writes no file and says so.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class KmlFile {
public:
    KmlFile() = default;
    virtual ~KmlFile() = default;
    KmlFile(const KmlFile&) = delete;
    KmlFile& operator=(const KmlFile&) = delete;

    // Writes the project to path: 1 when written, else 0 with error set.
    virtual int Export(LPCTSTR path, LPCTSTR projectName, CString* error = nullptr);
};
