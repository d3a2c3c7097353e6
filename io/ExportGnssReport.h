// The GNSS survey report: an HTML page (CExportReportBase) rebuilt entirely
// from the project's raw file. Export registers the report as the raw file's
// record consumer and runs one pass in the consumer mode (9); every line
// reaches Write, which turns the tagged records it knows into body lines:
//
//   JB            project information (once)
//   MO            distance unit (once); the datum, projection and ellipsoid
//                 parameters once, at the first MO after the first JB
//   AH            antenna height
//   BP            reference position block
//   --            notes: statistics and reference station ("--GNSS
//                 Statistics RT: "), antenna, local transformation, scale
//   EP            statistics of the next stored point
//   GS, GK        stored point: a plain block, or a detailed one after EP
//   AP            adjusted point, its values as written
//
// Columns are blanks (PadText): a label line is the label filled to 26 and
// the value; a two-column line is label 16, value 20, label 16, value.
//
// Layout choices of this report: an EP record in its horizontal/vertical form
// puts RH on the north and east lines and RV on the elevation line; a number
// field that does not read (GS/GK coordinates, MA, LA, LN) prints as written.
#pragma once

#include "ExportReportBase.h"
#include "TDSRaw.h"

#include <memory>

class CExportGnssReport : public CExportReportBase, public CRawRecordConsumer {
public:
    CExportGnssReport();
    ~CExportGnssReport() override;
    CExportGnssReport(const CExportGnssReport&) = delete;
    CExportGnssReport& operator=(const CExportGnssReport&) = delete;

    // Title, one consumer pass over the project's raw file, the page written
    // to path (unless skipFile is 1), then Reset. 1 when the page was
    // written; 0 when it was not (skipFile 1, no raw file object, or the
    // file could not be written: the reason then in GetError).
    int Export(LPCTSTR path, LPCTSTR title, int skipFile = 0) override;
    // Interprets one raw line (the pass calls it for every line).
    void Write(const CString& line) override;
    // Empties the body, every text and every flag; the title stays.
    void Reset();
    CString GetError() const { return m_strError; }

    // The raw file whose field readers Write uses (the application's when
    // none is set).
    void SetFieldReader(CTDSRaw* raw) { m_pFields = raw; }

    // Blank runs collapsed to one blank.
    static CString CollapseBlanks(const CString& text);

private:
    CTDSRaw* Fields();
    CString Text(LPCTSTR line, int index, LPCTSTR tag);
    // A number field as "%.4f" (or the format given), or as written when it
    // does not read.
    CString Number(LPCTSTR line, int index, LPCTSTR tag, LPCTSTR format);

    void LabelLine(LPCTSTR label, const CString& value);
    void TwoColumns(LPCTSTR first, const CString& firstValue, LPCTSTR second, const CString& secondValue);
    void Rule(LPCTSTR heading);
    void Blank() { AddLine(L""); }

    void WriteProjectInformation(LPCTSTR line);
    void WriteJobSettings(LPCTSTR line);
    void WriteParameterSections();
    void WriteReferencePosition(LPCTSTR line);
    void WriteNote(const CString& line);
    void WriteStatistics(const CString& tokens);
    void WriteReferenceStation();
    void WriteLocalTransformation(const CString& tokens, LPCTSTR method, const wchar_t* const (*labels)[2]);
    void ReadEpoch(LPCTSTR line);
    void WriteStoredPoint(LPCTSTR line);
    void WriteAdjustedPoint(LPCTSTR line);

    CTDSRaw* m_pFields = nullptr;
    std::unique_ptr<CTDSRaw> m_ownFields;
    CString m_strError;

    CString m_antennaHeight;
    CString m_unitAbbrev;
    CString m_epochs;
    CString m_solution;
    CString m_satellites;
    CString m_startTimeLine;
    CString m_rmsNorthLine;
    CString m_rmsEastLine;
    CString m_rmsElevLine;
    CString m_pdopLine;
    CString m_hdopLine;
    CString m_vdopLine;
    CString m_mountPoint;
    CString m_mountPointPrinted;
    CString m_refId;
    CString m_refHeight;
    CString m_refLatitude;
    CString m_refLongitude;
    CString m_refFormat;
    CString m_antennaMeasuredTo;
    CString m_antennaNgsId;
    CString m_antennaNgsIdPrinted;
    CString m_antennaL1;
    CString m_antennaL2;
    CString m_unitName;
    int m_statisticsPending = 0;
    int m_projectWritten = 0;
    int m_unitWritten = 0;
    int m_parametersWritten = 0;
    int m_adjustedHeading = 0;
    int m_measuredHeading = 0;
};
