// The project's scan parameters ("_Scan.xml"). Least form until the
// auto-location and scanning subsystem is built: the document makes it on
// first use and deletes it at close.
#pragma once

class CScanParameters {
public:
    CScanParameters() = default;
    virtual ~CScanParameters() = default;
    CScanParameters(const CScanParameters&) = delete;
    CScanParameters& operator=(const CScanParameters&) = delete;
};
