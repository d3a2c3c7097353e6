// The job information record: eight free texts that describe the job, kept
// by the application for the open project, stored in the project's ".ini"
// and edited on the job information page. They are read and written as an
// array in this order: crew members, instrument name, instrument serial
// number, temperature, pressure, atmospheric correction in ppm, first note,
// second note. Temperature and pressure stay texts as typed.
#pragma once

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
};
