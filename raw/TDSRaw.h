// The raw file object: the one owner of the project's raw observation file,
// a text log with one comma-separated, tagged record per line, appended to as
// the surveyor works and read back for replay, viewing, editing, reports and
// exports.
//
// File layer (TDSRawFile.cpp): a plain ".raw" file is UTF-8 or UTF-16LE text
// with a byte-order mark; an older file without one is converted to UTF-8 once
// on its first open. An enciphered ".rae" file holds the records one by one:
// a 2-byte little-endian length L (a multiple of 8, at most 4096; at most
// 1024 for a record of ASCII text) and L bytes
// of the record's UTF-8 text, zero-filled to the 8-byte block and enciphered
// with Blowfish in CBC mode, the chaining block restarting at zero for each
// record. The cipher key is the file format's constant (setting
// "RawCipherKey", default "Marigold"); it identifies the format and protects
// nothing.
//
// Every record passes WriteLine, which turns CR, LF and NUL in the text into
// blanks (a value can never start a second record) and cuts the record to
// 1,023 characters. A write that fails is shown to the user once, until a
// write succeeds again.
//
// Writers: setups and total-station observations in TDSRawSetup.cpp, points,
// GNSS, transformation, job and scan in TDSRawRecords.cpp. Field readers and
// the record-point lookup in TDSRawFields.cpp.
#pragma once

#include "Pnt.h"
#include "WinFile.h"
#include "WinFormat.h"
#include "WinString.h"
#include "WinTime.h"
#include "WinTypes.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBlowFish;
class CCoordAverager;
class CgPoint;
class CGridCtrl;
class CRawServices;
struct RawLocalisation;
struct RawScanRecord;
class G2DataStatistics;
class TscStat;

// An outside reader that takes every raw line in the consumer mode (the
// GNSS report).
class CRawRecordConsumer {
public:
    virtual ~CRawRecordConsumer() = default;
    virtual void Write(const CString& line) = 0;
};

// A geodetic position with its precisions, as the replay keeps it.
struct RawGeodeticPosition {
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    double sdNorth = 0.0, sdEast = 0.0, sdHeight = 0.0;
};

class CTDSRaw {
public:
    static constexpr double kUnset = -99999999.0;
    // Longest record in characters; longest enciphered record in bytes: the
    // longest record in UTF-8 (up to 4 bytes a character), filled up to the
    // cipher block. A record of plain ASCII stays within 1,024 bytes.
    static constexpr int kMaxRecordChars = 1023;
    static constexpr int kMaxCipherBytes = 4096;
    // Text whose description counts as no description.
    enum : UINT { IDS_DEFAULT_DESCRIPTION = 22087 };
    // Title and text of the failed-write notice.
    enum : UINT { IDS_RAW_FILE_TITLE = 24087, IDS_WRITE_FAILED = 62977 };

    CTDSRaw();
    virtual ~CTDSRaw();
    CTDSRaw(const CTDSRaw&) = delete;
    CTDSRaw& operator=(const CTDSRaw&) = delete;

    // ---- Settings (group "SETTINGS" of "Tessar.ini") ----
    int m_TimeStamp = 0;       // "TimeStamp": job header before SP, SS, TR, SK, GK, EP
    int m_IncludeNotes = 1;    // "IncludeNotes": a point's note follows its record
    int m_EPRecord = 1;        // "EP+Record": EP with RN and RE instead of RH
    int m_Encipher = 0;        // the project keeps its raw file enciphered (".rae")
    // "RawCipherKey": the key of the enciphered format (never traced or
    // shown). Changing it takes effect at the next open of an enciphered file.
    // A key Blowfish cannot take (not 4 to 56 bytes in UTF-8) is refused:
    // false, and the key in force stays.
    bool SetCipherKey(const CString& key);
    static bool IsUsableCipherKey(const CString& key);
    const CString& GetCipherKey() const { return m_CipherKey; }
    static const wchar_t* DefaultCipherKey() { return L"Marigold"; }

    // Neighbours' values for the writers (not owned; null: none known).
    void SetServices(CRawServices* services) { m_pServices = services; }
    CRawServices* GetServices() const { return m_pServices; }
    // Local time of dates and times written into records (tests give a
    // fixed clock); null restores the system's local time.
    using Clock = void (*)(SYSTEMTIME*);
    void SetClock(Clock clock) { m_Clock = clock; }

    // ---- Reset ----
    // Empties the file name and the names remembered, encoding -1, clears
    // the processing state, the remembered heights and instrument state, and
    // forgets (does not close) the stream. Keeps the enciphered flag, the
    // cipher, "TimeStamp", "IncludeNotes", the point list, the job date and
    // time, the last occupied and backsight points and "EP+Record".
    void Reset();
    // Reset, then "TimeStamp" 0, "IncludeNotes" 1, "EP+Record" 1, enciphered
    // 0, and the cipher destroyed.
    void ResetAll();

    // ---- File layer ----
    // 1 when a stream is open afterwards (append 1: append, 0: create or
    // truncate). Committed (commit true): every write of the stream is synced;
    // a record group's stream is not, and its end syncs once.
    int Open(int append, bool commit = true);
    // Flushes and closes the stream; the close result, or 0 when none was open.
    int Close();
    // Formats one record and appends it; nonzero on success, 0 when the file
    // cannot be opened or written.
    template <class... A>
    int WriteLine(const wchar_t* format, const A&... args)
    {
        return WriteRecord(vl::fmt::Format(format, args...));
    }
    int WriteRecord(std::wstring text);
    void SetFlushEachLine(int on);
    // The records written between these two (one stored point's, or a bulk
    // operation's: a parcel's boundary, an import) go to the file together:
    // it stays open, the records are buffered, and the end writes them and
    // syncs once. A group larger than the stream's buffer hands whole
    // records to the file, unsynced, whenever the next one would not fit,
    // so a kill of the program in the middle leaves the file ending on a
    // whole record. A failed end cuts every record of the group off again
    // and shows the write failure (0). Groups nest; inside a reading run (a
    // stream already open) records are written as usual.
    void BeginRecordGroup();
    int EndRecordGroup();
    // Makes the path the raw file and processes it once in the mode; 1 on
    // success, 0 (file name emptied) when it cannot be opened.
    int SetFile(LPCTSTR path, int mode);
    // Every file set in the run with its processing mode, oldest first.
    const std::vector<std::pair<CString, int>>& GetFilesSet() const { return m_FilesSet; }
    void ClearFilesSet() { m_FilesSet.clear(); }
    // Reads the next record and hands it on (viewer, KVX58 conversion,
    // consumer or interpreter); 1 while records remain.
    int ReadNextRecord(TscStat* context, long* offset);
    // Rewrites the file from edited lines (column 0 of the grid's rows, or
    // the raw file viewer's lines) after a numbered backup "_bak%d". 1 when
    // the file was replaced; 0 (file untouched) when the backup or the
    // rewrite failed.
    int SaveEdited(CGridCtrl* grid);
    int SaveEditedLines(const std::vector<CString>& lines);
    void SetRecordConsumer(CRawRecordConsumer* consumer) { m_pConsumer = consumer; }
    // A description equal to text 22087 becomes empty.
    void ClearDefaultDescription(Pnt& point);
    // Record angle text of decimal degrees by the project's angle unit.
    CString FormatAngle(double degrees, int places);
    // Converts an older file without byte-order mark to UTF-8; 1 on success
    // (also for an enciphered file, which is never converted).
    int ConvertAnsiToUtf8();

    const CString& GetFileName() const { return m_strFile; }
    int GetEncoding() const { return m_nEncoding; }
    int IsOpen() const { return m_pFile ? 1 : 0; }
    int IsEnciphered() const;
    // Closes the stream and forgets the file: later records are refused
    // until the next SetFile (comments are kept for the next job header).
    void DetachFile();

    // ---- Records: setups and total-station observations ----
    void WriteHeights(double instrumentHeight, double targetHeight, int force);
    void WriteSetup(const Pnt* occupied, const Pnt* backsight, double backsightAzimuth, double backsightCircle,
                    double zenith, double slopeDistance, double unused, int backsightOnly);
    void WriteCurrentSetup();
    // A shot: horizontal circle reading, zenith angle, slope distance,
    // target height.
    void WriteSideShot(const Pnt& occupied, Pnt& point, const double shot[4], int asComment);
    void WriteTraverseShot(const Pnt& occupied, Pnt& foresight, const double shot[4], int heights);
    void WriteStakeShot(const Pnt& occupied, Pnt* stored, const double shot[4]);
    void WriteResection(LPCTSTR pointName, const double observation[3]);
    void WriteBacksightReading(const Pnt& occupied, const Pnt* backsight, const double shot[4]);
    void WriteForesightReading(const Pnt& occupied, const Pnt& foresight, const double shot[4]);
    void WriteRemoteElevation(const Pnt& occupied, const double shot[4], double remoteElevation);
    // observation: azimuth, zenith angle, slope distance.
    void WriteObservation(const Pnt& occupied, Pnt& foresight, const double observation[3]);
    void WriteMeasureModeRecords(TscStat* state, int mode);
    void WriteOffsetShot(const TscStat& state);
    void WriteVerticalAngleOffset(const TscStat& state);
    void WriteRightAngleOffset(const TscStat& state);
    void WriteCutFill(const TscStat& state, int withStation);
    void WriteDesignPoint(TscStat& state);
    void WriteStakeDifference(const TscStat& state);
    void WriteStakeLineResult(const TscStat& state);
    void WriteStakeLineOffsetResult(const TscStat& state);
    void WriteStakeOffsetResult(const TscStat& state);
    void WriteInstrumentComment();

    // ---- Records: points, GNSS, transformation, job and scan ----
    void WriteComment(LPCTSTR text);
    void WriteCommentString(const CString& text);
    // Comments kept while no file was set, for the next job header.
    const std::vector<CString>& GetHeldComments() const { return m_HeldComments; }
    // JB (with the version comment before it when version is 1); 1 when
    // the JB record was written.
    int WriteJobHeader(int version);
    void WriteMode(int azimuthDirection, int lengthUnit, int angleUnit, double scaleFactor, int earthCurvature);
    void WriteStorePoint(const Pnt& point);
    void WriteStorePointFromCgPoint(CgPoint* point);
    void WriteAdjustedPoint(Pnt& point);
    void WriteDeletedPoint(LPCTSTR name);
    void WritePointAverage(LPCTSTR name, LPCTSTR index, int source, const Pnt& observation, LPCTSTR time,
                           double dilution, int satellites, double precisionN, double precisionE,
                           double precisionZ, LPCTSTR status);
    void WriteAveragingNote(const Pnt& averaged, const CCoordAverager* entry);
    void WriteGnssPoint(Pnt& point, double reducedHeight, double measuredHeight, double positionTime,
                        const G2DataStatistics* stats, double offsetAzimuth, double offsetZenith,
                        double offsetSlope, double offsetHorizontal, double offsetVertical,
                        double offsetInstrumentHeight, double offsetTargetHeight, int gk, int toleranceOverride);
    void WriteAntennaHeight(double reducedHeight, double measuredHeight, int rover);
    void WriteEpoch(double time, double latitude, double longitude, double height, double precisionN,
                    double precisionE, double precisionV, double hdop, double vdop, int modeCode);
    void WriteBaseline(const Pnt& point, double dx, double dy, double dz, double precisionN, double precisionE,
                       double precisionV, int modeCode);
    void WriteCovariance(const double terms[6], int satellites);
    void WriteGnssStorePoint(Pnt& point);
    void WriteGkRecord(Pnt& point);
    void WriteGnssOffset(const Pnt& point, double azimuth, double zenith, double slopeDistance,
                         double instrumentHeight, double targetHeight);
    void WriteDepth(const Pnt& point, double depth, int waterElevationFlag, double waterElevation,
                    LPCTSTR status);
    void WriteBasePoint(const Pnt* point, double latitude, double longitude, double height);
    void WriteBaseSetup(Pnt* point, double reducedHeight, double measuredHeight, double latitude,
                        double longitude, double height);
    void WriteCoordSysRecord(LPCTSTR zoneGroup, LPCTSTR zoneName);
    // The localisation's HA and VA records: the similarity's values with
    // method 2, else zeros (scale 1). Without a record, the services' one.
    void WriteHorizontalAdjustment();
    void WriteHorizontalAdjustmentRecord(const RawLocalisation& localisation);
    void WriteVerticalAdjustmentRecord(LPCTSTR geoidName);
    void WriteVerticalAdjustmentRecord(const RawLocalisation& localisation, LPCTSTR geoidName);
    void WriteScan(const RawScanRecord& scan);

    // ---- Field access and replay support ----
    int GetField(LPCTSTR line, int index, LPCTSTR tag, CString& value, int checkTag);
    int GetFieldDouble(LPCTSTR line, int index, LPCTSTR tag, double& value, int checkTag);
    int GetFieldInt(LPCTSTR line, int index, LPCTSTR tag, int& value, int checkTag);
    double ParseAngle(double value);
    int GetRecordPoints(LPCTSTR line, LPCTSTR backsightLine, Pnt& backsight, double& backsightAzimuth,
                        Pnt& occupied, Pnt& shot, Pnt& foresight);
    void BeginStatsQuery(LPCTSTR pointName);
    int GetStatsQueryResult(CString& solution, int& satellites, double& dilution);

    // ---- Processing runs and the record interpreter ----
    // A raw file by itself has no project to replay its records into: the
    // runs over the file (the modes of SetFile) and the interpreter belong to
    // the project's raw file (CProjectRawFile), which the application makes.
    // Here they read nothing and interpret nothing (0).
    virtual int ProcessFile(int mode, CString outputName, int value);
    // Rebuilds the survey section of the project's LandXML from the file.
    virtual int BuildSurveySection();
    // Replays one record (a check without a context); 1 when it is valid.
    virtual int InterpretRecord(LPCTSTR line, TscStat* context);
    // Applies one record the editor has written as a project opening would
    // replay it (no point stored or deleted).
    virtual int ApplyEditedRecord(const CString& line);
    int ConvertToKvx58(LPCTSTR line);
    void WriteStakeReportLine(TscStat* context, int final);
    // The raw file viewer's line list (fill in the raw-list mode; the lines
    // SaveEdited writes without a grid).
    void AddViewerLine(const CString& line);
    std::vector<CString> GetViewerLines();

    // ---- State (members named after what they hold) ----
    // File state
    FILE* m_pFile = nullptr;
    CString m_strFile;
    int m_nEncoding = -1;              // -1 unknown, 1 no mark (ANSI), 2 UTF-8, 3 UTF-16LE
    std::unique_ptr<CBlowFish> m_pCipher;
    int m_FlushEachLine = 1;
    // Open record groups, and whether the outermost opened the stream and the
    // flush setting it found.
    int m_GroupDepth = 0;
    bool m_GroupOpened = false;
    int m_GroupFlush = 1;

    // Memory of what was last written
    double m_LastInstrumentHeight = kUnset;
    double m_LastTargetHeight = kUnset;
    double m_LastAntennaHeight = kUnset;
    CString m_LastAntennaName;
    double m_LastInstrumentConstant = kUnset;
    int m_LastInstrumentTargetMode = 1;
    CString m_LastInstrumentComment;
    Pnt m_LastOccupied;
    Pnt m_LastBacksight;

    // Reading and processing state
    int m_Reprocess = 0;
    int m_Overwrite = 0;
    int m_RecomputeGnss = 0;
    int m_RawList = 0;
    int m_StakeReport = 0;
    int m_Export = 0;
    int m_ExportKvx = 0;
    int m_StatsSearch = 0;
    int m_Consumer = 0;
    int m_PointListMode = 0;
    int m_SurveySection = 0;
    int m_SecondPassNeeded = 0;
    int m_PassIndex = 0;
    int m_EndMessage = 0;
    CString m_PointList;
    CString m_LastPointName;
    CString m_JobDate;
    CString m_JobTime;
    int m_AveragingComment = 0;
    Pnt m_ReplayPoint1;
    Pnt m_ReplayPoint2;
    RawGeodeticPosition m_ReplayGeodetic;
    int m_ReportKind = 1;
    FILE* m_pReportFile = nullptr;
    CRawRecordConsumer* m_pConsumer = nullptr;
    // Statistics search
    CString m_StatsPointName;
    int m_StatsFound = 0;
    CString m_StatsSolution;
    int m_StatsSatellites = 0;
    double m_StatsDilution = 0.0;
    CString m_LastRtSolution;
    int m_LastRtSatellites = 0;
    double m_LastRtDilution = 0.0;

private:
    void GetNow(SYSTEMTIME& now) const;
    // The JB record alone (time-stamp rule and job header).
    int WriteJobRecord();
    void WriteNoteOf(const Pnt& point);
    void WriteHeldComments();
    static void CleanRecord(std::wstring& text);
    bool PutRecord(const std::wstring& text);
    // In a group: hands the buffered records to the file when a record of
    // at most `bytes` would not fit the buffer beside them; false when that
    // write fails.
    bool KeepRecordsWhole(std::size_t bytes);
    bool AppendEnciphered(const std::wstring& text);
    // Sets aside an end of the file that is not a whole record (a write cut
    // short by a full disk or a stopped program); false when the file must
    // not be opened.
    bool SetAsideTornEnd();
    // Takes a failed append off the file again: back to the end of the last
    // record known to be on disk (with flushing after each record off,
    // records since the last flush were never there and go too).
    void CutBackToWhole(bool reopen, long readPosition);
    bool ReadEnciphered(std::wstring& line);
    bool ReadPlain(std::wstring& line);
    void ShowWriteFailure(bool failed);
    CString ProjectName() const;
    int EncodingSetting() const;
    double InstrumentHeightInProjectUnit() const;
    double MetresToProject(double metres) const;
    // Distance texts by the survey utility: from metres, or of a value in
    // the project's unit, into the project's unit.
    CString LengthText(double metres) const;
    CString ProjectLengthText(double value) const;

    CString m_CipherKey = DefaultCipherKey();
    bool m_WriteFailureShown = false;
    CRawServices* m_pServices = nullptr;
    Clock m_Clock = nullptr;
    // Comments made while no file was set (a new project's job texts): they
    // follow the next job header.
    std::vector<CString> m_HeldComments;
    std::vector<CString> m_ViewerLines;
    std::vector<std::pair<CString, int>> m_FilesSet;
    // Bytes of the open file up to the end of its last whole record (-1
    // unknown), and the file whose end was checked when it was first opened.
    long long m_WholeBytes = -1;
    CString m_EndChecked;
    CString m_EndWarned;

public:
    // Point names collected by mode 10, joined with ",".
    CString GetPointList() const { return m_PointList; }
    // The ids the id-collecting run (mode 10) gathered, comma-separated.
    CString GetCollectedIds() const { return m_PointList; }

    // ---- Stake reports (RawReports.cpp) and KVX58 export (Kvx58Export.cpp) ----
    void WriteRefLineStakeLine(FILE* report, const CString& line);
    // Forgets the heights and epoch the export keeps for the program's run.
    static void ResetKvx58Memory();
    // Replay state.
    double GetCurrentInstrumentHeight() const { return m_LastInstrumentHeight; }
    double GetCurrentTargetHeight() const { return m_LastTargetHeight; }
    CString GetLastPointName() const { return m_LastPointName; }
    CString GetJobDate() const { return m_JobDate; }
    CString GetJobTime() const { return m_JobTime; }

protected:
    // The stake report's records (RawReports.cpp), for the interpreter.
    int InterpretStakeRecord(const CString& line, const CString& code, TscStat* ctx);
    // An angle as a record holds it, in decimal degrees (the packed
    // degrees-minutes-seconds of the degree family read directly).
    double ReadRecordAngle(double value);
    // The orientation the setup records write into; none here (the project's
    // raw file answers the traverse controller's).
    virtual class COrientate* GetOrientation() { return nullptr; }
    // Empties the viewer's line list kept without a raw file viewer.
    void ClearViewerLines() { m_ViewerLines.clear(); }

private:
    void WriteKvx58(const CString& record);
};
