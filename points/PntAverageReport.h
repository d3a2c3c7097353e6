// The HTML report of the project's averaged points, on the common report
// page (CExportReportBase).
//
// Until the points subsystem's averaging is built, the averaging manager
// (CCoordAv_CollectionManager) holds only the pending observation and a mean
// per point that it does not hand out, so there is nothing this report could
// list truthfully: it writes the page with its title and an empty body. It
// never invents lines. The line builder of the averaging subsystem replaces
// BuildBody.
#pragma once

#include "ExportReportBase.h"

class CPntAverageReport : public CExportReportBase {
public:
    CPntAverageReport();
    ~CPntAverageReport() override;

    // Adds the report's lines (none in this form); 1.
    int BuildBody() override;
};
