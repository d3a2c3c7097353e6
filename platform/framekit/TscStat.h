// The job information record: eight free texts that describe the job, kept
// by the application for the open project, stored in the project's ".ini"
// and edited on the job information page. They are read and written as an
// array in this order: crew members, instrument name, instrument serial
// number, temperature, pressure, atmospheric correction in ppm, first note,
// second note. Temperature and pressure stay texts as typed.
#pragma once

#include "Pnt.h"
#include "WinString.h"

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

    // Empties every text (a new project starts without job information).
    void InitStatus();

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
};
