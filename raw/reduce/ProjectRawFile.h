// The project's raw file: the raw file object together with the runs over
// the file and the record interpreter that replay its records into the open
// project (points, setup and traverse, units, coordinate system and
// localisation, averaging, survey section, stake report and statistics).
// The application makes its raw file one of these; the raw file layer below
// reaches the runs through CTDSRaw's virtuals.
//
// Runs (TDSRawProcess.cpp): one reading of the whole file per pass, with a
// progress window and the map's redraws held until the run ends. Modes:
// 1 open (replay), 2 reprocess, 3 reprocess overwriting, 4 recompute GNSS,
// 5 the viewer's list, 6 stake report, 7 KVX58 export, 8 statistics search,
// 9 consumer, 10 point-id list. Interpreter: TDSRawInterpret.cpp,
// TDSRawInterpret2.cpp.
#pragma once

#include "TDSRaw.h"

class COrientate;
struct Shot;

class CProjectRawFile : public CTDSRaw {
public:
    CProjectRawFile() = default;
    ~CProjectRawFile() override = default;

    int ProcessFile(int mode, CString outputName, int value) override;
    int BuildSurveySection() override;
    int InterpretRecord(LPCTSTR line, TscStat* context) override;
    int ApplyEditedRecord(const CString& line) override;

    // The next point id of total-station shots after a pass: the name, or
    // the point-id range minimum when the name sorts before it.
    void AdvanceNextPointId(const CString& lastName);
    void AppendPointList(const CString& name);
    // Stores a replayed point under the overwrite rules (reprocessing only).
    void StoreReplayedPoint(Pnt& point, int observed, int adjusted, int role);
    void SetPointGeodetic(Pnt& point, const RawGeodeticPosition& position);
    // "yyyy-mm-ddThh:mm:ss" of a record's month-day-year date and time.
    static CString FormatIsoDateTime(const CString& date, const CString& time);
    // Passes of the last processing run.
    int GetPassCount() const { return m_nPassesRun; }

protected:
    // The traverse controller's orientation the setup records write into.
    COrientate* GetOrientation() override;

private:
    struct ModeFlags {
        int reprocess = 0, overwrite = 0, recomputeGnss = 0, rawList = 0, stakeReport = 0, kvx58 = 0,
            statsSearch = 0, consumer = 0, pointList = 0;
    };
    ModeFlags SaveModeFlags() const;
    void RestoreModeFlags(const ModeFlags& flags);
    void SetModeFlags(int mode);
    void ClearRunFlags();
    int RunPass(TscStat* ctx, UINT messageId, int resetTraverse, int drawSetup);
    void AppendDuringRun(const CString& record);
    int InterpretUnits(const CString& line, int validating);
    int InterpretStoredPoint(const CString& line, const CString& code, int validating);
    int InterpretBacksight(const CString& line, TscStat* ctx, int validating);
    int InterpretBacksightReading(const CString& line, int validating);
    int InterpretHeights(const CString& line, int validating);
    int ComputeShot(const CString& line, const wchar_t* hzTag, Pnt& point, Shot& shot);
    int InterpretSideShot(const CString& line, int validating);
    int InterpretTraverseShot(const CString& line, TscStat* ctx, int validating);
    int InterpretAzimuthObservation(const CString& line, int validating);
    int InterpretGnssPosition(const CString& line, int ep);
    int InterpretGnssOffset(const CString& line);
    int InterpretRederivedGnss(const CString& line, int validating);
    int InterpretStatsMatch(const CString& line);
    int InterpretCoordSys(const CString& line, int validating);
    int InterpretHorizontalLocalisation(const CString& line, int validating);
    int InterpretVerticalLocalisation(const CString& line, int validating);
    int InterpretControlPoint(const CString& line, int validating);
    int InterpretControlPointLocal(const CString& line, int validating);
    int InterpretAveragedPoint(const CString& line, int validating);
    int InterpretComment(const CString& line, int validating);
    int InterpretJobForReports(const CString& line, TscStat* ctx, int validating);
    int InterpretScan(const CString& line);
    int InterpretSurveyComment(const CString& line);
    void AddSurveySetup(const Pnt& point);
    void SetSurveyOrientation(const COrientate& orientation);
    int InterpretRecordText(const CString& line, TscStat* context);

    int m_bHoldSurfaceRefresh = 0;
    int m_nPassesRun = 0;          // passes of the last processing run
};
