// The GNSS survey report (HTML) of the project. Least form until the report's
// sections are built from the project's GNSS observations: it writes no page
// (an empty report would look like a survey without observations) and says so.
#pragma once

#include "ExportReportBase.h"

class CExportGnssReport : public CExportReportBase {
public:
    CExportGnssReport() = default;
    ~CExportGnssReport() override = default;
    CExportGnssReport(const CExportGnssReport&) = delete;
    CExportGnssReport& operator=(const CExportGnssReport&) = delete;

    // 1 when the page was written to path; 0 (nothing written) while the
    // report cannot be built, the reason then in GetError.
    int Export(LPCTSTR path, LPCTSTR title, int flag = 1) override;
    // The report's lines; 0 while the sections are not built.
    int BuildBody() override;
    CString GetError() const { return m_strError; }

private:
    CString m_strError;
};
