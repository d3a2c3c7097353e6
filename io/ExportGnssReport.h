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
#include "RawFieldView.h"
#include "TDSRaw.h"

#include <string>
#include <string_view>

class CExportGnssReport : public CExportReportBase, public CRawRecordConsumer {
public:
    CExportGnssReport();
    ~CExportGnssReport() override;
    CExportGnssReport(const CExportGnssReport&) = delete;
    CExportGnssReport& operator=(const CExportGnssReport&) = delete;

    // Title, one consumer pass over the project's raw file, then Reset. The
    // page is streamed to path during the pass (unless skipFile is 1: the
    // body is then built and discarded) and takes the place of any file
    // there only once it is whole. 1 when the page was written; 0 when it
    // was not (skipFile 1, no raw file object, or the file could not be
    // written: the reason then in GetError, and path is left as it was).
    int Export(LPCTSTR path, LPCTSTR title, int skipFile = 0) override;
    // Interprets one raw line (the pass calls it for every line). The
    // fields are read with the raw file's field reader (RawFieldView.h).
    void Write(const CString& line) override;
    // Empties the body, every text and every flag; the title stays.
    void Reset();
    CString GetError() const { return m_strError; }

    // Blank runs collapsed to one blank.
    static CString CollapseBlanks(const CString& text);

private:
    // Field texts are views into the line or into one of these rooms (a
    // field that held line ends, a number formatted); each field read at the
    // same time takes its own room.
    static constexpr int kRooms = 6;
    std::wstring_view Text(std::wstring_view line, int index, std::wstring_view tag, int room, int* result = nullptr);
    // A number field as "%.<decimals>f", or as written when it does not read.
    std::wstring_view Number(std::wstring_view line, int index, std::wstring_view tag, int decimals, int room);
    // FieldView of the line Write was given, from its fields found once.
    int Field(std::wstring_view line, int index, std::wstring_view tag, int checkTag, std::wstring_view& value) const;

    // text filled with blanks to width, appended to `out`.
    static void AppendPadded(std::wstring& out, std::wstring_view text, unsigned width);
    // label filled with blanks to width, then value, into `out`.
    static void Padded(std::wstring& out, std::wstring_view label, unsigned width, std::wstring_view value);
    void LabelLine(std::wstring_view label, std::wstring_view value);
    void TwoColumns(std::wstring_view first, std::wstring_view firstValue, std::wstring_view second,
                    std::wstring_view secondValue);
    void Rule(LPCTSTR heading);
    void Blank() { AddLine(std::wstring_view()); }

    void WriteProjectInformation(std::wstring_view line);
    void WriteJobSettings(std::wstring_view line);
    void WriteParameterSections();
    void WriteReferencePosition(std::wstring_view line);
    void WriteNote(std::wstring_view line);
    void WriteStatistics(std::wstring_view tokens);
    void WriteReferenceStation();
    void WriteLocalTransformation(std::wstring_view tokens, LPCTSTR method, const wchar_t* const (*labels)[2]);
    void ReadEpoch(std::wstring_view line);
    void WriteStoredPoint(std::wstring_view line);
    void WriteAdjustedPoint(std::wstring_view line);

    CString m_strError;
    vl::raw::FieldSplit m_fields;
    std::wstring m_rooms[kRooms];
    std::wstring m_numbers[kRooms];
    std::wstring m_line;

    std::wstring m_antennaHeight;
    std::wstring m_unitAbbrev;
    std::wstring m_epochs;
    std::wstring m_solution;
    std::wstring m_satellites;
    std::wstring m_startTimeLine;
    std::wstring m_rmsNorthLine;
    std::wstring m_rmsEastLine;
    std::wstring m_rmsElevLine;
    std::wstring m_pdopLine;
    std::wstring m_hdopLine;
    std::wstring m_vdopLine;
    std::wstring m_mountPoint;
    std::wstring m_mountPointPrinted;
    std::wstring m_refId;
    std::wstring m_refHeight;
    std::wstring m_refLatitude;
    std::wstring m_refLongitude;
    std::wstring m_refFormat;
    std::wstring m_antennaMeasuredTo;
    std::wstring m_antennaNgsId;
    std::wstring m_antennaNgsIdPrinted;
    std::wstring m_antennaL1;
    std::wstring m_antennaL2;
    std::wstring m_unitName;
    int m_statisticsPending = 0;
    int m_projectWritten = 0;
    int m_unitWritten = 0;
    int m_parametersWritten = 0;
    int m_adjustedHeading = 0;
    int m_measuredHeading = 0;
};
