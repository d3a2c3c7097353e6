// The auto-locator: with a motorised instrument it finds on site where a
// design point on a floor, a ceiling, a wall or a pipe really lies. It turns
// the instrument towards a computed aim, takes a reflectorless shot,
// computes the hit, tests it against the staking tolerance, works out the
// next aim and repeats until the hit is within tolerance, the surveyor
// cancels, the instrument fails or the search cannot go on; the stake bar
// then stores the located point.
//
// Modes are the staking methods: 1 POINT, 2 FLOOR, 3 CEILING, 4 WALL,
// 5 PIPE. A search answers 0 located, 1 cancelled, 2 cannot go on, 3
// instrument failure. One auto-locator lives as long as the program; it
// works on the user-interface thread only, a run being one blocking call
// that keeps the screen alive through its (application-modal) progress
// window.
#pragma once

#include "AutoLocPipeData.h"
#include "AutoLocShot.h"
#include "Pnt.h"
#include "Shot.h"
#include "TargetHeightPresets.h"
#include "WinString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class AutoLocInstrument;
class CAutoLocPipeDlg;
class CAutoLocPointDlg;
class CAutoLocWallDlg;
class COrientate;
class CProgressWnd;
class CTargetCollection;
struct SegmentPnt;

class CAutoLocator {
public:
    enum Mode : int { kPoint = 1, kFloor = 2, kCeiling = 3, kWall = 4, kPipe = 5 };
    enum Status : int { kLocated = 0, kCancelled = 1, kCannotGoOn = 2, kFailed = 3 };
    // The first model of the 3D laser device, whose first aims are held
    // below this zenith.
    static constexpr std::uint32_t kLaserDeviceModel = 0x20000004;
    static constexpr double kLaserDeviceMaxZenith = 127.0;

    CAutoLocator();
    virtual ~CAutoLocator();
    CAutoLocator(const CAutoLocator&) = delete;
    CAutoLocator& operator=(const CAutoLocator&) = delete;

    // ---- Life cycle and set-up
    // Drops what belongs to the project: dialogs, line data, progress
    // window, presets, setup and shots. During a run it waits for its end.
    void ReleaseAll();
    void ClearShots();
    // The presets, the station setup and the start height of the next run.
    void Prepare(CTH_Data* presets, COrientate* setup, double startHeight);
    CAutoLocPointDlg* GetPointDlg();
    CAutoLocPipeDlg* GetPipeDlg();
    CAutoLocWallDlg* GetWallDlg();
    CAutoLocPipeData* GetPipeData();
    CProgressWnd* ShowProgress();
    // The instrument the runs drive (not owned; null: the driver's adapter).
    void SetInstrument(AutoLocInstrument* instrument) { m_pInstrument = instrument; }
    int IsRunning() const { return m_nRunDepth > 0 ? 1 : 0; }

    // ---- Starting a layout (after Prepare)
    bool StartPointLayout(int mode, const Pnt& design);
    bool StartWallFromPoint(const Pnt* design);
    bool StartWallFromLine(const SegmentPnt* segment);
    bool StartPipeFromPoint(const Pnt* point);
    bool StartPipeFromLine(const SegmentPnt* segment);
    // The main frame's line picking ended with a figure for the requester:
    // true when it was the pipe or the wall dialog, which takes the segment.
    bool HandOverPickedLine(void* requester, const SegmentPnt* segment);

    // ---- Runs: 1 when the stake bar stays open, 0 when it was closed
    int RunPoint(int cancel, int mode, int noFirstTurn, const Pnt* design);
    int RunPipe(int cancel, CAutoLocPipeData* line);
    int RunWall(int cancel, CAutoLocPipeData* line, const Pnt* design);

    // ---- Services to the stake bar
    bool GetLastShot(Pnt* point, Shot* observation) const;
    bool GetWallLineShots(Pnt& first, Pnt& second) const;
    CString GetPipeDescription() const { return m_Descriptions[0]; }
    CString GetWallDescription() const { return m_Descriptions[1]; }
    CString GetFloorDescription() const { return m_Descriptions[2]; }
    CString GetCeilingDescription() const { return m_Descriptions[3]; }
    void SetPipeDescription(const CString& text) { m_Descriptions[0] = text; }
    void SetWallDescription(const CString& text) { m_Descriptions[1] = text; }
    void SetFloorDescription(const CString& text) { m_Descriptions[2] = text; }
    void SetCeilingDescription(const CString& text) { m_Descriptions[3] = text; }
    // The description of a method (2 to 5); empty for others.
    CString GetDescription(int method) const;
    void SetDescription(int method, const CString& text);
    // On: keeps the collection's target indices and selects the
    // instrument's reflectorless targets; off: restores the kept indices.
    void SetLayoutTargets(int on, CTargetCollection* targets);

    // ---- Instrument steps
    double GetLayoutTargetHeight() const;
    // The observation that points at the point; false without a setup.
    bool AimFor(const Pnt& point, Shot& aim) const;
    int RotateToPoint(int mode, const Pnt& target, const double* maxZenith, CProgressWnd* progress);
    int TurnToAngles(const Shot& angles, CProgressWnd* progress);
    bool TakeSingleShot(Shot& observation, Pnt& point, int* error, CAutoLocPipeData* line, int reference,
                        int draw);
    int TurnAndShoot(const Shot& angles, Pnt& point, Shot& observation, int draw, CProgressWnd* progress);

    // ---- Geometry and tolerance tests
    double GetShotAzimuth(const CAutoLocShot& shot) const;
    bool IsNotBeyond(const Pnt& reference, const Pnt& point) const;
    bool LastTwoShotsAgree() const;
    double GetAngleResolution() const;
    bool CheckTolerances(const Pnt& design, const Pnt& measured, int mode, Pnt& next, int& giveUp);
    bool DetermineNextPoint(const Pnt& design, int mode, Pnt& next);
    bool CheckTolerances_Wall(const Pnt& design, const Pnt& measured);
    bool ClassifyPipeShot(CAutoLocShot& shot, const CAutoLocPipeData& line) const;
    bool CheckTolerances_Pipe(const CAutoLocPipeData& line, const Pnt& point, const double* tolerance = nullptr);
    bool GetStationAlongLine(const CAutoLocPipeData& line, const Pnt& point, double& station) const;
    bool DeterminePipeShotLimits(const CAutoLocShot** lower, const CAutoLocShot** upper);
    bool IsPointOnLineWithinLimits(const CAutoLocPipeData& line, const Pnt& point);
    bool AreShotsOnLine(const CAutoLocShot& a, const CAutoLocShot& b, const CAutoLocShot& c, Pnt* start,
                        double* azimuth);
    static bool OffsetsAgree(const CAutoLocShot& a, const CAutoLocShot& b, const CAutoLocShot& c);
    bool AdjustNextToTryIfWithinTol(const Pnt& previous, Pnt& next);
    bool DetermineNextPoint_Pipe(const CAutoLocPipeData& line, Pnt& next);

    // ---- Script log
    bool OpenLog();
    bool WriteLogHeader(int mode);
    bool WriteLogLine(const char* text);
    bool LogShot(int layer, const CAutoLocShot& shot);
    bool LogNextShot(const Pnt& last, const Pnt& next);
    bool LogPipe(const CAutoLocPipeData& line);
    bool LogWall(const Pnt& first, const Pnt& second, const Pnt& design);
    bool CloseLog();
    bool IsLogOpen() const { return m_pLog != nullptr; }
    // The log's file name for the local time now.
    static CString LogFileName();

    // ---- Searches
    int LocatePoint(int mode, const Pnt& design, Shot* observation, CProgressWnd* progress);
    int IteratePoint(const Pnt& design, Pnt& last, Shot& observation, int mode, CProgressWnd* progress);
    int LocateOnLine(const Pnt* firstAim, CAutoLocPipeData& line, Shot& observation, CProgressWnd* progress);
    int IteratePipe(CAutoLocPipeData& line, Pnt& last, Shot& observation, CProgressWnd* progress);
    int MeasureWallLine(Pnt& first, Pnt& second, const Pnt& design, Shot& observation, CProgressWnd* progress);

    // ---- The shots of the search (oldest first), read by the stake bar's
    // drawing; AddShot appends a copy (replays and tests)
    void AddShot(const CAutoLocShot& shot) { AppendShot(std::make_unique<CAutoLocShot>(shot)); }
    const std::vector<std::unique_ptr<CAutoLocShot>>& GetShots() const { return m_Shots; }
    const CAutoLocShot* GetReferenceShot() const { return m_pReference.get(); }
    CTH_Data* GetPresets() const { return m_pPresets; }
    int GetLastStatus() const { return m_nLastStatus; }
    // The progress window of the runs (null before the first).
    CProgressWnd* GetProgressWindow() const { return m_pProgress.get(); }

private:
    class RunScope;
    // What the line search's walk over the shots compares, kept beside the
    // list in the same order: one small record a shot, read in a row.
    struct ShotKey {
        int shortFlag;
        double station;
        double offset;
    };
    // The lower and upper limits of the line search, as the walk over the
    // shots' keys leaves them: each step reads the shot and the two before
    // it, so the walk goes on by one step as each shot is appended.
    struct ShotLimits {
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        std::size_t low = kNone;
        std::size_t up = kNone;
    };
    void AppendShot(std::unique_ptr<CAutoLocShot> shot);
    void ClearShotList();
    void StepShotLimits(std::size_t i);

    AutoLocInstrument* Instrument();
    const Pnt* StationPnt() const;
    double Tolerance() const;
    bool Pump(CProgressWnd* progress);
    void StartTitles(CProgressWnd* progress);
    void ShowStepText(CProgressWnd* progress);
    void ShowError(const Shot* shot, int error);
    bool ShotLayerLine(int layer, const Pnt& hit);
    // The telescope over the station (unset without one).
    Pnt InstrumentPoint(const Pnt* station) const;
    int EndRun(int result, const Shot& lastObservation);
    int SearchAlongLine(const Pnt* firstAim, CAutoLocPipeData& line, Shot& observation, CProgressWnd*& progress,
                        UINT retryMessage);
    bool ClampFirstAim(Shot& aim) const;
    void WriteLogf(const char* format, ...);
    void FlushLog();
    // A point as "%.5f,%.5f,%.5f" after the prefix, as one log line.
    void WritePointLine(const char* prefix, const Pnt& point);
    // Ends the pending line (CR LF), writing the block when it is full.
    void EndLogLine();
    // Closes the file (pending lines written) without the trailer.
    void DropLog();

    static constexpr std::size_t kLogBlock = 32768;
    FILE* m_pLog = nullptr;
    std::string m_LogPending;
    int m_nShotLayer = 1;
    int m_nReferenceLayer = 9001;
    std::unique_ptr<CProgressWnd> m_pProgress;
    CTH_Data* m_pPresets = nullptr;
    COrientate* m_pSetup = nullptr;
    double m_StartHeight = 0.0;
    std::vector<std::unique_ptr<CAutoLocShot>> m_Shots;
    std::vector<ShotKey> m_ShotKeys;
    ShotLimits m_ShotLimits;
    std::unique_ptr<CAutoLocShot> m_pReference;
    std::unique_ptr<CAutoLocShot> m_pWall1;
    std::unique_ptr<CAutoLocShot> m_pWall2;
    std::unique_ptr<CAutoLocPointDlg> m_pPointDlg;
    std::unique_ptr<CAutoLocPipeDlg> m_pPipeDlg;
    std::unique_ptr<CAutoLocWallDlg> m_pWallDlg;
    std::unique_ptr<CAutoLocPipeData> m_pPipeData;
    CString m_Descriptions[4];
    int m_nSavedBacksight = 0;
    int m_nSavedForesight = 0;
    AutoLocInstrument* m_pInstrument = nullptr;
    std::unique_ptr<AutoLocInstrument> m_pDriverInstrument;
    int m_nRunDepth = 0;
    int m_nReleasePending = 0;
    int m_nLastStatus = -1;
};
