// The HTML report of the project's averaged points, on the common report
// page (CExportReportBase): a project header, then for each averaging entry
// in point-name order a summary of the point (id, stored coordinates,
// description, standard deviations of the used observations about the stored
// coordinates, method) and one line per observation with its differences
// from the stored coordinates: used observations first (GNSS, total station,
// user), unused ones after a heading. The report only reads the averaging
// manager.
#pragma once

#include "ExportReportBase.h"

class CCoordAverager;
class Pnt;

class CPntAverageReport : public CExportReportBase {
public:
    CPntAverageReport();
    ~CPntAverageReport() override;

    // Adds the report's lines; 1.
    int BuildBody() override;

    // A real with the project's precision, one blank in front of a value
    // greater than 0 so that it lines up with negative ones.
    static CString SignedNumber(double value, int decimals = -1);

private:
    void WriteHeader();
    void WriteEntry(const CCoordAverager& entry);
    void WritePointSummary(const CCoordAverager& entry, const Pnt& stored);
    void WriteObservationLines(const CCoordAverager& entry, const Pnt& stored, int source, int used,
                               const unsigned widths[3]);
    void WriteDeviationLines(const CCoordAverager& entry, int used);
};
