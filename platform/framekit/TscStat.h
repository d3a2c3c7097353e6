// The job information record: eight free texts that describe the job, kept
// by the application for the open project, stored in the project's ".ini"
// and edited on the job information page. They are read and written as an
// array in this order: crew members, instrument name, instrument serial
// number, temperature, pressure, atmospheric correction in ppm, first note,
// second note. Temperature and pressure stay texts as typed.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"

// The values of one stake collected from the staking records of the raw file
// for the stake and cut-sheet report, and the date counters of the daily
// summary. InitStakeStat returns every stake value to its empty state (the
// date counters stay).
struct StakeStat {
    int m_StakeKind = 1;        // 1 point, 2 station/offset, 4 left line, 8 right line
    Pnt m_Design;               // design point of the DE record
    Pnt m_Staked;               // staked point (name and description)
    double m_ND = 0.0, m_ED = 0.0, m_LD = 0.0;   // design minus staked
    double m_ST = 0.0;          // station
    double m_EL = 0.0;          // staked elevation
    int m_OD = -1;              // offset direction code (none: -1)
    double m_OL = 0.0;          // offset
    double m_GD = 0.0;          // design elevation
    double m_AS = 0.0, m_OE = 0.0, m_HH = 0.0, m_VH = 0.0, m_HC = 0.0, m_VC = 0.0;
    int m_CF = 0;
    double m_DS = 0.0, m_OB = 0.0;
    CString m_ReportDate;       // date of the last JB record
    CString m_CountedDate;      // date whose stakes are being counted
    int m_StakesOfCountedDate = 0;
    int m_StakesSinceDateChange = 0;

    void InitStakeStat()
    {
        StakeStat empty;
        empty.m_ReportDate = m_ReportDate;
        empty.m_CountedDate = m_CountedDate;
        empty.m_StakesOfCountedDate = m_StakesOfCountedDate;
        empty.m_StakesSinceDateChange = m_StakesSinceDateChange;
        *this = empty;
    }
};

class TscStat {
public:
    enum : int {
        JOB_CREW = 0,
        JOB_INSTRUMENT_NAME,
        JOB_INSTRUMENT_SN,
        JOB_TEMPERATURE,
        JOB_PRESSURE,
        JOB_PPM,
        JOB_NOTE1,
        JOB_NOTE2,
        JOB_TEXT_COUNT
    };

    TscStat() = default;
    TscStat(const TscStat&) = default;
    TscStat& operator=(const TscStat&) = default;
    virtual ~TscStat() = default;

    // Empties every text (a new project starts without job information) and
    // starts the traverse status again.
    void InitStatus();
    // Starts the traverse status again (the job texts and the stake report
    // values stay): every traverse and shot value back to its initial
    // value, the start count 0.
    void InitTraverseStatus();

    // The text at an index of the order above; an index outside 0..7 reads
    // as an empty text and is ignored when set.
    CString GetJobText(int index) const;
    void SetJobText(int index, const CString& text);
    // The eight texts as an array, in the order above.
    CString* GetJobTexts() { return m_strJob; }
    const CString* GetJobTexts() const { return m_strJob; }

    // 1 when all eight texts are equal (letter case counts).
    int SameJobTexts(const TscStat& other) const;

    CString m_strJob[JOB_TEXT_COUNT];

    // ---- Traverse status: the last stored shot and the last traverse leg
    // (written by storing shots and by the raw file's replay), and the
    // closing values of the traverse being defined.
    int m_StoreCode = 0;                  // store code of the last stored shot
    Shot m_LastShot;                      // last observation stored or accepted
    int m_CurrentFigure = 0;              // figure the last topo shot joined
    double m_InstrumentHeight = 0.0;      // at the station of the last foresight
    double m_BacksightAzimuth = 0.0;      // of that station
    Shot m_BacksightShot;                 // of that station
    Pnt m_BacksightPoint;                 // of that station (cleared: none)
    Pnt m_OccupiedPoint;                  // the station the foresight was shot from
    Pnt m_ForesightPoint;                 // the traverse foresight
    Shot m_ForesightShot;                 // the foresight observation
    Pnt m_ClosingStation;                 // known coordinates of the occupied point
    Pnt m_ClosingPoint;                   // known coordinates of the foresight point
    double m_ClosingAzimuth = 0.0;        // known azimuth of the closing line
    int m_ClosureKind = 0;                // 4 or 5
    Pnt m_StartStation;                   // station of the traverse's first setup
    Pnt m_StartBacksight;                 // its backsight (cleared: none)
    double m_TotalHorizontalDistance = 0.0;   // traverse length
    int m_LegCount = 0;                   // legs counted in the length
    int m_StartCount = 0;                 // traverse starts since the reset
    StakeStat m_Stake;
    // ---- end of the traverse status ----

    // ---- Shot state: the values of the last stored shot that the raw
    // file's measuring-mode records take (filled by measuring and staking).
    Pnt m_DesignPnt;                      // design point
    Pnt m_StakedPnt;                      // measured (as-staked) point
    double m_Station = Pnt::kUnset;
    double m_StakeElevation = Pnt::kUnset;
    int m_OffsetDirection = 0;            // offset direction code
    double m_Offset = 0.0;                // 0 chooses the plain line result
    double m_DesignElevation = Pnt::kUnset;
    double m_AsValue = 0.0, m_OeValue = 0.0;
    double m_HH = 0.0, m_VH = 0.0, m_HC = 0.0, m_VC = 0.0;
    int m_CfCode = 0;
    double m_DS = 0.0, m_OB = 0.0;
    // Offset shot: circle reading, zenith angle, slope distance.
    double m_OffsetShot[3] = {Pnt::kUnset, Pnt::kUnset, Pnt::kUnset};
    double m_RightAngleOffset = 0.0;      // degrees
    double m_VerticalAngleOffset = 0.0;   // degrees
    double m_OffsetHD = 0.0, m_OffsetLR = 0.0, m_OffsetVD = 0.0;
    Pnt m_PointA, m_PointB;               // two-point measuring mode
    // The last stakeout measurement of the instrument bar (unset angles and
    // distance after a failed one).
    Shot m_StakeoutShot;
};
