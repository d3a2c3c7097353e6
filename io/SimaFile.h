// SIMA (".sim") files. Least form until the SIMA reader and writer are built:
// an import takes no record, an export writes no file and says so.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class SimaFile {
public:
    SimaFile() = default;
    virtual ~SimaFile() = default;
    SimaFile(const SimaFile&) = delete;
    SimaFile& operator=(const SimaFile&) = delete;

    // Imports the file's records into the project; the number imported.
    virtual int Import(LPCTSTR path);
    // Writes the project to path: 1 when written, else 0 with error set.
    virtual int Export(LPCTSTR path, LPCTSTR projectName, CString* error = nullptr);
};
