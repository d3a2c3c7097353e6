// The CST baseline file: one comma-separated line of 38 values per GNSS
// observation record, describing the baseline from the reference receiver to
// the rover in WGS84 geocentric coordinates, with epochs, duration,
// cofactors and satellite counts. One writer serves one export: values a
// record does not set keep what the previous record left.
#pragma once

#include "WinString.h"

#include <cstdio>

class CAsciiOutSpec;
class CRawRecordCollection;
class CSvPnts;

class CExportXyzCst {
public:
    CExportXyzCst();
    virtual ~CExportXyzCst() = default;

    // The header line (always comma-separated).
    static void WriteHeader(FILE* file);
    // A line for each record FillFromRecord accepts; count grows by each.
    void WriteLines(FILE* file, const CRawRecordCollection& records, const CAsciiOutSpec& spec, CSvPnts* points,
                    int* count);
    // 1 when the record at index is exported and the members hold its values.
    int FillFromRecord(const CRawRecordCollection& records, int index, const CAsciiOutSpec& spec, CSvPnts* points,
                       bool allSelected);
    // The 38 values of the current record, joined by commas.
    CString BuildLine(int decimals) const;

    // WGS84 geocentric coordinates (metres) of a position in degrees and
    // metres; 0 (outputs unchanged) when the conversion fails.
    static int GeodeticToEcef(double latitude, double longitude, double height, double& x, double& y, double& z);
    // The same for the writer's records: the WGS84 conversion is set up once
    // for the export (the program only ever sets up WGS84), then each
    // position converted.
    int ToEcef(double latitude, double longitude, double height, double& x, double& y, double& z);
    // The text's number: 0 for empty text; a last character that is not a
    // digit is dropped, then the leading number is read ("12.5m" 12.5,
    // "1:02:03" 1).
    static double ParseNumber(const CString& text);
    // The next run of decimal digits from position (empty when none); the
    // position moves past the scanned characters.
    static CString NextDigitRun(const CString& text, int& position);
    // Degrees from "D M S[.F]" digit runs; 0 when one of D, M, S is missing.
    // Unsigned, except that a leading "-" or a trailing S or W (in any letter
    // case) makes the result negative.
    static double ParseDmsText(const CString& text);

    CString m_RefId = L"----";
    CString m_RefSensorType = L"--------";
    CString m_RefSensorSerial = L"-----";
    CString m_RefAntennaName = L"--------";
    CString m_RefAntennaSerial = L"--------";
    double m_RefAntennaHeight = 0.0;
    double m_RefXyz[3] = {0.0, 0.0, 0.0};
    CString m_JobName;
    CString m_RoverId = L"----";
    CString m_RoverSensorType = L"----";
    CString m_RoverSensorSerial = L"-----";
    CString m_RoverAntennaName = L"----";
    CString m_RoverAntennaSerial = L"          ";
    CString m_FirstEpoch = L"----";
    CString m_LastEpoch = L"----";
    CString m_RoverAntennaHeight = L"----";
    CString m_Cofactors[6] = {L"----", L"----", L"----", L"----", L"----", L"----"};
    CString m_Duration = L"----";
    double m_RoverXyz[3] = {0.0, 0.0, 0.0};
    double m_Baseline[3] = {0.0, 0.0, 0.0};
    double m_SlopeDistance = 0.0;
    double m_DurationSeconds = 0.0;
    double m_SlopeSd = 0.0;
    double m_MeanUnitError = 0.0;
    int m_CommonSats = 0;
    int m_GpsSats = 0;
    int m_GlonassSats = 0;

private:
    bool m_GeocentricReady = false;
};
