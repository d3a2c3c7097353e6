// The project's feature attribute database, read from the feature list the
// project names. Least form until the feature-codes subsystem is built: it
// checks that the list can be read and keeps its non-empty lines.
#pragma once

#include "WinString.h"

#include <vector>

class CFeatureDB {
public:
    CFeatureDB() = default;
    virtual ~CFeatureDB() = default;
    CFeatureDB(const CFeatureDB&) = delete;
    CFeatureDB& operator=(const CFeatureDB&) = delete;

    // checkOnly 1: 1 when the file can be read, else 0 (nothing is kept).
    // checkOnly 0: reads the file's lines; 1 when read.
    int LoadFeatures(LPCTSTR path, int checkOnly);
    int GetCount() const { return static_cast<int>(m_lines.size()); }

private:
    std::vector<CString> m_lines;
};
